/*
 * Milk production list and its entry share one data set. The list builds querProducaoLeite, owns
 * it, and searches it by a date period or by text. F1 and F2 put that data set into insert or edit
 * mode and hand it to the registered TformProducaoLeiteCadastro. The entry binds its boxes to the
 * current record, shows the cow's previous production, and writes or cancels. After the entry
 * returns, the list cancels any edit still pending, and it refreshes the rows when its window is
 * activated again while no edit is open.
 */
#include "repro/tfmproducaoleite.h"
#include "core/janelas/widgetsjanela.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

namespace {

QString conexaoPrograma()
{
    // An empty connection name when dmBovanta is null, so callers never dereference it.
    return dmBovanta ? dmBovanta->nomeConexao() : QString();
}

} // namespace

// ---- entry ----------------------------------------------------------------------

TformProducaoLeiteCadastro::TformProducaoLeiteCadastro(QWidget *pai)
    : EditorRegistro(pai)
{
    setObjectName(QStringLiteral("formProducaoLeiteCadastro"));
    setWindowTitle(TextoIdioma(755));
    CarregarConfiguracoes();
    // The weighing situations offered in cbSITUACAO, ordered by code; preparar opens it the first
    // time and refreshes it afterwards.
    qrSIT_PES = criarConsulta(conexaoPrograma(), "qrSIT_PES",
                              {QStringLiteral("SELECT ID_SITUACAO_PESAGEM, CODIGO, DESCRICAO FROM SITUACOES_PESAGENS"),
                               QStringLiteral("ORDER BY CODIGO")});

    // montarPaineis supplies the entry panel and the save and cancel buttons placed on it.
    const Paineis p = montarPaineis();
    QWidget *pnCAD = p.pnCAD;
    btGRA = p.btGRA;
    btCAN = p.btCAN;
    // The cow picker, searched with the milk caller's condition.
    vaca = new EscolhaAnimal(pnCAD, conexaoPrograma(), ChamadorPesquisaAnimal::Leite);
    const DataHora momento = criarDataHora(pnCAD);
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    edPRODUCAO = CriarEdit(pnCAD, "edPRODUCAO");
    cbSITUACAO = CriarWidget<QComboBox>(pnCAD, "cbSITUACAO");
    edDATA_ANTERIOR = CriarEdit(pnCAD, "edDATA_ANTERIOR");
    edPRODUCAO_ANTERIOR = CriarEdit(pnCAD, "edPRODUCAO_ANTERIOR");
    // Display only: mostrarAnterior alone fills these two boxes.
    edDATA_ANTERIOR->setReadOnly(true);
    edPRODUCAO_ANTERIOR->setReadOnly(true);
    // The " *" marks the cow and the production as required, matching the obrigatorio flags set in
    // preparar.
    lbVACA = CriarRotulo(pnCAD, "lbVACA", TextoIdioma(64) + QStringLiteral(" *"), vaca->edANIMAL);
    lbDATA = CriarRotulo(pnCAD, "lbDATA", TextoIdioma(4), edDATA);
    lbHORA = CriarRotulo(pnCAD, "lbHORA", TextoIdioma(224), edHORA);
    lbPRODUCAO = CriarRotulo(pnCAD, "lbPRODUCAO", TextoIdioma(754) + QStringLiteral(" *"), edPRODUCAO);
    lbSITUACAO = CriarRotulo(pnCAD, "lbSITUACAO", TextoIdioma(251), cbSITUACAO);
    lbDATA_ANTERIOR = CriarRotulo(pnCAD, "lbDATA_ANTERIOR", TextoIdioma(4), edDATA_ANTERIOR);
    lbPRODUCAO_ANTERIOR = CriarRotulo(pnCAD, "lbPRODUCAO_ANTERIOR", TextoIdioma(754), edPRODUCAO_ANTERIOR);
    auto *g = new QGridLayout(pnCAD);
    // The picker takes row 0; row 1 holds the previous values, row 2 the date and hour, row 3 the
    // production and situation.
    vaca->colocar(g, lbVACA, 0, false);
    g->addWidget(lbDATA_ANTERIOR, 1, 0);
    g->addWidget(edDATA_ANTERIOR, 1, 1);
    g->addWidget(lbPRODUCAO_ANTERIOR, 1, 2);
    g->addWidget(edPRODUCAO_ANTERIOR, 1, 3);
    g->addWidget(lbDATA, 2, 0);
    g->addWidget(edDATA, 2, 1);
    g->addWidget(lbHORA, 2, 2);
    g->addWidget(edHORA, 2, 3);
    g->addWidget(lbPRODUCAO, 3, 0);
    g->addWidget(edPRODUCAO, 3, 1);
    g->addWidget(lbSITUACAO, 3, 2);
    g->addWidget(cbSITUACAO, 3, 3);

    connect(vaca, &EscolhaAnimal::escolhido, this, [this] {
        // FG_ANIMAL changes only while inserting, because an existing record keeps its cow. The
        // previous production is reloaded for every pick.
        if (m_consulta && m_consulta->estado() == Consulta::Inserindo)
            m_consulta->definirValor(QStringLiteral("FG_ANIMAL"), vaca->id());
        mostrarAnterior();
    });
}

// Expects q already in insert or edit mode; in any other state the boxes only show the record.
void TformProducaoLeiteCadastro::preparar(Consulta *q)
{
    m_consulta = q;
    CancelandoEdicao = false;
    // Refreshing an open set picks up situations added since the last run.
    if (qrSIT_PES->ativa())
        qrSIT_PES->atualizar();
    else
        qrSIT_PES->abrir();
    // Boxes are bound by object name. cbSITUACAO shows CODIGO and stores ID_SITUACAO_PESAGEM into
    // FG_SITUACAO.
    ligarCampos(q, {
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edPRODUCAO"), QStringLiteral("PRODUCAO"), {.obrigatorio = true}},
        {QStringLiteral("cbSITUACAO"), QStringLiteral("FG_SITUACAO"),
         {.referencia = qrSIT_PES, .chaveReferencia = QStringLiteral("ID_SITUACAO_PESAGEM"),
          .exibicaoReferencia = QStringLiteral("CODIGO")}},
    });
    const bool inserindo = q && q->estado() == Consulta::Inserindo;
    // An existing record keeps its cow.
    vaca->mostrar(q ? q->valor(QStringLiteral("FG_ANIMAL")) : QVariant());
    vaca->habilitar(inserindo);
    btGRA->setEnabled(true);
    // Must follow vaca->mostrar, since mostrarAnterior reads the picker's id.
    mostrarAnterior();
    if (inserindo)
        vaca->edANIMAL->setFocus();
    else
        edPRODUCAO->setFocus();
}

void TformProducaoLeiteCadastro::mostrarAnterior()
{
    // The record's own key is passed only while editing; when inserting or browsing it is null,
    // because a new row has no key yet.
    const QVariant proprio = m_consulta && m_consulta->estado() == Consulta::Editando
                                 ? m_consulta->valor(QStringLiteral("PK_PRODUCAO_LEITE"))
                                 : QVariant();
    const auto anterior = UltimaProducao(QSqlDatabase::database(conexaoPrograma()), vaca->id(), proprio);
    // Both boxes are cleared when UltimaProducao finds nothing.
    edDATA_ANTERIOR->setText(anterior ? FormatarData(anterior->data) : QString());
    edPRODUCAO_ANTERIOR->setText(anterior ? RealParaTexto(anterior->producao) : QString());
}

bool TformProducaoLeiteCadastro::gravar()
{
    // Stops before anything is written when the cow or a bound field is not ready.
    if (!vaca->prontaParaGravar(m_consulta, campos()))
        return false;
    Consulta &q = *m_consulta;
    // The check returns a message number, and 0 means the record may be written. On refusal the
    // message is shown, and the dialog stays open with the record still pending.
    if (const unsigned recusa = RecusaGravarProducao(q.banco(), q.valor(QStringLiteral("FG_ANIMAL")),
                                                     q.valor(QStringLiteral("DATA")), q.valor(QStringLiteral("PRODUCAO")))) {
        MostrarMensagem(false, recusa);
        return false;
    }
    // A failed write also leaves the dialog open for correction.
    if (!GravarRegistro(q))
        return false;
    // Accepted only after a successful write.
    done(QDialog::Accepted);
    return true;
}

void TformProducaoLeiteCadastro::cancelar()
{
    // Cancels only a pending edit, but closes the dialog in every case, so the list's exec
    // returns.
    if (m_consulta && m_consulta->editando())
        CancelarRegistro(*m_consulta);
    done(QDialog::Rejected);
}

// ---- list ---------------------------------------------------------------------------

namespace {

Consulta *criarConsultaLeite(QObject *dono)
{
    // Made without a parent because it is passed to the base constructor; the list constructor
    // reparents it to the list, which then owns it.
    auto *q = new Consulta(conexaoPrograma(), dono);
    q->setObjectName(QStringLiteral("querProducaoLeite"));
    q->definirSQL(SqlProducaoLeite());
    // Table, key column and a third name for new keys, passed as they stand.
    q->definirTabela(QStringLiteral("PRODUCAO_LEITE"), QStringLiteral("PK_PRODUCAO_LEITE"), QStringLiteral("GEN_PRODUCAO_LEITE"));
    return q;
}

} // namespace

TformProducaoLeite::TformProducaoLeite(QWidget *pai)
    : TfmListaSaude(QStringLiteral("formProducaoLeite"), criarConsultaLeite(nullptr), pai)
{
    querProducaoLeite = consulta();
    querProducaoLeite->setParent(this);
    setWindowTitle(TextoIdioma(755));
    usarExportacao(TextoIdioma(59), TextoIdioma(59));
    escolherArquivo = [](QWidget *janela) {
        return QFileDialog::getSaveFileName(janela, QStringLiteral("Arquivo/archivo"), PastaPrograma,
                                            TextoIdioma(1455));
    };
    Consulta *q = querProducaoLeite;
    definirOrdenacoes(OrdenacoesProducaoLeite(), 3, 2);
    // titularColunas gives back the field names it titled; mostrarSomente then hides every other
    // column.
    const QStringList visiveis = titularColunas(
        {{"COD_ANIMAL", 64}, {"NOME", 304}, {"DATA", 4}, {"HORA", 224}, {"PRODUCAO", 754}, {"CODIGO", 251}});
    // The data set is opened only when the connection is already open, since false asks database()
    // not to open it. Otherwise the list stays closed until incluir opens it.
    if (QSqlDatabase::database(conexaoPrograma(), false).isOpen()) {
        if (!q->abrir() && q->ultimoErro().isValid())
            TratarErroBD(q->ultimoErro(), q);
        mostrarSomente(visiveis);
    }
    sincronizarCombo();
}

void TformProducaoLeite::showEvent(QShowEvent *evento)
{
    // Only forwards; the refresh on return to the window is done in changeEvent.
    TfmListaSaude::showEvent(evento);
}

void TformProducaoLeite::changeEvent(QEvent *evento)
{
    TfmListaSaude::changeEvent(evento);
    // Rows written elsewhere appear when the window becomes active. A pending edit is never
    // refreshed away.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && querProducaoLeite->ativa()
        && !querProducaoLeite->editando())
        querProducaoLeite->atualizar();
}

void TformProducaoLeite::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate)
{
    Consulta *q = querProducaoLeite;
    // Ordering 2 or -2 selects the date search: for -2, qAbs gives 2, so P00 and P01 receive the
    // period. Every other ordering searches by text in P00, and the flag tells the condition
    // whether any text was typed.
    if (qAbs(ordenacao) == 2) {
        q->substituirCondicao(CondicaoBuscaProducaoPorData());
        q->definirParametro(QStringLiteral("P00"), de);
        q->definirParametro(QStringLiteral("P01"), ate);
    } else {
        q->substituirCondicao(CondicaoBuscaProducao(tipo, ordenacao, !texto.isEmpty()));
        q->definirParametro(QStringLiteral("P00"), texto);
    }
    q->abrir();
}

void TformProducaoLeite::abrirEntrada()
{
    // When the registry yields no entry, the insert or edit opened by the caller is simply
    // cancelled below.
    auto *e = qobject_cast<TformProducaoLeiteCadastro *>(
        RegistroJanelas::global().obter(QStringLiteral("TformProducaoLeiteCadastro")));
    if (e) {
        e->preparar(querProducaoLeite);
        e->exec();
    }
    // However the entry ended, no insert or edit is left pending on the list's data set.
    if (querProducaoLeite->editando())
        querProducaoLeite->cancelar();
}

void TformProducaoLeite::incluir()
{
    // Buttons stay off while the entry is open, so no second insert can start.
    HabilitarBotoes(this, false);
    // Needed when the connection was closed at construction.
    if (!querProducaoLeite->ativa())
        querProducaoLeite->abrir();
    if (querProducaoLeite->inserir()) {
        // A new record starts dated today; all other fields start empty.
        querProducaoLeite->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        abrirEntrada();
    } else if (querProducaoLeite->ultimoErro().isValid()) {
        TratarErroBD(querProducaoLeite->ultimoErro(), querProducaoLeite);
    }
    HabilitarBotoes(this, true);
}

void TformProducaoLeite::editar()
{
    Consulta *q = querProducaoLeite;
    // Refusal is judged from the row's key and category, and a nonzero result is a message number.
    // Nothing is locked or disabled when refused.
    if (const unsigned recusa = RecusaEditarProducao(q->valor(QStringLiteral("PK_PRODUCAO_LEITE")),
                                                     q->valor(QStringLiteral("FG_ID_CATEGORIA")))) {
        MostrarMensagem(false, recusa);
        return;
    }
    HabilitarBotoes(this, false);
    if (q->editar())
        abrirEntrada();
    else if (q->ultimoErro().isValid())
        TratarErroBD(q->ultimoErro(), q);
    HabilitarBotoes(this, true);
}

void TformProducaoLeite::excluir()
{
    // A null key means there is no current row, as in an empty list.
    if (querProducaoLeite->valor(QStringLiteral("PK_PRODUCAO_LEITE")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    // The button and the wait cursor guard the deletion against a second press.
    btEXC->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExcluirRegistro(*querProducaoLeite, 3);
    QApplication::restoreOverrideCursor();
    btEXC->setEnabled(true);
}

void TformProducaoLeite::exportar()
{
    // An empty name, from a cancelled dialog or an unset chooser, writes nothing.
    const QString arquivo = escolherArquivo ? escolherArquivo(this) : QString();
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    const bool ok = GravarCSV(*querProducaoLeite, arquivo, &erro);
    // Restored before the message box, so the message does not show the busy cursor.
    QApplication::restoreOverrideCursor();
    if (ok)
        MostrarMensagem(false, 945);
    else
        MostrarMensagem(false, 946, QLatin1Char(' ') + QDir::toNativeSeparators(arquivo) + QStringLiteral(": ") + erro);
}

} // namespace bovanta
