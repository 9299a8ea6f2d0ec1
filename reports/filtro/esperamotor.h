#pragma once
// A report's statement run while the window stays live.
//
// The engine works on a statement (sorting, scanning) before it hands the
// first row, and a fetch may take long between two rows; on the window's
// thread that froze the window with no wait shown and no Cancel to press.
// The statement therefore runs on a thread of its own, on the report's
// connection (handed to that thread meanwhile), and the window's thread
// keeps the report's wait (AndamentoRelatorio): the windows paint, the wait
// window shows, Cancel answers. Cancel asks the engine to stop the statement
// running on the connection (its own cancel of a running request), waits for
// the thread and throws RelatorioCancelado; the connection is back on the
// window's thread, usable, before it is thrown.
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>

namespace bovanta {

// The engine's cancel of whatever runs on one connection, asked from
// another thread than the one running it.
class CancelamentoMotor
{
public:
    // Reads the connection's native handle (on the connection's thread).
    explicit CancelamentoMotor(const QSqlDatabase &banco);
    // Asks the engine to stop the request running on the connection; false
    // when the connection has no handle or the engine refuses.
    bool cancelar() const;
    // After a cancel, once nothing runs on the connection any more: a cancel
    // that came as the request ended would stop the next statement of the
    // connection; one harmless statement takes it (on the connection's thread).
    static void descartarPendente(const QSqlDatabase &banco);

private:
    unsigned m_handle = 0;
};

// Runs trabalho on a thread of its own, the connection's driver handed to
// it, while this thread reports `lidas` (rows so far, may be null) to the
// report's wait every few hundredths of a second. Throws RelatorioCancelado
// when the user cancels (the engine's statement stopped, the thread ended,
// the connection back on this thread); an exception of trabalho is thrown
// here once the thread has ended.
void ExecutarEmEspera(const QString &conexao, const std::function<void()> &trabalho,
                      const std::atomic<qint64> *lidas = nullptr);

// What the waiting loop does between two looks at the thread: the report's
// wait told how far it got (throws RelatorioCancelado after a Cancel).
void RelatarEspera(qint64 lidas);

// How often the waiting loops look (for the loops of the reading thread too).
inline constexpr std::chrono::milliseconds IntervaloEspera{20};

} // namespace bovanta
