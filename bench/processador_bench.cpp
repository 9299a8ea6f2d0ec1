// processador_bench: a reviewed reader download of 10 000 records (a typed
// weighing and a group card for each of 5 000 animals) applied through
// ProcessarDadosLeitor, beside the raw inserts and updates of the same rows
// in one transaction.
//
//   processador_bench <copy of a farm database file> [--vezes=N] [--animais=N]
//
// Each run uses a day and a group of its own, so every run writes new rows.
#include "bench/apoio_bench.h"

#include "chute/blocosleitor.h"
#include "chute/gradesbaixa.h"
#include "chute/processadorleitor.h"
#include "chute/tarefas.h"

#include <QCoreApplication>
#include <QDate>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

int gerador(QSqlDatabase &bd, const char *nome)
{
    QSqlQuery q(bd);
    if (!q.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(nome))) || !q.next())
        falhar(q.lastError().text());
    return q.value(0).toInt();
}

int contar(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    if (!q.exec(sql) || !q.next())
        falhar(q.lastError().text());
    return q.value(0).toInt();
}

QSqlQuery preparar(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    if (!q.prepare(sql))
        falhar(q.lastError().text());
    return q;
}

void rodar(QSqlQuery &q, const QVariantList &valores)
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        falhar(q.lastError().text());
}

void executar(QSqlDatabase &bd, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q = preparar(bd, sql);
    rodar(q, valores);
}

// The raw side: the rows the apply writes, as plain prepared statements in
// one transaction: per animal the weighing, its appointment, the group's
// movement, the weight copy (when the apply wrote copies) and the animal's
// group with its update date.
double cru(QSqlDatabase &bd, const QList<int> &ids, int sessao, const QDate &data, int lote, bool copias)
{
    QElapsedTimer t;
    t.start();
    bd.transaction();
    QSqlQuery p = preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                              "FG_ID_SITUACAO_PESAGEM, FG_ID_SESSAO, TIPO_LANCAMENTO) "
                                              "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 1, ?, 'M')"));
    QSqlQuery a = preparar(bd, QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, HORA, "
                                              "FG_ID_TAREFA, VALOR, TIPO) VALUES (GEN_ID(GEN_APONTAMENTO, 1), ?, ?, ?, 100, "
                                              "'350,00', 'M')"));
    QSqlQuery m = preparar(bd, QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                                              "FG_ID_LOTE_ATUAL, FG_ID_FAZENDA) VALUES (GEN_ID(GEN_MOVIMENTACAO, 1), ?, ?, "
                                              "?, 5, ?, 1)"));
    QSqlQuery c = preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, "
                                              "PESO) VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 300)"));
    QSqlQuery u = preparar(bd, QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ?, DATA_ATUALIZACAO = ? WHERE ID_ANIMAL = ?"));
    for (int id : ids) {
        rodar(p, {id, data, QTime(8, 1), 350.0, sessao});
        rodar(a, {id, data, QTime(8, 1)});
        rodar(m, {id, data, QTime(8, 2), lote});
        if (copias)
            rodar(c, {id, sessao, QDate::currentDate(), QTime(8, 2)});
        rodar(u, {lote, data, id});
    }
    if (!bd.commit())
        falhar(bd.lastError().text());
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Argumentos argumentos = LerArgumentos(app.arguments(), "processador_bench", 3);
    const int animais = OpcaoInteira(app.arguments(), "--animais=", 5000);
    QSqlDatabase bd = abrirBanco(argumentos.arquivo);

    QList<int> ids;
    QStringList codigos;
    AnimaisComNumero(bd, animais * 2, ids, codigos);
    executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = 'BENCH_PESO'"));
    executar(bd, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                                "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'BENCH_PESO', ?, 1, '')"),
             {int(tarefa::PesagemManual)});

    std::vector<double> tempoBaixa, tempoCru;
    for (int vez = 0; vez < argumentos.vezes; ++vez) {
        // Each run: its own day and group; the download's animals are the
        // first half, the raw writes' the second (the same work on others).
        const QDate data = QDate::currentDate().addDays(-(vez + 1) * 2);
        const int lote = gerador(bd, "GEN_LOTE");
        const QString descricao = QStringLiteral("BENCH %1").arg(lote);
        executar(bd, QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                 {lote, QString::number(lote), descricao});
        executar(bd, QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = 'BENCH_LOTE'"));
        executar(bd, QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                                    "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'BENCH_LOTE', ?, ?, ?)"),
                 {int(tarefa::Lote), lote, descricao});
        const int sessao = gerador(bd, "GEN_SESSAO_TRABALHO");
        executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA) VALUES (?, 'DADOS - bench', ?)"),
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
            const QString &tag = codigos.at(i);
            g.gdANI.linhas << QStringList{tag, dm, QStringLiteral("08:00")};
            linha(tag, "08:00", QStringLiteral("Animal"), QStringLiteral("**********"));
            linha(tag, "08:01", QStringLiteral("BENCH_PESO"), QStringLiteral("350"));
            linha(tag, "08:02", QStringLiteral("BENCH_LOTE"), descricao);
        }
        const int copiasAntes = contar(bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1 "
                                                          "AND TIPO_LANCAMENTO IS NULL").arg(sessao));
        OpcoesProcessamento op;
        op.idFazenda = 1;
        op.mostrarAvisos = false;
        QElapsedTimer t;
        t.start();
        const ResultadoProcessamento r = ProcessarDadosLeitor(bd, g, sessao, *cartoes, op);
        const double ms = t.nsecsElapsed() / 1e6;
        if (r.situacao != ResultadoProcessamento::Aplicado)
            falhar(QStringLiteral("apply: %1 (%2)").arg(r.erro, r.animal));
        const bool copias = contar(bd, QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1 "
                                                      "AND TIPO_LANCAMENTO IS NULL").arg(sessao)) > copiasAntes;
        tempoBaixa.push_back(ms);
        tempoCru.push_back(cru(bd, ids.mid(animais, animais), sessao, data, lote, copias));
        std::printf("run %d: download %.0f ms, raw %.0f ms%s\n", vez + 1, tempoBaixa.back(), tempoCru.back(),
                    copias ? " (with weight copies)" : "");
    }
    const double b = mediana(tempoBaixa), c = mediana(tempoCru);
    std::printf("%d records over %d animals: download %.0f ms, raw writes %.0f ms, ratio %.2f\n", animais * 2, animais, b,
                c, c > 0 ? b / c : 0);
    return 0;
}
