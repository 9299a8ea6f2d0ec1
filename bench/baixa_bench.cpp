// baixa_bench: applying a reader download block of 10 000 records (a
// weighing and a group card for each of 5 000 animals) beside the same rows
// read by number and written by plain statements in one transaction; then a large
// download file (--arquivo-animais=N readings, 257 000 by default, about
// 20 MB) stepped through block by block: the time from one block to the next
// shown, beside the plain split of the same block's lines.
//
//   baixa_bench <copy of a farm database file> [--vezes=N] [--animais=N]
//               [--arquivo-animais=N] [--passos=N]
//
// Each run uses a day and a group of its own, so every run writes new rows.
// The two sides take turns at going first, run by run.
#include "bench/apoio_bench.h"

#include "chute/aplicacaobloco.h"
#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

void cartao(QSqlDatabase &bd, const QString &tag, int tarefa, int opcao)
{
    Executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = ?"), {tag});
    Executar(bd,
             QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                            "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, 'bench')"),
             {tag, tarefa, opcao});
}

// The floor: the same work as plain prepared statements in one transaction:
// the session; the animals' rows read by their numbers, 64 to a statement as
// the apply reads them (the values their weighing and movement carry); for
// each animal the weighing, the movement from its group and the animal's
// group. The rows are the ones the apply writes, column for column.
double piso(QSqlDatabase &bd, const QStringList &codigos, const QDate &data, int lote)
{
    return GravarEmTransacao(bd, [&] {
        const int sessao = ProximoValor(bd, "GEN_SESSAO_TRABALHO");
        Executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA, HORA) VALUES (?, 'piso', ?, ?)"),
                 {sessao, data, QTime(8, 0)});
        const QList<QVariantList> animais = LerAnimaisPorNumero(
            bd, codigos, QStringLiteral("ID_ANIMAL, FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA"));
        QSqlQuery p = Preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                                                  "FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA, "
                                                  "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) "
                                                  "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, 'M', 1)"));
        QSqlQuery m = Preparar(bd, QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                                                  "FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
                                                  "VALUES (GEN_ID(GEN_MOVIMENTACAO, 1), ?, ?, ?, '5', ?, ?)"));
        QSqlQuery u = Preparar(bd, QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ? WHERE ID_ANIMAL = ?"));
        for (const QVariantList &l : animais) {
            Executar(p, {l.at(0), sessao, data, QTime(8, 1), 350.0, l.at(1), l.at(2), l.at(3), l.at(4)});
            Executar(m, {l.at(0), data, QTime(8, 2), l.at(2), lote});
            Executar(u, {lote, l.at(0)});
        }
    });
}

// The earlier floor, for reference: the writes alone, by key, without the
// animal's values (session, weighing, movement, the animal's group).
double cru(QSqlDatabase &bd, const QList<int> &ids, const QDate &data, int lote)
{
    return GravarEmTransacao(bd, [&] {
        const int sessao = ProximoValor(bd, "GEN_SESSAO_TRABALHO");
        Executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA, HORA) VALUES (?, 'cru', ?, ?)"),
                 {sessao, data, QTime(8, 0)});
        QSqlQuery p(bd), m(bd), u(bd);
        p.prepare(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                                 "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) "
                                 "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, 'M', 1)"));
        m.prepare(QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ATUAL) "
                                 "VALUES (GEN_ID(GEN_MOVIMENTACAO, 1), ?, ?, ?, '5', ?)"));
        u.prepare(QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ? WHERE ID_ANIMAL = ?"));
        for (int id : ids) {
            Executar(p, {id, sessao, data, QTime(8, 0), 350.0});
            Executar(m, {id, data, QTime(8, 0), lote});
            Executar(u, {lote, id});
        }
    });
}

// The large file: each block a run of readings (an animal and its weighing
// card) closed by the end card, as a day of chute work comes off the reader.
void passosArquivoGrande(Bancada &bancada, int leituras, int passos)
{
    QSqlDatabase &bd = bancada.bd;
    cartao(bd, QStringLiteral("BENCH_FIM"), tarefa::FimBloco, 0);
    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar(QStringLiteral("temporary folder"));
    constexpr int PorBloco = 25;
    QStringList linhas;
    linhas.reserve(leituras * 2 + leituras / PorBloco + 1);
    for (int i = 0; i < leituras; ++i) {
        const QString hora = QStringLiteral("%1:%2").arg(6 + (i / 60) % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        linhas << QStringLiteral("12/12;") + hora + QStringLiteral(";982%1;          ").arg(i, 12, 10, QLatin1Char('0'));
        linhas << QStringLiteral("12/12;") + hora + QStringLiteral(";BENCH_PESO;%1       ").arg(300 + i % 200);
        if ((i + 1) % PorBloco == 0)
            linhas << QStringLiteral("12/12;") + hora + QStringLiteral(";BENCH_FIM;          ");
    }
    const QString dados = QDir(pasta.path()).absoluteFilePath(QStringLiteral("dados.txt"));
    if (!GravarArquivoTroca(dados, linhas))
        falhar(QStringLiteral("dados.txt"));
    std::printf("\nfile of %d readings, %.1f MB, %d blocks\n", leituras, QFileInfo(dados).size() / 1e6,
                int(linhas.size() / (PorBloco * 2 + 1)));

    ControleBaixaLeitor controle(bd, pasta.path());
    if (!controle.iniciar())
        falhar(QStringLiteral("cards"));
    const double carga = Cronometrar([&] {
        if (!controle.carregarArquivo(dados))
            falhar(QStringLiteral("load"));
    });
    // The floor: the block's own lines split into their fields, nothing else.
    int inicio = PorBloco * 2 + 1;
    Comparacao passo;
    for (int vez = 0; vez < passos; ++vez) {
        bool proximo = false;
        EmTurnos(
            vez,
            [&] {
                passo.piso << Cronometrar([&] {
                    int campos = 0;
                    for (int i = inicio; i < inicio + PorBloco * 2 + 1 && i < linhas.size(); ++i)
                        campos += int(linhas.at(i).split(QLatin1Char(';')).size());
                    if (campos == 0)
                        falhar(QStringLiteral("floor"));
                });
            },
            [&] { passo.medido << Cronometrar([&] { proximo = controle.proximoBloco(); }); });
        if (!proximo || controle.bloco().linhas.size() != PorBloco * 2)
            falhar(QStringLiteral("block %1").arg(vez + 2));
        inicio += PorBloco * 2 + 1;
    }
    // The earlier way, once, for reference: the rest of the file read again,
    // the block cut off and the rest written back to Temp.txt.
    const double antes = Cronometrar([&] {
        const QString resto = controle.arquivoResto();
        const BlocoLeitor b = VarrerBloco(LerArquivoTroca(resto), *TabelaCartoes::Carregar(bd));
        GravarArquivoTroca(QDir(pasta.path()).absoluteFilePath(QStringLiteral("resto_bench.txt")), b.resto);
    });
    std::printf("load (read once, rest written once): %.0f ms\n", carga);
    std::printf("next block over %d steps: median %.2f ms, longest %.2f ms; block split %.3f ms; ratio %.1f "
                "(goal: shown within 50 ms)\n",
                passos, passo.medido.mediana(), passo.medido.maximo(), passo.piso.mediana(), passo.razao());
    std::printf("the rest read and written again, as each step did before: %.0f ms\n", antes);
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "baixa_bench", 3, Bancada::Console, "[--animais=N] [--arquivo-animais=N] [--passos=N]");
    QSqlDatabase &bd = bancada.bd;
    const AnimaisBaixa baixados(bancada);
    const int animais = baixados.animais;
    cartao(bd, QStringLiteral("BENCH_PESO"), tarefa::PesagemManual, 1);

    Comparacao baixa;
    Tempos escritas;
    for (int vez = 0; vez < bancada.vezes(); ++vez) {
        // Each run: its own day and group; the download's animals are the
        // first half, the raw writes' the second (the same work on others).
        const QDate data = QDate::currentDate().addDays(-(vez + 1) * 2);
        const int lote = 900 + vez;
        cartao(bd, QStringLiteral("BENCH_LOTE"), tarefa::Lote, lote);
        const auto cartoes = TabelaCartoes::Carregar(bd);
        if (!cartoes)
            falhar(QStringLiteral("cards"));
        const QString dm = data.toString(QStringLiteral("dd/MM"));
        QStringList linhas;
        // As the download program writes them: the value field ten characters wide.
        for (int i = 0; i < animais; ++i) {
            linhas << dm + QStringLiteral(";08:00;") + baixados.codigos.at(i).trimmed() + QStringLiteral(";          ");
            linhas << dm + QStringLiteral(";08:01;BENCH_PESO;350       ");
            linhas << dm + QStringLiteral(";08:02;BENCH_LOTE;          ");
        }
        // The floor's animals are the second half; the writes alone go to the
        // same animals on the day after, into a group of their own.
        EmTurnos(
            vez,
            [&] {
                baixa.piso << piso(bd, baixados.codigos.mid(animais, animais), data, lote);
                escritas << cru(bd, baixados.ids.mid(animais, animais), data.addDays(1), lote + 100);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                const BlocoLeitor bloco = VarrerBloco(linhas, *cartoes);
                OpcoesAplicacao op;
                op.idFazenda = 1;
                const ResultadoAplicacao r = AplicarBlocoLeitor(bd, bloco, *cartoes, QStringLiteral("bench"), op);
                baixa.medido << msDesde(t);
                if (r.situacao != ResultadoAplicacao::Aplicado)
                    falhar(QStringLiteral("apply: %1 %2").arg(r.erro, r.recusa));
                if (!r.avisos.isEmpty())
                    falhar(QStringLiteral("apply left readings out: %1").arg(r.avisos.first()));
            });
        // Every reading written: a weighing of the day for each animal of the
        // download, as the floor wrote for each of its own.
        const int pesadas = ValorInteiro(
            bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE DATA = '%1' AND HORA = '08:01:00' AND PESO = 350")
                    .arg(data.toString(Qt::ISODate)));
        const int movidas = ValorInteiro(
            bd, QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE DATA = '%1' AND FG_ID_LOTE_ATUAL = %2")
                    .arg(data.toString(Qt::ISODate))
                    .arg(lote));
        if (pesadas != 2 * animais || movidas != 2 * animais)
            falhar(QStringLiteral("%1 weighings and %2 group moves of the day, not %3 of each")
                       .arg(pesadas)
                       .arg(movidas)
                       .arg(2 * animais));
        std::printf("run %d (%s first): download %.0f ms, floor %.0f ms (writes alone %.0f ms)\n", vez + 1,
                    vez % 2 == 0 ? "floor" : "download", baixa.medido.ultimo(), baixa.piso.ultimo(), escritas.ultimo());
    }
    std::printf("%d records over %d animals: download %.0f ms, floor (the same rows read and written) %.0f ms, ratio %.2f "
                "(goal 1.5); the writes alone %.0f ms, ratio %.2f\n",
                animais * 2, animais, baixa.medido.mediana(), baixa.piso.mediana(), baixa.razao(), escritas.mediana(),
                Razao(baixa.medido.mediana(), escritas.mediana()));

    passosArquivoGrande(bancada, bancada.args.quantidade("--arquivo-animais=", 257000),
                        bancada.args.quantidade("--passos=", 200));
    return 0;
}
