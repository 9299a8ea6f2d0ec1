#pragma once
// A test fixture on a farm database reached through a private Firebird
// server of the test's own (ServidorFirebird), which the test can kill and
// start again under the program. The test is skipped when the server cannot
// be started here (its binaries not installed) and stopped when the database
// cannot be made; a fixture that fills the database or sets the program's
// variables does so in preparar(), which runs only when both are up.
#include "tests/support/bancoteste.h"
#include "tests/support/servidorfirebird.h"

#include <memory>

#include <gtest/gtest.h>

namespace bovanta::teste {

class TesteServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!servidor.iniciado())
            GTEST_SKIP() << servidor.erro().toStdString();
        servidor.definirAmbiente();
        banco = std::make_unique<BancoTeste>();
        ASSERT_TRUE(banco->ok()) << banco->erro().toStdString();
        preparar();
    }
    virtual void preparar() {}

    // Killed as a crash does and started again while the program sat idle:
    // nothing has noticed the old connection go.
    void reiniciarServidor()
    {
        servidor.derrubar();
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    }

    ServidorFirebird servidor;
    std::unique_ptr<BancoTeste> banco;   // made after the server, gone before it
};

} // namespace bovanta::teste
