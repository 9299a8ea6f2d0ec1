#include "reports/filtro/esperamotor.h"

#include <ibase.h>

#include "reports/impressao/andamento.h"
#include "core/dados/conexao.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <exception>
#include <memory>

namespace bovanta {

CancelamentoMotor::CancelamentoMotor(const QSqlDatabase &banco)
{
    if (!banco.isValid() || !banco.driver())
        return;
    // The Firebird driver hands its attachment over as the library's
    // integer handle.
    const QVariant h = banco.driver()->handle();
    if (h.metaType().id() == QMetaType::UInt)
        m_handle = h.value<uint>();
    if (!m_handle)
        return;
    // An attachment takes no cancel until it is told it may.
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = m_handle;
    fb_cancel_operation(status, &handle, fb_cancel_enable);
}

bool CancelamentoMotor::cancelar() const
{
    if (!m_handle)
        return false;
    ISC_STATUS_ARRAY status;
    isc_db_handle handle = m_handle;
    return fb_cancel_operation(status, &handle, fb_cancel_raise) == 0;
}

void CancelamentoMotor::descartarPendente(const QSqlDatabase &banco)
{
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")))
        q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

void RelatarEspera(qint64 lidas)
{
    AndamentoRelatorio::linhas(lidas);
}

void ExecutarEmEspera(const QString &conexao, const std::function<void()> &trabalho, const std::atomic<qint64> *lidas)
{
    QSqlDatabase banco = BancoDaConexao(conexao);
    QSqlDriver *driver = banco.isValid() ? banco.driver() : nullptr;
    if (!driver) {
        trabalho();
        return;
    }
    const CancelamentoMotor cancelamento(banco);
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
    driver->moveToThread(thread.get());
    thread->start();
    try {
        while (!thread->wait(QDeadlineTimer(IntervaloEspera.count())))
            RelatarEspera(lidas ? lidas->load() : 0);
    } catch (const RelatorioCancelado &) {
        // Asked again until the thread ends: a data set whose first way of
        // reading was stopped tries the statement another way.
        do
            cancelamento.cancelar();
        while (!thread->wait(QDeadlineTimer(50)));
        CancelamentoMotor::descartarPendente(banco);
        throw;
    }
    if (falha)
        std::rethrow_exception(falha);
}

} // namespace bovanta
