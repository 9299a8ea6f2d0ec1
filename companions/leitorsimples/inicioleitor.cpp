/*
 * Builds the application object and the optional window for the one-command programs, and later
 * shows refusals. IniciarLeitor chooses the application kind before constructing it, because the
 * widget-capable QApplication is needed only when a window will exist. MostrarRecusa then reuses
 * that window.
 */
#include "companions/leitorsimples/inicioleitor.h"

#include "companions/serial/portaserial.h"

#include <QApplication>
#include <cstdio>

namespace bovanta {

InicioLeitor IniciarLeitor(int &argc, char **argv, const QString &pasta, const QString &classe,
                           const QString &titulo, const QString &observacaoInicial)
{
    InicioLeitor inicio{serial::ConfigDispositivo::carregar(pasta), false, nullptr, nullptr};
    const bool visivel = inicio.config.interfaceVisivel() && HaTela();
    const auto numeroPorta = inicio.config.portaSerial();
    inicio.portaAlta = numeroPorta && !serial::portaAceita(*numeroPorta);
    // A high port number creates the window even when the settings hide it, but then it is first
    // shown in MostrarRecusa. Without a display there is never a window.
    const bool comJanela = (visivel || inicio.portaAlta) && HaTela();

    if (comJanela)
        inicio.app = std::make_unique<QApplication>(argc, argv);
    else
        inicio.app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pradelinko"));

    if (comJanela) {
        inicio.janela = std::make_unique<JanelaCompanheira>(classe, titulo, observacaoInicial, false);
        if (visivel)
            inicio.janela->mostrarCentrada();
    }
    return inicio;
}

void MostrarRecusa(JanelaCompanheira *janela, const QString &texto)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    if (janela) {
        janela->observacao(texto, true);
        // A window created only for a high port was never shown, so it is centred first.
        if (!janela->isVisible())
            janela->mostrarCentrada();
        janela->exec();
    }
}

} // namespace bovanta
