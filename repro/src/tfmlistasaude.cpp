/*
 * Implements the list window of the health and milk records. It builds a search panel with its own
 * widget names, a grid over the given data set and function buttons, with select and export hidden
 * at first, and handles F1 to F3, F5 and Ctrl+F. Subclasses call definirOrdenacoes with the number
 * of the date ordering, and may call usarExportacao to turn btIMP into an F5 export. Searches go
 * to aplicarBusca with the text, its kind, the ordering and the period, and the combo is brought
 * back in step with the data set's ordering after each change. done releases the main window's
 * buttons at most once per showing.
 */
#include "tfmlistasaude.h"

#include "painelpesquisa.h"

#include "auxiliarjanelas.h"
#include "base/configuracoes.h"
#include "base/conversoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "janelas/botoes.h"
#include "janelas/menuprincipal.h"
#include "janelas/teclas.h"

#include <QComboBox>
#include <QDateEdit>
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

// Each item is expected as title=clauses; only the part before '=' goes through ExpandirLegenda,
// and the rest, including the '=', is kept as it is.
QStringList ExpandirOrdenacoes(const QStringList &itens)
{
    QStringList r;
    for (const QString &item : itens) {
        const int igual = item.indexOf(QLatin1Char('='));
        r << ExpandirLegenda(item.left(igual)) + item.mid(igual);
    }
    return r;
}

TfmListaSaude::TfmListaSaude(const QString &objeto, Consulta *consulta, QWidget *pai)
    : QDialog(pai), m_consulta(consulta)
{
    setObjectName(objeto);
    CarregarConfiguracoes();

    NomesPainelPesquisa nomes;
    nomes.criterio = "lbCRI";
    nomes.texto = "edBus";
    nomes.ate = "lbATE";
    nomes.comeca = "rbOPC1";
    nomes.contem = "rbOPC2";
    nomes.buscar = "btBUS";
    m_pesquisa = new PainelPesquisa(this, nomes, {.emLinha = false, .botaoReticencias = true});
    auto *busca = m_pesquisa;
    cbPES = m_pesquisa->ordem;
    lbREF = m_pesquisa->rotuloOrdem;
    edBus = m_pesquisa->texto;
    lbCRI = m_pesquisa->criterio;
    dtINI = m_pesquisa->inicio;
    dtFIM = m_pesquisa->fim;
    lbATE = m_pesquisa->ate;
    btBUS = m_pesquisa->buscar;
    rbOPC1 = m_pesquisa->comeca;
    rbOPC2 = m_pesquisa->contem;

    // This grid uses the default model, so values are shown as the data set holds them.
    gdGRID = CriarGrade(this, "gdGRID", consulta);

    btINC = CriarBotaoFuncao(this, "btINC", TextoIdioma(90), TextoIdioma(91));
    btEDT = CriarBotaoFuncao(this, "btEDT", TextoIdioma(92), TextoIdioma(93));
    btEXC = CriarBotaoFuncao(this, "btEXC", TextoIdioma(94), TextoIdioma(95));
    btSEL = CriarBotaoFuncao(this, "btSEL", TextoIdioma(244), TextoIdioma(308));
    // btSEL is shown only when showEvent finds selection mode, and btIMP only after usarExportacao
    // is called.
    btSEL->setVisible(false);
    btIMP = CriarBotaoFuncao(this, "btIMP", TextoIdioma(96), TextoIdioma(97));
    btIMP->setVisible(false);
    btFEC = CriarBotaoFuncao(this, "btFEC", TextoIdioma(102), TextoIdioma(103));
    pnFUN = PainelFuncoes(this, {btINC, btEDT, btEXC, btSEL, btIMP, btFEC});
    pnFUN->setObjectName(QStringLiteral("pnFUN"));

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(busca);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(pnFUN);
    resize(720, 480);

    connect(m_pesquisa, &PainelPesquisa::ordenacaoEscolhida, this, &TfmListaSaude::mudarOrdenacao);
    connect(m_pesquisa, &PainelPesquisa::opcaoMudou, this, &TfmListaSaude::atualizarCriterio);
    connect(m_pesquisa, &PainelPesquisa::pesquisaPedida, this, &TfmListaSaude::buscar);
    connect(btINC, &QPushButton::clicked, this, [this] { incluir(); });
    connect(btEDT, &QPushButton::clicked, this, [this] { editar(); });
    connect(btEXC, &QPushButton::clicked, this, [this] { excluir(); });
    // Clicks do nothing until usarExportacao has been called.
    connect(btIMP, &QPushButton::clicked, this, [this] { if (m_exporta) exportar(); });
    // Closing accepts through fechar, so done runs either way.
    connect(btFEC, &QPushButton::clicked, this, &TfmListaSaude::fechar);
    connect(gdGRID, &QTableView::doubleClicked, this, [this] { editar(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
    atualizarCriterio();
}

TfmListaSaude::~TfmListaSaude() = default;

void TfmListaSaude::definirOrdenacoes(const QStringList &itens, int inicial, int itemData)
{
    // itemData is stored even without a data set, so atualizarCriterio can compare against it
    // later; inicial is the ordering number, counted from 1.
    m_itemData = itemData;
    if (!m_consulta)
        return;
    m_consulta->definirOrdenacoes(ExpandirOrdenacoes(itens));
    m_consulta->selecionarOrdenacao(inicial);
    sincronizarCombo();
    atualizarCriterio();
}

void TfmListaSaude::usarExportacao(const QString &legenda, const QString &dica)
{
    m_exporta = true;
    btIMP->setText(legenda);
    btIMP->setToolTip(dica);
    btIMP->setVisible(true);
}

bool TfmListaSaude::modoSelecao() const
{
    // The window is in selection mode when its PropriedadeTag property holds 1.
    return property(PropriedadeTag).toInt() == 1;
}

void TfmListaSaude::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    btSEL->setVisible(modoSelecao());
    // Reset on every showing, so the next close runs the unlock in done again.
    m_fechada = false;
    edBus->setFocus();
}

bool TfmListaSaude::tecla(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F && SomenteCtrl(e->modifiers())) {
        fechar();
        return true;
    }
    if (!SemModificador(e->modifiers()))
        return false;
    // A tagged button switched off while another window works stays off for its key too.
    auto ativo = [](QPushButton *b) { return b->isVisible() ? b->isEnabled() : true; };
    switch (e->key()) {
    case Qt::Key_F1:
        if (ativo(btINC))
            incluir();
        return true;
    case Qt::Key_F2:
        if (ativo(btEDT))
            editar();
        return true;
    case Qt::Key_F3:
        if (ativo(btEXC))
            excluir();
        return true;
    case Qt::Key_F5:
        // F5 exports only when export is enabled and btIMP is enabled; F4 is not handled here.
        if (m_exporta && btIMP->isEnabled())
            exportar();
        return true;
    default:
        return false;
    }
}

TipoBusca TfmListaSaude::tipoBusca() const
{
    return rbOPC2->isChecked() ? TipoBusca::Contem : TipoBusca::ComecaPor;
}

void TfmListaSaude::atualizarCriterio()
{
    // For example, with m_itemData 2 and ordering -2 the search is by period; m_itemData 0 means
    // the list has no date ordering.
    const bool porData = m_itemData > 0 && m_consulta && qAbs(m_consulta->ordenacao()) == m_itemData;
    lbCRI->setText(porData ? TextoIdioma(415) + QLatin1Char(':')
                           : TextoIdioma(254) + QLatin1Char(' ') + TextoIdioma(tipoBusca() == TipoBusca::Contem ? 256 : 255));
    m_pesquisa->exibirPeriodo(porData);
}

void TfmListaSaude::sincronizarCombo()
{
    if (!m_consulta)
        return;
    // Refilling or moving the combo here emits no change signals, so it cannot re-enter
    // mudarOrdenacao.
    const QSignalBlocker bloqueio(cbPES);
    const QStringList nomes = m_consulta->nomesOrdenacoes();
    QStringList atuais;
    for (int i = 0; i < cbPES->count(); ++i)
        atuais << cbPES->itemText(i);
    // The combo is refilled only when the names differ, so an unchanged list keeps its selection.
    if (atuais != nomes) {
        cbPES->clear();
        cbPES->addItems(nomes);
    }
    const int n = qAbs(m_consulta->ordenacao());
    // Ordering 0 leaves the combo where it is.
    if (n > 0 && cbPES->currentIndex() != n - 1)
        cbPES->setCurrentIndex(n - 1);
}

void TfmListaSaude::buscar()
{
    // Nothing is searched while the data set is being edited.
    if (!m_consulta || m_consulta->editando())
        return;
    aplicarBusca(edBus->text(), tipoBusca(), m_consulta->ordenacao(), dtINI->date(), dtFIM->date());
    sincronizarCombo();
}

void TfmListaSaude::mudarOrdenacao(int indice)
{
    if (!m_consulta || m_consulta->editando())
        return;
    {
        // The text is cleared with its signals blocked, so clearing it triggers no search; the new
        // ordering starts with an empty search.
        const QSignalBlocker bloqueio(edBus);
        edBus->clear();
    }
    // Combo index 0 is ordering 1.
    m_consulta->selecionarOrdenacao(indice + 1);
    sincronizarCombo();
    atualizarCriterio();
    edBus->setFocus();
}

void TfmListaSaude::fechar()
{
    accept();
}

void TfmListaSaude::done(int resultado)
{
    // m_fechada makes the unlock run once even if done is called more than once; the main buttons
    // are released only when m_destravaPrincipal is set.
    if (!m_fechada) {
        m_fechada = true;
        if (m_destravaPrincipal)
            BloquearBotoesPrincipais(false);
    }
    QDialog::done(resultado);
}

} // namespace bovanta
