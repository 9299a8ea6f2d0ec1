// telas_manual: photographs the program's windows for the user manual. It
// makes a sample farm in a folder of its own, runs the main program on it
// exactly as Bovanta runs (login included) on Qt's offscreen screen, and goes
// through the windows the manual shows as a user does, saving each as a PNG.
//
//   telas_manual --pais=br|co --pasta-programa=<built program folder> --saida=<folder>
//
// With BOVANTA_TELAS_DIAGNOSTICO set, it prints the window on top while it
// waits (to find a window's class when a chapter needs a new picture).
// Ends with status 0 when every picture was taken, 1 otherwise (the reason on
// the standard error).
#include "app/programaprincipal.h"
#include "core/base/pastaprograma.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/caixasmensagem.h"
#include "core/janelas/janelaanimais.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "docs/manual/programas/fazendaexemplo.h"
#include "docs/manual/programas/roteiro.h"
#include "docs/manual/programas/opcoes.h"
#include "docs/manual/programas/pagina.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace bovanta;
using namespace bovanta::manual;

namespace {

// The screen the windows are shown on: as wide as the page's text (less the
// drawn frame), so the maximised main window's picture is drawn at its own
// size.
constexpr int LarguraTela = LarguraTextoPx - 2, AlturaTela = 540;

struct Opcoes
{
    QString pais, pastaPrograma, saida;
};

bool lerOpcoes(int argc, char **argv, Opcoes &o)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const auto valor = [&a](const char *nome, QString &destino) { return manual::ValorOpcao(a, nome, destino); };
        if (!valor("pais", o.pais) && !valor("pasta-programa", o.pastaPrograma) && !valor("saida", o.saida))
            return false;
    }
    return !o.pais.isEmpty() && !o.pastaPrograma.isEmpty() && !o.saida.isEmpty();
}

// Qt's offscreen screen at the size above; the configuration file lives in
// the sample farm's folder.
void usarTelaInvisivel(const QString &pasta)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("tela.json"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly))
        f.write(QStringLiteral("{ \"screens\": [ { \"name\": \"manual\", \"x\": 0, \"y\": 0, \"width\": %1, "
                               "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }")
                    .arg(LarguraTela)
                    .arg(AlturaTela)
                    .toUtf8());
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + arquivo).toLocal8Bit());
}

// Makes the given session the current row of the work sessions' data set,
// which the open sessions window follows.
Acao sessao(int id)
{
    return Fazer([id](QWidget *) {
        if (dmBovanta)
            dmBovanta->qrSPE->localizar(QStringLiteral("ID_SESSAO"), id);
    });
}

// The pictures of the manual, window by window. The sample farm lives in a
// temporary folder; the main window's status bar shows instead the program
// folder the start command assembles (`pastaMostrada`), as the reader's own
// program shows it.
void montarRoteiro(Roteiro &r, const QString &pastaMostrada)
{
    const Acao fechar = Tecla(Qt::Key_F, Qt::ControlModifier);
    r.quando(QStringLiteral("TfmLOGIN"), {Foto(QStringLiteral("login")),
                                          Digitar(QStringLiteral("edSEN"), QString::fromLatin1(SenhaExemplo)),
                                          Tecla(Qt::Key_Return)});
    // The main list, its menus, and an animal's card.
    r.quando(QStringLiteral("TfmANIMAIS"),
             {Fazer([pastaMostrada](QWidget *janela) {
                  if (auto *painel = janela->findChild<QLabel *>(QStringLiteral("painel0")))
                      painel->setText(QDir::toNativeSeparators(pastaMostrada));
              }),
              Foto(QStringLiteral("janela_principal")),
              FotoMenu(QStringLiteral("menu_ajuda"), {QStringLiteral("mnAjuda"), QStringLiteral("miteManual")}),
              FotoMenu(QStringLiteral("menu_pesagens"),
                       {QStringLiteral("mnOperacoes"), QStringLiteral("im0002a"), QStringLiteral("im0002a1")}),
              Tecla(Qt::Key_F2)});
    // The card's boxes are as wide as their values: photographed in two
    // parts, cut at its third column.
    r.quando(QStringLiteral("TfmCADANIMAIS"),
             {FotoEmPartes(QStringLiteral("ficha_animal"), {QStringLiteral("lbPel")}), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("imLOT"))});
    r.quando(QStringLiteral("TfmLOTES"), {Foto(QStringLiteral("lista_lotes")), fechar});

    // A weighing session: the sessions, a new one, the weighings of one, a
    // weighing refused without its animal, then typed.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0002a1"))});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {sessao(1002), Foto(QStringLiteral("sessoes")), Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmGERAL"),
             {Digitar(QStringLiteral("edDES"), QStringLiteral("PESAGEM MENSAL DA RECRIA")),
              Foto(QStringLiteral("nova_sessao")), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {sessao(1002), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmPESAGENS"), {Foto(QStringLiteral("pesagens")), Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmCAD_PESAGENS"), {Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmOK"), {Foto(QStringLiteral("mensagem")), Tecla(Qt::Key_Return)});
    r.quando(QStringLiteral("TfmCAD_PESAGENS"),
             {Digitar(QStringLiteral("edANIMAL"), QStringLiteral("076000000010004"), true),
              Digitar(QStringLiteral("edPESO"), QStringLiteral("323,5")), Foto(QStringLiteral("pesagem")),
              Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmPESAGENS"), {fechar});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {fechar});

    // Coverings of the breeding season.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0002b5"))});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {sessao(1004), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmCOBERTURAS"), {Foto(QStringLiteral("coberturas")), Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmCADCOBERTURAS"), {Foto(QStringLiteral("cobertura")), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmCOBERTURAS"), {fechar});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {fechar});

    // Group movements.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0002c1"))});
    r.quando(QStringLiteral("TfmMOVIMENTACOES"), {Foto(QStringLiteral("movimentacoes_lotes")), Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmCADMOVIMENTACOES_LOTES"), {Foto(QStringLiteral("movimento_lote")), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmMOVIMENTACOES"), {fechar});

    // The task cards and the handling module.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0001u"))});
    r.quando(QStringLiteral("TfmTABELA_PEAO"), {Foto(QStringLiteral("tabela_peao")), fechar});
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0002h"))});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {sessao(1002), Tecla(Qt::Key_F2)});
    // The module with an animal on it: its tag typed as the reader would send it.
    r.quando(QStringLiteral("TformModuloManejo"),
             {Digitar(QStringLiteral("edTAG"), QStringLiteral("076000000010004"), true),
              [](Roteiro &roteiro, QWidget *janela) {
                  auto *codigo = janela->findChild<QLineEdit *>(QStringLiteral("edCOD_ANIMAL"));
                  if (!codigo || codigo->text().isEmpty())
                      roteiro.falhar(QStringLiteral("the handling module shows no animal after its tag"));
              },
              Foto(QStringLiteral("modulo_manejo")), fechar});
    r.quando(QStringLiteral("TfmSESSOES_TRABALHO"), {fechar});

    // A report: the filter and the preview.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("im0004a"))});
    // The filter is wider than a page: its third column of ranges apart.
    r.quando(QStringLiteral("TfmLSTANI"),
             {FotoEmPartes(QStringLiteral("filtro_relatorio"), {QStringLiteral("gbLOC")}), Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmTIPOREL"), {Tecla(Qt::Key_F1)});
    r.quando(QStringLiteral("TfmVisualizacao"), {Foto(QStringLiteral("visualizacao")), Tecla(Qt::Key_Escape)});
    r.quando(QStringLiteral("TfmLSTANI"), {Tecla(Qt::Key_F2)});

    // The hand-over to the backup program, not confirmed.
    r.quando(QStringLiteral("TfmANIMAIS"), {Menu(QStringLiteral("miBKP"))});
    r.quando(QStringLiteral("TfmIrBackup"), {Foto(QStringLiteral("copia_seguranca")), Tecla(Qt::Key_F2)});
    r.quando(QStringLiteral("TfmANIMAIS"), {Fazer([](QWidget *) {})});
}

} // namespace

int main(int argc, char **argv)
{
    Opcoes o;
    if (!lerOpcoes(argc, argv, o)) {
        std::fprintf(stderr, "usage: telas_manual --pais=br|co --pasta-programa=<folder> --saida=<folder>\n");
        return 2;
    }
    // The sample farm in a folder of its own, taken away at the end.
    QTemporaryDir temporaria(QDir::tempPath() + QStringLiteral("/Bovanta-XXXXXX"));
    if (!temporaria.isValid()) {
        std::fprintf(stderr, "telas_manual: no temporary folder\n");
        return 1;
    }
    const QString pasta = temporaria.path() + QLatin1Char('/');
    usarTelaInvisivel(pasta);
    // The program finds its folder as the main program does.
    qputenv("BOVANTA_PASTA", QFile::encodeName(pasta));
    AplicacaoBovanta app(argc, argv);
    app.setApplicationName(QStringLiteral("Bovanta"));

    QString erro;
    if (!CriarFazendaExemplo(o.pastaPrograma, pasta, o.pais, erro)) {
        std::fprintf(stderr, "telas_manual: the sample farm could not be made: %s\n", qPrintable(erro));
        return 1;
    }
    QDir().mkpath(o.saida);
    PastaPrograma = pasta;
    InstalarMostradorTexto(MostrarTextoEmCaixa);
    InstalarApresentador(std::make_shared<ApresentadorCaixas>());

    Roteiro roteiro(o.saida);
    montarRoteiro(roteiro, QDir(o.pastaPrograma).absolutePath() + QLatin1Char('/'));
    QObject::connect(&roteiro, &Roteiro::fim, &app, [&roteiro, pasta] {
        if (!roteiro.erro().isEmpty()) {
            // Modal windows may still be open: the program ends here.
            std::fprintf(stderr, "telas_manual: %s\n", qPrintable(roteiro.erro()));
            std::fflush(stderr);
            QDir(pasta).removeRecursively();
            std::_Exit(1);
        }
        QCoreApplication::quit();
    });
    roteiro.iniciar(30);

    int saida = 1;
    {
        ProgramaPrincipal programa(pasta, nullptr);
        if (programa.iniciar()) {
            programa.janela().mostrarMaximizada();
            app.exec();
            programa.janela().close();
            saida = roteiro.terminado() && roteiro.erro().isEmpty() ? 0 : 1;
        } else {
            std::fprintf(stderr, "telas_manual: the program did not start (%s)\n", qPrintable(roteiro.erro()));
        }
        InstalarApresentador(nullptr);
    }
    if (saida == 0)
        std::printf("telas_manual: %lld pictures in %s\n", static_cast<long long>(roteiro.fotos.size()),
                    qPrintable(o.saida));
    return saida;
}
