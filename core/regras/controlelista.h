#pragma once
// The main window's animal list without its widgets: the orderings and
// column titles of qrANI, the filter from the search box, the two check
// boxes and the farm, the title-click ordering and search columns, the
// in-place toggles of APARTE and LISTAR, the colour legend and the settings
// saved when the window closes.
#include "core/dados/dmbovanta.h"
#include "core/regras/listaanimais.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

namespace bovanta {

// The four ordering items of the list, in order (titles from the text table
// and the label of the management number).
QStringList OrdenacoesAnimais();
// The ordering (1-4) a column of the list sorts by; 0 for none.
int OrdenacaoDaColuna(const QString &coluna);

// Titles and hidden columns of the animal list. pais: "br" shows the
// re-identification columns.
void RotularColunasAnimais(Consulta &qrANI, const QString &pais);

// customfilter.ini of the program folder (defaults when absent).
LegendaPersonalizada LerLegendaPersonalizada(const QString &arquivo);

struct TextosLegenda
{
    QString titulo;
    std::array<QString, 4> rotulos;
    std::array<bool, 4> visiveis{};
};
// Title and labels of a legend mode (0-4).
TextosLegenda TextosDaLegenda(int modo, const LegendaPersonalizada &personalizada);

// Reads and writes one entry a line (UTF-8); the folder is made when absent.
QStringList LerListaArquivo(const QString &arquivo, bool *existe = nullptr);
void GravarListaArquivo(const QString &arquivo, const QStringList &linhas);

// The list's layout as the close saved it: the columns in the order shown
// and their widths in pixels.
struct LayoutListaAnimais
{
    QStringList ordem;
    QHash<QString, int> larguras;
};
// From cfg_grids/ of the program folder; nothing when the widths file does
// not exist (the list was never closed there). Lines that are not a name
// and a width above zero are skipped.
std::optional<LayoutListaAnimais> LerLayoutListaAnimais(const QString &pasta);

class ListaAnimaisControle : public QObject
{
    Q_OBJECT
public:
    explicit ListaAnimaisControle(TdmBovanta *dm, QObject *pai = nullptr);

    Consulta *consulta() const { return m_ani; }

    // ---- start-up -------------------------------------------------------
    // The four orderings; ordering 2 selected.
    void definirOrdenacoes();
    void rotularColunas();
    // The farm's name for the management number changed: RotuloBrinco takes
    // it, the orderings and titles follow it (the current ordering stays)
    // and an open list is read again.
    bool aplicarRotuloBrinco(const QString &rotulo);
    // Opens the list with the current filter.
    bool abrir();

    // ---- filter ---------------------------------------------------------
    // The search text (the box has already dropped "%" and "_"; any text
    // still matches only itself).
    void definirBusca(const QString &texto) { m_filtro.busca = texto; }
    QString busca() const { return m_filtro.busca; }
    void definirOcultarInativos(bool ocultar) { m_filtro.ocultarInativos = ocultar; }
    bool ocultarInativos() const { return m_filtro.ocultarInativos; }
    void definirSomenteAparte(bool somente) { m_filtro.somenteAparte = somente; }
    bool somenteAparte() const { return m_filtro.somenteAparte; }
    // Empty for all farms ("Todas").
    void definirFazenda(const QString &codigo) { m_filtro.codigoFazenda = codigo; }
    QString fazenda() const { return m_filtro.codigoFazenda; }
    // Sets the filter and refreshes the open list (the current animal stays
    // current when it is among the first rows of the new list).
    bool aplicarFiltro();

    // ---- titles and search columns ------------------------------------------
    // "<table>.<column>" of a list column, as the statement names it
    // (ANIMAIS for the animal's own columns, the join's alias otherwise).
    QString campoPesquisa(const QString &coluna) const;
    // Title click: a column with an ordering switches to it or reverses it;
    // then the column's search mark is toggled and the filter re-applied.
    bool cliqueTitulo(const QString &coluna);
    QStringList CamposPesquisa;
    // From cfg_grids/fmanimais_fieldsinsearch_grid.cfg when it exists,
    // otherwise every visible column of the list.
    void carregarCamposPesquisa(const QString &pasta);

    // ---- in-place toggles -----------------------------------------------------
    // Right button on a cell: APARTE and LISTAR are inverted and posted.
    // False when the column is neither, the row has no animal, or the post failed.
    bool cliqueDireito(int linha, const QString &coluna);

    // ---- legend -------------------------------------------------------------
    void definirModoLegenda(int modo);
    int modoLegenda() const { return m_modo; }
    void carregarLegendaPersonalizada(const QString &pasta);
    void definirLegendaPersonalizada(const LegendaPersonalizada &l) { m_personalizada = l; emit legendaMudou(); }
    const LegendaPersonalizada &legendaPersonalizada() const { return m_personalizada; }
    TextosLegenda textosLegenda() const { return TextosDaLegenda(m_modo, m_personalizada); }
    CorLegenda corDaLinha(int linha);
    // CONTROLE of the animal's latest covering; empty when it has none.
    // Kept per animal until the list changes. corDaLinha reads the states of
    // a screen of rows at once.
    QString estadoCobertura(int idAnimal);
    // A COD_ANIMAL or NOME cell containing the search text is bold.
    bool negrito(int linha, const QString &coluna) const;

    // ---- close ----------------------------------------------------------------
    // configuracoes.ini: ocultar_inativos/id_01 and janelas/legenda; then the
    // search columns to cfg_grids, once they were loaded (a close before the
    // list ever opened leaves the saved ones as they are).
    void salvarConfiguracoes(const QString &pasta);
    // The three layout files of the list: visible columns (name=1/0, in query
    // order), column order (names as shown) and display widths (name=width).
    void salvarLayout(const QString &pasta, const QStringList &ordem, const QHash<QString, int> &larguras);

signals:
    void legendaMudou();

private:
    void limparCache() { m_coberturas.clear(); }
    // Reads, in one statement, the covering state of the animals of up to a
    // screen of loaded rows from linha on that are not cached yet.
    void carregarCoberturas(int linha);

    TdmBovanta *m_dm;
    Consulta *m_ani;
    Consulta *m_prenhe;
    FiltroAnimais m_filtro;
    int m_modo = 0;
    LegendaPersonalizada m_personalizada;
    QHash<int, QString> m_coberturas;
    QHash<QString, QString> m_origens;   // column -> "alias.column" of the joins
    QStringList m_colunasAnimais;
    bool m_camposCarregados = false;
};

} // namespace bovanta
