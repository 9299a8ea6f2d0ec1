// The real Bovanta on a farm database whose transactions are not read
// committed with record versions (the library tests/programa/isolamentoteste
// preloaded into it changes the parameters the program passes): it says why
// and stops before the login, and no main window is ever shown.
#include "tests/support/arquivoteste.h"
#include "tests/support/bancoteste.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::AcrescentarArquivoTeste;
using bovanta::teste::BancoTeste;

// What the preloaded library saw on the screen, one line a window or box.
QStringList lerTela(const QString &relatorio)
{
    QFile f(relatorio);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       : QStringList();
}

TEST(ProgramaIsolamento, TransactionsThatAreNotReadCommittedWithRecordVersionsStopTheProgramWithItsReason)
{
    struct Caso
    {
        const char *nome;
        const char *modo;     // empty: the parameters the program passes, unchanged
        const char *achado;   // what the check found, as text 1130 names it
    };
    const Caso casos[] = {
        {"snapshot", "concorrencia", "MON$ISOLATION_MODE = 1, MON$LOCK_TIMEOUT = 5"},
        {"read committed without record versions", "sem_versao", "MON$ISOLATION_MODE = 3, MON$LOCK_TIMEOUT = 5"},
        // The same library on the accepting path sees the login: its "no window" is not blind.
        {"the program's own parameters", "", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste bd;
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        ASSERT_TRUE(bd.definirSenhaAdmin(QStringLiteral("boi123")));
        const QString pasta = bd.pasta();
        AcrescentarArquivoTeste(pasta + QStringLiteral("Pradelinko.Ini"), "PortaSerial=1\r\n");
        if (!BancoTeste::modoServidor()) {
            // The embedded engine opens a database file for one process at a time.
            QSqlDatabase b = bd.banco();
            b.close();
        }
        QTemporaryDir dir;
        const QString relatorio = dir.filePath(QStringLiteral("tela.txt"));

        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("BOVANTA_PASTA"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(BOVANTA_ISOLAMENTO_TESTE));
        env.insert(QStringLiteral("BOVANTA_TESTE_ISOLAMENTO"), QLatin1String(c.modo));
        env.insert(QStringLiteral("BOVANTA_TESTE_RELATORIO"), relatorio);
        programa.setProcessEnvironment(env);
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QDir(qEnvironmentVariable("BOVANTA_PROGRAM_DIR")).filePath(QStringLiteral("Bovanta")),
                       {QStringLiteral("--pasta=") + pasta});
        ASSERT_TRUE(programa.waitForStarted(10000));
        if (!c.achado) {
            // At its login, waiting for the user: ended from outside.
            const bool login = QTest::qWaitFor([&] { return lerTela(relatorio).contains(QStringLiteral("janela bovanta::TfmLOGIN")); },
                                               60000);
            programa.terminate();
            EXPECT_TRUE(login) << lerTela(relatorio).join(QLatin1Char('|')).toStdString();
        }
        // A box is answered by the preloaded library; the program then ends.
        const bool terminou = programa.waitForFinished(60000);
        if (!terminou) {
            programa.kill();
            programa.waitForFinished();
        }
        ASSERT_TRUE(terminou) << "the program ran on";
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        if (!c.achado)
            continue;

        const QStringList visto = lerTela(relatorio);
        const QString esperado = TextoIdioma(1130).arg(QDir::toNativeSeparators(bd.arquivo()), QLatin1String(c.achado));
        EXPECT_TRUE(visto.contains(QStringLiteral("caixa ") + esperado)) << visto.join(QLatin1Char('|')).toStdString();
        for (const QString &linha : visto) {
            EXPECT_FALSE(linha.startsWith(QLatin1String("janela"))) << "shown: " << linha.toStdString();
        }
        EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Bovanta.lock")));
    }
}
