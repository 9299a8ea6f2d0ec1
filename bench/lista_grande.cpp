// lista_grande: the animal list on a large herd through the data-set layer,
// each case beside the raw statements that read the same rows, in the same run:
//  - the first screen in every ordering, beside the floor: for an ordering
//    an index serves (internal number, management number, both ways) the
//    list's own statement run raw, first 50 rows with every column (the
//    engine walks the index and stops); for an ordering on a joined column
//    (breed, category), which the engine must sort whole, the sort of the
//    keys alone (id and sort column), first 50 read;
//  - jumping to the last row and back to the first, beside the floor: the
//    list's statement read through the index of its ordering, 50 rows in
//    the descending direction and 50 in the ascending one, with the memory
//    the jump adds;
//  - saving one animal at row 200 000 (update and re-read of that row, and
//    the live-animal count of its farm refreshed, as after every save of
//    the list), beside the raw update and the raw read of that row by its key.
//
//   lista_grande <copy of a farm database> [--vezes=N] [--so-gravacao] [--so-salto]
//
// --so-gravacao runs the save case alone; --so-salto the jump alone.
//
// The save case writes to the database: run it on a copy.
#include "bench/apoio_bench.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

using namespace bovanta;
using bench::mediana;
using bench::primeiraTela;

namespace {

const QString condicao = QStringLiteral(
    "(ANIMAIS.COD_ANIMAL LIKE :PBUSCA ESCAPE '\\' OR ANIMAIS.NOME LIKE :PBUSCA ESCAPE '\\')");

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Runs a statement and reads `linhas` rows (all when negative) with every column.
double bruto(QSqlDatabase &bd, const QString &sql, int linhas, const QVariantMap &parametros = {})
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        bench::falhar(q.lastError().text() + QLatin1Char('\n') + sql);
    for (const QString &nome : Consulta::nomesParametros(sql))
        q.bindValue(QLatin1Char(':') + nome, parametros.value(nome.toUpper(), QStringLiteral("%")));
    if (!q.exec())
        bench::falhar(q.lastError().text() + QLatin1Char('\n') + sql);
    const int colunas = q.record().count();
    QVariant lixo;
    for (int n = 0; (linhas < 0 || n < linhas) && q.next(); ++n)
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    return t.nsecsElapsed() / 1e6;
}

// The grid's reads of one screen of rows from `inicio`.
void lerTela(ModeloConsulta &m, int inicio)
{
    QVariant lixo;
    for (int r = inicio; r < inicio + primeiraTela && r < m.rowCount(); ++r)
        for (int col = 0; col < m.columnCount(); ++col)
            lixo = m.data(m.index(r, col));
}

double primeiraTelaCamada(Consulta &c, ModeloConsulta &m)
{
    QElapsedTimer t;
    t.start();
    if (!c.abrir())
        bench::falhar(c.ultimoErro().text());
    while (m.rowCount() < primeiraTela && m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    lerTela(m, 0);
    const double ms = t.nsecsElapsed() / 1e6;
    c.fechar();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [arquivo, vezes] = bench::LerArgumentos(app.arguments(), "lista_grande", 5);
    QSqlDatabase bd = bench::abrirBanco(arquivo);
    {
        QSqlQuery q(bd);
        q.exec(QStringLiteral("select count(*) from animais"));
        q.next();
        std::printf("animals in the database: %d\n", q.value(0).toInt());
    }

    TdmBovanta dm(QStringLiteral("cnBD"));
    Consulta &ani = *dm.qrANI;
    ani.definirOrdenacoes({QStringLiteral("Número Interno=COD_ANIMAL;COD_ANIMAL DESC"),
                           QStringLiteral("Manejo=lpad(animais.NOME,30,'0');lpad(animais.NOME,30,'0') DESC"),
                           QStringLiteral("Raça=RACA;RACA DESC"),
                           QStringLiteral("Categoria=CATEGORIA;CATEGORIA DESC")});
    ani.definirFiltro(condicao, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
    ModeloConsulta modelo(&ani);
    const bool soGravacao = app.arguments().contains(QStringLiteral("--so-gravacao"));
    const bool soSalto = app.arguments().contains(QStringLiteral("--so-salto"));

    // ---- first screen per ordering ------------------------------------------
    // chaves: the sort of the keys alone, for an ordering no index serves;
    // empty: the list's own statement, an index serves its order.
    struct Ordem { const char *nome; int numero; const char *juncao; const char *chaves; };
    const Ordem ordens[] = {
        {"internal number", 1, "", ""},
        {"internal number, descending", -1, "", ""},
        {"management number (start-up)", 2, "", ""},
        {"management number, descending", -2, "", ""},
        {"breed", 3, "LEFT JOIN RACAS RC ON RC.ID_RACA = ANIMAIS.FG_ID_RACA", "RC.CODIGO"},
        {"breed, descending", -3, "LEFT JOIN RACAS RC ON RC.ID_RACA = ANIMAIS.FG_ID_RACA", "RC.CODIGO DESC"},
        {"category", 4, "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = ANIMAIS.FG_ID_CATEGORIA", "CT.CODIGO"},
        {"category, descending", -4, "LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = ANIMAIS.FG_ID_CATEGORIA", "CT.CODIGO DESC"},
    };
    std::printf("\nfirst screen (%d rows), median of %d runs, ms\n", primeiraTela, vezes);
    std::printf("floor: the list's statement raw (index-served orders) or the keys sorted alone (joined columns)\n");
    std::printf("%-34s %12s %12s %7s\n", "ordering", "floor", "layer", "ratio");
    for (const Ordem &o : ordens) {
        if (soGravacao || soSalto)
            break;
        ani.selecionarOrdenacao(o.numero);
        const QString chave = QString::fromLatin1(o.chaves);
        const QString piso = chave.isEmpty()
                                 ? ani.textoSQL()
                                 : QStringLiteral("SELECT ANIMAIS.ID_ANIMAL, %3 FROM ANIMAIS %1\nWHERE %2\nORDER BY %3")
                                       .arg(QLatin1String(o.juncao), condicao, chave);
        std::vector<double> d, c;
        bruto(bd, piso, primeiraTela);   // warm the page cache once
        for (int i = 0; i < vezes; ++i) {
            if (i % 2) {
                c.push_back(primeiraTelaCamada(ani, modelo));
                d.push_back(bruto(bd, piso, primeiraTela));
            } else {
                d.push_back(bruto(bd, piso, primeiraTela));
                c.push_back(primeiraTelaCamada(ani, modelo));
            }
        }
        std::printf("%-34s %12.1f %12.1f %7.2f\n", o.nome, mediana(d), mediana(c), mediana(c) / mediana(d));
        std::fflush(stdout);
    }

    // ---- jump to the last row and back --------------------------------------
    std::printf("\njump to the last row and back to the first (start-up ordering), median of %d runs\n", vezes);
    ani.selecionarOrdenacao(-2);
    const QString descendente = ani.textoSQL();
    ani.selecionarOrdenacao(2);
    const QString inteira = ani.textoSQL();
    if (!soGravacao) {
        std::vector<double> d, c, memoria;
        for (int i = 0; i < vezes; ++i) {
            if (!ani.abrir())
                bench::falhar(ani.ultimoErro().text());
            lerTela(modelo, 0);
            const double antes = rssMb();
            QElapsedTimer t;
            t.start();
            ani.ultimo();
            const int n = modelo.rowCount();
            lerTela(modelo, n - primeiraTela);
            ani.primeiro();
            lerTela(modelo, 0);
            c.push_back(t.nsecsElapsed() / 1e6);
            memoria.push_back(rssMb() - antes);
            ani.fechar();
            // The floor: the same two screens of whole rows read through the
            // index that serves the ordering, the last one in the descending
            // direction (n is the layer's row count, for the check below).
            double ms = bruto(bd, descendente + QStringLiteral("\nROWS %1").arg(primeiraTela), -1);
            ms += bruto(bd, inteira + QStringLiteral("\nROWS %1").arg(primeiraTela), -1);
            d.push_back(ms);
        }
        std::printf("%-34s %12s %12s %7s %14s\n", "case", "index reads", "layer", "ratio", "memory (MB)");
        std::printf("%-34s %12.1f %12.1f %7.2f %14.1f\n", "last screen, then first screen", mediana(d), mediana(c),
                    mediana(c) / mediana(d), mediana(memoria));
        std::fflush(stdout);
    }

    if (soSalto)
        return 0;

    // ---- save at row 200 000 ---------------------------------------------------
    std::printf("\nsave of one animal at row 200 000 (update and re-read, live count of its farm refreshed),"
                " median of %d runs\nfloor: the update and the re-read of the row by its key, raw\n", vezes);
    {
        if (!ani.abrir())
            bench::falhar(ani.ultimoErro().text());
        const int linha = qMin(200000, ani.contarLinhas() - 1);
        if (!ani.irPara(linha))
            bench::falhar(ani.ultimoErro().text());
        const QVariant id = ani.valor(QStringLiteral("ID_ANIMAL"));
        // The login farm is the animal's: the count refreshed is a real one.
        IdFazenda = ani.valor(QStringLiteral("FG_ID_FAZENDA")).toInt();
        if (!dm.ExecutarQtdAni(IdFazenda))
            bench::falhar(QStringLiteral("head count failed"));
        const double antes = rssMb();
        std::vector<double> d, c;
        for (int i = 0; i < vezes; ++i) {
            QElapsedTimer t;
            t.start();
            ani.editar();
            ani.definirValor(QStringLiteral("OBSERVACAO"), QStringLiteral("bench %1").arg(i));
            if (!ani.gravar())
                bench::falhar(ani.ultimoErro().text());
            c.push_back(t.nsecsElapsed() / 1e6);
            // Raw: the same update, then the row read by its key.
            double ms = bench::atualizarAnimalCru(bd, id, i);
            const QString porChave = ani.sql().join(QLatin1Char('\n')) + QStringLiteral(" AND ANIMAIS.ID_ANIMAL = :PID");
            ms += bruto(bd, porChave, -1, {{QStringLiteral("PID"), id}});
            d.push_back(ms);
            ani.relerLinha(ani.linhaAtual());   // the raw update changed the row
        }
        std::printf("%-34s %12s %12s %7s %14s\n", "case", "raw", "layer", "ratio", "memory (MB)");
        std::printf("%-34s %12.1f %12.1f %7.2f %14.1f\n", "update and re-read of row 200 000", mediana(d),
                    mediana(c), mediana(c) / mediana(d), rssMb() - antes);
        ani.fechar();
    }
    return 0;
}
