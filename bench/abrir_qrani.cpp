// abrir_qrani: how long the animal list takes to show its first screen of
// rows through the data-set layer, beside the floor, in the same run:
//  - an ordering an index serves (internal number, management number) and
//    the search: the same statement run directly (forward-only query, first
//    50 rows with every column read; the engine walks the index and stops);
//  - the breed ordering, which must sort the whole list: the sort of the
//    keys alone (id and breed code, first 50 read), the narrowest sort the
//    engine can do;
//  - editing and posting one animal with the live-animal count of its farm
//    refreshed, as the program does after every post: the update and the
//    re-read of the row by its key, as plain statements.
//
//   abrir_qrani <farm database file> [--vezes=N]
//
// Use a database made by semear_rebanho. Each case runs N times (default 5),
// alternating layer and direct query; the medians are printed.
#include "bench/apoio_bench.h"
#include "core/dados/conexao.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

using namespace bovanta;
using bench::mediana;
using bench::primeiraTela;

namespace {


// The statement exactly as the data set runs it, through a plain query.
double direto(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros, int linhas = primeiraTela)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    for (const QString &nome : Consulta::nomesParametros(sql))
        q.bindValue(QLatin1Char(':') + nome, parametros.value(nome));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
    const int colunas = q.record().count();
    QVariant lixo;
    for (int n = 0; n < linhas && q.next(); ++n)
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    const double ms = t.nsecsElapsed() / 1e6;
    q.finish();
    return ms;
}

double camada(Consulta &c, ModeloConsulta &m)
{
    QElapsedTimer t;
    t.start();
    if (!c.abrir()) {
        std::fprintf(stderr, "%s\n", qPrintable(c.ultimoErro().text()));
        std::exit(1);
    }
    while (m.rowCount() < primeiraTela && m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    QVariant lixo;
    for (int r = 0; r < primeiraTela && r < m.rowCount(); ++r)
        for (int col = 0; col < m.columnCount(); ++col)
            lixo = m.data(m.index(r, col));
    const double ms = t.nsecsElapsed() / 1e6;
    c.fechar();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [arquivo, vezes] = bench::LerArgumentos(app.arguments(), "abrir_qrani", 5);
    QSqlDatabase bd = bench::abrirBanco(arquivo);
    {
        QSqlQuery q(bd);
        q.exec(QStringLiteral("select count(*) from animais"));
        q.next();
        std::printf("animals in the database: %d\n", q.value(0).toInt());
    }

    TdmBovanta dm(QStringLiteral("cnBD"));
    Consulta &ani = *dm.qrANI;
    // The main list's orderings and its start-up filter (empty search box).
    ani.definirOrdenacoes({QStringLiteral("Número Interno=COD_ANIMAL;COD_ANIMAL DESC"),
                           QStringLiteral("Manejo=lpad(animais.NOME,30,'0');lpad(animais.NOME,30,'0') DESC"),
                           QStringLiteral("Raça=RACA;RACA DESC"),
                           QStringLiteral("Categoria=CATEGORIA;CATEGORIA DESC")});
    ModeloConsulta modelo(&ani);
    const QString condicao = QStringLiteral("(ANIMAIS.COD_ANIMAL LIKE :PBUSCA ESCAPE '\\' OR ANIMAIS.NOME LIKE :PBUSCA ESCAPE '\\')");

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
    std::printf("first %d rows, median of %d runs, milliseconds\n", primeiraTela, vezes);
    std::printf("%-50s %10s %10s %7s\n", "case", "floor", "layer", "ratio");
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
        std::vector<double> d, c;
        direto(bd, sqlPiso, parametros);   // warm the page cache once
        for (int i = 0; i < k.vezes; ++i) {
            if (i % 2) {
                c.push_back(camada(ani, modelo));
                d.push_back(direto(bd, sqlPiso, parametros));
            } else {
                d.push_back(direto(bd, sqlPiso, parametros));
                c.push_back(camada(ani, modelo));
            }
        }
        std::printf("%-50s %10.1f %10.1f %7.2f\n", k.nome, mediana(d), mediana(c), mediana(c) / mediana(d));
        std::fflush(stdout);
    }

    // Editing the current animal and posting it, the live count of its farm
    // refreshed (the login farm is the animal's), beside the update and the
    // re-read of the row by its key as plain statements.
    ani.definirFiltro(condicao, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
    ani.selecionarOrdenacao(2);
    ani.abrir();
    ani.irPara(10);
    IdFazenda = ani.valor(QStringLiteral("FG_ID_FAZENDA")).toInt();
    if (!dm.ExecutarQtdAni(IdFazenda))
        bench::falhar(QStringLiteral("head count failed"));
    const QVariant id = ani.valor(QStringLiteral("ID_ANIMAL"));
    const QString porChave = ani.sql().join(QLatin1Char('\n')) + QStringLiteral(" AND ANIMAIS.ID_ANIMAL = :PID");
    std::vector<double> posts, crus;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer t;
        t.start();
        ani.editar();
        ani.definirValor(QStringLiteral("OBSERVACAO"), QStringLiteral("bench %1").arg(i));
        if (!ani.gravar()) {
            std::fprintf(stderr, "%s\n", qPrintable(ani.ultimoErro().text()));
            return 1;
        }
        posts.push_back(t.nsecsElapsed() / 1e6);
        double ms = bench::atualizarAnimalCru(bd, id, i);
        ms += direto(bd, porChave, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}, {QStringLiteral("PID"), id}}, 1);
        crus.push_back(ms);
        ani.relerLinha(ani.linhaAtual());   // the raw update changed the row
    }
    std::printf("%-50s %10.1f %10.1f %7.2f\n", "edit and post one animal, live count refreshed", mediana(crus),
                mediana(posts), mediana(posts) / mediana(crus));
    ani.fechar();
    return 0;
}
