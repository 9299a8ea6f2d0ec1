/*
 * Puts the program's own transaction parameters into the Firebird client library's transaction
 * start, and keeps the engine's status codes of the last error. isc_start_transaction and
 * isc_sqlcode are defined at the end with C linkage and default visibility, in place of the
 * library's. They read per-thread flags that the MarcaDaThread markers set, and they fill
 * per-thread state that LimparCodigosMotor resets and that CodigosMotor, InicioTransacaoFalhou and
 * ComCodigosMotor read. The lock wait is the only setting shared by all threads.
 * ConferirTransacoes checks at start-up that a connection's own transaction got these parameters.
 */
#include "core/dados/motorbd.h"

#include <ibase.h>

#include "core/base/textos.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>
#include <atomic>
#include <cstdarg>
#include <vector>

namespace bovanta {

namespace {

// Shared by every thread and read each time parameters are built, hence atomic; the flags and
// codes below are per thread, so one thread's markers and codes never touch another's.
std::atomic<int> esperaBloqueio{5};
thread_local bool somenteLeitura = false;
thread_local bool padraoDaBiblioteca = false;
thread_local bool codigosGuardados = false;
thread_local bool inicioFalhou = false;
// Gds status codes taken by the last isc_sqlcode on this thread, at most eight.
thread_local std::vector<ISC_STATUS> codigos;

// The library's own layout of one database entry of isc_start_multiple.
struct EntradaTeb
{
    isc_db_handle *banco;
    int tamanho;
    const char *parametros;
};

std::vector<char> parametrosTransacao(bool leitura)
{
    const int espera = esperaBloqueio.load();
    // A wait of 0 fails at once: isc_tpb_wait without a time-out would wait forever.
    std::vector<char> p = {char(isc_tpb_version3), char(leitura ? isc_tpb_read : isc_tpb_write),
                           char(isc_tpb_read_committed), char(isc_tpb_rec_version),
                           char(espera > 0 ? isc_tpb_wait : isc_tpb_nowait)};
    if (espera > 0) {
        p.push_back(char(isc_tpb_lock_timeout));
        p.push_back(char(4));
        // With espera = 5 the buffer ends isc_tpb_lock_timeout, 4, then the bytes 5, 0, 0, 0: the
        // seconds as four bytes, lowest first.
        for (int i = 0; i < 4; ++i)
            p.push_back(char((unsigned(espera) >> (8 * i)) & 0xFF));
    }
    return p;
}

} // namespace

void DefinirEsperaBloqueio(int segundos)
{
    // Negative seconds become 0, so a statement fails at once on a held row.
    esperaBloqueio.store(qMax(0, segundos));
}

int EsperaBloqueio()
{
    return esperaBloqueio.load();
}

LeituraCurta::LeituraCurta() : MarcaDaThread(somenteLeitura) {}

bool LeituraCurtaAtiva()
{
    return somenteLeitura;
}

namespace {
// Set by the first call of the replacing isc_start_transaction, so it reads false until some
// transaction has been started through it.
std::atomic<bool> transacaoSubstituida{false};
}

bool TransacoesDoProgramaAtivas()
{
    return transacaoSubstituida.load();
}

TransacoesDaBiblioteca::TransacoesDaBiblioteca() : MarcaDaThread(padraoDaBiblioteca) {}

bool ConferirTransacoes(const QSqlDatabase &banco, QString &erro)
{
    erro.clear();
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    // MON$ISOLATION_MODE: 0 consistency, 1 snapshot, 2 read committed with
    // record versions, 3 read committed without; MON$LOCK_TIMEOUT: -1 waits
    // forever, 0 not at all, n seconds.
    QString achado;
    int isolamento = -1, espera = -1;
    if (q.exec(QStringLiteral("SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT FROM MON$TRANSACTIONS "
                              "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"))
        && q.next()) {
        isolamento = q.value(0).toInt();
        espera = q.value(1).toInt();
        // Only isolation 2 with a wait of 0 or more passes. A wait of -1 or any other isolation is
        // refused with the values found, e.g. "MON$ISOLATION_MODE = 1, MON$LOCK_TIMEOUT = -1".
        if (isolamento == 2 && espera >= 0)
            return true;
        achado = QStringLiteral("MON$ISOLATION_MODE = %1, MON$LOCK_TIMEOUT = %2").arg(isolamento).arg(espera);
    } else {
        const QSqlError e = q.lastError();
        achado = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // When the query fails without any text, the table's name stands as what was found, so the
        // message is never blank.
        if (achado.trimmed().isEmpty())
            achado = QStringLiteral("MON$TRANSACTIONS");
    }
    erro = TextoIdioma(1130).arg(QDir::toNativeSeparators(banco.databaseName()), achado);
    return false;
}

void LimparCodigosMotor()
{
    codigosGuardados = false;
    inicioFalhou = false;
    codigos.clear();
}

bool InicioTransacaoFalhou()
{
    return inicioFalhou;
}

QList<qint64> CodigosMotor()
{
    QList<qint64> r;
    for (ISC_STATUS c : codigos)
        r << qint64(c);
    return r;
}

QString PlanoDaConsulta(const QSqlQuery &consulta)
{
    const QSqlResult *r = consulta.result();
    if (!r)
        return QString();
    // The Firebird driver hands its statement handle over as the library's
    // integer (other drivers as pointers).
    const QVariant h = r->handle();
    // Any other handle type means another driver or no statement, so there is no plan.
    if (h.metaType().id() != QMetaType::UInt)
        return QString();
    isc_stmt_handle comando = h.value<uint>();
    if (!comando)
        return QString();
    ISC_STATUS_ARRAY status;
    char item = isc_info_sql_get_plan;
    std::vector<char> resposta(16384);
    // The reply starts with the item's tag, then a two-byte length in the library's little-endian
    // order, then the plan text.
    if (isc_dsql_sql_info(status, &comando, 1, &item, short(resposta.size()), resposta.data()) != 0
        || resposta[0] != char(isc_info_sql_get_plan))
        return QString();
    const int tamanho = int(isc_vax_integer(resposta.data() + 1, 2));
    // A length beyond the 16384-byte buffer less its three header bytes gives no plan instead of
    // reading past the end.
    if (tamanho <= 0 || tamanho > int(resposta.size()) - 3)
        return QString();
    return QString::fromUtf8(resposta.data() + 3, tamanho).trimmed();
}

QSqlError ComCodigosMotor(const QSqlError &erro)
{
    // Also unchanged when the last isc_sqlcode on this thread found no gds code.
    if (!erro.isValid() || !codigosGuardados || codigos.empty())
        return erro;
    QStringList partes;
    for (ISC_STATUS c : codigos)
        partes << QString::number(qint64(c));
    const QString sqlcode = erro.nativeErrorCode().trimmed();
    // The SQL code is appended only when it is not already one of the codes, so no number appears
    // twice.
    if (!sqlcode.isEmpty() && !partes.contains(sqlcode))
        partes << sqlcode;
    return QSqlError(erro.driverText(), erro.databaseText(), erro.type(), partes.join(QLatin1Char(',')));
}

} // namespace bovanta

// ---- the client library entry points the program replaces ----------------
//
// Both keep the library's contract: isc_start_transaction hands the entries
// to isc_start_multiple (as the library does itself), putting the program's
// parameters where the caller gave none; isc_sqlcode answers as the library
// does and keeps the status codes for ComCodigosMotor().

extern "C" __attribute__((visibility("default"))) ISC_STATUS ISC_EXPORT_VARARG
isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transacao, short quantidade, ...)
{
    bovanta::transacaoSubstituida.store(true);
    // Entries point into this buffer, so it is built before the loop and lives until
    // isc_start_multiple returns.
    const std::vector<char> proprios = bovanta::parametrosTransacao(bovanta::somenteLeitura);
    // A negative count gives no entries.
    std::vector<bovanta::EntradaTeb> entradas(size_t(quantidade > 0 ? quantidade : 0));
    va_list args;
    va_start(args, quantidade);
    for (auto &e : entradas) {
        e.banco = va_arg(args, isc_db_handle *);
        e.tamanho = va_arg(args, int);
        e.parametros = va_arg(args, const char *);
        // Only an entry without parameters gets the program's. Parameters the caller gave pass as
        // they were, and inside TransacoesDaBiblioteca nothing is replaced.
        if ((e.tamanho <= 0 || !e.parametros) && !bovanta::padraoDaBiblioteca) {
            e.parametros = proprios.data();
            e.tamanho = int(proprios.size());
        }
    }
    va_end(args);
    const ISC_STATUS r = isc_start_multiple(status, transacao, quantidade, entradas.data());
    // The failure stays recorded until LimparCodigosMotor, even when later starts succeed.
    if (r != 0)
        bovanta::inicioFalhou = true;
    return r;
}

extern "C" __attribute__((visibility("default"))) ISC_LONG ISC_EXPORT isc_sqlcode(const ISC_STATUS *status)
{
    bovanta::codigos.clear();
    // Walks the status vector entry by entry up to isc_arg_end, keeping each isc_arg_gds with a
    // nonzero code, up to eight.
    for (const ISC_STATUS *p = status; p && *p != isc_arg_end && bovanta::codigos.size() < 8;) {
        const ISC_STATUS tipo = p[0];
        if (tipo == isc_arg_gds && p[1] != 0)
            bovanta::codigos.push_back(p[1]);
        // a counted string takes two slots after its tag, every other argument one
        p += tipo == isc_arg_cstring ? 3 : 2;
    }
    // Set even when no code was found; ComCodigosMotor then sees codigos empty and leaves the
    // error as it was.
    bovanta::codigosGuardados = true;
    ISC_ULONG codigo = 0;
    // The answer itself comes from the library's isc_sqlcode_s, so callers get the same SQL code
    // they would without the replacement.
    isc_sqlcode_s(status, &codigo);
    return ISC_LONG(codigo);
}
