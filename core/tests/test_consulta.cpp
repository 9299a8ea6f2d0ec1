/*
 * Exercises Consulta, a navigable SQL data set, and ModeloConsulta, the item model over it,
 * against the database that BancoTeste opens. The fixture fills three LOTES and five ANIMAIS rows.
 * Most tests then configure a Consulta in a fixed order before calling abrir(): statement lines,
 * then orderings and the selected one, then parameters or a filter. They read the result back
 * through the ids helper, which walks the current row to the end. Writes go through inserir,
 * editar, gravar, cancelar and excluir with hooks, Transacao guards group statements on one
 * connection, and signals report ordering changes, row moves and fetch errors.
 */
#include "tests/support/bancoteste.h"
#include "core/dados/consulta.h"
#include "core/dados/modeloconsulta.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

namespace {

// Rows for every ConsultaTest, run in this order, with the lots before the animals that refer to
// them. The names differ by a quote, a percent sign or an underscore, so a LIKE test can tell a
// literal match from a wildcard one. Animal 5 has no lot, and purchase values run from 10 to 50 in
// id order.
const char *dados[] = {
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (1, 'A', 'LOTE A')",
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (2, 'B', 'LOTE B')",
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (3, 'C', 'LOTE C')",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (1, 'I1', 'O''BRIEN', 1, 10)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (2, 'I2', '100% PURO', 1, 20)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (3, 'I3', '100 PURO', 2, 30)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (4, 'I4', 'A_B', 2, 40)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (5, 'I5', 'AXB', null, 50)",
};

// Statement lines for the join tests. The LEFT JOIN keeps animal 5, whose lot is null, with a null
// GRUPO. The last line is the one substituirCondicao swaps, as the sql().last() check after the
// LIKE cases shows.
const QStringList sqlItens = {
    u"SELECT I.*, G.CODIGO AS GRUPO"_qs,
    u"FROM ANIMAIS I"_qs,
    u"LEFT JOIN LOTES G ON G.ID_LOTE = I.FG_ID_LOTE"_qs,
    u"WHERE 1 = 1"_qs,
};

// Moves the current row from the first row to past the last. After a call, fim() is true and the
// caller's position is gone. Returns the column as ints, in the data set's order.
QList<int> ids(Consulta &c, const QString &coluna = u"ID_ANIMAL"_qs)
{
    QList<int> r;
    for (c.primeiro(); !c.fim(); c.proximo())
        r << c.valor(coluna).toInt();
    return r;
}

// Runs a raw statement on the fixture's connection, bypassing Consulta, and returns the first
// column of its first row. It gives -1 when there is no row, which is also what a failed statement
// yields, since exec's result is not checked.
int contar(const BancoTeste &b, const QString &sql)
{
    QSqlQuery q(b.banco());
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

class ConsultaTest : public ::testing::Test
{
protected:
    // A fatal assertion here stops the test before its body runs, so no test works on a
    // half-filled database. Each statement gets its own query, so the error text shown belongs to
    // the insert that failed.
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        for (const char *sql : dados) {
            QSqlQuery q(banco.banco());
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        }
    }
    BancoTeste banco;
};

} // namespace

TEST(ConsultaParametros, NamesSkipQuotesAndComments)
{
    EXPECT_EQ(Consulta::nomesParametros(u"SELECT ':X', \":Y\" FROM T -- :Z\n/* :W */ WHERE A = :P01 AND B = :P00 OR C = :P01"_qs),
              (QStringList{u"P01"_qs, u"P00"_qs}));
}

// One definirParametro call binds both uses of P00. With 2, the lot test gives animals 3 and 4 and
// the id test gives animal 2, so in ascending id order the rows are 2, 3, 4.
TEST_F(ConsultaTest, NamedParameterUsedTwiceBindsBoth)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL({u"SELECT ID_ANIMAL FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = :P00 OR ID_ANIMAL = :P00"_qs});
    c.definirOrdenacoes({u"Id=ID_ANIMAL"_qs});
    // Ordering numbers count from 1, and the sign gives the direction, as selecionarOrdenacao(-2)
    // in the ordering test shows.
    c.selecionarOrdenacao(1);
    c.definirParametro(u"P00"_qs, 2);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(ids(c), (QList<int>{2, 3, 4}));
    // A parameter never set is bound as null: no row matches.
    c.limparParametros();
    ASSERT_TRUE(c.abrir());
    // An empty result is both vazia() and at fim(), so a loop like the one in ids() runs zero
    // times.
    EXPECT_TRUE(c.vazia());
    EXPECT_TRUE(c.fim());
}

// Each case swaps in a LIKE condition with a backslash escape and binds PadraoContendo of the
// typed text. The expected rows need the quote, percent sign and underscore to arrive as data. For
// example, "0%" finds '100% PURO' but not '100 PURO', and "_" finds 'A_B' but not 'AXB'. A null
// text matches all five animals.
TEST_F(ConsultaTest, ReplacedConditionFindsTypedTextExactly)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    c.selecionarOrdenacao(1);
    struct Caso { QString digitado; QList<int> esperado; };
    const Caso casos[] = {
        {u"O'B"_qs, {1}},          // a quote is data, not SQL
        {u"0%"_qs, {2}},           // "%" finds a percent sign only
        {u"_"_qs, {4}},            // "_" finds an underscore only
        {u"PURO"_qs, {2, 3}},
        {u"' OR 1=1 --"_qs, {}},
        {QString(), {1, 2, 3, 4, 5}},
    };
    for (const Caso &k : casos) {
        // The condition is replaced on every pass. The check after the loop shows that the
        // statement ends with this one condition, not a growing chain.
        ASSERT_TRUE(c.substituirCondicao(u"WHERE I.NOME LIKE :P00 ESCAPE '\\'"_qs));
        // The name is written here with its colon, while other tests write P00. Both spellings
        // must bind the same parameter for these cases to pass.
        c.definirParametro(u":P00"_qs, PadraoContendo(k.digitado));
        ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
        EXPECT_EQ(ids(c), k.esperado) << k.digitado.toStdString();
    }
    EXPECT_EQ(c.sql().last(), u"WHERE I.NOME LIKE :P00 ESCAPE '\\'"_qs);
}

// The filter is ANDed with the condition as a whole. The condition keeps animals 1 to 4, and
// VALOR_COMPRA > 15 then drops animal 1 (value 10), leaving 2, 3, 4. If the filter were joined
// only to the last OR term, animal 1 would stay in through lot 1.
TEST_F(ConsultaTest, FilterIsAndedWithWholeCondition)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.substituirCondicao(u"WHERE I.FG_ID_LOTE = 1 OR I.FG_ID_LOTE = 2"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    c.selecionarOrdenacao(1);
    c.definirFiltro(u"I.VALOR_COMPRA > :P05"_qs);
    c.definirParametro(u"P05"_qs, 15);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(ids(c), (QList<int>{2, 3, 4}));
    // An empty filter removes the extra clause. The condition still leaves out animal 5, which has
    // no lot.
    c.definirFiltro(QString());
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(ids(c), (QList<int>{1, 2, 3, 4}));
}

TEST_F(ConsultaTest, OrderingItemsSwitchDirectionAndKeepCurrentRow)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
    QList<QStringList> nomes;
    QList<int> mudou;
    QObject::connect(&c, &Consulta::ordenacoesDefinidas, [&](const QStringList &n) { nomes << n; });
    QObject::connect(&c, &Consulta::ordenacaoMudou, [&](int n) { mudou << n; });
    c.definirOrdenacoes({u"Código=I.COD_ANIMAL;I.COD_ANIMAL DESC"_qs, u"Valor=I.VALOR_COMPRA"_qs});
    // ordenacoesDefinidas fires once per definirOrdenacoes call and carries only the titles, the
    // text before each '='.
    ASSERT_EQ(nomes.size(), 1);
    EXPECT_EQ(nomes.at(0), (QStringList{u"Código"_qs, u"Valor"_qs}));
    c.selecionarOrdenacao(1);
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(ids(c), (QList<int>{1, 2, 3, 4, 5}));
    // irPara takes a 0-based row, so row 1 is animal 2 in ascending code order.
    c.irPara(1);   // item 2
    // -2 selects the second ordering, descending. Values 50 down to 10 give ids 5, 4, 3, 2, 1,
    // which puts animal 2 (value 20) at row 3.
    ASSERT_TRUE(c.selecionarOrdenacao(-2));
    EXPECT_EQ(mudou.last(), -2);
    // Column names match regardless of case.
    EXPECT_EQ(c.valor(u"id_animal"_qs).toInt(), 2);   // same row after reordering
    EXPECT_EQ(c.linhaAtual(), 3);
    EXPECT_EQ(ids(c), (QList<int>{5, 4, 3, 2, 1}));
    // Only two orderings are defined, so 3 is refused.
    EXPECT_FALSE(c.selecionarOrdenacao(3));
}

// Walks one row through an insert, a post, an edit then cancel, an edit then post, a cancelled
// insert and a delete. inserir takes the key from the GEN_ANIMAL generator, and aoInserir already
// sees it as 1001. antesDeGravar copies FG_ID_LOTE into FG_ID_LOTE_INICIAL only while the latter
// is null. So the insert stores 3, and a later edit that moves the row to lot 1 keeps 3.
TEST_F(ConsultaTest, InsertTakesGeneratorKeyRunsHooksAndRereadsJoinedColumns)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    // The default is given by the lowercase name, and LISTAR reads S right after inserir.
    c.definirPadrao(u"listar"_qs, u"S"_qs);
    QStringList ordem;
    c.aoInserir = [&](Consulta &q) { ordem << u"novo:"_qs + q.valor(u"ID_ANIMAL"_qs).toString(); };
    c.antesDeGravar = [&](Consulta &q) {
        ordem << u"antes"_qs;
        if (q.nulo(u"FG_ID_LOTE_INICIAL"_qs) && !q.nulo(u"FG_ID_LOTE"_qs))
            q.definirValor(u"FG_ID_LOTE_INICIAL"_qs, q.valor(u"FG_ID_LOTE"_qs));
    };
    c.depoisDeGravar = [&](Consulta &q) { ordem << u"depois:"_qs + QString::number(q.estado()); };
    ASSERT_TRUE(c.abrir());
    c.irPara(2);
    ASSERT_TRUE(c.inserir());
    EXPECT_EQ(c.estado(), Consulta::Inserindo);
    EXPECT_EQ(c.valor(u"ID_ANIMAL"_qs).toInt(), 1001);
    EXPECT_EQ(c.valor(u"LISTAR"_qs).toString(), u"S"_qs);
    // The new row is counted in the loaded buffer before it is posted: five rows plus one.
    EXPECT_EQ(c.quantidadeCarregada(), 6);
    c.definirValor(u"Cod_Animal"_qs, u"NOVO"_qs);
    c.definirValor(u"FG_ID_LOTE"_qs, 3);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    // Hook order: aoInserir on inserir, antesDeGravar before the write, then depoisDeGravar after
    // it, when estado() is 1.
    EXPECT_EQ(ordem, (QStringList{u"novo:1001"_qs, u"antes"_qs, u"depois:1"_qs}));
    // After the post the row is read again. GRUPO comes from the join on lot 3 and SEXO from the
    // table's default, and neither was set here.
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"C"_qs);              // from the join
    EXPECT_EQ(c.valor(u"SEXO"_qs).toString(), u"M"_qs);               // the table's default
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL = 1001 and FG_ID_LOTE_INICIAL = 3 and LISTAR = 'S'"_qs), 1);

    // Edit then cancel restores; edit then post writes only what changed.
    ASSERT_TRUE(c.editar());
    c.definirValor(u"NOME"_qs, u"DESCARTADA"_qs);
    c.cancelar();
    // NOME was never set on the insert, so cancelling the edit brings back null.
    EXPECT_TRUE(c.valor(u"NOME"_qs).isNull());
    ASSERT_TRUE(c.editar());
    c.definirValor(u"NOME"_qs, u"ALTERADA"_qs);
    c.definirValor(u"FG_ID_LOTE"_qs, 1);
    ASSERT_TRUE(c.gravar());
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"A"_qs);
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL = 1001 and NOME = 'ALTERADA' and FG_ID_LOTE_INICIAL = 3"_qs), 1);

    // Cancelled insert writes nothing and leaves the buffer as it was.
    ASSERT_TRUE(c.inserir());
    EXPECT_EQ(c.valor(u"ID_ANIMAL"_qs).toInt(), 1002);
    c.definirValor(u"COD_ANIMAL"_qs, u"NUNCA"_qs);
    c.cancelar();
    EXPECT_EQ(c.estado(), Consulta::Navegando);
    // The cancelled row leaves the buffer, so the count stays at the five original rows plus 1001.
    EXPECT_EQ(c.quantidadeCarregada(), 6);
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where COD_ANIMAL = 'NUNCA'"_qs), 0);

    // Delete.
    ASSERT_TRUE(c.localizar(u"ID_ANIMAL"_qs, 1001));
    // localizar made 1001 current; excluir removes it from the database and from the buffer, so
    // the count goes from 6 to 5.
    ASSERT_TRUE(c.excluir());
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL = 1001"_qs), 0);
    EXPECT_EQ(c.quantidadeCarregada(), 5);
}

// A failed post leaves the row in Inserindo with its values, and ultimoErro holds the database
// error. The key can then be corrected and gravar called again.
TEST_F(ConsultaTest, FailedPostKeepsTheRowInItsState)
{
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    ASSERT_TRUE(c.abrir());
    ASSERT_TRUE(c.inserir());
    // Overwrites the generated key with animal 1's id.
    c.definirValor(u"ID_ANIMAL"_qs, 1);   // key already taken
    EXPECT_FALSE(c.gravar());
    EXPECT_TRUE(c.ultimoErro().isValid());
    EXPECT_EQ(c.estado(), Consulta::Inserindo);
    c.definirValor(u"ID_ANIMAL"_qs, 777);
    EXPECT_TRUE(c.gravar());
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL = 777"_qs), 1);
}

TEST_F(ConsultaTest, MultiRowWriteIsAllOrNothingInsideATransaction)
{
    // This uses a raw QSqlQuery on the fixture's connection, so each insert joins whatever
    // transaction a guard on that connection has opened.
    auto inserir = [&](int id, const QString &codigo) {
        QSqlQuery q(banco.banco());
        q.prepare(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL) VALUES (:P00, :P01)"_qs);
        q.bindValue(u":P00"_qs, id);
        q.bindValue(u":P01"_qs, codigo);
        return q.exec();
    };
    {
        // t leaves its scope without confirmar, so the inserts of 200 and 201 are undone along
        // with the failed one.
        Transacao t(banco.nomeConexao());
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(inserir(200, u"T1"_qs));
        ASSERT_TRUE(inserir(201, u"T2"_qs));
        ASSERT_FALSE(inserir(1, u"T3"_qs));  // key taken: the action fails halfway
        // the guard goes away without confirmar()
    }
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL between 200 and 299"_qs), 0);
    EXPECT_FALSE(Transacao::emTransacao(banco.nomeConexao()));

    // Without a guard each statement commits on its own.
    ASSERT_TRUE(inserir(300, u"A1"_qs));
    ASSERT_FALSE(inserir(1, u"A2"_qs));
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where ID_ANIMAL between 300 and 399"_qs), 1);

    // Posts of a data set go into the guard's transaction too.
    Consulta c(banco.nomeConexao());
    // This data set uses the same connection name, so its posts run inside the guard's
    // transaction.
    c.definirSQL(sqlItens);
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    ASSERT_TRUE(c.abrir());
    {
        Transacao t(banco.nomeConexao());
        for (const char *codigo : {"X1", "X2"}) {
            ASSERT_TRUE(c.inserir());
            c.definirValor(u"COD_ANIMAL"_qs, QString::fromLatin1(codigo));
            ASSERT_TRUE(c.gravar());
        }
        {
            Transacao interna(banco.nomeConexao());   // joins the outer one
            ASSERT_TRUE(inserir(400, u"X3"_qs));
            EXPECT_TRUE(interna.confirmar());
        }
        // Counted on the same connection while the outer transaction is still open: X1 and X2 from
        // the posts, plus X3.
        EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where COD_ANIMAL starting with 'X'"_qs), 3);
        ASSERT_TRUE(t.confirmar());
    }
    EXPECT_EQ(contar(banco, u"select count(*) from ANIMAIS where COD_ANIMAL starting with 'X'"_qs), 3);

    // A list opened inside a transaction keeps all its rows after the commit.
    Consulta lista(banco.nomeConexao());
    lista.definirSQL({u"SELECT ID_ANIMAL FROM ANIMAIS"_qs});
    // A batch of 2 makes the open read only two rows while the transaction is active, so the rest
    // must be fetched after the commit.
    lista.definirTamanhoLote(2);
    {
        Transacao t(banco.nomeConexao());
        ASSERT_TRUE(lista.abrir());
        EXPECT_EQ(lista.quantidadeCarregada(), 2);
        ASSERT_TRUE(t.confirmar());
    }
    lista.buscarTudo();
    EXPECT_EQ(lista.quantidadeCarregada(), contar(banco, u"select count(*) from ANIMAIS"_qs));
    EXPECT_FALSE(lista.ultimoErro().isValid());
}

// definirMestre ties the detail's P00 to the master's ID_LOTE. Each move of the master refreshes
// the detail without another abrir: lot 1 gives animals 1 and 2, lot 2 gives 3 and 4, and lot 3
// has none.
TEST_F(ConsultaTest, DetailFollowsTheMastersCurrentRow)
{
    Consulta mestre(banco.nomeConexao()), detalhe(banco.nomeConexao());
    mestre.definirSQL({u"SELECT * FROM LOTES"_qs});
    mestre.definirOrdenacoes({u"Id=ID_LOTE"_qs});
    mestre.selecionarOrdenacao(1);
    mestre.definirTabela(u"LOTES"_qs, u"ID_LOTE"_qs);
    detalhe.definirSQL({u"SELECT * FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = :P00"_qs});
    detalhe.definirOrdenacoes({u"Id=ID_ANIMAL"_qs});
    detalhe.selecionarOrdenacao(1);
    detalhe.definirMestre(&mestre, u"ID_LOTE"_qs, u"P00"_qs);
    ASSERT_TRUE(mestre.abrir());
    ASSERT_TRUE(detalhe.abrir());
    EXPECT_EQ(ids(detalhe), (QList<int>{1, 2}));
    mestre.proximo();
    EXPECT_EQ(ids(detalhe), (QList<int>{3, 4}));
    mestre.proximo();
    EXPECT_TRUE(detalhe.vazia());
    mestre.primeiro();
    EXPECT_EQ(ids(detalhe), (QList<int>{1, 2}));
    // A new master row has no details yet.
    mestre.definirTabela(u"LOTES"_qs, u"ID_LOTE"_qs);
    mestre.inserir();
    mestre.definirValor(u"ID_LOTE"_qs, 9);
    // After the cancel the master is back on lot 1, so the detail shows 1 and 2 again.
    mestre.cancelar();
    EXPECT_EQ(ids(detalhe), (QList<int>{1, 2}));
}

TEST_F(ConsultaTest, ModelFetchesLazilyAndSharesTheCurrentRow)
{
    {
        // A thousand extra animals, ids 2000 to 2999, are committed first so the model has batches
        // to fetch. The one prepared insert is reused with new bindings for each row.
        Transacao t(banco.nomeConexao());
        QSqlQuery q(banco.banco());
        q.prepare(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, VALOR_COMPRA) VALUES (:P00, :P01, :P02)"_qs);
        for (int i = 2000; i < 3000; ++i) {
            q.bindValue(u":P00"_qs, i);
            q.bindValue(u":P01"_qs, u"M"_qs + QString::number(i));
            q.bindValue(u":P02"_qs, i / 4.0);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(t.confirmar());
    }
    Consulta c(banco.nomeConexao());
    c.definirSQL(sqlItens);
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    c.selecionarOrdenacao(1);
    // The data set's batch of 50 sets how many rows the open reads. The model's batch of 200 sets
    // how many each fetchMore reads.
    c.definirTamanhoLote(50);
    ModeloConsulta m(&c);
    m.definirTamanhoLote(200);
    // The title is set by a lowercase name. ID_ANIMAL is hidden, so the model has one column fewer
    // and its column 0 is COD_ANIMAL.
    c.definirTitulo(u"cod_animal"_qs, u"Código"_qs);
    c.definirVisivel(u"ID_ANIMAL"_qs, false);
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(m.rowCount(), 50);
    EXPECT_TRUE(m.canFetchMore(QModelIndex()));
    m.fetchMore(QModelIndex());
    // 50 rows from the open plus 200 from one fetch gives 250.
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), u"Código"_qs);
    EXPECT_EQ(m.columnCount(), c.colunas().size() - 1);
    // In id order the rows are animals 1 to 5 and then 2000 onward, so row 5 is animal 2000.
    EXPECT_EQ(m.data(m.index(5, 0)).toString(), u"M2000"_qs);
    int busca = 0;
    while (m.canFetchMore(QModelIndex())) {
        m.fetchMore(QModelIndex());
        ++busca;
    }
    EXPECT_EQ(m.rowCount(), 1005);
    // The remaining 755 rows at 200 per fetch reach 450, 650, 850 and then 1005: four fetches, the
    // last one partial.
    EXPECT_EQ(busca, 4);

    // Two holders of the query see one current row.
    c.irPara(0);
    QList<int> lista, ficha;
    QObject::connect(&c, &Consulta::linhaAtualMudou, [&](int l) { lista << l; });
    QObject::connect(&c, &Consulta::linhaAtualMudou, [&](int l) { ficha << l; });
    c.irPara(7);
    EXPECT_EQ(lista, QList<int>{7});
    EXPECT_EQ(ficha, QList<int>{7});
    // Row 7 is animal 2002.
    EXPECT_EQ(c.valor(u"COD_ANIMAL"_qs).toString(), u"M2002"_qs);
    // Formatted with a dot for thousands, a comma for decimals and two decimal places.
    EXPECT_EQ(ModeloConsulta::textoValor(1234.5), u"1.234,50"_qs);
}

TEST_F(ConsultaTest, AnErrorWhileReadingRowsIsReported)
{
    // The third animal divides by zero when its row is read, after the open.
    Consulta c(banco.nomeConexao());
    // Rows come in id order, so animals 1 and 2 are read and animal 3's row fails.
    c.definirSQL({u"SELECT ID_ANIMAL, 1 / (ID_ANIMAL - 3) AS X FROM ANIMAIS"_qs, u"ORDER BY ID_ANIMAL"_qs});
    QList<QSqlError> erros;
    QObject::connect(&c, &Consulta::erroAoBuscar, [&erros](const QSqlError &e) { erros << e; });
    // With a batch of 100, the failing row is in the open's own batch. With a batch of 1, the open
    // reads only animal 1, and the failure comes during buscarTudo. In both cases abrir still
    // returns true.
    for (int lote : {100, 1}) {   // in the open's first batch, and in a later one
        erros.clear();
        c.definirTamanhoLote(lote);
        ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
        c.buscarTudo();
        EXPECT_LE(c.quantidadeCarregada(), 2) << lote;   // the rows before it stay
        // The signal fires exactly once, even though buscarTudo asks for more rows after the
        // failure.
        ASSERT_EQ(erros.size(), 1) << lote;
        EXPECT_TRUE(erros[0].isValid());
        EXPECT_EQ(c.ultimoErro().nativeErrorCode(), erros[0].nativeErrorCode());
    }
    // Reading to the end without a fault reports nothing.
    erros.clear();
    Consulta boa(banco.nomeConexao());
    QObject::connect(&boa, &Consulta::erroAoBuscar, [&erros](const QSqlError &e) { erros << e; });
    boa.definirSQL(sqlItens);
    // A batch of 2 reads the five rows over several fetches without any signal.
    boa.definirTamanhoLote(2);
    ASSERT_TRUE(boa.abrir());
    boa.buscarTudo();
    EXPECT_EQ(boa.quantidadeCarregada(), 5);
    EXPECT_TRUE(erros.isEmpty());
}
