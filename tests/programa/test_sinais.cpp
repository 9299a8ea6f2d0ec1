// The main program ended from outside: the desktop's log-out (SIGTERM) and
// Ctrl+C in its terminal (SIGINT) reach the real Bovanta, started headless on
// a program folder and farm database of its own, once the database engine is
// loaded (the engine installs handlers of its own for both signals).
#include "tests/support/arquivoteste.h"
#include "tests/support/bancoteste.h"
#include "core/base/arquivoini.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/syscall.h>

using namespace bovanta;
using bovanta::teste::AcrescentarArquivoTeste;
using bovanta::teste::BancoTeste;
using bovanta::teste::valorUnico;

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program is attached to its farm database: the embedded engine is loaded
// into it, or (tests against a server) the server lists its attachment.
bool conectado(const BancoTeste &bd, qint64 pid)
{
    if (BancoTeste::modoServidor())
        return valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1")
                                          .arg(pid))
                   .toInt()
               > 0;
    return ler(QStringLiteral("/proc/%1/maps").arg(pid)).contains("libEngine12");
}

// The program's main thread waits in its event loop (a dialog's, here the
// login's): blocked in poll nearly all of half a second (a timer may wake it
// for an instant). Before the login it has no loop.
bool esperandoNoLaco(qint64 pid)
{
    const auto emPoll = [pid] {
        const QByteArray linha = ler(QStringLiteral("/proc/%1/syscall").arg(pid));
        const int numero = linha.split(' ').value(0).trimmed().toInt();
        bool poll = numero == SYS_ppoll;
#ifdef SYS_poll
        poll = poll || numero == SYS_poll;
#endif
        return poll;
    };
    int vezes = 0;
    for (int i = 0; i < 10; ++i) {
        vezes += emPoll() ? 1 : 0;
        QThread::msleep(50);
    }
    return vezes >= 8;
}

} // namespace

TEST(ProgramaSinais, SignalClosesTheProgramWithItsCloseSteps)
{
    const std::pair<int, const char *> sinais[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto &[sinal, nome] : sinais) {
        SCOPED_TRACE(nome);
        BancoTeste bd;
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        ASSERT_TRUE(bd.definirSenhaAdmin(QStringLiteral("boi123")));
        const QString pasta = bd.pasta();
        AcrescentarArquivoTeste(pasta + QStringLiteral("Pradelinko.Ini"), "PortaSerial=1\r\n");
        AcrescentarArquivoTeste(pasta + QStringLiteral("configuracoes.ini"), "[janelas]\nlegenda=3\n");
        const QString campos = pasta + QStringLiteral("cfg_grids/fmanimais_fieldsinsearch_grid.cfg");
        AcrescentarArquivoTeste(campos, "ANIMAIS.NOME\r\nLT.CODIGO\r\n");
        if (!BancoTeste::modoServidor()) {
            // The embedded engine opens a database file for one process at a time.
            QSqlDatabase b = bd.banco();
            b.close();
        }

        QProcess programa;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("BOVANTA_PASTA"));
        programa.setProcessEnvironment(env);
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programa.start(QDir(qEnvironmentVariable("BOVANTA_PROGRAM_DIR")).filePath(QStringLiteral("Bovanta")),
                       {QStringLiteral("--pasta=") + pasta});
        ASSERT_TRUE(programa.waitForStarted(10000));

        // Connected (from here the engine's handlers are loaded), then at its
        // login, waiting for the user: the login comes only after the check
        // that the program's transactions are read committed with a bounded
        // wait (a refusal would end the program with its message).
        QElapsedTimer espera;
        espera.start();
        const qint64 pid = programa.processId();
        bool conectou = false, noLogin = false;
        while (!noLogin && programa.state() == QProcess::Running && espera.elapsed() < 60000) {
            conectou = conectou || conectado(bd, pid);
            noLogin = conectou && esperandoNoLaco(pid);
            if (!noLogin)
                QThread::msleep(20);
        }
        ASSERT_TRUE(conectou) << "the program never connected";
        ASSERT_TRUE(noLogin) << "the program never waited at its login";
        ASSERT_EQ(programa.state(), QProcess::Running);

        ASSERT_EQ(::kill(pid_t(pid), sinal), 0);
        const bool terminou = programa.waitForFinished(30000);
        if (!terminou) {
            programa.kill();
            programa.waitForFinished();
        }
        ASSERT_TRUE(terminou) << "the program ran on after " << nome;
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 0);

        // The main window's close steps ran: the list settings were written
        // (the saved legend kept), the search columns saved earlier were left
        // as they were (the list never opened); the program's mark is gone.
        const ArquivoIni ini(pasta + QStringLiteral("configuracoes.ini"));
        EXPECT_EQ(ini.readString(QStringLiteral("ocultar_inativos"), QStringLiteral("id_01"), QStringLiteral("?")), "0");
        EXPECT_EQ(ini.readInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), 0), 3);
        EXPECT_EQ(ler(campos), QByteArray("ANIMAIS.NOME\r\nLT.CODIGO\r\n"));
        EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("Bovanta.lock")));
        // The database was closed and released.
        EXPECT_TRUE(bd.reconectar()) << bd.erro().toStdString();
        if (BancoTeste::modoServidor()) {
            EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$REMOTE_PID = %1")
                                                 .arg(pid))
                          .toInt(),
                      0);
        }
    }
}
