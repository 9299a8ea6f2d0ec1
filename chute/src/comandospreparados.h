#pragma once
// The statements of a writer of many rows in one transaction (a reader
// download being applied): each statement text is prepared once and run
// again with new values; every value is bound. A failing statement throws
// FalhaComando, so the writer rolls its transaction back in one place.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace bovanta {

struct FalhaComando
{
    QString texto;
};

class ComandosPreparados
{
public:
    explicit ComandosPreparados(QSqlDatabase banco) : m_banco(std::move(banco)) {}

    // Runs the statement with the values bound in order (throws FalhaComando).
    QSqlQuery &executar(const QString &sql, const QVariantList &valores = {});
    // True when the query returns a row.
    bool existe(const QString &sql, const QVariantList &valores);
    // The next value of the generator.
    int gerador(const char *nome);
    // Throws FalhaComando with the text when ok is false.
    static void exigir(bool ok, const QString &erro);
    // A typed null for an id that is null or not above 0; the id otherwise.
    static QVariant idOuNulo(const QVariant &v);

    QSqlDatabase banco() const { return m_banco; }

private:
    QSqlDatabase m_banco;
    // Each query lives at one address while the writer lives.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_preparadas;
};

} // namespace bovanta
