#include "core/dados/comandospreparados.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

ComandosPreparados::ComandosPreparados(QSqlDatabase banco) : m_banco(std::move(banco)) {}

ComandosPreparados::~ComandosPreparados() = default;

QSqlQuery &ComandosPreparados::executar(const QString &sql, const QVariantList &valores)
{
    auto it = m_preparadas.find(sql);
    if (it == m_preparadas.end()) {
        auto nova = std::make_shared<ComandoBD>(m_banco);
        nova->setForwardOnly(true);
        if (!nova->prepare(sql))
            throw FalhaComando{TextoErroBD(nova->lastError())};
        it = m_preparadas.insert(sql, nova);
    }
    ComandoBD &q = *it.value();
    q.finish();
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        throw FalhaComando{TextoErroBD(q.lastError())};
    return q;
}

QVariant ComandosPreparados::valor(const QString &sql, const QVariantList &valores)
{
    QSqlQuery &q = executar(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

bool ComandosPreparados::existe(const QString &sql, const QVariantList &valores)
{
    return executar(sql, valores).next();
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
    return v.isNull() || v.toInt() <= 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(v.toInt());
}

} // namespace bovanta
