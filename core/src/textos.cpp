#include "textos.h"
#include "variaveis.h"

namespace bovanta {

// Placeholder until the tables land.
QString TextoIdioma(int n)
{
    if (n == 304 || n == 629)
        return RotuloBrinco;
    return QString();
}

} // namespace bovanta
