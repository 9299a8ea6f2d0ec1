#pragma once
// The list window every subsystem builds its lists on: the search strip
// (ordering, starts-with / contains or a period, search button), the grid
// over the list's data set, the function-button panel with the keys of its
// buttons (F1-F6), Ctrl+F to close, Ctrl alone to the search, and the Tag
// that opens it from the menu (0) or to pick a row (1 and up). The combo
// follows the data set's orderings whoever changes them.
//
// A list is a subclass that gives its statement (the data set), its column
// table (definirColunas), its buttons (botaoFuncao, one line each: name,
// text, key, action) and its search (aplicarBusca), plus incluir / editar /
// excluir as the buttons call them.
#include "janelas/painelpesquisa.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include "base/classesqt.h"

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
    // folder as the command line gives it, again from the folder already
    // known, or not at all (the list reads them itself).
    enum class Configuracoes { Carregar, Recarregar, Nenhuma } configuracoes = Configuracoes::Carregar;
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
    // A key the list handles before the panel's keys (true: used).
    virtual bool teclaPropria(QKeyEvent *evento) { return false; }

    // A button of the function panel, tagged so that the panel goes off
    // together while an editor runs. The key (0: none) clicks it when it is
    // enabled and not hidden; the click runs the action.
    QPushButton *botaoFuncao(const char *nome, const QString &texto, const QString &dica, int tecla = 0,
                             std::function<void()> acao = {});
    // Adds a key that clicks a button made elsewhere.
    void ligarTecla(int tecla, QPushButton *botao);

    // The grid's columns: titles, only these shown and in this order, and
    // the texts of coded values. Applied again after each reopening.
    void definirColunas(const QList<ColunaLista> &colunas);
    void ajustarColunas();
    // The combo follows the data set's ordering items and current ordering.
    void sincronizarCombo();
    // Reopens or refreshes the data set, showing a database error.
    bool reabrir();

    // A widget below the grid (above the panel).
    void adicionarAbaixoDaGrade(QWidget *w, int esticar = 0);

    // Main-window buttons unlocked when the window closes (lists the menu opens).
    bool m_destravaPrincipal = false;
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
    bool m_fechada = false;
};

} // namespace bovanta
