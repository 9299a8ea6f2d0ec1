/*
 * Implements the shared list window. The constructor builds the search panel, a grid over
 * ModeloLista and the function buttons, and wires them to the virtual include, edit, delete and
 * print actions and to ordering and search. Subclasses call definirColunas and definirOrdenacoes
 * in their constructors. showEvent then picks an ordering, reopens the data set and applies it.
 * Searches become filters with bound parameters on the shared Consulta, and hideEvent lifts the
 * filter again. The data set's ordering number starts at 1 and is read through qAbs, while the
 * combo and m_ordenacoes start at 0.
 */
#include "tfmlistareproducao.h"

#include "auxiliarjanelas.h"
#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/errobd.h"
#include "dados/modeloconsulta.h"
#include "janelas/botoes.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"
#include "painelpesquisa.h"

#include <QHideEvent>
#include <QComboBox>
#include <QDateEdit>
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

// The grid model with the texts a column shows instead of its stored code.
class ModeloLista : public ModeloConsulta
{
public:
    // Only the address of the list's column list is kept, so columns set later by definirColunas
    // take effect without rebuilding the model; the model is a child of the list, so the list
    // outlives it.
    ModeloLista(Consulta *c, const QList<ColunaLista> *colunas, QObject *pai)
        : ModeloConsulta(c, pai), m_colunas(colunas)
    {
    }
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (papel == Qt::DisplayRole && indice.isValid()) {
            // A grid column with no data set column gives -1 here, which leads to an empty name
            // that matches no ColunaLista.
            const int q = colunaConsulta(indice.column());
            const QString nome = q >= 0 ? consulta()->colunas().value(q) : QString();
            // The first list column with a text function and the same name decides the shown text;
            // for example, CONTROLE goes through textoControle. Every other role and column falls
            // through to the base model.
            for (const ColunaLista &c : *m_colunas)
                if (c.texto && c.coluna == nome)
                    return c.texto(consulta()->valorEm(indice.row(), q));
        }
        return ModeloConsulta::data(indice, papel);
    }

private:
    const QList<ColunaLista> *m_colunas;
};

} // namespace

TfmListaReproducao::TfmListaReproducao(Consulta *dados, const QString &colunaAnimal, const QString &colunaData,
                                       QWidget *pai)
    : QDialog(pai), m_dados(dados), m_colunaAnimal(colunaAnimal), m_colunaData(colunaData)
{
    CarregarConfiguracoes();

    auto *pnPES = new PainelPesquisa(this, {}, {.tamanhoTexto = 30, .maiusculas = false});
    cbPES = pnPES->ordem;
    lbREF = pnPES->rotuloOrdem;
    lbCriterio = pnPES->criterio;
    edPES = pnPES->texto;
    dtINI = pnPES->inicio;
    lbE = pnPES->ate;
    dtFIM = pnPES->fim;
    rbCOM = pnPES->comeca;
    rbCON = pnPES->contem;
    btPesq = pnPES->buscar;
    // Kept so that tecla can focus the search and mudarOrdenacao can switch the period controls.
    m_pesquisa = pnPES;
    connect(pnPES, &PainelPesquisa::ordenacaoEscolhida, this, &TfmListaReproducao::mudarOrdenacao);
    connect(pnPES, &PainelPesquisa::pesquisaPedida, this, &TfmListaReproducao::pesquisar);

    // m_colunas is still empty here; the subclass constructor fills it through definirColunas, and
    // the model reads it by address.
    m_modelo = new ModeloLista(m_dados, &m_colunas, this);
    gdGRID = CriarGrade(this, "gdGRID", m_dados, m_modelo);
    // After each reset of the data set, column visibility and order are applied again, since a
    // reset can bring back columns the list hides.
    connect(m_dados, &Consulta::resetDone, this, &TfmListaReproducao::ajustarColunas);
    connect(gdGRID, &QTableView::doubleClicked, this, [this] { editar(); });

    const auto botao = [this](const char *nome, int texto, int dica) {
        return CriarBotaoFuncao(this, nome, TextoIdioma(texto), TextoIdioma(dica));
    };
    btINC = botao("btINC", 90, 91);
    btEDT = botao("btEDT", 92, 93);
    btEXC = botao("btEXC", 94, 95);
    btIMP = botao("btIMP", 96, 97);
    btFEC = botao("btFEC", 102, 103);
    QWidget *pnFUN = PainelFuncoes(this, {btINC, btEDT, btEXC, btIMP, btFEC});
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    connect(btINC, &QPushButton::clicked, this, [this] { incluir(); });
    connect(btEDT, &QPushButton::clicked, this, [this] { editar(); });
    connect(btEXC, &QPushButton::clicked, this, [this] { excluir(); });
    connect(btIMP, &QPushButton::clicked, this, [this] { imprimir(); });
    // Closing rejects the dialog, and hideEvent then lifts any search filter.
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(pnPES);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(pnFUN);
    resize(900, 500);

    // Each key event's key and modifiers are passed to tecla, and tecla's result is returned,
    // where true means the key was handled.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e->key(), e->modifiers()); });
}

TfmListaReproducao::~TfmListaReproducao() = default;

void TfmListaReproducao::definirColunas(const QList<ColunaLista> &colunas)
{
    // The copy is stored first because the model reads m_colunas whenever the data set resets.
    m_colunas = colunas;
    for (const ColunaLista &c : colunas)
        m_dados->definirTitulo(c.coluna, c.titulo);
    ajustarColunas();
}

void TfmListaReproducao::definirOrdenacoes(const QList<OrdenacaoLista> &ordenacoes)
{
    m_ordenacoes = ordenacoes;
    QStringList itens;
    for (const OrdenacaoLista &o : ordenacoes)
        itens << o.titulo + QLatin1Char('=') + o.ascendente + QLatin1Char(';') + o.descendente;
    m_dados->definirOrdenacoes(itens);
    cbPES->clear();
    // The combo is filled from the data set's own names, so combo index i matches ordering number
    // i+1.
    cbPES->addItems(m_dados->nomesOrdenacoes());
}

void TfmListaReproducao::ajustarColunas()
{
    // Only the list's own columns, in its order.
    QStringList mostrar;
    for (const ColunaLista &c : std::as_const(m_colunas))
        mostrar << c.coluna;
    // A data set column is visible exactly when the list names it; its visibility is changed only
    // when it differs.
    for (const QString &c : m_dados->colunas()) {
        const bool v = mostrar.contains(c);
        if (m_dados->visivel(c) != v)
            m_dados->definirVisivel(c, v);
    }
    OrdenarColunasGrade(gdGRID, mostrar);
}

void TfmListaReproducao::reabrir()
{
    // An active data set is refreshed and an inactive one is opened; either failure goes to
    // TratarErroBD.
    if (m_dados->ativa() ? !m_dados->atualizar() : !m_dados->abrir())
        TratarErroBD(m_dados->ultimoErro(), m_dados);
}

void TfmListaReproducao::showEvent(QShowEvent *evento)
{
    // Ordering 0 means none is selected, so the first ordering is taken.
    if (m_dados->ordenacao() == 0)
        m_dados->selecionarOrdenacao(1);
    reabrir();
    ajustarColunas();
    // Ordering -2 gives index 1; because of qMax, an index below 0 cannot reach mudarOrdenacao.
    // For an animal ordering this runs pesquisar, which filters with the current text and reopens
    // the data set again.
    mudarOrdenacao(qMax(0, qAbs(m_dados->ordenacao()) - 1));
    QDialog::showEvent(evento);
}

void TfmListaReproducao::hideEvent(QHideEvent *evento)
{
    // The search goes with the window (however it was closed); the shared
    // data set stays as it was for the other windows.
    if (!m_dados->filtro().isEmpty() && (m_dados->estado() == Consulta::Navegando || !m_dados->ativa())) {
        // The filter is lifted only while the data set is browsing or inactive, so a record being
        // edited elsewhere is not refreshed away.
        m_dados->definirFiltro(QString());
        if (m_dados->ativa() && !m_dados->atualizar())
            TratarErroBD(m_dados->ultimoErro(), m_dados);
    }
    QDialog::hideEvent(evento);
}

bool TfmListaReproducao::tecla(int t, Qt::KeyboardModifiers m)
{
    // Ctrl+F closes the window through reject, so hideEvent still lifts the search.
    if (t == Qt::Key_F && SomenteCtrl(m)) {
        reject();
        return true;
    }
    // The Control key moves focus to the search but returns false, so the key is still processed
    // normally.
    if (t == Qt::Key_Control) {
        m_pesquisa->focar();
        return false;
    }
    // F1 to F4 act only without modifiers; for example, Shift+F1 goes on to the widgets.
    if (!SemModificador(m))
        return false;
    const std::pair<int, QPushButton *> teclas[] = {
        {Qt::Key_F1, btINC}, {Qt::Key_F2, btEDT}, {Qt::Key_F3, btEXC}, {Qt::Key_F4, btIMP}};
    for (const auto &[k, b] : teclas) {
        if (k == t) {
            // The key is consumed even when its button is hidden or disabled, so it never reaches
            // another widget.
            if (b->isVisible() && b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

bool TfmListaReproducao::haLinhaAtual() const
{
    // A row counts only if the data set is open, not empty and has a current row of 0 or more.
    return m_dados->ativa() && !m_dados->vazia() && m_dados->linhaAtual() >= 0;
}

void TfmListaReproducao::mudarOrdenacao(int indice)
{
    // An index outside the orderings is ignored, for example the -1 a cleared combo reports.
    if (indice < 0 || indice >= m_ordenacoes.size())
        return;
    // The ordering is selected only when it differs, so choosing the same entry does not re-sort
    // the data set.
    if (indice + 1 != qAbs(m_dados->ordenacao()))
        m_dados->selecionarOrdenacao(indice + 1);
    cbPES->setCurrentIndex(indice);
    // A period ordering switches the label to text 415 and shows the date fields without
    // searching; an animal ordering searches at once with the current text.
    const bool porData = m_ordenacoes.at(indice).colunaAnimal.isEmpty();
    lbCriterio->setText(porData ? TextoIdioma(415) + QLatin1Char(':') : TextoIdioma(254));
    m_pesquisa->mostrarPeriodo(porData);
    if (!porData)
        pesquisar();
}

void TfmListaReproducao::pesquisar()
{
    // Searching is skipped while the data set is inactive or not browsing, so an open edit is
    // never refiltered.
    if (!m_dados->ativa() || m_dados->estado() != Consulta::Navegando)
        return;
    const int item = qAbs(m_dados->ordenacao()) - 1;
    if (item < 0 || item >= m_ordenacoes.size())
        return;
    const OrdenacaoLista &o = m_ordenacoes.at(item);
    bool ok = true;
    if (o.colunaAnimal.isEmpty()) {
        // For example: "CB.DATA BETWEEN :PES_INI AND :PES_FIM", with both dates bound.
        ok = m_dados->definirFiltro(m_colunaData + QStringLiteral(" BETWEEN :PES_INI AND :PES_FIM"),
                                    {{QStringLiteral("PES_INI"), dtINI->date()}, {QStringLiteral("PES_FIM"), dtFIM->date()}});
    } else if (edPES->text().isEmpty()) {
        // An empty text lifts the filter instead of matching everything through the subquery.
        ok = m_dados->definirFiltro(QString());
    } else {
        // The column name comes from the program's own orderings; the text is bound.
        const QString comparacao = rbCOM->isChecked() ? QStringLiteral(" STARTING WITH :PES_TEXTO")
                                                      : QStringLiteral(" CONTAINING :PES_TEXTO");
        // With CB.FG_ID_ANIMAL, NOME and "contains" this gives "CB.FG_ID_ANIMAL IN (SELECT
        // ID_ANIMAL FROM ANIMAIS WHERE NOME CONTAINING :PES_TEXTO)".
        ok = m_dados->definirFiltro(m_colunaAnimal + QStringLiteral(" IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE ")
                                        + o.colunaAnimal + comparacao + QLatin1Char(')'),
                                    {{QStringLiteral("PES_TEXTO"), edPES->text()}});
    }
    if (!ok)
        TratarErroBD(m_dados->ultimoErro(), m_dados);
    // The combo is put back on the current ordering even when the filter failed.
    cbPES->setCurrentIndex(item);
    // The data set is reopened only after the filter was accepted; a rejected filter was already
    // reported above.
    if (ok)
        reabrir();
}

} // namespace bovanta
