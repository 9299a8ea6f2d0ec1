#pragma once
// The program version, taken from the build (the project's version in
// CMakeLists.txt), as the main window, the login and the about box show it.
#include <QString>

namespace bovanta {

struct VersaoArquivo
{
    int maior = 0, menor = 0, revisao = 0, compilacao = 0;
};

// "maior.menor.revisao" ("%d.%d.%d").
QString FormatarVersaoCurta(const VersaoArquivo &v);
// "maior.menor.revisao.compilacao" ("%d.%d.%d.%d").
QString FormatarVersaoCompleta(const VersaoArquivo &v);

// The version this program was built with.
VersaoArquivo VersaoDoPrograma();
QString LerVersaoCurta();
QString LerVersaoCompleta();

} // namespace bovanta
