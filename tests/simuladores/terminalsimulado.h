#pragma once
// What the device simulators share: a raw pseudo-terminal pair whose master
// end the simulator plays on a thread of its own, while the program under
// test opens the slave end (caminhoEscravo()).
#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <thread>

namespace bovanta::simulador {

// Microseconds of the steady clock.
inline std::int64_t agoraUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A frame: its length byte (counting itself), then the payload.
inline QByteArray quadro(const QByteArray &payload)
{
    return static_cast<char>(payload.size() + 1) + payload;
}

// A record's date stamp as the devices write it: day, month, hour and minute,
// one BCD byte each.
inline QByteArray carimboBcd(int dia, int mes, int hora, int minuto)
{
    QByteArray r;
    for (int v : {dia, mes, hora, minuto})
        r.append(static_cast<char>(((v / 10) % 10) * 16 + v % 10));
    return r;
}

class TerminalSimulado
{
public:
    TerminalSimulado();
    ~TerminalSimulado();
    TerminalSimulado(const TerminalSimulado &) = delete;
    TerminalSimulado &operator=(const TerminalSimulado &) = delete;

    bool valido() const { return m_mestre >= 0; }
    QString caminhoEscravo() const { return m_caminho; }

    // Runs `laco` on the thread until parar(); nothing when running already
    // or when the pair could not be opened.
    void iniciar(std::function<void()> laco);
    // Asks the thread to stop and waits for it.
    void parar();
    bool parando() const { return m_parar; }

    // Waits up to 20 ms for bytes; how many were read (0 or less: none).
    ssize_t ler(std::uint8_t *buf, std::size_t tamanho);
    // Writes all the bytes, waiting while the line is full. False when it
    // stopped early: parar() was asked or the write failed.
    bool escrever(const QByteArray &bytes);

private:
    int m_mestre = -1;
    int m_escravo = -1;
    QString m_caminho;
    std::thread m_thread;
    std::atomic<bool> m_parar{false};
};

// What every device simulator shows of its terminal (not copied: the
// terminal is its own). A simulator stops the terminal's thread in its own
// destructor, before the members its loop uses are gone.
class SimuladorDeTerminal
{
public:
    bool valido() const { return m_terminal.valido(); }
    QString caminhoEscravo() const { return m_terminal.caminhoEscravo(); }

protected:
    SimuladorDeTerminal() = default;
    ~SimuladorDeTerminal() = default;

    TerminalSimulado m_terminal;
};

// A simulator program's first line: the slave end's path on stdout (flushed
// at once, for the test that reads it), or why there is none on stderr.
// False when there is none.
inline bool AnunciarTerminal(const SimuladorDeTerminal &simulador)
{
    if (!simulador.valido()) {
        std::fprintf(stderr, "no pseudo-terminal could be opened\n");
        return false;
    }
    std::printf("%s\n", simulador.caminhoEscravo().toLocal8Bit().constData());
    std::fflush(stdout);
    return true;
}

} // namespace bovanta::simulador
