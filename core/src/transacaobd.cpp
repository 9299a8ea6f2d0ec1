/*
 * Nests transactions per connection name through a process-wide table. The first TransacaoBD on a
 * connection opens the real transaction and owns it, and later ones only join it. A joined one
 * that is rolled back sets the owner's flag.
 */
#include "transacaobd.h"

#include <QHash>
#include <QSqlError>

namespace bovanta {

namespace {
// Connections with an outer transaction open, and whether an inner one failed.
QHash<QString, bool> &transacoesAbertas()
{
    static QHash<QString, bool> abertas;
    return abertas;
}
} // namespace

TransacaoBD::TransacaoBD(QSqlDatabase banco) : banco_(std::move(banco)) {}

TransacaoBD::~TransacaoBD()
{
    if (ativa_)
        desfazer();
}

// Calling this twice is harmless, and joining never touches the connection.
bool TransacaoBD::iniciar()
{
    if (ativa_)
        return true;
    auto &abertas = transacoesAbertas();
    const QString nome = banco_.connectionName();
    if (abertas.contains(nome)) {
        ativa_ = true;
        propria_ = false;
        return true;
    }
    if (!banco_.transaction()) {
        erro_ = banco_.lastError().text();
        if (erro_.trimmed().isEmpty())
            erro_ = QStringLiteral("A transação não pôde ser iniciada.");
        return false;
    }
    abertas.insert(nome, false);
    ativa_ = true;
    propria_ = true;
    return true;
}

bool TransacaoBD::confirmar()
{
    if (!ativa_)
        return false;
    auto &abertas = transacoesAbertas();
    const QString nome = banco_.connectionName();
    if (!propria_) {
        ativa_ = false;
        return true;
    }
    // For example, the outer transaction starts, then an inner one joins and is destroyed
    // unconfirmed, which sets the flag. Here the outer transaction then rolls back and fails with
    // this message.
    if (abertas.value(nome)) {
        erro_ = QStringLiteral("Uma parte da operação falhou; nada foi gravado.");
        desfazer();
        return false;
    }
    // The entry is removed before the commit, so even a failed commit leaves the name free for the
    // next transaction.
    abertas.remove(nome);
    ativa_ = false;
    if (!banco_.commit()) {
        erro_ = banco_.lastError().text();
        banco_.rollback();
        return false;
    }
    return true;
}

void TransacaoBD::desfazer()
{
    if (!ativa_)
        return;
    ativa_ = false;
    auto &abertas = transacoesAbertas();
    const QString nome = banco_.connectionName();
    if (!propria_) {
        if (abertas.contains(nome))
            abertas[nome] = true;
        return;
    }
    abertas.remove(nome);
    banco_.rollback();
}

} // namespace bovanta
