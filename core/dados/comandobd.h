#pragma once
// The program's one way to run a statement of its own on a farm database
// (the data sets, Consulta, and the transaction guards, Transacao, take the
// same steps): a QSqlQuery that
//  - before each statement opens again a connection marked lost (the server
//    stopped or restarted under the running program), unless a user
//    action's transaction was open on it: that action failed with it, and
//    its statements fail until it ends;
//  - is made again and prepared again on the connection opened anew when
//    it was prepared on the one that was lost (a statement prepared there
//    is gone with it), with the values bound to it;
//  - reads the engine's codes of a failure (lastError() carries them, so a
//    lost connection is told as such) and, for a lost connection, marks the
//    program's connections lost;
//  - runs once more, on the connection opened again, a statement that
//    failed for a lost connection before it ran (its prepare, the start of
//    its transaction, a request the server never got) or that only reads,
//    outside a user action's transaction: nothing of it was stored, so
//    running it again does it once. A write that may have reached the
//    server is not run twice: the user is told and the next action runs on
//    the new connection. A read kept prepared finds a lost connection only
//    at its first row (the engine sends the run with the first fetch):
//    next() runs it again there.
// Everything else is QSqlQuery's own.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace bovanta {

class ComandoBD : public QSqlQuery
{
public:
    explicit ComandoBD(const QSqlDatabase &banco);
    // On the connection of that name (empty: the default one).
    explicit ComandoBD(const QString &conexao);
    ComandoBD(const ComandoBD &) = delete;
    ComandoBD &operator=(const ComandoBD &) = delete;
    ComandoBD(ComandoBD &&) = default;
    ComandoBD &operator=(ComandoBD &&) = default;

    bool prepare(const QString &sql);
    bool exec();
    bool exec(const QString &sql);
    // The next row; the first after an exec that meets a lost connection
    // runs the read again on the connection opened anew (as exec does).
    bool next();
    // The error of the last prepare, exec or failed next, with the engine's codes.
    QSqlError lastError() const;

    const QString &conexao() const { return m_conexao; }

private:
    enum class Passo { Preparar, Executar, ExecutarTexto };
    bool rodar(Passo passo, const QString &sql);
    enum class Pronta { Sim, SemConexao, PreparoFalhou };
    Pronta conexaoPronta();
    void renovar();
    bool podeRepetir(Passo passo, const QString &sql) const;
    // The error kept, and set on the query itself as well.
    void guardarErro(const QSqlError &erro);

    QString m_conexao;
    quint64 m_geracao = 0;
    QString m_preparada;          // the statement prepared on this query; empty when none
    bool m_leituraCurta = false;  // prepared in a short read-only transaction
    QSqlError m_erro;
    bool m_primeiraLinha = false; // no row asked for since the last exec
    QVariantList m_valoresGuardados; // bound to a statement to be prepared again
};

// Runs `sql` once as ComandoBD runs it on `q`'s connection, `valores` bound to
// :P00, :P01, ...: `q` is left on the result. Used by ExecutarComValores so
// that every statement of the shared routines takes the one way.
bool ExecutarPeloComando(QSqlQuery &q, const QString &sql, const QVariantList &valores, QSqlError &erro);

// "?, ?, ..." for n values: the positional markers of an IN list read in lots.
QString Marcadores(int n);

} // namespace bovanta
