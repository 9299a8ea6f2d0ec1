// The Readerpull program run as a subprocess in a temporary program folder,
// against the reader simulator, with protocol waits 50 times shorter.
#include "companions/serial/copiaunica.h"
#include "tests/simuladores/simuladorleitor.h"
#include "tests/support/apoiochute.h"
#include "tests/support/meiocheio.h"
#include "core/base/gravacaoarquivo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using namespace bovanta::simulador;

namespace {

QByteArray tipos(std::uint8_t t)
{
    QByteArray b;
    b.append(static_cast<char>(t));
    b.append('\0');
    return b;
}

QByteArray texto30(const QByteArray &t)
{
    return t.leftJustified(30, ' ');
}

// The scripted reader of most cases.
ConteudoLeitor conteudoPadrao()
{
    ConteudoLeitor c;
    c.eventos = {
        registroEvento(76, 1, 0x02, "Lote: 3"),
        registroEvento(999, 90000000055ull, 0x80, "Contagem:"),  // service: left out
        registroEvento(76, 2, 0x4F, "Sisbov:"),
        registroEvento(76, 3, 0x15, QByteArray("Desconhecido\0X", 14)),
    };
    c.registros = {
        registroLeitura(15, 6, 9, 30, 76, 123, "AB", tipos(0x3A)),
        QByteArray(23, '\xFF'), // erased record: no line
        registroLeitura(1, 12, 23, 59, 76, 5, QByteArray("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8),
                        tipos(0x4F)),
        registroLeitura(2, 3, 4, 5, 55, 456, "\xC9gua", tipos(0x34)),
    };
    return c;
}

struct Execucao
{
    int codigo = -1;
    qint64 ms = 0;
    QByteArray erro; // standard error
};

class Readerpull : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        programa = QStringLiteral(READERPULL_PROGRAMA);
        ASSERT_TRUE(QFile::exists(programa)) << programa.toStdString();
        ASSERT_TRUE(QFile::copy(QStringLiteral(READERPULL_EVENTOS_CSV), arquivo("eventos.csv")));
    }

    QString arquivo(const QString &nome) const { return QDir(pasta.path()).filePath(nome); }

    void configurar(SimuladorLeitor &sim, const QByteArray &extra = {}, int porta = 1)
    {
        QFile f(arquivo("pradelinko.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PORTASERIAL=" + QByteArray::number(porta) + "\r\nISO=1\r\nINTERFACE=0\r\n"
                "WAITONCONNECT=0\r\nCOM" + QByteArray::number(porta) + "="
                + sim.caminhoEscravo().toLocal8Bit() + "\r\n" + extra);
    }

    Execucao rodar(const QStringList &argumentos = {})
    {
        QProcess p;
        p.setWorkingDirectory(pasta.path());
        p.setProcessEnvironment(bovanta::teste::AmbienteCompanheiro());
        QElapsedTimer t;
        t.start();
        p.start(programa, argumentos);
        EXPECT_TRUE(p.waitForFinished(60000));
        Execucao e;
        e.codigo = p.exitCode();
        e.ms = t.elapsed();
        e.erro = p.readAllStandardError();
        return e;
    }

    QByteArray ler(const QString &nome) const
    {
        QFile f(arquivo(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    bool existe(const QString &nome) const { return QFile::exists(arquivo(nome)); }

    QTemporaryDir pasta;
    QString programa;
};

const QByteArray EventosEsperados =
    "076000000000001;" + texto30("Lote: 3") + ";NORMAL;001;004\r\n"
    "076000000000002;" + texto30("Sisbov:") + ";SISBOV;001;014\r\n"
    "076000000000003;" + texto30(QByteArray("Desconhecido\0X", 14)) + ";DATA\r\n";

const QByteArray DadosEsperados = "15/06;09:30;076000000000123;AB        \r\n"
                                  "01/12;23:59;076000000000005;0123456789ABCDE\r\n"
                                  "02/03;04:05;055000000000456;\xC9gua      \r\n";

} // namespace

TEST_F(Readerpull, DownloadCompletoByteAByte)
{
    for (const char *interfaceValor : {"0", "1"}) {
        SCOPED_TRACE(interfaceValor);
        QFile::remove(arquivo("Dados.txt"));
        QFile::remove(arquivo("dados_eventos.txt"));
        SimuladorLeitor sim(conteudoPadrao());
        sim.iniciar();
        configurar(sim, QByteArray("INTERFACE=") + interfaceValor + "\r\n");
        // The first INTERFACE line wins: write the file again with it first.
        QFile f(arquivo("pradelinko.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("INTERFACE=") + interfaceValor + "\r\nPORTASERIAL=1\r\nISO=1\r\n"
                "WAITONCONNECT=0\r\nCOM1=" + sim.caminhoEscravo().toLocal8Bit() + "\r\n");
        f.close();
        rodar();
        EXPECT_EQ(ler("dados_eventos.txt"), EventosEsperados);
        EXPECT_EQ(ler("Dados.txt"), DadosEsperados);
        // T, W, then one G per record, each after its head byte.
        EXPECT_EQ(sim.contagem('T'), 1);
        EXPECT_EQ(sim.contagem('W'), 1);
        EXPECT_EQ(sim.contagem('G'), 4);
        for (const auto &c : sim.comandos())
            EXPECT_TRUE(c.comCabeca);
    }
}

TEST_F(Readerpull, PastaPelaOpcaoECabecaDoArquivo)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.definirCabeca(0x37);
    sim.iniciar();
    configurar(sim, "CABECA=37\r\n");
    // Run from another working folder: --pasta names the program folder.
    QTemporaryDir outra;
    QProcess p;
    p.setWorkingDirectory(outra.path());
    p.setProcessEnvironment(bovanta::teste::AmbienteCompanheiro());
    p.start(programa, {QStringLiteral("--pasta=") + pasta.path()});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(ler("Dados.txt"), DadosEsperados);
    EXPECT_EQ(sim.bytesRecebidos().left(3), QByteArray("\x37\x02\x54", 3));
}

TEST_F(Readerpull, SilencioNoSegundoGNaoDeixaDadosTxt)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.adicionarFalha({'G', 2, Falha::Silencio, 0});
    sim.iniciar();
    configurar(sim);
    rodar();
    EXPECT_FALSE(existe("Dados.txt"));
    EXPECT_EQ(ler("dados_eventos.txt"), EventosEsperados);
    EXPECT_EQ(sim.contagem('G'), 2); // stopped at the unanswered command
}

TEST_F(Readerpull, SemDefinicoesEContagemZero)
{
    ConteudoLeitor c = conteudoPadrao();
    c.contagemEventos = 255;
    c.contagemRegistros = 0;
    SimuladorLeitor sim(c);
    sim.iniciar();
    configurar(sim);
    // A file left under the other spelling is the one replaced.
    QFile velho(arquivo("dados.txt"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho\r\n");
    velho.close();
    rodar();
    EXPECT_FALSE(existe("dados_eventos.txt"));
    EXPECT_FALSE(existe("Dados.txt"));
    EXPECT_EQ(ler("dados.txt"), QByteArray());
    EXPECT_EQ(sim.contagem('G'), 0);
}

// A file that cannot be written (the disk full, here the size limit the
// program inherits) ends the download with its own exit status and the file
// and the reason as the last line of the standard error; nothing more is
// asked of the reader and no file is left, with or without the window.
TEST_F(Readerpull, ArquivoQueNaoPodeSerGravadoTerminaComErroEMotivo)
{
    struct Caso
    {
        const char *nome;
        const char *interface;
        rlim_t limite;          // bytes a file may hold
        bool comDefinicoes;     // without them only Dados.txt is written
        const char *arquivo;    // the file refused
        int comandosW;          // the records asked for after it
    };
    // The lock file takes about a hundred bytes; the download's files more
    // than 200 here.
    const Caso casos[] = {
        {"trava", "0", 8, true, "Readerpull.lock", 0},
        {"eventos_sem_janela", "0", 200, true, "dados_eventos.txt", 0},
        {"dados_com_janela", "1", 200, false, "Dados.txt", 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ConteudoLeitor conteudo = conteudoPadrao();
        for (int i = 0; i < 10; ++i) {
            conteudo.eventos.push_back(registroEvento(76, 10 + i, 0x02, "Lote: " + QByteArray::number(10 + i)));
            conteudo.registros.push_back(registroLeitura(3, 4, 10, i, 76, 300 + i, "CD", tipos(0x3A)));
        }
        if (!c.comDefinicoes)
            conteudo.contagemEventos = 255;
        SimuladorLeitor sim(conteudo);
        sim.iniciar();
        QFile f(arquivo("pradelinko.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("INTERFACE=") + c.interface + "\r\nPORTASERIAL=1\r\nISO=1\r\n"
                "WAITONCONNECT=0\r\nCOM1=" + sim.caminhoEscravo().toLocal8Bit() + "\r\n");
        f.close();
        Execucao e;
        {
            bovanta::teste::LimiteTamanho disco(c.limite);
            disco.encher();
            e = rodar();
        }
        EXPECT_EQ(e.codigo, bovanta::SaidaArquivoNaoGravado);
        const QList<QByteArray> linhas = e.erro.trimmed().split('\n');
        EXPECT_EQ(QString::fromLocal8Bit(linhas.last().trimmed()),
                  QStringLiteral("Readerpull: ") + arquivo(QLatin1String(c.arquivo)) + QStringLiteral(": File too large"))
            << e.erro.toStdString();
        EXPECT_FALSE(existe("dados_eventos.txt"));
        EXPECT_FALSE(existe("Dados.txt"));
        EXPECT_EQ(sim.contagem('W'), c.comandosW);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("dados"), Qt::CaseInsensitive),
                  QStringList());
        EXPECT_FALSE(existe("Readerpull.lock"));
    }
}

TEST_F(Readerpull, DefinicaoIncompletaNaoDeixaEventos)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.adicionarFalha({'T', 1, Falha::QuadroCortado, 2 + 41 + 20});
    sim.iniciar();
    configurar(sim);
    rodar();
    EXPECT_FALSE(existe("dados_eventos.txt"));
    EXPECT_EQ(ler("Dados.txt"), DadosEsperados); // the other exchange still runs
}

TEST_F(Readerpull, QuadroCortadoOuComprimentoGrandeTerminamLogo)
{
    struct Caso
    {
        const char *nome;
        FalhaRoteiro falha;
    };
    const Caso casos[] = {
        {"G cortado", {'G', 1, Falha::QuadroCortado, 5}},
        {"W com comprimento 200", {'W', 1, Falha::ComprimentoErrado, 200}},
        {"G com ruido", {'G', 3, Falha::Ruido, 40}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(arquivo("Dados.txt"));
        SimuladorLeitor sim(conteudoPadrao());
        sim.adicionarFalha(c.falha);
        sim.iniciar();
        configurar(sim);
        const Execucao e = rodar();
        EXPECT_FALSE(existe("Dados.txt"));
        // Fast clock: the whole run is a few protocol time-outs, not one per missing byte.
        EXPECT_LT(e.ms, 10000);
    }
}

TEST_F(Readerpull, PortaCemRecusadaSemTocarODispositivo)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.iniciar();
    const int fd = ::open(sim.caminhoEscravo().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::cfsetispeed(&t, B1200);
    ::cfsetospeed(&t, B1200);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    configurar(sim, {}, 100);
    rodar();
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B1200));
    ::close(fd);
    EXPECT_TRUE(sim.bytesRecebidos().isEmpty());
    EXPECT_FALSE(existe("Dados.txt"));
    EXPECT_FALSE(existe("dados_eventos.txt"));
}

TEST_F(Readerpull, SegundaCopiaRecusada)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.iniciar();
    // The first copy holds the port for a while: 100 s asked after connecting,
    // the most the setting allows (60 s of protocol time), 6 s with the fast clock.
    configurar(sim, "WAITONCONNECT=100000\r\n");
    QFile f(arquivo("pradelinko.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("WAITONCONNECT=100000\r\nPORTASERIAL=1\r\nISO=1\r\nINTERFACE=0\r\nCOM1="
            + sim.caminhoEscravo().toLocal8Bit() + "\r\n");
    f.close();
    QProcess primeira;
    primeira.setWorkingDirectory(pasta.path());
    primeira.setProcessEnvironment(bovanta::teste::AmbienteCompanheiro());
    primeira.start(programa, {});
    ASSERT_TRUE(primeira.waitForStarted());
    // Wait until the first copy holds its lock.
    QElapsedTimer espera;
    espera.start();
    while (!existe("Readerpull.lock") && espera.elapsed() < 60000)
        QThread::msleep(10);
    ASSERT_TRUE(existe("Readerpull.lock"));

    const Execucao segunda = rodar();
    EXPECT_EQ(primeira.state(), QProcess::Running); // the second ended while the first works
    EXPECT_TRUE(sim.bytesRecebidos().isEmpty());    // and touched nothing:
    EXPECT_FALSE(segunda.erro.contains("did not open")) << segunda.erro.constData(); // not even the port

    ASSERT_TRUE(primeira.waitForFinished(60000));
    EXPECT_EQ(ler("Dados.txt"), DadosEsperados);    // the first copy finished its job
    EXPECT_FALSE(existe("Readerpull.lock"));
}

TEST_F(Readerpull, CabecaInvalidaNaoEnviaNada)
{
    SimuladorLeitor sim(conteudoPadrao());
    sim.iniciar();
    configurar(sim, {});
    QFile f(arquivo("pradelinko.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CABECA=3A\r\nPORTASERIAL=1\r\nINTERFACE=0\r\nCOM1=" + sim.caminhoEscravo().toLocal8Bit());
    f.close();
    rodar();
    EXPECT_TRUE(sim.bytesRecebidos().isEmpty());
    EXPECT_FALSE(existe("Dados.txt"));
}
