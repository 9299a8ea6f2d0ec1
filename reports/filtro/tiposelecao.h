#pragma once
// The kinds that print nothing: they select animals and hand them on.
//   "MANEJO": the batch window TfmMANEJO (herd) receives the rows
//     (its dynamic property "LinhasManejo", a list of maps by column, and
//     "PorManejo": the animal shown by management number) and is shown
//     modally; the filter window then closes. ModoOperacao "Entrada" keeps
//     the animals of other farms than the login farm, "Saida" those of the
//     login farm (the farm bound as a parameter).
//   "GTA": the animals updated in the period, for the transit
//     communication window TfmFILTRO_GTA (property "LinhasGTA"), shown when
//     it exists.
//   "Inventario": the selection the inventory editor reads from qrLISTA
//     after the filter window closed with OK (no message when empty).
#include "reports/filtro/construtorrelatorio.h"

#include <QVariantList>

namespace bovanta {

SqlRelatorio SqlManejo(const FiltroRelatorio &f, const QString &modoOperacao, int idFazenda);
SqlRelatorio SqlGTA(const FiltroRelatorio &f);
SqlRelatorio SqlInventario(const FiltroRelatorio &f);

// The rows of the open qrLISTA as maps by column name (upper case).
QVariantList LinhasPorColuna(Consulta &qrLISTA);

// "MANEJO": the rows into TfmMANEJO, shown modally (FecharFiltro), or
// Entregue when the window is gone.
FimRelatorio EntregarManejo(ExecucaoRelatorio &e, Consulta &qrLISTA);
// "GTA": the rows with a name into TfmFILTRO_GTA; Vazio when none has one.
FimRelatorio EntregarGTA(ExecucaoRelatorio &e, Consulta &qrLISTA);

} // namespace bovanta
