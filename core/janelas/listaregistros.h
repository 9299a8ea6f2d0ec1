#pragma once
// The list window every subsystem builds its lists on: the search strip
// (ordering, starts-with / contains or a period, search button), the grid
// over the list's data set, the function-button panel with the keys of its
// buttons (F1-F6), Ctrl+F to close, Ctrl alone to the search, and the Tag
// that opens it from the menu (0) or to pick a row (1 and up). The combo
// follows the data set's orderings whoever changes them.
//
// A list is a subclass that gives its statement (the data set), its column
// table (definirColunas), its buttons (botoesEdicao and botaoFechar for the
// usual ones, botaoFuncao for its own: name, text, key, action) and its
// search (aplicarBusca), plus incluir / editar / excluir as the buttons call
// them. The strip's widgets are reached through pesquisa() (m_pesquisa).
#include "core/janelas/painelpesquisa.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class ModeloConsulta;

// A grid column: the data set's column, its title, and how a value is shown
// (empty: as the grid shows values).
struct ColunaLista
{
    QString coluna;
    QString titulo;
    std::function<QString(const QVariant &)> texto = {};
};

// How the window is laid out around the strip and the grid.
struct OpcoesLista
{
    NomesPainelPesquisa nomes = {};
    OpcoesPainelPesquisa pesquisa = {};
    // Strip, grid and panel edge to edge (no margins, no spacing).
    bool colado = false;
    // The panel as PainelFuncoes draws it (buttons tight on the left) or
    // stretched over the row.
    bool painelPadrao = true;
    // The settings read before the window is built: from the program's
    // folder as the command line gives it (a failure thrown, or shown and
    // the window built all the same), again from the folder already known,
    // or not at all (the list reads them itself).
    enum class Configuracoes { Carregar, CarregarMostrandoErro, Recarregar, Nenhuma } configuracoes = Configuracoes::Carregar;
};

class ListaRegistros : public QDialog
{
    Q_OBJECT
public:
    ListaRegistros(Consulta *dados, QWidget *pai, const OpcoesLista &opcoes = {});
    ~ListaRegistros() override;

    Consulta *dados() const;
    PainelPesquisa *pesquisa() const { return m_pesquisa; }

    QComboBox *cbPES;
    QTableView *gdGRID;
    QWidget *pnFUN;
    // The usual buttons, made by botoesEdicao and botaoFechar (null in a
    // list without them).
    QPushButton *btINC = nullptr, *btEDT = nullptr, *btEXC = nullptr, *btFEC = nullptr;

    // The buttons' actions. Nothing by default.
    virtual void incluir() {}
    virtual void editar() {}
    virtual void excluir() {}
    // Ctrl+F.
    virtual void fechar();

    // Enter in the search box or the search button: aplicarBusca, then the
    // combo shows the ordering searched.
    virtual void buscar();
    // An entry of the combo chosen (0-based): the ordering, the label, the
    // period or the emptied box, and a text search run at once.
    virtual void mudarOrdenacao(int indice);
    TipoBusca tipoBusca() const;
    // The Tag the menu or a picker set (dynamic property "Tag").
    int etiqueta() const;
    // Whether a picker opened the list (Tag 1).
    bool modoEscolha() const { return etiqueta() == 1; }

    // Closing, however it closes: aoFechar, then the main window's buttons
    // (F1-F4, Ctrl+F), which the menu locked before opening the list, are
    // unlocked, unless another window is still open over the main window
    // (the card or the list that opened this one unlocks them when it closes).
    void done(int resultado) override;

protected:
    // The search of the current ordering: the text and its kind, or the
    // period when the ordering searches by dates.
    virtual void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate)
    {
    }
    // The label before the box: "Período:" for an ordering by dates,
    // otherwise the criterion with the radio's kind.
    virtual void atualizarCriterio();
    // Whether the current ordering searches by dates (the period shows).
    virtual bool porData() const { return false; }
    // Enter in the start of the period: a list that searches that one day
    // does so and answers true (the key used).
    virtual bool buscarDia() { return false; }

    // A button of the function panel, tagged so that the panel goes off
    // together while an editor runs. The key (0: none) clicks it when it is
    // enabled and not hidden; the click runs the action.
    QPushButton *botaoFuncao(const char *nome, const QString &texto, const QString &dica, int tecla = 0,
                             std::function<void()> acao = {});
    // The usual first buttons: F1 include, F2 edit and F3 delete, each
    // calling its action (incluir, editar, excluir).
    void botoesEdicao();
    // The close button ("Fechar"; Ctrl+F is its key), calling fechar().
    void botaoFechar();
    // Adds a key that clicks a button made elsewhere.
    void ligarTecla(int tecla, QPushButton *botao);
    // A list a picker may open: each showing shows `selecionar` in pick
    // mode only (modoEscolha) and puts the cursor in the search box.
    void usarModoEscolha(QPushButton *selecionar) { m_botaoEscolha = selecionar; }

    // The grid's columns: titles, only these shown and in this order, and
    // the texts of coded values. Applied again after each reopening.
    void definirColunas(const QList<ColunaLista> &colunas);
    void ajustarColunas();
    // The combo follows the data set's ordering items and current ordering.
    void sincronizarCombo();
    // The usual search over a description: the rows of the period (DATA
    // BETWEEN :P00 AND :P01) for an ordering by dates, every row for an
    // empty box, else DESCRICAO starting with or containing the text (:P00).
    // The data set's condition is replaced; the caller reopens it.
    void condicaoDataOuDescricao();
    // The animal report filter (TfmLSTANI, from the window registry) run
    // modally for a batch over the list's animals: TipoListagem "MANEJO",
    // the batch's kind in ModoOperacao, the caption, "F1 - Imprimir" on its
    // print button and the given check boxes set and fixed. False when the
    // filter is not available.
    bool executarFiltroAnimais(const QString &modo, const QString &titulo,
                               const QList<std::pair<const char *, bool>> &caixasFixas);
    // Whether there is a row to act on; message 62 ("nothing selected") when not.
    static bool linhaEscolhida(bool haLinha);
    // The plain deletion of the current row (question 3), the tagged
    // buttons off meanwhile.
    void excluirLinhaAtual();
    // Whether the current row may go: a failed check (no answer) shows
    // `erro`, a refusal its message; then message 3 asks.
    bool confirmarExclusao(const std::optional<unsigned> &recusa, const QString &erro);
    // A deletion run with btEXC off under the wait cursor (btEXC stays off).
    void aguardandoExclusao(const std::function<void()> &excluir);
    // What stopped a deletion: its refusal message or its error text.
    static void mostrarFalhaExclusao(unsigned recusa, const QString &erro);
    // Reopens or refreshes the data set, showing a database error.
    bool reabrir();

    // A widget below the grid (above the panel).
    void adicionarAbaixoDaGrade(QWidget *w, int esticar = 0);

    void showEvent(QShowEvent *evento) override;
    // Once per closing (however it closes), before the dialog ends.
    virtual void aoFechar() {}
    bool fechada() const { return m_fechada; }

    // The data set may go before the window (a list over a data set of its own).
    QPointer<Consulta> m_dados;
    PainelPesquisa *m_pesquisa;
    ModeloConsulta *m_modelo;

private:
    bool tecla(QKeyEvent *evento);

    QVBoxLayout *m_coluna;
    QList<std::pair<int, QPushButton *>> m_teclas;
    QList<ColunaLista> m_colunas;
    QPushButton *m_botaoEscolha = nullptr;
    bool m_fechada = false;
};

} // namespace bovanta
