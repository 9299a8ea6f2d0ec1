/*
 * Edits the code and description of one row of a Consulta that the caller passes in through
 * ChamadaGeral. executar clears RetornoDialogo and calls preparar, which binds the edits to CODIGO
 * and DESCRICAO through VinculoCampos for the chosen mode, loads the row and decides which edits
 * are enabled. It then runs the dialog modally and clears TabelaEdicao. gravar copies the edits
 * into the row and posts it, returning 1 through RetornoDialogo. cancelar cancels the row and
 * returns 0. m_encerrando lets reject tell a close started by gravar or cancelar from one started
 * by the close box or Esc.
 */
#include "tfmgeral.h"

#include "auxiliarjanelas.h"
#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/errobd.h"
#include "janelas/teclas.h"
#include "mensagens/mensagens.h"
#include "mensagens/tratadorerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

// Padrao while the row is inserting turns all three flags on. Padrao in any other state gets the
// same flags as SemCodigo. The other two modes ignore the state.
EstadoCamposGeral EstadoEdicaoGeral(Consulta::Estado estado, ModoGeral modo)
{
    EstadoCamposGeral e;
    switch (modo) {
    case ModoGeral::TabelaPeao:
        e = {true, false, true};
        break;
    case ModoGeral::SemCodigo:
        e = {false, true, false};
        break;
    case ModoGeral::Padrao:
        if (estado == Consulta::Inserindo)
            e = {true, true, true};
        else
            e = {false, true, false};
        break;
    }
    return e;
}

unsigned RecusaGravarGeral(const QString &textoCodigo)
{
    // Returns message 21 when the code is empty or only spaces, and 0 otherwise. For example "  "
    // trims to empty and gives 21.
    return textoCodigo.trimmed().isEmpty() ? 21 : 0;
}

TfmGERAL::TfmGERAL(QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmGERAL"));
    CarregarConfiguracoes();

    pnCAD = new QWidget(this);
    pnCAD->setObjectName(QStringLiteral("pnCAD"));
    edCOD = CriarEdit(pnCAD, "edCOD", 20);
    edDES = CriarEdit(pnCAD, "edDES", 60);
    lbCOD = CriarRotulo(pnCAD, "lbCOD", TextoIdioma(79), edCOD);
    lbDES = CriarRotulo(pnCAD, "lbDES", TextoIdioma(247), edDES);
    TornarMaiusculo(edCOD);
    TornarMaiusculo(edDES);
    // Marks the code with the required-field colour.
    ColorirEdit(edCOD, CorObrigatorio);
    auto *grade = new QGridLayout(pnCAD);
    grade->addWidget(lbCOD, 0, 0);
    grade->addWidget(edCOD, 1, 0);
    grade->addWidget(lbDES, 2, 0);
    grade->addWidget(edDES, 3, 0);
    edDES->setMinimumWidth(320);
    Colorir(pnCAD, CorCadastro);

    pnFUN = new QWidget(this);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    btGRA = CriarBotao(pnFUN, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(pnFUN, "btCAN", TextoIdioma(3));
    auto *linha = new QHBoxLayout(pnFUN);
    linha->addWidget(btGRA);
    linha->addWidget(btCAN);
    Colorir(pnFUN, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pnCAD);
    coluna->addWidget(pnFUN);

    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

TfmGERAL::~TfmGERAL() = default;

bool TfmGERAL::tecla(QKeyEvent *e)
{
    // Only keys pressed without modifiers are handled. F1 is consumed even while the save button
    // is disabled, but it saves only when the button is enabled.
    if (!SemModificador(e->modifiers()))
        return false;
    if (e->key() == Qt::Key_F1) {
        if (btGRA->isEnabled())
            gravar();
        return true;
    }
    if (e->key() == Qt::Key_F2) {
        cancelar();
        return true;
    }
    return false;
}

void TfmGERAL::aplicarLayout(ModoGeral modo)
{
    const bool semCodigo = modo == ModoGeral::SemCodigo;
    lbCOD->setVisible(!semCodigo);
    edCOD->setVisible(!semCodigo);
    // A fresh binding on each call drops the columns of the previous mode. In SemCodigo only
    // DESCRICAO is bound, so the hidden code edit is never written into the row.
    m_vinculo = VinculoCampos();
    if (!semCodigo)
        m_vinculo.ligar(edCOD, QStringLiteral("CODIGO"));
    m_vinculo.ligar(edDES, QStringLiteral("DESCRICAO"));
    adjustSize();
}

void TfmGERAL::preparar(const ChamadaGeral &chamada)
{
    TabelaEdicao = chamada.tabela;
    m_modo = chamada.modo;
    // The dialog can be shown many times, so the closing flag from the previous showing is cleared
    // here.
    m_encerrando = false;
    CancelandoEdicao = false;
    if (!chamada.titulo.isEmpty())
        setWindowTitle(chamada.titulo);
    aplicarLayout(m_modo);
    // With no table nothing is loaded, and gravar will refuse.
    if (TabelaEdicao)
        m_vinculo.carregar(*TabelaEdicao);
    if (m_modo == ModoGeral::SemCodigo)
        edCOD->setText(QStringLiteral("0"));   // keeps the code check of the save satisfied

    // Every showing decides both edits afresh: nothing left by an earlier
    // caller (or by another window's globals) carries over.
    const EstadoCamposGeral estado =
        EstadoEdicaoGeral(TabelaEdicao ? TabelaEdicao->estado() : Consulta::Navegando, m_modo);
    edCOD->setEnabled(estado.codigoHabilitado);
    edDES->setEnabled(estado.descricaoHabilitada);
    // The save button is enabled again on every showing.
    btGRA->setEnabled(true);
    if (estado.focoNoCodigo)
        edCOD->setFocus();
    else
        FocarInicio(edDES);
}

int TfmGERAL::executar(const ChamadaGeral &chamada)
{
    RetornoDialogo = 0;
    preparar(chamada);
    exec();
    // Clearing the table after exec makes any later gravar without a new preparar return false.
    TabelaEdicao = nullptr;
    return RetornoDialogo;
}

bool TfmGERAL::gravar()
{
    // Saving needs a row that is being inserted or edited.
    if (!TabelaEdicao || !TabelaEdicao->editando())
        return false;
    if (const unsigned recusa = RecusaGravarGeral(edCOD->text())) {
        MostrarMensagem(false, recusa);
        // The code edit gets the focus when it is visible, or when the dialog itself is not shown
        // yet.
        if (edCOD->isVisible() || !isVisible())
            edCOD->setFocus();
        return false;
    }
    try {
        // If escrever throws, the error is reported and the row is not posted. The dialog stays
        // open.
        m_vinculo.escrever(*TabelaEdicao);
    } catch (...) {
        TratarExcecao(std::current_exception());
        return false;
    }
    if (!TabelaEdicao->gravar()) {
        const QSqlError erro = TabelaEdicao->ultimoErro();
        TratarErroBD(erro, TabelaEdicao);
        // Every failed save is reported. Only an error classed NaoGravou also cancels the row and
        // closes the dialog as rejected. Any other error keeps the dialog open so the user can
        // correct the data.
        if (ClassificarErroBD(erro) == TipoErroBD::NaoGravou) {
            TabelaEdicao->cancelar();
            RetornoDialogo = 0;
            m_encerrando = true;
            done(QDialog::Rejected);
        }
        return false;
    }
    // After a successful post the query is refreshed before the dialog is accepted.
    TabelaEdicao->atualizar();
    RetornoDialogo = 1;
    m_encerrando = true;
    accept();
    return true;
}

void TfmGERAL::cancelar()
{
    CancelandoEdicao = true;
    if (TabelaEdicao && TabelaEdicao->editando())
        TabelaEdicao->cancelar();
    RetornoDialogo = 0;
    m_encerrando = true;
    // Calls the base reject directly. Going through the override would run cancelar a second time.
    QDialog::reject();
}

void TfmGERAL::reject()
{
    // The close box and Esc cancel the row as F2 does.
    if (m_encerrando) {
        QDialog::reject();
        return;
    }
    cancelar();
}

} // namespace bovanta
