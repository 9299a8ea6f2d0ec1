// abrir_qrani: how long the animal list takes to show its first screen of
// rows through the data-set layer, beside the floor, in the same run:
//  - an ordering an index serves (internal number, management number) and
//    the search: the same statement run directly (forward-only query, first
//    50 rows with every column read; the engine walks the index and stops);
//  - the breed ordering, which must sort the whole list: the sort of the
//    keys alone (id and breed code, first 50 read), the narrowest sort the
//    engine can do;
//  - editing and posting one animal with the live-animal count of its farm
//    refreshed, as the program does after every post: the update over the
//    row's version, the re-read of the row by its key and the farm's kept
//    count summed, as plain statements.
//
//   abrir_qrani <farm database file> [--vezes=N]
//
// Use a database made by semear_rebanho. Each case runs N times (default 5),
// the layer and the direct statements taking turns at going first; the
// medians are printed.
#include "bench/apoio_bench.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"

using namespace bovanta;
using namespace bovanta::bench;

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "abrir_qrani", 5);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    // The main list with its orderings; its start-up filter is the empty search box.
    ListaPrincipal lista(bd);
    Consulta &ani = lista.ani();
    const QString &condicao = CondicaoLista;

    struct Caso { const char *nome; int ordenacao; QString busca; QString fazenda; int vezes; QString piso; };
    const QString chavesRaca = QStringLiteral(
        "SELECT ANIMAIS.ID_ANIMAL, RC.CODIGO FROM ANIMAIS LEFT JOIN RACAS RC ON RC.ID_RACA = ANIMAIS.FG_ID_RACA\n"
        "WHERE %1\nORDER BY RC.CODIGO").arg(condicao);
    const Caso casos[] = {
        {"start-up list (ordered by management number)", 2, QString(), QString(), vezes, QString()},
        {"ordered by internal number", 1, QString(), QString(), vezes, QString()},
        {"management number, descending", -2, QString(), QString(), vezes, QString()},
        {"search \"12\" on farm F2, by management number", 2, QStringLiteral("12"), QStringLiteral("F2"), vezes, QString()},
        // a joined column: the whole list is sorted before the first row
        {"ordered by breed (floor: keys sorted)", 3, QString(), QString(), 3, chavesRaca},
    };
    const Tabela tabela(50, 10);
    std::printf("first %d rows, median of %d runs, milliseconds\n", primeiraTela, vezes);
    tabela.cabecalho("case", "floor", "layer");
    for (const Caso &k : casos) {
        QVariantMap parametros{{QStringLiteral("PBUSCA"), QStringLiteral("%") + k.busca + QStringLiteral("%")}};
        QString filtro = condicao;
        if (!k.fazenda.isEmpty()) {
            filtro += QStringLiteral(" AND C.CODIGO = :PFAZENDA");
            parametros.insert(QStringLiteral("PFAZENDA"), k.fazenda);
        }
        ani.definirFiltro(filtro, parametros);
        ani.selecionarOrdenacao(k.ordenacao);
        const QString sqlPiso = k.piso.isEmpty() ? ani.textoSQL() : k.piso;
        const auto direto = [&] { return LerDireto(bd, sqlPiso, parametros, primeiraTela).ms; };
        // warm the page cache once; the layer's first screen holds the rows the floor reads
        const int linhasPiso = LerDireto(bd, sqlPiso, parametros, primeiraTela).linhas;
        tabela.linha(k.nome, Alternar(k.vezes, direto,
                                      [&] { return PrimeiraTelaCamada(ani, lista.modelo(), linhasPiso); }));
    }

    // Editing the current animal and posting it, the live count of its farm
    // refreshed (the login farm is the animal's), beside the same work as
    // plain statements (GravarAnimalCru).
    ani.definirFiltro(condicao, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
    ani.selecionarOrdenacao(2);
    ani.abrir();
    ani.irPara(10);
    EntrarNaFazenda(lista.dm(), ani.valor(QStringLiteral("FG_ID_FAZENDA")).toInt());
    const QVariant id = ani.valor(QStringLiteral("ID_ANIMAL"));
    const QString porChave = ani.sql().join(QLatin1Char('\n')) + QStringLiteral(" AND ANIMAIS.ID_ANIMAL = :PID");
    const QVariantMap parametrosLista{{QStringLiteral("PBUSCA"), QStringLiteral("%")}};
    Tempos posts, crus;
    for (int i = 0; i < vezes; ++i) {
        // The two sides take turns at going first; each re-reads the row
        // the other changed before its own timing starts.
        EmTurnos(
            i,
            [&] { crus << GravarAnimalCru(bd, id, i, porChave, parametrosLista); },
            [&] {
                ani.relerLinha(ani.linhaAtual());
                posts << Cronometrar([&] {
                    ani.editar();
                    ani.definirValor(QStringLiteral("OBSERVACAO"), QStringLiteral("bench %1").arg(i));
                    if (!ani.gravar())
                        falhar(ani.ultimoErro().text());
                });
            });
    }
    tabela.linha("edit and post one animal, live count refreshed", crus.mediana(), posts.mediana());
    ani.fechar();
    return 0;
}
