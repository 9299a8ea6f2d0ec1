#pragma once
#include <QString>

namespace bovanta {

// The program folder: where every program of the system lies and where the
// files that ship beside them are found. Always ends with "/".
// Chosen, first found: the --pasta=<dir> option, the BOVANTA_PASTA environment
// variable, the folder of the running executable.
QString resolverPastaPrograma(const QStringList &argumentos);

} // namespace bovanta
