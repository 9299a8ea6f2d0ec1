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
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace bovanta {

// How a connection was opened, kept to open another one to the same
// database later (from any thread): the driver, the file, the server and
// port, the user and the options.
class ComoConectado
{
public:
    explicit ComoConectado(const QSqlDatabase &banco);
    // Opens a connection of that kind under `nome`; false, with nothing left
    // under the name, when it cannot be opened. On a server the password
    // comes again from the settings it was read from (the program keeps
    // none beyond the connect); it is forgotten once used.
    bool abrir(const QString &nome);

private:
    QString m_driver, m_arquivo, m_servidor, m_usuario, m_senha, m_opcoes;
    int m_porta = -1;
};

// A connection of its own to the database another one is on, opened as
// that one was (ComoConectado) under `nome`, closed and let go with this,
// whatever happens meanwhile. aberta() false when it could not be opened.
class ConexaoPropria
{
public:
    ConexaoPropria(const QString &conexao, const QString &nome);
    ~ConexaoPropria();
    ConexaoPropria(const ConexaoPropria &) = delete;
    ConexaoPropria &operator=(const ConexaoPropria &) = delete;
    bool aberta() const { return m_aberta; }
    const QString &nome() const { return m_nome; }

private:
    QString m_nome;
    bool m_aberta = false;
};

// The engine's cancel of whatever runs on one connection, asked from
// another thread than the one running it.
class CancelamentoMotor
{
public:
    // Reads the connection's native handle and the engine's number of the
    // connection (on the connection's thread, while nothing runs on it).
    explicit CancelamentoMotor(const QSqlDatabase &banco);
    // Closes the connection cancelarDeFora() opened.
    ~CancelamentoMotor();
    CancelamentoMotor(const CancelamentoMotor &) = delete;
    CancelamentoMotor &operator=(const CancelamentoMotor &) = delete;

    // Asks the engine to stop the request running on the connection; false
    // when the connection has no handle or the engine refuses.
    bool cancelar() const;
    // The same asked through a connection of its own to the database (the
    // engine stops the statement a connection runs when its row of
    // MON$STATEMENTS is deleted). On a server the connection's own cancel
    // travels behind the statement's first fetch, which the client library
    // sends with the statement: while the engine works on a statement
    // before its first row (a sort, a grouping), the server hears the cancel
    // only once that work is done. The other connection is opened at the
    // first call (on this thread) and kept until the instance goes; false
    // when it cannot be opened or nothing was running.
    bool cancelarDeFora();
    // Asked over and over while what runs on the connection has not ended:
    // cancelar() every time and, once PrazoCancelamentoProprio has gone by
    // since the first call, cancelarDeFora() every IntervaloCancelamentoDeFora.
    // Whether the engine took either this time.
    bool insistir();
    // After a cancel, once nothing runs on the connection any more: a cancel
    // that came as the request ended would stop the next statement of the
    // connection; one harmless statement takes it (on the connection's thread).
    static void descartarPendente(const QSqlDatabase &banco);

private:
    unsigned m_handle = 0;
    qint64 m_numero = 0; // MON$ATTACHMENT_ID of the connection
    std::optional<ComoConectado> m_como; // for the other one
    QString m_nomeFora; // the other connection, once opened
    bool m_foraFalhou = false;
    std::optional<QDeadlineTimer> m_proprio; // from the first insistir()
    QDeadlineTimer m_proximoDeFora{0};
};

// Reads run on a connection of their own (opened as `conexao` was), on a
// thread of their own, while the report goes on with what it shows first
// (the rest of a whole herd's rows). They wait for comecar(): the engine
// serves one statement of the process at a time, and a connection waiting
// on it spins.
class LeituraAParte
{
public:
    // trabalho: the reads, given the connection's name; their first error.
    LeituraAParte(const QString &conexao, std::function<QSqlError(const QString &)> trabalho);
    // Stops the reads (the statement running is cancelled until the thread
    // ends) and lets the connection go.
    ~LeituraAParte();
    LeituraAParte(const LeituraAParte &) = delete;
    LeituraAParte &operator=(const LeituraAParte &) = delete;

    // The reads may start: the report's own statements are done.
    void comecar();
    // Whether the connection opened (waits until it is known).
    bool aberta();
    // Waits for the reads; false when stopped first (parar()).
    bool aguardar();
    // The same, a database error of the reads thrown as FalhaLeituraRelatorio
    // (to the one laying the report out, at the row that waited for them).
    bool lida();
    // From any thread: nothing more is wanted (the statement running is stopped).
    void parar();
    // The reads' first error (once aguardar() is true).
    QSqlError erro() const { return m_erro; }

private:
    void ler();

    ComoConectado m_como;
    const QString m_nome;
    std::function<QSqlError(const QString &)> m_trabalho;
    QSqlError m_erro;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::optional<CancelamentoMotor> m_cancelamento;
    bool m_aberta = false, m_aberturaSabida = false, m_fim = false, m_parar = false, m_comecar = false;
    std::thread m_thread;
};

// Runs trabalho on a thread of its own, the connection's driver handed to
// it, while this thread reports `lidas` (rows so far, may be null) to the
// report's wait every few hundredths of a second. Throws RelatorioCancelado
// when the user cancels (the engine's statement stopped, the thread ended,
// the connection back on this thread); an exception of trabalho is thrown
// here once the thread has ended. `enquanto`, when given, runs on this thread
// meanwhile, first (work of the report's own that needs no connection; it
// keeps the wait live itself, and a cancel there stops trabalho too).
void ExecutarEmEspera(const QString &conexao, const std::function<void()> &trabalho,
                      const std::atomic<qint64> *lidas = nullptr, const std::function<void()> &enquanto = {});

// What the waiting loop does between two looks at the thread: the report's
// wait told how far it got (throws RelatorioCancelado after a Cancel).
void RelatarEspera(qint64 lidas);

// How often the waiting loops look (for the loops of the reading thread too).
inline constexpr std::chrono::milliseconds IntervaloEspera{20};

// How long after a Cancel the connection's own cancel is given before it is
// asked through a connection of its own too, and then how often.
inline constexpr std::chrono::milliseconds PrazoCancelamentoProprio{1000};
inline constexpr std::chrono::milliseconds IntervaloCancelamentoDeFora{500};

} // namespace bovanta
