/*
 * Runs a report's statement on a worker thread while the window's thread keeps the wait live, and
 * stops it on Cancel. ComoConectado records how a connection was opened so another one to the same
 * database can be opened under a new name; ConexaoPropria and LeituraAParte use it for connections
 * of their own, and CancelamentoMotor uses it for the outside cancel through MON$STATEMENTS.
 * ExecutarEmEspera lends the report connection's driver to a QThread and gets it back before
 * returning or throwing. LeituraAParte keeps one std::thread, with its flags guarded by one mutex
 * and one condition variable, moving from open to waiting for comecar(), then the work and the
 * end.
 */
#include "reports/filtro/esperamotor.h"

#include <ibase.h>

#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/andamento.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <exception>
#include <memory>

namespace bovanta {

ComoConectado::ComoConectado(const QSqlDatabase &banco)
    : m_driver(banco.driverName())
    , m_arquivo(banco.databaseName())
    , m_servidor(banco.hostName())
    , m_usuario(banco.userName())
    , m_senha(banco.password())
    , m_opcoes(banco.connectOptions())
    , m_porta(banco.port())
{
}

bool ComoConectado::abrir(const QString &nome)
{
    // A local file connection keeps an empty password as it is; only a server connection reads the
    // settings again.
    if (m_senha.isEmpty() && !m_servidor.isEmpty()) {
        // The program keeps no password beyond the connect: the settings
        // it was read from give it again.
        const ParametrosConexao p = LerParametrosConexao(PastaPrograma);
        // The settings' password is taken only for the same user, compared without case, or when
        // no user was recorded.
        if (m_usuario.isEmpty() || m_usuario.compare(p.usuario, Qt::CaseInsensitive) == 0) {
            m_usuario = p.usuario;
            m_senha = p.senha;
        }
    }
    bool abriu = false;
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase(m_driver, nome);
        outra.setDatabaseName(m_arquivo);
        outra.setHostName(m_servidor);
        outra.setPort(m_porta);
        outra.setUserName(m_usuario);
        outra.setPassword(m_senha);
        outra.setConnectOptions(m_opcoes);
        abriu = outra.open();
        // The password is dropped from both the connection and this object, so a later abrir() on
        // a server reads the settings again.
        outra.setPassword(QString());
        m_senha.clear();
    }
    if (!abriu)
        QSqlDatabase::removeDatabase(nome);
    return abriu;
}

CancelamentoMotor::CancelamentoMotor(const QSqlDatabase &banco)
{
    if (!banco.isValid() || !banco.driver())
        return;
    // The Firebird driver hands its attachment over as the library's
    // integer handle.
    const QVariant h = banco.driver()->handle();
    // Any other handle type leaves m_handle at 0, and the constructor stops there: cancelar() and
    // cancelarDeFora() both then return false.
    if (h.metaType().id() == QMetaType::UInt)
        m_handle = h.value<uint>();
    if (!m_handle)
        return;
    // An attachment takes no cancel until it is told it may.
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = m_handle;
    fb_cancel_operation(status, &handle, fb_cancel_enable);

    // The engine's number of the connection, for cancelarDeFora().
    const char item = isc_info_attachment_id;
    char resposta[32] = {};
    // The reply is laid out as the item byte, a two-byte little-endian length, then the value, so
    // the value starts at resposta + 3.
    if (isc_database_info(status, &handle, 1, &item, short(sizeof resposta), resposta) == 0
        && resposta[0] == char(isc_info_attachment_id)) {
        const short tamanho = short(isc_vax_integer(resposta + 1, 2));
        if (tamanho > 0 && tamanho <= 8)
            m_numero = isc_portable_integer(reinterpret_cast<const ISC_UCHAR *>(resposta + 3), tamanho);
    }
    // Set only once a handle was found, so m_como holds a value whenever m_numero is non-zero,
    // which cancelarDeFora() relies on.
    m_como.emplace(banco);
}

CancelamentoMotor::~CancelamentoMotor()
{
    if (m_nomeFora.isEmpty())
        return;
    QSqlDatabase::database(m_nomeFora, false).close();
    QSqlDatabase::removeDatabase(m_nomeFora);
}

bool CancelamentoMotor::cancelar() const
{
    if (!m_handle)
        return false;
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = m_handle;
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}

bool CancelamentoMotor::cancelarDeFora()
{
    // After one failed open, later calls give up at once instead of trying to connect again every
    // interval.
    if (!m_numero || m_foraFalhou)
        return false;
    if (m_nomeFora.isEmpty()) {
        // The instance's address in hex keeps the name apart from those of other CancelamentoMotor
        // objects alive at the same time.
        const QString nome = QStringLiteral("bovanta-cancelamento-%1").arg(quintptr(this), 0, 16);
        if (!m_como->abrir(nome)) {
            m_foraFalhou = true;
            return false;
        }
        m_nomeFora = nome;
    }
    QSqlQuery q(QSqlDatabase::database(m_nomeFora, false));
    q.prepare(QStringLiteral("DELETE FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = ? AND MON$STATE = 1"));
    q.addBindValue(m_numero);
    // True only when a running statement of that attachment (MON$STATE 1) was removed.
    return q.exec() && q.numRowsAffected() > 0;
}

bool CancelamentoMotor::insistir()
{
    if (!m_proprio)
        m_proprio.emplace(PrazoCancelamentoProprio.count());
    bool tomado = cancelar();
    // m_proximoDeFora starts expired, so with PrazoCancelamentoProprio of 1000 and the caller's 50
    // ms loop, cancelar() runs every call, cancelarDeFora() first at about 1 s, then about every
    // 500 ms.
    if (m_proprio->hasExpired() && m_proximoDeFora.hasExpired()) {
        tomado = cancelarDeFora() || tomado;
        m_proximoDeFora.setRemainingTime(IntervaloCancelamentoDeFora.count());
    }
    return tomado;
}

void CancelamentoMotor::descartarPendente(const QSqlDatabase &banco)
{
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    // The first statement may be the one that takes the pending cancel and fails, so it is run
    // once more.
    if (!q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")))
        q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

ConexaoPropria::ConexaoPropria(const QString &conexao, const QString &nome)
    : m_nome(nome)
    , m_aberta(ComoConectado(BancoDaConexao(conexao)).abrir(nome))
{
}

ConexaoPropria::~ConexaoPropria()
{
    if (!m_aberta)
        return;
    QSqlDatabase::database(m_nome, false).close();
    QSqlDatabase::removeDatabase(m_nome);
}

LeituraAParte::LeituraAParte(const QString &conexao, std::function<QSqlError(const QString &)> trabalho)
    : m_como(BancoDaConexao(conexao))
    , m_nome(QStringLiteral("bovanta-aparte-%1").arg(quintptr(this), 0, 16))
    , m_trabalho(std::move(trabalho))
{
    // Started last, once m_como, m_nome and m_trabalho are set, since ler() reads them at once.
    m_thread = std::thread([this] { ler(); });
}

LeituraAParte::~LeituraAParte()
{
    std::unique_lock trava(m_mutex);
    m_parar = true;
    m_mudou.notify_all();
    // The lock is released during each 50 ms wait, so ler() can reach m_fim; the running statement
    // is cancelled again each turn until it does.
    while (!m_fim) {
        if (m_cancelamento)
            m_cancelamento->cancelar();
        m_mudou.wait_for(trava, std::chrono::milliseconds(50));
    }
    trava.unlock();
    m_thread.join();
}

void LeituraAParte::comecar()
{
    const std::lock_guard trava(m_mutex);
    m_comecar = true;
    m_mudou.notify_all();
}

bool LeituraAParte::aberta()
{
    std::unique_lock trava(m_mutex);
    m_mudou.wait(trava, [this] { return m_aberturaSabida; });
    return m_aberta;
}

bool LeituraAParte::aguardar()
{
    std::unique_lock trava(m_mutex);
    // Also ends on m_parar, so a parar() from another thread wakes a waiter before the reads end.
    m_mudou.wait(trava, [this] { return m_fim || m_parar; });
    return m_fim && !m_parar;
}

bool LeituraAParte::lida()
{
    if (!aguardar())
        return false;
    if (m_erro.isValid())
        throw FalhaLeituraRelatorio{m_erro};
    return true;
}

void LeituraAParte::parar()
{
    const std::lock_guard trava(m_mutex);
    m_parar = true;
    if (m_cancelamento)
        m_cancelamento->cancelar();
    m_mudou.notify_all();
}

void LeituraAParte::ler()
{
    // The connection is opened on this thread, before comecar(), so aberta() can be answered
    // early.
    const bool aberta = m_como.abrir(m_nome);
    {
        const std::lock_guard trava(m_mutex);
        m_aberta = aberta;
        m_aberturaSabida = true;
    }
    m_mudou.notify_all();
    if (aberta) {
        {
            QSqlDatabase banco = QSqlDatabase::database(m_nome, false);
            bool parado = false;
            {
                std::unique_lock trava(m_mutex);
                // A parar() or destruction before comecar() ends the thread without running
                // m_trabalho.
                m_mudou.wait(trava, [this] { return m_comecar || m_parar; });
                parado = m_parar;
                if (!parado)
                    m_cancelamento.emplace(banco);
            }
            if (!parado)
                m_erro = m_trabalho(m_nome);
            {
                const std::lock_guard trava(m_mutex);
                m_cancelamento.reset();
            }
            banco.close();
        }
        QSqlDatabase::removeDatabase(m_nome);
    }
    {
        const std::lock_guard trava(m_mutex);
        m_fim = true;
    }
    m_mudou.notify_all();
}

void RelatarEspera(qint64 lidas)
{
    AndamentoRelatorio::linhas(lidas);
}

void ExecutarEmEspera(const QString &conexao, const std::function<void()> &trabalho, const std::atomic<qint64> *lidas,
                      const std::function<void()> &enquanto)
{
    QSqlDatabase banco = BancoDaConexao(conexao);
    QSqlDriver *driver = banco.isValid() ? banco.driver() : nullptr;
    // Without a valid driver nothing can be handed over: enquanto and trabalho run here in turn,
    // with no cancel of the engine.
    if (!driver) {
        if (enquanto)
            enquanto();
        trabalho();
        return;
    }
    CancelamentoMotor cancelamento(banco);
    QThread *daJanela = QThread::currentThread();
    std::exception_ptr falha;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            trabalho();
        } catch (...) {
            falha = std::current_exception();
        }
        // The connection goes back to the thread that lent it.
        driver->moveToThread(daJanela);
    }));
    // The worker may use the connection only after this, so the move comes before start().
    driver->moveToThread(thread.get());
    thread->start();
    try {
        try {
            if (enquanto)
                enquanto();
        } catch (const RelatorioCancelado &) {
            // A Cancel during enquanto goes to the outer handler, which also stops trabalho.
            throw;
        } catch (...) {
            // The thread still has the connection: it ends first.
            thread->wait();
            throw;
        }
        while (!thread->wait(QDeadlineTimer(IntervaloEspera.count())))
            RelatarEspera(lidas ? lidas->load() : 0);
    } catch (const RelatorioCancelado &) {
        // Asked again until the thread ends: a data set whose first way of
        // reading was stopped tries the statement another way. Once the
        // connection's own cancel has had a moment, it is asked through a
        // connection of its own as well (a server may hear the connection's
        // own cancel only once the statement has done its work).
        do
            cancelamento.insistir();
        while (!thread->wait(QDeadlineTimer(50)));
        // Only after the thread ended, with the driver back on this thread.
        CancelamentoMotor::descartarPendente(banco);
        throw;
    }
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace bovanta
