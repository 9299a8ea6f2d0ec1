#include "movimentopesagem.h"

namespace bovanta {

int CodigoTipoMovimento(TipoMovimentoPesagem tipo)
{
    switch (tipo) {
    case TipoMovimentoPesagem::Lote:
        return 5;
    case TipoMovimentoPesagem::Local:
        return 4;
    case TipoMovimentoPesagem::Regime:
        return 3;
    }
    return 0;
}

bool EscreverMovimentoPesagem(const QSqlDatabase &, TipoMovimentoPesagem, const QVariant &, int, int,
                              const QDateTime &, int, QSqlError &erro)
{
    // Wired to the shared movement writer once it is in the core.
    erro = QSqlError(QString(), QStringLiteral("movement writer not available"), QSqlError::UnknownError);
    return false;
}

} // namespace bovanta
