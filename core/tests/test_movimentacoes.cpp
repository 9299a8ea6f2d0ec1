// The movement writer on a farm database made from the template: each kind
// fills exactly its pair, the animal follows the row, the weighing copy
// repeats the weight the animal had at the reference date, and nothing is
// written outside the caller's transaction.
#include "tests/support/testebanco.h"
#include "core/dados/dmselects.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// The one animal every test works on, inserted by preparar; Fazenda is the farm passed with each
// movement and matches the animal's seeded FG_ID_FAZENDA of 1.
constexpr int Boi = 1001;
constexpr int Fazenda = 1;

// Parses an ISO yyyy-MM-dd text into a QDate; text in any other shape gives an invalid date, so
// every literal here keeps that form.
QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

// The MOVIMENTACOES columns that carry movement values; for each kind the first test expects
// exactly one of them to hold the new value, NUMERO_DE_GUIA to hold the guide only for the farm
// kind, and every other one to be null.
const QStringList ColunasValor = {
    u"FG_ID_CATEGORIA_ANTERIOR"_qs, u"FG_ID_CATEGORIA_ATUAL"_qs, u"FG_ID_REGIME_ANTERIOR"_qs,
    u"FG_ID_REGIME_ATUAL"_qs, u"FG_ID_LOCAL_ANTERIOR"_qs, u"FG_ID_LOCAL_ATUAL"_qs, u"FG_ID_LOTE_ANTERIOR"_qs,
    u"FG_ID_LOTE_ATUAL"_qs, u"FG_ID_ORIGEM_DESTINO_ANTERIOR"_qs, u"FG_ID_ORIGEM_DESTINO_ATUAL"_qs,
    u"FG_ID_REBANHO_ANTERIOR"_qs, u"FG_ID_REBANHO_ATUAL"_qs, u"FG_ID_COMPRADOR"_qs, u"VALOR"_qs, u"PESO"_qs,
    u"NUMERO_DE_GUIA"_qs,
};

// Fixture on the template database with one seeded animal; tests compare against its seeded ids:
// category 3, lot 11, location 21, feeding regime 31, herd 41, farm 1.
class Movimentacoes : public TesteBanco
{
protected:
    void preparar() override
    {
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_LOCAL, "
                 "FG_ID_REGIME_ALIMENTAR, FG_ID_REBANHO, FG_ID_FAZENDA) VALUES (?, 'B1', 3, 11, 21, 31, 41, 1)"_qs,
                 {Boi});
    }

    // Reads the single value of a query on the fixture's connection, used for counts and for
    // reading one animal column.
    QVariant valor(const QString &sql) { return valorUnico(bd.banco(), sql); }

    // Inserts a weighing for Boi; a null hora stores a typed null time, and peso may be a null
    // double to stand for a row with no weight; category and lot default to the animal's seeded 3
    // and 11.
    void pesagem(int id, const char *data, const char *hora, QVariant peso, int categoria = 3, int lote = 11)
    {
        executar(u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, FG_ID_CATEGORIA, FG_ID_LOTE) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
                 {id, Boi, d(data), hora ? QVariant(QTime::fromString(QString::fromLatin1(hora), u"HH:mm"_qs))
                                         : QVariant(QMetaType(QMetaType::QTime)),
                  peso, categoria, lote});
    }
};

// Each kind is written with previous value 0 and new value 7, so exactly its current column should
// read 7 and its previous column should stay null.
TEST_F(Movimentacoes, EachKindFillsExactlyItsPair)
{
    struct Caso { int tipo; const char *anterior, *atual; };
    const Caso casos[] = {
        {MovimentoCategoria, "FG_ID_CATEGORIA_ANTERIOR", "FG_ID_CATEGORIA_ATUAL"},
        {MovimentoRegime, "FG_ID_REGIME_ANTERIOR", "FG_ID_REGIME_ATUAL"},
        {MovimentoLocal, "FG_ID_LOCAL_ANTERIOR", "FG_ID_LOCAL_ATUAL"},
        {MovimentoLote, "FG_ID_LOTE_ANTERIOR", "FG_ID_LOTE_ATUAL"},
        {MovimentoFazenda, "FG_ID_ORIGEM_DESTINO_ANTERIOR", "FG_ID_ORIGEM_DESTINO_ATUAL"},
        {MovimentoRebanho, "FG_ID_REBANHO_ANTERIOR", "FG_ID_REBANHO_ATUAL"},
    };
    ServicoMovimentacoes s(bd.banco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // Clearing the table before each case lets the single SELECT * below see only this case's
        // row.
        executar(u"DELETE FROM MOVIMENTACOES"_qs);
        // A fresh guard per case; it is committed before reading, so the row checked is the
        // committed one.
        Transacao t(bd.nomeConexao());
        // A previous value of 0 means "none" and is written empty.
        ASSERT_TRUE(s.inserirMovimento({Boi, c.tipo, d("2026-03-01"), QTime(9, 30, 15), 0, 7, u"GT-1"_qs, Fazenda}))
            << s.ultimoErro().toStdString();
        ASSERT_TRUE(t.confirmar());
        QSqlQuery q(bd.banco());
        ASSERT_TRUE(q.exec(u"SELECT * FROM MOVIMENTACOES"_qs) && q.next());
        EXPECT_GT(q.value(u"ID_MOVIMENTO"_qs).toInt(), 0);
        EXPECT_EQ(q.value(u"FG_ID_ANIMAL"_qs).toInt(), Boi);
        EXPECT_EQ(q.value(u"DATA"_qs).toDate(), d("2026-03-01"));
        EXPECT_EQ(q.value(u"HORA"_qs).toTime(), QTime(9, 30, 15));
        // TIPO comes back as text, so it is compared with the kind number turned into a string.
        EXPECT_EQ(q.value(u"TIPO"_qs).toString(), QString::number(c.tipo));
        EXPECT_EQ(q.value(u"FG_ID_FAZENDA"_qs).toInt(), Fazenda);
        for (const QString &coluna : ColunasValor) {
            const QVariant v = q.value(coluna);
            if (coluna == QLatin1String(c.atual))
                EXPECT_EQ(v.toInt(), 7) << coluna.toStdString();
            else if (coluna == u"NUMERO_DE_GUIA"_qs && c.tipo == MovimentoFazenda)
                EXPECT_EQ(v.toString(), u"GT-1"_qs);
            else
                EXPECT_TRUE(v.isNull()) << coluna.toStdString() << " = " << v.toString().toStdString();
        }
        // One call must produce exactly one row.
        EXPECT_FALSE(q.next());
    }
}

// registrarMovimento both records the movement and moves the animal; a new value of 0, used here
// for the herd, is expected to leave the animal's column null.
TEST_F(Movimentacoes, RegisteringSetsTheAnimalsColumnOfTheKind)
{
    struct Caso { int tipo; const char *coluna; int novo; };
    const Caso casos[] = {
        {MovimentoCategoria, "FG_ID_CATEGORIA", 6}, {MovimentoRegime, "FG_ID_REGIME_ALIMENTAR", 32},
        {MovimentoLocal, "FG_ID_LOCAL", 22},        {MovimentoLote, "FG_ID_LOTE", 12},
        {MovimentoFazenda, "FG_ID_FAZENDA", 2},     {MovimentoRebanho, "FG_ID_REBANHO", 0},
    };
    ServicoMovimentacoes s(bd.banco());
    Transacao t(bd.nomeConexao());
    // All six kinds run inside one transaction, so the count of 6 below also shows that each call
    // adds exactly one row.
    for (const Caso &c : casos)
        ASSERT_TRUE(s.registrarMovimento({Boi, c.tipo, d("2026-03-02"), QTime(10, 0), 1, c.novo, {}, Fazenda}))
            << s.ultimoErro().toStdString();
    ASSERT_TRUE(t.confirmar());
    for (const Caso &c : casos) {
        // The column name comes from the case table, so one query shape serves all six kinds.
        const QVariant v = valor(u"SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = %2"_qs.arg(QLatin1String(c.coluna)).arg(Boi));
        if (c.novo == 0)
            EXPECT_TRUE(v.isNull()) << c.coluna;
        else
            EXPECT_EQ(v.toInt(), c.novo) << c.coluna;
    }
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs).toInt(), 6);
}

// The writer's calls must fail when no transaction is open, and rows written inside a guard that
// is dropped without a commit must vanish, together with the animal update.
TEST_F(Movimentacoes, NothingIsWrittenOutsideOrAfterARolledBackTransaction)
{
    ServicoMovimentacoes s(bd.banco());
    // Inserted outside any guard, this weighing stays; it is the one PESAGENS row counted after
    // the rollback and the source a copy would repeat.
    pesagem(1, "2026-01-10", "08:00", 300);
    // Without a transaction the writer refuses: a row alone would stay committed.
    EXPECT_FALSE(s.registrarMovimento({Boi, MovimentoLote, d("2026-03-01"), QTime(9, 0), 11, 12, {}, Fazenda}));
    EXPECT_FALSE(s.ultimoErro().isEmpty());
    EXPECT_FALSE(s.copiarPesagem({Boi, d("2026-03-01"), d("2026-03-01"), QTime(9, 0), 12, 3}));
    EXPECT_FALSE(s.inserirMovimentoExterno({Boi, 'S', d("2026-03-01"), QTime(9, 0), 1, {}, {}, {}}).has_value());
    {
        Transacao t(bd.nomeConexao());
        ASSERT_TRUE(s.registrarMovimento({Boi, MovimentoLote, d("2026-03-01"), QTime(9, 0), 11, 12, {}, Fazenda}));
        ASSERT_TRUE(s.copiarPesagem({Boi, d("2026-03-01"), d("2026-03-01"), QTime(9, 0), 12, 3}));
        ASSERT_TRUE(s.inserirMovimentoExterno({Boi, 'S', d("2026-03-01"), QTime(9, 0), 1, {}, {}, {}}).has_value());
        // A later step of the caller fails: the guard goes without a commit.
    }
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs).toInt(), 0);
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"_qs).toInt(), 0);
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM PESAGENS"_qs).toInt(), 1);
    // The lot still reads the seeded 11, so registrarMovimento's change to the animal was rolled
    // back with the rows.
    EXPECT_EQ(valor(u"SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toInt(), 11);
    // An unknown kind or a missing animal writes nothing either.
    Transacao t(bd.nomeConexao());
    // Kind 9 matches none of the six kinds and must be refused.
    EXPECT_FALSE(s.inserirMovimento({Boi, 9, d("2026-03-01"), QTime(9, 0), 1, 2, {}, Fazenda}));
    // Animal id 0 names no animal and must be refused.
    EXPECT_FALSE(s.inserirMovimento({0, MovimentoLote, d("2026-03-01"), QTime(9, 0), 1, 2, {}, Fazenda}));
}

// Traced from the seeded rows: for reference 2026-03-01 the candidates are rows 1 to 5; row 5 has
// no weight and drops out, and on 2026-02-10 the null time counts as earliest, so 17:00 wins with
// 315. Reference 2026-02-10 gives 315 as well, 2026-01-31 gives 280, 2026-01-09 has none, and
// 2026-03-20 includes row 6 with 350.
TEST_F(Movimentacoes, WeighingCopyRepeatsTheLatestWeightOnOrBeforeTheReferenceDate)
{
    pesagem(1, "2026-01-10", "08:00", 280);
    pesagem(2, "2026-02-10", "08:00", 310);
    pesagem(3, "2026-02-10", "17:00", 315);   // same day, later: the weight at that date
    pesagem(4, "2026-02-10", nullptr, 299);   // same day without time: counts as earlier
    pesagem(5, "2026-02-20", "08:00", QVariant(QMetaType(QMetaType::Double)));   // no weight: not a weighing
    pesagem(6, "2026-03-20", "08:00", 350);   // after the reference date

    struct Caso { const char *referencia; bool copia; double peso; };
    const Caso casos[] = {
        {"2026-03-01", true, 315},
        {"2026-02-10", true, 315},
        {"2026-01-31", true, 280},
        {"2026-01-09", false, 0},
        {"2026-03-20", true, 350},
    };
    ServicoMovimentacoes s(bd.banco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.referencia);
        Transacao t(bd.nomeConexao());
        // Starts true, so a false afterwards proves the method reported that nothing was copied.
        bool copiada = true;
        // The call still succeeds when no weighing qualifies; it only reports through the flag
        // that no copy was made.
        ASSERT_TRUE(s.copiarPesagem({Boi, d(c.referencia), d("2026-04-01"), QTime(11, 5, 7), 12, 6}, &copiada))
            << s.ultimoErro().toStdString();
        EXPECT_EQ(copiada, c.copia);
        QSqlQuery q(bd.banco());
        // No seeded weighing falls on 2026-04-01, so this finds only the copy.
        ASSERT_TRUE(q.exec(u"SELECT PESO, DATA, HORA, FG_ID_LOTE, FG_ID_CATEGORIA, FG_ID_SESSAO, TIPO_LANCAMENTO "
                           "FROM PESAGENS WHERE DATA = '2026-04-01'"_qs));
        if (c.copia) {
            ASSERT_TRUE(q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.peso);
            EXPECT_EQ(q.value(1).toDate(), d("2026-04-01"));
            EXPECT_EQ(q.value(2).toTime(), QTime(11, 5, 7));
            EXPECT_EQ(q.value(3).toInt(), 12);
            EXPECT_EQ(q.value(4).toInt(), 6);
            // The copy leaves session and entry type empty instead of carrying them from the
            // source.
            EXPECT_TRUE(q.value(5).isNull());
            EXPECT_TRUE(q.value(6).isNull());
        }
        EXPECT_FALSE(q.next());
        // Rolling back each case leaves only the six seeded weighings for the next one.
        t.desfazer();
    }
}

TEST_F(Movimentacoes, ExternalRowsAndTheSharedStatement)
{
    ServicoMovimentacoes s(bd.banco());
    Transacao t(bd.nomeConexao());
    // Origin 1 is kept, while a destination of 0 is expected to be stored as null.
    const auto id = s.inserirMovimentoExterno({Boi, 'S', d("2026-05-01"), QTime(7, 0), 1, {}, 0, {}});
    ASSERT_TRUE(id.has_value()) << s.ultimoErro().toStdString();
    ASSERT_TRUE(t.confirmar());
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(u"SELECT ID_MOV, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO, FG_ID_SESSAO, DATA FROM MOVIMENTACOES_EXTERNAS"_qs)
                && q.next());
    EXPECT_EQ(q.value(0).toInt(), *id);
    EXPECT_EQ(q.value(1).toString(), u"S"_qs);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_TRUE(q.value(4).isNull());

    // The data module's statement takes the same eighteen parameters in the same order.
    TdmSELECTS dm(bd.nomeConexao());
    Consulta &ins = *dm.sql_INSERE_MOVIMENTO;
    // The helper must produce the eighteen values in the order of the data module's placeholders.
    const QVector<QVariant> p = ParametrosInsereMovimento({Boi, MovimentoLocal, d("2026-05-02"), QTime(8, 0), 21, 22, {}, 1});
    ASSERT_EQ(p.size(), 18);
    for (int i = 0; i < p.size(); ++i)
        ins.definirParametro(u"P%1"_qs.arg(i, 2, 10, QLatin1Char('0')), p.at(i));
    ASSERT_TRUE(ins.executarComando()) << ins.ultimoErro().text().toStdString();
    // Concatenating the two columns checks previous 21 and current 22 in a single read.
    EXPECT_EQ(valor(u"SELECT FG_ID_LOCAL_ANTERIOR || '/' || FG_ID_LOCAL_ATUAL FROM MOVIMENTACOES"_qs).toString(),
              u"21/22"_qs);
}

// The third argument, 3, is the login farm; the last assertion before the re-identification checks
// expects it when an entry names a destination whose MOSTRAR_DADOS is 'N'.
TEST_F(Movimentacoes, TheLatestExternalMovementGivesTheFarmAndReidentificationMovesForward)
{
    // Gives the re-identification a starting date that adiarReidentificacao can either keep or
    // move forward.
    executar(u"UPDATE ANIMAIS SET DATA_REIDENTIFICACAO = '2026-04-20' WHERE ID_ANIMAL = 1001"_qs);
    auto externo = [&](int id, const char *data, const char *hora, const char *tipo, QVariant destino) {
        executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_DESTINO) "
                 "VALUES (?, ?, ?, ?, ?, ?)"_qs,
                 {id, Boi, d(data), hora ? QVariant(QTime::fromString(QString::fromLatin1(hora), u"HH:mm"_qs))
                                         : QVariant(QMetaType(QMetaType::QTime)),
                  QString::fromLatin1(tipo), destino});
    };
    auto fazenda = [&] { return valor(u"SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toInt(); };
    ServicoMovimentacoes s(bd.banco());
    Transacao t(bd.nomeConexao());
    // With no external rows the animal keeps its seeded farm 1.
    ASSERT_TRUE(s.aplicarUltimoMovimentoExterno(Boi, 3));
    EXPECT_EQ(fazenda(), 1);   // no entries or exits: the farm stays

    externo(1, "2026-03-01", "08:00", "E", 1);
    externo(2, "2026-03-10", "08:00", "S", 7);
    externo(3, "2026-03-10", nullptr, "E", 1);   // same day without time: earlier
    // On 2026-03-10 row 3 has no time and counts as earlier, so row 2, the 08:00 exit to 7, is the
    // latest.
    ASSERT_TRUE(s.aplicarUltimoMovimentoExterno(Boi, 3));
    EXPECT_EQ(fazenda(), 7);
    // An entry puts the animal on the own farm it names (farm 1 of the template);
    // any other destination means the login farm.
    externo(4, "2026-03-10", "09:00", "E", 1);
    // Row 4 at 09:00 outruns row 2's 08:00 on the same day.
    ASSERT_TRUE(s.aplicarUltimoMovimentoExterno(Boi, 3));
    EXPECT_EQ(fazenda(), 1);
    executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (80, 'RETIRO', 'RETIRO', 'S')"_qs);
    executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (81, 'FEIRA', 'FEIRA', 'N')"_qs);
    // Destinations 80 and 81 differ only in MOSTRAR_DADOS, 'S' against 'N', and the results 80 and
    // 3 follow that flag.
    externo(5, "2026-03-11", nullptr, "E", 80);
    ASSERT_TRUE(s.aplicarUltimoMovimentoExterno(Boi, 3));
    EXPECT_EQ(fazenda(), 80);
    externo(6, "2026-03-12", nullptr, "E", 81);
    ASSERT_TRUE(s.aplicarUltimoMovimentoExterno(Boi, 3));
    EXPECT_EQ(fazenda(), 3);

    // The expected dates fit a 30-day offset: 2026-03-10 plus 30 days is 2026-04-09, earlier than
    // the stored 2026-04-20, which stays; 2026-04-01 plus 30 is 2026-05-01, later, which replaces
    // it.
    ASSERT_TRUE(s.adiarReidentificacao(Boi, d("2026-03-10")));   // 9 April: the later date stays
    EXPECT_EQ(valor(u"SELECT DATA_REIDENTIFICACAO FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toDate(), d("2026-04-20"));
    ASSERT_TRUE(s.adiarReidentificacao(Boi, d("2026-04-01")));
    EXPECT_EQ(valor(u"SELECT DATA_REIDENTIFICACAO FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toDate(), d("2026-05-01"));
}

} // namespace
