/*
 * Turns SIGTERM and SIGINT into the Qt signal encerrar. The handler records the signal number in a
 * static flag and writes one byte to a socket pair; a QSocketNotifier watches the pair's reading
 * end, so encerrar is emitted from the event loop and not inside the handler. The descriptors and
 * the flag are file-level statics that every instance shares, and recebido() and sinal() read the
 * flag directly.
 */
#include "core/inicio/sinaisencerramento.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bovanta {

namespace {

int descritores[2] = {-1, -1};   // [0] read by the event loop, [1] written by the handler
volatile std::sig_atomic_t sinalRecebido = 0;

void tratarSinal(int numero)
{
    // The exit status follows the shell's custom of 128 plus the signal: SIGTERM (15) ends with
    // 143.
    if (sinalRecebido != 0) {
        // Asked again while closing (Ctrl+C twice): end now.
        _exit(128 + numero);
    }
    sinalRecebido = numero;
    const char byte = static_cast<char>(numero);
    if (descritores[1] >= 0) {
        const ssize_t escritos = ::write(descritores[1], &byte, 1);
        (void)escritos;   // a full pipe already holds a byte to wake the loop
    }
}

void instalar(void (*tratador)(int))
{
    struct sigaction acao = {};
    acao.sa_handler = tratador;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART makes calls interrupted by the signal resume instead of failing with EINTR.
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}

} // namespace

SinaisEncerramento::SinaisEncerramento(QObject *pai) : QObject(pai)
{
    // The pair is created only once; both ends are non-blocking, so the handler's write never
    // waits and a read of an empty end returns at once.
    if (descritores[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, descritores) == 0) {
        for (int fd : descritores)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    if (descritores[0] >= 0) {
        m_notificador = new QSocketNotifier(descritores[0], QSocketNotifier::Read, this);
        connect(m_notificador, &QSocketNotifier::activated, this, &SinaisEncerramento::ler);
    }
    instalar(tratarSinal);
}

SinaisEncerramento::~SinaisEncerramento()
{
    instalar(SIG_DFL);
}

void SinaisEncerramento::reinstalar()
{
    instalar(tratarSinal);
}

bool SinaisEncerramento::recebido()
{
    return sinalRecebido != 0;
}

int SinaisEncerramento::sinal()
{
    return sinalRecebido;
}

void SinaisEncerramento::ler()
{
    char byte = 0;
    // The byte is read off so that the level-triggered notifier stops firing; the signal number is
    // taken from the flag, not from the byte.
    const ssize_t lidos = ::read(descritores[0], &byte, 1);
    (void)lidos;
    if (m_emitido)
        return;
    m_emitido = true;
    emit encerrar(sinalRecebido);
}

} // namespace bovanta
