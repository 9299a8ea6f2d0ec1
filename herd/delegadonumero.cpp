/*
 * Shows the weight columns named in the set with two decimals and thousands separators,
 * right-aligned. For each cell, initStyleOption maps the view column to the query's column name
 * and, when that name is in the set, replaces the text the base class chose.
 */
#include "herd/delegadonumero.h"

#include "core/base/conversoes.h"
#include "core/dados/modeloconsulta.h"

namespace bovanta {

DelegadoNumero::DelegadoNumero(const QSet<QString> &colunas, ModeloConsulta *modelo, QObject *pai)
    : QStyledItemDelegate(pai), m_colunas(colunas), m_modelo(modelo)
{
}

void DelegadoNumero::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    if (!m_modelo || !m_modelo->consulta())
        return;
    const QString coluna = m_modelo->consulta()->colunas().value(m_modelo->colunaConsulta(indice.column()));
    if (!m_colunas.contains(coluna))
        return;
    // A null value leaves the cell empty rather than showing 0,00.
    const QVariant v = indice.data(Qt::EditRole);
    opcao->text = v.isNull() ? QString() : FormatarReal(v.toDouble(), 2, true);
    opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace bovanta
