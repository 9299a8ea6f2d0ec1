#pragma once
// A test fixture on its own farm database: `bd` is made fresh for each test,
// and the test stops when it could not be made. A fixture that fills the
// database puts its rows in preparar(), which runs on the open database;
// executar() runs one statement on it (a database error fails the test).
#include "tests/support/bancoteste.h"

#include <gtest/gtest.h>

namespace bovanta::teste {

class TesteBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        preparar();
    }
    virtual void preparar() {}

    void executar(const QString &sql, const QVariantList &valores = {}) { executarSql(bd.banco(), sql, valores); }

    BancoTeste bd;
};

} // namespace bovanta::teste
