#pragma once
// What the database benchmarks share: the median of a run's timings, the
// first screen's row count, and opening a farm database file with the
// embedded engine as the central connection "cnBD".
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariantList>
#include <QVariantMap>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bovanta::bench {

inline constexpr int primeiraTela = 50;

inline double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds since the timer started.
inline double msDesde(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

[[noreturn]] inline void falhar(const QString &texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    std::exit(1);
}

// Ends the benchmark with the engine's reason when the file does not open.
inline QSqlDatabase abrirBanco(const QString &arquivo)
{
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("cnBD"));
    ParametrosConexao p;
    p.arquivo = QFileInfo(arquivo).absoluteFilePath();
    p.usuario = QStringLiteral("SYSDBA");
    ConfigurarConexao(bd, p);
    if (!bd.open())
        falhar(bd.lastError().text());
    return bd;
}

// The floor's side of an animal's save: the update the save runs, as a plain
// statement (the row's re-read is timed by the caller). Milliseconds.
inline double atualizarAnimalCru(QSqlDatabase &bd, const QVariant &id, int vez)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery u(bd);
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET OBSERVACAO = :P0 WHERE ID_ANIMAL = :P1"));
    u.bindValue(QStringLiteral(":P0"), QStringLiteral("raw %1").arg(vez));
    u.bindValue(QStringLiteral(":P1"), id);
    if (!u.exec())
        falhar(u.lastError().text());
    return t.nsecsElapsed() / 1e6;
}

struct Argumentos
{
    QString arquivo;
    int vezes = 5;
};

// "<farm database file> [--vezes=N]"; ends the benchmark with its usage line
// when no file is given.
inline Argumentos LerArgumentos(const QStringList &argumentos, const char *programa, int vezesPadrao)
{
    Argumentos r;
    r.vezes = vezesPadrao;
    for (const QString &a : argumentos.mid(1)) {
        if (a.startsWith(QLatin1String("--vezes=")))
            r.vezes = qMax(1, a.mid(8).toInt());
        else if (!a.startsWith(QLatin1String("--")))   // options of the benchmark itself
            r.arquivo = a;
    }
    if (r.arquivo.isEmpty()) {
        std::fprintf(stderr, "use: %s <farm database file> [--vezes=N]\n", programa);
        std::exit(2);
    }
    return r;
}

// Runs one statement as it stands, binding by name, and reads every value;
// gives the number of rows.
inline int LerTudoDireto(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(q.lastError().text());
    for (const QString &nome : Consulta::nomesParametros(sql))
        q.bindValue(QLatin1Char(':') + nome, parametros.value(nome));
    if (!q.exec())
        falhar(q.lastError().text());
    const int colunas = q.record().count();
    QVariant lixo;
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    }
    return linhas;
}

// The same with values bound in order ("?" placeholders).
inline int LerTudoDiretoPosicional(QSqlDatabase &bd, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        falhar(q.lastError().text());
    const int colunas = q.record().count();
    QVariant lixo;
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    }
    return linhas;
}

// The value of "<prefixo>N" among the arguments, else padrao (at least 1).
inline int OpcaoInteira(const QStringList &argumentos, const char *prefixo, int padrao)
{
    const QString p = QLatin1String(prefixo);
    for (const QString &s : argumentos)
        if (s.startsWith(p))
            return qMax(1, s.mid(p.size()).toInt());
    return padrao;
}

// The newest n animals that have an internal number: their keys and numbers.
inline void AnimaisComNumero(QSqlDatabase &bd, int n, QList<int> &ids, QStringList &codigos)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT FIRST %1 ID_ANIMAL, COD_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL IS NOT NULL "
                               "ORDER BY ID_ANIMAL DESC").arg(n)))
        falhar(q.lastError().text());
    while (q.next()) {
        ids << q.value(0).toInt();
        codigos << q.value(1).toString();
    }
    if (ids.size() < n)
        falhar(QStringLiteral("the database holds fewer than %1 animals with a number").arg(n));
}

} // namespace bovanta::bench
