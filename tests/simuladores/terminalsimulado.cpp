/*
 * Opens a pseudo-terminal pair in raw mode, keeps both ends open for the object's life and runs a
 * caller's loop on its own thread. That loop talks through the master end: ler waits only briefly,
 * so the loop can check parando() between reads, and escrever retries on a full line until every
 * byte is written or parar() is asked. The destructor calls parar() before closing, so the thread
 * never uses a closed descriptor.
 */
#include "tests/simuladores/terminalsimulado.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace bovanta::simulador {

TerminalSimulado::TerminalSimulado()
{
    char nome[256] = {};
    // On failure both ends become -1, so valido() is false and iniciar() does nothing.
    if (::openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0) {
        m_mestre = m_escravo = -1;
        return;
    }
    m_caminho = QString::fromLocal8Bit(nome);
    termios t{};
    // Raw mode on the slave passes bytes unchanged, with no echo, no line editing and no CR/LF
    // translation.
    if (::tcgetattr(m_escravo, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_escravo, TCSANOW, &t);
    }
    ::fcntl(m_mestre, F_SETFL, ::fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_mestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_escravo, F_SETFD, FD_CLOEXEC);
}

TerminalSimulado::~TerminalSimulado()
{
    parar();
    if (m_escravo >= 0)
        ::close(m_escravo);
    if (m_mestre >= 0)
        ::close(m_mestre);
}

void TerminalSimulado::iniciar(std::function<void()> laco)
{
    if (m_thread.joinable() || m_mestre < 0)
        return;
    m_parar = false;
    m_thread = std::thread(std::move(laco));
}

void TerminalSimulado::parar()
{
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
}

ssize_t TerminalSimulado::ler(std::uint8_t *buf, std::size_t tamanho)
{
    pollfd p{m_mestre, POLLIN, 0};
    // A timeout, a poll error or a wakeup without readable data all give 0, as if nothing came.
    if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
        return 0;
    return ::read(m_mestre, buf, tamanho);
}

bool TerminalSimulado::escrever(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        if (m_parar)
            return false;
        const ssize_t w = ::write(m_mestre, bytes.constData() + i, static_cast<size_t>(bytes.size() - i));
        if (w > 0) {
            i += w;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p{m_mestre, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else if (w < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace bovanta::simulador
