// lista_grande: the animal list on a large herd through the data-set layer,
// each case beside the raw statements that read the same rows, in the same run:
//  - the first screen in every ordering, beside the floor: for an ordering
//    an index serves (internal number, management number, both ways) the
//    list's own statement run raw, first 50 rows with every column (the
//    engine walks the index and stops); for an ordering on a joined column
//    (breed, category), which the engine must sort whole, the sort of the
//    keys alone (id and sort column), first 50 read;
//  - jumping to the last row and back to the first as the main window does
//    it (Ctrl+End typed into its grid until the last screen is painted, then
//    Ctrl+Home until the first one is), beside the floor: the list's
//    statement read through the index of its ordering, 50 rows in the
//    descending direction and 50 in the ascending one, with the memory the
//    jump adds;
//  - saving one animal at row 200 000 (update over the row's version and
//    re-read of that row, and the live-animal count of its farm refreshed,
//    as after every save of the list), beside the same work as plain
//    statements: the update over the version, the read of that row by its
//    key, the farm's kept count summed.
// The layer and the floor take turns at going first in every case.
//
//   lista_grande <copy of a farm database> [--vezes=N] [--so-gravacao] [--so-salto]
//
// --so-gravacao runs the save case alone; --so-salto the jump alone.
//
// The save case writes to the database: run it on a copy.
#include "bench/apoio_bench.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/janelaanimais.h"
#include "core/base/variaveis.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Runs a statement of the list and reads `linhas` rows (all when negative)
// with every column; the search matches everything.
double bruto(QSqlDatabase &bd, const QString &sql, int linhas, QVariantMap parametros = {})
{
    parametros.insert(QStringLiteral("PBUSCA"), QStringLiteral("%"));
    return LerDireto(bd, sql, parametros, linhas).ms;
}

// The memory column of a row.
QString memoria(double mb)
{
    return QStringLiteral(" %1").arg(mb, 14, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "lista_grande", 5);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    ListaPrincipal lista(bd);
    Consulta &ani = lista.ani();
    ani.definirFiltro(CondicaoLista, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
    ModeloConsulta &modelo = lista.modelo();
    const bool soGravacao = bancada.args.tem("--so-gravacao");
    const bool soSalto = bancada.args.tem("--so-salto");
    const Tabela tabela(34, 12);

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
    tabela.cabecalho("ordering", "floor", "layer");
    for (const Ordem &o : ordens) {
        if (soGravacao || soSalto)
            break;
        ani.selecionarOrdenacao(o.numero);
        const QString chave = QString::fromLatin1(o.chaves);
        const QString piso = chave.isEmpty()
                                 ? ani.textoSQL()
                                 : QStringLiteral("SELECT ANIMAIS.ID_ANIMAL, %3 FROM ANIMAIS %1\nWHERE %2\nORDER BY %3")
                                       .arg(QLatin1String(o.juncao), CondicaoLista, chave);
        // warm the page cache once; the layer's first screen holds the rows the floor reads
        const int linhasPiso = LerDireto(bd, piso, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}}, primeiraTela).linhas;
        tabela.linha(o.nome, Alternar(vezes, [&] { return bruto(bd, piso, primeiraTela); },
                                      [&] { return PrimeiraTelaCamada(ani, modelo, linhasPiso); }));
    }

    // ---- jump to the last row and back --------------------------------------
    std::printf("\njump to the last row and back to the first through the main window (Ctrl+End, Ctrl+Home typed"
                " into its grid, each screen painted), median of %d runs\n", vezes);
    if (!soGravacao) {
        // The window's settings files go to a folder of their own.
        QTemporaryDir pasta;
        PastaPrograma = pasta.path() + QLatin1Char('/');
        TfmANIMAIS janela;
        janela.ligarDados(&lista.dm());
        // The window's own start-up ordering and filter; the floor reads the
        // same statement with the same values.
        if (!janela.abrirLista())
            falhar(ani.ultimoErro().text());
        const int ordem = ani.ordenacao();
        ani.fechar();
        ani.selecionarOrdenacao(-ordem);
        const QString descendente = ani.textoSQL();
        ani.selecionarOrdenacao(ordem);
        const QString ascendente = ani.textoSQL();
        QVariantMap valores;
        for (const QString &nome : Consulta::nomesParametros(ascendente))
            valores.insert(nome, ani.parametro(nome));
        const auto ultimaChave = [&] {
            QSqlQuery q(bd);
            q.setForwardOnly(true);
            q.prepare(descendente + QStringLiteral("\nROWS 1"));
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
            if (!q.exec() || !q.next())
                falhar(q.lastError().text());
            return q.value(QStringLiteral("ID_ANIMAL"));
        }();
        janela.resize(1000, 700);
        janela.show();
        QTableView *grade = janela.gdGRID;
        const auto pintar = [grade] {
            QCoreApplication::processEvents();
            grade->viewport()->repaint();
        };
        Comparacao salto;
        Tempos memoriaSalto;
        for (int i = 0; i < vezes; ++i) {
            if (!janela.abrirLista())
                falhar(ani.ultimoErro().text());
            grade->setFocus();
            pintar();
            // The floor: the same two screens of whole rows read through the
            // index that serves the ordering, the last one in the descending
            // direction. The two sides take turns at going first.
            EmTurnos(
                i,
                [&] {
                    double ms = LerDireto(bd, descendente + QStringLiteral("\nROWS %1").arg(primeiraTela), valores).ms;
                    ms += LerDireto(bd, ascendente + QStringLiteral("\nROWS %1").arg(primeiraTela), valores).ms;
                    salto.piso << ms;
                },
                [&] {
                    const double antes = rssMb();
                    salto.medido << Cronometrar([&] {
                        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
                        pintar();
                        if (grade->currentIndex().row() != grade->model()->rowCount() - 1
                            || ani.valor(QStringLiteral("ID_ANIMAL")) != ultimaChave)
                            falhar(QStringLiteral("Ctrl+End did not land on the last animal"));
                        QTest::keyClick(grade, Qt::Key_Home, Qt::ControlModifier);
                        pintar();
                        if (grade->currentIndex().row() != 0)
                            falhar(QStringLiteral("Ctrl+Home did not go back to the first animal"));
                    });
                    memoriaSalto << rssMb() - antes;
                });
        }
        ani.fechar();
        janela.hide();
        // The list as the other cases read it.
        DefinirOrdenacoesLista(ani);
        ani.definirFiltro(CondicaoLista, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
        tabela.cabecalho("case", "index reads", "window", QStringLiteral(" %1").arg(QStringLiteral("memory (MB)"), 14));
        tabela.linha("last screen, then first screen", salto, memoria(memoriaSalto.mediana()));
    }

    if (soSalto)
        return 0;

    // ---- save at row 200 000 ---------------------------------------------------
    std::printf("\nsave of one animal at row 200 000 (update and re-read, live count of its farm refreshed),"
                " median of %d runs\nfloor: the update over the version, the re-read of the row by its key and the farm's count, raw\n", vezes);
    {
        if (!ani.abrir())
            falhar(ani.ultimoErro().text());
        const int linha = qMin(200000, ani.contarLinhas() - 1);
        if (!ani.irPara(linha))
            falhar(ani.ultimoErro().text());
        const QVariant id = ani.valor(QStringLiteral("ID_ANIMAL"));
        // The login farm is the animal's: the count refreshed is a real one.
        EntrarNaFazenda(lista.dm(), ani.valor(QStringLiteral("FG_ID_FAZENDA")).toInt());
        const double antes = rssMb();
        Comparacao gravacao;
        const QString porChave = ani.sql().join(QLatin1Char('\n')) + QStringLiteral(" AND ANIMAIS.ID_ANIMAL = :PID");
        const QVariantMap parametrosLista{{QStringLiteral("PBUSCA"), QStringLiteral("%")}};
        for (int i = 0; i < vezes; ++i) {
            // The two sides take turns at going first; each re-reads the row
            // the other changed before its own timing starts.
            EmTurnos(
                i, [&] { gravacao.piso << GravarAnimalCru(bd, id, i, porChave, parametrosLista); },
                [&] {
                    ani.relerLinha(ani.linhaAtual());
                    gravacao.medido << Cronometrar([&] {
                        ani.editar();
                        ani.definirValor(QStringLiteral("OBSERVACAO"), QStringLiteral("bench %1").arg(i));
                        if (!ani.gravar())
                            falhar(ani.ultimoErro().text());
                    });
                });
        }
        tabela.cabecalho("case", "raw", "layer", QStringLiteral(" %1").arg(QStringLiteral("memory (MB)"), 14));
        tabela.linha("update and re-read of row 200 000", gravacao, memoria(rssMb() - antes));
        ani.fechar();
    }
    return 0;
}
