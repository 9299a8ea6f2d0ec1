/*
 * Shows a searchable, orderable list over a Consulta that dmBovanta provides for the list's
 * configuration. A ControleListaReferencia does the searching, ordering, editing checks, deleting,
 * selecting and closing. The window builds the widgets, maps the keys, and runs the editor that
 * the configuration names on the row it has put into insert or edit state. Diet lists also show
 * the composition grid of qrCPR. The window deletes itself on close. done and the destructor share
 * m_fechada, so m_controle->fechar runs once. A tag property from 1 up to ultimaEtiquetaSelecao
 * turns on selection mode with F5.
 */
#include "tfmlistareferencia.h"

#include "painelpesquisa.h"

#include "auxiliarjanelas.h"
#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/dmbovanta.h"
#include "dados/errobd.h"
#include "janelas/botoes.h"
#include "janelas/registrojanelas.h"
#include "janelas/teclas.h"
#include "mensagens/mensagens.h"
#include "tdmcadanimal.h"
#include "tfmcad_regime_alimentar.h"
#include "tfmcadlab.h"
#include "tfmcadraca.h"
#include "tfmgeral.h"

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
    // The query comes from dmBovanta by the configured component name, so the data module must
    // exist before any list is built.
    Q_ASSERT(dmBovanta);
    return dmBovanta->consulta(c.componente);
}

// The shared editor of the class, made on first use and kept.
template <typename T>
T *editorCompartilhado(const char *classe)
{
    // Returns null when the registry gives nothing or an object that is not a T. Callers then skip
    // the editor.
    return qobject_cast<T *>(RegistroJanelas::global().obter(QLatin1String(classe)));
}

} // namespace

TfmListaReferencia::TfmListaReferencia(const QString &classe, QWidget *pai)
    : TfmListaReferencia(*ConfiguracaoDaLista(classe), pai)
{
}

TfmListaReferencia::TfmListaReferencia(const ConfiguracaoLista &config, QWidget *pai)
    : QDialog(pai), m_controle(std::make_unique<ControleListaReferencia>(config, consultaDe(config)))
{
    // The object name is the class name without its first character, for example "TfmGTAS" becomes
    // "fmGTAS".
    setObjectName(config.classe.mid(1));
    // The window is deleted when it closes, so each opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    CarregarConfiguracoes();
    const ConfiguracaoLista &cfg = configuracao();
    Consulta *q = consulta();

    // Search bar.
    NomesPainelPesquisa nomes;
    nomes.criterio = "lbCRI";
    nomes.texto = "edBus";
    nomes.comeca = "rbOPC1";
    nomes.contem = "rbOPC2";
    nomes.buscar = "btBUS";
    auto *busca = new PainelPesquisa(this, nomes, {.emLinha = false, .comPeriodo = false, .botaoReticencias = true});
    cbPES = busca->ordem;
    lbREF = busca->rotuloOrdem;
    edBus = busca->texto;
    lbCRI = busca->criterio;
    btBUS = busca->buscar;
    rbOPC1 = busca->comeca;
    rbOPC2 = busca->contem;

    gdGRID = CriarGrade(this, "gdGRID", q);

    // Buttons; the tagged ones are switched together while an editor runs.
    btINC = CriarBotaoFuncao(this, "btINC", TextoIdioma(90), TextoIdioma(91));
    btEDT = CriarBotaoFuncao(this, "btEDT", TextoIdioma(92), TextoIdioma(93));
    btEXC = CriarBotaoFuncao(this, "btEXC", TextoIdioma(94), TextoIdioma(95));
    // A fixed caption or tip in the configuration wins over the language text.
    const QString legendaSel = cfg.legendaSelecionarFixa.isEmpty() ? TextoIdioma(cfg.textoSelecionar)
                                                                   : cfg.legendaSelecionarFixa;
    const QString dicaSel = cfg.dicaSelecionarFixa.isEmpty() ? TextoIdioma(cfg.dicaSelecionar) : cfg.dicaSelecionarFixa;
    btSEL = CriarBotaoFuncao(this, "btSEL", legendaSel, dicaSel);
    // Starts hidden. showEvent shows it only in selection mode.
    btSEL->setVisible(false);
    btFEC = CriarBotaoFuncao(this, "btFEC", TextoIdioma(102), TextoIdioma(103));
    btIMP = CriarBotao(this, "btIMP", QString());
    btIMP->setVisible(false);   // kept in the layout, no action
    pnFUN = PainelFuncoes(this, {btINC, btEDT, btEXC, btSEL, btIMP, btFEC});
    pnFUN->setObjectName(QStringLiteral("pnFUN"));

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(busca);
    coluna->addWidget(gdGRID, 1);

    // Diets: the composition of the current diet below its list.
    if (cfg.editor == EditorLista::Dieta && dmBovanta) {
        Consulta *cpr = dmBovanta->qrCPR;
        lblCOM = CriarRotulo(this, "lblCOM", TextoIdioma(786));
        grdCOMP = CriarGrade(this, "grdCOMP", cpr);
        coluna->addWidget(lblCOM);
        coluna->addWidget(grdCOMP, 1);
    }
    coluna->addWidget(pnFUN);
    resize(620, 480);

    setWindowTitle(TextoIdioma(cfg.textoTitulo));

    // Keeps the order combo in step whenever the query defines or changes its orderings.
    connect(q, &Consulta::ordenacoesDefinidas, this, [this] { sincronizarCombo(); });
    connect(q, &Consulta::ordenacaoMudou, this, [this] { sincronizarCombo(); });
    // The controller prepares the query before the first sync, so the combo starts out with its
    // orderings.
    m_controle->preparar();
    sincronizarCombo();
    atualizarRotuloCriterio();

    // Grid titles.
    q->definirTitulo(QStringLiteral("CODIGO"), TextoIdioma(79));
    q->definirTitulo(QStringLiteral("DESCRICAO"), TextoIdioma(247));
    // The key column is hidden from the grid.
    q->definirVisivel(cfg.chave, false);
    if (cfg.editor == EditorLista::Dieta) {
        q->definirTitulo(QStringLiteral("CUSTO"), TextoIdioma(772));
        Consulta *cpr = dmBovanta->qrCPR;
        if (!cpr->ativa())
            cpr->abrir();
        cpr->definirTitulo(QStringLiteral("DESCINSUMO"), QStringLiteral("Insumo"));
        cpr->definirTitulo(QStringLiteral("VALOR"), QStringLiteral("%"));
        // Only the input description and its percentage stay visible in the composition grid.
        for (const QString &c : cpr->colunas())
            cpr->definirVisivel(c, c == QLatin1String("DESCINSUMO") || c == QLatin1String("VALOR"));
    }
    if (cfg.editor == EditorLista::Raca) {
        // When Pais is "br", the three gestation columns get fixed Portuguese captions instead of
        // the language texts.
        const bool br = Pais == QLatin1String("br");
        q->definirTitulo(QStringLiteral("SISBOV"), TextoIdioma(1));
        q->definirTitulo(QStringLiteral("GESTACAO_MINIMA"), br ? QStringLiteral("Gest. Mín.") : TextoIdioma(338));
        q->definirTitulo(QStringLiteral("GESTACAO_MEDIA"), br ? QStringLiteral("Gest. Méd.") : TextoIdioma(339));
        q->definirTitulo(QStringLiteral("GESTACAO_MAXIMA"), br ? QStringLiteral("Gest. Máx.") : TextoIdioma(340));
        q->definirTitulo(QStringLiteral("IDADE_REPRODUCAO"), TextoIdioma(341));
        q->definirTitulo(QStringLiteral("PESO_REPRODUCAO"), TextoIdioma(342));
        // Weight captions are taken in a run. For i = 1, PESOM1 gets text 343 and PESOF1 gets text
        // 348. For i = 5 they get 347 and 352.
        for (int i = 1; i <= 5; ++i) {
            q->definirTitulo(QStringLiteral("PESOM%1").arg(i), TextoIdioma(342 + i));
            q->definirTitulo(QStringLiteral("PESOF%1").arg(i), TextoIdioma(347 + i));
        }
        // Only code and description are shown, even though the other columns get captions.
        for (const QString &c : q->colunas())
            q->definirVisivel(c, c == QLatin1String("CODIGO") || c == QLatin1String("DESCRICAO"));
        gdGRID->setColumnWidth(0, 50);
        gdGRID->setColumnWidth(1, 220);
    }

    connect(busca, &PainelPesquisa::ordenacaoEscolhida, this, &TfmListaReferencia::mudarOrdenacao);
    connect(busca, &PainelPesquisa::opcaoMudou, this, &TfmListaReferencia::atualizarRotuloCriterio);
    connect(busca, &PainelPesquisa::pesquisaPedida, this, &TfmListaReferencia::buscar);
    connect(btINC, &QPushButton::clicked, this, &TfmListaReferencia::incluir);
    connect(btEDT, &QPushButton::clicked, this, &TfmListaReferencia::editar);
    connect(btEXC, &QPushButton::clicked, this, &TfmListaReferencia::excluir);
    connect(btSEL, &QPushButton::clicked, this, &TfmListaReferencia::selecionar);
    connect(btFEC, &QPushButton::clicked, this, &TfmListaReferencia::fechar);
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmListaReferencia::editar);
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

TfmListaReferencia::~TfmListaReferencia()
{
    // Also when the window goes without being closed (the program ends).
    if (!m_fechada)
        m_controle->fechar({});
}

bool TfmListaReferencia::modoSelecao() const
{
    // Selection needs a tag from 1 to ultimaEtiquetaSelecao on a list that is not menu-only. For
    // example, with a limit of 2, tag 2 selects and tag 0 does not.
    const int tag = property(PropriedadeTag).toInt();
    return tag >= 1 && tag <= configuracao().ultimaEtiquetaSelecao && !configuracao().somenteMenu;
}

void TfmListaReferencia::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    const int tag = property(PropriedadeTag).toInt();
    // Only tags from 0 to the limit change the button. Any other tag leaves it as it was, which
    // after the constructor is hidden.
    if (tag >= 0 && tag <= configuracao().ultimaEtiquetaSelecao)
        btSEL->setVisible(modoSelecao());
    // A window closed without F5 leaves no choice behind.
    if (modoSelecao())
        RetornoDialogo = 0;
    edBus->setFocus();
}

bool TfmListaReferencia::tecla(QKeyEvent *e)
{
    // Ctrl+F is checked before the modifier test below, which would otherwise turn it away.
    if (e->key() == Qt::Key_F && SomenteCtrl(e->modifiers())) {
        fechar();
        return true;
    }
    if (!SemModificador(e->modifiers()))
        return false;
    switch (e->key()) {
    case Qt::Key_F1:
        incluir();
        return true;
    case Qt::Key_F2:
        editar();
        return true;
    case Qt::Key_F3:
        excluir();
        return true;
    // F5 is consumed even when selection is not offered.
    case Qt::Key_F5:
        if (btSEL->isVisible())
            selecionar();
        return true;
    default:
        return false;
    }
}

TipoBusca TfmListaReferencia::tipoBusca() const
{
    return rbOPC2->isChecked() ? TipoBusca::Contem : TipoBusca::ComecaPor;
}

void TfmListaReferencia::atualizarRotuloCriterio()
{
    lbCRI->setText(TextoIdioma(254) + QLatin1Char(' ') + TextoIdioma(tipoBusca() == TipoBusca::Contem ? 256 : 255));
}

void TfmListaReferencia::sincronizarCombo()
{
    // Blocking cbPES keeps the changes made here from being taken as a choice by the user.
    const QSignalBlocker bloqueio(cbPES);
    const QStringList nomes = consulta()->nomesOrdenacoes();
    QStringList atuais;
    for (int i = 0; i < cbPES->count(); ++i)
        atuais << cbPES->itemText(i);
    // The combo is refilled only when the names differ, so its items are not rebuilt needlessly.
    if (atuais != nomes) {
        cbPES->clear();
        cbPES->addItems(nomes);
    }
    // Orderings count from 1 and may be negative, so the combo index is the absolute value minus
    // 1. For example, -2 selects item 1. An ordering of 0 leaves the combo as it is.
    const int n = qAbs(consulta()->ordenacao());
    if (n > 0 && cbPES->currentIndex() != n - 1)
        cbPES->setCurrentIndex(n - 1);
}

void TfmListaReferencia::buscar()
{
    // Repainting is held off while the controller reloads the grid.
    setUpdatesEnabled(false);
    m_controle->buscar(edBus->text(), tipoBusca());
    sincronizarCombo();
    setUpdatesEnabled(true);
}

void TfmListaReferencia::mudarOrdenacao(int indice)
{
    {
        // Clearing with signals blocked makes the old search text go without emitting a change.
        const QSignalBlocker bloqueio(edBus);
        edBus->clear();
    }
    edBus->setFocus();
    atualizarRotuloCriterio();
    setUpdatesEnabled(false);
    // The combo index counts from 0, while orderings count from 1.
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
    // The row is put into insert or edit state first. A failure shows the database error only when
    // one is recorded, and no editor runs.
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

// A hook with nothing to do here. It gets the key and code of the row that was deleted.
void TfmListaReferencia::aposExcluir(const QVariant &, const QVariant &) {}

void TfmListaReferencia::incluir()
{
    // Buttons stay disabled while the modal editor runs, so a second include or edit cannot start.
    HabilitarBotoes(this, false);
    abrirEditor(true);
    HabilitarBotoes(this, true);
}

void TfmListaReferencia::editar()
{
    // A nonzero refusal is the message to show, and no editor opens.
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
    // Key and code are read before the delete, while the row still exists.
    const QVariant chave = m_controle->chaveAtual();
    const QVariant codigo = m_controle->codigoAtual();
    HabilitarBotoes(this, false);
    const auto resultado = m_controle->excluir();
    HabilitarBotoes(this, true);
    btEXC->setEnabled(true);
    // The hook runs only when the controller reports the row as deleted.
    if (resultado == ControleListaReferencia::Exclusao::Excluida)
        aposExcluir(chave, codigo);
}

bool TfmListaReferencia::selecionar()
{
    if (!modoSelecao())
        return false;
    // Selection is given qrANI when the data module exists, or null otherwise.
    const bool escolheu = m_controle->selecionar(dmBovanta ? dmBovanta->qrANI : nullptr);
    if (escolheu)
        accept();
    return escolheu;
}

void TfmListaReferencia::fechar()
{
    // Closing goes through reject and therefore through done below.
    reject();
}

void TfmListaReferencia::done(int resultado)
{
    if (!m_fechada) {
        m_fechada = true;
        // Closing passes the controller a callback that refreshes a lookup, named by the
        // controller, on dmCadAnimal when that module exists.
        m_controle->fechar([](const QString &lookup) {
            if (dmCadAnimal)
                dmCadAnimal->atualizarLookup(lookup);
        });
        BloquearBotoesPrincipais(false);
    }
    QDialog::done(resultado);
}

} // namespace bovanta
