#pragma once
// How the program's transactions are started on the Firebird client library.
//
// The Qt driver starts every transaction (the one of each single statement
// and the explicit one of a user action) without transaction parameters,
// which the engine takes as a snapshot that waits forever for a locked row.
// This program wants read committed (record versions), a lock wait of a few
// seconds, and short read-only transactions for the reads of its lists. The
// library's transaction start is therefore replaced within the program (see
// motorbd.cpp): a start without parameters gets the program's parameters.
//
// The driver reports an error by its SQL code only; the engine's status codes
// of the last error on the current thread are kept here so the data-set layer
// can classify errors by them.
#include <QList>
#include <QSqlError>
#include <QString>
#include "core/base/classesqt.h"

namespace bovanta {

// Seconds a statement waits for a row another transaction holds before it
// fails with a lock time-out (default 5; 0: it fails at once). Takes effect
// for transactions started afterwards.
void DefinirEsperaBloqueio(int segundos);
int EsperaBloqueio();

// While an instance lives, a flag of this thread is set; the value it had
// comes back when the instance goes.
class MarcaDaThread
{
public:
    explicit MarcaDaThread(bool &marca) : m_marca(marca), m_antes(marca) { marca = true; }
    ~MarcaDaThread() { m_marca = m_antes; }
    MarcaDaThread(const MarcaDaThread &) = delete;
    MarcaDaThread &operator=(const MarcaDaThread &) = delete;

private:
    bool &m_marca;
    bool m_antes;
};

// While an instance lives, transactions started on this thread are read-only
// (read committed): used around the reads of the lists, whose transaction
// ends as soon as the read is done.
class LeituraCurta : public MarcaDaThread
{
public:
    LeituraCurta();
};

// Whether the program's transaction parameters are in force (the replacement
// is linked into the running program).
bool TransacoesDoProgramaAtivas();

// While an instance lives, transactions started on this thread get the
// client library's own defaults (a snapshot that waits forever for a held
// row), as when the program's start of transactions is not in force: used to
// see that the start-up check refuses such transactions.
class TransacoesDaBiblioteca : public MarcaDaThread
{
public:
    TransacoesDaBiblioteca();
};

// The start-up check: reads the isolation and lock wait of the connection's
// own transaction (MON$TRANSACTIONS) and returns true only for read committed
// with record versions and a bounded wait. Otherwise false, with a message
// for the user naming what was found in erro.
bool ConferirTransacoes(const QSqlDatabase &banco, QString &erro);

// Whether a short read-only transaction (LeituraCurta) is in force on this thread.
bool LeituraCurtaAtiva();

// Engine status codes of the last error reported on this thread.
// LimparCodigosMotor also forgets whether a transaction failed to start.
void LimparCodigosMotor();
// A transaction failed to start on this thread since the last
// LimparCodigosMotor(): a statement that failed there never ran.
bool InicioTransacaoFalhou();
QList<qint64> CodigosMotor();

// The error with the engine's status codes of the last error in front of its
// SQL code in nativeErrorCode ("335544336,335544451,-913"); unchanged when no
// codes were kept since the last LimparCodigosMotor().
QSqlError ComCodigosMotor(const QSqlError &erro);

// The engine's plan of a prepared statement ("PLAN SORT (ANIMAIS NATURAL)");
// empty when the query is not a prepared Firebird statement.
QString PlanoDaConsulta(const QSqlQuery &consulta);

} // namespace bovanta
