#pragma once
// Test helper: the farm database the report tests lay their rows in.
//
//   class MeuRelatorio : public bovanta::teste::TesteRelatorios { ... };
//   TEST_F(MeuRelatorio, ...) { executar("INSERT INTO LOTES ..."); ... }
//
// TesteRelatorios opens the database (the test stops when it cannot) with
// the Brazilian texts; preparar() then lays the fixture's own rows.
// TesteRelatoriosModulo also puts the central data module on it, with farm 1
// chosen at login, as the report windows expect.
#include "tests/support/bancoteste.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"

#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

namespace bovanta::teste {

class TesteRelatorios : public ::testing::Test
{
protected:
    // The fixture's own globals and rows, once the database is open.
    virtual void preparar() {}

    void executar(const QString &sql, const QVariantList &valores = {}) { executarSql(bd.banco(), sql, valores); }
    void executar(const char *sql, const QVariantList &valores = {}) { executar(QString::fromUtf8(sql), valores); }

    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        Pais = QStringLiteral("br");
        // The windows keep their settings in the program folder's
        // configuracoes.ini: the database's temporary folder, never the
        // folder the tests run in.
        pastaAnterior_ = PastaPrograma;
        PastaPrograma = bd.pasta();
        preparar();
    }
    void TearDown() override { PastaPrograma = pastaAnterior_; }

    BancoTeste bd;

private:
    QString pastaAnterior_;
};

class TesteRelatoriosModulo : public TesteRelatorios
{
protected:
    void SetUp() override
    {
        IdFazenda = 1;
        dmBovanta = &dm;
        TesteRelatorios::SetUp();
    }
    void TearDown() override
    {
        dmBovanta = nullptr;
        TesteRelatorios::TearDown();
    }

    TdmBovanta dm{bd.nomeConexao()};
};

} // namespace bovanta::teste
