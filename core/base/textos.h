#pragma once
#include <QString>

namespace bovanta {

// Text n (1-based) of the user-interface text table of the current language
// (chosen by Pais at each call). Rows 304 and 629 give RotuloBrinco.
// An index outside the table gives an empty text.
QString TextoIdioma(int n);

// "The file could not be written", naming the file (in the system's
// separators) and the reason, in the user's language.
QString TextoArquivoNaoGravado(const QString &arquivo, const QString &motivo);

} // namespace bovanta
