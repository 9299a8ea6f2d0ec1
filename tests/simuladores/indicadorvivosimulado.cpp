/*
 * Simulates a live scale indicator on a terminal. A thread started by iniciar runs laco, which
 * gathers incoming bytes into commands ending in '\r', records each one, and answers each "0\r"
 * poll with a five-byte weight frame. Tests steer it from their own thread through pesar, mexer,
 * responderSempre and reter, and all of that state is shared under m_mutex. A fixed reply takes
 * precedence over a moving weight, which takes precedence over a rising one; reter holds back the
 * next answer and sends the polls that arrive meanwhile in the same write.
 */
#include "tests/simuladores/indicadorvivosimulado.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace bovanta::simulador {

// Frame layout: 0x02, tenths of |peso| as a little-endian 16-bit value, a sign byte (0 when
// negative, 1 otherwise), then the stability flag. For example, -12.34 becomes 123 tenths, sent as
// 0x7B 0x00, followed by sign 0.
QByteArray quadroPesoIndicador(double peso, int estabilidade)
{
    const unsigned decimos = static_cast<unsigned>(std::lround(std::fabs(peso) * 10)) & 0xFFFF;
    QByteArray q;
    q.append('\x02');
    q.append(static_cast<char>(decimos & 0xFF));
    q.append(static_cast<char>((decimos >> 8) & 0xFF));
    q.append(static_cast<char>(peso < 0 ? 0 : 1));
    q.append(static_cast<char>(estabilidade));
    return q;
}

IndicadorVivoSimulado::IndicadorVivoSimulado() = default;

IndicadorVivoSimulado::~IndicadorVivoSimulado()
{
    m_terminal.parar();
}

// Starts a new weighing: the next m_polls answers climb towards the target without being stable,
// and every answer after that is stable.
void IndicadorVivoSimulado::pesar(double peso, int polls)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_alvo = peso;
    m_polls = polls;
    m_respondidos = 0;
    m_estavelUs = 0;
    m_mexendo = false;
}

void IndicadorVivoSimulado::mexer(double peso)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_alvo = peso;
    m_mexendo = true;
    m_estavelUs = 0;
}

void IndicadorVivoSimulado::responderSempre(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_fixo = bytes;
}

void IndicadorVivoSimulado::reter(int ms)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_reterMs = ms;
    m_retendo = ms > 0;
}

int IndicadorVivoSimulado::respostas() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_respostas;
}

bool IndicadorVivoSimulado::retendo() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_retendo;
}

std::int64_t IndicadorVivoSimulado::instanteEstavelUs() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_estavelUs;
}

void IndicadorVivoSimulado::iniciar()
{
    m_terminal.iniciar([this] { laco(); });
}

void IndicadorVivoSimulado::parar()
{
    m_terminal.parar();
}

QList<QByteArray> IndicadorVivoSimulado::comandos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_comandos;
}

// For example, pesar(400, 4) answers 0, 100, 200 and 300 unstable, then 400 stable from the fifth
// poll on, and the fifth poll stamps m_estavelUs. With m_polls set to 0, the first answer is
// already stable, and the division is never reached.
QByteArray IndicadorVivoSimulado::resposta()
{
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_fixo.isEmpty())
        return m_fixo;
    // A moving weight holds the target unstable and does not advance the climb count.
    if (m_mexendo)
        return quadroPesoIndicador(m_alvo, 0);
    const int passo = m_respondidos++;
    if (passo < m_polls) {
        const double fracao = static_cast<double>(passo) / m_polls;
        return quadroPesoIndicador(m_alvo * fracao, 0);
    }
    if (m_estavelUs == 0)
        m_estavelUs = agoraUs();
    return quadroPesoIndicador(m_alvo, 1);
}

void IndicadorVivoSimulado::laco()
{
    QByteArray comando;
    std::uint8_t buf[64];
    while (!m_terminal.parando()) {
        const ssize_t n = m_terminal.ler(buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            if (tomar(comando, static_cast<char>(buf[i])))
                responder(resposta());
        }
    }
}

bool IndicadorVivoSimulado::tomar(QByteArray &comando, char c)
{
    // Every command is recorded, but only "0\r" counts as a poll that gets an answer.
    comando.append(c);
    if (c != '\r')
        return false;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_comandos << comando;
    }
    const bool poll = comando == "0\r";
    comando.clear();
    return poll;
}

void IndicadorVivoSimulado::responder(const QByteArray &resposta)
{
    int reter = 0;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // std::exchange makes a hold apply to one answer only.
        reter = std::exchange(m_reterMs, 0);
    }
    QByteArray saida = resposta;
    int n = 1;
    if (reter > 0) {
        // The wait runs in 10 ms steps so that parar can cut it short.
        for (int espera = 0; espera < reter && !m_terminal.parando(); espera += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The polls that came meanwhile are answered in the same piece.
        QByteArray comando;
        std::uint8_t buf[64];
        // Keeps reading for as long as ler returns bytes.
        for (ssize_t lidos; (lidos = m_terminal.ler(buf, sizeof buf)) > 0;) {
            for (ssize_t i = 0; i < lidos; ++i) {
                if (tomar(comando, static_cast<char>(buf[i]))) {
                    saida += this->resposta();
                    ++n;
                }
            }
        }
    }
    m_terminal.escrever(saida);
    std::lock_guard<std::mutex> g(m_mutex);
    // m_respostas counts the polls answered, not the writes. m_retendo is cleared only after the
    // write, so retendo() stays true while an answer is still held back.
    m_respostas += n;
    m_retendo = false;
}

} // namespace bovanta::simulador
