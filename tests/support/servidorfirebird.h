#pragma once
// Test helper: a private Firebird 3 server of the test's own on 127.0.0.1,
// which the test stops and starts again while the program under test keeps
// its connection (a server restarted under a running instance). Set up as
// scripts/servidor-teste.sh sets its server up: its own configuration,
// security database, lock and temporary folders in a temporary folder, a free
// port and a SYSDBA password made at random; the machine's own Firebird setup
// is neither used nor changed.
//
//   ServidorFirebird servidor;
//   if (!servidor.iniciado()) GTEST_SKIP() << servidor.erro();
//   servidor.definirAmbiente();          // BancoTeste connects through it
//   BancoTeste bd;
//   servidor.derrubar();                 // kill -9, as a crashed server
//   servidor.iniciar();                  // back on the same port
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bovanta::teste {

class ServidorFirebird
{
public:
    // portaPedida: the port tried first instead of one found free (a test
    // of this helper gives it one another server holds).
    explicit ServidorFirebird(quint16 portaPedida = 0) : m_porta(portaPedida)
    {
        if (!preparar())
            return;
        // A port found free can be taken by another test's server (another
        // test program running at the same time) before this one binds it:
        // the server then starts on a new one.
        for (int tentativa = 0; !iniciar() && m_portaTomada && tentativa < 5; ++tentativa) {
            derrubar();
            m_porta = portaLivre();
            if (m_porta == 0 || !escreverConfiguracao())
                return;
        }
    }
    ~ServidorFirebird()
    {
        derrubar();
        // The variables as they were (a run against another server keeps its own).
        for (auto it = m_ambienteAnterior.cbegin(); it != m_ambienteAnterior.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }

    bool iniciado() const { return m_processo.state() == QProcess::Running && m_pronto; }
    QString erro() const { return m_erro; }
    QString endereco() const { return QStringLiteral("127.0.0.1/%1").arg(m_porta); }
    QString senha() const { return m_senha; }

    // The variables the test databases (BancoTeste) connect by.
    void definirAmbiente()
    {
        for (const char *nome : {"BOVANTA_TEST_FB_SERVER", "BOVANTA_TEST_FB_USER", "BOVANTA_TEST_FB_PASSWORD"})
            if (!m_ambienteAnterior.contains(nome))
                m_ambienteAnterior.insert(nome, qEnvironmentVariableIsSet(nome) ? qgetenv(nome) : QByteArray());
        qputenv("BOVANTA_TEST_FB_SERVER", endereco().toLocal8Bit());
        qputenv("BOVANTA_TEST_FB_USER", "SYSDBA");
        qputenv("BOVANTA_TEST_FB_PASSWORD", m_senha.toLocal8Bit());
    }

    // Starts the server (again) and waits, with a generous deadline, until
    // it answers on its port.
    bool iniciar()
    {
        if (m_raiz.path().isEmpty() || m_processo.state() != QProcess::NotRunning)
            return iniciado();
        m_pronto = false;
        m_processo.setProcessEnvironment(ambienteServidor());
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.setStandardOutputFile(QProcess::nullDevice());
        m_processo.start(m_servidor, {});
        if (!m_processo.waitForStarted(30000)) {
            m_erro = QStringLiteral("the Firebird server did not start: ") + m_processo.errorString();
            return false;
        }
        m_portaTomada = false;
        for (int i = 0; i < 600 && m_processo.state() == QProcess::Running; ++i) {
            if (atende()) {
                // Whoever answers is this server, or another server holds
                // the port (this one cannot listen on it, and the other
                // would refuse this one's password).
                if (ouveNaPorta()) {
                    m_pronto = true;
                    return true;
                }
                m_portaTomada = true;
                m_erro = QStringLiteral("another server holds 127.0.0.1/%1").arg(m_porta);
                return false;
            }
            QThread::msleep(100);
        }
        m_erro = QStringLiteral("the Firebird server did not answer on 127.0.0.1/%1").arg(m_porta);
        return false;
    }

    // Kills the server at once (as a crash or a power cut does) and waits
    // until it is gone.
    void derrubar()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_processo.processId()), SIGKILL);
        m_processo.waitForFinished(60000);
        m_pronto = false;
    }

private:
    bool preparar()
    {
        m_servidor = qEnvironmentVariable("BOVANTA_FIREBIRD_SERVER", QStringLiteral("/usr/sbin/firebird"));
        QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
        if (isql.isEmpty())
            isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb3"));
        QString base;
        for (const QString &d : {QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/firebird/3.0")})
            if (QFileInfo(d + QStringLiteral("/plugins")).isDir()) {
                base = d;
                break;
            }
        if (!QFileInfo(m_servidor).isExecutable() || isql.isEmpty() || base.isEmpty()) {
            m_erro = QStringLiteral("Firebird 3 server or isql not found (firebird3.0-server, firebird3.0-utils)");
            return false;
        }
        if (!m_raiz.isValid()) {
            m_erro = QStringLiteral("no temporary folder");
            return false;
        }
        // A port free now; the server keeps it across its restarts.
        if (m_porta == 0)
            m_porta = portaLivre();
        if (m_porta == 0) {
            m_erro = QStringLiteral("no free port");
            return false;
        }
        const QString chars = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
        for (int i = 0; i < 24; ++i)
            m_senha += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));

        const QDir raiz(m_raiz.path());
        raiz.mkpath(QStringLiteral("lock"));
        raiz.mkpath(QStringLiteral("tmp"));
        for (const char *f : {"plugins", "intl", "lib", "UDF", "firebird.msg", "plugins.conf"})
            if (QFileInfo::exists(base + u'/' + QLatin1String(f)))
                QFile::link(base + u'/' + QLatin1String(f), raiz.filePath(QLatin1String(f)));
        const QString seguranca = raiz.filePath(QStringLiteral("security3.fdb"));
        if (!escreverConfiguracao())
            return false;
        QFile bancos(raiz.filePath(QStringLiteral("databases.conf")));
        if (!bancos.open(QIODevice::WriteOnly))
            return false;
        bancos.write("security.db = " + seguranca.toLocal8Bit() + "\n");
        bancos.close();

        // The password goes through standard input, never on a command line.
        QProcess criar;
        criar.setProcessEnvironment(ambienteServidor());
        criar.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
        if (!criar.waitForStarted(30000)) {
            m_erro = QStringLiteral("isql did not start");
            return false;
        }
        criar.write(QStringLiteral("create database '%1';\ncreate or alter user SYSDBA password '%2' using plugin Srp;\n"
                                   "commit;\n")
                        .arg(seguranca, m_senha)
                        .toLocal8Bit());
        criar.closeWriteChannel();
        if (!criar.waitForFinished(120000) || criar.exitCode() != 0 || !QFile::exists(seguranca)) {
            m_erro = QStringLiteral("the server's security database could not be made: ")
                     + QString::fromLocal8Bit(criar.readAllStandardError());
            return false;
        }
        return true;
    }

    bool escreverConfiguracao()
    {
        const QDir raiz(m_raiz.path());
        QFile conf(raiz.filePath(QStringLiteral("firebird.conf")));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        conf.write(QStringLiteral("RemoteBindAddress = 127.0.0.1\nRemoteServicePort = %1\nSecurityDatabase = %2\n"
                                  "IpcName = bovanta_teste_%1\nUdfAccess = None\n")
                       .arg(m_porta)
                       .arg(raiz.filePath(QStringLiteral("security3.fdb")))
                       .toLocal8Bit());
        return conf.error() == QFileDevice::NoError;
    }

    // Whether the socket listening on the port belongs to this server's
    // process (read from /proc; where it cannot be read, taken on trust).
    bool ouveNaPorta() const
    {
        QFile tcp(QStringLiteral("/proc/net/tcp"));
        if (!tcp.open(QIODevice::ReadOnly))
            return true;
        const QByteArray porta = ':' + QByteArray::number(m_porta, 16).toUpper().rightJustified(4, '0');
        QByteArray inode;
        tcp.readLine();   // the titles
        while (inode.isEmpty() && !tcp.atEnd()) {
            const QList<QByteArray> c = tcp.readLine().simplified().split(' ');
            // local address, state 0A (listening), inode
            if (c.size() > 9 && c[1].endsWith(porta) && c[3] == "0A")
                inode = c[9];
        }
        if (inode.isEmpty())
            return false;
        const QByteArray alvo = "socket:[" + inode + ']';
        const QString pasta = QStringLiteral("/proc/%1/fd").arg(m_processo.processId());
        const QStringList fds = QDir(pasta).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &fd : fds) {
            char destino[64];
            const ssize_t n = ::readlink(QFile::encodeName(pasta + u'/' + fd).constData(), destino, sizeof destino);
            if (n > 0 && QByteArray(destino, int(n)) == alvo)
                return true;
        }
        return false;
    }

    static sockaddr_in local(quint16 porta)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(porta);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    static quint16 portaLivre()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return 0;
        sockaddr_in a = local(0);
        socklen_t tamanho = sizeof a;
        quint16 porta = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &tamanho) == 0)
            porta = ntohs(a.sin_port);
        ::close(s);
        return porta;
    }

    bool atende() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return false;
        const sockaddr_in a = local(m_porta);
        const bool ok = ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }

    QProcessEnvironment ambienteServidor() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), m_raiz.path() + QStringLiteral("/lock"));
        env.insert(QStringLiteral("FIREBIRD_TMP"), m_raiz.path() + QStringLiteral("/tmp"));
        return env;
    }

    QTemporaryDir m_raiz{QDir::tempPath() + QStringLiteral("/bovanta-fbserver-XXXXXX")};
    QString m_servidor;
    QString m_senha;
    QString m_erro;
    quint16 m_porta = 0;
    bool m_pronto = false;
    bool m_portaTomada = false;   // another server answered on the port
    QMap<QByteArray, QByteArray> m_ambienteAnterior;   // a null value: the variable was not set
    QProcess m_processo;
};

} // namespace bovanta::teste
