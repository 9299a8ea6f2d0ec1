#pragma once
// Fixture of the database tests over a server that goes away: a farm
// database reached through a private Firebird server the test kills and
// starts again (tests/support/testeservidor.h), the central data module
// and the card's as the program makes them, the register's windows
// registered, message boxes answered by a recorder. Skipped when the server
// binaries are not installed.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/testeservidor.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace bovanta::teste {

// A farm database reached through a private server the test kills and
// starts again; the data modules and windows as the program makes them.
class ServidorPerdido : public TesteServidor
{
protected:
    void preparar() override
    {
        // The program folder the windows read their settings from, and the
        // connection opened again takes its parameters from.
        m_pastaAnterior = qgetenv("BOVANTA_PASTA");
        qputenv("BOVANTA_PASTA", banco->pasta().toLocal8Bit());
        PastaPrograma = banco->pasta();
        Pais = QStringLiteral("br");
        IdFazenda = 1;
        RetornoDialogo = 0;
        dm = std::make_unique<TdmBovanta>(banco->nomeConexao());
        cad = std::make_unique<TdmCadAnimal>(*dm);
        dmBovanta = dm.get();
        dmCadAnimal = cad.get();
        RegistrarJanelasCadastro();
        gravador = std::make_unique<GravadorMensagens>();
    }
    void TearDown() override
    {
        if (!dm)
            return;
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        for (QWidget *janela : QApplication::topLevelWidgets())
            if (janela->isVisible())
                janela->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmCadAnimal = nullptr;
        dmBovanta = nullptr;
        if (m_pastaAnterior.isEmpty())
            qunsetenv("BOVANTA_PASTA");
        else
            qputenv("BOVANTA_PASTA", m_pastaAnterior);
    }

    // The next write of the data set is followed by the server's death,
    // before the save's commit; the data set's own hook still runs first.
    void derrubarAposGravar(Consulta &q)
    {
        m_ganchoOriginal = q.depoisDeGravar;
        q.depoisDeGravar = [this](Consulta &c) {
            if (m_ganchoOriginal)
                m_ganchoOriginal(c);
            servidor.derrubar();
        };
    }
    void restaurarGancho(Consulta &q) { q.depoisDeGravar = m_ganchoOriginal; }

    // Read through a connection of its own: the program's is the one the
    // dead server left behind, and the program opens it again.
    QString texto(const QString &sql)
    {
        const QString nome = QStringLiteral("conferencia");
        QString r;
        {
            QSqlDatabase outra = banco->segundaConexao(nome);
            EXPECT_TRUE(outra.isOpen()) << outra.lastError().text().toStdString();
            r = valorUnico(outra, sql).toString();
            outra.close();
        }
        QSqlDatabase::removeDatabase(nome);
        return r;
    }
    static void digitar(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

    std::unique_ptr<TdmBovanta> dm;
    std::unique_ptr<TdmCadAnimal> cad;
    std::unique_ptr<GravadorMensagens> gravador;
    Consulta::Gancho m_ganchoOriginal;
    QByteArray m_pastaAnterior;
};


} // namespace bovanta::teste
