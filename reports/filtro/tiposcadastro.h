#pragma once
// Report kinds of the animal register besides the animal list:
//   "ELITE": each dam of the selection with her offspring (by genetic dam),
//     printed by TformPElite as the rows are read, one group per dam;
//   "Custos": the purchase value of every animal of the selection (with the
//     weight filter, only the animals whose last weighing of the period is
//     inside the bounds), handed to the cost report.
//   "NASCIMENTOS": the animals born on the farm (origin 'N') in the period
//     the filter window offers the kind (dtPES1..dtPES2), by sex, printed by
//     TfmPNASCTO with that period.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <functional>

namespace bovanta {

SqlRelatorio SqlElite(const FiltroRelatorio &f);
SqlRelatorio SqlCustos(const FiltroRelatorio &f);
SqlRelatorio SqlNascimentos(const FiltroRelatorio &f);

// The offspring by dam: a group per dam (text 270: code (name)) with the
// column captions, a line per offspring.
LayoutRelatorio TformPElite(const ExecucaoRelatorio &e);

// Births of a period, from rows with the columns ANIMAL, DATA_NASCIMENTO
// and SEXO; `inicio`/`fim` the period the births were read for.
LayoutRelatorio TfmPNASCTO(const ExecucaoRelatorio &e, const QDate &inicio, const QDate &fim);

// What the kinds do with their rows: the offspring and the births previews
// as the rows are read (the number of births printed once they have all
// come), the cost report (its rows as they are read: ID_ANIMAL, COD_ANIMAL,
// NOME, VALOR_COMPRA, and for the costs FG_ID_FAZENDA, DATA_ENTRADA,
// DATA_NASCIMENTO).
FimRelatorio EntregarElite(ExecucaoRelatorio &e, LeituraRelatorio &linhas);
FimRelatorio EntregarNascimentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas);
FimRelatorio EntregarCustos(ExecucaoRelatorio &e, LeituraRelatorio &linhas);

} // namespace bovanta
