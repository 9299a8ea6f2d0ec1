/*
 * Keeps one ComandoBD per statement text, made and prepared on the first call and reused after
 * that. executar binds the values by position and runs the statement, and valor, existe and
 * gerador read the first row of that run. Every failure in the prepare, the run or the reading of
 * the rows leaves as a FalhaComando with the database's text, for the writer's caller to catch.
 */
#include "core/dados/comandospreparados.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

ComandosPreparados::ComandosPreparados(QSqlDatabase banco) : m_banco(std::move(banco)) {}

ComandosPreparados::~ComandosPreparados() = default;

ComandoBD &ComandosPreparados::executar(const QString &sql, const QVariantList &valores)
{
    auto it = m_preparadas.find(sql);
    if (it == m_preparadas.end()) {
        auto nova = std::make_shared<ComandoBD>(m_banco);
        nova->setForwardOnly(true);
        if (!nova->prepare(sql))
            throw FalhaComando{TextoErroBD(nova->lastError())};
        // Stored only once prepared, so a statement that failed to prepare is made anew on the
        // next call.
        it = m_preparadas.insert(sql, nova);
    }
    ComandoBD &q = *it.value();
    // Ends the previous run of this statement before new values are bound, so a reference returned
    // by an earlier call no longer holds its rows.
    q.finish();
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw FalhaComando{TextoErroBD(q.lastError())};
    return q;
}

QVariant ComandosPreparados::valor(const QString &sql, const QVariantList &valores)
{
    ComandoBD &q = executar(sql, valores);
    if (q.next())
        return q.value(0);
    exigirFimDasLinhas(q);
    return QVariant();
}

bool ComandosPreparados::existe(const QString &sql, const QVariantList &valores)
{
    ComandoBD &q = executar(sql, valores);
    if (q.next())
        return true;
    exigirFimDasLinhas(q);
    return false;
}

void ComandosPreparados::exigirFimDasLinhas(const ComandoBD &q)
{
    // No row because the rows could not be read (the server gone under the
    // read) is no answer: the writer stops with the error.
    if (q.lastError().isValid())
        throw FalhaComando{TextoErroBD(q.lastError())};
}

int ComandosPreparados::gerador(const char *nome)
{
    const QVariant v = valor(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(nome)));
    if (!v.isValid())
        throw FalhaComando{QStringLiteral("Gerador %1 sem valor.").arg(QLatin1String(nome))};
    return v.toInt();
}

void ComandosPreparados::exigir(bool ok, const QString &erro)
{
    if (!ok)
        throw FalhaComando{erro};
}

QVariant ComandosPreparados::idOuNulo(const QVariant &v)
{
    // Example: 0, -3 or a null give a null of type Int, and "12" gives 12.
    return v.isNull() || v.toInt() <= 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
}

} // namespace bovanta
