#include "app/programaprincipal.h"
#include "core/base/memoria.h"
#include "core/janelas/caixasmensagem.h"
#include "core/janelas/janelaanimais.h"
#include "core/base/pastaprograma.h"
#include "core/inicio/sinaisencerramento.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

int main(int argc, char **argv)
{
    using namespace bovanta;
    AjustarMemoriaProcesso();
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Bovanta"));
    // Before anything else: a signal from now on closes the program in order.
    SinaisEncerramento sinais;
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    InstalarApresentador(std::make_shared<ApresentadorCaixas>());
    const QString pasta = resolverPastaPrograma(app.arguments());

    int saida = 0;
    {
        ProgramaPrincipal programa(pasta, &sinais);
        if (programa.iniciar()) {
            programa.janela().mostrarMaximizada();
            saida = app.exec();
        } else if (SinaisEncerramento::recebido()) {
            programa.janela().close();   // once only: a close the signal already ran is not repeated
        }
        InstalarApresentador(nullptr);  // its kept box goes while the application still exists
    }
    return saida;
}
