// Taskpush: uploads the task table of "eventos.txt" to the stick reader.
#include "copiaunica.h"
#include "programa.h"
#include "programaenvio.h"
#include "taskpush.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    serial::CopiaUnica copia(pasta, QStringLiteral("Taskpush"));
    if (!copia.adquirir())
        return 0;

    return RodarProgramaEnvio(argc, argv, pasta, QStringLiteral("TfmENV_TAR"),
                              QStringLiteral("Pradelinko (25.08.2011)"), ExecutarTaskpush);
}
