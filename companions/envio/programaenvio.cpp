#include "companions/envio/programaenvio.h"

#include "companions/serial/configdispositivo.h"
#include "companions/serial/relogio.h"
#include "companions/serial/saidaprograma.h"

#include <QFileInfo>

#include <QApplication>
#include <cstdio>
#include <memory>

namespace bovanta {

int RodarProgramaEnvio(int &argc, char **argv, const QString &pasta, const QString &classe,
                       const QString &titulo, const ExecucaoEnvio &executar)
{
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    const bool visivel = config.interfaceVisivel() && HaTela();

    std::unique_ptr<QCoreApplication> app;
    if (visivel)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pradelinko"));

    std::unique_ptr<JanelaCompanheira> janela;
    if (visivel) {
        janela = std::make_unique<JanelaCompanheira>(classe, titulo, QStringLiteral("Pradelinko"), true);
        janela->mostrarCentrada();
    }

    const ResultadoEnvio r = executar(pasta, config, serial::Relogio::padrao(), janela.get());
    // The window closes with the program: the caller tells the user.
    if (r.desfecho == DesfechoEnvio::NaoGravou)
        return serial::TerminarSemGravar(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), r.texto);
    if (!r.texto.isEmpty())
        std::fprintf(stderr, "%s\n", r.texto.toLocal8Bit().constData());

    // A refusal stays on screen until the user closes the window; without a
    // window nobody could close it, so the program ends.
    if (janela && (r.desfecho == DesfechoEnvio::PortaAcimaDoMaximo || r.desfecho == DesfechoEnvio::Recusado)) {
        janela->observacao(r.texto, true);
        janela->exec();
    }
    return 0;
}

} // namespace bovanta
