/*
 * Asks for the name of a new farm. The box accepts only what ValidadorNomeFazenda allows, and F1
 * or OK passes the text to CriarNovaFazenda. Each result either keeps the dialog open with focus
 * back in the box or accepts the dialog. nome() then gives the typed name, but only after an
 * accepted close.
 */
#include "janelas/tfmnovafazenda.h"

#include "base/variaveis.h"
#include "janelas/widgetsjanela.h"
#include "janelas/desktop.h"
#include "janelas/teclas.h"
#include "mensagens/mensagens.h"
#include "regras/novafazenda.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmNOVA_FAZENDA::TfmNOVA_FAZENDA(const QString &pastaPrograma, QWidget *pai)
    : QDialog(pai), m_pasta(pastaPrograma)
{
    setObjectName(QStringLiteral("fmNOVA_FAZENDA"));
    setWindowTitle(QStringLiteral("Nova Fazenda"));
    auto *dados = new QWidget(this);
    auto *form = new QFormLayout(dados);
    edARQ = CriarWidget<QLineEdit>(dados, "edARQ");
    edARQ->setValidator(new ValidadorNomeFazenda(edARQ));
    form->addRow(QStringLiteral("Nome da Fazenda"), edARQ);
    Colorir(this, CorCadastro);
    Colorir(dados, CorCadastro);

    btOK = CriarWidget<QPushButton>(this, "btOK", QStringLiteral("F1 - OK"));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", QStringLiteral("F2 - Cancelar"));
    auto *rodape = PainelFuncoes(this, {btOK, btCAN});
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(dados);
    coluna->addWidget(rodape);

    connect(btOK, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(btCAN, &QPushButton::clicked, this, &TfmNOVA_FAZENDA::cancelar);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { confirmar(); }, [this] { cancelar(); });
    });
}

void TfmNOVA_FAZENDA::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    edARQ->setFocus();
}

// The dialog stays open on every outcome except Criada. An empty name returns silently and an
// invalid name just refocuses the box. An existing farm shows message 106, and a copy failure
// shows TextoErroCopiaFazenda.
bool TfmNOVA_FAZENDA::confirmar()
{
    QString erro;
    switch (CriarNovaFazenda(m_pasta, edARQ->text(), &erro)) {
    case ResultadoNovaFazenda::NomeVazio:
        return false;
    case ResultadoNovaFazenda::NomeInvalido:
        edARQ->setFocus();
        return false;
    case ResultadoNovaFazenda::JaExiste:
        MostrarMensagem(false, 106);
        edARQ->setFocus();
        return false;
    case ResultadoNovaFazenda::ErroCopia:
        Desktop().mostrarTexto(QString::fromLatin1(TextoErroCopiaFazenda));
        return false;
    case ResultadoNovaFazenda::Criada:
        break;
    }
    accept();
    return true;
}

// Clearing the box leaves the field empty after a cancel. nome() already returns empty for any
// rejected close.
void TfmNOVA_FAZENDA::cancelar()
{
    edARQ->clear();
    reject();
}

QString TfmNOVA_FAZENDA::nome() const
{
    return result() == QDialog::Accepted ? edARQ->text() : QString();
}

} // namespace bovanta
