// baixa_bench: applying a reader download block of 10 000 records (a
// weighing and a group card for each of 5 000 animals) beside the raw
// inserts and updates of the same rows in one transaction.
//
//   baixa_bench <copy of a farm database file> [--vezes=N] [--animais=N]
//
// Each run uses a day and a group of its own, so every run writes new rows.
#include "bench/apoio_bench.h"

#include "chute/aplicacaobloco.h"
#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include <QDate>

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

// The raw side: the rows the apply writes, as plain prepared statements in
// one transaction (session, weighing, movement, the animal's group).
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

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "baixa_bench", 3, Bancada::Console);
    QSqlDatabase &bd = bancada.bd;
    const AnimaisBaixa baixados(bancada);
    const int animais = baixados.animais;
    cartao(bd, QStringLiteral("BENCH_PESO"), tarefa::PesagemManual, 1);

    Comparacao baixa;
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
        for (int i = 0; i < animais; ++i) {
            linhas << dm + QStringLiteral(";08:00;") + baixados.codigos.at(i) + QLatin1Char(';');
            linhas << dm + QStringLiteral(";08:01;BENCH_PESO;350");
            linhas << dm + QStringLiteral(";08:02;BENCH_LOTE;");
        }
        QElapsedTimer t;
        t.start();
        const BlocoLeitor bloco = VarrerBloco(linhas, *cartoes);
        OpcoesAplicacao op;
        op.idFazenda = 1;
        const ResultadoAplicacao r = AplicarBlocoLeitor(bd, bloco, *cartoes, QStringLiteral("bench"), op);
        baixa.medido << msDesde(t);
        if (r.situacao != ResultadoAplicacao::Aplicado)
            falhar(QStringLiteral("apply: %1 %2").arg(r.erro, r.recusa));
        baixa.piso << cru(bd, baixados.ids.mid(animais, animais), data, lote);
        std::printf("run %d: download %.0f ms, raw %.0f ms\n", vez + 1, baixa.medido.ultimo(), baixa.piso.ultimo());
    }
    std::printf("%d records over %d animals: download %.0f ms, raw writes %.0f ms, ratio %.2f\n", animais * 2, animais,
                baixa.medido.mediana(), baixa.piso.mediana(), baixa.razao());
    return 0;
}
