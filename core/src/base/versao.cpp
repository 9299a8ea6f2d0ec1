/*
 * Builds the program's version texts from numbers generated at build time: the short form
 * major.minor.revision, and the full form with the build number after it.
 */
#include "core/base/versao.h"
#include "core/base/versao_gerada.h"

namespace bovanta {

QString FormatarVersaoCurta(const VersaoArquivo &v)
{
    return QStringLiteral("%1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao);
}

QString FormatarVersaoCompleta(const VersaoArquivo &v)
{
    // Example: version 2.5.1 with build 40 gives 2.5.1.40.
    return FormatarVersaoCurta(v) + QStringLiteral(".%1").arg(v.compilacao);
}

VersaoArquivo VersaoDoPrograma()
{
    return {compilacao::VersaoMaior, compilacao::VersaoMenor, compilacao::VersaoRevisao,
            compilacao::VersaoCompilacao};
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
