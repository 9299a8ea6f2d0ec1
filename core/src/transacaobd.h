#pragma once
// One user action that writes several rows runs in one transaction: either
// every row is written or, on any error, none is.
#include <QSqlDatabase>
#include <QString>

namespace bovanta {

// A transaction on a connection, rolled back unless confirmed. When a
// TransacaoBD is already open on the same connection, a new one joins it:
// its confirmar() leaves the commit to the outer one, and an inner one that
// ends unconfirmed makes the outer confirmar() roll back and fail. So a window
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
    // Rolls back now (an outer transaction: every row it wrote).
    void desfazer();

    const QString &erro() const { return erro_; }

private:
    QSqlDatabase banco_;
    bool ativa_ = false;
    bool propria_ = false;
    QString erro_;
};

} // namespace bovanta
