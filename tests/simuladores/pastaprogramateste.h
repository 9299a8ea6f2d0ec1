#pragma once
// A throw-away program folder for tests of the companion programs: the device
// settings file pointing a port number at a simulator's pseudo-terminal, the
// exchange files, and a way to run a program in it as a separate process.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace bovanta::simulador {

// How much faster than real time the protocol waits run in tests.
inline constexpr double EscalaTeste = 0.1;

class PastaProgramaTeste
{
public:
    PastaProgramaTeste() { QDir(m_dir.path()).mkpath(QStringLiteral("tmp")); }

    QString caminho() const { return m_dir.path() + QLatin1Char('/'); }
    QString arquivo(const QString &nome) const { return QDir(m_dir.path()).filePath(nome); }

    // The settings file: port `numero` is the simulator's device, no pause
    // after opening, window hidden, plus any further name=value lines.
    void configurar(const QString &dispositivo, const QStringList &extras = {},
                    const QString &chavePorta = QStringLiteral("PORTASERIAL"), int numero = 5,
                    const QString &nomeArquivo = QStringLiteral("pradelinko.ini"))
    {
        QStringList linhas{chavePorta + QStringLiteral("=%1").arg(numero),
                           QStringLiteral("COM%1=%2").arg(numero).arg(dispositivo),
                           QStringLiteral("WAITONCONNECT=0"), QStringLiteral("INTERFACE=0")};
        // Later lines lose to earlier ones: extras come first.
        linhas = extras + linhas;
        escrever(nomeArquivo, linhas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }

    void escrever(const QString &nome, const QByteArray &conteudo) const
    {
        QFile f(arquivo(nome));
        if (f.open(QIODevice::WriteOnly))
            f.write(conteudo);
    }

    QByteArray ler(const QString &nome) const
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool existe(const QString &nome) const { return QFile::exists(arquivo(nome)); }

    QStringList linhas(const QString &nome) const
    {
        QStringList l = QString::fromLatin1(ler(nome)).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    // How a program run ended: in time or not, its exit code and its
    // standard error.
    struct Execucao
    {
        bool terminou = false;
        int codigo = -1;
        QByteArray erro;
        // The last line of the standard error that is not blank.
        QString ultimaLinhaErro() const
        {
            const QList<QByteArray> linhas = erro.trimmed().split('\n');
            return linhas.isEmpty() ? QString() : QString::fromLocal8Bit(linhas.last().trimmed());
        }
    };

    // Runs a program of the build's program folder in this folder, headless
    // (with a screen of its own unless comTela is false), with the fast
    // protocol clock.
    Execucao rodar(const QString &programa, bool comTela = true, int limiteMs = 30000) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (comTela) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            for (const char *nome : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(nome));
        }
        env.insert(QStringLiteral("BOVANTA_ESCALA_RELOGIO"), QString::number(EscalaTeste));
        env.remove(QStringLiteral("BOVANTA_PASTA"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.path());
        p.start(pastaProgramas() + QLatin1Char('/') + programa,
                {QStringLiteral("--pasta=") + m_dir.path()});
        Execucao e;
        e.terminou = p.waitForFinished(limiteMs);
        if (!e.terminou) {
            qWarning("%s: %s", qPrintable(programa), qPrintable(p.errorString()));
            p.kill();
            p.waitForFinished();
        }
        e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        e.erro = p.readAllStandardError();
        return e;
    }

    // The same, only whether it ended in time.
    bool executar(const QString &programa, int limiteMs = 30000) const
    {
        return rodar(programa, true, limiteMs).terminou;
    }

    // The build's program folder: BOVANTA_PROGRAM_DIR, which the test main
    // sets to the folder the test was built for when it is not set already.
    static QString pastaProgramas() { return qEnvironmentVariable("BOVANTA_PROGRAM_DIR"); }

private:
    QTemporaryDir m_dir;
};

} // namespace bovanta::simulador
