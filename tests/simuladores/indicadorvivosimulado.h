#pragma once
// A weighing indicator in its live mode, played on the master end of a
// pseudo-terminal pair on a thread of its own: every poll "0\r" is answered
// by a 5-byte weight frame (byte 0 unused, the weight in tenths low and high
// byte, the sign 1 positive / 0 negative, the stability 1 stable / 0 not).
// An animal steps on: the previous one has left (the empty scale, 0, on the
// first poll), the weight climbs towards its value for a few polls,
// unstable, then holds it, stable. An animal shifting on the scale: its
// weight unstable until it settles again. Other commands ("{RW}\r", "{ZA1}\r" of
// the other model) are recorded and not answered. The program under test
// opens the slave end (caminhoEscravo(); "COMn=<path>" in the device file).
#include "tests/simuladores/terminalsimulado.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <mutex>

namespace bovanta::simulador {

// The model 0 frame of a weight (tenths rounded) and stability byte.
QByteArray quadroPesoIndicador(double peso, int estabilidade);

class IndicadorVivoSimulado : public SimuladorDeTerminal
{
public:
    IndicadorVivoSimulado();
    ~IndicadorVivoSimulado();

    // A new animal on the scale: `polls` unstable answers on the way to
    // peso from the empty scale (the first one 0), then stable ones. 0
    // polls: stable at once, the scale never empty in between.
    void pesar(double peso, int polls = 3);
    // The animal on the scale shifts: unstable answers at peso until the
    // next pesar().
    void mexer(double peso);
    // Replaces every answer by these bytes (a frame table test).
    void responderSempre(const QByteArray &bytes);
    // The next answer is held `ms` (a line that held it up), then goes out
    // in one piece with the answers to the polls that came meanwhile.
    void reter(int ms);
    // The answers sent so far, and whether one is still held.
    int respostas() const;
    bool retendo() const;
    // Microseconds (steady clock) of the first stable answer since pesar().
    std::int64_t instanteEstavelUs() const;

    void iniciar();
    void parar();
    // The commands received, each with its CR.
    QList<QByteArray> comandos() const;

private:
    void laco();
    QByteArray resposta();
    // Writes an answer (held first when reter() asked).
    void responder(const QByteArray &resposta);
    // One byte of the line: a command ends at its carriage return and is
    // kept; true when it was a poll.
    bool tomar(QByteArray &comando, char c);

    mutable std::mutex m_mutex;
    double m_alvo = 0;
    int m_polls = 0, m_respondidos = 0;
    int m_reterMs = 0, m_respostas = 0;
    bool m_retendo = false;
    bool m_mexendo = false;
    std::int64_t m_estavelUs = 0;
    QByteArray m_fixo;
    QList<QByteArray> m_comandos;
};

} // namespace bovanta::simulador
