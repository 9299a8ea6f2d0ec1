// Herdlift: brings a farm database up to the current schema. Started by hand;
// --pasta=<folder> (or BOVANTA_PASTA) names the program folder, else the
// folder of this program is used. The upgrade scripts and update.ini are
// read from the program folder.
#include "core/base/pastaprograma.h"
#include "core/base/variaveis.h"
#include "core/inicio/sinaisencerramento.h"
#include "maintenance/herdlift/arquivoupdate.h"
#include "core/mensagens/tratadorerros.h"
#include "maintenance/herdlift/tfmupdate.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Update BOVANTA"));
    // Before anything else: a signal from now on closes the window.
    SinaisEncerramento sinais;
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    const QString pasta = resolverPastaPrograma(app.arguments());
    // The log of the engine's errors and the message files of the
    // upgrade's language are the program folder's.
    PastaPrograma = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    const bool br = herdlift::LerArquivoUpdate(pasta).br();
    PastaMensagens = PastaPrograma + (br ? QStringLiteral("MSG_PT/") : QStringLiteral("MSG_ES/"));
    // The texts of the tables (what the farm lacks of the template, the
    // reasons of files) in the same language.
    Pais = br ? QStringLiteral("br") : QStringLiteral("co");
    herdlift::TfmUPDATE janela(pasta, &sinais);
    janela.show();
    return app.exec();
}
