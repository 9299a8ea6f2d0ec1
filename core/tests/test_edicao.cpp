// The data set as editor windows use it: a pending row is never dropped,
// the schema's own column facts, empty values stored as null, joined
// columns that follow their key during the edit, filters on any statement
// shape, type-ahead, details that take their master's key, and the save
// and delete every window shares.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "core/dados/catalogocolunas.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/base/variaveis.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Three lots and five animals. Animals 4 and 5 have no category and animal 5 has no lot. Names mix
// upper and lower case for the type-ahead test, and purchase values 10 to 50 drive the filter
// cases.
const char *dados[] = {
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (1, 'A', 'LOTE A')",
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (2, 'B', 'LOTE B')",
    "insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (3, 'C', 'LOTE C')",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, FG_ID_CATEGORIA, VALOR_COMPRA) values (1, 'I1', 'ALFA', 1, 1, 10)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, FG_ID_CATEGORIA, VALOR_COMPRA) values (2, 'I2', 'beta', 1, 2, 20)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, FG_ID_CATEGORIA, VALOR_COMPRA) values (3, 'I3', 'Alfredo', 2, 1, 30)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (4, 'I4', 'BETO', 2, 40)",
    "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (5, 'I5', 'gama', null, 50)",
};

// The joined columns GRUPO and DESCGRUPO come from LOTES and not from the edited table. Tests
// compare sql() with this list to prove an operation left the statement untouched.
const QStringList sqlAnimais = {
    u"SELECT I.*, G.CODIGO AS GRUPO, G.DESCRICAO AS DESCGRUPO"_qs,
    u"FROM ANIMAIS I"_qs,
    u"LEFT JOIN LOTES G ON G.ID_LOTE = I.FG_ID_LOTE"_qs,
    u"WHERE 1 = 1"_qs,
};

// Each test gets a fresh BancoTeste seeded in SetUp. The global Pais is set to "br" before every
// test.
class EdicaoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        for (const char *sql : dados)
            executarSql(banco.banco(), QString::fromUtf8(sql));
        Pais = u"br"_qs;
    }
    // Reads straight from the database through the connection, bypassing Consulta, so checks see
    // what was actually stored and not what the data set holds in memory.
    QVariant valor(const QString &sql) { return valorUnico(banco.banco(), sql); }
    // The animals, ordered by id, writable to ANIMAIS.
    std::unique_ptr<Consulta> animais()
    {
        // Key column and generator name are given so new rows get a key and posts know where to
        // write.
        auto c = std::make_unique<Consulta>(banco.nomeConexao());
        c->definirSQL(sqlAnimais);
        c->definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
        c->definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
        // Selecting ordering 1, the first and only item, makes rows come by id; row 0 is animal 1,
        // row 1 animal 2, and so on.
        c->selecionarOrdenacao(1);
        return c;
    }
    // Every row as "col:col:...", rows joined by ",".
    static QString linhas(Consulta &c)
    {
        QStringList r;
        // Walks from the first row, so the cursor ends past the last row and the caller's position
        // is lost. For a two-column grouped result this yields text such as "1:2,2:1".
        for (c.primeiro(); !c.fim(); c.proximo()) {
            QStringList cols;
            for (const QString &col : c.colunas())
                cols << c.valor(col).toString();
            r << cols.join(u':');
        }
        return r.join(u',');
    }

    BancoTeste banco;
};

// Pairs a label for SCOPED_TRACE with the action to run on a data set.
struct Operacao
{
    const char *nome;
    std::function<bool(Consulta &)> fazer;
};

// Each entry re-runs, closes or reshapes the statement, which would discard a pending row; every
// one must be refused while a row is pending unless the data set asks to post first.
const Operacao operacoesDeComando[] = {
    {"reopen", [](Consulta &c) { return c.abrir(); }},
    {"refresh", [](Consulta &c) { return c.atualizar(); }},
    {"close", [](Consulta &c) { return c.fechar(); }},
    {"statement", [](Consulta &c) { return c.definirSQL(c.sql()); }},
    {"condition", [](Consulta &c) { return c.substituirCondicao(u"WHERE I.ID_ANIMAL > 0"_qs); }},
    {"filter", [](Consulta &c) { return c.definirFiltro(u"I.ID_ANIMAL < :P09"_qs, {{u"P09"_qs, 100}}); }},
    {"ordering", [](Consulta &c) { return c.selecionarOrdenacao(-1); }},
    {"connection", [](Consulta &c) { return c.definirConexao(c.conexao()); }},
};

} // namespace

// Runs every reshaping operation once while editing and once while inserting, on a fresh data set
// each time.
TEST_F(EdicaoTest, PendingRowIsRefusedOrPostedNeverDropped)
{
    for (const Operacao &op : operacoesDeComando) {
        for (const bool inserindo : {false, true}) {
            SCOPED_TRACE(std::string(op.nome) + (inserindo ? " while inserting" : " while editing"));
            auto c = animais();
            ASSERT_TRUE(c->abrir());
            // Row 1 is animal 2, so the edit case changes a row that already exists.
            ASSERT_TRUE(c->irPara(1));
            ASSERT_TRUE(inserindo ? c->inserir() : c->editar());
            // The key is kept so the post below can be checked against the same row in the
            // database.
            const QVariant id = c->valor(u"ID_ANIMAL"_qs);
            const QString texto = u"PENDENTE "_qs + QString::fromLatin1(op.nome);
            c->definirValor(u"NOME"_qs, texto);

            // Refused by default: same state, same values, a reason.
            EXPECT_FALSE(op.fazer(*c));
            EXPECT_EQ(c->estado(), inserindo ? Consulta::Inserindo : Consulta::Editando);
            EXPECT_EQ(c->valor(u"NOME"_qs).toString(), texto);
            EXPECT_EQ(c->valor(u"ID_ANIMAL"_qs), id);
            // The refusal carries its own error code, so callers can tell it from a database
            // failure.
            EXPECT_EQ(c->ultimoErro().nativeErrorCode(), Consulta::CodigoEdicaoPendente);
            EXPECT_FALSE(c->ultimoErro().databaseText().isEmpty());
            // Statement, filter and ordering are checked too, because the condition, filter and
            // ordering operations would change them if they ran.
            EXPECT_EQ(c->sql(), sqlAnimais);
            EXPECT_TRUE(c->filtro().isEmpty());
            EXPECT_EQ(c->ordenacao(), 1);

            // Posted first where the data set asks for it.
            c->definirEdicaoPendente(Consulta::EdicaoPendente::GravarAntes);
            EXPECT_TRUE(op.fazer(*c)) << c->ultimoErro().text().toStdString();
            EXPECT_FALSE(c->editando());
            // Reading back by the kept key proves the pending name was written and not dropped.
            EXPECT_EQ(valor(u"select NOME from ANIMAIS where ID_ANIMAL = "_qs + id.toString()).toString(), texto);
        }
    }
}

// The detail selects animals of the master's current lot through :P00, bound from ID_LOTE. The
// detail then holds an unposted edit of animal 1 while the master is still on lot 1.
TEST_F(EdicaoTest, MasterKeepsItsRowWhileADetailHoldsAPendingRow)
{
    Consulta mestre(banco.nomeConexao()), detalhe(banco.nomeConexao());
    mestre.definirSQL({u"SELECT * FROM LOTES"_qs});
    mestre.definirTabela(u"LOTES"_qs, u"ID_LOTE"_qs, u"GEN_LOTE"_qs);
    mestre.definirOrdenacoes({u"Id=ID_LOTE"_qs});
    mestre.selecionarOrdenacao(1);
    detalhe.definirSQL({u"SELECT * FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = :P00"_qs});
    detalhe.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    detalhe.definirMestre(&mestre, u"ID_LOTE"_qs, u"P00"_qs);
    ASSERT_TRUE(mestre.abrir());
    ASSERT_TRUE(detalhe.abrir());
    ASSERT_TRUE(detalhe.editar());
    detalhe.definirValor(u"NOME"_qs, u"NO DETALHE"_qs);

    const Operacao movimentos[] = {
        {"next", [](Consulta &m) { return m.proximo(); }},
        {"go to", [](Consulta &m) { return m.irPara(2); }},
        {"insert", [](Consulta &m) { return m.inserir(); }},
        {"reopen", [](Consulta &m) { return m.abrir(); }},
        {"close", [](Consulta &m) { return m.fechar(); }},
        {"ordering", [](Consulta &m) { return m.selecionarOrdenacao(-1); }},
        {"delete", [](Consulta &m) { return m.excluir(); }},
    };
    // Every move, insert, reopen, close, reordering or delete on the master is refused. The master
    // stays on lot 1 in browse state, and the detail keeps its state and value.
    for (const Operacao &op : movimentos) {
        SCOPED_TRACE(op.nome);
        EXPECT_FALSE(op.fazer(mestre));
        EXPECT_EQ(mestre.valor(u"ID_LOTE"_qs).toInt(), 1);
        EXPECT_EQ(mestre.estado(), Consulta::Navegando);
        EXPECT_EQ(mestre.ultimoErro().nativeErrorCode(), Consulta::CodigoEdicaoPendente);
        EXPECT_EQ(detalhe.estado(), Consulta::Editando);
        EXPECT_EQ(detalhe.valor(u"NOME"_qs).toString(), u"NO DETALHE"_qs);
    }

    // A detail that posts first lets the master go on.
    detalhe.definirEdicaoPendente(Consulta::EdicaoPendente::GravarAntes);
    // Moving the master posts the detail first, then the detail follows to lot 2, which holds
    // animals 3 and 4.
    ASSERT_TRUE(mestre.proximo());
    EXPECT_EQ(valor(u"select NOME from ANIMAIS where ID_ANIMAL = 1"_qs).toString(), u"NO DETALHE"_qs);
    // Fetching everything makes the loaded count the full number of rows, 2, and not just a first
    // batch.
    detalhe.buscarTudo();
    EXPECT_EQ(detalhe.quantidadeCarregada(), 2);
    EXPECT_EQ(detalhe.valor(u"FG_ID_LOTE"_qs).toInt(), 2);
}

// A new detail row must get the master's current key written into its foreign key column, whether
// that column is read from the detail's condition or given outright.
TEST_F(EdicaoTest, NewDetailRowTakesItsMastersKey)
{
    // Two diet regimes are seeded so the master has a second row to move to.
    executarSql(banco.banco(), u"insert into REGIMES_ALIMENTARES (ID_REGIME, CODIGO) values (7, 'R7')"_qs);
    executarSql(banco.banco(), u"insert into REGIMES_ALIMENTARES (ID_REGIME, CODIGO) values (8, 'R8')"_qs);
    struct Caso
    {
        const char *nome;
        QStringList sql;
        QString tabela, chave, gerador, colunaDetalhe, chaveEstrangeira;
        const char *mestreSql, *colunaMestre;
    };
    // In the first case no detail column is given, so it must be read from "CR.FG_ID_REGIME =
    // :ID_REGIME". In the second case the condition compares two columns with :ID_LOTE, so
    // FG_ID_LOTE is given explicitly.
    const Caso casos[] = {
        {"column read from the condition",
         {u"SELECT CR.*, I.CODIGO AS CODINSUMO FROM COMPOSICOES_REGIMES CR"_qs,
          u"LEFT JOIN INSUMOS I ON I.ID_INSUMO = CR.FG_ID_INSUMO"_qs, u"WHERE CR.FG_ID_REGIME = :ID_REGIME"_qs},
         u"COMPOSICOES_REGIMES"_qs, u"ID_COMPOSICAO_REGIMES"_qs, u"GEN_COMPOSICAO_REGIME"_qs, QString(), u"FG_ID_REGIME"_qs,
         "SELECT * FROM REGIMES_ALIMENTARES ORDER BY ID_REGIME", "ID_REGIME"},
        {"column given",
         {u"SELECT * FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE_INICIAL = :ID_LOTE OR FG_ID_LOTE = :ID_LOTE"_qs},
         u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs, u"FG_ID_LOTE"_qs, u"FG_ID_LOTE"_qs,
         "SELECT * FROM LOTES ORDER BY ID_LOTE", "ID_LOTE"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Consulta mestre(banco.nomeConexao()), detalhe(banco.nomeConexao());
        mestre.definirSQL({QString::fromLatin1(k.mestreSql)});
        detalhe.definirSQL(k.sql);
        detalhe.definirTabela(k.tabela, k.chave, k.gerador);
        // The parameter name equals the master column name here, because both statements use
        // :ID_REGIME or :ID_LOTE.
        detalhe.definirMestre(&mestre, QString::fromLatin1(k.colunaMestre), QString::fromLatin1(k.colunaMestre), k.colunaDetalhe);
        ASSERT_TRUE(mestre.abrir());
        // The master moves to its next row before the detail opens; the detail's new row must
        // carry that row's key.
        ASSERT_TRUE(mestre.proximo());
        const QVariant chaveMestre = mestre.valor(QString::fromLatin1(k.colunaMestre));
        ASSERT_TRUE(detalhe.abrir()) << detalhe.ultimoErro().text().toStdString();
        // Both cases must resolve to the same foreign key column that the posted row is later
        // checked on.
        EXPECT_EQ(detalhe.colunaDetalhe(), k.chaveEstrangeira);
        ASSERT_TRUE(detalhe.inserir());
        EXPECT_EQ(detalhe.valor(k.chaveEstrangeira), chaveMestre);
        ASSERT_TRUE(detalhe.gravar()) << detalhe.ultimoErro().text().toStdString();
        // The stored foreign key is read back by the detail's new key to confirm the post wrote
        // the master's value.
        EXPECT_EQ(valor(u"select "_qs + k.chaveEstrangeira + u" from "_qs + k.tabela + u" where "_qs + k.chave
                        + u" = "_qs + detalhe.valor(k.chave).toString()),
                  chaveMestre);
    }
}

// Column type, size, scale, nullability and default must be read from the database catalogue per
// table. A data set must then mark columns that are not stored columns of its table as read-only.
TEST_F(EdicaoTest, ColumnFactsComeFromTheSchema)
{
    struct Caso
    {
        const char *tabela, *coluna;
        TipoColuna tipo;
        int tamanho, escala;
        bool anulavel, obrigatoria;
        QVariant padrao;
    };
    // For example, COMPOSICOES_REGIMES.VALOR is a decimal of scale 2 with default 100.0. Its id
    // column is not nullable and therefore required, with no default.
    const Caso casos[] = {
        {"COMPOSICOES_REGIMES", "VALOR", TipoColuna::Decimal, 0, 2, true, false, 100.0},
        {"COMPOSICOES_REGIMES", "ID_COMPOSICAO_REGIMES", TipoColuna::Inteiro, 0, 0, false, true, QVariant()},
        {"ANIMAIS", "COD_ANIMAL", TipoColuna::Texto, 15, 0, true, false, QVariant()},
        {"ANIMAIS", "APTIDAO", TipoColuna::Texto, 1, 0, true, false, u"C"_qs},
        {"ANIMAIS", "STATUS", TipoColuna::Texto, 1, 0, true, false, u"0"_qs},
        {"ANIMAIS", "DATA_NASCIMENTO", TipoColuna::Data, 0, 0, true, false, QVariant()},
        {"ANIMAIS", "OBSERVACAO", TipoColuna::Texto, 2000, 0, true, false, QVariant()},
        {"COBERTURAS", "HORA", TipoColuna::Hora, 0, 0, true, false, QVariant()},
        {"FUNCIONARIOS", "NOME", TipoColuna::Texto, 60, 0, false, true, QVariant()},
        {"COMPOSICOES_RACIAIS", "VALOR", TipoColuna::Real, 0, 0, true, false, QVariant()},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.tabela) + "." + k.coluna);
        QSqlError erro;
        const auto lista = CatalogoColunas::colunas(banco.nomeConexao(), QString::fromLatin1(k.tabela), &erro);
        ASSERT_FALSE(erro.isValid()) << erro.text().toStdString();
        auto it = std::find_if(lista.begin(), lista.end(), [&](const MetadadosColuna &m) { return m.nome == QLatin1String(k.coluna); });
        ASSERT_NE(it, lista.end());
        EXPECT_EQ(it->tipo, k.tipo);
        EXPECT_EQ(it->tamanho, k.tamanho);
        EXPECT_EQ(it->escala, k.escala);
        EXPECT_EQ(it->anulavel, k.anulavel);
        EXPECT_EQ(it->obrigatoria(), k.obrigatoria);
        EXPECT_EQ(it->padrao, k.padrao);
        // temPadrao must be true exactly where a default exists, so a column with no default never
        // reports one.
        EXPECT_EQ(it->temPadrao, !k.padrao.isNull());
    }

    // In a data set: what is not a stored column of its table is read-only
    // and never written, even under a name the table has.
    Consulta c(banco.nomeConexao());
    c.definirSQL({u"SELECT CR.ID_COMPOSICAO_REGIMES, CR.FG_ID_REGIME, CR.VALOR,"_qs,
                  u"  I.ID_INSUMO AS FG_ID_INSUMO, I.CODIGO AS CODINSUMO, CR.VALOR * 2 AS DOBRO"_qs,
                  u"FROM COMPOSICOES_REGIMES CR"_qs, u"LEFT JOIN INSUMOS I ON I.ID_INSUMO = CR.FG_ID_INSUMO"_qs});
    c.definirTabela(u"COMPOSICOES_REGIMES"_qs, u"ID_COMPOSICAO_REGIMES"_qs, u"GEN_COMPOSICAO_REGIME"_qs);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    for (const char *col : {"FG_ID_INSUMO", "CODINSUMO", "DOBRO"})
        EXPECT_TRUE(c.metadados(QString::fromLatin1(col)).somenteLeitura) << col;
    for (const char *col : {"ID_COMPOSICAO_REGIMES", "FG_ID_REGIME", "VALOR"})
        EXPECT_FALSE(c.metadados(QString::fromLatin1(col)).somenteLeitura) << col;
    // A joined column still gets its type from the catalogue, even though it cannot be written.
    EXPECT_EQ(c.metadados(u"CODINSUMO"_qs).tipo, TipoColuna::Texto);
    ASSERT_TRUE(c.inserir());
    c.definirValor(u"FG_ID_REGIME"_qs, 7);
    // This value lands in a read-only column, so the insert must ignore it and store FG_ID_INSUMO
    // as null.
    c.definirValor(u"FG_ID_INSUMO"_qs, 99);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select count(*) from COMPOSICOES_REGIMES where FG_ID_REGIME = 7 and FG_ID_INSUMO is null"_qs).toInt(), 1);
}

// Each case starts a new row, checks it shows the table default, then empties the value as a
// widget would. The empty value must be stored and read back as null rather than letting the
// default fill it.
TEST_F(EdicaoTest, EmptiedValueIsStoredAsNullEvenWhereTheTableHasADefault)
{
    struct Caso
    {
        const char *nome;
        QStringList sql;
        QString tabela, chave, gerador, coluna;
        QVariant mostrado;   // what a new row starts with
        QVariant emptied;    // what the emptied widget gives
    };
    // VALOR shows 100.0 and is cleared with an invalid QVariant. APTIDAO shows "C" and is cleared
    // with "", and CASTRADO shows "N" and is cleared with a single blank.
    const Caso casos[] = {
        {"diet share", {u"SELECT * FROM COMPOSICOES_REGIMES"_qs}, u"COMPOSICOES_REGIMES"_qs, u"ID_COMPOSICAO_REGIMES"_qs,
         u"GEN_COMPOSICAO_REGIME"_qs, u"VALOR"_qs, 100.0, QVariant()},
        {"aptitude", sqlAnimais, u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs, u"APTIDAO"_qs, u"C"_qs, u""_qs},
        {"flag", sqlAnimais, u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs, u"CASTRADO"_qs, u"N"_qs, u" "_qs},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Consulta c(banco.nomeConexao());
        c.definirSQL(k.sql);
        c.definirTabela(k.tabela, k.chave, k.gerador);
        ASSERT_TRUE(c.abrir());
        ASSERT_TRUE(c.inserir());
        EXPECT_EQ(c.valor(k.coluna), k.mostrado);
        c.definirValor(k.coluna, k.emptied);
        EXPECT_TRUE(c.valor(k.coluna).isNull());
        ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
        const QString onde = u" from "_qs + k.tabela + u" where "_qs + k.chave + u" = "_qs + c.valor(k.chave).toString();
        EXPECT_EQ(valor(u"select count(*)"_qs + onde + u" and "_qs + k.coluna + u" is null"_qs).toInt(), 1);
        // After the post the data set re-reads the row, so a default applied by the database would
        // show up here.
        EXPECT_TRUE(c.valor(k.coluna).isNull());   // read back after the post
    }
    // A default nobody touched is stored as shown.
    auto a = animais();
    ASSERT_TRUE(a->abrir());
    ASSERT_TRUE(a->inserir());
    ASSERT_TRUE(a->gravar());
    EXPECT_EQ(valor(u"select SEXO || APTIDAO || LISTAR from ANIMAIS where ID_ANIMAL = "_qs + a->valor(u"ID_ANIMAL"_qs).toString()).toString(),
              u"MCN"_qs);
}

// Empty and all-blank texts in one-character code columns become null, both when editing row 0 and
// when inserting. That gives two rows with all four columns null and none holding an empty string.
TEST_F(EdicaoTest, OneCharacterCodeNeverStoresAnEmptyText)
{
    auto c = animais();
    ASSERT_TRUE(c->abrir());
    const char *colunas[] = {"SEXO", "STATUS", "APARTE", "ORIGEM"};
    const char *vazios[] = {"", " ", "   ", ""};
    ASSERT_TRUE(c->editar());
    for (size_t i = 0; i < std::size(colunas); ++i)
        c->definirValor(QString::fromLatin1(colunas[i]), QString::fromLatin1(vazios[i]));
    ASSERT_TRUE(c->gravar()) << c->ultimoErro().text().toStdString();
    ASSERT_TRUE(c->inserir());
    for (size_t i = 0; i < std::size(colunas); ++i)
        c->definirValor(QString::fromLatin1(colunas[i]), QString::fromLatin1(vazios[i]));
    ASSERT_TRUE(c->gravar()) << c->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select count(*) from ANIMAIS where SEXO is null and STATUS is null and APARTE is null and ORIGEM is null"_qs).toInt(), 2);
    EXPECT_EQ(valor(u"select count(*) from ANIMAIS where SEXO = '' or STATUS = '' or APARTE = '' or ORIGEM = ''"_qs).toInt(), 0);
}

// The join sits on the FROM line, one item has no AS, and the statement has its own ORDER BY.
// Changing the foreign key must still refresh the joined columns from the animal row.
TEST_F(EdicaoTest, JoinedColumnsFollowTheirKeyInAStatementWithItsOwnOrder)
{
    executarSql(banco.banco(), u"insert into DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO) values (1, 1, '1')"_qs);
    Consulta c(banco.nomeConexao());
    // The join on the FROM line, an item without AS, and an ORDER BY of the
    // statement's own: the statement is read whole, its joins still followed.
    c.definirSQL({u"SELECT DS.*, A.COD_ANIMAL ANIMAL, A.NOME AS DNOME"_qs,
                  u"FROM DADOS_SANITARIOS DS LEFT JOIN ANIMAIS A ON DS.FG_ID_ANIMAL = A.ID_ANIMAL"_qs,
                  u"ORDER BY DS.ID_DADO_SANITARIO"_qs});
    c.definirTabela(u"DADOS_SANITARIOS"_qs, u"ID_DADO_SANITARIO"_qs, u"GEN_DADO_SANITARIO"_qs);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    // The data set must not be read by keys for this statement shape.
    EXPECT_FALSE(c.lidaPorChaves());
    ASSERT_TRUE(c.editar());
    c.definirValor(u"FG_ID_ANIMAL"_qs, 2);
    EXPECT_EQ(c.valor(u"ANIMAL"_qs).toString(), u"I2"_qs);
    EXPECT_EQ(c.valor(u"DNOME"_qs).toString(), u"beta"_qs);
    // Cancelling drops the edit so nothing changed here reaches the table.
    c.cancelar();
}

// The catalogue caches columns and keys per connection; lookups on LOTES after an ALTER TABLE see
// the old columns until esquecer drops the cache for that connection.
TEST_F(EdicaoTest, TheCatalogueForgetsItsColumnsAndKeysWhenAsked)
{
    const QString conexao = banco.nomeConexao();
    // The table name is given in lower case and still resolves, so lookups do not depend on case.
    EXPECT_EQ(CatalogoColunas::chavePrimaria(conexao, u"lotes"_qs), u"ID_LOTE"_qs);
    EXPECT_EQ(CatalogoColunas::chavePrimaria(conexao, u"INVENTARIOANIMAIS"_qs), QString());   // two columns
    EXPECT_TRUE(CatalogoColunas::nomes(conexao, u"LOTES"_qs).contains(u"CODIGO"_qs));
    executarSql(banco.banco(), u"alter table LOTES add EXTRA integer"_qs);
    EXPECT_FALSE(CatalogoColunas::nomes(conexao, u"LOTES"_qs).contains(u"EXTRA"_qs));   // read once
    CatalogoColunas::esquecer(conexao);
    EXPECT_TRUE(CatalogoColunas::nomes(conexao, u"LOTES"_qs).contains(u"EXTRA"_qs));
    EXPECT_EQ(CatalogoColunas::chavePrimaria(conexao, u"LOTES"_qs), u"ID_LOTE"_qs);
}

TEST_F(EdicaoTest, JoinedColumnsFollowTheirKeyDuringTheEdit)
{
    executarSql(banco.banco(), u"insert into DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO) values (1, 1, '1')"_qs);
    Consulta c(banco.nomeConexao());
    c.definirSQL({u"SELECT DS.*, A.COD_ANIMAL AS ANIMAL, A.NOME AS DNOME, CT.CODIGO AS CATEGORIA,"_qs,
                  u"  E.CODIGO AS EVENTO, E.CARENCIA"_qs,
                  u"FROM DADOS_SANITARIOS DS"_qs,
                  u"LEFT JOIN ANIMAIS A ON A.ID_ANIMAL = DS.FG_ID_ANIMAL"_qs,
                  u"LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA"_qs,
                  u"LEFT JOIN EVENTOS_SANITARIOS E ON E.ID_EVENTO_SANITARIO = DS.FG_ID_EVENTO"_qs});
    c.definirTabela(u"DADOS_SANITARIOS"_qs, u"ID_DADO_SANITARIO"_qs, u"GEN_DADO_SANITARIO"_qs);
    ASSERT_TRUE(c.abrir());
    // Category codes come from rows the schema already holds, so they are read rather than written
    // into the test.
    const QString categoria1 = valor(u"select CODIGO from CATEGORIAS where ID_CATEGORIA = 1"_qs).toString();
    const QString categoria2 = valor(u"select CODIGO from CATEGORIAS where ID_CATEGORIA = 2"_qs).toString();
    ASSERT_EQ(c.valor(u"CATEGORIA"_qs).toString(), categoria1);

    ASSERT_TRUE(c.editar());
    struct Passo { QVariant animal; QVariant codigo, nome, categoria; };
    // CATEGORIA hangs off the animal through a second join. Animal 4 has no category, a null key
    // clears all three columns, and key 999 matches no animal, so all three come back null.
    const Passo passos[] = {
        {2, u"I2"_qs, u"beta"_qs, categoria2},                 // the chained join follows too
        {4, u"I4"_qs, u"BETO"_qs, QVariant()},                 // an animal without category
        {QVariant(), QVariant(), QVariant(), QVariant()},      // no animal
        {999, QVariant(), QVariant(), QVariant()},             // a key that is nowhere
        {3, u"I3"_qs, u"Alfredo"_qs, categoria1},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.animal.toString().toStdString());
        c.definirValor(u"FG_ID_ANIMAL"_qs, p.animal);
        for (const auto &[coluna, esperado] : {std::pair{u"ANIMAL"_qs, p.codigo}, std::pair{u"DNOME"_qs, p.nome},
                                               std::pair{u"CATEGORIA"_qs, p.categoria}}) {
            if (esperado.isNull())
                EXPECT_TRUE(c.valor(coluna).isNull()) << coluna.toStdString();
            else
                EXPECT_EQ(c.valor(coluna), esperado) << coluna.toStdString();
        }
    }
    // A second foreign key in the same edit must refresh its own joined column, EVENTO,
    // independently of the animal joins.
    const QVariant evento = valor(u"select min(ID_EVENTO_SANITARIO) from EVENTOS_SANITARIOS"_qs);
    c.definirValor(u"FG_ID_EVENTO"_qs, evento);
    EXPECT_EQ(c.valor(u"EVENTO"_qs), valor(u"select CODIGO from EVENTOS_SANITARIOS where ID_EVENTO_SANITARIO = "_qs + evento.toString()));
    c.cancelar();
    // Cancelling restores both the key and the joined columns of the stored row, animal 1 with
    // code I1.
    EXPECT_EQ(c.valor(u"ANIMAL"_qs).toString(), u"I1"_qs);

    // A new row shows the joined columns of the keys it starts with.
    c.definirPadrao(u"FG_ID_ANIMAL"_qs, 2);
    ASSERT_TRUE(c.inserir());
    EXPECT_EQ(c.valor(u"DNOME"_qs).toString(), u"beta"_qs);
}

// A filter with parameter P09 = 35 must be placed correctly in each statement shape. Clearing the
// filter must give back the statement text unchanged.
TEST_F(EdicaoTest, FilterFindsItsPlaceInEveryStatementShape)
{
    struct Caso
    {
        const char *nome;
        QStringList sql;
        QString filtro;
        QString esperado;
        QStringList ordenacoes = {};
        int ordenacao = 0;
    };
    // Worked case: VALOR_COMPRA between 0 and 35 keeps animals 1, 2 and 3. Animals 1 and 2 are in
    // lot 1 and animal 3 in lot 2, hence "1:2,2:1"; HAVING COUNT(*) > 1 then leaves only "1:2". In
    // the subquery case, lots other than A hold animals 3 and 4, and only 3 is under 35. In the
    // union, the filter acts on the combined ID: animal 1 drops out, while 101 and 102 stay.
    const Caso casos[] = {
        {"group by after the condition",
         {u"SELECT I.FG_ID_LOTE, COUNT(*) AS QTD"_qs, u"FROM ANIMAIS I"_qs, u"WHERE I.VALOR_COMPRA > 0"_qs,
          u"GROUP BY I.FG_ID_LOTE"_qs, u"ORDER BY 1"_qs},
         u"I.VALOR_COMPRA < :P09"_qs, u"1:2,2:1"_qs},
        {"group by and having",
         {u"SELECT I.FG_ID_LOTE, COUNT(*) AS QTD"_qs, u"FROM ANIMAIS I"_qs, u"WHERE I.VALOR_COMPRA > 0"_qs,
          u"GROUP BY I.FG_ID_LOTE"_qs, u"HAVING COUNT(*) > 1"_qs, u"ORDER BY 1"_qs},
         u"I.VALOR_COMPRA < :P09"_qs, u"1:2"_qs},
        {"group by without a condition",
         {u"SELECT FG_ID_LOTE, COUNT(*) AS QTD"_qs, u"FROM ANIMAIS"_qs, u"GROUP BY FG_ID_LOTE"_qs, u"ORDER BY 1"_qs},
         u"FG_ID_LOTE IS NOT NULL"_qs, u"1:2,2:2"_qs},
        {"a condition with OR, its own ordering",
         {u"SELECT ID_ANIMAL FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = 1 OR FG_ID_LOTE = 2"_qs, u"ORDER BY ID_ANIMAL DESC"_qs},
         u"VALOR_COMPRA < :P09"_qs, u"3,2,1"_qs},
        {"an ordering item replaces the statement's own",
         {u"SELECT ID_ANIMAL FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = 1 OR FG_ID_LOTE = 2"_qs, u"ORDER BY ID_ANIMAL DESC"_qs},
         u"VALOR_COMPRA < :P09"_qs, u"1,2,3"_qs, {u"Id=ID_ANIMAL"_qs}, 1},
        {"a subquery after the condition",
         {u"SELECT I.ID_ANIMAL FROM ANIMAIS I"_qs, u"WHERE I.FG_ID_LOTE IN (SELECT ID_LOTE FROM LOTES"_qs,
          u"  WHERE CODIGO <> 'A')"_qs, u"ORDER BY I.ID_ANIMAL"_qs},
         u"I.VALOR_COMPRA < :P09"_qs, u"3"_qs},
        {"union",
         {u"SELECT ID_ANIMAL AS ID, NOME AS TEXTO FROM ANIMAIS"_qs, u"WHERE FG_ID_LOTE = 1"_qs, u"UNION ALL"_qs,
          u"SELECT ID_LOTE + 100, DESCRICAO FROM LOTES"_qs, u"WHERE ID_LOTE < 3"_qs, u"ORDER BY 1"_qs},
         u"ID > 1 AND ID < 135"_qs, u"2:beta,101:LOTE A,102:LOTE B"_qs},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Consulta c(banco.nomeConexao());
        c.definirSQL(k.sql);
        if (!k.ordenacoes.isEmpty()) {
            c.definirOrdenacoes(k.ordenacoes);
            c.selecionarOrdenacao(k.ordenacao);
        }
        // The union case's filter has no :P09, yet the parameter is passed anyway and must not
        // make the filter fail.
        ASSERT_TRUE(c.definirFiltro(k.filtro, {{u"P09"_qs, 35}}));
        ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString() << "\n" << c.textoSQL().toStdString();
        EXPECT_EQ(linhas(c), k.esperado) << c.textoSQL().toStdString();
        // Without the filter the statement is itself again.
        c.definirFiltro(QString());
        if (k.ordenacoes.isEmpty()) {
            // The exact text is compared only where no ordering item was chosen, because a chosen
            // item replaces the statement's ORDER BY.
            EXPECT_EQ(c.textoSQL(), k.sql.join(u'\n'));
        }
    }
}

// Type-ahead on NOME ignores case, starts at the current row itself, and wraps to the top past the
// end. When nothing matches, the current row stays.
TEST_F(EdicaoTest, TypeAheadFindsTheNextRowBeginningWithTheText)
{
    auto c = animais();
    // A batch of two means "gama" at row 4 is not loaded when the search starts and must be
    // fetched along the way.
    c->definirTamanhoLote(2);   // the search fetches as it goes
    ASSERT_TRUE(c->abrir());
    struct Passo { int partida; const char *texto; bool acha; int id; };
    // From row 1, "AL" skips ALFA at row 0 and finds Alfredo, id 3. From row 3, "alf" wraps round
    // to row 0. "I" matches no name, only codes, so it fails and row 0 stays.
    const Passo passos[] = {
        {0, "ga", true, 5},       // fetched on the way
        {0, "al", true, 1},       // the current row itself
        {1, "AL", true, 3},       // from the current row on
        {3, "alf", true, 1},      // past the end, again from the top
        {3, "b", true, 4},
        {4, "bETa", true, 2},
        {1, "bet", true, 2},
        {2, "BET", true, 4},
        {2, "z", false, 3},       // no row: the current one stays
        {0, "I", false, 1},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(std::string(p.texto) + " from " + std::to_string(p.partida));
        ASSERT_TRUE(c->irPara(p.partida));
        EXPECT_EQ(c->localizarInicio(u"nome"_qs, QString::fromLatin1(p.texto)), p.acha);
        EXPECT_EQ(c->valor(u"ID_ANIMAL"_qs).toInt(), p.id);
    }
    // A lower-case "i5" in another column finds code I5 at row 4, the last row.
    EXPECT_TRUE(c->localizarInicio(u"COD_ANIMAL"_qs, u"i5"_qs));
    EXPECT_EQ(c->linhaAtual(), 4);
}

// The shared save, cancel and delete helpers report through GravadorMensagens, which records each
// message and supplies queued answers to questions. A failed save must leave the row pending, with
// its values kept.
TEST_F(EdicaoTest, SaveAndDeleteShowErrorsAndKeepTheRow)
{
    GravadorMensagens gravador;
    Consulta f(banco.nomeConexao());
    f.definirSQL({u"SELECT * FROM FUNCIONARIOS"_qs});
    f.definirTabela(u"FUNCIONARIOS"_qs, u"ID_FUNCIONARIO"_qs, u"GEN_FUNCIONARIO"_qs);
    // The title set here is what the missing-value message must quote.
    f.definirTitulo(u"NOME"_qs, u"Nome"_qs);
    ASSERT_TRUE(f.abrir());
    const int antes = valor(u"select count(*) from FUNCIONARIOS"_qs).toInt();

    // A required column left empty: the error is shown, the row waits.
    ASSERT_TRUE(f.inserir());
    f.definirValor(u"LOGIN"_qs, u"NOVO"_qs);
    // NOME is required and empty, so the save fails, and exactly one message names the column by
    // its title 'Nome'.
    EXPECT_FALSE(GravarRegistro(f));
    EXPECT_EQ(f.estado(), Consulta::Inserindo);
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_TRUE(gravador.textos[0].texto.contains(u"'Nome'"_qs)) << gravador.textos[0].texto.toStdString();
    f.definirValor(u"NOME"_qs, u"FULANO"_qs);
    EXPECT_TRUE(GravarRegistro(f));
    EXPECT_EQ(valor(u"select count(*) from FUNCIONARIOS"_qs).toInt(), antes + 1);
    EXPECT_TRUE(GravarRegistro(f));   // nothing pending

    // A duplicate key: message 41, nothing written.
    ASSERT_TRUE(f.inserir());
    // Reusing the smallest existing id forces a duplicate key on post.
    f.definirValor(u"ID_FUNCIONARIO"_qs, valor(u"select min(ID_FUNCIONARIO) from FUNCIONARIOS"_qs));
    f.definirValor(u"NOME"_qs, u"OUTRO"_qs);
    gravador.limpar();
    EXPECT_FALSE(GravarRegistro(f));
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{41});
    // CancelarRegistro sets the global CancelandoEdicao flag. It is cleared before the call to
    // prove the call set it, and cleared again afterwards so later code starts from false.
    CancelandoEdicao = false;
    CancelarRegistro(f);
    EXPECT_TRUE(CancelandoEdicao);
    EXPECT_EQ(f.estado(), Consulta::Navegando);
    CancelandoEdicao = false;

    // Delete: refusal, the question, then the delete.
    ASSERT_TRUE(f.localizar(u"NOME"_qs, u"FULANO"_qs));
    struct Caso { const char *nome; unsigned recusa; std::deque<int> respostas; bool exclui; std::vector<unsigned> mensagens; };
    // The callback's code 204 refuses the delete before any question is asked. With no refusal,
    // question 3 is asked: "no" keeps the row and "yes" deletes it. The "yes" case must stay last,
    // because after it the row is gone.
    const Caso casos[] = {
        {"still used", 204, {}, false, {204}},
        {"answered no", 0, {RespostaNao}, false, {3}},
        {"answered yes", 0, {RespostaSim}, true, {3}},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        gravador.limpar();
        gravador.respostas = k.respostas;
        EXPECT_EQ(ExcluirRegistro(f, 3, [&](const Consulta &) { return k.recusa; }), k.exclui);
        EXPECT_EQ(gravador.numeros(), k.mensagens);
        EXPECT_EQ(valor(u"select count(*) from FUNCIONARIOS where NOME = 'FULANO'"_qs).toInt(), k.exclui ? 0 : 1);
    }
}
