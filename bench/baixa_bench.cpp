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

#include <QCoreApplication>
#include <QDate>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

void executar(QSqlDatabase &bd, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(bd);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        falhar(q.lastError().text() + QStringLiteral("\n") + sql);
}

void cartao(QSqlDatabase &bd, const QString &tag, int tarefa, int opcao)
{
    executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = ?"), {tag});
    executar(bd,
             QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                            "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, 'bench')"),
             {tag, tarefa, opcao});
}

// The raw side: the rows the apply writes, as plain prepared statements in
// one transaction (session, weighing, movement, the animal's group).
double cru(QSqlDatabase &bd, const QList<int> &ids, const QDate &data, int lote)
{
    QElapsedTimer t;
    t.start();
    bd.transaction();
    QSqlQuery s(bd);
    s.exec(QStringLiteral("SELECT GEN_ID(GEN_SESSAO_TRABALHO, 1) FROM RDB$DATABASE"));
    s.next();
    const int sessao = s.value(0).toInt();
    executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA, HORA) VALUES (?, 'cru', ?, ?)"),
             {sessao, data, QTime(8, 0)});
    QSqlQuery p(bd), m(bd), u(bd);
    p.prepare(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, "
                             "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) "
                             "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, 'M', 1)"));
    m.prepare(QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ATUAL) "
                             "VALUES (GEN_ID(GEN_MOVIMENTACAO, 1), ?, ?, ?, '5', ?)"));
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ? WHERE ID_ANIMAL = ?"));
    for (int id : ids) {
        p.addBindValue(id);
        p.addBindValue(sessao);
        p.addBindValue(data);
        p.addBindValue(QTime(8, 0));
        p.addBindValue(350.0);
        if (!p.exec())
            falhar(p.lastError().text());
        m.addBindValue(id);
        m.addBindValue(data);
        m.addBindValue(QTime(8, 0));
        m.addBindValue(lote);
        if (!m.exec())
            falhar(m.lastError().text());
        u.addBindValue(lote);
        u.addBindValue(id);
        if (!u.exec())
            falhar(u.lastError().text());
    }
    if (!bd.commit())
        falhar(bd.lastError().text());
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Argumentos a = LerArgumentos(app.arguments(), "baixa_bench", 3);
    const int animais = OpcaoInteira(app.arguments(), "--animais=", 5000);
    QSqlDatabase bd = abrirBanco(a.arquivo);

    QList<int> ids;
    QStringList codigos;
    AnimaisComNumero(bd, animais * 2, ids, codigos);
    cartao(bd, QStringLiteral("BENCH_PESO"), tarefa::PesagemManual, 1);

    std::vector<double> tempoBaixa, tempoCru;
    for (int vez = 0; vez < a.vezes; ++vez) {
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
            linhas << dm + QStringLiteral(";08:00;") + codigos.at(i) + QLatin1Char(';');
            linhas << dm + QStringLiteral(";08:01;BENCH_PESO;350");
            linhas << dm + QStringLiteral(";08:02;BENCH_LOTE;");
        }
        QElapsedTimer t;
        t.start();
        const BlocoLeitor bloco = VarrerBloco(linhas, *cartoes);
        OpcoesAplicacao op;
        op.idFazenda = 1;
        const ResultadoAplicacao r = AplicarBlocoLeitor(bd, bloco, *cartoes, QStringLiteral("bench"), op);
        const double ms = t.nsecsElapsed() / 1e6;
        if (r.situacao != ResultadoAplicacao::Aplicado)
            falhar(QStringLiteral("apply: %1 %2").arg(r.erro, r.recusa));
        tempoBaixa.push_back(ms);
        tempoCru.push_back(cru(bd, ids.mid(animais, animais), data, lote));
        std::printf("run %d: download %.0f ms, raw %.0f ms\n", vez + 1, tempoBaixa.back(), tempoCru.back());
    }
    const double b = mediana(tempoBaixa), c = mediana(tempoCru);
    std::printf("%d records over %d animals: download %.0f ms, raw writes %.0f ms, ratio %.2f\n", animais * 2, animais, b,
                c, c > 0 ? b / c : 0);
    return 0;
}
