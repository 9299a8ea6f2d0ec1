// Draftpush: uploads the drafting list of "apartelista.txt" to the stick reader.
#include "companions/draftpush/draftpush.h"
#include "companions/envio/programa.h"
#include "companions/envio/programaenvio.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    return RodarProgramaEnvio(argc, argv, pasta, QStringLiteral("TfmENV_AL"),
                              QStringLiteral("Pradelinko (27.07.2011)"), ExecutarDraftpush);
}
