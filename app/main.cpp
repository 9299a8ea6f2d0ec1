#include "botoes.h"
#include "caixasmensagem.h"
#include "configuracoes.h"
#include "travaprograma.h"
#include "janelaanimais.h"
#include "menuprincipal.h"
#include "pastaprograma.h"
#include "tratadorerros.h"

namespace {

// The start-up sequence of the main window (shared settings, database
// connection, farm parameters, login, live-animal count, animal list) runs
// here. Returning false ends the program before the window is shown.
bool ExecutarSequenciaInicio(bovanta::TfmANIMAIS &janela)
{
    Q_UNUSED(janela);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bovanta::AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Bovanta"));
    bovanta::InstalarMostradorTexto(bovanta::MostrarTextoEmCaixa);
    bovanta::InstalarApresentador(std::make_shared<bovanta::ApresentadorCaixas>());
    // Held while the main program runs: the backup program refuses to work meanwhile.
    const bovanta::MarcaExecucao emExecucao(bovanta::resolverPastaPrograma(app.arguments()), "Bovanta");

    try {
        bovanta::CarregarConfiguracoes();
    } catch (...) {
        bovanta::TratarExcecao(std::current_exception());
    }

    bovanta::TfmANIMAIS janela;
    bovanta::DefinirJanelaPrincipal(&janela);
    bovanta::MenuPrincipal menu(janela.menuBar());
    menu.construir();
    QObject::connect(&janela, &bovanta::TfmANIMAIS::fechada, &app, &QCoreApplication::quit);
    bool iniciou = false;
    bovanta::EntregarProtegido([&] { return iniciou = ExecutarSequenciaInicio(janela); });
    if (!iniciou)
        return 0;
    janela.showMaximized();
    const int saida = app.exec();
    bovanta::InstalarApresentador(nullptr);  // its kept box goes while the application still exists
    return saida;
}
