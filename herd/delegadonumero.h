#pragma once
// Grid columns of weights shown as "#,##0.00": thousands dots, decimal comma,
// two decimals (the grid model itself shows no thousands dots).
#include <QSet>
#include <QStyledItemDelegate>

namespace bovanta {

class ModeloConsulta;

class DelegadoNumero : public QStyledItemDelegate
{
public:
    DelegadoNumero(const QSet<QString> &colunas, ModeloConsulta *modelo, QObject *pai);

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override;

private:
    QSet<QString> m_colunas;
    ModeloConsulta *m_modelo;
};

} // namespace bovanta
