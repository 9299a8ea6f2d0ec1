#pragma once
#include <QString>

namespace bovanta {

// Text n (1-based) of the user-interface text table of the current language
// (chosen by Pais at each call). Rows 304 and 629 give RotuloBrinco.
// An index outside the table gives an empty text.
QString TextoIdioma(int n);

} // namespace bovanta
