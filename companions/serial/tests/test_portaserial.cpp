/*
 * Drives PortaSerial against the pseudo-terminal reader simulator. Each fixture test seeds two
 * reading records and may arm a fault or turn off the head reply; only then does it start the
 * simulator and open its slave end at 19200 baud. The simulator logs every command and raw byte,
 * so tests check both the decoded Quadro and what went down the line. Elapsed times come from the
 * same fast clock the port uses, so time-out bounds are written in the protocol's own constants.
 * The two plain tests cover refusals that must leave the device or the port untouched.
 */
#include "companions/serial/configdispositivo.h"
#include "companions/serial/portaserial.h"
#include "tests/simuladores/simuladorleitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using namespace bovanta::serial;
using namespace bovanta::simulador;

namespace {

// Protocol waits 100 times shorter: a 5 s port time-out lasts 50 ms.
const Relogio &relogioRapido()
{
    // Function-local static: every port and every elapsed-time measurement in the file share this
    // one clock.
    static Relogio r(0.1);
    return r;
}

const QByteArray ComandoW("\x02\x57", 2);

// Packet header followed by the record index, low byte first: comandoG(1) ends in 01 00 and
// comandoG(258) ends in 02 01.
QByteArray comandoG(int i)
{
    QByteArray p("\x04\x47", 2);
    p.append(static_cast<char>(i & 0xFF));
    p.append(static_cast<char>(i >> 8));
    return p;
}

class PortaComSimulador : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConteudoLeitor c;
        c.registros.push_back(registroLeitura(15, 6, 9, 30, 76, 123, "AB", QByteArray("\x32\x00", 2)));
        c.registros.push_back(registroLeitura(1, 2, 3, 4, 55, 456, "XY", QByteArray("\x32\x00", 2)));
        sim = std::make_unique<SimuladorLeitor>(c);
        ASSERT_TRUE(sim->valido());
    }
    // Kept out of SetUp so that a test can arm faults or turn off the head reply before the
    // simulator starts serving.
    void abrir()
    {
        sim->iniciar();
        ASSERT_EQ(porta.abrir(sim->caminhoEscravo(), 19200), PortaSerial::Aberta);
    }

    std::unique_ptr<SimuladorLeitor> sim;
    PortaSerial porta{relogioRapido()};
    Quadro q;
};

} // namespace

TEST_F(PortaComSimulador, ComandoComHandshakeEQuadroCompleto)
{
    abrir();
    ASSERT_TRUE(porta.comandoComResposta(ComandoW, CabecaPadrao, q));
    EXPECT_EQ(q.recebidos(), 3);
    EXPECT_EQ(q.comprimento(), 3);
    // The first two payload bytes are read as a little-endian count; 2 matches the two records
    // pushed in SetUp.
    EXPECT_EQ(q.payload(0) + 256 * q.payload(1), 2);

    ASSERT_TRUE(porta.comandoComResposta(comandoG(1), CabecaPadrao, q));
    // Index 1 fetches the first record, the one pushed with "AB", whose text starts at payload
    // byte 11.
    EXPECT_EQ(q.comprimento(), 24);
    EXPECT_EQ(q.payload(0), 0x15);
    EXPECT_EQ(q.payload(11), 'A');
    // The second record is shorter in nothing, but a shorter reply never shows
    // older bytes: everything past the frame is zero.
    EXPECT_EQ(q.bytes[30], 0);

    const auto cmds = sim->comandos();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_TRUE(cmds[0].comCabeca);
    EXPECT_EQ(cmds[1].pacote, comandoG(1));
    // Head byte right before each packet.
    EXPECT_EQ(sim->bytesRecebidos(), QByteArray(1, char(CabecaPadrao)) + ComandoW
                                         + QByteArray(1, char(CabecaPadrao)) + comandoG(1));
}

TEST_F(PortaComSimulador, CabecaSemRespostaAindaEnviaOPacote)
{
    sim->definirRespostaCabeca(false);
    abrir();
    const auto t0 = relogioRapido().agoraMs();
    ASSERT_TRUE(porta.comandoComResposta(ComandoW, CabecaPadrao, q));
    // The handshake gave up after one port time-out (about 5 s of protocol time).
    EXPECT_GE(relogioRapido().agoraMs() - t0, PrazoCabecaMs);
    EXPECT_EQ(sim->contagem('W'), 1);
}

TEST_F(PortaComSimulador, QuadroCortadoTerminaNoPrimeiroByteQueFalta)
{
    sim->adicionarFalha({'G', 1, Falha::QuadroCortado, 4});
    abrir();
    porta.enviarComando(comandoG(1), CabecaPadrao);
    const auto t0 = relogioRapido().agoraMs();
    // The frame keeps the announced length of 24, while recebidos shows only the 4 bytes that
    // arrived before the cut.
    EXPECT_EQ(porta.lerQuadro(q), ErroQuadro::Curto);
    const auto gasto = relogioRapido().agoraMs() - t0;
    // One port time-out, not one for each of the 20 missing bytes.
    EXPECT_LT(gasto, 3 * PrazoIntervaloMs);
    EXPECT_EQ(q.recebidos(), 4);
    EXPECT_EQ(q.comprimento(), 24);

    // The next command starts clean: the purge drops whatever was left.
    ASSERT_TRUE(porta.comandoComResposta(comandoG(2), CabecaPadrao, q));
    // Index 2 returns the second record, so the leftover bytes of the cut frame did not leak into
    // this read.
    EXPECT_EQ(q.payload(0), 0x01);
}

TEST_F(PortaComSimulador, ComprimentoMaiorQueOBufferEErroDeQuadro)
{
    sim->adicionarFalha({'W', 0, Falha::ComprimentoErrado, 200});
    abrir();
    porta.enviarComando(ComandoW, CabecaPadrao);
    // A length of 200 exceeds the frame buffer, so reading stops right after the length byte
    // instead of waiting for 200 bytes.
    EXPECT_EQ(porta.lerQuadro(q), ErroQuadro::Tamanho);
    EXPECT_EQ(q.recebidos(), 1);
    EXPECT_EQ(q.comprimento(), 200);
    const auto t0 = relogioRapido().agoraMs();
    EXPECT_FALSE(porta.comandoComResposta(ComandoW, CabecaPadrao, q));
    // The next W command also fails, but within three read time-outs, so the bad length does not
    // stall the port.
    EXPECT_LT(relogioRapido().agoraMs() - t0, 3 * PrazoLeituraMs);
}

TEST_F(PortaComSimulador, ComprimentoZeroOuUmSemPayload)
{
    sim->adicionarFalha({'W', 0, Falha::ComprimentoErrado, 1});
    abrir();
    ASSERT_TRUE(porta.comandoComResposta(ComandoW, CabecaPadrao, q));
    EXPECT_EQ(q.recebidos(), 1);
    // A length of 1 is accepted as a complete frame with an empty payload.
    EXPECT_EQ(q.tamanhoPayload(), 0);
}

TEST_F(PortaComSimulador, RuidoNaoPassaPorQuadro)
{
    sim->adicionarFalha({'W', 0, Falha::Ruido, 3});
    abrir();
    // Three noise bytes: whatever their first says, no complete 'W' frame of length 3 with count 2.
    const bool ok = porta.comandoComResposta(ComandoW, CabecaPadrao, q);
    // Only a reply that decodes exactly like a genuine count frame would be a false pass; any
    // other outcome is acceptable.
    EXPECT_FALSE(ok && q.comprimento() == 3 && q.payload(0) == 2);
}

TEST(PortaSerial, PortaCemRecusadaSemTocarODispositivo)
{
    SimuladorLeitor sim;
    ASSERT_TRUE(sim.valido());
    // The device is left at 1200 baud: opening it would set 19200.
    const int fd = ::open(sim.caminhoEscravo().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::cfsetispeed(&t, B1200);
    ::cfsetospeed(&t, B1200);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);

    const auto cfg = ConfigDispositivo::deTexto(
        QByteArray("PORTASERIAL=100\r\nWAITONCONNECT=0\r\nCOM100=") + sim.caminhoEscravo().toLocal8Bit());
    PortaSerial porta(relogioRapido());
    // ConectarLeitor refuses port 100 even though COM100 maps to a working device.
    EXPECT_FALSE(ConectarLeitor(porta, cfg));
    EXPECT_FALSE(porta.aberta());
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B1200));

    // Port 99 on the same device opens.
    const auto cfg99 = ConfigDispositivo::deTexto(
        QByteArray("PORTASERIAL=99\r\nWAITONCONNECT=0\r\nCOM99=") + sim.caminhoEscravo().toLocal8Bit());
    EXPECT_TRUE(ConectarLeitor(porta, cfg99));
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    DesconectarLeitor(porta);
    ::close(fd);
}

TEST(PortaSerial, DispositivoAusenteOuNaoTerminal)
{
    PortaSerial porta(relogioRapido());
    EXPECT_EQ(porta.abrir("/dev/nao-existe-bovanta", 19200), PortaSerial::NaoAbriu);
    QTemporaryDir dir;
    const QString arq = QDir(dir.path()).filePath("arquivo");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // A regular file opens but is not a terminal, so configuring it fails and the port is left
    // closed.
    EXPECT_EQ(porta.abrir(arq, 19200), PortaSerial::ConfiguracaoRecusada);
    EXPECT_FALSE(porta.aberta());
}
