#pragma once
// Fixture of the register's database tests: a fresh farm database, the
// central data module and the card's data module as the program makes them,
// the register's windows registered, and message boxes answered by a recorder.
#include "tests/support/testebanco.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "tests/support/gravadormensagens.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>
#include <gtest/gtest.h>

namespace bovanta::teste {

class CadastroTeste : public TesteBanco
{
protected:
    void preparar() override
    {
        PastaPrograma = banco.pasta();
        Pais = QStringLiteral("br");
        RetornoDialogo = 0;
        dmBovanta = &dm;
        dmCadAnimal = &cad;
        RegistrarJanelasCadastro();
    }
    void TearDown() override
    {
        // A window a test left open is closed: the registry would hand it,
        // on this test's database, to the next test. Windows that free
        // themselves when closed go before the data modules.
        for (QWidget *janela : QApplication::topLevelWidgets())
            if (janela->isVisible())
                janela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QVariant valor(const QString &sql) { return valorUnico(banco.banco(), sql); }
    int contar(const QString &sql) { return valor(sql).toInt(); }

    BancoTeste &banco = bd;
    TdmBovanta dm{banco.nomeConexao()};
    TdmCadAnimal cad{dm};
    GravadorMensagens gravador;
};

} // namespace bovanta::teste
