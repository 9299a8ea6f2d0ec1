#pragma once
// The item model of a grid over a Consulta: its visible columns with their
// titles, rows fetched in batches as the grid scrolls (so a list of any
// size opens at once), and the query's current row as the model's.
#include "core/dados/consulta.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace bovanta {

class ModeloConsulta : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloConsulta(Consulta *consulta, QObject *pai = nullptr);

    Consulta *consulta() const { return m_consulta; }
    // Rows asked of the query per fetch.
    void definirTamanhoLote(int linhas) { m_lote = qMax(1, linhas); }
    // The query column shown in model column c; -1 for none.
    int colunaConsulta(int c) const;
    // Text of a value as the grids show it: dates dd/mm/yyyy, times HH:MM,
    // numbers with decimal comma.
    static QString textoValor(const QVariant &v);

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &pai) const override;
    void fetchMore(const QModelIndex &pai) override;

private:
    void recalcularColunas();

    QPointer<Consulta> m_consulta;
    QVector<int> m_colunas;
    int m_lote = 200;
};

} // namespace bovanta
