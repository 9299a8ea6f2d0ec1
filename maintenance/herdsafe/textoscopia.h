#pragma once
// The backup program's own text tables, Portuguese and Spanish. Only the
// entries the program shows are filled; any other number gives an empty text.
#include <QString>

namespace bovanta::herdsafe {

// Text n of the table of the current country (Pais): "br" Portuguese, any
// other value Spanish.
QString TextoIdiomaCopia(int n);

} // namespace bovanta::herdsafe
