// abrir_qrani: how long the animal list takes to show its first screen of
// rows through the data-set layer, beside the same statement run directly
// (forward-only query, first 50 rows read), in the same run.
//
//   abrir_qrani <farm database file> [--vezes=N]
//
// Use a database made by semear_rebanho. Each case runs N times (default 5),
// alternating layer and direct query; the medians are printed.
#include "apoio_bench.h"
#include "dados/conexao.h"
#include "dados/dmbovanta.h"
#include "dados/modeloconsulta.h"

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
double direto(QSqlDatabase &bd, const Consulta &c, const QVariantMap &parametros)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    const QString sql = c.textoSQL();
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
    for (int n = 0; n < primeiraTela && q.next(); ++n)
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

    struct Caso { const char *nome; int ordenacao; QString busca; QString fazenda; int vezes; };
    const Caso casos[] = {
        {"start-up list (ordered by management number)", 2, QString(), QString(), vezes},
        {"ordered by internal number", 1, QString(), QString(), vezes},
        {"management number, descending", -2, QString(), QString(), vezes},
        {"search \"12\" on farm F2, by management number", 2, QStringLiteral("12"), QStringLiteral("F2"), vezes},
        // a joined column: the whole list is sorted before the first row
        {"ordered by breed (one run)", 3, QString(), QString(), 1},
    };
    std::printf("first %d rows, median of %d runs, milliseconds\n", primeiraTela, vezes);
    std::printf("%-50s %10s %10s %7s\n", "case", "direct", "layer", "ratio");
    for (const Caso &k : casos) {
        QVariantMap parametros{{QStringLiteral("PBUSCA"), QStringLiteral("%") + k.busca + QStringLiteral("%")}};
        QString filtro = condicao;
        if (!k.fazenda.isEmpty()) {
            filtro += QStringLiteral(" AND C.CODIGO = :PFAZENDA");
            parametros.insert(QStringLiteral("PFAZENDA"), k.fazenda);
        }
        ani.definirFiltro(filtro, parametros);
        ani.selecionarOrdenacao(k.ordenacao);
        std::vector<double> d, c;
        if (k.vezes > 1)
            direto(bd, ani, parametros);   // warm the page cache once
        for (int i = 0; i < k.vezes; ++i) {
            if (i % 2) {
                c.push_back(camada(ani, modelo));
                d.push_back(direto(bd, ani, parametros));
            } else {
                d.push_back(direto(bd, ani, parametros));
                c.push_back(camada(ani, modelo));
            }
        }
        std::printf("%-50s %10.1f %10.1f %7.2f\n", k.nome, mediana(d), mediana(c), mediana(c) / mediana(d));
    }

    // Editing the current animal and posting it (update and re-read of the row).
    ani.definirFiltro(condicao, {{QStringLiteral("PBUSCA"), QStringLiteral("%")}});
    ani.selecionarOrdenacao(2);
    ani.abrir();
    ani.irPara(10);
    std::vector<double> posts;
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
    }
    std::printf("%-50s %10s %10.1f\n", "edit and post one animal", "", mediana(posts));
    ani.fechar();
    return 0;
}
