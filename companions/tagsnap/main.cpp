// Tagsnap: reads the tag the stick reader holds now into the tag file.
#include "companions/leitorsimples/inicioleitor.h"
#include "companions/leitorsimples/leitorsimples.h"
#include "companions/serial/relogio.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    const InicioLeitor inicio = IniciarLeitor(argc, argv, pasta, QStringLiteral("TfmTAGSNAP"),
                                              QStringLiteral("Pradelinko (15.07.2011)"),
                                              QStringLiteral("Lendo/Leyendo...."));

    const ResultadoTag r = CapturarTag(pasta, inicio.config, serial::Relogio::padrao());
    if (r.desfecho == DesfechoComando::PortaAcimaDoMaximo || r.desfecho == DesfechoComando::Recusado)
        MostrarRecusa(inicio.janela.get(), r.texto);
    return 0;
}
