#include "bancorascunho.h"
#include "dados/consulta.h"
#include "dados/modeloconsulta.h"
#include "dados/transacao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoRascunho;

namespace {

const char *esquema = R"(
create table GRUPOS (ID_GRUPO integer not null primary key, CODIGO varchar(10), DESCRICAO varchar(30));
create table ITENS (ID_ITEM integer not null primary key, CODIGO varchar(10) not null,
  DESCRICAO varchar(50), FG_ID_GRUPO integer references GRUPOS(ID_GRUPO),
  VALOR numeric(15,2) default 0, ATIVO char(1) default 'S', FG_ID_GRUPO_INICIAL integer);
create unique index UQ_ITENS_CODIGO on ITENS (CODIGO);
create generator GEN_ITEM;
set generator GEN_ITEM to 100;
commit;
insert into GRUPOS values (1, 'A', 'GRUPO A');
insert into GRUPOS values (2, 'B', 'GRUPO B');
insert into GRUPOS values (3, 'C', 'GRUPO C');
insert into ITENS (ID_ITEM, CODIGO, DESCRICAO, FG_ID_GRUPO, VALOR) values (1, 'I1', 'O''BRIEN', 1, 10);
insert into ITENS (ID_ITEM, CODIGO, DESCRICAO, FG_ID_GRUPO, VALOR) values (2, 'I2', '100% PURO', 1, 20);
insert into ITENS (ID_ITEM, CODIGO, DESCRICAO, FG_ID_GRUPO, VALOR) values (3, 'I3', '100 PURO', 2, 30);
insert into ITENS (ID_ITEM, CODIGO, DESCRICAO, FG_ID_GRUPO, VALOR) values (4, 'I4', 'A_B', 2, 40);
insert into ITENS (ID_ITEM, CODIGO, DESCRICAO, FG_ID_GRUPO, VALOR) values (5, 'I5', 'AXB', null, 50);
)";

const QStringList sqlItens = {
    u"SELECT I.*, G.CODIGO AS GRUPO"_qs,
    u"FROM ITENS I"_qs,
    u"LEFT JOIN GRUPOS G ON G.ID_GRUPO = I.FG_ID_GRUPO"_qs,
    u"WHERE 1 = 1"_qs,
};

QList<int> ids(Consulta &c, const QString &coluna = u"ID_ITEM"_qs)
{
    QList<int> r;
    for (c.primeiro(); !c.fim(); c.proximo())
        r << c.valor(coluna).toInt();
    return r;
}

int contar(const BancoRascunho &b, const QString &sql)
{
    QSqlQuery q(b.bd());
    q.exec(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

class ConsultaTest : public ::testing::Test
{
protected:
    BancoRascunho banco{QString::fromUtf8(esquema)};
};

} // namespace

TEST(ConsultaParametros, NamesSkipQuotesAndComments)
{
    EXPECT_EQ(Consulta::nomesParametros(u"SELECT ':X', \":Y\" FROM T -- :Z\n/* :W */ WHERE A = :P01 AND B = :P00 OR C = :P01"_qs),
              (QStringList{u"P01"_qs, u"P00"_qs}));
}

TEST_F(ConsultaTest, NamedParameterUsedTwiceBindsBoth)
{
    Consulta c(banco.nome);
    c.definirSQL({u"SELECT ID_ITEM FROM ITENS"_qs, u"WHERE FG_ID_GRUPO = :P00 OR ID_ITEM = :P00"_qs});
    c.definirOrdenacoes({u"Id=ID_ITEM"_qs});
    c.selecionarOrdenacao(1);
    c.definirParametro(u"P00"_qs, 2);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(ids(c), (QList<int>{2, 3, 4}));
    // A parameter never set is bound as null: no row matches.
    c.limparParametros();
    ASSERT_TRUE(c.abrir());
    EXPECT_TRUE(c.vazia());
    EXPECT_TRUE(c.fim());
}

TEST_F(ConsultaTest, ReplacedConditionFindsTypedTextExactly)
{
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirOrdenacoes({u"Id=I.ID_ITEM"_qs});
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
        ASSERT_TRUE(c.substituirCondicao(u"WHERE I.DESCRICAO LIKE :P00 ESCAPE '\\'"_qs));
        c.definirParametro(u":P00"_qs, PadraoContendo(k.digitado));
        ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
        EXPECT_EQ(ids(c), k.esperado) << k.digitado.toStdString();
    }
    EXPECT_EQ(c.sql().last(), u"WHERE I.DESCRICAO LIKE :P00 ESCAPE '\\'"_qs);
}

TEST_F(ConsultaTest, FilterIsAndedWithWholeCondition)
{
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.substituirCondicao(u"WHERE I.FG_ID_GRUPO = 1 OR I.FG_ID_GRUPO = 2"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ITEM"_qs});
    c.selecionarOrdenacao(1);
    c.definirFiltro(u"I.VALOR > :P05"_qs);
    c.definirParametro(u"P05"_qs, 15);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(ids(c), (QList<int>{2, 3, 4}));
    c.definirFiltro(QString());
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(ids(c), (QList<int>{1, 2, 3, 4}));
}

TEST_F(ConsultaTest, OrderingItemsSwitchDirectionAndKeepCurrentRow)
{
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirTabela(u"ITENS"_qs, u"ID_ITEM"_qs);
    QList<QStringList> nomes;
    QList<int> mudou;
    QObject::connect(&c, &Consulta::ordenacoesDefinidas, [&](const QStringList &n) { nomes << n; });
    QObject::connect(&c, &Consulta::ordenacaoMudou, [&](int n) { mudou << n; });
    c.definirOrdenacoes({u"Código=I.CODIGO;I.CODIGO DESC"_qs, u"Valor=I.VALOR"_qs});
    ASSERT_EQ(nomes.size(), 1);
    EXPECT_EQ(nomes.at(0), (QStringList{u"Código"_qs, u"Valor"_qs}));
    c.selecionarOrdenacao(1);
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(ids(c), (QList<int>{1, 2, 3, 4, 5}));
    c.irPara(1);   // item 2
    ASSERT_TRUE(c.selecionarOrdenacao(-2));
    EXPECT_EQ(mudou.last(), -2);
    EXPECT_EQ(c.valor(u"id_item"_qs).toInt(), 2);   // same row after reordering
    EXPECT_EQ(c.linhaAtual(), 3);
    EXPECT_EQ(ids(c), (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_FALSE(c.selecionarOrdenacao(3));
}

TEST_F(ConsultaTest, InsertTakesGeneratorKeyRunsHooksAndRereadsJoinedColumns)
{
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirTabela(u"ITENS"_qs, u"ID_ITEM"_qs, u"GEN_ITEM"_qs);
    c.definirPadrao(u"ativo"_qs, u"N"_qs);
    QStringList ordem;
    c.aoInserir = [&](Consulta &q) { ordem << u"novo:"_qs + q.valor(u"ID_ITEM"_qs).toString(); };
    c.antesDeGravar = [&](Consulta &q) {
        ordem << u"antes"_qs;
        if (q.nulo(u"FG_ID_GRUPO_INICIAL"_qs) && !q.nulo(u"FG_ID_GRUPO"_qs))
            q.definirValor(u"FG_ID_GRUPO_INICIAL"_qs, q.valor(u"FG_ID_GRUPO"_qs));
    };
    c.depoisDeGravar = [&](Consulta &q) { ordem << u"depois:"_qs + QString::number(q.estado()); };
    ASSERT_TRUE(c.abrir());
    c.irPara(2);
    ASSERT_TRUE(c.inserir());
    EXPECT_EQ(c.estado(), Consulta::Inserindo);
    EXPECT_EQ(c.valor(u"ID_ITEM"_qs).toInt(), 101);
    EXPECT_EQ(c.valor(u"ATIVO"_qs).toString(), u"N"_qs);
    EXPECT_EQ(c.quantidadeCarregada(), 6);
    c.definirValor(u"Codigo"_qs, u"NOVO"_qs);
    c.definirValor(u"FG_ID_GRUPO"_qs, 3);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(ordem, (QStringList{u"novo:101"_qs, u"antes"_qs, u"depois:1"_qs}));
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"C"_qs);              // from the join
    EXPECT_DOUBLE_EQ(c.valor(u"VALOR"_qs).toDouble(), 0.0);           // the table's default
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where ID_ITEM = 101 and FG_ID_GRUPO_INICIAL = 3 and ATIVO = 'N'"_qs), 1);

    // Edit then cancel restores; edit then post writes only what changed.
    ASSERT_TRUE(c.editar());
    c.definirValor(u"DESCRICAO"_qs, u"DESCARTADA"_qs);
    c.cancelar();
    EXPECT_TRUE(c.valor(u"DESCRICAO"_qs).isNull());
    ASSERT_TRUE(c.editar());
    c.definirValor(u"DESCRICAO"_qs, u"ALTERADA"_qs);
    c.definirValor(u"FG_ID_GRUPO"_qs, 1);
    ASSERT_TRUE(c.gravar());
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"A"_qs);
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where ID_ITEM = 101 and DESCRICAO = 'ALTERADA' and FG_ID_GRUPO_INICIAL = 3"_qs), 1);

    // Cancelled insert writes nothing and leaves the buffer as it was.
    ASSERT_TRUE(c.inserir());
    EXPECT_EQ(c.valor(u"ID_ITEM"_qs).toInt(), 102);
    c.definirValor(u"CODIGO"_qs, u"NUNCA"_qs);
    c.cancelar();
    EXPECT_EQ(c.estado(), Consulta::Navegando);
    EXPECT_EQ(c.quantidadeCarregada(), 6);
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where CODIGO = 'NUNCA'"_qs), 0);

    // Delete.
    ASSERT_TRUE(c.localizar(u"ID_ITEM"_qs, 101));
    ASSERT_TRUE(c.excluir());
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where ID_ITEM = 101"_qs), 0);
    EXPECT_EQ(c.quantidadeCarregada(), 5);
}

TEST_F(ConsultaTest, FailedPostKeepsTheRowInItsState)
{
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirTabela(u"ITENS"_qs, u"ID_ITEM"_qs, u"GEN_ITEM"_qs);
    ASSERT_TRUE(c.abrir());
    ASSERT_TRUE(c.inserir());
    c.definirValor(u"CODIGO"_qs, u"I1"_qs);   // duplicate
    EXPECT_FALSE(c.gravar());
    EXPECT_TRUE(c.ultimoErro().isValid());
    EXPECT_EQ(c.estado(), Consulta::Inserindo);
    c.definirValor(u"CODIGO"_qs, u"I9"_qs);
    EXPECT_TRUE(c.gravar());
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where CODIGO = 'I9'"_qs), 1);
}

TEST_F(ConsultaTest, MultiRowWriteIsAllOrNothingInsideATransaction)
{
    auto inserir = [&](int id, const QString &codigo) {
        QSqlQuery q(banco.bd());
        q.prepare(u"INSERT INTO ITENS (ID_ITEM, CODIGO) VALUES (:P00, :P01)"_qs);
        q.bindValue(u":P00"_qs, id);
        q.bindValue(u":P01"_qs, codigo);
        return q.exec();
    };
    {
        Transacao t(banco.nome);
        ASSERT_TRUE(t.ativa());
        ASSERT_TRUE(inserir(200, u"T1"_qs));
        ASSERT_TRUE(inserir(201, u"T2"_qs));
        ASSERT_FALSE(inserir(202, u"I1"_qs));  // duplicate code: the action fails halfway
        // the guard goes away without confirmar()
    }
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where ID_ITEM >= 200"_qs), 0);
    EXPECT_FALSE(Transacao::emTransacao(banco.nome));

    // Without a guard each statement commits on its own.
    ASSERT_TRUE(inserir(300, u"A1"_qs));
    ASSERT_FALSE(inserir(301, u"I1"_qs));
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where ID_ITEM >= 300"_qs), 1);

    // Posts of a data set go into the guard's transaction too.
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirTabela(u"ITENS"_qs, u"ID_ITEM"_qs, u"GEN_ITEM"_qs);
    ASSERT_TRUE(c.abrir());
    {
        Transacao t(banco.nome);
        for (const char *codigo : {"X1", "X2"}) {
            ASSERT_TRUE(c.inserir());
            c.definirValor(u"CODIGO"_qs, QString::fromLatin1(codigo));
            ASSERT_TRUE(c.gravar());
        }
        {
            Transacao interna(banco.nome);   // joins the outer one
            ASSERT_TRUE(inserir(400, u"X3"_qs));
            EXPECT_TRUE(interna.confirmar());
        }
        EXPECT_EQ(contar(banco, u"select count(*) from ITENS where CODIGO starting with 'X'"_qs), 3);
        ASSERT_TRUE(t.confirmar());
    }
    EXPECT_EQ(contar(banco, u"select count(*) from ITENS where CODIGO starting with 'X'"_qs), 3);
}

TEST_F(ConsultaTest, DetailFollowsTheMastersCurrentRow)
{
    Consulta mestre(banco.nome), detalhe(banco.nome);
    mestre.definirSQL({u"SELECT * FROM GRUPOS"_qs});
    mestre.definirOrdenacoes({u"Id=ID_GRUPO"_qs});
    mestre.selecionarOrdenacao(1);
    mestre.definirTabela(u"GRUPOS"_qs, u"ID_GRUPO"_qs);
    detalhe.definirSQL({u"SELECT * FROM ITENS"_qs, u"WHERE FG_ID_GRUPO = :P00"_qs});
    detalhe.definirOrdenacoes({u"Id=ID_ITEM"_qs});
    detalhe.selecionarOrdenacao(1);
    detalhe.definirMestre(&mestre, u"ID_GRUPO"_qs, u"P00"_qs);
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
    mestre.definirTabela(u"GRUPOS"_qs, u"ID_GRUPO"_qs);
    mestre.inserir();
    mestre.definirValor(u"ID_GRUPO"_qs, 9);
    mestre.cancelar();
    EXPECT_EQ(ids(detalhe), (QList<int>{1, 2}));
}

TEST_F(ConsultaTest, ModelFetchesLazilyAndSharesTheCurrentRow)
{
    {
        Transacao t(banco.nome);
        QSqlQuery q(banco.bd());
        q.prepare(u"INSERT INTO ITENS (ID_ITEM, CODIGO, VALOR) VALUES (:P00, :P01, :P02)"_qs);
        for (int i = 1000; i < 2000; ++i) {
            q.bindValue(u":P00"_qs, i);
            q.bindValue(u":P01"_qs, u"M"_qs + QString::number(i));
            q.bindValue(u":P02"_qs, i / 4.0);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(t.confirmar());
    }
    Consulta c(banco.nome);
    c.definirSQL(sqlItens);
    c.definirTabela(u"ITENS"_qs, u"ID_ITEM"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ITEM"_qs});
    c.selecionarOrdenacao(1);
    c.definirTamanhoLote(50);
    ModeloConsulta m(&c);
    m.definirTamanhoLote(200);
    c.definirTitulo(u"codigo"_qs, u"Código"_qs);
    c.definirVisivel(u"ATIVO"_qs, false);
    ASSERT_TRUE(c.abrir());
    EXPECT_EQ(m.rowCount(), 50);
    EXPECT_TRUE(m.canFetchMore(QModelIndex()));
    m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), u"Código"_qs);
    EXPECT_EQ(m.columnCount(), c.colunas().size() - 1);
    EXPECT_EQ(m.data(m.index(5, 1)).toString(), u"M1000"_qs);
    int busca = 0;
    while (m.canFetchMore(QModelIndex())) {
        m.fetchMore(QModelIndex());
        ++busca;
    }
    EXPECT_EQ(m.rowCount(), 1005);
    EXPECT_EQ(busca, 4);

    // Two holders of the query see one current row.
    c.irPara(0);
    QList<int> lista, ficha;
    QObject::connect(&c, &Consulta::linhaAtualMudou, [&](int l) { lista << l; });
    QObject::connect(&c, &Consulta::linhaAtualMudou, [&](int l) { ficha << l; });
    c.irPara(7);
    EXPECT_EQ(lista, QList<int>{7});
    EXPECT_EQ(ficha, QList<int>{7});
    EXPECT_EQ(c.valor(u"CODIGO"_qs).toString(), u"M1002"_qs);
    EXPECT_EQ(ModeloConsulta::textoValor(1234.5), u"1.234,50"_qs);
}
