/*
 * Runs the staff list over the shared qrFUN query: the constructor sets its condition, orderings
 * and titles and opens it, and buscar reopens it with a search condition. incluir and editar put
 * the current row into insert or edit state and show one TfmCADFUNCIONARIO that is kept while the
 * list lives; excluir asks RecusaExcluirFuncionario before deleting. The list's buttons are
 * disabled while any of these runs. In picker mode selecionar writes the chosen ID into qrCOB when
 * that is being edited and returns it through RetornoDialogo. The destructor cancels a pending
 * edit and resets the condition for the next opening.
 */
#include "core/janelas/tfmfuncionarios.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/botoes.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/tfmcadfuncionario.h"
#include "core/mensagens/mensagens.h"
#include "core/janelas/desktop.h"
#include "core/regras/funcionarios.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

void titularColunas(Consulta &fun)
{
    // Column names paired with text numbers for their grid titles.
    static const std::pair<const char *, int> titulos[] = {
        {"LOGIN", 183}, {"NOME", 80},      {"ENDERECO", 176}, {"BAIRRO", 177},   {"CIDADE", 178},
        {"UF", 179},    {"CEP", 180},      {"TELEFONE", 181}, {"EMAIL", 182},    {"INSEMINADOR", 208},
    };
    for (const auto &[coluna, texto] : titulos)
        fun.definirTitulo(QString::fromLatin1(coluna), TextoIdioma(texto));
    // CEP is titled above but hidden here, since hiding runs second.
    for (const char *oculta : {"ID_FUNCIONARIO", "CPF", "RG", "CEP", "OBERVACOES", "TEM_SENHA"})
        fun.definirVisivel(QString::fromLatin1(oculta), false);
}

const OpcoesLista OpcoesFuncionarios{
    .nomes = {.criterio = "lbCRITERIO", .comeca = "rbCOMECA", .contem = "rbCONTEM", .buscar = "btPES"},
    .pesquisa = {.emLinha = false, .comPeriodo = false, .maiusculas = false, .textoBuscar = 86},
    .configuracoes = OpcoesLista::Configuracoes::Recarregar};

} // namespace

TfmFUNCIONARIOS::TfmFUNCIONARIOS(TdmBovanta *dm, QWidget *pai)
    : ListaRegistros(dm->qrFUN, pai, OpcoesFuncionarios), m_dm(dm), m_fun(dm->qrFUN)
{
    setObjectName(QStringLiteral("fmFUNCIONARIOS"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(171));

    PainelPesquisa *p = pesquisa();
    Colorir(p, CorPainelSuperior);

    botoesEdicao();
    btIMP = botaoFuncao("btIMP", TextoIdioma(96), TextoIdioma(97));
    btSEL = botaoFuncao("btSEL", QStringLiteral("F5 - ") + TextoIdioma(244), TextoIdioma(308), Qt::Key_F5,
                        [this] { selecionar(); });
    usarModoEscolha(btSEL);
    botaoFechar();
    btIMP->setVisible(false);
    resize(800, 500);

    // The list: orderings login and name, by name first, every row.
    m_fun->fechar();
    // The query is closed before its condition, parameters and orderings are replaced; ordering
    // numbers count from 1, so 2 is the second of OrdenacoesFuncionarios.
    m_fun->substituirCondicao(CondicaoTodosFuncionarios());
    m_fun->limparParametros();
    m_fun->definirOrdenacoes(OrdenacoesFuncionarios());
    m_fun->selecionarOrdenacao(2);
    // A failed open is reported, and the constructor still goes on to title the columns and finish
    // the window.
    if (!m_fun->abrir())
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    titularColunas(*m_fun);
    atualizarCriterio();

    connect(gdGRID, &QTableView::doubleClicked, this, &TfmFUNCIONARIOS::editar);
    // Another kind of comparison starts the text anew.
    connect(p, &PainelPesquisa::opcaoMudou, m_pesquisa->texto, &QLineEdit::clear);
}

TfmFUNCIONARIOS::~TfmFUNCIONARIOS()
{
    // The next opening lists every row again.
    if (m_fun->editando())
        m_fun->cancelar();
    m_fun->substituirCondicao(CondicaoTodosFuncionarios());
    m_fun->limparParametros();
}

TfmCADFUNCIONARIO *TfmFUNCIONARIOS::janelaEdicao()
{
    // The QPointer turns null if the edit window was deleted, and a new one is then made.
    if (!m_cad)
        m_cad = new TfmCADFUNCIONARIO(m_fun, m_dm->cnBD(), this);
    return m_cad;
}

void TfmFUNCIONARIOS::habilitarBotoes(bool habilitar)
{
    // Disabled while an edit window or a delete runs, so no second action starts on the same row.
    for (QPushButton *b : {btINC, btEDT, btEXC, btSEL, btFEC})
        b->setEnabled(habilitar);
}

void TfmFUNCIONARIOS::atualizarCriterio()
{
    // The criterion label reads text 254 followed by text 88 or 87, lower-cased, depending on the
    // contains option.
    const QString modo = m_pesquisa->contem->isChecked() ? TextoIdioma(88) : TextoIdioma(87);
    m_pesquisa->criterio->setText(TextoIdioma(254) + QLatin1Char(' ') + modo.toLower());
}

void TfmFUNCIONARIOS::mudarOrdenacao(int indice)
{
    // A negative index means no ordering is picked; nothing changes.
    if (indice < 0)
        return;
    // Orderings count from 1 and may carry a sign, so only the absolute value is compared: combo
    // index 1 matches ordering 2 or -2 and is not picked again.
    if (qAbs(m_fun->ordenacao()) != indice + 1)
        m_fun->selecionarOrdenacao(indice + 1);
    m_pesquisa->texto->clear();
    atualizarCriterio();
    m_pesquisa->texto->setFocus();
    buscar();
}

void TfmFUNCIONARIOS::buscar()
{
    // Skipped while a row is being inserted or edited, since the query would be closed next.
    if (m_fun->editando())
        return;
    // Updates stay off while the query is reopened and come back on even when the open fails.
    setUpdatesEnabled(false);
    const QString texto = m_pesquisa->texto->text();
    m_fun->fechar();
    m_fun->substituirCondicao(CondicaoBuscaFuncionarios(m_fun->ordenacao(), m_pesquisa->contem->isChecked(), texto));
    m_fun->limparParametros();
    // P00 is bound only for a non-empty search text.
    if (!texto.isEmpty())
        m_fun->definirParametro(QStringLiteral("P00"), texto);
    // The combo follows the ordering: ordering -3 selects index 2.
    cbPES->setCurrentIndex(qAbs(m_fun->ordenacao()) - 1);
    if (!m_fun->abrir())
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    setUpdatesEnabled(true);
}

void TfmFUNCIONARIOS::incluir()
{
    TfmCADFUNCIONARIO *cad = janelaEdicao();
    habilitarBotoes(false);
    // When inserir fails the edit window is still made but not shown.
    if (m_fun->inserir()) {
        cad->setWindowTitle(TextoIdioma(171) + QStringLiteral(" - ") + TextoIdioma(190));
        cad->ckINSEMINADOR->setChecked(false);
        cad->exec();
    } else {
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::editar()
{
    habilitarBotoes(false);
    // A null ID is refused with message 62 before any edit state is entered.
    if (m_fun->nulo(QStringLiteral("ID_FUNCIONARIO"))) {
        MostrarMensagem(false, 62);
    } else {
        TfmCADFUNCIONARIO *cad = janelaEdicao();
        cad->setWindowTitle(TextoIdioma(171) + QStringLiteral(" - ") + TextoIdioma(289));
        if (m_fun->editar())
            cad->exec();
        else
            TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::excluir()
{
    habilitarBotoes(false);
    // The ID is read first; buscarTudo then fetches the rest of the result before its loaded count
    // is passed on.
    const QVariant id = m_fun->valor(QStringLiteral("ID_FUNCIONARIO"));
    m_fun->buscarTudo();
    QString erro;
    // A positive result is a message number; -1 and -2 are the two special refusals; 0 or any
    // other negative goes on to the confirmation.
    const int recusa = RecusaExcluirFuncionario(m_dm->cnBD(), id, m_fun->quantidadeCarregada(), &erro);
    if (recusa > 0) {
        MostrarMensagem(false, unsigned(recusa));
    } else if (recusa == -1) {
        Desktop().mostrarTexto(TextoUltimoUsuarioComAcesso(Pais));
    } else if (recusa == -2) {
        MostrarErro(erro);
    } else if (MostrarMensagem(true, 3) == RespostaSim) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_fun->excluir();
        QApplication::restoreOverrideCursor();
        if (!ok)
            TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::selecionar()
{
    if (!modoEscolha() || m_fun->nulo(QStringLiteral("ID_FUNCIONARIO")))
        return;
    const int id = m_fun->valor(QStringLiteral("ID_FUNCIONARIO")).toInt();
    // When qrCOB is absent or not being edited, only RetornoDialogo carries the ID.
    if (m_dm->qrCOB && m_dm->qrCOB->editando())
        m_dm->qrCOB->definirValor(QStringLiteral("FG_ID_FUNCIONARIO"), id);
    RetornoDialogo = id;
    accept();
}

} // namespace bovanta
