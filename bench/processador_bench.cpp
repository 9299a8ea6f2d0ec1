// processador_bench: a reviewed reader download of 10 000 records (a typed
// weighing and a group card for each of 5 000 animals) applied through
// ProcessarDadosLeitor, beside the raw inserts and updates of the same rows
// in one transaction (the animals read by number as the apply reads them).
//
//   processador_bench <copy of a farm database file> [--vezes=N] [--animais=N]
//
// Each run uses a day and a group of its own, so every run writes new rows.
// The two sides take turns at going first, run by run.
#include "bench/apoio_bench.h"

#include "chute/blocosleitor.h"
#include "chute/gradesbaixa.h"
#include "chute/processadorleitor.h"
#include "chute/tarefas.h"

#include <QDate>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

// The raw side: the rows the apply writes, as plain prepared statements in
// one transaction: the animals read by their numbers as the apply reads them
// (64 to a statement), then per animal the weighing, its appointment, the
// group's movement, the weight copy (when the apply wrote copies) and the
// animal's group with its update date.
double cru(QSqlDatabase &bd, const QStringList &codigos, int sessao, const QDate &data, int lote, bool copias)
{
    return GravarEmTransacao(bd, [&] {
        QList<int> ids;
        for (const QVariantList &l : LerAnimaisPorNumero(bd, codigos, QStringLiteral("ID_ANIMAL")))
            ids << l.at(0).toInt();
        QSqlQuery p = Preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                                  "FG_ID_SITUACAO_PESAGEM, FG_ID_SESSAO, TIPO_LANCAMENTO) "
                                                  "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 1, ?, 'M')"));
        QSqlQuery a = Preparar(bd, QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, HORA, "
                                                  "FG_ID_TAREFA, VALOR, TIPO) VALUES (GEN_ID(GEN_APONTAMENTO, 1), ?, ?, ?, "
                                                  "100, '350,00', 'M')"));
        QSqlQuery m = Preparar(bd, QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, "
                                                  "TIPO, FG_ID_LOTE_ATUAL, FG_ID_FAZENDA) VALUES (GEN_ID(GEN_MOVIMENTACAO, "
                                                  "1), ?, ?, ?, 5, ?, 1)"));
        QSqlQuery c = Preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, "
                                                  "HORA, PESO) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 300)"));
        QSqlQuery u = Preparar(bd, QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ?, DATA_ATUALIZACAO = ? "
                                                  "WHERE ID_ANIMAL = ?"));
        for (int id : ids) {
            Executar(p, {id, data, QTime(8, 1), 350.0, sessao});
            Executar(a, {id, data, QTime(8, 1)});
            Executar(m, {id, data, QTime(8, 2), lote});
            if (copias)
                Executar(c, {id, sessao, QDate::currentDate(), QTime(8, 2)});
            Executar(u, {lote, data, id});
        }
    });
}

// Whether the apply will copy the animal's weight with its group change: it
// copies the first weighing up to today unless today's copy of that weight
// is there. The run's own weighing (350, on `data`) is the first when the
// animal has none before it. All animals of the download share one history,
// so the first one tells for all; checked after the apply.
bool preverCopias(QSqlDatabase &bd, int id, const QDate &data)
{
    QSqlQuery q = Preparar(bd, QStringLiteral("SELECT FIRST 1 PESO FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA < ? "
                                              "ORDER BY DATA"));
    Executar(q, {id, data});
    const QVariant peso = q.next() ? q.value(0) : QVariant(350.0);
    QSqlQuery c = Preparar(bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ? AND PESO = ? "
                                              "AND TIPO_LANCAMENTO IS NULL"));
    Executar(c, {id, QDate::currentDate(), peso});
    return c.next() && c.value(0).toInt() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "processador_bench", 3, Bancada::Console);
    QSqlDatabase &bd = bancada.bd;
    const AnimaisBaixa baixados(bancada);
    const int animais = baixados.animais;
    Executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = 'BENCH_PESO'"));
    Executar(bd, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                                "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'BENCH_PESO', ?, 1, '')"),
             {int(tarefa::PesagemManual)});

    Comparacao baixa;
    for (int vez = 0; vez < bancada.vezes(); ++vez) {
        // Each run: its own day and group; the download's animals are the
        // first half, the raw writes' the second (the same work on others).
        const QDate data = QDate::currentDate().addDays(-(vez + 1) * 2);
        const int lote = ProximoValor(bd, "GEN_LOTE");
        const QString descricao = QStringLiteral("BENCH %1").arg(lote);
        Executar(bd, QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                 {lote, QString::number(lote), descricao});
        Executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = 'BENCH_LOTE'"));
        Executar(bd, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                                    "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'BENCH_LOTE', ?, ?, ?)"),
                 {int(tarefa::Lote), lote, descricao});
        const int sessao = ProximoValor(bd, "GEN_SESSAO_TRABALHO");
        Executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA) VALUES (?, 'DADOS - bench', ?)"),
                 {sessao, QDate::currentDate()});
        const auto cartoes = TabelaCartoes::Carregar(bd);
        if (!cartoes)
            falhar(QStringLiteral("cards"));

        const QString dm = data.toString(QStringLiteral("dd/MM"));
        GradesBaixa g;
        g.gdANI.linhas << QStringList{QStringLiteral("Animal")};
        g.gdTAR.linhas << QStringList(coltar::Total);
        const auto linha = [&](const QString &tag, const char *hora, const QString &cartao, const QString &valor) {
            QStringList l(coltar::Total);
            l[coltar::DiaMes] = dm;
            l[coltar::Hora] = QLatin1String(hora);
            l[coltar::Tag] = cartao;
            l[coltar::Valor] = valor;
            l[coltar::MicroChip] = tag;
            g.gdTAR.linhas << l;
        };
        for (int i = 0; i < animais; ++i) {
            const QString &tag = baixados.codigos.at(i);
            g.gdANI.linhas << QStringList{tag, dm, QStringLiteral("08:00")};
            linha(tag, "08:00", QStringLiteral("Animal"), QStringLiteral("**********"));
            linha(tag, "08:01", QStringLiteral("BENCH_PESO"), QStringLiteral("350"));
            linha(tag, "08:02", QStringLiteral("BENCH_LOTE"), descricao);
        }
        const bool copias = preverCopias(bd, baixados.ids.first(), data);
        OpcoesProcessamento op;
        op.idFazenda = 1;
        op.mostrarAvisos = false;
        EmTurnos(
            vez, [&] { baixa.piso << cru(bd, baixados.codigos.mid(animais, animais), sessao, data, lote, copias); },
            [&] {
                QElapsedTimer t;
                t.start();
                const ResultadoProcessamento r = ProcessarDadosLeitor(bd, g, sessao, *cartoes, op);
                baixa.medido << msDesde(t);
                if (r.situacao != ResultadoProcessamento::Aplicado)
                    falhar(QStringLiteral("apply: %1 (%2)").arg(r.erro, r.animal));
            });
        // The floor writes in the same session: the apply's copy is told by
        // its first animal.
        const int copiasDaBaixa =
            ValorInteiro(bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS P WHERE P.FG_ID_SESSAO = %1 AND "
                                            "P.TIPO_LANCAMENTO IS NULL AND P.FG_ID_ANIMAL = %2")
                                 .arg(sessao)
                                 .arg(baixados.ids.first())) > 0;
        if (copiasDaBaixa != copias)
            std::printf("run %d: the weight copies were not as foreseen; its floor is off\n", vez + 1);
        std::printf("run %d (%s first): download %.0f ms, raw %.0f ms%s\n", vez + 1, vez % 2 == 0 ? "raw" : "download",
                    baixa.medido.ultimo(), baixa.piso.ultimo(), copias ? " (with weight copies)" : "");
    }
    std::printf("%d records over %d animals: download %.0f ms, raw writes %.0f ms, ratio %.2f (goal 2)\n", animais * 2, animais,
                baixa.medido.mediana(), baixa.piso.mediana(), baixa.razao());
    return 0;
}
