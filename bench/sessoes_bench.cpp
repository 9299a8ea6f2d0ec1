// sessoes_bench: the work sessions on a large farm.
//
//   sessoes_bench <copy of a farm database file> [--vezes=N] [--so-gravacao]
//
// 1. Opening the session list with its totals: the sessions window made and
//    shown (its list opened, the totals computed by the database) until its
//    grid holds every session's row; and the list's own statement, as the
//    window runs it, read directly. Both beside the floor: one grouped read
//    of each table the totals are made of (weighings, sanitary records,
//    coverings, external movements; each read once in storage order and
//    grouped by session in the engine, count and sum), and the sessions
//    themselves; every row read. The three take turns at going first.
// 2. Saving one weighing with a group change: the weighing's save (update of
//    the weighing over its version and re-read of its row, the animal's new
//    group and the movement row, one transaction), beside the same work by
//    plain statements (update of the weighing over its version, update of
//    the animal, insert of the movement row, one transaction; the weighing's
//    row read again by its key through the list's statement); the two take
//    turns at going first.
// The medians of N runs (default 7) are printed.
// The program writes weighings and movements: run it on a copy.
#include "bench/apoio_bench.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/dados/modeloconsulta.h"
#include "core/base/variaveis.h"
#include "core/mensagens/mensagens.h"
#include "herd/servicopesagem.h"
#include "herd/tfmsessoes_trabalho.h"

#include <QTableView>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

[[noreturn]] void falhar(const QSqlError &e)
{
    bench::falhar(e.text());
}

double listaJanela(TdmBovanta &dm, int &linhas)
{
    dm.qrSPE->fechar();
    QElapsedTimer t;
    t.start();
    auto *janela = new TfmSESSOES_TRABALHO(dm.qrSPE, dm.curExportarSessao);
    janela->show();
    QAbstractItemModel *m = janela->gdGRID->model();
    while (m->canFetchMore(QModelIndex()))
        m->fetchMore(QModelIndex());
    QVariant lixo;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            lixo = m->data(m->index(r, c));
    linhas = m->rowCount();
    const double ms = msDesde(t);
    janela->reject();
    delete janela;
    return ms;
}

// A weighing of the session and its animal, with a group other than the animal's.
struct Alvo
{
    int pesagem = 0, animal = 0, loteAnimal = 0;
};

Alvo escolherAlvo(QSqlDatabase &bd, int sessao, int n)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT P.ID_PESAGENS, P.FG_ID_ANIMAL, A.FG_ID_LOTE FROM PESAGENS P "
                               "JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL WHERE P.FG_ID_SESSAO = %1 "
                               "ORDER BY P.ID_PESAGENS ROWS %2 TO %2").arg(sessao).arg(n + 1)))
        falhar(q.lastError());
    if (!q.next())
        bench::falhar(QStringLiteral("the session has too few weighings"));
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

int outroLote(int lote)
{
    return lote % 40 + 1;
}

// The floor of the save: the same work as plain statements in one
// transaction: the weighing written over the version it was read with (its
// version read beforehand, untimed: the data set holds it from its read of
// the row), the animal's new group and the movement row; then the
// weighing's row read again by its key through the list's statement.
double gravarDireto(QSqlDatabase &bd, const Alvo &a, double peso, const QString &releitura, int sessao)
{
    const int novo = outroLote(a.loteAnimal);
    QSqlQuery v(bd);
    v.setForwardOnly(true);
    if (!v.exec(QStringLiteral("SELECT RDB$RECORD_VERSION FROM PESAGENS WHERE ID_PESAGENS = %1").arg(a.pesagem))
        || !v.next())
        falhar(v.lastError());
    const QVariant versao = v.value(0);
    v.finish();
    QElapsedTimer t;
    t.start();
    bd.transaction();
    QSqlQuery p(bd), u(bd), m(bd);
    p.prepare(QStringLiteral("UPDATE PESAGENS SET PESO = ?, FG_ID_LOTE = ? WHERE ID_PESAGENS = ? "
                             "AND RDB$RECORD_VERSION = ?"));
    p.addBindValue(peso);
    p.addBindValue(novo);
    p.addBindValue(a.pesagem);
    p.addBindValue(versao);
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = ? WHERE ID_ANIMAL = ?"));
    u.addBindValue(novo);
    u.addBindValue(a.animal);
    m.prepare(QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                             "FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL, FG_ID_FAZENDA) "
                             "VALUES (GEN_ID(GEN_MOVIMENTACAO, 1), ?, CURRENT_DATE, CURRENT_TIME, '5', ?, ?, ?)"));
    m.addBindValue(a.animal);
    m.addBindValue(a.loteAnimal);
    m.addBindValue(novo);
    m.addBindValue(IdFazenda);
    if (!p.exec() || p.numRowsAffected() != 1 || !u.exec() || !m.exec()) {
        const QSqlError e = p.lastError().isValid() ? p.lastError() : u.lastError().isValid() ? u.lastError() : m.lastError();
        bd.rollback();
        bench::falhar(QStringLiteral("raw save: %1").arg(e.text()));
    }
    if (!bd.commit())
        falhar(bd.lastError());
    if (LerDireto(bd, releitura, {{QStringLiteral("ID_SESSAO"), sessao}, {QStringLiteral("PID"), a.pesagem}}).linhas != 1)
        bench::falhar(QStringLiteral("raw re-read found no weighing"));
    return msDesde(t);
}

double gravarServico(TdmBovanta &dm, const Alvo &a, double peso)
{
    Consulta &qrPES = *dm.qrPES;
    if (!qrPES.localizar(QStringLiteral("ID_PESAGENS"), a.pesagem))
        bench::falhar(QStringLiteral("weighing not in the list"));
    const int novo = outroLote(a.loteAnimal);
    QElapsedTimer t;
    t.start();
    if (!qrPES.editar())
        falhar(qrPES.ultimoErro());
    GravacaoPesagem g;
    g.animal = a.animal;
    g.inicio = {a.loteAnimal, qrPES.valor(QStringLiteral("FG_ID_LOCAL")).toInt(),
                qrPES.valor(QStringLiteral("FG_ID_REGIME_ALIMENTAR")).toInt()};
    qrPES.definirValor(QStringLiteral("PESO"), peso);
    qrPES.definirValor(QStringLiteral("FG_ID_LOTE"), novo);
    g.agora = g.inicio;
    g.agora.lote = novo;
    g.alteracoes = CompararManejo(g.inicio, g.agora);
    g.moverAnimal = true;
    g.fazenda = IdFazenda;
    QSqlError erro;
    if (!GravarPesagem(qrPES, g, erro))
        falhar(erro);
    return msDesde(t);
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "sessoes_bench", 7);
    QSqlDatabase &bd = bancada.bd;
    const int vezes = bancada.vezes();
    const bool soGravacao = bancada.args.tem("--so-gravacao");
    Pais = QStringLiteral("br");
    IdFazenda = 1;
    TdmSELECTS selects;
    TdmBovanta dm;
    dmSELECTS = &selects;
    dmBovanta = &dm;

    // ---- 1. the session list ----
    if (!soGravacao) {
        // One grouped read of each table kept in a session: read in storage
        // order and sorted ("+ 0" keeps the engine off the session index,
        // which would visit the records one by one).
        QStringList grupos;
        for (const char *tabela : {"PESAGENS", "DADOS_SANITARIOS", "COBERTURAS", "MOVIMENTACOES_EXTERNAS"})
            grupos << QStringLiteral("SELECT FG_ID_SESSAO + 0, COUNT(*), %2 FROM %1 WHERE FG_ID_SESSAO IS NOT NULL GROUP BY 1")
                          .arg(QLatin1String(tabela),
                               QLatin1String(qstrcmp(tabela, "PESAGENS") == 0 ? "SUM(PESO)" : "NULL"));
        grupos << QStringLiteral("SELECT ID_SESSAO, DATA, HORA, DESCRICAO FROM SESSOES_TRABALHO");
        int linhasPiso = 0, linhasDeclaracao = 0, linhasJanela = 0;
        const auto piso = [&] {
            double ms = 0;
            linhasPiso = 0;
            for (const QString &sql : grupos) {
                const Leitura l = LerDireto(bd, sql);
                ms += l.ms;
                linhasPiso += l.linhas;
            }
            return ms;
        };
        // The list's statement as the window runs it (its condition and
        // first ordering), taken from a window made once.
        QString sqlLista;
        {
            TfmSESSOES_TRABALHO janela(dm.qrSPE, dm.curExportarSessao);
            sqlLista = dm.qrSPE->textoSQL();
            janela.reject();
        }
        const auto declaracao = [&] {
            const Leitura l = LerDireto(bd, sqlLista);
            linhasDeclaracao = l.linhas;
            return l.ms;
        };
        piso();   // warm the cache once
        declaracao();
        Tempos tPiso, tDeclaracao, tJanela;
        for (int i = 0; i < vezes; ++i) {
            // The floor first on even runs, last on odd ones; statement and
            // window swap places every second run.
            EmTurnos(i, [&] { tPiso << piso(); }, [&] {
                EmTurnos(i / 2, [&] { tDeclaracao << declaracao(); }, [&] { tJanela << listaJanela(dm, linhasJanela); });
            });
            std::printf("  list run %d: floor %.1f ms, statement %.1f ms, window %.1f ms\n", i + 1, tPiso.ultimo(),
                        tDeclaracao.ultimo(), tJanela.ultimo());
            std::fflush(stdout);
        }
        if (linhasJanela == 0 || linhasJanela != linhasDeclaracao)
            bench::falhar(QStringLiteral("the window holds %1 sessions, its statement reads %2")
                              .arg(linhasJanela)
                              .arg(linhasDeclaracao));
        std::printf("session list: %d sessions in the window, %d from the statement; floor: each record table "
                    "grouped by session and the sessions, %d rows\n",
                    linhasJanela, linhasDeclaracao, linhasPiso);
        const Tabela tabela(44, 10);
        tabela.cabecalho("session list, median of the runs (ms)", "floor", "measured");
        tabela.linha("the list's statement read directly", tPiso.mediana(), tDeclaracao.mediana());
        tabela.linha("the window to its last row", tPiso.mediana(), tJanela.mediana());
        tabela.linha("the window beside its own statement", tDeclaracao.mediana(), tJanela.mediana());
    }

    // ---- 2. one weighing saved with a group change ----
    if (!dm.qrSPE->ativa() && !dm.qrSPE->abrir())
        falhar(dm.qrSPE->ultimoErro());
    const int sessao = 200;
    if (!dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), sessao))
        bench::falhar(QStringLiteral("session 200 not found"));
    if (!dm.qrPES->ativa() && !dm.qrPES->abrir())
        falhar(dm.qrPES->ultimoErro());
    dm.qrPES->buscarTudo();
    Comparacao gravacao;
    // The weighing's row by its key through the list's statement, as the
    // data set reads a saved row again.
    const QString releitura = QStringLiteral("SELECT * FROM (\n%1\n) Q__ WHERE Q__.ID_PESAGENS = :PID")
                                  .arg(dm.qrPES->textoSQL());
    // One of each first: statements prepared and column facts read once, as in a running program.
    gravarDireto(bd, escolherAlvo(bd, sessao, 0), 399, releitura, sessao);
    gravarServico(dm, escolherAlvo(bd, sessao, 1), 399);
    for (int i = 1; i <= vezes; ++i) {
        EmTurnos(i, [&] { gravacao.piso << gravarDireto(bd, escolherAlvo(bd, sessao, 2 * i), 400 + i, releitura, sessao); },
                 [&] { gravacao.medido << gravarServico(dm, escolherAlvo(bd, sessao, 2 * i + 1), 400 + i); });
        std::printf("  save run %d: raw %.2f ms, save %.2f ms\n", i, gravacao.piso.ultimo(), gravacao.medido.ultimo());
        std::fflush(stdout);
    }
    std::printf("weighing with a group change (floor: the three statements over the weighing's version, one "
                "transaction, and the weighing's re-read): "
                "raw statements %.2f ms, save %.2f ms, ratio %.2f\n", gravacao.piso.mediana(),
                gravacao.medido.mediana(), gravacao.razao());
    return 0;
}
