// Herdsafe: backs the farm database up through gbak and restores it. Started
// by the main program after it has ended; refuses to work while the main
// program runs. --pasta=<folder> (or BOVANTA_PASTA) names the program folder,
// else the folder of this program is used.
#include "core/base/pastaprograma.h"
#include "core/janelas/caixasmensagem.h"
#include "core/mensagens/tratadorerros.h"
#include "maintenance/herdsafe/tfmcopseg.h"

using namespace bovanta;

int main(int argc, char **argv)
{
    AplicacaoBovanta app(argc, argv);
    // the caption of the program's plain message boxes
    app.setApplicationName(QStringLiteral("BOVANTA"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Herdsafe"));
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    InstalarApresentador(std::make_shared<ApresentadorCaixas>());

    int saida = 0;
    {
        herdsafe::TfmCOPSEG janela(resolverPastaPrograma(app.arguments()));
        bool iniciou = false;
        EntregarProtegido([&] { return iniciou = janela.iniciar(); });
        if (!iniciou) {
            InstalarApresentador(nullptr);
            return 1;
        }
        QObject::connect(&janela, &herdsafe::TfmCOPSEG::encerrar, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        janela.show();
        saida = app.exec();
    }
    InstalarApresentador(nullptr);  // its kept box goes while the application still exists
    return saida;
}
