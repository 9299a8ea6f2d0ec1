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

// One movement row of the animal from anterior to novo (0: none), dated
// momento, on the farm. False with erro when the row was not written.
bool EscreverMovimentoPesagem(const QSqlDatabase &banco, TipoMovimentoPesagem tipo, const QVariant &animal,
                              int anterior, int novo, const QDateTime &momento, int fazenda, QSqlError &erro);

} // namespace bovanta
