/*
 * Implements the list and editor of sanitary definitions over dmBovanta->qrEVE_SAN, for the kinds
 * of TipoDefinicaoSanitaria taken from the global TipoEventoSanitario. The list filters its data
 * set by MarcaVacina of its kind and reloads when it is shown with a different global kind. The
 * editor saves through GravarDefinicaoSanitaria with that kind, then refreshes the data set.
 * Editing and deleting first ask the Recusa checks, which give a message number, or zero to go on.
 */
#include "repro/tfmeventossanitarios.h"

#include "core/janelas/auxiliarjanelas.h"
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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// ---- editor -----------------------------------------------------------------

TfmCADEVENTOS_SANITARIOS::TfmCADEVENTOS_SANITARIOS(QWidget *pai)
    : EditorRegistro(QStringLiteral("fmCADEVENTOS_SANITARIOS"), pai)
{
    const Paineis p = montarPaineis();
    QWidget *pnCAD = p.pnCAD;
    btGRA = p.btGRA;
    btCAN = p.btCAN;
    edCODIGO = CriarEdit(pnCAD, "edCODIGO");
    edDESCRICAO = CriarEdit(pnCAD, "edDESCRICAO");
    edCARENCIA = CriarEdit(pnCAD, "edCARENCIA");
    // Only whole numbers from 0 to 99999; an empty text is still accepted by the validator.
    edCARENCIA->setValidator(new QIntValidator(0, 99999, edCARENCIA));
    lbCODIGO = CriarRotulo(pnCAD, "lbCODIGO", TextoIdioma(79) + QStringLiteral(" *"), edCODIGO);
    lbDESCRICAO = CriarRotulo(pnCAD, "lbDESCRICAO", TextoIdioma(80), edDESCRICAO);
    lbCARENCIA = CriarRotulo(pnCAD, "lbCARENCIA", TextoIdioma(765), edCARENCIA);
    lbDIAS = CriarRotulo(pnCAD, "lbDIAS", TextoIdioma(660));
    TornarMaiusculo(edCODIGO);
    TornarMaiusculo(edDESCRICAO);
    edDESCRICAO->setMinimumWidth(320);
    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbCODIGO, 0, 0);
    g->addWidget(edCODIGO, 1, 0);
    g->addWidget(lbDESCRICAO, 2, 0);
    g->addWidget(edDESCRICAO, 3, 0, 1, 2);
    g->addWidget(lbCARENCIA, 4, 0);
    g->addWidget(edCARENCIA, 5, 0);
    g->addWidget(lbDIAS, 5, 1);
}

void TfmCADEVENTOS_SANITARIOS::preparar(Consulta *q, TipoDefinicaoSanitaria tipo, bool modoTabelaPeao)
{
    m_consulta = q;
    m_tipo = tipo;
    CancelandoEdicao = false;
    ligarCampos(q, {
        {QStringLiteral("edCODIGO"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}},
        {QStringLiteral("edDESCRICAO"), QStringLiteral("DESCRICAO"), {.maiusculas = true}},
        {QStringLiteral("edCARENCIA"), QStringLiteral("CARENCIA")},
    });
    const bool inserindo = q && q->estado() == Consulta::Inserindo;
    // EstadoEditorDefinicaoSanitaria decides, from inserting and task-list mode, whether the code
    // and the name can be edited; the focus follows that choice.
    const EstadoEditorDefinicao estado = EstadoEditorDefinicaoSanitaria(inserindo, modoTabelaPeao);
    edCODIGO->setEnabled(estado.codigo);
    edDESCRICAO->setEnabled(estado.nome);
    btGRA->setEnabled(true);
    // The title uses 48 for a medicine and 47 for any other kind.
    setWindowTitle(TextoIdioma(tipo == TipoDefinicaoSanitaria::Medicamento ? 48 : 47) + QStringLiteral(" - ")
                   + TextoIdioma(inserindo ? 190 : 289));
    if (estado.codigo)
        edCODIGO->setFocus();
    else
        FocarInicio(edDESCRICAO);
}

int TfmCADEVENTOS_SANITARIOS::executar(Consulta *q, TipoDefinicaoSanitaria tipo, bool modoTabelaPeao)
{
    RetornoDialogo = 0;
    preparar(q, tipo, modoTabelaPeao);
    exec();
    return RetornoDialogo;
}

bool TfmCADEVENTOS_SANITARIOS::gravar()
{
    if (!m_consulta || !m_consulta->editando() || !campos())
        return false;
    // The code is checked before field validation, and a refusal puts the focus on the code.
    if (const unsigned recusa = RecusaGravarDefinicaoSanitaria(m_consulta->valor(QStringLiteral("CODIGO")))) {
        MostrarMensagem(false, recusa);
        edCODIGO->setFocus();
        return false;
    }
    if (!campos()->validar())
        return false;
    QSqlError erro;
    // Saved with the editor's kind; on failure the error is handled and the dialog stays open.
    if (!GravarDefinicaoSanitaria(*m_consulta, m_tipo, &erro)) {
        TratarErroBD(erro, m_consulta);
        return false;
    }
    // The data set is refreshed after the save, before the dialog closes.
    m_consulta->atualizar();
    RetornoDialogo = 1;
    done(QDialog::Accepted);
    return true;
}

void TfmCADEVENTOS_SANITARIOS::cancelar()
{
    // Only a record in edit is cancelled, and the dialog reports 0 and closes rejected either way.
    if (m_consulta && m_consulta->editando())
        CancelarRegistro(*m_consulta);
    RetornoDialogo = 0;
    done(QDialog::Rejected);
}

// ---- list -------------------------------------------------------------------

TfmEVENTOS_SANITARIOS::TfmEVENTOS_SANITARIOS(QWidget *pai)
    : TfmListaSaude(QStringLiteral("fmEVENTOS_SANITARIOS"), dmBovanta->qrEVE_SAN, pai)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Consulta *q = consulta();
    q->definirTitulo(QStringLiteral("CODIGO"), TextoIdioma(79));
    q->definirTitulo(QStringLiteral("DESCRICAO"), TextoIdioma(247));
    q->definirTitulo(QStringLiteral("CARENCIA"), TextoIdioma(764));
    // Titles are set before preparar opens the data set for the current global kind.
    preparar(TipoEventoSanitario);
}

TfmEVENTOS_SANITARIOS::~TfmEVENTOS_SANITARIOS()
{
    // The next user of the shared data set finds it whole, not searched.
    if (Consulta *q = consulta(); q && !q->editando())
        q->substituirCondicao(CondicaoDefinicoesSanitarias());
}

void TfmEVENTOS_SANITARIOS::preparar(int tipoEventoSanitario)
{
    m_tipo = TipoDefinicaoDe(tipoEventoSanitario);
    Consulta *q = consulta();
    // While a record is in edit the data set is left alone; the kind is already stored.
    if (q->editando())
        return;
    q->substituirCondicao(CondicaoDefinicoesSanitarias());
    // P00 filters the definitions by the kind's mark.
    q->definirParametro(QStringLiteral("P00"), MarcaVacina(m_tipo));
    // Two sort options, by code and by description, each ascending or descending.
    definirOrdenacoes({QStringLiteral("{79}=CODIGO;CODIGO DESC"), QStringLiteral("{247}=DESCRICAO;DESCRICAO DESC")}, 1);
    if (!q->abrir() && q->ultimoErro().isValid())
        TratarErroBD(q->ultimoErro(), q);
    // Only the code, description and withdrawal period stay visible.
    for (const QString &c : q->colunas())
        q->definirVisivel(c, c == QLatin1String("CODIGO") || c == QLatin1String("DESCRICAO") || c == QLatin1String("CARENCIA"));
    sincronizarCombo();
}

void TfmEVENTOS_SANITARIOS::showEvent(QShowEvent *evento)
{
    // The menu sets the kind before it shows the window.
    if (TipoDefinicaoDe(TipoEventoSanitario) != m_tipo)
        preparar(TipoEventoSanitario);
    // The list is reloaded before the base show runs.
    TfmListaSaude::showEvent(evento);
}

void TfmEVENTOS_SANITARIOS::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &, const QDate &)
{
    Consulta *q = consulta();
    // Text goes in P00 and the kind's mark in P01, and an empty text chooses the condition without
    // a text filter.
    q->substituirCondicao(CondicaoBuscaDefinicoes(tipo, ordenacao, !texto.isEmpty()));
    q->definirParametro(QStringLiteral("P00"), texto);
    q->definirParametro(QStringLiteral("P01"), MarcaVacina(m_tipo));
    q->abrir();
}

void TfmEVENTOS_SANITARIOS::abrirEditor(bool inclusao)
{
    // Captures this so the editor gets the list's current kind.
    editarNaJanela(inclusao, QStringLiteral("TfmCADEVENTOS_SANITARIOS"), [this](QDialog *janela, Consulta *q) {
        if (auto *editor = qobject_cast<TfmCADEVENTOS_SANITARIOS *>(janela))
            editor->executar(q, m_tipo, false);
    });
}

void TfmEVENTOS_SANITARIOS::incluir()
{
    abrirEditor(true);
}

void TfmEVENTOS_SANITARIOS::editar()
{
    const QVariant id = consulta()->valor(QStringLiteral("ID_EVENTO_SANITARIO"));
    if (const unsigned recusa = RecusaEditarDefinicaoSanitaria(consulta()->banco(), m_tipo, id)) {
        MostrarMensagem(false, recusa);
        return;
    }
    abrirEditor(false);
}

void TfmEVENTOS_SANITARIOS::excluir()
{
    Consulta *q = consulta();
    const QVariant id = q->valor(QStringLiteral("ID_EVENTO_SANITARIO"));
    if (const unsigned recusa = RecusaExcluirDefinicaoSanitaria(q->banco(), m_tipo, id)) {
        MostrarMensagem(false, recusa);
        return;
    }
    // Deletes only when confirmation 3 is answered yes.
    if (MostrarMensagem(true, 3) != RespostaSim)
        return;
    HabilitarBotoes(this, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QSqlError erro;
    const bool ok = ExcluirDefinicaoSanitaria(*q, &erro);
    // The wait cursor is put back before any error message, so the message is not shown under it.
    QApplication::restoreOverrideCursor();
    if (!ok)
        TratarErroBD(erro, q);
    HabilitarBotoes(this, true);
}

} // namespace bovanta
