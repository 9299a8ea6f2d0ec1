// reproducao_bench: the female evaluation, the calving forecast, the
// reproduction history and the bull follow-up for the whole herd of a large
// farm.
//
//   reproducao_bench <farm database file> [--vezes=N] [--tipo=KIND] [--cancelar=MS] [--so-cancelar]
//                    [--lado=piso|relatorio|nenhum]
//
// Each report from F1 of the report filter to the pages the preview reads
// (statement, every row read, the kind's own work, the pages laid out with
// their texts fitted into the preview's file, as the program does: no page
// model held whole), beside the raw read of the rows it reads, the two
// sides taking turns at going first, round by round. The raw reads (prepared
// QSqlQuery, bound by name, every value read): the evaluation's calvings of
// the period with their cow through a plain join, the positive diagnoses and
// every calving's number through plain reads of their tables, the forecast's
// pregnant coverings with their cow through a plain join; the bull
// follow-up's own statement (the bulls of
// the period, in order) and its covering rows (every covering of the period
// with its bull) through a plain join, without the bull's counts; the
// history's covering rows with their cow, and the
// period's calvings and diagnoses it matches to them, each through a plain
// read of its table. Only reads. Medians of N runs. The steps at the end
// also give the history's coverings with their cow alone, the floor before
// the history read its calvings and diagnoses by table.
#include "bench/apoio_bench.h"
#include "reports/filtro/tiposreproducao.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/paginasguardadas.h"
#include "reports/relatorios/previasreproducao.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

// What the preview does with a report's rows before it shows: the pages
// laid out into its file (each page let go once written), never a page
// model held whole.
struct Captura : Visualizador
{
    int paginas = 0;
    void mostrar(const ModeloPaginas &m, QWidget *) override { paginas = int(m.paginas.size()); }
    void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *) override
    {
        PaginasGuardadas guardadas;
        GuardarPaginas(layout, dados, guardadas);
        paginas = guardadas.quantidade();
    }
};

struct Medida
{
    const char *nome;
    Comparacao tempos;   // the raw read beside F1 to the page model
    int linhas = 0;
};

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "reproducao_bench", 3, Bancada::Janelas,
                    "[--tipo=KIND] [--cancelar=MS] [--so-cancelar] [--lado=piso|relatorio|nenhum]");
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    Pais = QStringLiteral("br");
    auto captura = std::make_shared<Captura>();
    InstalarVisualizador(captura);

    const QDate hoje = QDate::currentDate();
    ExecucaoRelatorio e;
    e.conexao = QStringLiteral("cnBD");
    e.pais = Pais;
    e.nomeFazenda = QStringLiteral("FAZENDA");
    e.filtro.porManejo = false;
    e.filtro.pesagemInicio = QDate(1901, 1, 1);   // every covering
    e.filtro.pesagemFim = hoje;
    const EscolhaPeriodo previsao{hoje.addYears(-3), hoje.addYears(1), 2};
    e.perguntas.periodo = [previsao](const QString &) { return std::optional<EscolhaPeriodo>(previsao); };

    e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(1); };
    e.estilo = 1;

    TipoAvaliacaoFemeas avaliacao;
    TipoAcompanhamentoMachos machos;
    const SqlRelatorio sqlAvaliacao = avaliacao.montarSql(e);
    // The forecast's floor: the pregnant coverings with their cow, a plain
    // join (the report takes one per cow, her latest, and counts her
    // calvings and her breed's gestation itself).
    const QString sqlCoberturasPrenhes = QStringLiteral(
        "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, C.DATA, C.CONTROLE, A.FG_ID_CATEGORIA, A.FG_ID_RACA "
        "FROM COBERTURAS C JOIN ANIMAIS A ON A.ID_ANIMAL = C.FG_ID_ANIMAL WHERE C.CONTROLE = '2'");
    const SqlRelatorio sqlTouros = machos.montarSql(e);
    const QString sqlDiagnosticos =
        QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE PRENHA = 'S'");
    // The evaluation's floor: the period's calvings with their cow, a plain
    // join in no order (the report puts the cows in order and counts twins
    // once from every calving's number itself), and the numbers.
    const QString sqlPartosVacas = QStringLiteral(
        "SELECT A.COD_ANIMAL, A.NOME, B.FG_ID_ANIMAL, B.DATA, B.DATA_COBERTURA, B.NROPARTO, B.FG_ID_TIPO_PARTO FROM "
        "PARTOS B JOIN ANIMAIS A ON A.ID_ANIMAL = B.FG_ID_ANIMAL WHERE B.FG_ID_TIPO_PARTO <> 5 AND B.DATA_COBERTURA "
        "BETWEEN :P30 AND :P31");
    const QString sqlNumerosPartos = QStringLiteral(
        "SELECT FG_ID_ANIMAL, DATA_COBERTURA, NROPARTO FROM PARTOS WHERE DATA_COBERTURA IS NOT NULL AND NROPARTO IS "
        "NOT NULL");
    const QVariantMap periodo{{QStringLiteral("P30"), e.filtro.pesagemInicio},
                              {QStringLiteral("P31"), e.filtro.pesagemFim}};
    const QString sqlCoberturasVacas = QStringLiteral(
        "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO, C.DATA, C.HORA, C.TIPO, C.CONTROLE, "
        "C.FG_ID_TOURO, C.FG_ID_FUNCIONARIO FROM COBERTURAS C JOIN ANIMAIS A ON A.ID_ANIMAL = C.FG_ID_ANIMAL "
        "WHERE C.DATA BETWEEN :P30 AND :P31");
    const QString sqlPartosPeriodo = QStringLiteral(
        "SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_PARTO, DATA, FG_ID_TIPO_PARTO, SEXO_CRIA FROM PARTOS "
        "WHERE DATA_COBERTURA BETWEEN :P30 AND :P31");
    const QString sqlDiagnosticosPeriodo = QStringLiteral(
        "SELECT FG_ID_ANIMAL, DATA_COBERTURA, ID_DIAGNOSTICO, DATA, PRENHA FROM DIAGNOSTICOS "
        "WHERE DATA_COBERTURA BETWEEN :P30 AND :P31");
    // The bull follow-up reads four columns of each covering of the period:
    // its bull, kind, control and the cow's name.
    const QString sqlCoberturasTouros = QStringLiteral(
        "SELECT B.FG_ID_TOURO, B.TIPO, B.CONTROLE, V.NOME FROM COBERTURAS B LEFT JOIN ANIMAIS V ON "
        "V.ID_ANIMAL = B.FG_ID_ANIMAL WHERE B.DATA BETWEEN :P30 AND :P31 AND B.FG_ID_TOURO IS NOT NULL");

    // --cancelar=MS: each kind from F1 again, the user pressing Cancel in
    // its wait window MS milliseconds after F1 (or as soon as the window
    // shows after that): whether the window showed, and how long after MS
    // the report stopped. The windows only take the click when the report
    // lets them, so the time counts from MS, as the user sees it.
    const int cancelarApos = bancada.args.numero("--cancelar=", 0);
    if (cancelarApos > 0) {
        const char *const tipos[] = {"AVALIACAO_REPRODUTIVA_FEMEAS", "PARTOS", "SECAGEM", "REPRODUCAO",
                                     "ACOMPANHAMENTO_MACHOS"};
        for (const char *tipo : tipos) {
            for (int vez = 0; vez < vezes; ++vez) {
                QElapsedTimer relogio;
                double visto = -1;
                QTimer olhar;
                olhar.setInterval(5);
                QObject::connect(&olhar, &QTimer::timeout, [&] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *janela = qobject_cast<QProgressDialog *>(w);
                        if (!janela || janela->objectName() != QLatin1String("fmAndamento") || !janela->isVisible())
                            continue;
                        if (QPushButton *b = janela->findChild<QPushButton *>()) {
                            olhar.stop();
                            visto = msDesde(relogio);
                            b->click();
                        }
                        return;
                    }
                });
                QTimer::singleShot(cancelarApos, &olhar, qOverload<>(&QTimer::start));
                Consulta qrLISTA(QStringLiteral("cnBD"));
                relogio.start();
                const FimRelatorio fim = ExecutarRelatorio(QLatin1String(tipo), e, qrLISTA);
                const double total = msDesde(relogio);
                olhar.stop();
                if (fim != FimRelatorio::Cancelado)
                    std::printf("cancel %s: ended (%d) in %.1f ms before Cancel at %d ms\n", tipo, int(fim), total,
                                cancelarApos);
                else
                    std::printf("cancel %s: wait window taken at %.1f ms, the report stopped %.1f ms after Cancel at "
                                "%d ms\n",
                                tipo, visto, total - cancelarApos, cancelarApos);
                std::fflush(stdout);
                QCoreApplication::processEvents();
            }
        }
        if (bancada.args.tem("--so-cancelar"))
            return 0;
    }

    Medida medidas[] = {{"AVALIACAO_REPRODUTIVA_FEMEAS", {}},
                        {"PARTOS", {}},
                        {"REPRODUCAO", {}},
                        {"ACOMPANHAMENTO_MACHOS", {}}};
    // --tipo=KIND: that kind alone.
    const QString soTipo = bancada.args.texto("--tipo=");
    // --lado=piso|relatorio|nenhum: that side alone, N times, and no steps
    // (nenhum: the set-up alone), for an instruction count under callgrind,
    // which the load on the machine does not change.
    const QString lado = bancada.args.texto("--lado=");
    for (Medida &m : medidas) {
        const QString nome = QLatin1String(m.nome);
        if (!soTipo.isEmpty() && nome != soTipo)
            continue;
        int vez = 0;
        const std::function<double()> piso = [&] {
                return Cronometrar([&] {
                    if (nome == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS")) {
                        m.linhas = LerDireto(bd, sqlPartosVacas, periodo).linhas;
                        LerDireto(bd, sqlDiagnosticos);
                        LerDireto(bd, sqlNumerosPartos);
                    } else if (nome == QLatin1String("PARTOS")) {
                        m.linhas = LerDireto(bd, sqlCoberturasPrenhes).linhas;
                    } else if (nome == QLatin1String("REPRODUCAO")) {
                        m.linhas = LerDireto(bd, sqlCoberturasVacas, periodo).linhas;
                        LerDireto(bd, sqlPartosPeriodo, periodo);
                        LerDireto(bd, sqlDiagnosticosPeriodo, periodo);
                    } else {
                        LerDireto(bd, sqlTouros.texto(), sqlTouros.parametros);
                        m.linhas = LerDireto(bd, sqlCoberturasTouros, periodo).linhas;
                    }
                });
            };
        const std::function<double()> relatorio = [&] {
                Consulta qrLISTA(QStringLiteral("cnBD"));
                const double ms = Cronometrar([&] {
                    if (ExecutarRelatorio(nome, e, qrLISTA) != FimRelatorio::Entregue)
                        falhar(QStringLiteral("%1 printed nothing").arg(nome));
                });
                std::printf("run %d %s: report %.1f ms (%d pages)\n", ++vez, m.nome, ms, captura->paginas);
                std::fflush(stdout);
                return ms;
            };
        if (!lado.isEmpty()) {
            // One side alone, for a count of its instructions.
            for (int i = 0; i < vezes; ++i) {
                if (lado == QLatin1String("piso"))
                    std::printf("%s: raw read %.1f ms\n", m.nome, piso());
                else if (lado == QLatin1String("relatorio"))
                    relatorio();
            }
            continue;
        }
        m.tempos = Alternar(vezes, piso, relatorio);
        std::printf("%s: %d rows; raw read %.1f ms, F1 to the preview's pages %.1f ms, ratio %.2f\n", m.nome, m.linhas,
                    m.tempos.piso.mediana(), m.tempos.medido.mediana(), m.tempos.razao());
        std::printf("%s: raw read shortest %.1f, median %.1f, longest %.1f ms; report shortest %.1f, median %.1f, "
                    "longest %.1f ms\n",
                    m.nome, m.tempos.piso.minimo(), m.tempos.piso.mediana(), m.tempos.piso.maximo(),
                    m.tempos.medido.minimo(), m.tempos.medido.mediana(), m.tempos.medido.maximo());
        std::fflush(stdout);
    }
    if (!lado.isEmpty())
        return 0;
    // Where the evaluation's time goes, once.
    if (soTipo.isEmpty() || soTipo == QLatin1String("AVALIACAO_REPRODUTIVA_FEMEAS")) {
        Consulta qrLISTA(QStringLiteral("cnBD"));
        QElapsedTimer t;
        t.start();
        if (!AbrirListaRelatorio(qrLISTA, sqlAvaliacao))
            falhar(qrLISTA.ultimoErro().text());
        const double abrir = msDesde(t);
        t.restart();
        avaliacao.avaliar(e, qrLISTA, false);   // the summary alone, as the report makes it
        std::printf("evaluation steps: calvings into qrLISTA %.1f ms, diagnoses and intervals %.1f ms (%d cows evaluated)\n",
                    abrir, msDesde(t), avaliacao.avaliacao.vacasAvaliadas);
    }
    // Where the history's and the bull follow-up's time goes, once: the
    // statement (the cows or the bulls, in order) with every row read, the
    // kind's grid with its reads of the period's coverings, births and
    // diagnoses, the page model.
    {
        TipoReproducao historico;
        TipoAcompanhamentoMachos touros;
        struct Passo
        {
            const char *nome;
            TipoRelatorio &tipo;
            std::function<void(Consulta &)> preencher;
            std::function<void()> paginas;   // the grid filled to the preview's pages
        };
        Passo passos[] = {{"REPRODUCAO", historico, [&](Consulta &q) { historico.preencher(e, q); },
                           [&] { VisualizarRelatorio(TfmPREPRODUTIVO(e), historico.grade); }},
                          {"ACOMPANHAMENTO_MACHOS", touros, [&](Consulta &q) { touros.preencher(e, q); },
                           [&] { VisualizarGrade(e, touros.touros, 10, [&] { return TfmPACOMPANHAMENTO_M(e); }); }}};
        for (Passo &p : passos) {
            if (!soTipo.isEmpty() && QLatin1String(p.nome) != soTipo)
                continue;
            Consulta qrLISTA(QStringLiteral("cnBD"));
            QElapsedTimer t;
            if (&p.tipo == &historico) {
                t.start();
                LerDireto(bd, sqlCoberturasVacas, periodo);
                std::printf("REPRODUCAO steps: its coverings with their cow alone read raw %.1f ms\n", msDesde(t));
            }
            t.start();
            const SqlRelatorio sql = p.tipo.montarSql(e);
            LerDireto(bd, sql.texto(), sql.parametros);
            const double direto = msDesde(t);
            t.restart();
            if (!AbrirListaRelatorio(qrLISTA, p.tipo.montarSql(e)))
                falhar(qrLISTA.ultimoErro().text());
            const double abrir = msDesde(t);
            t.restart();
            p.preencher(qrLISTA);
            const double grade = msDesde(t);
            t.restart();
            p.paginas();   // the grid just filled, laid out into the preview's pages
            const double paginas = msDesde(t);
            std::printf("%s steps: its statement read raw %.1f ms; statement and its %d rows into qrLISTA %.1f ms, "
                        "grid with its bulk reads %.1f ms, the grid's pages %.1f ms (%d pages)\n",
                        p.nome, direto, qrLISTA.quantidadeCarregada(), abrir, grade, paginas, captura->paginas);
        }
    }
    for (const Medida &m : medidas)
        if (soTipo.isEmpty() || QLatin1String(m.nome) == soTipo)
            std::printf("%s: %d rows; raw read %.1f ms, F1 to the preview's pages %.1f ms, ratio %.2f\n", m.nome, m.linhas,
                    m.tempos.piso.mediana(), m.tempos.medido.mediana(), m.tempos.razao());
    return 0;
}
