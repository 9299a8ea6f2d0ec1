#pragma once
// One user action that writes several rows runs in one transaction: either
// every row is written or, on any error, none is.
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace bovanta {

class Transacao;

// The transaction guard of the services that take a QSqlDatabase: the same
// guard as Transacao (dados/transacao.h), begun explicitly. When a
// transaction is already open on the connection, a new one joins it: its
// confirmar() leaves the commit to the outer one, and an inner one that ends
// unconfirmed rolls the whole back, so the outer confirmar() fails. A window
// can wrap its own post and the service calls it makes in one transaction.
class TransacaoBD
{
public:
    explicit TransacaoBD(QSqlDatabase banco);
    ~TransacaoBD();
    TransacaoBD(const TransacaoBD &) = delete;
    TransacaoBD &operator=(const TransacaoBD &) = delete;

    // Starts (or joins) the transaction; false with erro() when the
    // connection could not start one.
    bool iniciar();
    // Commits an outermost transaction; false (after a rollback) when the
    // commit failed or an inner transaction ended unconfirmed.
    bool confirmar();
    // Rolls back now (the whole transaction, joined or not).
    void desfazer();
    const QString &erro() const { return erro_; }

private:
    QSqlDatabase banco_;
    std::unique_ptr<Transacao> transacao_;
    QString erro_;
};

} // namespace bovanta
