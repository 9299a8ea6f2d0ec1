// android_bench: importing a field-application file on a large farm.
//
//   android_bench <copy of a farm database file> [--linhas=10000] [--vezes=5]
//
// A file of N lines is made: animals new to the farm, each a registration
// line followed by a manual weighing, a vaccine, a lot and a sex. Timed: its
// apply (one session, one transaction, the values checked against their
// columns first), beside the floor: the same rows written by plain prepared
// insert and update statements in one transaction (no lookups, no duplicate
// checks, the lot and the sex in one update). Each round writes new animals
// on both sides, the two sides taking turns at going first; the medians are
// compared. The program writes to the database: run it on a copy.
#include "bench/apoio_bench.h"
#include "chute/aplicacaoandroid.h"
#include "chute/importacaoandroid.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

using namespace bovanta;

namespace {

QString arquivoTexto(int linhas, const QString &prefixo)
{
    QString t;
    const int porAnimal = 5;
    for (int a = 0; a * porAnimal < linhas; ++a) {
        const QString codigo = prefixo + QString::number(a).rightJustified(6, QLatin1Char('0'));
        t += QStringLiteral("01/03/2024;08:00:00;%1;\n").arg(codigo);
        t += QStringLiteral("01/03/2024;08:01:00;EVE_PESA_MAN;%1.5\n").arg(200 + a % 300);
        t += QStringLiteral("01/03/2024;08:02:00;EVE_VACI;VACINA BENCH\n");
        t += QStringLiteral("01/03/2024;08:03:00;EVE_LOTE;LOTE BENCH\n");
        t += QStringLiteral("01/03/2024;08:04:00;EVE_SEXO;F\n");
    }
    return t;
}

void executar(QSqlQuery &q, const QVariantList &v)
{
    for (int i = 0; i < v.size(); ++i)
        q.bindValue(i, v.at(i));
    if (!q.exec())
        bench::falhar(q.lastError().text());
}

QSqlQuery preparar(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        bench::falhar(q.lastError().text());
    return q;
}

int proximo(QSqlQuery &gerador)
{
    executar(gerador, {});
    if (!gerador.next())
        bench::falhar(gerador.lastError().text());
    const int v = gerador.value(0).toInt();
    gerador.finish();
    return v;
}

// The floor: the rows the import writes, by plain prepared statements.
double cru(QSqlDatabase &bd, int linhas, const QString &prefixo, int lote, int vacina)
{
    QElapsedTimer t;
    t.start();
    bd.transaction();
    QSqlQuery gs = preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_SESSAO_TRABALHO, 1) FROM RDB$DATABASE"));
    QSqlQuery ga = preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_ANIMAL, 1) FROM RDB$DATABASE"));
    QSqlQuery gp = preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_PESAGEM, 1) FROM RDB$DATABASE"));
    QSqlQuery gd = preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_DADO_SANITARIO, 1) FROM RDB$DATABASE"));
    const int sessao = proximo(gs);
    QSqlQuery s = preparar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                                              "VALUES (?, ?, ?, ?)"));
    executar(s, {sessao, QDate::currentDate(), QTime::currentTime(), QStringLiteral("Cru")});
    QSqlQuery a = preparar(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (?, ?, 1)"));
    QSqlQuery p = preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                              "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM, FG_ID_SESSAO) "
                                              "VALUES (?, ?, ?, ?, ?, 'M', 1, ?)"));
    QSqlQuery d = preparar(bd, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_EVENTO, "
                                              "DATA, HORA, TIPO, VACINA, FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, '2', 'S', ?)"));
    QSqlQuery u = preparar(bd, QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ?, SEXO = 'F' WHERE ID_ANIMAL = ?"));
    const QDate data(2024, 3, 1);
    for (int i = 0; i * 5 < linhas; ++i) {
        const int id = proximo(ga);
        executar(a, {id, prefixo + QString::number(i).rightJustified(6, QLatin1Char('0'))});
        executar(p, {proximo(gp), id, data, QTime(8, 1), 200.5 + i % 300, sessao});
        executar(d, {proximo(gd), id, vacina, data, QTime(8, 2), sessao});
        executar(u, {lote, id});
    }
    bd.commit();
    return t.nsecsElapsed() / 1e6;
}

double importar(QSqlDatabase &bd, int linhas, const QString &prefixo, int &gravadas)
{
    const LeituraAndroid leitura = LerTextoAndroid(arquivoTexto(linhas, prefixo), QStringLiteral("Brinco"));
    if (!leitura.ok())
        bench::falhar(leitura.erro);
    OpcoesAndroid o;
    o.fazenda = 1;
    QElapsedTimer t;
    t.start();
    const ResultadoAndroid r = AplicarImportacaoAndroid(bd, leitura.linhas, o, [](const PedidoCodigo &p) {
        return std::optional<QString>(p.codigoProposto + QStringLiteral("9"));
    });
    const double ms = t.nsecsElapsed() / 1e6;
    if (!r.gravado)
        bench::falhar(r.erro);
    gravadas = r.linhasGravadas;
    return ms;
}

int chave(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    if (!q.exec(sql) || !q.next())
        bench::falhar(QStringLiteral("sem linha: ") + sql);
    return q.value(0).toInt();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bench::Argumentos a = bench::LerArgumentos(args, "android_bench", 5);
    const int linhas = bench::OpcaoInteira(args, "--linhas=", 10000);
    QSqlDatabase bd = bench::abrirBanco(a.arquivo);

    // The first import creates the lot and the vaccine the floor writes too.
    std::vector<double> importacoes, diretas;
    int lote = 0, vacina = 0, gravadas = 0;
    for (int vez = 0; vez < a.vezes; ++vez) {
        const QString rodada = QString::number(vez);
        const bool importacaoPrimeiro = vez % 2 == 0;
        if (importacaoPrimeiro)
            importacoes.push_back(importar(bd, linhas, QStringLiteral("A") + rodada + QLatin1Char('_'), gravadas));
        if (vez == 0) {
            lote = chave(bd, QStringLiteral("SELECT FIRST 1 ID_LOTE FROM LOTES WHERE DESCRICAO = 'LOTE BENCH'"));
            vacina = chave(bd, QStringLiteral("SELECT FIRST 1 ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS "
                                              "WHERE DESCRICAO = 'VACINA BENCH'"));
        }
        diretas.push_back(cru(bd, linhas, QStringLiteral("C") + rodada + QLatin1Char('_'), lote, vacina));
        if (!importacaoPrimeiro)
            importacoes.push_back(importar(bd, linhas, QStringLiteral("A") + rodada + QLatin1Char('_'), gravadas));
        std::printf("rodada %d: importação %9.1f ms, gravação direta %9.1f ms\n", vez + 1, importacoes.back(),
                    diretas.back());
    }
    const double mImportacao = bench::mediana(importacoes), mDireta = bench::mediana(diretas);
    std::printf("linhas: %d por rodada (%d gravadas), %d rodadas\n", linhas, gravadas, a.vezes);
    std::printf("importação (mediana):      %9.1f ms\n", mImportacao);
    std::printf("gravação direta (mediana): %9.1f ms\n", mDireta);
    std::printf("razão importação/direta: %.2f\n", mDireta > 0 ? mImportacao / mDireta : 0.0);
    return 0;
}
