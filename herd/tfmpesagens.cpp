/*
 * Lists the weighings of the current work session in a searchable grid and adds, edits and deletes
 * them. The constructor sets captions and sort orders and opens qrPES without an extra condition.
 * The first show with an open query applies the grid layout read from the program folder, or else
 * hides ColunasOcultas and applies a default column order. Searches go through aplicarFiltro,
 * which replaces the extra condition and reopens the query only while browsing. Edits go through
 * editarNaJanela, which shows the editor through mostrarEditor and cancels any row still being
 * edited, and closing saves the layout and clears the search.
 */
#include "herd/tfmpesagens.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "herd/delegadonumero.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "herd/layoutgrade.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "herd/servicopesagem.h"
#include "herd/tfmcadpesagens.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace bovanta {

namespace {

constexpr unsigned MensagemNadaSelecionado = 62;
constexpr unsigned MensagemAnimalInativo = 51;
// File-name prefix of the saved grid layout, used both when reading it in showEvent and when
// writing it in aoFechar.
const QString PrefixoLayout = QStringLiteral("fmpesagens");

} // namespace

// Built once as a function-local static; passed to AplicarLayoutGrade with a saved layout, and
// hidden column by column when no layout is read.
const QSet<QString> &TfmPESAGENS::ColunasOcultas()
{
    static const QSet<QString> ocultas = {
        QStringLiteral("IDADE"), QStringLiteral("FG_ID_SESSAO"), QStringLiteral("FG_ID_ANIMAL"),
        QStringLiteral("ID_SESSAO"), QStringLiteral("ID_PESAGENS"), QStringLiteral("CATEGORIA"),
        QStringLiteral("FG_ID_REGIME_ALIMENTAR"), QStringLiteral("REGIME"), QStringLiteral("FG_ID_LOCAL"),
        QStringLiteral("LOCAL"), QStringLiteral("FG_ID_LOTE"), QStringLiteral("FG_ID_CATEGORIA"),
        QStringLiteral("LOTE"), QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("FG_ID_SITUACAO_PESAGEM"),
        QStringLiteral("LOGIN"),
    };
    return ocultas;
}

TfmPESAGENS::TfmPESAGENS(Consulta *qrPES, Consulta *qrSPE, QWidget *pai)
    : ListaPesquisa(qrPES, pai), m_qrPES(qrPES), m_qrSPE(qrSPE)
{
    setObjectName(QStringLiteral("fmPESAGENS"));
    setWindowTitle(TextoIdioma(35));
    // The default shows the editor modally; whoever replaces it decides how the dialog runs.
    mostrarEditor = [](QDialog *janela) { janela->exec(); };

    const std::pair<const char *, int> titulos[] = {
        {"ANIMAL", 64}, {"DNOME", 304}, {"DATA", 4}, {"HORA", 224}, {"PESO", 196}, {"REGIME", 19},
        {"LOCAL", 82}, {"LOTE", 81}, {"SITUACAO", 251}, {"GANHO_DE_PESO", 736},
    };
    for (const auto &[coluna, texto] : titulos)
        m_qrPES->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
    // Each entry is a caption joined by '=' to two ordering clauses separated by ';'. The order of
    // the entries gives the numbers pesquisar switches on: 1 animal, 2 date, 3 group, 4 name.
    m_qrPES->definirOrdenacoes({
        TextoIdioma(64) + QStringLiteral("=ANIMAL, DATA DESC;ANIMAL DESC"),
        TextoIdioma(4) + QStringLiteral("=DATA DESC;DATA DESC"),
        TextoIdioma(81) + QStringLiteral("=LOTE, DATA DESC;LOTE DESC"),
        TextoIdioma(304) + QStringLiteral("=DNOME, DATA DESC;DNOME DESC"),
    });
    m_qrPES->selecionarOrdenacao(1);
    cbPES->clear();
    cbPES->addItems(m_qrPES->nomesOrdenacoes());
    // Starts with no extra search condition, so only the session's own rows show.
    m_qrPES->definirFiltro(QString());
    // Opened only when not already open; an open error is reported and the window is still built.
    if (!m_qrPES->ativa() && !m_qrPES->abrir())
        TratarErroBD(m_qrPES->ultimoErro());
    // Only the PESO column gets the numeric delegate.
    gdGRID->setItemDelegate(new DelegadoNumero({QStringLiteral("PESO")}, m_modelo, gdGRID));

    botoesEdicao();
    btIMP = botaoFuncao("btIMP", TextoIdioma(96), TextoIdioma(97));
    btEXP = botaoFuncao("btEXP", TextoIdioma(59), TextoIdioma(611));
    botaoFechar();
    // Printing and exporting the weighings are not offered here.
    btIMP->setVisible(false);
    btEXP->setVisible(false);
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmPESAGENS::editar);
    resize(760, 460);
}

// Moves each named column, in turn, to the next visual slot. A name with no matching model column
// is skipped without using a slot: without HORA, PESO lands in slot 3 instead of 4.
void TfmPESAGENS::ordenarColunasPadrao()
{
    static const char *const ordem[] = {"ANIMAL", "DNOME", "DATA", "HORA", "PESO", "SITUACAO", "GANHO_DE_PESO"};
    QHeaderView *h = gdGRID->horizontalHeader();
    int destino = 0;
    for (const char *nome : ordem) {
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            // Model columns are mapped to query columns before their names are compared, so hidden
            // or reordered model columns still match.
            if (m_qrPES->colunas().value(m_modelo->colunaConsulta(c)) == QLatin1String(nome)) {
                h->moveSection(h->visualIndex(c), destino++);
                break;
            }
        }
    }
}

void TfmPESAGENS::showEvent(QShowEvent *evento)
{
    // The layout is applied once per window, and only after the query is open; a show with a
    // closed query tries again on the next show.
    if (!m_layoutAplicado && m_qrPES->ativa()) {
        m_layoutAplicado = true;
        QString erro;
        const auto layout = LerLayoutGrade(PastaPrograma, PrefixoLayout, erro);
        if (layout) {
            AplicarLayoutGrade(*gdGRID, *m_modelo, *m_qrPES, *layout, ColunasOcultas());
        } else {
            for (const QString &c : ColunasOcultas())
                m_qrPES->definirVisivel(c, false);
            ordenarColunasPadrao();
        }
        // A read warning is shown whether or not a layout came back.
        if (!erro.isEmpty())
            MostrarErro(erro);
    }
    // Maps the signed sort number to a combo index: -3 gives 2, and 0 is clamped to 0.
    mudarOrdenacao(qMax(0, qAbs(m_qrPES->ordenacao()) - 1));
    ListaPesquisa::showEvent(evento);
}

bool TfmPESAGENS::haPesagem() const
{
    // A current row with a non-null key; an empty result or an inserted row not yet saved gives
    // false.
    return m_qrPES->ativa() && m_qrPES->linhaAtual() >= 0 && !m_qrPES->nulo(QStringLiteral("ID_PESAGENS"));
}

void TfmPESAGENS::aplicarFiltro(const QString &condicao, const QVariantMap &parametros)
{
    // Skipped while a row is being inserted or edited, because the query is closed and reopened
    // below.
    if (!m_qrPES->ativa() || m_qrPES->estado() != Consulta::Navegando)
        return;
    setUpdatesEnabled(false);
    // The session's own condition stays: a search narrows the session's weighings only.
    if (!m_qrPES->definirFiltro(condicao, parametros))
        TratarErroBD(m_qrPES->ultimoErro());
    m_qrPES->fechar();
    reabrir();
    setUpdatesEnabled(true);
}

void TfmPESAGENS::pesquisar()
{
    // Both ends of the period are inclusive through BETWEEN.
    if (porData()) {
        aplicarFiltro(QStringLiteral("P.DATA BETWEEN :P00 AND :P01"),
                      {{QStringLiteral("P00"), m_pesquisa->inicio->date()}, {QStringLiteral("P01"), m_pesquisa->fim->date()}});
        return;
    }
    const QString texto = m_pesquisa->texto->text();
    if (texto.isEmpty()) {
        aplicarFiltro(QString(), {});
        return;
    }
    // The text is bound as :P00 and never pasted into the SQL; only the operator word is.
    const QString modo = m_pesquisa->comeca->isChecked() ? QStringLiteral("STARTING WITH") : QStringLiteral("CONTAINING");
    QString condicao;
    // Orders 3 and 4 search by group code and animal name; 1, 2 and any other order search by
    // animal code, so a date order with text searches codes.
    switch (qAbs(m_qrPES->ordenacao())) {
    case 3:
        condicao = QStringLiteral("P.FG_ID_LOTE IN (SELECT ID_LOTE FROM LOTES WHERE CODIGO %1 :P00)").arg(modo);
        break;
    case 4:
        condicao = QStringLiteral("P.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE NOME %1 :P00)").arg(modo);
        break;
    default:
        condicao = QStringLiteral("P.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL %1 :P00)").arg(modo);
        break;
    }
    aplicarFiltro(condicao, {{QStringLiteral("P00"), texto}});
}

void TfmPESAGENS::pesquisarDia()
{
    aplicarFiltro(QStringLiteral("P.DATA = :P00"), {{QStringLiteral("P00"), m_pesquisa->inicio->date()}});
}

void TfmPESAGENS::incluir()
{
    HabilitarBotoes(this, false);
    {
        // The dialog lives in this block, so it is destroyed before the buttons are turned on
        // again.
        TfmCAD_PESAGENS janela(m_qrPES, m_qrSPE, this);
        // The insert starts before the window is shown; the title and today's date are set only
        // when it started.
        const bool comecou = m_qrPES->inserir();
        if (comecou) {
            janela.setWindowTitle(TextoIdioma(35) + QStringLiteral(" - ") + TextoIdioma(190));
            m_qrPES->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        }
        editarNaJanela(&janela, comecou);
    }
    HabilitarBotoes(this, true);
}

void TfmPESAGENS::editar()
{
    if (!linhaEscolhida(haPesagem()))
        return;
    const int categoria = m_qrPES->valor(QStringLiteral("CATEGORIA")).toInt();
    // Categories 5 and 14 are refused before any edit starts.
    if (categoria == 5 || categoria == 14) {
        MostrarMensagem(false, MensagemAnimalInativo);
        return;
    }
    // The editor comes from the window registry; when none is returned, nothing happens and no
    // message is shown.
    QDialog *janela = RegistroJanelas::global().obter(QStringLiteral("TfmCADPESAGENS"));
    if (!janela)
        return;
    HabilitarBotoes(this, false);
    janela->setWindowTitle(TextoIdioma(35) + QStringLiteral(" - ") + TextoIdioma(289));
    editarNaJanela(janela, m_qrPES->editar());
    HabilitarBotoes(this, true);
}

void TfmPESAGENS::editarNaJanela(QDialog *janela, bool comecou)
{
    if (!comecou) {
        TratarErroBD(m_qrPES->ultimoErro());
        return;
    }
    mostrarEditor(janela);
    // After the editor closes, a row still in edit is cancelled, so the list never keeps a pending
    // row.
    if (m_qrPES->editando())
        CancelarRegistro(*m_qrPES);
}

void TfmPESAGENS::excluir()
{
    // Both a chosen row and a yes to confirmation message 3 are needed.
    if (!linhaEscolhida(haPesagem()) || MostrarMensagem(true, 3) != RespostaSim)
        return;
    // The animal's other weighings take their gains again with the delete.
    HabilitarBotoes(this, false);
    QSqlError erro;
    if (!ExcluirPesagem(*m_qrPES, erro))
        TratarErroBD(erro, m_qrPES);
    HabilitarBotoes(this, true);
}

void TfmPESAGENS::aoFechar()
{
    // Written only when a layout was applied in this opening, so a saved layout is not replaced by
    // a grid that was never set up.
    if (m_qrPES->ativa() && m_layoutAplicado) {
        QString erro;
        if (!GravarLayoutGrade(PastaPrograma, PrefixoLayout, LayoutDaGrade(*gdGRID, *m_modelo, *m_qrPES), erro))
            MostrarErro(erro);
    }
    // The search is dropped unless an open query is still inserting or editing.
    if (m_qrPES->estado() == Consulta::Navegando || !m_qrPES->ativa())
        m_qrPES->definirFiltro(QString());
}

} // namespace bovanta
