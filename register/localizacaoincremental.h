#pragma once
// The type-ahead search of the pickers: each change of the search text moves
// the list to the first row whose column begins with the text (exact case),
// or, when no row does, to the nearest row in the list's order.
#include <QString>

namespace bovanta {

class Consulta;

enum class SentidoOrdem { Crescente, Decrescente, Outro };

// How the data set is ordered by its ordering item 'item' (1-based): up when
// that item is selected, down when its reverse is, Outro otherwise.
SentidoOrdem SentidoDoItem(const Consulta &consulta, int item);

// Moves the data set and gives the row made current (-1 when none; the
// current row then stays). An empty text does nothing. sentido: how the data
// set is ordered by that column; with Outro only a row that begins with the
// text is taken.
int LocalizarIncremental(Consulta &consulta, const QString &coluna, const QString &texto, SentidoOrdem sentido);

} // namespace bovanta
