#pragma once
// A stick reader in its reading mode, played on the master end of a
// pseudo-terminal pair: it sends what it is given as it is given, one write a
// call, so a test decides where the chunks are cut. The program under test
// opens the slave end (caminhoEscravo(); put "COMn=<path>" in the device
// settings file).
#include "tests/simuladores/terminalsimulado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <thread>

namespace bovanta::simulador {

class LeitorLinhaSimulado : public SimuladorDeTerminal
{
public:
    // Writes the bytes now; false when the line refused them.
    bool enviar(const QByteArray &bytes) { return m_terminal.escrever(bytes); }
    // A tag as the reader sends it: its digits and CR LF.
    bool enviarTag(const QByteArray &tag) { return enviar(tag + "\r\n"); }

    // Live mode: on its own thread, one tag of the list every intervaloMs
    // (round the list again at its end) until parar(); how many went out is
    // enviadas().
    void iniciarVivo(const QList<QByteArray> &tags, int intervaloMs)
    {
        if (tags.isEmpty())
            return;
        m_terminal.iniciar([this, tags, intervaloMs] {
            for (int i = 0; !m_terminal.parando(); i = (i + 1) % tags.size()) {
                if (enviarTag(tags.at(i)))
                    ++m_enviadas;
                for (int espera = 0; espera < intervaloMs && !m_terminal.parando(); espera += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void parar() { m_terminal.parar(); }
    int enviadas() const { return m_enviadas; }

private:
    std::atomic<int> m_enviadas{0};
};

} // namespace bovanta::simulador
