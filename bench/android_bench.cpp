// android_bench: importing a field-application file on a large farm.
//
//   android_bench <copy of a farm database file> [--linhas=10000]
//
// A file of N lines is made: animals new to the farm (ANDR000001, ...), each
// a registration line followed by a manual weighing, a vaccine, a lot and a
// sex. Timed: reading it and applying it (one session, one transaction),
// beside the floor: the same rows written by plain insert and update
// statements in one transaction (no lookups, no duplicate checks). The
// program writes to the database: run it on a copy.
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

int gerador(QSqlDatabase &bd, const char *nome)
{
    QSqlQuery g(bd);
    if (!g.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(nome))) || !g.next())
        bench::falhar(g.lastError().text());
    return g.value(0).toInt();
}

// The floor: the rows the import writes, by plain statements.
double cru(QSqlDatabase &bd, int linhas, int lote, int vacina)
{
    QElapsedTimer t;
    t.start();
    bd.transaction();
    const int sessao = gerador(bd, "GEN_SESSAO_TRABALHO");
    QSqlQuery s(bd);
    s.prepare(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (?, ?, ?, ?)"));
    executar(s, {sessao, QDate::currentDate(), QTime::currentTime(), QStringLiteral("Cru")});
    QSqlQuery a(bd), p(bd), d(bd), u(bd);
    a.prepare(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (?, ?, 1)"));
    p.prepare(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO, "
                             "FG_ID_SITUACAO_PESAGEM, FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, 'M', 1, ?)"));
    d.prepare(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, "
                             "TIPO, VACINA, FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, '2', 'S', ?)"));
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ?, SEXO = 'F' WHERE ID_ANIMAL = ?"));
    const QDate data(2024, 3, 1);
    for (int i = 0; i * 5 < linhas; ++i) {
        const int id = gerador(bd, "GEN_ANIMAL");
        executar(a, {id, QStringLiteral("CRUA%1").arg(i, 6, 10, QLatin1Char('0'))});
        executar(p, {gerador(bd, "GEN_PESAGEM"), id, data, QTime(8, 1), 200.5 + i % 300, sessao});
        executar(d, {gerador(bd, "GEN_DADO_SANITARIO"), id, vacina, data, QTime(8, 2), sessao});
        executar(u, {lote, id});
    }
    bd.commit();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        bench::falhar(QStringLiteral("uso: android_bench <cópia do banco> [--linhas=10000]"));
    int linhas = 10000;
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--linhas=")))
            linhas = a.mid(9).toInt();
    QSqlDatabase bd = bench::abrirBanco(args.at(1));

    QElapsedTimer t;
    t.start();
    const LeituraAndroid leitura = LerTextoAndroid(arquivoTexto(linhas, QStringLiteral("ANDR")), QStringLiteral("Brinco"));
    const double msLeitura = t.nsecsElapsed() / 1e6;
    if (!leitura.ok())
        bench::falhar(leitura.erro);
    OpcoesAndroid o;
    o.fazenda = 1;
    t.restart();
    const ResultadoAndroid r = AplicarImportacaoAndroid(bd, leitura.linhas, o, [](const PedidoCodigo &p) {
        return std::optional<QString>(p.codigoProposto + QStringLiteral("9"));
    });
    const double msImportacao = t.nsecsElapsed() / 1e6;
    if (!r.gravado)
        bench::falhar(r.erro);

    QSqlQuery q(bd);
    q.exec(QStringLiteral("SELECT FIRST 1 ID_LOTE FROM LOTES WHERE DESCRICAO = 'LOTE BENCH'"));
    const int lote = q.next() ? q.value(0).toInt() : 0;
    q.exec(QStringLiteral("SELECT FIRST 1 ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS WHERE DESCRICAO = 'VACINA BENCH'"));
    const int vacina = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    const double msCru = cru(bd, leitura.linhas.size(), lote, vacina);

    std::printf("linhas: %d (%d gravadas)\n", int(leitura.linhas.size()), r.linhasGravadas);
    std::printf("leitura do arquivo:   %9.1f ms\n", msLeitura);
    std::printf("importação:           %9.1f ms\n", msImportacao);
    std::printf("gravação direta:      %9.1f ms\n", msCru);
    std::printf("razão importação/direta: %.2f\n", msCru > 0 ? (msLeitura + msImportacao) / msCru : 0.0);
    return 0;
}
