// filtro_bench: the animal register report ("ANIMAIS") and the weighing
// report ("PESAGENS") on a large farm.
//
//   filtro_bench <farm database file> [--tipo=ANIMAIS|PESAGENS] [--estilo=1|2]
//                [--fazenda=CODE] [--pdf] [--vezes=N]
//
// From F1 of the report filter window to the page model handed to the
// preview (statement, every row read, the rows and totals, the page model
// with its texts fitted; the rows are laid out while they are read), beside the same statement run directly (prepared
// QSqlQuery, bound by name, every value read), alternating. --estilo 1 is
// the analytic report, 2 the summary (the default); --fazenda limits the
// farm range to one farm code. --pdf also runs F1 to a PDF file, the pages
// drawn as they are laid out (the report library's GravarPDF from the
// layout and rows) until the file is written, before F1 to the page model in
// each run, so that the peak memory printed after the first PDF is that
// path's own. Each also prints when the window got control back, the rows
// and pages let go. The weighing
// report covers every weighing from 1901 to today. Prints the peak memory
// of the process. Only reads. Medians of N runs.
#include "bench/apoio_bench.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tipospesagens.h"
#include "reports/impressao/renderizador.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace bovanta;
using bench::falhar;
using bench::mediana;
using bench::msDesde;

namespace {

// Stands in for the preview: lays the report's pages out whole and keeps
// their count, or, with a PDF file name, writes them into it page by page.
// The time is taken when the pages reach it (the model handed over, the
// PDF file written), before the report lets its rows and pages go.
struct Captura : Visualizador
{
    int paginas = 0;
    QString pdf;
    qint64 bytesPdf = 0;
    QElapsedTimer relogio; // started at F1
    double entregue = 0;   // ms from F1 to the pages handed over
    void mostrar(const ModeloPaginas &m, QWidget *) override
    {
        entregue = msDesde(relogio);
        paginas = int(m.paginas.size());
    }
    void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai) override
    {
        if (pdf.isEmpty()) {
            mostrar(MontarPaginas(layout, dados), pai);
            return;
        }
        QString erro;
        if (!GravarPDF(layout, dados, pdf, &erro))
            falhar(erro);
        entregue = msDesde(relogio);
        bytesPdf = QFileInfo(pdf).size();
    }
};

double MemoriaMaximaMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList argumentos = app.arguments();
    int estilo = 2;
    QString fazenda;
    QString tipo = QStringLiteral("ANIMAIS");
    bool pdf = false;
    for (const QString &a : app.arguments()) {
        if (a.startsWith(QLatin1String("--tipo=")))
            tipo = a.mid(7) == QLatin1String("PESAGENS") ? QStringLiteral("PESAGENS") : QStringLiteral("ANIMAIS");
        else if (a == QLatin1String("--pdf"))
            pdf = true;
        else if (a.startsWith(QLatin1String("--estilo=")))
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
    TipoListagem = tipo;
    const bool pesagens = tipo == QLatin1String("PESAGENS");

    auto captura = std::make_shared<Captura>();
    QTemporaryDir pasta;
    const QString arquivoPdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    InstalarVisualizador(captura);
    TfmLSTANI janela(QStringLiteral("cnBD"));
    janela.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
    janela.show();
    janela.ckMAN->setChecked(false);
    if (!fazenda.isEmpty()) {
        janela.faz.cb1->setCurrentIndex(janela.faz.cb1->findText(fazenda));
        janela.faz.cb2->setCurrentIndex(janela.faz.cb2->findText(fazenda));
    }
    const SqlRelatorio sql = pesagens ? SqlPesagens(janela.filtro(), estilo) : SqlAnimais(janela.filtro(), estilo);

    std::vector<double> direto, relatorio, comPdf;
    int linhas = 0;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        linhas = bench::LerTudoDireto(bd, sql.texto(), sql.parametros);
        direto.push_back(msDesde(t));
        if (pdf) {
            captura->pdf = arquivoPdf;
            captura->relogio.start();
            if (janela.imprimir() != FimRelatorio::Entregue)
                falhar(QStringLiteral("the report failed"));
            comPdf.push_back(captura->entregue);
            std::printf("run %d: raw %.1f ms, F1 to PDF %.1f ms (%.1f MB; F1 back %.1f ms), peak memory %.0f MB\n",
                        i + 1, direto.back(), comPdf.back(), captura->bytesPdf / 1e6, msDesde(captura->relogio),
                        MemoriaMaximaMB());
            std::fflush(stdout);
            captura->pdf.clear();
        }
        captura->relogio.start();
        if (janela.imprimir() != FimRelatorio::Entregue)
            falhar(QStringLiteral("the report failed"));
        relatorio.push_back(captura->entregue);
        std::printf("run %d: raw %.1f ms, F1 to page model %.1f ms (%d rows, %d pages; F1 back, pages let go, %.1f ms), "
                    "peak memory %.0f MB\n",
                    i + 1, direto.back(), relatorio.back(), linhas, captura->paginas, msDesde(captura->relogio),
                    MemoriaMaximaMB());
        std::fflush(stdout);
    }
    // Where the raw read's time goes, once: the statement until its first
    // row (the engine sorts before it hands one), then the rows fetched on
    // the report's reading thread, the rows let go as they are taken.
    {
        QElapsedTimer t;
        t.start();
        LeituraRelatorio leitura(QStringLiteral("cnBD"));
        if (!leitura.abrir(sql))
            falhar(leitura.erro().text());
        leitura.vazia();
        const double primeira = msDesde(t);
        int n = 0;
        while (leitura.proxima())
            ++n;
        std::printf("steps: statement to its first row %.1f ms, the %d rows read on the reading thread %.1f ms\n",
                    primeira, n, msDesde(t) - primeira);
    }
    const double d = mediana(direto), r = mediana(relatorio), p = pdf ? mediana(comPdf) : 0;
    std::printf("%s %s%s: %d rows, %d pages; raw statement %.1f ms, F1 to page model %.1f ms, ratio %.2f",
                qPrintable(tipo), estilo == 1 ? "analytic" : "summary",
                fazenda.isEmpty() ? "" : qPrintable(QStringLiteral(", farm ") + fazenda), linhas, captura->paginas,
                d, r, d > 0 ? r / d : 0);
    if (pdf)
        std::printf("; F1 to PDF %.1f ms, ratio %.2f", p, d > 0 ? p / d : 0);
    std::printf("; peak memory %.0f MB\n", MemoriaMaximaMB());
    return 0;
}
