// filtro_bench: the animal register report ("ANIMAIS") on a large farm.
//
//   filtro_bench <farm database file> [--vezes=N] [--estilo=1|2] [--fazenda=CODE]
//
// From F1 of the report filter window to the page model handed to the
// preview (statement, every row read, the rows and totals, the page model
// with its texts fitted), beside the same statement run directly (prepared
// QSqlQuery, bound by name, every value read), alternating. --estilo 1 is
// the analytic report (one block per animal), 2 the summary (one line per
// animal, the default); --fazenda limits the farm range to one farm code.
// Only reads. Medians of N runs.
#include "apoio_bench.h"
#include "filtro/tfmlstani.h"
#include "filtro/tipoanimais.h"
#include "impressao/paginas.h"
#include "impressao/visualizacao.h"
#include "base/variaveis.h"
#include "dados/consulta.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace bovanta;
using bench::falhar;
using bench::mediana;

namespace {

struct Captura : Visualizador
{
    int paginas = 0;
    void mostrar(const ModeloPaginas &m, QWidget *) override { paginas = int(m.paginas.size()); }
};

double msDesde(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList argumentos = app.arguments();
    int estilo = 2;
    QString fazenda;
    for (const QString &a : app.arguments()) {
        if (a.startsWith(QLatin1String("--estilo=")))
            estilo = a.mid(9).toInt() == 1 ? 1 : 2;
        else if (a.startsWith(QLatin1String("--fazenda=")))
            fazenda = a.mid(10);
        else
            continue;
        argumentos.removeOne(a);
    }
    const auto [arquivo, vezes] = bench::LerArgumentos(argumentos, "filtro_bench", 3);
    QSqlDatabase bd = bench::abrirBanco(arquivo);
    Pais = QStringLiteral("br");
    TipoListagem = QStringLiteral("ANIMAIS");

    auto captura = std::make_shared<Captura>();
    InstalarVisualizador(captura);
    TfmLSTANI janela(QStringLiteral("cnBD"));
    janela.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
    janela.show();
    janela.ckMAN->setChecked(false);
    if (!fazenda.isEmpty()) {
        janela.faz.cb1->setCurrentIndex(janela.faz.cb1->findText(fazenda));
        janela.faz.cb2->setCurrentIndex(janela.faz.cb2->findText(fazenda));
    }
    const SqlRelatorio sql = SqlAnimais(janela.filtro(), estilo);

    std::vector<double> direto, relatorio;
    int linhas = 0;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        linhas = bench::LerTudoDireto(bd, sql.texto(), sql.parametros);
        direto.push_back(msDesde(t));
        t.restart();
        if (janela.imprimir() != FimRelatorio::Entregue)
            falhar(QStringLiteral("the animal report failed"));
        relatorio.push_back(msDesde(t));
        std::printf("run %d: raw %.1f ms, report %.1f ms (%d rows, %d pages)\n", i + 1, direto.back(),
                    relatorio.back(), linhas, captura->paginas);
        std::fflush(stdout);
    }
    // Where the report's time goes, once: the rows into qrLISTA, the rows
    // of the preview, the page model.
    {
        ExecucaoRelatorio e;
        e.filtro = janela.filtro();
        e.estilo = estilo;
        e.pais = Pais;
        Consulta qrLISTA(QStringLiteral("cnBD"));
        QElapsedTimer t;
        t.start();
        if (!AbrirListaRelatorio(qrLISTA, sql))
            falhar(qrLISTA.ultimoErro().text());
        const double abrir = msDesde(t);
        t.restart();
        const TabelaDados linhasPrevia = LinhasAnimais(qrLISTA, e, QDate::currentDate());
        const double copiar = msDesde(t);
        t.restart();
        const ModeloPaginas m = MontarPaginas(estilo == 1 ? TfmPCADANI(e) : TfmPCADANI_RESUMIDO(e), linhasPrevia);
        std::printf("steps: rows into qrLISTA %.1f ms, preview rows %.1f ms, page model %.1f ms (%d pages)\n", abrir,
                    copiar, msDesde(t), int(m.paginas.size()));
    }
    const double d = mediana(direto), r = mediana(relatorio);
    std::printf("ANIMAIS %s%s: %d rows, %d pages; raw statement %.1f ms, F1 to page model %.1f ms, ratio %.2f\n",
                estilo == 1 ? "analytic" : "summary",
                fazenda.isEmpty() ? "" : qPrintable(QStringLiteral(", farm ") + fazenda), linhas, captura->paginas,
                d, r, d > 0 ? r / d : 0);
    return 0;
}
