/*
 * Lists the task cards in qrTAB with search and sort, edits or deletes them, and sends the whole
 * table to the reader through Taskpush. The constructor sets the query's sorts, titles and hidden
 * columns by Pais, since "br" and other countries use different task column names. The editor is
 * made once and reused. abrirEditor puts qrTAB in insert or edit state before preparar and cancels
 * any edit still pending after the editor closes. executarTaskpush and mostrarEditor are
 * replaceable callables; by default they run the companion program and show the editor modally.
 */
#include "chute/tfmtabela_peao.h"

#include "chute/regrastabelapeao.h"
#include "chute/tfmcad_tabela_peao.h"

#include "companions/serial/configdispositivo.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"
#include "core/janelas/executar.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace bovanta {

namespace {

// Shown when editing is asked for with no card selected.
constexpr unsigned MensagemNadaSelecionado = 62;

} // namespace

TfmTABELA_PEAO::TfmTABELA_PEAO(Consulta *qrTAB, QWidget *pai)
    : ListaPesquisa(qrTAB, pai), m_qrTAB(qrTAB)
{
    setObjectName(QStringLiteral("fmTABELA_PEAO"));
    setWindowTitle(TextoIdioma(366));
    executarTaskpush = [](QString *naoGravado) {
        return ExecutarCompanheiro(QStringLiteral("Taskpush"), {}, {}, naoGravado);
    };
    mostrarEditor = [](QDialog *janela) { janela->exec(); };

    // "br" uses the TAREFA column and other countries use TAREA; the column of the other language
    // is hidden further down.
    const bool br = Pais == QLatin1String("br");
    m_qrTAB->definirOrdenacoes(OrdenacoesTabelaPeao(Pais));
    m_qrTAB->selecionarOrdenacao(1);
    cbPES->clear();
    cbPES->addItems(m_qrTAB->nomesOrdenacoes());
    // An empty filter makes the first opening list every card.
    m_qrTAB->definirFiltro(QString());
    const std::pair<const char *, QString> titulos[] = {
        {"TAG", TextoIdioma(72)},
        {br ? "TAREFA" : "TAREA", TextoIdioma(376)},
        {"OPCAO", TextoIdioma(779)},
        {"OPCAO2", TextoIdioma(780)},
        {"OPCAO3", TextoIdioma(781)},
    };
    for (const auto &[coluna, titulo] : titulos)
        m_qrTAB->definirTitulo(QLatin1String(coluna), titulo);
    // The query is opened only when it is not open yet; an error is reported and the constructor
    // carries on.
    if (!m_qrTAB->ativa() && !m_qrTAB->abrir())
        TratarErroBD(m_qrTAB->ultimoErro());
    // Only the task caption of the country shows; keys, types and the
    // operation stay out of the grid.
    for (const char *c : {"ID_TABELA_PEAO", "FG_ID_OPERACAO", "FG_ID_TAREFA", "FG_ID_OPCAO", "FG_ID_OPCAO2",
                          "FG_ID_OPCAO3", "OPERACAO", "OPERACION", "TIPO", "TAMANHO", "CUSTO"})
        m_qrTAB->definirVisivel(QLatin1String(c), false);
    m_qrTAB->definirVisivel(br ? QStringLiteral("TAREA") : QStringLiteral("TAREFA"), false);

    botoesEdicao();
    btENV = botaoFuncao("btENV", QStringLiteral("F6 - ") + TextoIdioma(53), TextoIdioma(53), Qt::Key_F6,
                        [this] { enviar(); });
    botaoFechar();
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmTABELA_PEAO::editar);
    resize(760, 460);
}

void TfmTABELA_PEAO::showEvent(QShowEvent *evento)
{
    if (!m_qrTAB->ativa() && !m_qrTAB->abrir())
        TratarErroBD(m_qrTAB->ultimoErro());
    // qAbs and the -1 turn the query's sort number into a combo index, clamped at 0; for example,
    // sort 1 or -1 gives index 0.
    mudarOrdenacao(qMax(0, qAbs(m_qrTAB->ordenacao()) - 1));
    ListaPesquisa::showEvent(evento);
}

void TfmTABELA_PEAO::pesquisar()
{
    // No search while a card is being inserted or edited, because the close below would drop the
    // pending change.
    if (m_qrTAB->ativa() && m_qrTAB->estado() != Consulta::Navegando)
        return;
    setUpdatesEnabled(false);
    const QString texto = m_pesquisa->texto->text();
    // Empty text clears the filter; otherwise the condition depends on the sort, the contains
    // check and the country, with the text bound to P00.
    const bool ok = texto.isEmpty()
                        ? m_qrTAB->definirFiltro(QString())
                        : m_qrTAB->definirFiltro(CondicaoBuscaTabelaPeao(m_qrTAB->ordenacao(), m_pesquisa->contem->isChecked(), Pais),
                                                 {{QStringLiteral("P00"), texto}});
    if (!ok)
        TratarErroBD(m_qrTAB->ultimoErro());
    // The query is closed and reopened so the new filter takes effect, with repainting off until
    // the reopen is done.
    m_qrTAB->fechar();
    reabrir();
    setUpdatesEnabled(true);
}

bool TfmTABELA_PEAO::haCartao() const
{
    // A card needs an open query, a current row and a non-null key; an empty result has no current
    // row.
    return m_qrTAB->ativa() && m_qrTAB->linhaAtual() >= 0 && !m_qrTAB->nulo(QStringLiteral("ID_TABELA_PEAO"));
}

TfmCAD_TABELA_PEAO *TfmTABELA_PEAO::editor()
{
    if (!m_editor)
        m_editor = new TfmCAD_TABELA_PEAO(m_qrTAB, this);
    return m_editor;
}

void TfmTABELA_PEAO::abrirEditor(bool novo)
{
    TfmCAD_TABELA_PEAO *e = editor();
    e->setWindowTitle(TextoIdioma(33) + QStringLiteral(" - ") + TextoIdioma(novo ? 190 : 289));
    // The state is set before preparar, which works on the row being inserted or edited; if it
    // fails, the editor is not shown.
    if (!(novo ? m_qrTAB->inserir() : m_qrTAB->editar())) {
        TratarErroBD(m_qrTAB->ultimoErro());
        return;
    }
    e->preparar();
    mostrarEditor(e);
    // A row still in edit state after the editor closes is cancelled so the query returns to
    // browsing.
    if (m_qrTAB->editando())
        CancelarRegistro(*m_qrTAB);
}

void TfmTABELA_PEAO::incluir()
{
    // The buttons stay off while the modal editor runs, so no second edit can start.
    HabilitarBotoes(this, false);
    abrirEditor(true);
    HabilitarBotoes(this, true);
}

void TfmTABELA_PEAO::editar()
{
    HabilitarBotoes(this, false);
    if (haCartao())
        abrirEditor(false);
    else
        MostrarMensagem(false, MensagemNadaSelecionado);
    HabilitarBotoes(this, true);
}

void TfmTABELA_PEAO::excluir()
{
    // Deletes only when linhaEscolhida agrees, given whether a card is selected.
    if (linhaEscolhida(haCartao()))
        excluirLinhaAtual();
}

void TfmTABELA_PEAO::enviar()
{
    HabilitarBotoes(this, false);
    QString erro;
    // Builds the file lines from qrTAB for the country and for the ISO setting of the device
    // configuration in the program folder, then sends them through executarTaskpush; the returned
    // number is the message to show.
    const unsigned mensagem =
        EnviarTabelaTarefas(PastaPrograma,
                            LinhasArquivoTarefas(*m_qrTAB, Pais, serial::ConfigDispositivo::carregar(PastaPrograma).iso()),
                            executarTaskpush, &erro);
    HabilitarBotoes(this, true);
    MostrarMensagem(false, mensagem, erro.isEmpty() ? QString() : QLatin1Char(' ') + TextoErroLegivel(erro));
}

void TfmTABELA_PEAO::aoFechar()
{
    // The filter is cleared on closing only when no edit is pending, so the next opening lists
    // every card.
    if (m_qrTAB->estado() == Consulta::Navegando || !m_qrTAB->ativa())
        m_qrTAB->definirFiltro(QString());
}

} // namespace bovanta
