// Internal movements, entries and exits and deaths on a farm database: what
// one save writes, what a failure halfway leaves (nothing), which movement
// decides the animal's value and farm, and the release of the number.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "herd/morte.h"
#include "herd/movimentoexterno.h"
#include "herd/movimentointerno.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Fazenda is the login farm that SetUp puts in IdFazenda; the other two ids are inserted into
// ORIGEM_DESTINOS by SetUp, and only Comprador gets MOSTRAR_DADOS 'N'.
constexpr int Fazenda = 1, OutraFazenda = 102, Comprador = 103;   // farm 1 comes with the template
// Falha must stay 900: the trigger created in SetUp compares OLD.ID_ANIMAL with that literal, so
// every update of this animal raises an exception.
constexpr int Vaca = 201, Falha = 900;
// A fixed day keeps the tests off the clock: weighings, movements and the expected
// re-identification dates are all offsets from it.
const QDate Hoje(2026, 6, 15);

// gtest builds a new fixture for each test, so every test gets its own BancoTeste and a TdmBovanta
// on that test's connection, with the two animals and the failing trigger already in place.
class Movimentos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any SQL runs on a database that did not open.
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // Code under test reads the globals dmBovanta and IdFazenda, so they are pointed at this
        // fixture's data module and login farm before anything else.
        dmBovanta = &dm;
        IdFazenda = Fazenda;
        // CODIGO becomes "F" plus the id (F102, F103) and NOME "ESTAB" plus the id.
        for (int id : {OutraFazenda, Comprador})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                                                   "VALUES (?, ?, ?, ?)"),
                        {id, QStringLiteral("F%1").arg(id), QStringLiteral("ESTAB %1").arg(id),
                         id == Comprador ? QStringLiteral("N") : QStringLiteral("S")});
        // Both animals start in category 3, group 11, location 21 and herd 31 on farm 1, and the
        // cases below compare against those values.
        animal(Vaca, QStringLiteral("076000000000201"));
        animal(Falha, QStringLiteral("076000000000900"));
        // A database that refuses every change of one animal: the failure of
        // the animal's update halfway through a save.
        executarSql(bd.banco(), QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"));
        // The trigger fires only BEFORE UPDATE, so the inserts above are unaffected. Any save that
        // touches animal 900 then fails partway, and the tests check that its earlier writes were
        // rolled back.
        executarSql(bd.banco(), QStringLiteral("CREATE TRIGGER TR_FALHA_TESTE FOR ANIMAIS BEFORE UPDATE AS "
                                               "BEGIN IF (OLD.ID_ANIMAL = 900) THEN EXCEPTION E_FALHA_TESTE; END"));
    }
    void TearDown() override
    {
        // dm is destroyed with the fixture, so the global pointer is cleared here and nothing
        // later can reach a dead data module through it.
        dmBovanta = nullptr;
        IdFazenda = 0;
    }

    // An animal of the login farm in category 3, group 11, location 21, herd 31.
    void animal(int id, const QString &codigo, int fazenda = Fazenda, int categoria = 3)
    {
        // The placeholders are bound in order. TAG repeats the code and NOME is its last three
        // characters, e.g. "201".
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, ORIGEM, "
                                               "FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REBANHO, FG_ID_FAZENDA) "
                                               "VALUES (?, ?, ?, ?, 'F', 'N', ?, 11, 21, 31, ?)"),
                    {id, codigo, codigo, codigo.right(3), categoria, fazenda});
    }
    void pesagem(int animal, const QDate &data, double peso)
    {
        // The id comes from the GEN_PESAGEM generator, so several weighings of one animal never
        // collide.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) "
                                               "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?)"),
                    {animal, data, peso});
    }
    // Returns the first column of the first row as an int. It serves for COUNT(*) and for reading
    // one single value. On a failed query the expectation is recorded and toInt() of the empty
    // value gives 0.
    int contar(const QString &sql, const QVariantList &valores = {})
    {
        // The query runs on the test's own connection, not through the data module's data sets.
        QSqlQuery q(bd.banco());
        q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
        return q.value(0).toInt();
    }
    // The column name and the id are formatted into the SQL text, so only fixed column names from
    // the tests are passed.
    QVariant colunaAnimal(int id, const QString &coluna)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = %2").arg(coluna).arg(id));
    }

    // A new movement of the kind through the shared movement data set.
    ResultadoMovimentoInterno mover(int tipo, int animal, const QVariant &novo, const QDate &data,
                                    const QTime &hora = QTime(10, 0))
    {
        // The row stays in dm.qrMOV after the save, so a caller can inspect or cancel it when
        // GravarMovimentoInterno refuses or fails.
        Consulta &q = *dm.qrMOV;
        q.definirParametro(QStringLiteral("P01"), QString::number(tipo));
        // An open data set is refreshed rather than reopened, so each call sees the rows the
        // previous calls saved, filtered by the new kind in P01.
        EXPECT_TRUE(q.ativa() ? q.atualizar() : q.abrir());
        EXPECT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("DATA"), data);
        q.definirValor(QStringLiteral("HORA"), hora);
        // ColunasDoTipo gives the kind's pair of column names, and the new value goes into its
        // "atual" column. The pointer is used unchecked, so only kinds it knows are passed.
        q.definirValor(ColunasDoTipo(tipo)->atual, novo);
        return GravarMovimentoInterno(q, tipo);
    }

    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
};

} // namespace

// For each of the kinds 1, 4, 5 and 8: a save for Falha that must leave nothing, then a save for
// Vaca that must update the animal, write one movement and, for kinds 1 and 5 only, copy a
// weighing.
TEST_F(Movimentos, CadaTipoGravaMovimentoColunaECopiaNumaTransacao)
{
    // anterior is what animal() gave the column, and novo is one more.
    struct Caso { int tipo; const char *coluna; int anterior, novo; bool copia; };
    const Caso casos[] = {
        {1, "FG_ID_CATEGORIA", 3, 4, true},
        {4, "FG_ID_LOCAL", 21, 22, false},
        {5, "FG_ID_LOTE", 11, 12, true},
        {8, "FG_ID_REBANHO", 31, 32, false},
    };
    // Of Vaca's three weighings the copy must take 350: 300 is older and 400 is dated after the
    // movement.
    pesagem(Vaca, Hoje.addDays(-20), 300);
    pesagem(Vaca, Hoje.addDays(-5), 350);    // the latest on or before the date
    pesagem(Vaca, Hoje.addDays(3), 400);     // after it: not the source
    // Falha's one weighing lets the test see that a failed save adds no copied weighing.
    pesagem(Falha, Hoje.addDays(-5), 500);
    // The cases run in order on the same Vaca, so the category 4 set by kind 1 is still there when
    // kind 5 copies its weighing.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // Copied by value, so it does not depend on later calls to ColunasDoTipo.
        const auto colunas = *ColunasDoTipo(c.tipo);
        // The database refuses the animal's update: nothing of the save stays.
        const ResultadoMovimentoInterno falha = mover(c.tipo, Falha, c.novo, Hoje);
        EXPECT_FALSE(falha.gravado);
        EXPECT_NE(falha.erro.type(), QSqlError::NoError);
        // A failed save leaves the row being inserted with the user's value; cancelar() discards
        // it so the next mover() starts a fresh insert.
        EXPECT_EQ(dm.qrMOV->estado(), Consulta::Inserindo);   // the user's values stay for another try
        EXPECT_EQ(dm.qrMOV->valor(colunas.atual).toInt(), c.novo);
        dm.qrMOV->cancelar();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = ?"), {Falha}), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = ?"), {Falha}), 1);
        EXPECT_EQ(colunaAnimal(Falha, QString::fromLatin1(c.coluna)).toInt(), c.anterior);

        // 9:30 rather than mover's default 10:00, so the movement and the copied weighing can be
        // seen to take the entered time.
        const ResultadoMovimentoInterno r = mover(c.tipo, Vaca, c.novo, Hoje, QTime(9, 30));
        ASSERT_TRUE(r.gravado) << r.erro.text().toStdString() << " recusa " << r.recusa;
        EXPECT_EQ(colunaAnimal(Vaca, QString::fromLatin1(c.coluna)).toInt(), c.novo);
        QSqlQuery m(bd.banco());
        // The kind is compared as text in TIPO, and the column pair is taken from ColunasDoTipo.
        ASSERT_TRUE(m.exec(QStringLiteral("SELECT %1, %2, DATA, HORA, FG_ID_FAZENDA, FG_ID_LOTE_ATUAL, FG_ID_LOCAL_ATUAL "
                                          "FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %3 AND TIPO = '%4'")
                               .arg(colunas.anterior, colunas.atual).arg(Vaca).arg(c.tipo)));
        ASSERT_TRUE(m.next());
        EXPECT_EQ(m.value(0).toInt(), c.anterior);
        EXPECT_EQ(m.value(1).toInt(), c.novo);
        EXPECT_EQ(m.value(2).toDate(), Hoje);
        EXPECT_EQ(m.value(3).toTime(), QTime(9, 30));
        EXPECT_EQ(m.value(4).toInt(), Fazenda);
        // Kinds 1 and 8 must leave both the current group and the current location columns null.
        if (c.tipo != 5 && c.tipo != 4) {   // only the kind's own pair
            EXPECT_TRUE(m.value(5).isNull());
            EXPECT_TRUE(m.value(6).isNull());
        }
        EXPECT_EQ(r.pesagemCopiada, c.copia);
        QSqlQuery p(bd.banco());
        p.prepare(QStringLiteral("SELECT PESO, FG_ID_LOTE, FG_ID_CATEGORIA, HORA, FG_ID_SESSAO FROM PESAGENS "
                                 "WHERE FG_ID_ANIMAL = ? AND DATA = ?"));
        p.addBindValue(Vaca);
        p.addBindValue(Hoje);
        ASSERT_TRUE(p.exec());
        // Kinds 4 and 8 must not create a weighing on the movement's date, and with nothing to
        // delete the case ends here.
        if (!c.copia) {
            EXPECT_FALSE(p.next());
            continue;
        }
        ASSERT_TRUE(p.next());
        EXPECT_DOUBLE_EQ(p.value(0).toDouble(), 350);
        EXPECT_EQ(p.value(3).toTime(), QTime(9, 30));
        // The copied weighing carries no session.
        EXPECT_TRUE(p.value(4).isNull());
        // Kind 1 copies with no group and the new category 4. Kind 5 copies with the new group 12
        // and the category the animal has.
        if (c.tipo == 1) {
            EXPECT_TRUE(p.value(1).isNull());
            EXPECT_EQ(p.value(2).toInt(), 4);
        } else {
            EXPECT_EQ(p.value(1).toInt(), 12);
            EXPECT_EQ(p.value(2).toInt(), 4);   // the animal's category, moved to 4 above
        }
        // The copy is removed so the next case's query on the same date finds only its own
        // weighing.
        executarSql(bd.banco(), QStringLiteral("DELETE FROM PESAGENS WHERE FG_ID_ANIMAL = ? AND DATA = ?"), {Vaca, Hoje});
    }
}

TEST_F(Movimentos, SoOMovimentoMaisRecenteDecideOValorDoAnimal)
{
    // Two group moves: to 12 ten days earlier, then to 13 on the test day. The later one sets the
    // animal's group.
    ASSERT_TRUE(mover(5, Vaca, 12, Hoje.addDays(-10)).gravado);
    ASSERT_TRUE(mover(5, Vaca, 13, Hoje).gravado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 13);

    // Changing the older one keeps the animal in the group of the latest.
    Consulta &q = *dm.qrMOV;
    // After the refresh q holds both rows, and localizar picks the older one by its current group
    // 12.
    ASSERT_TRUE(q.atualizar());
    ASSERT_TRUE(q.localizar(QStringLiteral("FG_ID_LOTE_ATUAL"), 12));
    ASSERT_TRUE(q.editar());
    q.definirValor(QStringLiteral("FG_ID_LOTE_ATUAL"), 14);
    // The edited row is not the latest, so the animal keeps 13 and animalAtualizado is false.
    ResultadoMovimentoInterno r = GravarMovimentoInterno(q, 5);
    ASSERT_TRUE(r.gravado);
    EXPECT_FALSE(r.animalAtualizado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 13);
    // The edit changes only the current group: the previous group 11 stored when the row was
    // created stays.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_LOTE_ATUAL = 14 "
                                    "AND FG_ID_LOTE_ANTERIOR = 11")), 1);   // its previous value kept

    // Changing the latest one moves the animal.
    ASSERT_TRUE(q.localizar(QStringLiteral("FG_ID_LOTE_ATUAL"), 13));
    ASSERT_TRUE(q.editar());
    q.definirValor(QStringLiteral("FG_ID_LOTE_ATUAL"), 15);
    r = GravarMovimentoInterno(q, 5);
    ASSERT_TRUE(r.gravado);
    EXPECT_TRUE(r.animalAtualizado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 15);

    // A back-dated new movement is written but leaves the animal as it is;
    // one on the latest date at a later time moves it.
    r = mover(5, Vaca, 16, Hoje.addDays(-3));
    ASSERT_TRUE(r.gravado);
    EXPECT_FALSE(r.animalAtualizado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 15);
    // 10:01 on the same day is later than the default 10:00, so this row becomes the latest.
    r = mover(5, Vaca, 17, Hoje, QTime(10, 1));
    EXPECT_TRUE(r.animalAtualizado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 17);
    // The same date and time: the one being saved wins.
    r = mover(5, Vaca, 18, Hoje, QTime(10, 1));
    EXPECT_TRUE(r.animalAtualizado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_LOTE")).toInt(), 18);
}

// Each case tries a group move to 12. The expected refusal code and the saved flag must agree:
// only code 0 saves.
TEST_F(Movimentos, RecusasDoMovimentoInterno)
{
    // Animals 202 and 203 are on the login farm but in categories 5 and 14, which
    // GravarMovimentoInterno refuses.
    animal(202, QStringLiteral("076000000000202"), Fazenda, 5);
    animal(203, QStringLiteral("076000000000203"), Fazenda, 14);
    struct Caso { int animal; QVariant novo; unsigned recusa; };
    const Caso casos[] = {
        {0, 12, 11},
        {202, 12, 51},
        {203, 12, 51},
        {Vaca, QVariant(), 76},
        {Vaca, 11, 0},   // the value the animal already has is still a movement
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.animal);
        const ResultadoMovimentoInterno r = mover(5, c.animal, c.novo, Hoje);
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(r.gravado, c.recusa == 0);
        // A refused row may still be in insert state, and it is cancelled so the next case's
        // mover() can insert.
        if (dm.qrMOV->editando())
            dm.qrMOV->cancelar();
    }
    // Only the last case, Vaca moved to group 11, wrote a row.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES")), 1);
    // Queried directly against the database, Vaca is not refused after the save.
    EXPECT_EQ(RecusaAnimalMovimento(bd.banco(), Vaca), 0u);
}

// No database is used: the rules of the last external movement are checked on plain values.
TEST(MovimentoExterno, FazendaPeloUltimoMovimento)
{
    using R = ResumoMovimentoExterno;
    const QDate d(2026, 3, 10);
    // Each value gives key, date, time, kind ('S' exit, 'E' entry), origin and destination.
    // saidaCedo sends the cow to Comprador at 8:00.
    const R saidaCedo{1, d, QTime(8, 0), u'S', Fazenda, Comprador};
    const R entradaTarde{2, d, QTime(17, 0), u'E', OutraFazenda, Fazenda};
    // The previous day at 23:00 is still before the exit at 8:00: the date orders first, then the
    // time.
    const R entradaAntes{3, d.addDays(-1), QTime(23, 0), u'E', OutraFazenda, Fazenda};
    // A null time sorts before any time on the same date. With two null times the larger key, 5,
    // is the latest.
    const R entradaSemHora{4, d, QTime(), u'E', OutraFazenda, Fazenda};
    const R saidaSemHora{5, d, QTime(), u'S', Fazenda, Comprador};
    // The two next-day entries differ only in the last flag. The expected farm follows it:
    // OutraFazenda when true, the login farm when false.
    const R entradaOutraFazenda{6, d.addDays(1), QTime(), u'E', Comprador, OutraFazenda, true};
    const R entradaNoComprador{7, d.addDays(1), QTime(), u'E', OutraFazenda, Comprador, false};
    struct Caso { const char *nome; QVector<R> movimentos; QVariant fazenda; };
    const Caso casos[] = {
        {"sem movimento: a fazenda do login", {}, Fazenda},
        {"uma saída: o destino", {saidaCedo}, Comprador},
        {"entrada mais antiga não desfaz a saída", {saidaCedo, entradaAntes}, Comprador},
        {"entrada mais tarde no mesmo dia traz de volta", {saidaCedo, entradaTarde}, Fazenda},
        {"sem hora vem antes de qualquer hora", {saidaCedo, entradaSemHora}, Comprador},
        {"mesma data e hora: a de chave maior", {entradaSemHora, saidaSemHora}, Comprador},
        {"a entrada leva à fazenda própria que recebeu", {saidaCedo, entradaOutraFazenda}, OutraFazenda},
        {"entrada num estabelecimento alheio: a fazenda do login", {saidaCedo, entradaNoComprador}, Fazenda},
    };
    // UltimoMovimentoExterno picks the latest movement and FazendaAposMovimentos turns it into a
    // farm. The empty list falls back to the Fazenda passed in.
    for (const Caso &c : casos)
        EXPECT_EQ(FazendaAposMovimentos(UltimoMovimentoExterno(c.movimentos), Fazenda), c.fazenda) << c.nome;
}

// The result is the movement date plus 30 days unless the current date is later. A null current
// date gives d+30, d+10 gives d+30, and d+45 stays d+45.
TEST(MovimentoExterno, DataDeReidentificacao)
{
    const QDate d(2026, 3, 10);
    struct Caso { QDate atual; QDate esperada; };
    const Caso casos[] = {
        {QDate(), d.addDays(30)},
        {d.addDays(10), d.addDays(30)},
        {d.addDays(30), d.addDays(30)},
        {d.addDays(45), d.addDays(45)},   // a later one stays
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DataReidentificacao(c.atual, d), c.esperada) << c.atual.toString(Qt::ISODate).toStdString();
}

TEST_F(Movimentos, EntradaESaidaGravamAFazendaEAReidentificacao)
{
    // Session 1 is inserted before qrSPE is opened, and the saved exit is then expected to carry
    // FG_ID_SESSAO 1.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, ?, 'S')"),
                {Hoje});
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrEXT->abrir());
    Consulta &q = *dm.qrEXT;
    // Fills a new external row with origin for an entry and destination for an exit, then saves
    // with the login farm. A refused or failed row is cancelled so the next call can insert.
    auto registrar = [&](int animal, char tipo, const QVariant &outra, const QDate &data, const QTime &hora) {
        EXPECT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("TIPO"), QString(QLatin1Char(tipo)));
        q.definirValor(QStringLiteral("DATA"), data);
        q.definirValor(QStringLiteral("HORA"), hora);
        q.definirValor(tipo == 'E' ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"), outra);
        const ResultadoMovimentoExterno r = GravarMovimentoExterno(q, Fazenda);
        if (q.editando())
            q.cancelar();
        return r;
    };
    // A failure in the animal's update leaves no movement.
    ResultadoMovimentoExterno r = registrar(Falha, 'S', Comprador, Hoje, QTime(8, 0));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")), 0);

    // Refusals: entry without origin, exit without destination.
    EXPECT_EQ(registrar(Vaca, 'E', QVariant(), Hoje, QTime(8, 0)).recusa, 254u);
    EXPECT_EQ(registrar(Vaca, 'S', QVariant(), Hoje, QTime(8, 0)).recusa, 255u);

    // The exit moves the cow to Comprador and sets re-identification to the test day plus 30.
    r = registrar(Vaca, 'S', Comprador, Hoje, QTime(8, 0));
    ASSERT_TRUE(r.gravado) << r.erro.text().toStdString();
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_FAZENDA")).toInt(), Comprador);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("DATA_REIDENTIFICACAO")).toDate(), Hoje.addDays(30));
    // For an exit the origin written is the login farm.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S' AND FG_ID_ORIGEM = ? "
                                    "AND FG_ID_DESTINO = ? AND FG_ID_SESSAO = 1"), {Fazenda, Comprador}), 1);

    // An entry dated before the exit leaves the animal where the exit took it,
    // and its re-identification date (later) as it was.
    r = registrar(Vaca, 'E', OutraFazenda, Hoje.addDays(-2), QTime(9, 0));
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_FAZENDA")).toInt(), Comprador);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("DATA_REIDENTIFICACAO")).toDate(), Hoje.addDays(30));

    // A later entry brings it back to the login farm.
    r = registrar(Vaca, 'E', Comprador, Hoje.addDays(5), QTime(7, 0));
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_FAZENDA")).toInt(), Fazenda);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("DATA_REIDENTIFICACAO")).toDate(), Hoje.addDays(35));
    // Both saved entries get the login farm as destination. The refused entry without origin wrote
    // nothing.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E' AND FG_ID_DESTINO = ?"),
                     {Fazenda}), 2);
}

// Two desks record the same cow's exit: the other desk saves hers (to
// another farm) after this desk's window offered the cow; this save reads
// the cow again and is refused naming her (1021), nothing written. A cow the
// other desk recorded dead is refused with 1020, for an exit or an entry.
TEST_F(Movimentos, UmaSaidaQueOutraMesaJaGravouERecusada)
{
    // A second cow on the login farm, used below for the case where the other connection changes
    // her category.
    animal(202, QStringLiteral("076000000000202"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, ?, 'S')"),
                {Hoje});
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrEXT->abrir());
    // A second connection to the same database plays the other desk.
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());
    Consulta &q = *dm.qrEXT;
    // Only fills the row in q; the save happens later, after the other desk has saved.
    auto preencher = [&](int animal, char tipo) {
        EXPECT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("TIPO"), QString(QLatin1Char(tipo)));
        q.definirValor(QStringLiteral("DATA"), Hoje);
        q.definirValor(QStringLiteral("HORA"), QTime(8, 0));
        q.definirValor(tipo == 'E' ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"), Comprador);
    };
    {
        // The other desk's data module lives only in this block, so it is destroyed before this
        // desk saves.
        TdmBovanta mesa2(outra.connectionName());
        ASSERT_TRUE(mesa2.qrSPE->abrir());
        ASSERT_TRUE(mesa2.qrEXT->abrir());
        // This desk's row is filled while the cow is still on the login farm, before the other
        // desk saves.
        preencher(Vaca, 'S');
        Consulta &q2 = *mesa2.qrEXT;
        ASSERT_TRUE(q2.inserir());
        q2.definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        q2.definirValor(QStringLiteral("TIPO"), QStringLiteral("S"));
        q2.definirValor(QStringLiteral("DATA"), Hoje);
        q2.definirValor(QStringLiteral("HORA"), QTime(7, 0));
        q2.definirValor(QStringLiteral("FG_ID_DESTINO"), OutraFazenda);
        // The other desk's exit to OutraFazenda is saved first.
        ASSERT_TRUE(GravarMovimentoExterno(q2, Fazenda).gravado);
    }
    // The save rereads the cow and finds her on OutraFazenda. The refusal comes with her code in
    // r.animal.
    ResultadoMovimentoExterno r = GravarMovimentoExterno(q, Fazenda);
    EXPECT_EQ(r.recusa, MensagemForaDaFazenda);
    EXPECT_EQ(r.animal, QStringLiteral("076000000000201"));
    q.cancelar();
    // Only the other desk's exit exists, and the cow stays where it took her.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")), 1);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_FAZENDA")).toInt(), OutraFazenda);

    // The category is changed through the other connection, so this desk only learns of it when
    // the save reads the cow again.
    executarSql(outra, QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 202"));
    for (const char tipo : {'S', 'E'}) {
        preencher(202, tipo);
        EXPECT_EQ(GravarMovimentoExterno(q, Fazenda).recusa, MensagemForaDoRebanho);
        // Each refused row is cancelled before the next preencher() inserts.
        q.cancelar();
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")), 1);
    outra.close();
}

TEST_F(Movimentos, CondicaoDosAnimaisDeEntradaESaida)
{
    // Animal 202 is on OutraFazenda and must be the only one offered for an entry.
    animal(202, QStringLiteral("076000000000202"), OutraFazenda);
    animal(203, QStringLiteral("076000000000203"), OutraFazenda, 5);   // dead
    // Vaca's origin and category become null, and she must still be offered for an exit.
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET ORIGEM = NULL, FG_ID_CATEGORIA = NULL WHERE ID_ANIMAL = ?"),
                {Vaca});
    animal(204, QStringLiteral("076000000000204"));
    // Animal 204 is on the login farm with origin 'E'; it is offered for neither an exit nor an
    // entry.
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET ORIGEM = 'E' WHERE ID_ANIMAL = 204"));   // outside animal
    // Animal 205 is created with farm 0 and then given a null farm; it appears in neither list.
    animal(205, QStringLiteral("076000000000205"), 0);
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = NULL WHERE ID_ANIMAL = 205"));
    auto oferecidos = [&](bool entrada) {
        QSqlQuery q(bd.banco());
        // The condition from CondicaoAnimaisMovimentoExterno has a :FAZENDA placeholder, and the
        // login farm is bound to it.
        q.prepare(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE ") + CondicaoAnimaisMovimentoExterno(entrada)
                  + QStringLiteral(" ORDER BY ID_ANIMAL"));
        q.bindValue(QStringLiteral(":FAZENDA"), Fazenda);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<int> r;
        while (q.next())
            r << q.value(0).toInt();
        return r;
    };
    EXPECT_EQ(oferecidos(false), (QList<int>{Vaca, Falha}));   // null origin and null category offered
    // Animal 203 is on the other farm too, but its category 5 keeps it off the entry list.
    EXPECT_EQ(oferecidos(true), (QList<int>{202}));
}

TEST_F(Movimentos, MorteGravaTresLinhasDatadasELiberaONumeroUmaVez)
{
    // "(A)" of the cow's number is held by an animal of another farm, dead,
    // which no list of the login farm shows.
    animal(400, QStringLiteral("(A)000000000201"), OutraFazenda, 5);
    // Session 7 is passed to GravarMorte and expected in the death record's FG_ID_SESSAO.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, ?, 'S')"),
                {Hoje});
    ASSERT_TRUE(dm.qrSPE->abrir());
    Consulta &q = *dm.qrDAD_SAN;
    ASSERT_TRUE(q.abrir());
    const QDate dia(2026, 5, 2);
    const QTime hora(6, 45);

    // Each refusal is checked with its field still empty, and then the field is filled so the next
    // check is reached: animal, then cause, then date.
    ASSERT_TRUE(q.inserir());
    EXPECT_EQ(RecusaGravarMorte(q), RecusaMorte::SemAnimal);
    q.definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
    EXPECT_EQ(RecusaGravarMorte(q), RecusaMorte::SemCausa);
    q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), 2);
    EXPECT_EQ(RecusaGravarMorte(q), RecusaMorte::DataInvalida);
    q.definirValor(QStringLiteral("DATA"), dia);
    q.definirValor(QStringLiteral("HORA"), hora);
    // The last argument asks for the number to be released; the test below passes false and the
    // number stays.
    ResultadoMorte r = GravarMorte(q, 7, Fazenda, true);
    ASSERT_TRUE(r.gravado) << r.erro.text().toStdString();
    EXPECT_EQ(r.liberacao.situacao, ResultadoLiberacao::Liberado);

    QSqlQuery s(bd.banco());
    ASSERT_TRUE(s.exec(QStringLiteral("SELECT TIPO, FG_ID_EVENTO, FG_ID_CAUSA_MORTIS, FG_ID_SESSAO, ID_CATEGORIA_ANTERIOR, "
                                      "DATA, HORA FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1").arg(Vaca)));
    ASSERT_TRUE(s.next());
    // The death record has kind "0", event 84, cause 2 and session 7, and it stores the category 3
    // the cow had before.
    EXPECT_EQ(s.value(0).toString(), QStringLiteral("0"));
    EXPECT_EQ(s.value(1).toInt(), 84);
    EXPECT_EQ(s.value(2).toInt(), 2);
    EXPECT_EQ(s.value(3).toInt(), 7);
    EXPECT_EQ(s.value(4).toInt(), 3);
    EXPECT_EQ(s.value(5).toDate(), dia);
    EXPECT_EQ(s.value(6).toTime(), hora);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_CATEGORIA")).toInt(), 5);
    QSqlQuery m(bd.banco());
    // The death also writes a kind-1 movement from category 3 to 5.
    ASSERT_TRUE(m.exec(QStringLiteral("SELECT TIPO, FG_ID_CATEGORIA_ANTERIOR, FG_ID_CATEGORIA_ATUAL, DATA, HORA, FG_ID_FAZENDA "
                                      "FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1").arg(Vaca)));
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(m.value(1).toInt(), 3);
    EXPECT_EQ(m.value(2).toInt(), 5);
    EXPECT_EQ(m.value(3).toDate(), dia);   // the death's date and time, not today's
    EXPECT_EQ(m.value(4).toTime(), hora);
    EXPECT_EQ(m.value(5).toInt(), Fazenda);
    // Exactly one movement is written for the death.
    EXPECT_FALSE(m.next());
    // The "(A)" form is held by animal 400, so the release uses "(B)". The code loses its first
    // three characters to the prefix, while the tag keeps all of its own.
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("COD_ANIMAL")).toString(), QStringLiteral("(B)000000000201"));
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("TAG")).toString(), QStringLiteral("(B)076000000000201"));

    // Saving the same death again frees nothing more, writes no second
    // movement and keeps the previous category.
    ASSERT_TRUE(q.localizar(QStringLiteral("FG_ID_ANIMAL"), Vaca));
    ASSERT_TRUE(q.editar());
    q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), 3);
    r = GravarMorte(q, 7, Fazenda, true);
    ASSERT_TRUE(r.gravado) << r.erro.text().toStdString();
    EXPECT_EQ(r.liberacao.situacao, ResultadoLiberacao::JaLiberado);
    EXPECT_FALSE(r.categoriaGravada);
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("COD_ANIMAL")).toString(), QStringLiteral("(B)000000000201"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = ?"), {Vaca}), 1);
    // contar reads single values here. Both happen to be 3: the stored previous category is kept,
    // and the cause is the new one, 3.
    EXPECT_EQ(contar(QStringLiteral("SELECT ID_CATEGORIA_ANTERIOR FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ?"), {Vaca}), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_CAUSA_MORTIS FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ?"), {Vaca}), 3);
}

TEST_F(Movimentos, MorteSemLiberarEFalhaNoAnimal)
{
    executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, ?, 'S')"),
                {Hoje});
    ASSERT_TRUE(dm.qrSPE->abrir());
    Consulta &q = *dm.qrDAD_SAN;
    ASSERT_TRUE(q.abrir());
    // Falha comes first: its update fails and must leave nothing, and then Vaca saves normally on
    // the same data set.
    for (int animal : {Falha, Vaca}) {
        ASSERT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), 1);
        q.definirValor(QStringLiteral("DATA"), Hoje);
        // No time is set and false asks for no release.
        const ResultadoMorte r = GravarMorte(q, 7, Fazenda, false);
        EXPECT_EQ(r.gravado, animal == Vaca) << animal;
        // Falha's failed row is still being inserted and is cancelled before the next insert.
        if (q.editando())
            q.cancelar();
    }
    // The failing animal: no death record, no movement, its category kept.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = ?"), {Falha}), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = ?"), {Falha}), 0);
    EXPECT_EQ(colunaAnimal(Falha, QStringLiteral("FG_ID_CATEGORIA")).toInt(), 3);
    // Unticked: the number stays.
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("COD_ANIMAL")).toString(), QStringLiteral("076000000000201"));
    // Without the release the category still becomes 5.
    EXPECT_EQ(colunaAnimal(Vaca, QStringLiteral("FG_ID_CATEGORIA")).toInt(), 5);
}
