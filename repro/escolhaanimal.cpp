/*
 * Builds the animal chooser's widgets on the parent and wires its three ways in: Enter and leaving
 * the number box look the typed number up among the animals offered, and the button opens the
 * picker. Each way ends in aplicar, which stores the animal and fills the name and particulars,
 * followed by the escolhido signal. mostrar reads an animal by id with no condition on what is
 * offered. Every lookup reaches the database by connection name at the moment it runs.
 */
#include "repro/escolhaanimal.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmpesqanimal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bovanta {

EscolhaAnimal::EscolhaAnimal(QWidget *pai, const QString &conexao, ChamadorPesquisaAnimal chamador)
    : QObject(pai), m_conexao(conexao), m_chamador(chamador)
{
    edANIMAL = CriarEdit(pai, "edANIMAL", 15);
    TornarMaiusculo(edANIMAL);
    lbNOME = CriarRotulo(pai, "lbNOME", QString());
    lbINFO = CriarRotulo(pai, "lbINFO", QString());
    btANI = CriarBotao(pai, "btANI", QStringLiteral("..."), TextoIdioma(99));
    // The default picker fetches the registered TfmPESQANIMAL window; when the registry yields
    // none, it returns a null id, which escolherNoPicker treats as nothing chosen.
    picker = [](const CondicaoPesquisaAnimal &condicao) -> QVariant {
        auto *p = qobject_cast<TfmPESQANIMAL *>(RegistroJanelas::global().obter(QStringLiteral("TfmPESQANIMAL")));
        return p ? p->escolher(condicao) : QVariant();
    };
    connect(edANIMAL, &QLineEdit::returnPressed, this, [this] { confirmarCodigo(); });
    // Qt emits editingFinished after returnPressed too. Comparing the text with the stored
    // animal's code stops a second lookup of a number already confirmed, and a disabled box is
    // never looked up.
    connect(edANIMAL, &QLineEdit::editingFinished, this, [this] {
        if (edANIMAL->isEnabled() && (!m_animal || m_animal->codigo != edANIMAL->text().trimmed()))
            confirmarCodigo();
    });
    connect(btANI, &QPushButton::clicked, this, [this] { escolherNoPicker(); });
}

void EscolhaAnimal::colocar(QGridLayout *grade, QLabel *rotulo, int linha, bool comParticulares) const
{
    grade->addWidget(rotulo, linha, 0);
    auto *la = new QHBoxLayout;
    la->addWidget(edANIMAL);
    la->addWidget(btANI);
    la->addWidget(lbNOME, 1);
    grade->addLayout(la, linha, 1, 1, 3);
    if (comParticulares)
        grade->addWidget(lbINFO, linha + 1, 1, 1, 3);
}

QVariant EscolhaAnimal::id() const
{
    return m_animal ? QVariant(m_animal->id) : QVariant();
}

void EscolhaAnimal::aplicar(const std::optional<AnimalEntrada> &a)
{
    m_animal = a;
    // An empty result clears the labels but leaves the typed number in the box.
    if (!a) {
        lbNOME->clear();
        lbINFO->clear();
        return;
    }
    {
        // The blocker keeps textChanged from reaching listeners. setText also clears the box's
        // modified flag, so prontaParaGravar will not look this number up again.
        const QSignalBlocker b(edANIMAL);
        edANIMAL->setText(a->codigo);
    }
    lbNOME->setText(a->nome);
    lbINFO->setText(TextoIdioma(1442)
                        .arg(FormatarData(a->nascimento), a->codigoCategoria, a->local, a->lote, a->sexo));
}

void EscolhaAnimal::mostrar(const QVariant &id)
{
    aplicar(LerAnimal(QSqlDatabase::database(m_conexao), id));
    // An id that reads no animal also empties the box, so no stale number stays beside the cleared
    // labels.
    if (!m_animal) {
        const QSignalBlocker b(edANIMAL);
        edANIMAL->clear();
    }
}

bool EscolhaAnimal::prontaParaGravar(const Consulta *linha, LigacaoCampos *campos)
{
    if (!linha || !linha->editando() || !campos)
        return false;
    // Only a new row is looked up again. An edited row keeps its animal even if it is no longer
    // among those offered.
    if (linha->estado() == Consulta::Inserindo && edANIMAL->isModified())
        confirmarCodigo();
    return campos->validar();
}

bool EscolhaAnimal::confirmarCodigo()
{
    const auto a = LocalizarAnimalOferecido(QSqlDatabase::database(m_conexao), edANIMAL->text(),
                                            CondicaoDoChamador(m_chamador));
    aplicar(a);
    // Emitted on a failed lookup too, so listeners see the cleared choice.
    emit escolhido();
    return a.has_value();
}

bool EscolhaAnimal::escolherNoPicker()
{
    if (!picker)
        return false;
    const QVariant id = picker(CondicaoDoChamador(m_chamador));
    // A null id means the picker was cancelled; the current animal stays untouched.
    if (id.isNull())
        return false;
    aplicar(LerAnimal(QSqlDatabase::database(m_conexao), id));
    emit escolhido();
    return m_animal.has_value();
}

void EscolhaAnimal::habilitar(bool habilitado)
{
    edANIMAL->setEnabled(habilitado);
    btANI->setEnabled(habilitado);
    // Grey text marks the box as locked, as for an existing record.
    edANIMAL->setStyleSheet(habilitado ? QString() : QStringLiteral("color: silver"));
}

} // namespace bovanta
