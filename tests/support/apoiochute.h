#pragma once
// Helpers for the tests of the download paths, the upgrade program and the
// companion programs: the rows a query gives as text, to compare what a
// routine wrote; a whole file written and read; and the environment a
// companion program runs in under test.
#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace bovanta::teste {

// Calls porLinha(query) on each row of sql; a statement that fails is a test
// failure naming it, and visits no row.
template <typename PorLinha>
void ParaCadaLinha(const QSqlDatabase &banco, const QString &sql, PorLinha porLinha)
{
    QSqlQuery q(banco);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return;
    }
    while (q.next())
        porLinha(q);
}

// The rows of sql, each "v1|v2|...": a null as `nulo`, every value trimmed
// when `aparar`.
inline QStringList LinhasConsulta(const QSqlDatabase &banco, const QString &sql, const QString &nulo = QStringLiteral("-"),
                                  bool aparar = false)
{
    QStringList linhas;
    ParaCadaLinha(banco, sql, [&](const QSqlQuery &q) {
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i) {
            const QString valor = q.isNull(i) ? nulo : q.value(i).toString();
            v << (aparar ? valor.trimmed() : valor);
        }
        linhas << v.join(QLatin1Char('|'));
    });
    return linhas;
}

// Writes conteudo as the whole file (a failure to open it fails the test).
inline void EscreverArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

// The whole file; empty when it cannot be read.
inline QByteArray LerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The environment of a companion program started by a test: the protocol
// clock ten times as fast, and no program folder inherited from the caller.
inline QProcessEnvironment AmbienteCompanheiro()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BOVANTA_ESCALA_RELOGIO"), QStringLiteral("0.1"));
    env.remove(QStringLiteral("BOVANTA_PASTA"));
    return env;
}

} // namespace bovanta::teste
