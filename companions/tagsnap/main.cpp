// Tagsnap: reads the tag the stick reader holds now into the tag file. Ends
// 0, or SaidaArquivoNaoGravado when the tag file could not be written (the
// file and the reason on the standard error, for the program that started
// it: a tag read and not written must not pass for no tag at all).
#include "companions/leitorsimples/inicioleitor.h"
#include "companions/leitorsimples/leitorsimples.h"
#include "companions/serial/relogio.h"
#include "companions/serial/saidaprograma.h"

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
    if (!r.naoGravado.isEmpty())
        return serial::TerminarSemGravar(QStringLiteral("Tagsnap"), r.naoGravado);
    return 0;
}
