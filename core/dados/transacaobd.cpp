#include "core/dados/transacaobd.h"
#include "core/dados/conexao.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/base/textos.h"

namespace bovanta {

TransacaoBD::TransacaoBD(QSqlDatabase banco) : banco_(std::move(banco)) {}

TransacaoBD::~TransacaoBD() = default;   // an unconfirmed guard rolls back

bool TransacaoBD::iniciar()
{
    if (transacao_ && transacao_->ativa())
        return true;
    // A connection closed because it was lost (and not yet opened again) is
    // opened again by the transaction's start.
    if (!banco_.isOpen() && !ConexaoMarcadaPerdida(banco_.connectionName())) {
        erro_ = TextoIdioma(1335);
        return false;
    }
    transacao_ = std::make_unique<Transacao>(banco_.connectionName());
    if (!transacao_->ativa()) {
        erro_ = TextoErroBD(transacao_->erro());
        transacao_.reset();
        return false;
    }
    return true;
}

bool TransacaoBD::confirmar()
{
    if (!transacao_ || !transacao_->ativa())
        return false;
    const bool ok = transacao_->confirmar();
    if (!ok)
        erro_ = TextoErroBD(transacao_->erro());
    return ok;
}

void TransacaoBD::desfazer()
{
    if (transacao_)
        transacao_->desfazer();
}

} // namespace bovanta
