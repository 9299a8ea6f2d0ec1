/*
 * Builds the shared list window of one reference table from its ConfiguracaoLista. A
 * ControleListaReferencia does the search, ordering, deletion and selection over the central data
 * module's data set. The window lays out buttons and captions, plus extra grid settings for diets
 * and breeds. Include and edit become a prepared insert or edit followed by a modal editor chosen
 * by the configuration's editor kind. Subclasses override executarEditor, aposExcluir and
 * selecionar. On close the controller finishes and refreshes lookups; a window destroyed unclosed
 * finishes without that refresh.
 */
#include "register/tfmlistareferencia.h"

#include "core/janelas/painelpesquisa.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/mensagens/mensagens.h"
#include "register/tdmcadanimal.h"
#include "register/tfmcad_regime_alimentar.h"
#include "register/tfmcadlab.h"
#include "register/tfmcadraca.h"
#include "register/tfmgeral.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

Consulta *consultaDe(const ConfiguracaoLista &c)
{
    // The central data module must exist, because both the base list and the controller take their
    // data set from it by the configuration's component name.
    Q_ASSERT(dmBovanta);
    return dmBovanta->consulta(c.componente);
}

// The shared editor of the class, made on first use and kept.
template <typename T>
T *editorCompartilhado(const char *classe)
{
    // Gives null when the registry has no window of that class or one of another type; the callers
    // then run no editor.
    return qobject_cast<T *>(RegistroJanelas::global().obter(QLatin1String(classe)));
}

} // namespace

TfmListaReferencia::TfmListaReferencia(const QString &classe, QWidget *pai)
    : TfmListaReferencia(*ConfiguracaoDaLista(classe), pai)
{
}

namespace {

const OpcoesLista OpcoesReferencia{
    .nomes = {.criterio = "lbCRI", .texto = "edBus", .comeca = "rbOPC1", .contem = "rbOPC2", .buscar = "btBUS"},
    .pesquisa = {.emLinha = false, .comPeriodo = false, .botaoReticencias = true}};

} // namespace

TfmListaReferencia::TfmListaReferencia(const ConfiguracaoLista &config, QWidget *pai)
    : ListaRegistros(consultaDe(config), pai, OpcoesReferencia),
      m_controle(std::make_unique<ControleListaReferencia>(config, consultaDe(config)))
{
    // The object name is the class name less its first letter: TfmLOTES becomes fmLOTES.
    setObjectName(config.classe.mid(1));
    setAttribute(Qt::WA_DeleteOnClose);
    const ConfiguracaoLista &cfg = configuracao();
    Consulta *q = consulta();

    // Buttons; the tagged ones are switched together while an editor runs.
    botoesEdicao();
    // A fixed caption or hint in the configuration wins over the language text number.
    const QString legendaSel = cfg.legendaSelecionarFixa.isEmpty() ? TextoIdioma(cfg.textoSelecionar)
                                                                   : cfg.legendaSelecionarFixa;
    const QString dicaSel = cfg.dicaSelecionarFixa.isEmpty() ? TextoIdioma(cfg.dicaSelecionar) : cfg.dicaSelecionarFixa;
    btSEL = botaoFuncao("btSEL", legendaSel, dicaSel, Qt::Key_F5, [this] { selecionar(); });
    // It stays hidden until showEvent knows the Tag and decides on select mode.
    btSEL->setVisible(false);
    btIMP = botaoFuncao("btIMP", QString(), QString());
    // Clearing its Tag keeps it out of the tagged buttons switched while an editor runs.
    btIMP->setProperty(PropriedadeTag, QVariant());
    btIMP->setVisible(false);   // kept in the layout, no action
    botaoFechar();

    // Diets: the composition of the current diet below its list.
    if (cfg.editor == EditorLista::Dieta && dmBovanta) {
        Consulta *cpr = dmBovanta->qrCPR;
        lblCOM = CriarRotulo(this, "lblCOM", TextoIdioma(786));
        grdCOMP = CriarGrade(this, "grdCOMP", cpr);
        adicionarAbaixoDaGrade(lblCOM);
        adicionarAbaixoDaGrade(grdCOMP, 1);
    }
    resize(620, 480);

    setWindowTitle(TextoIdioma(cfg.textoTitulo));

    m_controle->preparar();
    sincronizarCombo();
    atualizarCriterio();

    // Grid titles.
    q->definirTitulo(QStringLiteral("CODIGO"), TextoIdioma(79));
    q->definirTitulo(QStringLiteral("DESCRICAO"), TextoIdioma(247));
    q->definirVisivel(cfg.chave, false);
    if (cfg.editor == EditorLista::Dieta) {
        q->definirTitulo(QStringLiteral("CUSTO"), TextoIdioma(772));
        Consulta *cpr = dmBovanta->qrCPR;
        // The composition data set is opened here only if it is not already open. Of its columns,
        // only the input description and the percentage stay visible.
        if (!cpr->ativa())
            cpr->abrir();
        cpr->definirTitulo(QStringLiteral("DESCINSUMO"), QStringLiteral("Insumo"));
        cpr->definirTitulo(QStringLiteral("VALOR"), QStringLiteral("%"));
        for (const QString &c : cpr->colunas())
            cpr->definirVisivel(c, c == QLatin1String("DESCINSUMO") || c == QLatin1String("VALOR"));
    }
    if (cfg.editor == EditorLista::Raca) {
        // In Brazil, fixed Portuguese gestation captions replace the language texts.
        const bool br = Pais == QLatin1String("br");
        q->definirTitulo(QStringLiteral("SISBOV"), TextoIdioma(1));
        q->definirTitulo(QStringLiteral("GESTACAO_MINIMA"), br ? QStringLiteral("Gest. Mín.") : TextoIdioma(338));
        q->definirTitulo(QStringLiteral("GESTACAO_MEDIA"), br ? QStringLiteral("Gest. Méd.") : TextoIdioma(339));
        q->definirTitulo(QStringLiteral("GESTACAO_MAXIMA"), br ? QStringLiteral("Gest. Máx.") : TextoIdioma(340));
        q->definirTitulo(QStringLiteral("IDADE_REPRODUCAO"), TextoIdioma(341));
        q->definirTitulo(QStringLiteral("PESO_REPRODUCAO"), TextoIdioma(342));
        // The five male and five female weight columns take consecutive text numbers: i = 1 gives
        // 343 and 348, and i = 5 gives 347 and 352.
        for (int i = 1; i <= 5; ++i) {
            q->definirTitulo(QStringLiteral("PESOM%1").arg(i), TextoIdioma(342 + i));
            q->definirTitulo(QStringLiteral("PESOF%1").arg(i), TextoIdioma(347 + i));
        }
        // Every breed column except code and description is hidden; the widths then go to grid
        // columns 0 and 1.
        for (const QString &c : q->colunas())
            q->definirVisivel(c, c == QLatin1String("CODIGO") || c == QLatin1String("DESCRICAO"));
        gdGRID->setColumnWidth(0, 50);
        gdGRID->setColumnWidth(1, 220);
    }
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmListaReferencia::editar);
}

TfmListaReferencia::~TfmListaReferencia()
{
    // Also when the window goes without being closed (the program ends).
    if (!fechada())
        m_controle->fechar({});
}

bool TfmListaReferencia::modoSelecao() const
{
    const int tag = etiqueta();
    // Example: with ultimaEtiquetaSelecao 1, Tag 1 selects and Tags 0 and 2 do not; somenteMenu
    // turns select mode off for any Tag.
    return tag >= 1 && tag <= configuracao().ultimaEtiquetaSelecao && !configuracao().somenteMenu;
}

void TfmListaReferencia::showEvent(QShowEvent *evento)
{
    ListaRegistros::showEvent(evento);
    const int tag = etiqueta();
    // Tags outside 0 to the last select tag leave btSEL as the constructor left it, hidden.
    if (tag >= 0 && tag <= configuracao().ultimaEtiquetaSelecao)
        btSEL->setVisible(modoSelecao());
    // A window closed without F5 leaves no choice behind.
    if (modoSelecao())
        RetornoDialogo = 0;
    m_pesquisa->texto->setFocus();
}

void TfmListaReferencia::buscar()
{
    // Updates are off across the search and the combo sync, so the window repaints once, after
    // both.
    setUpdatesEnabled(false);
    m_controle->buscar(m_pesquisa->texto->text(), tipoBusca());
    sincronizarCombo();
    setUpdatesEnabled(true);
}

void TfmListaReferencia::mudarOrdenacao(int indice)
{
    {
        // Blocked so that clearing the text emits no change signal of its own.
        const QSignalBlocker bloqueio(m_pesquisa->texto);
        m_pesquisa->texto->clear();
    }
    m_pesquisa->texto->setFocus();
    atualizarCriterio();
    setUpdatesEnabled(false);
    // The combo index starts at 0 and the controller's orderings start at 1, so entry 0 picks
    // ordering 1.
    m_controle->mudarOrdenacao(indice + 1);
    sincronizarCombo();
    setUpdatesEnabled(true);
}

QString TfmListaReferencia::tituloEditor(bool inclusao) const
{
    return TextoIdioma(configuracao().textoTituloEditor) + QStringLiteral(" - ") + TextoIdioma(inclusao ? 190 : 289);
}

void TfmListaReferencia::abrirEditor(bool inclusao)
{
    Consulta *q = consulta();
    // If the insert or edit cannot start, a database error is shown only when one was recorded,
    // and no editor runs.
    const bool preparado = inclusao ? q->inserir() : q->editar();
    if (!preparado) {
        if (q->ultimoErro().isValid())
            TratarErroBD(q->ultimoErro(), q);
        return;
    }
    executarEditor(q, tituloEditor(inclusao), inclusao);
    // Whatever happened in the editor, the row is not left half edited.
    if (q->editando())
        q->cancelar();
}

void TfmListaReferencia::executarEditor(Consulta *q, const QString &titulo, bool)
{
    // Each editor kind maps to the registry's shared editor. The breed editor runs in normal mode
    // and the general one in its default mode.
    switch (configuracao().editor) {
    case EditorLista::Geral:
        if (auto *e = editorCompartilhado<TfmGERAL>("TfmGERAL"))
            e->executar({q, titulo, ModoGeral::Padrao});
        break;
    case EditorLista::Dieta:
        if (auto *e = editorCompartilhado<TfmCAD_REGIME_ALIMENTAR>("TfmCAD_REGIME_ALIMENTAR"))
            e->executar(q, titulo);
        break;
    case EditorLista::Raca:
        if (auto *e = editorCompartilhado<TfmCADRACA>("TfmCADRACA"))
            e->executar(q, titulo, ModoRaca::Normal);
        break;
    case EditorLista::Laboratorio:
        if (auto *e = editorCompartilhado<TfmCADLAB>("TfmCADLAB"))
            e->executar(q, titulo);
        break;
    }
}

void TfmListaReferencia::aposExcluir(const QVariant &, const QVariant &) {}

void TfmListaReferencia::incluir()
{
    // All buttons are disabled while the modal editor runs and enabled again afterwards, whatever
    // it returned.
    HabilitarBotoes(this, false);
    abrirEditor(true);
    HabilitarBotoes(this, true);
}

void TfmListaReferencia::editar()
{
    // A nonzero refusal from the controller shows its message and opens no editor.
    if (const unsigned recusa = m_controle->recusaEditar()) {
        MostrarMensagem(false, recusa);
        return;
    }
    HabilitarBotoes(this, false);
    abrirEditor(false);
    HabilitarBotoes(this, true);
}

void TfmListaReferencia::excluir()
{
    // These are read before the delete so that aposExcluir gets the deleted row's values.
    const QVariant chave = m_controle->chaveAtual();
    const QVariant codigo = m_controle->codigoAtual();
    HabilitarBotoes(this, false);
    const auto resultado = m_controle->excluir();
    HabilitarBotoes(this, true);
    // btEXC is enabled explicitly after the group is enabled again.
    btEXC->setEnabled(true);
    if (resultado == ControleListaReferencia::Exclusao::Excluida)
        aposExcluir(chave, codigo);
}

bool TfmListaReferencia::selecionar()
{
    if (!modoSelecao())
        return false;
    // The controller gets the animal data set when the data module exists. Only a successful
    // choice closes the window as accepted.
    const bool escolheu = m_controle->selecionar(dmBovanta ? dmBovanta->qrANI : nullptr);
    if (escolheu)
        accept();
    return escolheu;
}

void TfmListaReferencia::aoFechar()
{
    // Each lookup the controller names is refreshed in the animal data module, when that module
    // exists.
    m_controle->fechar([](const QString &lookup) {
        if (dmCadAnimal)
            dmCadAnimal->atualizarLookup(lookup);
    });
}

} // namespace bovanta
