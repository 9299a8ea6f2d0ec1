// reproducao_bench: the female evaluation and the calving forecast for the
// whole herd of a large farm.
//
//   reproducao_bench <farm database file> [--vezes=N]
//
// Each report from F1 of the report filter to the page model handed to the
// preview (statement, every row read, the kind's own work, the page model
// with its texts fitted), beside the raw read of the rows it reads (the
// same statements run directly: prepared QSqlQuery, bound by name, every
// value read), alternating. The evaluation reads the calvings and the
// positive diagnoses; the forecast the pregnant coverings with their breed
// gestation. Only reads. Medians of N runs.
#include "bench/apoio_bench.h"
#include "reports/filtro/tiposreproducao.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

using namespace bovanta;
using namespace bovanta::bench;

namespace {

struct Captura : Visualizador
{
    int paginas = 0;
    void mostrar(const ModeloPaginas &m, QWidget *) override { paginas = int(m.paginas.size()); }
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
    Bancada bancada(argc, argv, "reproducao_bench", 3);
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

    TipoAvaliacaoFemeas avaliacao;
    TipoPrevisaoPartos partos;
    const SqlRelatorio sqlAvaliacao = avaliacao.montarSql(e);
    const SqlRelatorio sqlPartos = partos.montarSql(e);
    const QString sqlDiagnosticos =
        QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE PRENHA = 'S'");

    Medida medidas[] = {{"AVALIACAO_REPRODUTIVA_FEMEAS", {}}, {"PARTOS", {}}};
    for (int i = 0; i < vezes; ++i) {
        for (Medida &m : medidas) {
            const bool eAvaliacao = &m == &medidas[0];
            m.tempos.piso << Cronometrar([&] {
                if (eAvaliacao) {
                    m.linhas = LerDireto(bd, sqlAvaliacao.texto(), sqlAvaliacao.parametros).linhas;
                    LerDireto(bd, sqlDiagnosticos);
                } else {
                    m.linhas = LerDireto(bd, sqlPartos.texto(), sqlPartos.parametros).linhas;
                }
            });
            Consulta qrLISTA(QStringLiteral("cnBD"));
            m.tempos.medido << Cronometrar([&] {
                if (ExecutarRelatorio(QLatin1String(m.nome), e, qrLISTA) != FimRelatorio::Entregue)
                    falhar(QStringLiteral("%1 printed nothing").arg(QLatin1String(m.nome)));
            });
            std::printf("run %d %s: raw %.1f ms, report %.1f ms (%d rows, %d pages)\n", i + 1, m.nome,
                        m.tempos.piso.ultimo(), m.tempos.medido.ultimo(), m.linhas, captura->paginas);
            std::fflush(stdout);
        }
    }
    // Where the evaluation's time goes, once.
    {
        Consulta qrLISTA(QStringLiteral("cnBD"));
        QElapsedTimer t;
        t.start();
        if (!AbrirListaRelatorio(qrLISTA, sqlAvaliacao))
            falhar(qrLISTA.ultimoErro().text());
        const double abrir = msDesde(t);
        t.restart();
        avaliacao.avaliar(e, qrLISTA);
        std::printf("evaluation steps: calvings into qrLISTA %.1f ms, diagnoses and intervals %.1f ms (%d cows evaluated)\n",
                    abrir, msDesde(t), avaliacao.avaliacao.vacasAvaliadas);
    }
    for (const Medida &m : medidas)
        std::printf("%s: %d rows; raw read %.1f ms, F1 to page model %.1f ms, ratio %.2f\n", m.nome, m.linhas,
                    m.tempos.piso.mediana(), m.tempos.medido.mediana(), m.tempos.razao());
    return 0;
}
