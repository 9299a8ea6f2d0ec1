// Herdlift: brings a farm database up to the current schema. Started by hand;
// --pasta=<folder> (or BOVANTA_PASTA) names the program folder, else the
// folder of this program is used. The upgrade scripts and update.ini are
// read from the program folder.
#include "core/base/pastaprograma.h"
#include "core/mensagens/tratadorerros.h"
#include "maintenance/herdlift/tfmupdate.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Update BOVANTA"));
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    herdlift::TfmUPDATE janela(resolverPastaPrograma(app.arguments()));
    janela.show();
    return app.exec();
}
