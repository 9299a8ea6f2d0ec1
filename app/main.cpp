#include "janelas/botoes.h"
#include "janelas/caixasmensagem.h"
#include "base/configuracoes.h"
#include "dados/dmbovanta.h"
#include "dados/dmselects.h"
#include "dados/errobd.h"
#include "janelas/janelaanimais.h"
#include "janelas/menuprincipal.h"
#include "base/pastaprograma.h"
#include "janelas/registrojanelas.h"
#include "relatorios/registrorelatorios.h"
#include "inicio/sequenciainicio.h"
#include "base/textos.h"
#include "janelas/tfmlogin.h"
#include "base/travaprograma.h"
#include "mensagens/tratadorerros.h"
#include "base/variaveis.h"

#include <QSqlDatabase>

namespace {

using namespace bovanta;

// The start-up sequence of the main window: shared settings, database
// connection, farm parameters, login, live-animal count, animal list.
// Returning false ends the program before the window is shown.
bool ExecutarSequenciaInicio(TfmANIMAIS &janela, TdmBovanta &dm)
{
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    passos.carregarConfiguracoes = [] { CarregarConfiguracoes(); };
    passos.restaurarLegenda = [&janela](int modo) { janela.definirModoLegenda(modo); };
    passos.prepararJanela = [&janela, &dm] {
        janela.ligarDados(&dm);
        janela.atualizarTextos();
    };
    passos.executarLogin = [&janela, &dm](QString &login, QString &fazenda) {
        TfmLOGIN dialogo(dm.cnBD(), PastaPrograma);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
        QStringList codigos;
        for (const FazendaPropria &f : dialogo.fazendas())
            codigos << f.codigo;
        janela.preencherFazendas(codigos);
        login = dialogo.login();
        fazenda = dialogo.fazenda();
        return true;
    };
    const auto aplicarNoBanco = passos.aplicarLogin;
    passos.aplicarLogin = [&janela, aplicarNoBanco](const QString &login, const QString &fazenda) {
        aplicarNoBanco(login, fazenda);
        janela.LoginUsuario = login.left(10);
        janela.selecionarFazenda(fazenda);
    };
    passos.abrirLista = [&janela, &dm] {
        janela.abrirLista();
        janela.definirPainelBanco(QStringLiteral(" ") + dm.cnBD().databaseName());
        janela.definirPainelVivos(TextoQuantidadeAnimais(dm.quantidadeAnimais()));
        janela.atualizarTextos();
    };
    passos.mostrarErro = [](const QString &texto) { MostrarErro(texto); };

    janela.passosFechamento.push_back({QStringLiteral("desconectar"), [&dm] {
                                           for (Consulta *c : dm.consultas())
                                               c->fechar();
                                           QSqlDatabase bd = dm.cnBD();
                                           bd.close();
                                       }});
    return ExecutarInicio(PastaPrograma, passos) == FimInicio::Completo;
}

} // namespace

int main(int argc, char **argv)
{
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Bovanta"));
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    InstalarApresentador(std::make_shared<ApresentadorCaixas>());
    const QString pasta = resolverPastaPrograma(app.arguments());
    // Held while the main program runs: the backup program refuses to work meanwhile.
    const MarcaExecucao emExecucao(pasta, "Bovanta");
    VersaoPrograma = QStringLiteral(BOVANTA_VERSAO);

    try {
        CarregarConfiguracoes();
    } catch (...) {
        TratarExcecao(std::current_exception());
    }

    TdmSELECTS selects;
    dmSELECTS = &selects;
    TdmBovanta dm;
    dmBovanta = &dm;

    TfmANIMAIS janela;
    DefinirJanelaPrincipal(&janela);
    RegistroJanelas::global().registrarAcao(QStringLiteral("AtualizarListaAnimais"),
                                           [&janela](const QString &) { janela.aplicarFiltro(); });
    RegistrarJanelasRelatorios();
    MenuPrincipal menu(janela.menuBar());
    menu.construir();
    QObject::connect(&janela, &TfmANIMAIS::fechada, &app, &QCoreApplication::quit);
    bool iniciou = false;
    EntregarProtegido([&] { return iniciou = ExecutarSequenciaInicio(janela, dm); });
    if (!iniciou)
        return 0;
    janela.showMaximized();
    const int saida = app.exec();
    InstalarApresentador(nullptr);  // its kept box goes while the application still exists
    return saida;
}
