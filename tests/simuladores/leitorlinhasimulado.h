#pragma once
// A stick reader in its reading mode, played on the master end of a
// pseudo-terminal pair: it sends what it is given as it is given, one write a
// call, so a test decides where the chunks are cut. The program under test
// opens the slave end (caminhoEscravo(); put "COMn=<path>" in the device
// settings file).
#include "terminalsimulado.h"

#include <QByteArray>
#include <QString>

namespace bovanta::simulador {

class LeitorLinhaSimulado
{
public:
    bool valido() const { return m_terminal.valido(); }
    QString caminhoEscravo() const { return m_terminal.caminhoEscravo(); }

    // Writes the bytes now; false when the line refused them.
    bool enviar(const QByteArray &bytes) { return m_terminal.escrever(bytes); }
    // A tag as the reader sends it: its digits and CR LF.
    bool enviarTag(const QByteArray &tag) { return enviar(tag + "\r\n"); }

private:
    TerminalSimulado m_terminal;
};

} // namespace bovanta::simulador
