// docs/exemplo/lactacoes.h
#pragma once
// The rules of the example "Lactações": plain functions that tests call
// without a screen, on the row's data set.
#include "core/janelas/painelpesquisa.h"   // TipoBusca

#include <QObject>
#include <QString>

namespace bovanta {

class Consulta;

// The data set of the lactations on the connection `conexao`, owned by `dono`:
// its statement, and the table, key and generator it edits.
Consulta *NovaConsultaLactacoes(const QString &conexao, QObject *dono);
// The list's condition for the text of the search box (bound as :P00):
// ordering item 1 searches the code, 2 the description.
QString CondicaoBuscaLactacao(TipoBusca tipo, int ordenacao);
// The first refusal of a save of the row: a message number, 0 when none.
unsigned RecusaGravarLactacao(const Consulta &linha);

} // namespace bovanta
