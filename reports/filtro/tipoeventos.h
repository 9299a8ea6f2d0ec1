#pragma once
// The report kinds that list the animals' events over a period:
//   "MOVIMENTOS"   changes of group, location, category or diet regime, and
//                  transfers between farms (TfmTIPOMOV asks the kind and the
//                  period); previews TfmPMOVIMENTACOES and, for farm
//                  transfers with their guide number, TfmPMOVIMENTACOES_Fazendas;
//   "SANITARIOS"   medicines and vaccines given (TfmSANITARIOS asks the kind,
//                  the event and the period); preview TfmPSANITARIOS;
//   "APONTAMENTOS" the appointments recorded against tasks in the filter
//                  window's period (dtPES1..dtPES2); preview TfmPAPONTAMENTOS.
// The filter's shared conditions apply to the animal as it is now, not to the
// values recorded in the event. The animal's fields of the sanitary and the
// appointment reports print on its first line only.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

namespace bovanta {

// ---- "MOVIMENTOS" ----------------------------------------------------------------

// The statement for the movement kind (5 group, 4 location, 1 category,
// 3 diet regime, 7 farm) over the period. A movement whose previous and new
// value are the same is left out; one from no value to a value (or back) is
// listed. A farm transfer has an origin and a destination, different ones:
// entries without an origin (births) and exits without a destination (the
// card's exit of a sold or dead animal) are no transfers; with an origin
// chosen (fazendaOrigem), only the transfers leaving it. By date, animal
// (its management number with f.porManejo, else its internal number) and
// the order the movements were recorded.
SqlRelatorio SqlMovimentos(const FiltroRelatorio &f, const EscolhaTipoMovimento &m);

LayoutRelatorio TfmPMOVIMENTACOES(const ExecucaoRelatorio &e, const EscolhaTipoMovimento &m);
LayoutRelatorio TfmPMOVIMENTACOES_Fazendas(const ExecucaoRelatorio &e, const EscolhaTipoMovimento &m);

// The rows (ANIMAL, DATA, ANTERIOR, DESC1, ATUAL, DESC2, NGUIA; the animal
// by management number with f.porManejo, else by internal number) to the
// preview as they are read; the number of movements prints once every row
// has come.
FimRelatorio EntregarMovimentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas, const EscolhaTipoMovimento &m);

// ---- "SANITARIOS" ----------------------------------------------------------------

// The statement for the sanitary kind (1 medicines, 2 vaccines, 3 both; never
// deaths) over the period; with 1 or 2 and an event code, that event only
// (the code bound as a parameter).
SqlRelatorio SqlSanitarios(const FiltroRelatorio &f, const EscolhaSanitario &s);

// The rows printed (ID_ANIMAL, ANIMAL, DATA_NASCIMENTO, SEXO, TAREFA, DATA,
// RESPOSTA, PRIMEIRA): "F" written "H" when pais is "es"; PRIMEIRA 1 on the
// animal's first line, 0 on the others. Counts the distinct animals.
TabelaDados LinhasSanitarios(Consulta &qrLISTA, ExecucaoRelatorio &e);

LayoutRelatorio TfmPSANITARIOS(const ExecucaoRelatorio &e, const EscolhaSanitario &s);

// The rows to the preview as they are read (LinhasSanitarios' rows, one
// statement row at a time); the totals print once every row has come.
FimRelatorio EntregarSanitarios(ExecucaoRelatorio &e, LeituraRelatorio &linhas, const EscolhaSanitario &s);

// ---- "APONTAMENTOS" --------------------------------------------------------------

// The appointments of the filter's period (pesagemInicio..pesagemFim) with
// their animal and task, ordered by animal, date and time.
SqlRelatorio SqlApontamentos(const FiltroRelatorio &f);

LayoutRelatorio TfmPAPONTAMENTOS(const ExecucaoRelatorio &e);

// The rows to the preview as they are read (ID_ANIMAL, ANIMAL,
// DATA_NASCIMENTO, IDADE, DATA, APONTAMENTO, OPCAO, VALOR, TIPO): the
// animal's fields on its first row, a single blank on its further rows; the
// task in Portuguese when pais is "br", else in Spanish; the age today.
// Counts the distinct animals, printed once every row has come.
FimRelatorio EntregarApontamentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas);

} // namespace bovanta
