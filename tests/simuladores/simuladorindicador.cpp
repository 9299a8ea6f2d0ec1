#include "simuladorindicador.h"

#include "protocololeitor.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace bovanta::simulador {

namespace {

std::int64_t agoraUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

char bcd(int v)
{
    return static_cast<char>(((v / 10) % 10) * 16 + v % 10);
}

QByteArray quadro(const QByteArray &payload)
{
    return static_cast<char>(payload.size() + 1) + payload;
}

void palavra(QByteArray &b, unsigned v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

QByteArray registroArquivoIndicador(int dia, int mes, int hora, int minuto, const QByteArray &nome,
                                    int primeira, int quantidade)
{
    QByteArray r;
    r.append(bcd(dia));
    r.append(bcd(mes));
    r.append(bcd(hora));
    r.append(bcd(minuto));
    r.append(nome.leftJustified(4, ' ', true));
    palavra(r, static_cast<unsigned>(primeira));
    palavra(r, static_cast<unsigned>(quantidade));
    return r;
}

QByteArray registroPesagemIndicador(int dia, int mes, int hora, int minuto, const QByteArray &tag,
                                    unsigned bruto)
{
    QByteArray r;
    r.append(bcd(dia));
    r.append(bcd(mes));
    r.append(bcd(hora));
    r.append(bcd(minuto));
    r.append(tag.leftJustified(15, '\0', true));
    r.append('\x01');          // code byte
    palavra(r, bruto);
    palavra(r, 0);             // a number
    r.append('\0');            // a number
    return r;
}

SimuladorIndicador::SimuladorIndicador(ConteudoIndicador conteudo)
    : m_cabeca(serial::CabecaPadrao), m_conteudo(std::move(conteudo))
{
    char nome[256] = {};
    if (::openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0) {
        m_mestre = m_escravo = -1;
        return;
    }
    m_caminho = QString::fromLocal8Bit(nome);
    termios t{};
    if (::tcgetattr(m_escravo, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_escravo, TCSANOW, &t);
    }
    ::fcntl(m_mestre, F_SETFL, ::fcntl(m_mestre, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_mestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_escravo, F_SETFD, FD_CLOEXEC);
}

SimuladorIndicador::~SimuladorIndicador()
{
    parar();
    if (m_escravo >= 0)
        ::close(m_escravo);
    if (m_mestre >= 0)
        ::close(m_mestre);
}

void SimuladorIndicador::iniciar()
{
    if (m_thread.joinable() || m_mestre < 0)
        return;
    m_parar = false;
    m_thread = std::thread([this] { laco(); });
}

void SimuladorIndicador::parar()
{
    m_parar = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<ComandoIndicador> SimuladorIndicador::comandos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_comandos;
}

void SimuladorIndicador::laco()
{
    std::uint8_t buf[256];
    while (!m_parar) {
        pollfd p{m_mestre, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_mestre, buf, sizeof buf);
        for (ssize_t i = 0; i < n && !m_parar; ++i)
            tratarByte(buf[i]);
    }
}

void SimuladorIndicador::enviar(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size() && !m_parar;) {
        const ssize_t w = ::write(m_mestre, bytes.constData() + i, static_cast<size_t>(bytes.size() - i));
        if (w > 0) {
            i += w;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p{m_mestre, POLLOUT, 0};
            ::poll(&p, 1, 20);
        } else if (w < 0 && errno != EINTR) {
            return;
        }
    }
}

void SimuladorIndicador::tratarByte(std::uint8_t b)
{
    if (m_pacote.isEmpty()) {
        if (b == m_cabeca && !m_cabecaAntes) {
            m_cabecaAntes = true;
            enviar(QByteArray(1, static_cast<char>(serial::respostaCabeca(m_cabeca))));
            return;
        }
        m_pacote.append(static_cast<char>(b));
        if (b < 2) {
            m_pacote.clear();
            m_cabecaAntes = false;
        }
        return;
    }
    m_pacote.append(static_cast<char>(b));
    if (m_pacote.size() >= static_cast<std::uint8_t>(m_pacote[0])) {
        const QByteArray pacote = m_pacote;
        m_pacote.clear();
        despachar(pacote);
        m_cabecaAntes = false;
    }
}

void SimuladorIndicador::despachar(const QByteArray &pacote)
{
    const char letra = pacote.size() >= 2 ? pacote[1] : '\0';
    const int indice = pacote.size() >= 4
                           ? static_cast<std::uint8_t>(pacote[2]) + 256 * static_cast<std::uint8_t>(pacote[3])
                           : -1;
    ConteudoIndicador c;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_comandos.push_back({letra, (letra == 'B' || letra == 'D') ? indice : -1, m_cabecaAntes, agoraUs()});
        c = m_conteudo;
    }
    if (m_silenciosos.count(letra) || m_registrosSilenciosos.count({letra, indice}))
        return;
    QByteArray p;
    switch (letra) {
    case 'A':
        palavra(p, static_cast<unsigned>(c.contagemArquivos >= 0 ? c.contagemArquivos
                                                                 : static_cast<int>(c.arquivos.size())));
        break;
    case 'C':
        palavra(p, static_cast<unsigned>(c.contagemPesagens >= 0 ? c.contagemPesagens
                                                                 : static_cast<int>(c.pesagens.size())));
        break;
    case 'B':
        if (indice < 0 || indice >= static_cast<int>(c.arquivos.size()))
            return;
        p = c.arquivos[static_cast<std::size_t>(indice)];
        break;
    case 'D':
        if (indice < 0 || indice >= static_cast<int>(c.pesagens.size()))
            return;
        p = c.pesagens[static_cast<std::size_t>(indice)];
        break;
    default:
        return;
    }
    enviar(quadro(p));
}

} // namespace bovanta::simulador
