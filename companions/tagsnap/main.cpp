// Tagsnap: reads the tag the stick reader holds now into the tag file.
#include "configdispositivo.h"
#include "leitorsimples.h"
#include "programa.h"
#include "relogio.h"

#include <QApplication>
#include <cstdio>
#include <memory>

using namespace bovanta;

int main(int argc, char **argv)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    const bool visivel = config.interfaceVisivel() && HaTela();
    const auto numeroPorta = config.portaSerial();
    const bool portaAlta = numeroPorta && !serial::portaAceita(*numeroPorta);
    const bool comJanela = (visivel || portaAlta) && HaTela();

    // The window appears while the program works when INTERFACE is "1", and
    // for a refused port number, whose text stays until the user closes it.
    std::unique_ptr<QCoreApplication> app;
    if (comJanela)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pradelinko"));

    std::unique_ptr<JanelaCompanheira> janela;
    if (comJanela) {
        janela = std::make_unique<JanelaCompanheira>(QStringLiteral("TfmTAGSNAP"),
                                                     QStringLiteral("Pradelinko (15.07.2011)"),
                                                     QStringLiteral("Lendo/Leyendo...."), false);
        if (visivel)
            janela->mostrarCentrada();
    }

    const ResultadoTag r = CapturarTag(pasta, config, serial::Relogio::padrao());
    if (r.desfecho == DesfechoComando::PortaAcimaDoMaximo || r.desfecho == DesfechoComando::Recusado) {
        std::fprintf(stderr, "%s\n", r.texto.toLocal8Bit().constData());
        if (janela) {
            janela->observacao(r.texto, true);
            if (!janela->isVisible())
                janela->mostrarCentrada();
            janela->exec();
        }
    }
    return 0;
}
