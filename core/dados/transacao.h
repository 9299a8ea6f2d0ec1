#pragma once
// An explicit transaction on a connection for a user action that writes
// several rows: begun when the guard is made, committed by confirmar(),
// rolled back when the guard goes away without a commit (error paths,
// early returns, exceptions). Outside such a guard every statement commits
// on its own.
#include <QSqlError>
#include <QString>

namespace bovanta {

class Transacao
{
public:
    explicit Transacao(const QString &conexao = QString());
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    // True while the transaction is open. A guard made while another guard
    // of the same connection is open joins it: only the outer one commits
    // or rolls back, and a rollback by the inner one rolls back the whole.
    bool ativa() const { return m_aberta; }
    // Commits; on failure rolls back and returns false.
    bool confirmar();
    void desfazer();
    QSqlError erro() const { return m_erro; }

    static bool emTransacao(const QString &conexao = QString());

private:
    QString m_conexao;
    bool m_propria = false;
    bool m_aberta = false;
    QSqlError m_erro;
};

} // namespace bovanta
