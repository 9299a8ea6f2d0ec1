// relatorios_bench: the printed reports on a large farm.
//
//   relatorios_bench <copy of a farm database file> [--vezes=N] [--fazenda=ID]
//                    [--linhas=50000] [--so-pdf] [--pdf=FILE]
//
// 1. The stock-existence report, by category and by group: from F1 of its
//    selection window to the complete page model, beside the same counting
//    statements run directly (prepared QSqlQuery, every row read), in the
//    same run, alternating.
// 2. A report of --linhas detail rows (an inventory of that many animals,
//    written into the database the first time) rendered into a PDF file,
//    beside reading its rows directly.
//
// --so-pdf runs only the second part; --pdf=FILE keeps the last PDF there. Writes an inventory into the database: run it on a copy. Medians of N runs.
#include "bench/apoio_bench.h"
#include "reports/relatorios/existencia.h"
#include "reports/relatorios/inventarioanimais.h"
#include "reports/relatorios/tfmpexistencia.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "reports/relatorios/tfmpinvanimais.h"
#include "reports/impressao/renderizador.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

constexpr int Inventario = 900001;

// Keeps the page model the report hands to its preview.
struct Captura : Visualizador
{
    int paginas = 0;
    int faixas = 0;
    void mostrar(const ModeloPaginas &m, QWidget *) override
    {
        paginas = int(m.paginas.size());
        faixas = 0;
        for (const PaginaImpressa &p : m.paginas)
            faixas += int(p.faixas.size());
    }
};

// Runs one statement as it stands, binding by name, and reads every value;
// gives the rows read.
int rodarDireto(QSqlDatabase &bd, const QStringList &linhas, const QVariantMap &parametros)
{
    return LerDireto(bd, linhas.join(QLatin1Char('\n')), parametros).linhas;
}

// The existence report's statements, directly.
double existenciaDireta(QSqlDatabase &bd, const ParametrosExistencia &p)
{
    const QVariantMap parametros{{QStringLiteral("Pfaz"), p.fazenda},
                                 {QStringLiteral("Pini"), p.inicio},
                                 {QStringLiteral("Pfim"), p.fim}};
    QElapsedTimer t;
    t.start();
    rodarDireto(bd, SqlLinhasExistencia(p.agrupar), {});
    std::vector<ContagemExistencia> tipos{ContagemExistencia::Nascimentos, ContagemExistencia::Entradas,
                                          ContagemExistencia::Saidas,      ContagemExistencia::Baixas,
                                          ContagemExistencia::MovMais,     ContagemExistencia::MovMenos,
                                          ContagemExistencia::Total};
    if (p.peso) {
        tipos.push_back(ContagemExistencia::TotalPeso);
        tipos.push_back(ContagemExistencia::SaldoPeso);
    }
    for (ContagemExistencia tipo : tipos)
        rodarDireto(bd, SqlContagemExistencia(tipo, p.agrupar), parametros);
    return msDesde(t);
}

// F1 of the selection window to the page model handed to the preview.
double existenciaRelatorio(TfmPExistenciaSelecionar &janela, Captura &captura)
{
    return Cronometrar([&] {
        if (!janela.imprimir())
            falhar(QStringLiteral("the existence report failed"));
    });
}

void criarInventario(QSqlDatabase &bd, int linhas)
{
    QSqlQuery q(bd);
    q.prepare(QStringLiteral("select count(*) from inventarioanimais where fg_id_inventario = ?"));
    q.addBindValue(Inventario);
    if (!q.exec() || !q.next())
        falhar(q.lastError().text());
    if (q.value(0).toInt() == linhas)
        return;
    QSqlQuery limpar(bd);
    limpar.prepare(QStringLiteral("delete from inventarioanimais where fg_id_inventario = ?"));
    limpar.addBindValue(Inventario);
    limpar.exec();
    limpar.prepare(QStringLiteral("delete from inventarios where id_inventario = ?"));
    limpar.addBindValue(Inventario);
    limpar.exec();

    // Every fourth animal of the herd after the outside sires and dams (the
    // first 2 % of the seeded ids, at least 10): from the 5001st on 250 000.
    const int animais = ContarAnimais(bd);
    const int primeiro = qMax(10, animais / 50) + 1;
    if (primeiro + 4 * (linhas - 1) > animais)
        falhar(QStringLiteral("%1 animals hold no inventory of %2 rows").arg(animais).arg(linhas));

    bd.transaction();
    QSqlQuery inv(bd);
    inv.prepare(QStringLiteral("insert into inventarios (id_inventario, descricao, data, hora, estado) "
                               "values (?, ?, current_date, current_time, 'A')"));
    inv.addBindValue(Inventario);
    inv.addBindValue(QStringLiteral("BENCH %1 ANIMAIS").arg(linhas));
    if (!inv.exec())
        falhar(inv.lastError().text());
    QSqlQuery ia(bd);
    ia.prepare(QStringLiteral("insert into inventarioanimais (fg_id_inventario, fg_id_animal, presente) values (?, ?, ?)"));
    const char *estados[] = {"P", "P", "A", "P", "E"};
    for (int i = 0; i < linhas; ++i) {
        ia.bindValue(0, Inventario);
        ia.bindValue(1, primeiro + 4 * i);
        ia.bindValue(2, QString::fromLatin1(estados[i % 5]));
        if (!ia.exec())
            falhar(ia.lastError().text());
    }
    if (!bd.commit())
        falhar(bd.lastError().text());
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "relatorios_bench", 5);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    const int fazenda = bancada.args.numero("--fazenda=", 2);
    const int linhas = bancada.args.quantidade("--linhas=", 50000);
    const bool soPdf = bancada.args.tem("--so-pdf");
    const QString guardarPdf = bancada.args.texto("--pdf=");
    Pais = QStringLiteral("br");
    IdFazenda = fazenda;
    std::printf("animals in the database: %d; farm %d\n", ContarAnimais(bd), fazenda);

    auto captura = std::make_shared<Captura>();
    InstalarVisualizador(captura);

    // ---- 1. existence -------------------------------------------------------------------
    TfmPExistenciaSelecionar janela(QStringLiteral("cnBD"));
    const QDate hoje = QDate::currentDate();
    janela.dtIni->setDate(QDate(hoje.year(), 1, 1));
    janela.dtFim->setDate(hoje);
    struct Caso
    {
        const char *nome;
        bool lotes, peso;
    };
    const Caso casos[] = {
        {"existence by category", false, false},
        {"existence by group", true, false},
        {"existence by category, with weights", false, true},
        {"existence by group, with weights", true, true},
    };
    const Tabela tabela(40, 10);
    if (!soPdf) {
        std::printf("\nexistence report, period %s to %s, median of %d runs, milliseconds\n",
                    qPrintable(janela.dtIni->date().toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(janela.dtFim->date().toString(QStringLiteral("dd/MM/yyyy"))), vezes);
        tabela.cabecalho("case", "raw", "report", QStringLiteral(" %1").arg(QStringLiteral("rows"), 6));
    }
    for (const Caso &c : casos) {
        if (soPdf)
            break;
        janela.rbLotes->setChecked(c.lotes);
        janela.rbCategorias->setChecked(!c.lotes);
        janela.rbPeso->setChecked(c.peso);
        janela.rbTotal->setChecked(!c.peso);
        const ParametrosExistencia p = janela.parametros();
        existenciaDireta(bd, p); // warm the page cache once
        const Comparacao existencia = Alternar(vezes, [&] { return existenciaDireta(bd, p); },
                                               [&] { return existenciaRelatorio(janela, *captura); });
        if (janela.relatorio()->linhas.empty())
            falhar(QStringLiteral("%1: the report has no rows").arg(QLatin1String(c.nome)));
        tabela.linha(c.nome, existencia, QStringLiteral(" %1").arg(int(janela.relatorio()->linhas.size()), 6));
    }

    // ---- 2. a large report into a PDF ----------------------------------------------------------
    criarInventario(bd, linhas);
    QTemporaryDir pasta;
    const QString pdf = guardarPdf.isEmpty() ? pasta.filePath(QStringLiteral("relatorio.pdf")) : guardarPdf;
    const QVariantMap parametros{{QStringLiteral("P00"), Inventario}};
    Tempos direto, dados, modelo, escrita, total;
    int paginas = 0;
    qint64 bytes = 0;
    // warm the page cache once; the raw side reads every animal of the inventory
    const int linhasDiretas = rodarDireto(bd, SqlDadosInventario(SelecaoInventario::Todos), parametros);
    if (linhasDiretas != linhas)
        falhar(QStringLiteral("the inventory's statement read %1 rows of %2").arg(linhasDiretas).arg(linhas));
    const auto lerDireto = [&] {
        direto << Cronometrar([&] { rodarDireto(bd, SqlDadosInventario(SelecaoInventario::Todos), parametros); });
    };
    const auto relatorioPdf = [&] {
        QElapsedTimer r;
        r.start();
        TfmPInvAnimais relatorio(QStringLiteral("cnBD"));
        if (!relatorio.preparar(Inventario, SelecaoInventario::Todos))
            falhar(relatorio.ultimoErro().text());
        dados << msDesde(r);
        QElapsedTimer m;
        m.start();
        const ModeloPaginas paginasModelo = relatorio.paginas();
        modelo << msDesde(m);
        QElapsedTimer e;
        e.start();
        QString erro;
        if (!GravarPDF(paginasModelo, pdf, &erro))
            falhar(erro);
        escrita << msDesde(e);
        total << msDesde(r);
        paginas = int(paginasModelo.paginas.size());
        bytes = QFileInfo(pdf).size();
        if (paginas == 0 || bytes == 0)
            falhar(QStringLiteral("the report wrote no pages"));
    };
    // The two sides take turns at going first.
    for (int i = 0; i < vezes; ++i)
        EmTurnos(i, lerDireto, relatorioPdf);
    std::printf("\nreport of %d detail rows into a PDF (%d pages, %.1f MB), median of %d runs, milliseconds\n",
                linhas, paginas, bytes / 1e6, vezes);
    const double piso = direto.mediana();
    tabela.passo("raw read of its rows", piso, 1.0);
    tabela.passo("rows to PDF file", total.mediana(), total.mediana() / piso);
    tabela.passo(" - rows and state counts (data set)", dados.mediana(), dados.mediana() / piso);
    tabela.passo(" - page model", modelo.mediana(), modelo.mediana() / piso);
    tabela.passo(" - drawing into the PDF", escrita.mediana(), escrita.mediana() / piso);
    InstalarVisualizador(nullptr);
    return 0;
}
