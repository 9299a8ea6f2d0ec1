// Lists read by keys in short transactions, and two users on one row.
#include "bancoteste.h"
#include "dados/consulta.h"
#include "dados/errobd.h"
#include "dados/modeloconsulta.h"
#include "dados/motorbd.h"
#include "dados/transacao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::segundaConexao;
using bovanta::teste::valorUnico;

namespace {

const QStringList sqlAnimais = {
    u"SELECT I.*, G.CODIGO AS GRUPO"_qs,
    u"FROM ANIMAIS I"_qs,
    u"LEFT JOIN LOTES G ON G.ID_LOTE = I.FG_ID_LOTE"_qs,
    u"WHERE 1 = 1"_qs,
};

// The transactions the engine has open for a connection, seen from another.
int transacoesAbertas(const QSqlDatabase &observador, const QSqlDatabase &observada)
{
    const QVariant conexao = valorUnico(observada, u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_qs);
    // The look-up above ran in a transaction of its own that has ended.
    QSqlQuery q(observador);
    q.prepare(u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = ?"_qs);
    q.addBindValue(conexao);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

class LeituraListas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        executarSql(banco.banco(), u"insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (1, 'A', 'LOTE A')"_qs);
        executarSql(banco.banco(), u"insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (2, 'B', 'LOTE B')"_qs);
        for (int i = 1; i <= 5; ++i)
            executarSql(banco.banco(),
                        u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, VALOR_COMPRA) values (?, ?, ?, ?, ?)"_qs,
                        {i, u"I%1"_qs.arg(i), u"N%1"_qs.arg(i), i % 2 + 1, i * 10});
        DefinirEsperaBloqueio(1);
    }
    void TearDown() override
    {
        DefinirEsperaBloqueio(5);
        if (outro.isValid())
            outro.close();
        outro = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"outro_usuario"_qs);
    }
    void abrirOutro()
    {
        outro = segundaConexao(banco, u"outro_usuario"_qs);
        ASSERT_TRUE(outro.isOpen()) << outro.lastError().text().toStdString();
    }
    void lista(Consulta &c)
    {
        c.definirSQL(sqlAnimais);
        c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
        c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
        c.selecionarOrdenacao(1);
    }

    BancoTeste banco;
    QSqlDatabase outro;
};

} // namespace

TEST_F(LeituraListas, TransactionsAreReadCommittedAndWaitOnlyAWhile)
{
    DefinirEsperaBloqueio(5);
    const QString minha = u"SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT, MON$READ_ONLY FROM MON$TRANSACTIONS "
                          "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"_qs;
    auto ler = [&] {
        QSqlQuery q(banco.banco());
        EXPECT_TRUE(q.exec(minha) && q.next()) << q.lastError().text().toStdString();
        return QList<int>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    };
    // isolation 2: read committed with record versions; lock wait 5 s.
    EXPECT_EQ(ler(), (QList<int>{2, 5, 0})) << "single statement";
    {
        Transacao t(banco.nomeConexao());
        EXPECT_EQ(ler(), (QList<int>{2, 5, 0})) << "explicit transaction";
    }
    {
        LeituraCurta leitura;
        EXPECT_EQ(ler(), (QList<int>{2, 5, 1})) << "read of a list";
    }
    EXPECT_EQ(ler(), (QList<int>{2, 5, 0})) << "after the read";
    EXPECT_TRUE(TransacoesDoProgramaAtivas());
}

TEST_F(LeituraListas, AnOpenListHoldsNoTransactionAndSeesCommittedChanges)
{
    abrirOutro();
    Consulta c(banco.nomeConexao());
    lista(c);
    c.definirTamanhoLote(2);
    ModeloConsulta modelo(&c);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    ASSERT_TRUE(c.lidaPorChaves());
    EXPECT_EQ(modelo.data(modelo.index(0, 1)).toString(), u"I1"_qs);
    EXPECT_EQ(transacoesAbertas(outro, banco.banco()), 0) << "after the open";
    modelo.fetchMore(QModelIndex());
    EXPECT_EQ(transacoesAbertas(outro, banco.banco()), 0) << "after more rows were read";

    // The other user's committed changes: a row not read yet comes as it is
    // now, a refresh brings new rows, and the engine's oldest active
    // transaction moves past the list's reads.
    const qlonglong antes = valorUnico(outro, u"SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE"_qs).toLongLong();
    executarSql(outro, u"update ANIMAIS set NOME = 'MUDOU' where ID_ANIMAL = 5"_qs);
    executarSql(outro, u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL) values (6, 'I6')"_qs);
    const qlonglong depois = valorUnico(outro, u"SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE"_qs).toLongLong();
    EXPECT_GT(depois, antes);
    ASSERT_TRUE(c.irPara(4));
    EXPECT_EQ(c.valor(u"NOME"_qs).toString(), u"MUDOU"_qs);
    EXPECT_EQ(c.contarLinhas(), 6);   // counted in the database, not read
    EXPECT_EQ(c.quantidadeCarregada(), 5);
    ASSERT_TRUE(c.atualizar());
    c.buscarTudo();
    EXPECT_EQ(c.quantidadeCarregada(), 6);
    EXPECT_EQ(c.valor(u"ID_ANIMAL"_qs).toInt(), 5);   // the current row is kept
    EXPECT_EQ(transacoesAbertas(outro, banco.banco()), 0) << "after the refresh";
}

TEST_F(LeituraListas, AnotherUsersChangeIsNeitherOverwrittenNorLost)
{
    abrirOutro();
    Consulta c(banco.nomeConexao());
    lista(c);
    ASSERT_TRUE(c.abrir());
    ASSERT_TRUE(c.localizar(u"ID_ANIMAL"_qs, 3));

    struct Caso { const char *nome; bool confirma; unsigned mensagem; };
    const Caso casos[] = {
        // the other user saved first: nothing of theirs is overwritten
        {"changed and committed", true, MensagemRegistroAlterado},
        // the other user still holds the row: the save waits a while, then gives up
        {"changed, not committed", false, MensagemRegistroEmUso},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        ASSERT_TRUE(c.editar());
        c.definirValor(u"NOME"_qs, u"MEU"_qs);
        ASSERT_TRUE(outro.transaction());
        executarSql(outro, u"update ANIMAIS set NOME = 'DELE' where ID_ANIMAL = 3"_qs);
        if (k.confirma) {
            ASSERT_TRUE(outro.commit());
        }

        EXPECT_FALSE(c.gravar());
        EXPECT_EQ(c.estado(), Consulta::Editando);
        EXPECT_EQ(c.valor(u"NOME"_qs).toString(), u"MEU"_qs);   // what was typed stays
        const auto avisos = AvisosErroBD(c.ultimoErro(), &c);
        ASSERT_EQ(avisos.size(), 1u) << c.ultimoErro().nativeErrorCode().toStdString();
        EXPECT_EQ(avisos.front().mensagem, k.mensagem) << c.ultimoErro().nativeErrorCode().toStdString();
        if (!k.confirma) {
            ASSERT_TRUE(outro.rollback());
        }
        EXPECT_EQ(valorUnico(banco.banco(), u"select NOME from ANIMAIS where ID_ANIMAL = 3"_qs).toString(),
                  k.confirma ? u"DELE"_qs : u"N3"_qs);

        if (k.confirma) {
            // Cancelling shows what is stored now; a new edit then saves.
            c.cancelar();
            EXPECT_EQ(c.valor(u"NOME"_qs).toString(), u"DELE"_qs);
            ASSERT_TRUE(c.editar());
            c.definirValor(u"NOME"_qs, u"MEU"_qs);
        }
        // Once the other user is done, the same edit saves.
        ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
        EXPECT_EQ(valorUnico(banco.banco(), u"select NOME from ANIMAIS where ID_ANIMAL = 3"_qs).toString(), u"MEU"_qs);
        executarSql(banco.banco(), u"update ANIMAIS set NOME = 'N3' where ID_ANIMAL = 3"_qs);
        ASSERT_TRUE(c.relerLinha(c.linhaAtual()));
    }
}

TEST_F(LeituraListas, SavedRowIsReadAgainAloneEvenWithARepeatedColumnName)
{
    Consulta c(banco.nomeConexao());
    // NOME twice: a statement that cannot be wrapped as a derived table.
    c.definirSQL({u"SELECT I.*, I.NOME, G.CODIGO AS GRUPO"_qs, u"FROM ANIMAIS I"_qs,
                  u"LEFT JOIN LOTES G ON G.ID_LOTE = I.FG_ID_LOTE"_qs, u"WHERE 1 = 1"_qs});
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs, u"GEN_ANIMAL"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    c.selecionarOrdenacao(1);
    QList<QSqlError> erros;
    QObject::connect(&c, &Consulta::erroAoBuscar, [&](const QSqlError &e) { erros << e; });
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    ASSERT_TRUE(c.irPara(3));
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"A"_qs);
    ASSERT_TRUE(c.editar());
    c.definirValor(u"FG_ID_LOTE"_qs, 2);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"B"_qs);   // the joined column followed
    ASSERT_TRUE(c.inserir());
    c.definirValor(u"COD_ANIMAL"_qs, u"NOVO"_qs);
    c.definirValor(u"FG_ID_LOTE"_qs, 1);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), u"A"_qs);
    EXPECT_EQ(c.valor(u"SEXO"_qs).toString(), u"M"_qs);    // the table's default came back
    EXPECT_TRUE(erros.isEmpty());

    // A grouped statement is found as a whole: with a repeated name that
    // fails, and the failure is reported while the row stays written.
    Consulta grupos(banco.nomeConexao());
    grupos.definirSQL({u"SELECT L.ID_LOTE, L.CODIGO, L.CODIGO, COUNT(A.ID_ANIMAL) AS N"_qs, u"FROM LOTES L"_qs,
                       u"LEFT JOIN ANIMAIS A ON A.FG_ID_LOTE = L.ID_LOTE"_qs,
                       u"GROUP BY L.ID_LOTE, L.CODIGO"_qs});
    grupos.definirTabela(u"LOTES"_qs, u"ID_LOTE"_qs);
    grupos.definirColunasGravaveis({u"CODIGO"_qs});
    QObject::connect(&grupos, &Consulta::erroAoBuscar, [&](const QSqlError &e) { erros << e; });
    ASSERT_TRUE(grupos.abrir()) << grupos.ultimoErro().text().toStdString();
    EXPECT_FALSE(grupos.lidaPorChaves());
    ASSERT_TRUE(grupos.editar());
    grupos.definirValor(u"CODIGO"_qs, u"Z"_qs);
    EXPECT_TRUE(grupos.gravar());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(grupos.ultimoErro().isValid());
    EXPECT_EQ(valorUnico(banco.banco(), u"select CODIGO from LOTES where ID_LOTE = 1"_qs).toString(), u"Z"_qs);
}

TEST_F(LeituraListas, ErrorWhileRowsAreReadAfterTheOpenIsReported)
{
    Consulta c(banco.nomeConexao());
    // Row 3 (VALOR_COMPRA 30) cannot be computed; the first window is fine.
    c.definirSQL({u"SELECT I.ID_ANIMAL, I.COD_ANIMAL, 100 / (I.VALOR_COMPRA - 30) AS RAZAO"_qs,
                  u"FROM ANIMAIS I"_qs, u"WHERE 1 = 1"_qs});
    c.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
    c.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    c.selecionarOrdenacao(1);
    c.definirTamanhoLote(2);
    QList<QSqlError> erros;
    QObject::connect(&c, &Consulta::erroAoBuscar, [&](const QSqlError &e) { erros << e; });
    ModeloConsulta modelo(&c);
    ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
    EXPECT_TRUE(erros.isEmpty());
    modelo.fetchMore(QModelIndex());
    ASSERT_EQ(modelo.rowCount(), 5);
    EXPECT_TRUE(modelo.data(modelo.index(2, 1)).toString().isEmpty());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(c.ultimoErro().isValid());
    EXPECT_EQ(c.ultimoErro().nativeErrorCode(), erros.first().nativeErrorCode());
    // The failed window is not read again at every paint.
    modelo.data(modelo.index(3, 1));
    EXPECT_EQ(erros.size(), 1);
}

TEST_F(LeituraListas, JumpingToTheEndOfALargeListAndBackGivesTheRightRows)
{
    {
        Transacao t(banco.nomeConexao());
        QSqlQuery q(banco.banco());
        q.prepare(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_LOTE) values (?, ?, ?)"_qs);
        for (int i = 100; i < 5100; ++i) {
            q.addBindValue(i);
            q.addBindValue(u"C%1"_qs.arg(i, 5, 10, QLatin1Char('0')));
            q.addBindValue(i % 3 == 0 ? QVariant() : QVariant(i % 2 + 1));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(t.confirmar());
    }
    Consulta c(banco.nomeConexao());
    lista(c);
    c.definirOrdenacoes({u"Código=I.COD_ANIMAL;I.COD_ANIMAL DESC"_qs, u"Grupo=GRUPO;GRUPO DESC"_qs});
    c.definirTamanhoLote(100);
    c.definirLinhasEmMemoria(300);
    ModeloConsulta modelo(&c);

    struct Caso { int ordenacao; const char *direto; };
    const Caso casos[] = {
        {1, "select ID_ANIMAL from ANIMAIS order by COD_ANIMAL"},
        {-1, "select ID_ANIMAL from ANIMAIS order by COD_ANIMAL desc"},
        // a joined column: several rows share each value, so compare values
        {2, "select coalesce(G.CODIGO, '') from ANIMAIS I left join LOTES G on G.ID_LOTE = I.FG_ID_LOTE order by G.CODIGO"},
        {-2, "select coalesce(G.CODIGO, '') from ANIMAIS I left join LOTES G on G.ID_LOTE = I.FG_ID_LOTE order by G.CODIGO desc"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.ordenacao);
        QStringList esperados;
        QSqlQuery q(banco.banco());
        ASSERT_TRUE(q.exec(QString::fromLatin1(k.direto)));
        while (q.next())
            esperados << q.value(0).toString();
        ASSERT_EQ(esperados.size(), 5005);
        const QString coluna = qAbs(k.ordenacao) == 1 ? u"ID_ANIMAL"_qs : u"GRUPO"_qs;
        const auto valor = [&] { return c.valor(coluna).isNull() ? QString() : c.valor(coluna).toString(); };

        ASSERT_TRUE(c.selecionarOrdenacao(k.ordenacao));
        // Walking down from the top passes the first window, the first keys
        // and then all keys, with no row twice and none left out (an index
        // serves the code ordering: its first window comes with the rows).
        ASSERT_TRUE(c.abrir());
        QStringList vistos;
        for (c.primeiro(); !c.fim(); c.proximo())
            vistos << valor();
        EXPECT_EQ(vistos, esperados);

        ASSERT_TRUE(c.abrir());
        EXPECT_EQ(modelo.rowCount(), 100);
        ASSERT_TRUE(c.ultimo());
        EXPECT_EQ(c.linhaAtual(), 5004);
        EXPECT_EQ(modelo.rowCount(), 5005);
        EXPECT_EQ(valor(), esperados.last());
        for (int linha : {4000, 2500, 17, 0, 4999}) {
            ASSERT_TRUE(c.irPara(linha));
            EXPECT_EQ(valor(), esperados.at(linha)) << linha;
        }
        ASSERT_TRUE(c.primeiro());
        EXPECT_EQ(valor(), esperados.first());
        EXPECT_EQ(c.contarLinhas(), 5005);
    }
    // Moving to a key far down the list reads the keys, not the rows.
    ASSERT_TRUE(c.selecionarOrdenacao(1));
    ASSERT_TRUE(c.localizar(u"ID_ANIMAL"_qs, 5000));
    EXPECT_EQ(c.linhaAtual(), 4900);
    EXPECT_EQ(c.valor(u"COD_ANIMAL"_qs).toString(), u"C05000"_qs);
}
