/*
 * Implements the list dialog that register lists build on. The constructor first reads the
 * settings as OpcoesLista asks. It then stacks the search panel, the grid over the data set
 * (through ModeloLista) and the function panel in one vertical layout, and wires the panel's
 * signals to mudarOrdenacao, atualizarCriterio and buscar. The ordering combo is kept in step with
 * the data set by sincronizarCombo, which runs on the data set's ordering signals and after each
 * search. Keys are offered to tecla, which clicks the buttons registered in m_teclas. Closing
 * passes through done, which runs aoFechar once per closing and unlocks the main window's buttons
 * when no other modal window is left.
 */
#include "core/janelas/listaregistros.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace bovanta {

namespace {

// Whether a window other than `esta` is still shown modally: the window that
// opened a list to pick a row, whose own closing unlocks the main window.
bool outraJanelaModalAberta(const QWidget *esta)
{
    // The list being closed is still visible while done runs, so it is excluded by `esta`; only
    // another visible modal top-level window keeps the main window locked.
    const QWidgetList janelas = QApplication::topLevelWidgets();
    return std::any_of(janelas.cbegin(), janelas.cend(), [esta](const QWidget *w) {
        return w != esta && w->isVisible() && w->isModal();
    });
}

// The grid model with the texts a column shows instead of its stored code.
class ModeloLista : public ModeloConsulta
{
public:
    // The column table is the list's own m_colunas, held by pointer, so a later definirColunas is
    // seen at the next data() call without rebuilding the model.
    ModeloLista(Consulta *c, const QList<ColunaLista> *colunas, QObject *pai)
        : ModeloConsulta(c, pai), m_colunas(colunas)
    {
    }
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        // Only the display text is replaced; every other role falls through unchanged. For each
        // table column with a texto function, the grid column is mapped to the data set's column
        // (-1 when none) and compared by name; the first match wins.
        if (papel == Qt::DisplayRole && indice.isValid()) {
            for (const ColunaLista &c : *m_colunas) {
                if (!c.texto)
                    continue;
                const int q = colunaConsulta(indice.column());
                if (q >= 0 && c.coluna == consulta()->colunas().value(q))
                    return c.texto(consulta()->valorEm(indice.row(), q));
            }
        }
        // Columns with no texto function, or with no match, show what ModeloConsulta shows.
        return ModeloConsulta::data(indice, papel);
    }

private:
    const QList<ColunaLista> *m_colunas;
};

} // namespace

ListaRegistros::ListaRegistros(Consulta *dados, QWidget *pai, const OpcoesLista &opcoes)
    : QDialog(pai), m_dados(dados)
{
    // Carregar lets a thrown failure leave the constructor, so no window is built.
    // CarregarMostrandoErro catches any exception, shows it through TratarExcecao and goes on
    // building. Nenhuma reads nothing.
    if (opcoes.configuracoes == OpcoesLista::Configuracoes::Carregar) {
        CarregarConfiguracoes();
    } else if (opcoes.configuracoes == OpcoesLista::Configuracoes::CarregarMostrandoErro) {
        try {
            CarregarConfiguracoes();
        } catch (...) {
            TratarExcecao(std::current_exception());
        }
    } else if (opcoes.configuracoes == OpcoesLista::Configuracoes::Recarregar) {
        RecarregarConfiguracoes();
    }
    m_pesquisa = new PainelPesquisa(this, opcoes.nomes, opcoes.pesquisa);
    cbPES = m_pesquisa->ordem;

    // The model starts with an empty table; nothing is translated until definirColunas fills
    // m_colunas.
    m_modelo = new ModeloLista(m_dados, &m_colunas, this);
    gdGRID = CriarGrade(this, "gdGRID", m_dados, m_modelo);

    if (opcoes.painelPadrao) {
        pnFUN = PainelFuncoes(this, {});
    } else {
        // A plain panel with the panel colour and an empty horizontal layout. botaoFuncao adds to
        // pnFUN->layout(), so this panel needs that layout just as the default one does.
        pnFUN = new QWidget(this);
        Colorir(pnFUN, CorFuncoes);
        new QHBoxLayout(pnFUN);
    }
    // The name is set after either branch, so findChild("pnFUN") finds the panel either way.
    pnFUN->setObjectName(QStringLiteral("pnFUN"));

    // The layout is kept in m_coluna so that adicionarAbaixoDaGrade can later insert widgets just
    // above pnFUN.
    m_coluna = new QVBoxLayout(this);
    if (opcoes.colado) {
        m_coluna->setContentsMargins(0, 0, 0, 0);
        m_coluna->setSpacing(0);
    }
    m_coluna->addWidget(m_pesquisa);
    // Stretch 1 gives the grid all the extra height; the strip and the panel keep their natural
    // size.
    m_coluna->addWidget(gdGRID, 1);
    m_coluna->addWidget(pnFUN);

    // m_dados may be null; then the combo is never filled, and buscar and mudarOrdenacao return at
    // once.
    if (m_dados) {
        connect(m_dados, &Consulta::ordenacoesDefinidas, this, [this] { sincronizarCombo(); });
        connect(m_dados, &Consulta::ordenacaoMudou, this, [this] { sincronizarCombo(); });
        sincronizarCombo();
    }
    connect(m_pesquisa, &PainelPesquisa::ordenacaoEscolhida, this, [this](int i) { mudarOrdenacao(i); });
    connect(m_pesquisa, &PainelPesquisa::opcaoMudou, this, [this] { atualizarCriterio(); });
    connect(m_pesquisa, &PainelPesquisa::pesquisaPedida, this, [this] { buscar(); });
    // Keys of the dialog are offered to tecla before the focused widget handles them.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

ListaRegistros::~ListaRegistros() = default;

Consulta *ListaRegistros::dados() const
{
    return m_dados.data();
}

QPushButton *ListaRegistros::botaoFuncao(const char *nome, const QString &texto, const QString &dica, int tecla,
                                         std::function<void()> acao)
{
    QPushButton *b = CriarBotaoFuncao(pnFUN, nome, texto, dica);
    pnFUN->layout()->addWidget(b);
    // Key 0 registers nothing. An empty action connects nothing, so the caller may connect the
    // click itself.
    if (tecla)
        m_teclas.append({tecla, b});
    if (acao)
        connect(b, &QPushButton::clicked, this, std::move(acao));
    return b;
}

void ListaRegistros::botoesEdicao()
{
    // Buttons appear in creation order, left to right, so F1, F2 and F3 come first in this order.
    btINC = botaoFuncao("btINC", TextoIdioma(90), TextoIdioma(91), Qt::Key_F1, [this] { incluir(); });
    btEDT = botaoFuncao("btEDT", TextoIdioma(92), TextoIdioma(93), Qt::Key_F2, [this] { editar(); });
    btEXC = botaoFuncao("btEXC", TextoIdioma(94), TextoIdioma(95), Qt::Key_F3, [this] { excluir(); });
}

void ListaRegistros::botaoFechar()
{
    // No key is registered here; Ctrl+F is caught directly in tecla.
    btFEC = botaoFuncao("btFEC", TextoIdioma(102), TextoIdioma(103), 0, [this] { fechar(); });
}

void ListaRegistros::ligarTecla(int tecla, QPushButton *botao)
{
    // tecla stops at the first entry with a matching key, so a key registered twice clicks only
    // the earlier button.
    m_teclas.append({tecla, botao});
}

void ListaRegistros::adicionarAbaixoDaGrade(QWidget *w, int esticar)
{
    // Inserting at pnFUN's index puts the widget just above the panel; several calls stack below
    // the grid in call order.
    m_coluna->insertWidget(m_coluna->indexOf(pnFUN), w, esticar);
}

int ListaRegistros::etiqueta() const
{
    // A window with no Tag property gives 0, so it behaves as opened from the menu, not as a
    // picker.
    return property(PropriedadeTag).toInt();
}

TipoBusca ListaRegistros::tipoBusca() const
{
    return m_pesquisa->contem->isChecked() ? TipoBusca::Contem : TipoBusca::ComecaPor;
}

void ListaRegistros::atualizarCriterio()
{
    m_pesquisa->criterio->setText(porData() ? TextoIdioma(415) + QLatin1Char(':')
                                            : TextoIdioma(254) + QLatin1Char(' ')
                                                  + TextoIdioma(tipoBusca() == TipoBusca::Contem ? 256 : 255));
}

void ListaRegistros::mudarOrdenacao(int indice)
{
    // Index -1, as an emptied combo reports, is ignored.
    if (indice < 0 || !m_dados)
        return;
    // Combo entries are 0-based and orderings 1-based, and the current ordering may be negative.
    // Entry 2 means ordering 3, so with the ordering at -3 nothing is reselected.
    if (indice + 1 != qAbs(m_dados->ordenacao()))
        m_dados->selecionarOrdenacao(indice + 1);
    cbPES->setCurrentIndex(indice);
    const bool data = porData();
    atualizarCriterio();
    m_pesquisa->mostrarPeriodo(data);
    // A date ordering waits for the period to be filled; a text ordering searches at once.
    if (!data)
        buscar();
}

void ListaRegistros::buscar()
{
    if (!m_dados)
        return;
    const PainelPesquisa &p = *m_pesquisa;
    // Panels without a period have null inicio and fim, and then pass invalid dates.
    aplicarBusca(p.texto->text(), tipoBusca(), m_dados->ordenacao(), p.inicio ? p.inicio->date() : QDate(),
                 p.fim ? p.fim->date() : QDate());
    // The combo is resynced because aplicarBusca may have changed the data set's orderings.
    sincronizarCombo();
}

void ListaRegistros::sincronizarCombo()
{
    if (!m_dados)
        return;
    // The combo's signals are blocked so that refilling and moving it is not taken as the user's
    // choice and does not run the search again.
    const QSignalBlocker bloqueio(cbPES);
    MostrarOrdenacoes(cbPES, m_dados->nomesOrdenacoes());
    // Ordering 0 leaves whatever entry MostrarOrdenacoes selected.
    const int n = qAbs(m_dados->ordenacao());
    if (n > 0 && cbPES->currentIndex() != n - 1)
        cbPES->setCurrentIndex(n - 1);
}

void ListaRegistros::condicaoDataOuDescricao()
{
    const PainelPesquisa &p = *m_pesquisa;
    if (porData()) {
        m_dados->substituirCondicao(QStringLiteral("WHERE DATA BETWEEN :P00 AND :P01"));
        m_dados->definirParametro(QStringLiteral("P00"), p.inicio->date());
        m_dados->definirParametro(QStringLiteral("P01"), p.fim->date());
    } else if (p.texto->text().isEmpty()) {
        // A condition that is always true, so an empty box lists every row.
        m_dados->substituirCondicao(QStringLiteral("WHERE 1 = 1"));
    } else {
        m_dados->substituirCondicao(tipoBusca() == TipoBusca::ComecaPor
                                        ? QStringLiteral("WHERE DESCRICAO STARTING WITH :P00")
                                        : QStringLiteral("WHERE DESCRICAO CONTAINING :P00"));
        m_dados->definirParametro(QStringLiteral("P00"), p.texto->text());
    }
}

bool ListaRegistros::executarFiltroAnimais(const QString &modo, const QString &titulo,
                                           const QList<std::pair<const char *, bool>> &caixasFixas)
{
    QDialog *filtro = RegistroJanelas::global().obter(QStringLiteral("TfmLSTANI"));
    // An unregistered filter returns false before any global is touched.
    if (!filtro)
        return false;
    TipoListagem = QStringLiteral("MANEJO");
    ModoOperacao = modo;
    filtro->setWindowTitle(titulo);
    if (auto *imprimir = filtro->findChild<QPushButton *>(QStringLiteral("btIMP")))
        imprimir->setText(QStringLiteral("F1 - ") + TextoIdioma(360));
    // Each named box is set and then disabled so the user cannot change it; names the filter lacks
    // are skipped.
    for (const auto &[nome, marcada] : caixasFixas) {
        if (auto *c = filtro->findChild<QCheckBox *>(QLatin1String(nome))) {
            c->setChecked(marcada);
            c->setEnabled(false);
        }
    }
    // The dialog's result is ignored; true only means the filter ran.
    filtro->exec();
    return true;
}

bool ListaRegistros::linhaEscolhida(bool haLinha)
{
    if (!haLinha)
        MostrarMensagem(false, 62);
    return haLinha;
}

void ListaRegistros::excluirLinhaAtual()
{
    // The tagged buttons are turned off for the whole deletion and turned back on afterwards,
    // whatever ExcluirRegistro did.
    HabilitarBotoes(this, false);
    ExcluirRegistro(*m_dados, 3);
    HabilitarBotoes(this, true);
}

bool ListaRegistros::confirmarExclusao(const std::optional<unsigned> &recusa, const QString &erro)
{
    // There are three outcomes. No value means the check itself failed and `erro` is shown; a
    // non-zero value is a refusal message; zero asks question 3, and only a yes allows the
    // deletion.
    if (!recusa) {
        MostrarErro(erro);
        return false;
    }
    if (*recusa) {
        MostrarMensagem(false, *recusa);
        return false;
    }
    return MostrarMensagem(true, 3) == RespostaSim;
}

void ListaRegistros::aguardandoExclusao(const std::function<void()> &excluir)
{
    btEXC->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    excluir();
    QApplication::restoreOverrideCursor();
}

void ListaRegistros::mostrarFalhaExclusao(unsigned recusa, const QString &erro)
{
    // A refusal message takes precedence over the error text; zero with an empty text shows
    // nothing.
    if (recusa)
        MostrarMensagem(false, recusa);
    else if (!erro.isEmpty())
        MostrarErro(erro);
}

bool ListaRegistros::reabrir()
{
    // A data set that is open is refreshed, a closed one is opened; on failure the last error is
    // reported and false returned.
    if (m_dados->ativa() ? m_dados->atualizar() : m_dados->abrir())
        return true;
    TratarErroBD(m_dados->ultimoErro(), m_dados);
    return false;
}

void ListaRegistros::definirColunas(const QList<ColunaLista> &colunas)
{
    // The reset connection is made only while the table is still empty, on the first call, so
    // later calls do not add a second connection.
    if (m_colunas.isEmpty())
        connect(m_dados, &Consulta::resetDone, this, &ListaRegistros::ajustarColunas);
    m_colunas = colunas;
    for (const ColunaLista &c : colunas)
        m_dados->definirTitulo(c.coluna, c.titulo);
    ajustarColunas();
}

void ListaRegistros::ajustarColunas()
{
    // Only the list's own columns, in its order.
    QStringList mostrar;
    for (const ColunaLista &c : std::as_const(m_colunas))
        mostrar << c.coluna;
    // Only columns whose visibility differs are changed. With the table {CODIGO, DESCRICAO}, a
    // column ID is hidden and those two are shown.
    for (const QString &c : m_dados->colunas()) {
        const bool v = mostrar.contains(c);
        if (m_dados->visivel(c) != v)
            m_dados->definirVisivel(c, v);
    }
    OrdenarColunasGrade(gdGRID, mostrar);
}

void ListaRegistros::fechar()
{
    // reject() ends in done(), so the closing work runs there.
    reject();
}

void ListaRegistros::showEvent(QShowEvent *evento)
{
    // The flag is cleared on each showing, so a list shown again runs aoFechar again at its next
    // closing.
    m_fechada = false;
    QDialog::showEvent(evento);
    if (m_botaoEscolha) {
        m_botaoEscolha->setVisible(modoEscolha());
        m_pesquisa->texto->setFocus();
    }
}

void ListaRegistros::done(int resultado)
{
    // done may be reached more than once for one closing; the flag makes aoFechar and the unlock
    // run once.
    if (!m_fechada) {
        m_fechada = true;
        aoFechar();
        // When a card or another list opened this one, it is still shown modally, so the buttons
        // stay locked until that window closes.
        if (!outraJanelaModalAberta(this))
            BloquearBotoesPrincipais(false);
    }
    QDialog::done(resultado);
}

bool ListaRegistros::tecla(QKeyEvent *e)
{
    const int t = e->key();
    if (t == Qt::Key_F && SomenteCtrl(e->modifiers())) {
        fechar();
        return true;
    }
    // Ctrl alone moves the focus to the search but returns false, so the key still reaches the
    // widgets.
    if (t == Qt::Key_Control) {
        m_pesquisa->focar();
        return false;
    }
    // Enter in the start of the period is consumed only when buscarDia handles it; otherwise it
    // passes on.
    if ((t == Qt::Key_Return || t == Qt::Key_Enter) && m_pesquisa->inicioComFoco() && buscarDia())
        return true;
    // Function keys count only without modifiers; Shift+F1 and similar keys pass through.
    if (!SemModificador(e->modifiers()))
        return false;
    for (const auto &[k, b] : std::as_const(m_teclas)) {
        if (k == t) {
            if (b->isEnabled() && !b->isHidden())
                b->click();
            // A matching key is consumed even when its button is disabled or hidden, so it never
            // reaches the focused widget.
            return true;
        }
    }
    return false;
}

} // namespace bovanta
