/*
 * Maps each of the weighing's three moves to its movement code and writes the move as one row
 * through ServicoMovimentacoes.
 */
#include "herd/movimentopesagem.h"
#include "herd/gravacaorebanho.h"

#include "core/regras/movimentacoes.h"

namespace bovanta {

int CodigoTipoMovimento(TipoMovimentoPesagem tipo)
{
    switch (tipo) {
    case TipoMovimentoPesagem::Lote:
        return MovimentoLote;
    case TipoMovimentoPesagem::Local:
        return MovimentoLocal;
    case TipoMovimentoPesagem::Regime:
        return MovimentoRegime;
    }
    // Reached only by a value outside the enum, which gets code 0.
    return 0;
}

bool MoverAnimalPesagem(const QSqlDatabase &banco, TipoMovimentoPesagem tipo, const QVariant &animal, int anterior,
                        int novo, const QDateTime &momento, int fazenda, QSqlError &erro)
{
    // A non-positive key becomes null, so 0 records no value.
    const auto id = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
    ServicoMovimentacoes servico(banco);
    if (servico.registrarMovimento(MovimentoAnimal(animal.toInt(), CodigoTipoMovimento(tipo), momento.date(),
                                                   momento.time(), id(anterior), id(novo), id(fazenda))))
        return true;
    // The service gives only a message, so it is wrapped as a transaction error with empty driver
    // text.
    erro = QSqlError(QString(), servico.ultimoErro(), QSqlError::TransactionError);
    return false;
}

} // namespace bovanta
