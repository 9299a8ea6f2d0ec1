/*
 * Builds version texts from the four numbers compiled in: the short form joins the first three
 * with dots, and the full form appends the build number.
 */
#include "core/base/versao.h"

namespace bovanta {

QString FormatarVersaoCurta(const VersaoArquivo &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao);
}

QString FormatarVersaoCompleta(const VersaoArquivo &v)
{
    return FormatarVersaoCurta(v) + QStringLiteral(".%1").arg(v.compilacao);
}

// Appending "+ 0" turns a macro that is defined but empty into 0.
VersaoArquivo VersaoDoPrograma()
{
    // The build passes the project's version to this file alone.
    return {BOVANTA_VERSAO_MAIOR, BOVANTA_VERSAO_MENOR + 0, BOVANTA_VERSAO_REVISAO + 0,
            BOVANTA_VERSAO_COMPILACAO + 0};
}

QString LerVersaoCurta()
{
    return FormatarVersaoCurta(VersaoDoPrograma());
}

QString LerVersaoCompleta()
{
    return FormatarVersaoCompleta(VersaoDoPrograma());
}

} // namespace bovanta
