// Readerwipe: tells the stick reader to erase its stored records.
#include "configdispositivo.h"
#include "copiaunica.h"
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
    serial::CopiaUnica copia(pasta, QStringLiteral("Readerwipe"));
    if (!copia.adquirir())
        return 0;

    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    const bool visivel = config.interfaceVisivel() && HaTela();
    const auto numeroPorta = config.portaSerial();
    const bool portaAlta = numeroPorta && !serial::portaAceita(*numeroPorta);
    const bool comJanela = (visivel || portaAlta) && HaTela();

    std::unique_ptr<QCoreApplication> app;
    if (comJanela)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pradelinko"));

    std::unique_ptr<JanelaCompanheira> janela;
    if (comJanela) {
        janela = std::make_unique<JanelaCompanheira>(QStringLiteral("TfmAPAGAR"),
                                                     QStringLiteral("Pradelinko (15.07.2011)"),
                                                     QStringLiteral("Pradelinko"), false);
        if (visivel)
            janela->mostrarCentrada();
    }

    if (portaAlta) {
        // The text stays until the user closes the window.
        std::fprintf(stderr, "%s\n", TextoPortaMaximaApagar().toLocal8Bit().constData());
        if (janela) {
            janela->observacao(TextoPortaMaximaApagar(), true);
            if (!janela->isVisible())
                janela->mostrarCentrada();
            janela->exec();
        }
        return 0;
    }
    ApagarMemoriaLeitor(config, serial::Relogio::padrao(), janela.get());
    return 0;
}
