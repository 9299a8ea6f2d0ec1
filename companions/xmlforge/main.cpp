// Xmlforge: turns a stick-reader download into a SINIGAN XML file. The
// program folder is --pasta=<folder>, else BOVANTA_PASTA, else the folder of
// the executable; it is also the working folder.
#include "core/base/pastaprograma.h"
#include "core/base/variaveis.h"
#include "core/mensagens/tratadorerros.h"
#include "companions/xmlforge/tfmrec_dados2.h"

#include <QDir>

int main(int argc, char **argv)
{
    using namespace bovanta;
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Pradelinko"));
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    PastaPrograma = resolverPastaPrograma(app.arguments());
    // A program of Colombian farms: its boxes speak Spanish.
    Pais = QStringLiteral("co");
    QDir::setCurrent(PastaPrograma);
    xmlforge::TfmREC_DADOS2 janela(PastaPrograma);
    janela.show();
    return app.exec();
}
