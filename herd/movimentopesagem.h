#pragma once
// The movement rows a weighing writes when the user moves the animal to the
// weighing's group, location or diet: kinds 5, 4 and 3, through the one
// movement writer of the system.
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

namespace bovanta {

// In the order the rows are written: group, location, diet.
enum class TipoMovimentoPesagem { Lote = 0, Local = 1, Regime = 2 };

// The movement kind (MOVIMENTACOES.TIPO) of each: 5, 4, 3.
int CodigoTipoMovimento(TipoMovimentoPesagem tipo);

// The animal takes the new value (0: none) and its movement row records the
// change from anterior, dated momento, on the farm; inside the caller's open
// transaction. False with erro when either was not written.
bool MoverAnimalPesagem(const QSqlDatabase &banco, TipoMovimentoPesagem tipo, const QVariant &animal, int anterior,
                        int novo, const QDateTime &momento, int fazenda, QSqlError &erro);

} // namespace bovanta
