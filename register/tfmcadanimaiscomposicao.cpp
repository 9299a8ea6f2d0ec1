// The animal card's racial composition: its grid and the commands F5 add,
// F6 change, F7 delete and F8 default. The rows live in the card's
// ComposicaoRacialAnimal: written at once for an existing animal, kept until
// the card's save for a new one.
#include "register/composicaoracial.h"
#include "core/dados/errobd.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "register/gravacaoanimal.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "register/tdmcadanimal.h"
#include "register/tfmcadanimais.h"
#include "register/tfmcomposicao_racial.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace bovanta {

namespace {

// The birth entry registers its calf through the card; while it is open the
// calf's composition is its own business.
bool EntradaPartoAberta()
{
    const QDialog *partos = RegistroJanelas::global().janela(QStringLiteral("TfmCADPARTOS"));
    return partos && partos->isVisible();
}

} // namespace

void TfmCADANIMAIS::criarComposicao()
{
    m_composicao = std::make_unique<ComposicaoRacialAnimal>(m_ani->conexao());
    m_modeloComposicao = new ModeloComposicaoRacial(*m_composicao, this);
    gdCPR = CriarGradeComposicao(pnRAC, m_modeloComposicao);
    gdCPR->verticalHeader()->setDefaultSectionSize(20);
    gdCPR->horizontalHeader()->setStretchLastSection(true);
    gdCPR->setColumnWidth(0, 220);
    gdCPR->setMaximumHeight(110);
    if (auto *l = qobject_cast<QBoxLayout *>(pnRAC->layout()))
        l->insertWidget(0, gdCPR, 1);
    connect(btINC, &QPushButton::clicked, this, [this] { incluirComposicao(); });
    connect(btEDT, &QPushButton::clicked, this, [this] { editarComposicao(); });
    connect(btEXC, &QPushButton::clicked, this, [this] { excluirComposicao(); });
    connect(btRPD, &QPushButton::clicked, this, [this] { AplicarComposicaoPadrao(); });
    connect(gdCPR, &QTableView::doubleClicked, this, [this] {
        if (btEDT->isEnabled())
            editarComposicao();
    });
}

void TfmCADANIMAIS::prepararComposicao()
{
    if (!m_composicao->carregar(m_ani->valor(QStringLiteral("ID_ANIMAL")), m_ani->estado() == Consulta::Inserindo))
        MostrarErro(m_composicao->erro());
    m_modeloComposicao->recarregar();
    if (EntradaPartoAberta())
        for (QPushButton *b : {btINC, btEDT, btEXC})
            b->setEnabled(false);
}

void TfmCADANIMAIS::habilitarComandosComposicao(bool habilitar)
{
    for (QPushButton *b : {btINC, btEDT, btEXC, btRPD})
        b->setEnabled(habilitar);
}

int TfmCADANIMAIS::linhaComposicaoAtual() const
{
    const QModelIndex i = gdCPR->currentIndex();
    if (i.isValid() && i.row() < m_composicao->linhas().size())
        return i.row();
    return m_composicao->linhas().isEmpty() ? -1 : 0;
}

// The checks of F5 and F8: the internal number of another animal, then the
// required fields (the field being left finishes first).
bool TfmCADANIMAIS::verificarComposicao()
{
    QString erro;
    const auto duplicado = CodigoAnimalDuplicado(m_ani->banco(),
                                                 m_ani->valor(QStringLiteral("COD_ANIMAL")).toString(),
                                                 m_ani->valor(QStringLiteral("ID_ANIMAL")), &erro);
    if (!duplicado) {
        MostrarErro(erro);
        return false;
    }
    if (*duplicado) {
        MostrarMensagem(false, 236);
        return false;
    }
    if (QWidget *f = focusWidget())
        f->clearFocus();
    QString faltantes;
    CamposObrigatoriosFaltantes(QStringLiteral("ANIMAIS"), [this](const QString &c) { return m_ani->valor(c); },
                                faltantes);
    if (!faltantes.isEmpty()) {
        MostrarMensagem(false, 38, faltantes);
        return false;
    }
    return true;
}

bool TfmCADANIMAIS::editarLinhaComposicao(int indice)
{
    habilitarComandosComposicao(false);
    TfmCOMPOSICAO_RACIAL editor(*m_composicao, m_ani->conexao(), this);
    editor.preparar(indice);
    const bool gravou = editor.exec() == QDialog::Accepted;
    m_modeloComposicao->recarregar();
    if (gravou && !m_composicao->animalNovo())
        m_cad.atualizarLookup(QStringLiteral("qrCPR"));
    habilitarComandosComposicao(true);
    return gravou;
}

bool TfmCADANIMAIS::incluirComposicao()
{
    if (!verificarComposicao())
        return false;
    editarLinhaComposicao(-1);
    return true;
}

bool TfmCADANIMAIS::editarComposicao()
{
    const int linha = linhaComposicaoAtual();
    if (linha < 0) {
        MostrarMensagem(false, 62);
        return false;
    }
    editarLinhaComposicao(linha);
    return true;
}

bool TfmCADANIMAIS::excluirComposicao()
{
    const int linha = linhaComposicaoAtual();
    if (linha < 0) {
        MostrarMensagem(false, 62);
        habilitarComandosComposicao(true);
        return false;
    }
    habilitarComandosComposicao(false);
    if (MostrarMensagem(true, 3) == RespostaSim) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool excluiu = m_composicao->excluir(linha);
        QApplication::restoreOverrideCursor();
        m_modeloComposicao->recarregar();
        if (!excluiu)
            MostrarErro(m_composicao->erro());
        else if (!m_composicao->animalNovo())
            m_cad.atualizarLookup(QStringLiteral("qrCPR"));
    }
    habilitarComandosComposicao(true);
    return true;
}

void TfmCADANIMAIS::AplicarComposicaoPadrao()
{
    // Always available: on a view-only card it unlocks F5 to F7 for this opening.
    if (verificarComposicao())
        habilitarComandosComposicao(true);
}

} // namespace bovanta
