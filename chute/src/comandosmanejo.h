#pragma once
// The statement helpers the chute module's two halves (the animal side and
// the event side) share.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

namespace bovanta {

// Prepares and runs sql with the values bound to :P00, :P01, ... in order.
inline bool ExecutarManejo(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0')), valores.at(i));
    return q.exec();
}

// The next value of the generator (a name from the program, never from
// outside); none, with the database's text in erro, when it cannot be read.
inline std::optional<int> ProximoValorGerador(const QSqlDatabase &banco, const char *gerador, QString &erro)
{
    QSqlQuery q(banco);
    if (!q.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(gerador))) || !q.next()) {
        erro = q.lastError().text();
        return std::nullopt;
    }
    return q.value(0).toInt();
}

} // namespace bovanta
