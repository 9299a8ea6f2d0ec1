#include "app/programaprincipal.h"

#include "core/janelas/botoes.h"
#include "core/janelas/comandosanimais.h"
#include "core/base/configuracoes.h"
#include "core/base/erros.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/dados/errobd.h"
#include "core/janelas/janelaanimais.h"
#include "exports/janelasexportacao.h"
#include "chute/janelaschute.h"
#include "herd/janelasrebanho.h"
#include "repro/janelasreproducao.h"
#include "core/janelas/janelasadministracao.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "reports/relatorios/registrorelatorios.h"
#include "core/inicio/sequenciainicio.h"
#include "core/inicio/sinaisencerramento.h"
#include "core/base/textos.h"
#include "core/janelas/tfmlogin.h"
#include "core/base/travaprograma.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/variaveis.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"
#include "core/base/versao.h"

#include <QSqlDatabase>
#include <optional>

namespace bovanta {

namespace {

// The start-up sequence of the main window: shared settings, database
// connection, farm parameters, login, live-animal count, animal list.
// Returning false ends the program before the window is shown.
bool ExecutarSequenciaInicio(TfmANIMAIS &janela, TdmBovanta &dm, SinaisEncerramento *sinais)
{
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    // The engine installs its own SIGTERM and SIGINT handlers when the first
    // connection loads it: ours go back over them.
    const auto conectar = passos.conectarBanco;
    passos.conectarBanco = [conectar, sinais](QString &erro) {
        const bool ok = conectar(erro);
        if (sinais)
            sinais->reinstalar();
        return ok;
    };
    passos.interrompido = [] { return SinaisEncerramento::recebido(); };
    passos.carregarConfiguracoes = [] { CarregarConfiguracoes(); };
    passos.restaurarLegenda = [&janela](int modo) { janela.definirModoLegenda(modo); };
    passos.prepararJanela = [&janela, &dm] {
        janela.ligarDados(&dm);
        janela.atualizarTextos();
    };
    passos.executarLogin = [&janela, &dm](QString &login, QString &fazenda, int &idFazenda) {
        TfmLOGIN dialogo(dm.cnBD(), PastaPrograma);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
        QStringList codigos;
        for (const FazendaPropria &f : dialogo.fazendas())
            codigos << f.codigo;
        janela.preencherFazendas(codigos);
        login = dialogo.login();
        fazenda = dialogo.fazenda();
        idFazenda = dialogo.idFazenda();
        return true;
    };
    const auto aplicarNoBanco = passos.aplicarLogin;
    passos.aplicarLogin = [&janela, aplicarNoBanco](const QString &login, const QString &fazenda, int idFazenda) {
        aplicarNoBanco(login, fazenda, idFazenda);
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
                                           // Every window is closed by now: a row still
                                           // pending has nobody left to check and post it.
                                           for (Consulta *c : dm.consultas())
                                               c->cancelar();
                                           for (Consulta *c : dm.consultas())
                                               c->fechar();
                                           QSqlDatabase bd = dm.cnBD();
                                           bd.close();
                                       }});
    return ExecutarInicio(PastaPrograma, passos) == FimInicio::Completo;
}

// Held while the main program runs: the backup program refuses to work
// meanwhile (the hand-over to it lets go of the mark first). The program's
// version and the folder, language and colours the windows are built with
// come before the windows.
std::optional<MarcaExecucao> PrepararPrograma(const QString &pasta)
{
    std::optional<MarcaExecucao> emExecucao;
    emExecucao.emplace(pasta, "Bovanta");
    VersaoPrograma = LerVersaoCurta();
    // A value it cannot read keeps its default here and is reported by the
    // start-up sequence, which loads the settings again.
    try {
        CarregarConfiguracoes();
    } catch (const ErroBovanta &) {
    }
    return emExecucao;
}

} // namespace

struct ProgramaPrincipal::Partes
{
    Partes(const QString &pasta, SinaisEncerramento *sinais)
        : pasta(pasta), sinais(sinais), emExecucao(PrepararPrograma(pasta))
    {
        dmSELECTS = &selects;
        dmBovanta = &dm;
        dmCadAnimal = &cadAnimal;
        DefinirJanelaPrincipal(&janela);
        // The register's data sets go before the connection closes.
        janela.passosFechamento.push_back({QStringLiteral("fechar cadastro"), [this] {
                                               for (Consulta *c : cadAnimal.consultas())
                                                   c->fechar();
                                           }});
        RegistroJanelas::global().registrarAcao(QStringLiteral("AtualizarListaAnimais"),
                                               [this](const QString &) { janela.aplicarFiltro(); });
        RegistrarJanelasCadastro();
        RegistrarJanelasReproducao();
        RegistrarJanelasRebanho();
        RegistrarJanelasChute();
        RegistroJanelas::global().registrarAcao(QStringLiteral("AtualizarRotuloBrinco"), [this](const QString &) {
            janela.atualizarRotuloBrinco(dm.qrCON->valor(QStringLiteral("LABEL_BRINCO")).toString());
        });

        LigacoesAdministracao administracao;
        administracao.dm = &dm;
        administracao.pastaPrograma = pasta;
        administracao.encerrarPrograma = [this] {
            QMetaObject::invokeMethod(&janela, &QWidget::close, Qt::QueuedConnection);
        };
        administracao.backup.fecharBanco = [this] {
            for (Consulta *c : dm.consultas())
                c->fechar();
            QSqlDatabase bd = dm.cnBD();
            bd.close();
        };
        administracao.backup.liberarMarca = [this] { emExecucao.reset(); };
        administracao.backup.retomarMarca = [this] { emExecucao.emplace(this->pasta, "Bovanta"); };
        administracao.backup.reabrirBanco = [this] { return dm.ConectarBanco() && janela.abrirLista(); };
        // The main window goes without its close steps: the database is closed already.
        administracao.backup.encerrar = [] {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        };
        RegistrarJanelasAdministracao(administracao);
        RegistrarJanelasRelatorios();
        RegistrarJanelasExportacao();
        menu.construir();
        QObject::connect(&janela, &TfmANIMAIS::fechada, qApp, &QCoreApplication::quit);
        // F1 to F4 of the main window and the menu's export of the list.
        LigarComandosAnimais(janela, dm);
        // SIGTERM or SIGINT: the main window's close (its close steps, the database
        // closed), then every event loop ends, a dialog's or a message box's too.
        if (sinais)
            QObject::connect(sinais, &SinaisEncerramento::encerrar, qApp, [this] {
                janela.close();
                QCoreApplication::exit(0);
            });
    }

    const QString pasta;
    SinaisEncerramento *const sinais;
    std::optional<MarcaExecucao> emExecucao;
    TdmSELECTS selects;
    TdmBovanta dm;
    TdmCadAnimal cadAnimal{dm};
    TfmANIMAIS janela;
    MenuPrincipal menu{janela.menuBar()};
};

ProgramaPrincipal::ProgramaPrincipal(const QString &pasta, SinaisEncerramento *sinais)
    : m(std::make_unique<Partes>(pasta, sinais))
{
}

ProgramaPrincipal::~ProgramaPrincipal() = default;

bool ProgramaPrincipal::iniciar()
{
    bool iniciou = false;
    EntregarProtegido([&] { return iniciou = ExecutarSequenciaInicio(m->janela, m->dm, m->sinais); });
    return iniciou;
}

TfmANIMAIS &ProgramaPrincipal::janela()
{
    return m->janela;
}

TdmBovanta &ProgramaPrincipal::dm()
{
    return m->dm;
}

} // namespace bovanta
