// busca_lista: how long one keystroke in the main window's search box takes
// to bring the animal list's refreshed first screen of rows (the list
// controller sets the filter, reopens the list, and the grid model reads the
// rows with their legend colour and bold marks), beside the same statement
// run directly (forward-only query, first 50 rows read; with the
// reproduction legend, also the one statement that reads the covering
// states of those 50 animals), in the same run.
//
//   busca_lista <farm database file> [--vezes=N]
//
// Use a database made by semear_rebanho. Each case types the second
// character after the first one N times (default 7), alternating controller
// and direct query; the medians are printed.
#include "bench/apoio_bench.h"
#include "core/dados/consulta.h"
#include "core/regras/controlelista.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"

using namespace bovanta;
using namespace bovanta::bench;

namespace {

[[noreturn]] void falhar(const QSqlError &e)
{
    bench::falhar(e.text());
}

// The keystroke: new search text, filter applied, first screen read and
// "painted" (texts, indicator colour, bold marks).
double controle(ListaAnimaisControle &lista, ModeloConsulta &m, const QString &texto, int &linhas)
{
    QElapsedTimer t;
    t.start();
    lista.definirBusca(texto);
    if (!lista.aplicarFiltro())
        falhar(lista.consulta()->ultimoErro());
    BuscarPrimeiraTela(m);
    QVariant lixo;
    int cores = 0;
    for (int r = 0; r < primeiraTela && r < m.rowCount(); ++r) {
        cores += lista.corDaLinha(r);
        for (int col = 0; col < m.columnCount(); ++col) {
            lixo = m.data(m.index(r, col));
            const int c = m.colunaConsulta(col);
            cores += lista.negrito(r, lista.consulta()->colunas().at(c)) ? 1 : 0;
        }
    }
    const double ms = msDesde(t) + (cores < 0 ? 1 : 0);
    linhas = qMin(m.rowCount(), primeiraTela);
    return ms;
}

// The floor: the filtered statement run directly, its first screen of rows
// with every column read; with the reproduction legend, also the covering
// states of that screen's animals in one statement, as the controller reads
// them (their latest covering first).
double piso(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros, bool legenda, int &linhas)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falhar(q.lastError());
    for (const QString &nome : Consulta::nomesParametros(sql)) {
        const QString marcado = QLatin1Char(':') + nome;
        q.bindValue(marcado, parametros.contains(nome) ? parametros.value(nome) : parametros.value(marcado));
    }
    if (!q.exec())
        falhar(q.lastError());
    const int colunas = q.record().count(), id = q.record().indexOf(QStringLiteral("ID_ANIMAL"));
    QList<int> ids;
    QVariant lixo;
    while (ids.size() < primeiraTela && q.next()) {
        for (int c = 0; c < colunas; ++c)
            lixo = q.value(c);
        ids << q.value(id).toInt();
    }
    q.finish();
    if (legenda && !ids.isEmpty()) {
        QStringList marcas;
        for (int i = 0; i < ids.size(); ++i)
            marcas << QStringLiteral("?");
        QSqlQuery c(bd);
        c.setForwardOnly(true);
        if (!c.prepare(QStringLiteral("SELECT FG_ID_ANIMAL, CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL IN (%1) "
                                      "ORDER BY FG_ID_ANIMAL, DATA DESC, ID_COBERTURA DESC")
                           .arg(marcas.join(QStringLiteral(", ")))))
            falhar(c.lastError());
        for (int i = 0; i < ids.size(); ++i)
            c.bindValue(i, ids.at(i));
        if (!c.exec())
            falhar(c.lastError());
        LerLinhas(c);
    }
    const double ms = msDesde(t);
    linhas = int(ids.size());
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "busca_lista", 7);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();

    TdmBovanta dm(QStringLiteral("cnBD"));
    ListaAnimaisControle lista(&dm);
    ModeloConsulta modelo(lista.consulta());
    lista.definirOrdenacoes();
    if (!lista.abrir())
        falhar(lista.consulta()->ultimoErro());
    lista.rotularColunas();

    struct Caso { const char *nome; QString fazenda; bool inativos; int legenda; };
    const Caso casos[] = {
        {"\"1\" -> \"12\", all farms", QString(), false, 0},
        {"\"1\" -> \"12\", farm F2", QStringLiteral("F2"), false, 0},
        {"\"1\" -> \"12\", farm F2, inactive hidden", QStringLiteral("F2"), true, 0},
        {"\"1\" -> \"12\", all farms, reproduction legend", QString(), false, 2},
    };
    std::printf("search keystroke to first %d rows, median of %d runs, milliseconds\n", primeiraTela, vezes);
    std::printf("floor: the filtered statement run directly (forward-only query, first %d rows with every column;\n"
                "the management-number index serves the order, so the engine stops after them); with the\n"
                "reproduction legend also the covering states of those animals in one statement\n", primeiraTela);
    const Tabela tabela(48, 10);
    tabela.cabecalho("case", "floor", "controller");
    for (const Caso &k : casos) {
        lista.definirFazenda(k.fazenda);
        lista.definirOcultarInativos(k.inativos);
        lista.definirModoLegenda(k.legenda);
        Comparacao tecla;
        int linhasPiso = 0, linhasControle = 0;
        for (int i = 0; i < vezes; ++i) {
            // The first character, typed before the measured one.
            lista.definirBusca(QStringLiteral("1"));
            if (!lista.aplicarFiltro())
                falhar(lista.consulta()->ultimoErro());
            const CondicaoSql cond = MontarFiltroAnimais({QStringLiteral("12"), k.inativos, false, k.fazenda});
            Consulta &ani = *lista.consulta();
            ani.definirFiltro(cond.condicao, cond.parametros);
            const QString sql = ani.textoSQL();
            EmTurnos(i, [&] { tecla.piso << piso(bd, sql, cond.parametros, k.legenda == 2, linhasPiso); },
                     [&] { tecla.medido << controle(lista, modelo, QStringLiteral("12"), linhasControle); });
            // The keystroke's first screen holds the rows the floor read.
            if (linhasControle != linhasPiso)
                bench::falhar(QStringLiteral("%1: the list's first screen holds %2 rows, the floor read %3")
                                  .arg(QLatin1String(k.nome))
                                  .arg(linhasControle)
                                  .arg(linhasPiso));
        }
        tabela.linha(k.nome, tecla);
    }
    return 0;
}
