#pragma once
// The list window shared by the health, body measure and milk lists: a grid
// over a data set, the ordering and search above it (a text search, or two
// dates for an ordering by date), and the keys F1 include, F2 edit, F3
// delete, F5 select or export, Ctrl+F close. Each list says what its keys
// and its search do.
#include "core/janelas/listaregistros.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmListaSaude : public ListaRegistros
{
    Q_OBJECT
public:
    // objeto: the object name (the class name without its "T").
    TfmListaSaude(const QString &objeto, Consulta *consulta, QWidget *pai = nullptr);
    ~TfmListaSaude() override;

    Consulta *consulta() const { return dados(); }

    // btSEL shows in pick mode (Tag 1) only; it has no action of its own.
    QPushButton *btSEL, *btIMP;

    virtual void exportar() {}  // F5 when btIMP is the export button
    void fechar() override;     // Ctrl+F
    void buscar() override;
    void mudarOrdenacao(int indice) override;

protected:
    // The ordering items ("{text}=clause;descending"), the one chosen first,
    // and the item (1-based) that searches by two dates instead of a text; 0 none.
    void definirOrdenacoes(const QStringList &itens, int inicial, int itemData = 0);
    // Export in place of print: F5 runs exportar().
    void usarExportacao(const QString &legenda, const QString &dica);
    void atualizarCriterio() override;
    bool porData() const override;
    // The condition of a search and its parameters: a period (`de` as :P00,
    // `ate` as :P02) under condicaoData, or the typed text (:P00) under
    // condicaoTexto.
    void definirBusca(bool porPeriodo, const QString &condicaoData, const QString &condicaoTexto,
                      const QString &texto, const QDate &de, const QDate &ate);

    // The grid's titles: each column with its numbered text. Returns the
    // columns titled, in this order.
    QStringList titularColunas(std::initializer_list<std::pair<const char *, int>> titulos);
    // Of the data set's columns only `visiveis` show in the grid.
    void mostrarSomente(const QStringList &visiveis);
    // Include (a new row) or edit (the current one) in the editor of window
    // class `classe` from the window registry: the buttons off meanwhile,
    // the row put in insert or edit mode (a database error shown, nothing
    // opened), `executar` run with the editor and the data set, and a row
    // the editor left pending dropped.
    void editarNaJanela(bool inclusao, const QString &classe, const std::function<void(QDialog *, Consulta *)> &executar);

private:
    int m_itemData = 0;
    bool m_exporta = false;
};

// Ordering items whose title is "{n}" take text n of the text table.
QStringList ExpandirOrdenacoes(const QStringList &itens);

} // namespace bovanta
