// Taskpush: uploads the task table of "eventos.txt" to the stick reader.
#include "companions/envio/programa.h"
#include "companions/envio/programaenvio.h"
#include "companions/taskpush/taskpush.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    return RodarCopiaUnica(argc, argv, QStringLiteral("Taskpush"), [&](const QString &pasta) {
        return RodarProgramaEnvio(argc, argv, pasta, QStringLiteral("TfmENV_TAR"),
                                  QStringLiteral("Pradelinko (25.08.2011)"), ExecutarTaskpush);
    });
}
