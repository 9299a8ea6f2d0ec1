/*
 * Presents a Consulta to Qt views as a flat table. The constructor forwards each change signal of
 * the query to the matching begin/end call of the model, so views see resets and appended,
 * inserted, removed and changed rows in the order the query reports them. m_colunas maps each
 * model column to the index of a visible query column and is rebuilt on every reset and title
 * change. Rows come in as views ask for them through fetchMore, m_lote at a time.
 */
#include "core/dados/modeloconsulta.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace bovanta {

ModeloConsulta::ModeloConsulta(Consulta *consulta, QObject *pai)
    : QAbstractTableModel(pai), m_consulta(consulta)
{
    recalcularColunas();
    connect(consulta, &Consulta::aboutToReset, this, [this] { beginResetModel(); });
    connect(consulta, &Consulta::resetDone, this, [this] {
        recalcularColunas();
        endResetModel();
    });
    connect(consulta, &Consulta::aboutToAppend, this,
            [this](int a, int b) { beginInsertRows(QModelIndex(), a, b); });
    connect(consulta, &Consulta::appended, this, [this] { endInsertRows(); });
    connect(consulta, &Consulta::aboutToInsertRow, this,
            [this](int l) { beginInsertRows(QModelIndex(), l, l); });
    connect(consulta, &Consulta::rowInserted, this, [this] { endInsertRows(); });
    connect(consulta, &Consulta::aboutToRemoveRow, this,
            [this](int l) { beginRemoveRows(QModelIndex(), l, l); });
    connect(consulta, &Consulta::rowRemoved, this, [this] { endRemoveRows(); });
    // dataChanged spans every visible column of the row; with no visible column, index(l, -1)
    // would be invalid, so nothing is sent.
    connect(consulta, &Consulta::rowChanged, this, [this](int l) {
        if (!m_colunas.isEmpty())
            emit dataChanged(index(l, 0), index(l, int(m_colunas.size()) - 1));
    });
    // Visibility is read again here, so the mapping is rebuilt inside a full reset, which makes
    // views read columns and headers anew.
    connect(consulta, &Consulta::tituloMudou, this, [this] {
        beginResetModel();
        recalcularColunas();
        endResetModel();
    });
}

void ModeloConsulta::recalcularColunas()
{
    m_colunas.clear();
    if (!m_consulta)
        return;
    const QStringList cols = m_consulta->colunas();
    // Example: columns A, B, C with B hidden give m_colunas = {0, 2}, so model column 1 shows
    // query column 2.
    for (int i = 0; i < cols.size(); ++i)
        if (m_consulta->visivel(cols.at(i)))
            m_colunas << i;
}

int ModeloConsulta::colunaConsulta(int c) const
{
    return c >= 0 && c < m_colunas.size() ? m_colunas.at(c) : -1;
}

QString ModeloConsulta::textoValor(const QVariant &v)
{
    if (v.isNull())
        return QString();
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QTime:
        return v.toTime().toString("HH:mm");
    case QMetaType::QDateTime:
        return v.toDateTime().toString("dd/MM/yyyy HH:mm");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed two decimals in the Brazilian locale: 1234.5 becomes 1.234,50.
        return br.toString(v.toDouble(), 'f', 2);
    default:
        return v.toString();
    }
}

int ModeloConsulta::rowCount(const QModelIndex &pai) const
{
    // Only rows already loaded count; the view asks for more through canFetchMore and fetchMore as
    // it scrolls.
    return pai.isValid() || !m_consulta ? 0 : m_consulta->quantidadeCarregada();
}

int ModeloConsulta::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : int(m_colunas.size());
}

QVariant ModeloConsulta::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid() || !m_consulta)
        return QVariant();
    const QVariant v = m_consulta->valorEm(indice.row(), colunaConsulta(indice.column()));
    if (papel == Qt::DisplayRole)
        return textoValor(v);
    if (papel == Qt::EditRole)
        return v;
    return QVariant();
}

QVariant ModeloConsulta::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (papel != Qt::DisplayRole || !m_consulta)
        return QVariant();
    if (orientacao == Qt::Horizontal) {
        const int c = colunaConsulta(secao);
        return c < 0 ? QVariant() : QVariant(m_consulta->titulo(m_consulta->colunas().at(c)));
    }
    // Vertical headers get no text.
    return QVariant();
}

bool ModeloConsulta::canFetchMore(const QModelIndex &pai) const
{
    // False once the query is inactive or holds every row, which ends the view's requests for
    // more.
    return !pai.isValid() && m_consulta && m_consulta->ativa() && !m_consulta->tudoCarregado();
}

void ModeloConsulta::fetchMore(const QModelIndex &pai)
{
    if (canFetchMore(pai))
        m_consulta->buscarMais(m_lote);
}

} // namespace bovanta
