#pragma once
// Ending the program from outside: SIGTERM (kill, the desktop's log-out) and
// SIGINT (Ctrl+C in the terminal). The signal handler only records the signal
// and writes a byte to a pipe; the event loop reads it and the program then
// closes as its main window's close does.
//
// The embedded database engine installs handlers of its own for both signals
// when it is loaded, and those let the program run on: reinstalar() puts ours
// back once the engine is loaded (after the first connection).
#include <QObject>
#include "core/base/classesqt.h"

namespace bovanta {

class SinaisEncerramento : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers. One instance per program; the handlers go back
    // to the system's defaults when it is destroyed.
    explicit SinaisEncerramento(QObject *pai = nullptr);
    ~SinaisEncerramento() override;
    SinaisEncerramento(const SinaisEncerramento &) = delete;
    SinaisEncerramento &operator=(const SinaisEncerramento &) = delete;

    // Installs the handlers again, over whatever replaced them.
    void reinstalar();

    // True from the moment a signal arrived (set by the handler itself, so it
    // holds before the event loop has run).
    static bool recebido();
    // The signal received (SIGTERM or SIGINT); 0 when none.
    static int sinal();

signals:
    // Emitted once, from the event loop, for the first signal. A second
    // signal while the program is still closing ends it at once.
    void encerrar(int sinal);

private:
    void ler();

    QSocketNotifier *m_notificador = nullptr;
    bool m_emitido = false;
};

} // namespace bovanta
