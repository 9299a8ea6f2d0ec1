#pragma once
// The program as the herd and reproduction window tests run it on a test
// farm database: the database's folder as the program folder (BOVANTA_PASTA
// and PastaPrograma) and the central data module over that database as
// dmBovanta; a key pressed on a widget; a date written in a test; a list
// of statements run; and the lines of an inventory as stored.
#include "tests/support/bancoteste.h"

#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QStringList>

#include <initializer_list>

#include <gtest/gtest.h>

namespace bovanta::teste {

// In a fixture's SetUp, once the database opened.
inline void PrepararProgramaTeste(const BancoTeste &bd, TdmBovanta &dm)
{
    qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
    PastaPrograma = bd.pasta();
    dmBovanta = &dm;
}

// In the fixture's TearDown.
inline void FecharProgramaTeste()
{
    dmBovanta = nullptr;
    qunsetenv("BOVANTA_PASTA");
}

// The key `k` (with `m`) pressed on `alvo`.
inline void tecla(QWidget *alvo, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, k, m);
    QApplication::sendEvent(alvo, &e);
}

// A date written yyyy-MM-dd ("2024-03-01"); invalid otherwise.
inline QDate DataIso(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

// The statements (Latin-1 text), run in order; each failure fails the test.
inline void ExecutarSqls(const QSqlDatabase &banco, std::initializer_list<const char *> sqls)
{
    for (const char *sql : sqls)
        executarSql(banco, QString::fromLatin1(sql));
}

// "animal:state" of every line of the inventory `id`, by animal.
inline QStringList LinhasInventario(const QSqlDatabase &banco, int id)
{
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("SELECT FG_ID_ANIMAL, PRESENTE FROM INVENTARIOANIMAIS WHERE FG_ID_INVENTARIO = ? "
                             "ORDER BY FG_ID_ANIMAL"));
    q.addBindValue(id);
    EXPECT_TRUE(q.exec());
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toString());
    return r;
}

} // namespace bovanta::teste
