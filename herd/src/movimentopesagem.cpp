/*
 * Writes one movement row for a weighing's group, location or diet change through the movement
 * service, with the moment split into date and time. A refusal comes back as false, with the
 * service's last error text wrapped in a transaction-type QSqlError.
 */
#include "movimentopesagem.h"

#include "regras/movimentacoes.h"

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
    return 0;
}

bool MoverAnimalPesagem(const QSqlDatabase &banco, TipoMovimentoPesagem tipo, const QVariant &animal, int anterior,
                        int novo, const QDateTime &momento, int fazenda, QSqlError &erro)
{
    Movimento m;
    m.animal = animal.toInt();
    m.tipo = CodigoTipoMovimento(tipo);
    m.data = momento.date();
    m.hora = momento.time();
    // Any id of 0 or below is stored as null, for example anterior 0 when the animal had no
    // previous group.
    m.anterior = anterior > 0 ? QVariant(anterior) : QVariant();
    m.atual = novo > 0 ? QVariant(novo) : QVariant();
    m.fazenda = fazenda > 0 ? QVariant(fazenda) : QVariant();
    ServicoMovimentacoes servico(banco);
    if (servico.registrarMovimento(m))
        return true;
    erro = QSqlError(QString(), servico.ultimoErro(), QSqlError::TransactionError);
    return false;
}

} // namespace bovanta
