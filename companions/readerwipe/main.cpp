// Readerwipe: tells the stick reader to erase its stored records.
#include "companions/envio/programa.h"
#include "companions/leitorsimples/inicioleitor.h"
#include "companions/leitorsimples/leitorsimples.h"
#include "companions/serial/relogio.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    // RodarCopiaUnica runs the body with the program folder, and its return value is the program's
    // exit status.
    return RodarCopiaUnica(argc, argv, QStringLiteral("Readerwipe"), [&](const QString &pasta) {
        const InicioLeitor inicio = IniciarLeitor(argc, argv, pasta, QStringLiteral("TfmAPAGAR"),
                                                  QStringLiteral("Pradelinko (15.07.2011)"),
                                                  QStringLiteral("Pradelinko"));
        // When the port is too high, the refusal text is shown and the program ends with 0 without
        // erasing anything.
        if (inicio.portaAlta) {
            MostrarRecusa(inicio.janela.get(), TextoPortaMaximaApagar());
            return 0;
        }
        // Whatever the erase reports is ignored, and this path also exits with 0.
        ApagarMemoriaLeitor(inicio.config, serial::Relogio::padrao(), inicio.janela.get());
        return 0;
    });
}
