/*
 * Drives the reader link over a raw POSIX terminal descriptor m_fd, with m_falhaLinha telling a
 * failing line from a time-out after each read or write. ler and escrever loop over non-blocking
 * calls and wait through esperarDescritor, every deadline counted in the Relogio's protocol
 * milliseconds. The handshake, the frame reader and their retry loops are built on those two, and
 * ConectarLeitor opens the configured port before any of them.
 */
#include "companions/serial/portaserial.h"
#include "companions/serial/configdispositivo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace bovanta::serial {

namespace {

// Any rate not listed, such as 14400, returns false, and abrir then answers ConfiguracaoRecusada.
bool velocidade(int baud, speed_t &s)
{
    switch (baud) {
    case 1200: s = B1200; return true;
    case 2400: s = B2400; return true;
    case 4800: s = B4800; return true;
    case 9600: s = B9600; return true;
    case 19200: s = B19200; return true;
    case 38400: s = B38400; return true;
    case 57600: s = B57600; return true;
    case 115200: s = B115200; return true;
    case 230400: s = B230400; return true;
    default: return false;
    }
}

} // namespace

PortaSerial::PortaSerial(const Relogio &relogio) : m_relogio(relogio) {}

PortaSerial::~PortaSerial()
{
    fechar();
}

int PortaSerial::abrir(const QString &dispositivo, int baud)
{
    // Reopening first releases the previous descriptor and its flock.
    fechar();
    m_falhaLinha = false;
    if (dispositivo.isEmpty())
        return NaoAbriu;
    const QByteArray caminho = dispositivo.toLocal8Bit();
    // O_NONBLOCK keeps open, read and write from blocking, so every wait goes through poll with
    // the clock's deadlines.
    const int fd = ::open(caminho.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return NaoAbriu;
    // Not shared: a second program (or a second open here) is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return NaoAbriu;
    }
    speed_t s{};
    termios t{};
    if (!::isatty(fd) || !velocidade(baud, s) || ::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return ConfiguracaoRecusada;
    }
    const tcflag_t paradas = t.c_cflag & CSTOPB; // stop bits as the port had them
    ::cfmakeraw(&t);
    // Clears software flow control, parity checking and break handling so each byte arrives as
    // sent.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK | BRKINT
                                        | PARMRK | IGNPAR);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CLOCAL | CREAD | paradas;
    t.c_cc[VMIN] = 1; // with O_NONBLOCK: no data gives EAGAIN, 0 only at end of line
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, s) != 0 || ::cfsetospeed(&t, s) != 0
        || ::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return ConfiguracaoRecusada;
    }
    ::ioctl(fd, TIOCEXCL);
    int linhas = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &linhas); // DTR and RTS off; a pseudo-terminal has neither
    // Stored only after every setting took; neither ioctl result above is checked, and TIOCEXCL
    // refuses later opens of the tty.
    m_fd = fd;
    return Aberta;
}

void PortaSerial::fechar()
{
    if (m_fd < 0)
        return;
    ::tcdrain(m_fd);
    ::tcflush(m_fd, TCIFLUSH);
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    // Marks the port closed, so a second call, such as the destructor's after DesconectarLeitor,
    // returns at once.
    m_fd = -1;
}

// True only for an asked event; a plain time-out returns false and leaves m_falhaLinha unchanged,
// while error or hang-up sets it. After EINTR the poll restarts with the whole deadline.
bool PortaSerial::esperarDescritor(short eventos, std::int64_t prazoMs)
{
    pollfd p{m_fd, eventos, 0};
    int r;
    do {
        r = ::poll(&p, 1, m_relogio.msReais(prazoMs));
    } while (r < 0 && errno == EINTR);
    if (r <= 0)
        return false;
    if (p.revents & eventos)
        return true;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        m_falhaLinha = true;
    return false;
}

bool PortaSerial::escrever(const std::uint8_t *bytes, std::size_t n)
{
    m_falhaLinha = false;
    if (m_fd < 0)
        return false;
    // 10 bytes give 5000 + 5 * 10 = 5050 protocol ms.
    const std::int64_t prazo =
        m_relogio.agoraMs() + PrazoLeituraMs + MultiplicadorPorByteMs * static_cast<std::int64_t>(n);
    std::size_t feitos = 0;
    while (feitos < n) {
        const ssize_t r = ::write(m_fd, bytes + feitos, n - feitos);
        if (r > 0) {
            feitos += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR) {
            m_falhaLinha = true;
            break;
        }
        const std::int64_t resta = prazo - m_relogio.agoraMs();
        // A quiet poll time-out loops back; the next pass then finds resta at or below zero.
        if (resta <= 0 || (!esperarDescritor(POLLOUT, resta) && m_falhaLinha))
            break;
    }
    return feitos == n;
}

bool PortaSerial::escrever(const QByteArray &bytes)
{
    return escrever(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()));
}

std::size_t PortaSerial::ler(std::uint8_t *destino, std::size_t n)
{
    m_falhaLinha = false;
    if (m_fd < 0 || n == 0)
        return 0;
    const std::int64_t inicio = m_relogio.agoraMs();
    // 4 bytes allow 5000 + 20 = 5020 ms in all, and once a byte has come, no more than
    // PrazoIntervaloMs after the latest one.
    const std::int64_t prazoTotal =
        inicio + PrazoLeituraMs + MultiplicadorPorByteMs * static_cast<std::int64_t>(n);
    std::int64_t ultimoByte = -1;
    std::size_t lidos = 0;
    while (lidos < n) {
        const ssize_t r = ::read(m_fd, destino + lidos, n - lidos);
        if (r > 0) {
            lidos += static_cast<std::size_t>(r);
            ultimoByte = m_relogio.agoraMs();
            continue;
        }
        // 0 bytes means end of line, as when the far side of a pseudo-terminal closes; it and
        // errors other than EAGAIN or EINTR are line failures.
        if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
            m_falhaLinha = true;
            break;
        }
        const std::int64_t agora = m_relogio.agoraMs();
        std::int64_t resta = prazoTotal - agora;
        if (ultimoByte >= 0)
            resta = std::min(resta, ultimoByte + PrazoIntervaloMs - agora);
        if (resta <= 0)
            break;
        if (!esperarDescritor(POLLIN, resta) && m_falhaLinha)
            break;
    }
    return lidos;
}

void PortaSerial::purgarEntrada()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

void PortaSerial::esperarSaida()
{
    if (m_fd >= 0)
        ::tcdrain(m_fd);
}

// Each ler can wait about 5 s, so PrazoCabecaMs is checked only between reads and the handshake
// may outlast 3000 ms; bytes other than the complement (0xDA for 0x25) are dropped.
void PortaSerial::enviarPacote(const QByteArray &pacote, std::uint8_t cabeca)
{
    if (m_fd < 0)
        return;
    escrever(&cabeca, 1);
    const std::uint8_t esperado = respostaCabeca(cabeca);
    const std::int64_t inicio = m_relogio.agoraMs();
    for (;;) {
        std::uint8_t b = 0;
        const std::size_t n = ler(&b, 1);
        if (n == 1 && b == esperado)
            break;
        if (m_falhaLinha || m_relogio.agoraMs() - inicio > PrazoCabecaMs)
            break;
    }
    // Sent even when no answer came.
    escrever(pacote);
}

void PortaSerial::enviarComando(const QByteArray &pacote, std::uint8_t cabeca)
{
    if (m_fd < 0)
        return;
    // Drain first, then purge, so an answer byte left from an earlier exchange cannot satisfy the
    // handshake.
    esperarSaida();
    purgarEntrada();
    enviarPacote(pacote, cabeca);
}

ErroQuadro PortaSerial::lerQuadro(Quadro &quadro)
{
    if (m_fd < 0)
        return ErroQuadro::Falhou;
    quadro.bytes.fill(0);
    std::uint8_t l = 0;
    if (ler(&l, 1) != 1)
        return ErroQuadro::Falhou;
    quadro.bytes[1] = l;
    // Counts the length byte: L = 3 with both payload bytes gives bytes[0] = 3; with the second
    // missing, 2 and Curto. L of 0 or 1 reads nothing more and is complete.
    int recebidos = 1;
    ErroQuadro erro = ErroQuadro::Nenhum;
    if (l > TamanhoQuadro - 1) {
        // L above 63 cannot fit; dropping the input lets the next attempt start on fresh bytes.
        purgarEntrada();
        erro = ErroQuadro::Tamanho;
    } else {
        for (int i = 2; i <= l; ++i) {
            std::uint8_t b = 0;
            if (ler(&b, 1) != 1) {
                erro = m_falhaLinha ? ErroQuadro::Falhou : ErroQuadro::Curto;
                break;
            }
            quadro.bytes[static_cast<std::size_t>(i)] = b;
            ++recebidos;
        }
    }
    quadro.bytes[0] = static_cast<std::uint8_t>(recebidos);
    return erro;
}

bool PortaSerial::aguardarQuadro(Quadro &quadro, int limiteMs, std::int64_t inicioMs)
{
    for (;;) {
        if (m_fd < 0)
            return false;
        if (lerQuadro(quadro) == ErroQuadro::Nenhum)
            return true;
        // Checked only after a whole lerQuadro, which may wait seconds per byte, so the wait can
        // run past limiteMs; Curto and Tamanho frames are retried.
        if (m_relogio.agoraMs() - inicioMs > limiteMs)
            return false;
        if (m_falhaLinha) // a failed line fails at once; wait out the limit without spinning
            m_relogio.dormir(10);
    }
}

bool PortaSerial::comandoComResposta(const QByteArray &pacote, std::uint8_t cabeca, Quadro &quadro,
                                     int limiteMs)
{
    enviarComando(pacote, cabeca);
    // Timing starts after the command, so the handshake does not use up the reply limit.
    return aguardarQuadro(quadro, limiteMs, m_relogio.agoraMs());
}

bool PortaSerial::aguardarByte(std::uint8_t esperado, int limiteMs)
{
    const std::int64_t inicio = m_relogio.agoraMs();
    for (;;) {
        if (m_fd < 0)
            return false;
        std::uint8_t b = 0;
        if (ler(&b, 1) == 1 && b == esperado)
            return true;
        if (m_relogio.agoraMs() - inicio > limiteMs)
            return false;
        if (m_falhaLinha)
            m_relogio.dormir(10);
    }
}

bool ConectarLeitor(PortaSerial &porta, const ConfigDispositivo &config)
{
    const auto numero = config.portaSerial();
    const auto baud = config.baud();
    if (!numero || !baud || !portaAceita(*numero))
        return false;
    // Ports below 1 pass portaAceita but get an empty path, so each attempt answers NaoAbriu.
    const QString caminho = config.caminhoPorta(*numero);
    // Attempts follow one another without a pause.
    for (int i = 0; i < TentativasAbertura; ++i) {
        if (porta.abrir(caminho, *baud) == PortaSerial::Aberta) {
            porta.relogio().dormir(config.esperaConexao());
            return true;
        }
    }
    return false;
}

void DesconectarLeitor(PortaSerial &porta)
{
    porta.fechar();
}

} // namespace bovanta::serial
