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

#include <QDate>

using namespace bovanta;
using namespace bovanta::bench;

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

int proximo(QSqlQuery &gerador)
{
    Executar(gerador);
    if (!gerador.next())
        falhar(gerador.lastError().text());
    const int v = gerador.value(0).toInt();
    gerador.finish();
    return v;
}

// The floor: the rows the import writes, by plain prepared statements.
double cru(QSqlDatabase &bd, int linhas, const QString &prefixo, int lote, int vacina)
{
    return GravarEmTransacao(bd, [&] {
        QSqlQuery gs = Preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_SESSAO_TRABALHO, 1) FROM RDB$DATABASE"));
        QSqlQuery ga = Preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_ANIMAL, 1) FROM RDB$DATABASE"));
        QSqlQuery gp = Preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_PESAGEM, 1) FROM RDB$DATABASE"));
        QSqlQuery gd = Preparar(bd, QStringLiteral("SELECT GEN_ID(GEN_DADO_SANITARIO, 1) FROM RDB$DATABASE"));
        const int sessao = proximo(gs);
        QSqlQuery s = Preparar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                                                  "VALUES (?, ?, ?, ?)"));
        Executar(s, {sessao, QDate::currentDate(), QTime::currentTime(), QStringLiteral("Cru")});
        QSqlQuery a = Preparar(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) "
                                                  "VALUES (?, ?, 1)"));
        QSqlQuery p = Preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                                  "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM, FG_ID_SESSAO) "
                                                  "VALUES (?, ?, ?, ?, ?, 'M', 1, ?)"));
        QSqlQuery d = Preparar(bd, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, "
                                                  "FG_ID_EVENTO, DATA, HORA, TIPO, VACINA, FG_ID_SESSAO) "
                                                  "VALUES (?, ?, ?, ?, ?, '2', 'S', ?)"));
        QSqlQuery u = Preparar(bd, QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ?, SEXO = 'F' WHERE ID_ANIMAL = ?"));
        const QDate data(2024, 3, 1);
        for (int i = 0; i * 5 < linhas; ++i) {
            const int id = proximo(ga);
            Executar(a, {id, prefixo + QString::number(i).rightJustified(6, QLatin1Char('0'))});
            Executar(p, {proximo(gp), id, data, QTime(8, 1), 200.5 + i % 300, sessao});
            Executar(d, {proximo(gd), id, vacina, data, QTime(8, 2), sessao});
            Executar(u, {lote, id});
        }
    });
}

double importar(QSqlDatabase &bd, int linhas, const QString &prefixo, int &gravadas)
{
    const LeituraAndroid leitura = LerTextoAndroid(arquivoTexto(linhas, prefixo), QStringLiteral("Brinco"));
    if (!leitura.ok())
        falhar(leitura.erro);
    OpcoesAndroid o;
    o.fazenda = 1;
    QElapsedTimer t;
    t.start();
    const ResultadoAndroid r = AplicarImportacaoAndroid(bd, leitura.linhas, o, [](const PedidoCodigo &p) {
        return std::optional<QString>(p.codigoProposto + QStringLiteral("9"));
    });
    const double ms = msDesde(t);
    if (!r.gravado)
        falhar(r.erro);
    gravadas = r.linhasGravadas;
    return ms;
}

// The rows one side wrote for the animals whose numbers start with
// `prefixo`: the animals, their weighings, their sanitary records and those
// in the lot with their sex set.
QVariantList escritas(QSqlDatabase &bd, const QString &prefixo)
{
    QSqlQuery q = Preparar(bd, QStringLiteral(
        "SELECT COUNT(*), "
        "(SELECT COUNT(*) FROM PESAGENS P JOIN ANIMAIS B ON B.ID_ANIMAL = P.FG_ID_ANIMAL WHERE B.COD_ANIMAL STARTING WITH ?), "
        "(SELECT COUNT(*) FROM DADOS_SANITARIOS D JOIN ANIMAIS B ON B.ID_ANIMAL = D.FG_ID_ANIMAL "
        "WHERE B.COD_ANIMAL STARTING WITH ?), "
        "SUM(IIF(A.FG_ID_LOTE IS NOT NULL AND A.SEXO = 'F', 1, 0)) "
        "FROM ANIMAIS A WHERE A.COD_ANIMAL STARTING WITH ?"));
    Executar(q, {prefixo, prefixo, prefixo});
    if (!q.next())
        falhar(q.lastError().text());
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

// Both sides of each round wrote the same rows: an animal for every five
// lines, with its weighing, its vaccine, its lot and its sex.
void conferir(QSqlDatabase &bd, int linhas, int vezes)
{
    const int animais = (linhas + 4) / 5;
    const QVariantList esperado{animais, animais, animais, animais};
    for (int vez = 0; vez < vezes; ++vez) {
        const QString rodada = QString::number(vez) + QLatin1Char('_');
        for (const QString &lado : {QStringLiteral("A"), QStringLiteral("C")}) {
            const QVariantList achado = escritas(bd, lado + rodada);
            if (achado != esperado)
                falhar(QStringLiteral("round %1, %2: %3 animals, %4 weighings, %5 sanitary records, %6 in the lot "
                                      "with their sex; %7 of each expected")
                           .arg(vez + 1)
                           .arg(lado == QLatin1String("A") ? QStringLiteral("import") : QStringLiteral("raw writes"))
                           .arg(achado.at(0).toInt())
                           .arg(achado.at(1).toInt())
                           .arg(achado.at(2).toInt())
                           .arg(achado.at(3).toInt())
                           .arg(animais));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "android_bench", 5, Bancada::Console);
    QSqlDatabase &bd = bancada.bd;
    const int linhas = bancada.args.quantidade("--linhas=", 10000);

    // The first import creates the lot and the vaccine the floor writes too.
    Tempos importacoes, diretas;
    int lote = 0, vacina = 0, gravadas = 0;
    for (int vez = 0; vez < bancada.vezes(); ++vez) {
        const QString rodada = QString::number(vez);
        EmTurnos(
            vez,
            [&] {
                if (vez == 0) {
                    lote = ValorInteiro(bd, QStringLiteral("SELECT FIRST 1 ID_LOTE FROM LOTES WHERE DESCRICAO = 'LOTE BENCH'"));
                    vacina = ValorInteiro(bd, QStringLiteral("SELECT FIRST 1 ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS "
                                                             "WHERE DESCRICAO = 'VACINA BENCH'"));
                }
                diretas << cru(bd, linhas, QStringLiteral("C") + rodada + QLatin1Char('_'), lote, vacina);
            },
            [&] { importacoes << importar(bd, linhas, QStringLiteral("A") + rodada + QLatin1Char('_'), gravadas); },
            Primeiro::Medido);
        std::printf("rodada %d: importação %9.1f ms, gravação direta %9.1f ms\n", vez + 1, importacoes.ultimo(),
                    diretas.ultimo());
    }
    conferir(bd, linhas, bancada.vezes());
    const double mImportacao = importacoes.mediana(), mDireta = diretas.mediana();
    std::printf("linhas: %d por rodada (%d gravadas), %d rodadas\n", linhas, gravadas, bancada.vezes());
    std::printf("importação (mediana):      %9.1f ms\n", mImportacao);
    std::printf("gravação direta (mediana): %9.1f ms\n", mDireta);
    std::printf("razão importação/direta: %.2f\n", Razao(mImportacao, mDireta));
    return 0;
}
