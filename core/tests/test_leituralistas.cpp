// Lists read by keys in short transactions, and two users on one row.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/listaprincipalteste.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace bovanta;
using namespace bovanta::teste;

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
        outro = banco.segundaConexao(u"outro_usuario"_qs);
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

TEST_F(LeituraListas, StartUpCheckRefusesTransactionsThatAreNotReadCommittedWithABoundedWait)
{
    QString erro;
    EXPECT_TRUE(ConferirTransacoes(banco.banco(), erro)) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty());
    {
        // What every transaction becomes when the program's parameters are
        // not in force: the library's snapshot that waits forever.
        TransacoesDaBiblioteca semParametros;
        EXPECT_FALSE(ConferirTransacoes(banco.banco(), erro));
        EXPECT_TRUE(erro.contains(u"MON$ISOLATION_MODE = 1, MON$LOCK_TIMEOUT = -1"_qs)) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(banco.banco().databaseName()))) << erro.toStdString();
    }
    EXPECT_TRUE(ConferirTransacoes(banco.banco(), erro)) << erro.toStdString();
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

        // The code ordering's index serves the jump to the end: its last
        // window is read through the index in the other direction, the keys
        // between are not read. Walking up from the last row goes into them,
        // row by row, with no row twice and none left out.
        const bool indice = qAbs(k.ordenacao) == 1;
        ASSERT_TRUE(c.abrir());
        EXPECT_EQ(modelo.rowCount(), 100);
        ASSERT_TRUE(c.ultimo());
        EXPECT_EQ(valor(), esperados.last());
        EXPECT_EQ(modelo.rowCount(), indice ? 200 : 5005);
        EXPECT_EQ(c.linhaAtual(), modelo.rowCount() - 1);
        EXPECT_TRUE(c.tudoCarregado());
        ASSERT_TRUE(c.primeiro());
        EXPECT_EQ(valor(), esperados.first());
        ASSERT_TRUE(c.ultimo());
        QStringList subindo;
        for (int i = 0; i < 150; ++i) {
            subindo.prepend(valor());
            ASSERT_TRUE(c.anterior());
        }
        EXPECT_EQ(subindo, esperados.mid(5005 - 150));
        EXPECT_EQ(c.linhaAtual(), 5005 - 151);
        EXPECT_EQ(modelo.rowCount(), 5005);
        for (int linha : {4000, 2500, 17, 0, 4999}) {
            ASSERT_TRUE(c.irPara(linha));
            EXPECT_EQ(valor(), esperados.at(linha)) << linha;
        }
        ASSERT_TRUE(c.primeiro());
        EXPECT_EQ(valor(), esperados.first());
        EXPECT_EQ(c.contarLinhas(), 5005);

        // After a jump, the grid showing the rows beside those not read yet
        // has them read next, and reading the list from the top after a jump
        // gives every row.
        ASSERT_TRUE(c.abrir());
        ASSERT_TRUE(c.ultimo());
        const int junta = modelo.rowCount() - 100;
        modelo.data(modelo.index(junta - 1, 1));
        QCoreApplication::processEvents();
        EXPECT_EQ(modelo.rowCount(), 5005);
        ASSERT_TRUE(c.abrir());
        ASSERT_TRUE(c.ultimo());
        QStringList todos;
        for (c.primeiro(); !c.fim(); c.proximo())
            todos << valor();
        EXPECT_EQ(todos, esperados);
    }
    // Moving to a key far down the list reads the keys, not the rows.
    ASSERT_TRUE(c.selecionarOrdenacao(1));
    ASSERT_TRUE(c.localizar(u"ID_ANIMAL"_qs, 5000));
    EXPECT_EQ(c.linhaAtual(), 4900);
    EXPECT_EQ(c.valor(u"COD_ANIMAL"_qs).toString(), u"C05000"_qs);
}

TEST_F(LeituraListas, ARowAnotherUserTookOutOfTheListShowsAsItIsOrAsGone)
{
    abrirOutro();
    executarSql(banco.banco(), u"update ANIMAIS set APARTE = 'S'"_qs);
    Consulta c(banco.nomeConexao());
    lista(c);
    ASSERT_TRUE(c.definirFiltro(u"I.APARTE = 'S'"_qs));
    c.definirTamanhoLote(2);
    ASSERT_TRUE(c.abrir());
    c.buscarTudo();   // every key read, the rows of the first window alone
    ASSERT_EQ(c.quantidadeCarregada(), 5);

    // The other user takes animal 3 out of the condition and deletes 4.
    executarSql(outro, u"update ANIMAIS set APARTE = 'N', NOME = 'DELE' where ID_ANIMAL = 3"_qs);
    executarSql(outro, u"delete from ANIMAIS where ID_ANIMAL = 4"_qs);

    ASSERT_TRUE(c.irPara(2));
    EXPECT_EQ(c.valor(u"NOME"_qs).toString(), u"DELE"_qs);   // as it is now
    EXPECT_EQ(c.valor(u"APARTE"_qs).toString(), u"N"_qs);
    EXPECT_FALSE(c.linhaAusente(2));
    ASSERT_TRUE(c.editar());
    c.definirValor(u"OBSERVACAO"_qs, u"MINHA"_qs);
    ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    EXPECT_EQ(valorUnico(banco.banco(), u"select NOME || APARTE || OBSERVACAO from ANIMAIS where ID_ANIMAL = 3"_qs)
                  .toString(),
              u"DELENMINHA"_qs);

    // The deleted row shows empty and nothing acts on it.
    ASSERT_TRUE(c.irPara(3));
    EXPECT_TRUE(c.linhaAusente(3));
    EXPECT_TRUE(c.nulo(u"ID_ANIMAL"_qs));
    EXPECT_FALSE(c.editar());
    EXPECT_EQ(ClassificarErroBD(c.ultimoErro()), TipoErroBD::RegistroNaoLocalizado);
    EXPECT_FALSE(c.excluir());
    EXPECT_EQ(ClassificarErroBD(c.ultimoErro()), TipoErroBD::RegistroNaoLocalizado);

    // Read again, the list holds what its condition returns.
    ASSERT_TRUE(c.atualizar());
    c.buscarTudo();
    QList<int> ids;
    for (c.primeiro(); !c.fim(); c.proximo())
        ids << c.valor(u"ID_ANIMAL"_qs).toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 5}));
}

TEST_F(LeituraListas, AnotherUsersChangeIsNeverOverwrittenOrDeletedUnseen)
{
    abrirOutro();
    executarSql(banco.banco(), u"insert into SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                               "values (7, '2026-03-01', '08:00', 'CURRAL')"_qs);
    TdmBovanta dm(banco.nomeConexao());

    // The animal list reads versions with its rows; the work sessions are
    // grouped and read whole, and take the version when the edit begins.
    struct Caso
    {
        const char *nome;
        bool sessoes;
        bool excluir;
        bool confirma;    // the other user commits; otherwise still holds the row
        unsigned mensagem;
    };
    const Caso casos[] = {
        {"animal list, edit", false, false, true, MensagemRegistroAlterado},
        {"animal list, delete", false, true, true, MensagemExclusaoAlterada},
        {"animal list, delete of a held row", false, true, false, MensagemExclusaoEmUso},
        {"work sessions, edit", true, false, true, MensagemRegistroAlterado},
        {"work sessions, delete", true, true, true, MensagemExclusaoAlterada},
        {"work sessions, edit of a held row", true, false, false, MensagemRegistroEmUso},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        Consulta animais(banco.nomeConexao());
        lista(animais);
        Consulta &c = k.sessoes ? *dm.qrSPE : animais;
        const QString tabela = k.sessoes ? u"SESSOES_TRABALHO"_qs : u"ANIMAIS"_qs;
        const QString chave = k.sessoes ? u"ID_SESSAO = 7"_qs : u"ID_ANIMAL = 3"_qs;
        const QString coluna = k.sessoes ? u"DESCRICAO"_qs : u"NOME"_qs;
        ASSERT_TRUE(c.abrir()) << c.ultimoErro().text().toStdString();
        ASSERT_TRUE(c.localizar(c.chave(), k.sessoes ? 7 : 3));
        const QVariant antes = c.valor(coluna);
        if (!k.excluir) {
            ASSERT_TRUE(c.editar());
            c.definirValor(coluna, u"MEU"_qs);
        }
        // The other user changes another column of the row.
        ASSERT_TRUE(outro.transaction());
        executarSql(outro, k.sessoes ? u"update SESSOES_TRABALHO set DATA = '2026-03-02' where ID_SESSAO = 7"_qs
                                     : u"update ANIMAIS set VALOR_COMPRA = 99 where ID_ANIMAL = 3"_qs);
        if (k.confirma) {
            ASSERT_TRUE(outro.commit());
        }

        EXPECT_FALSE(k.excluir ? c.excluir() : c.gravar());
        const auto avisos = AvisosErroBD(c.ultimoErro(), &c);
        ASSERT_EQ(avisos.size(), 1u) << c.ultimoErro().nativeErrorCode().toStdString();
        EXPECT_EQ(avisos.front().mensagem, k.mensagem) << c.ultimoErro().nativeErrorCode().toStdString();
        if (!k.excluir) {
            EXPECT_EQ(c.estado(), Consulta::Editando);
            EXPECT_EQ(c.valor(coluna).toString(), u"MEU"_qs);   // what was typed stays
            c.cancelar();
        }
        if (!k.confirma) {
            ASSERT_TRUE(outro.rollback());
        }
        // The row is there, with the other user's change and without ours.
        EXPECT_EQ(valorUnico(banco.banco(), u"select %1 from %2 where %3"_qs.arg(coluna, tabela, chave)), antes);
        if (k.confirma) {
            EXPECT_EQ(valorUnico(banco.banco(), k.sessoes ? u"select DATA from SESSOES_TRABALHO where ID_SESSAO = 7"_qs
                                                          : u"select VALOR_COMPRA from ANIMAIS where ID_ANIMAL = 3"_qs)
                          .toString(),
                      k.sessoes ? u"2026-03-02"_qs : u"99"_qs);
        }
        executarSql(banco.banco(), k.sessoes ? u"update SESSOES_TRABALHO set DATA = '2026-03-01' where ID_SESSAO = 7"_qs
                                             : u"update ANIMAIS set VALOR_COMPRA = 30 where ID_ANIMAL = 3"_qs);
        ASSERT_TRUE(c.fechar());
    }

    // A work session's edit begun after the other user's change saves the
    // description alone: the new date stays.
    Consulta &s = *dm.qrSPE;
    ASSERT_TRUE(s.abrir());
    ASSERT_TRUE(s.localizar(u"ID_SESSAO"_qs, 7));
    executarSql(outro, u"update SESSOES_TRABALHO set DATA = '2026-03-05' where ID_SESSAO = 7"_qs);
    ASSERT_TRUE(s.editar());
    EXPECT_EQ(s.valor(u"DATA"_qs).toDate(), QDate(2026, 3, 5));   // the edit shows the stored row
    s.definirValor(u"DESCRICAO"_qs, u"BALANCA"_qs);
    ASSERT_TRUE(s.gravar()) << s.ultimoErro().text().toStdString();
    EXPECT_EQ(valorUnico(banco.banco(), u"select DATA || ' ' || DESCRICAO from SESSOES_TRABALHO where ID_SESSAO = 7"_qs)
                  .toString(),
              u"2026-03-05 BALANCA"_qs);
}

TEST_F(LeituraListas, AfterARollbackTheListShowsTheRowsAsStored)
{
    Consulta c(banco.nomeConexao());
    lista(c);
    ASSERT_TRUE(c.abrir());
    ASSERT_TRUE(c.localizar(u"ID_ANIMAL"_qs, 3));
    const auto editarESalvar = [&](const QString &nome) {
        ASSERT_TRUE(c.editar());
        c.definirValor(u"NOME"_qs, nome);
        ASSERT_TRUE(c.gravar()) << c.ultimoErro().nativeErrorCode().toStdString();
    };
    ServicoMovimentacoes movimentos(banco.banco());
    const auto trocarGrupo = [&](int grupo) {
        ASSERT_TRUE(movimentos.registrarMovimento({3, 5, QDate(2026, 3, 1), QTime(), c.valor(u"FG_ID_LOTE"_qs), grupo, {}, {}}))
            << movimentos.ultimoErro().toStdString();
    };

    // Something written inside a transaction, then committed or rolled back:
    // the row shows what the database holds, and the next edit saves (no
    // false report of another user's change).
    struct Caso
    {
        const char *nome;
        std::function<void()> escrever;
        bool confirma;
        const char *nome3, *grupo3;   // animal 3 as the list shows it afterwards
    };
    const Caso casos[] = {
        {"the list's own save, rolled back", [&] { editarESalvar(u"MEU"_qs); }, false, "N3", "B"},
        {"a movement of group, committed", [&] { trocarGrupo(1); }, true, "N3", "A"},
        {"a movement of group, rolled back", [&] { trocarGrupo(2); }, false, "N3", "A"},
        {"save and movement, rolled back", [&] { editarESalvar(u"MEU"_qs); trocarGrupo(2); }, false, "N3", "A"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        {
            Transacao t(banco.nomeConexao());
            ASSERT_TRUE(t.ativa());
            k.escrever();
            if (k.confirma) {
                ASSERT_TRUE(t.confirmar());
            }
        }
        ASSERT_EQ(c.valor(u"ID_ANIMAL"_qs).toInt(), 3);
        EXPECT_EQ(c.valor(u"NOME"_qs).toString(), QString::fromLatin1(k.nome3));
        EXPECT_EQ(c.valor(u"GRUPO"_qs).toString(), QString::fromLatin1(k.grupo3));
        editarESalvar(u"OUTRO"_qs);
        editarESalvar(u"N3"_qs);
    }

    // A new row rolled back leaves the list.
    {
        Transacao t(banco.nomeConexao());
        ASSERT_TRUE(c.inserir());
        c.definirValor(u"COD_ANIMAL"_qs, u"NOVO"_qs);
        ASSERT_TRUE(c.gravar()) << c.ultimoErro().text().toStdString();
    }
    c.buscarTudo();
    EXPECT_EQ(c.quantidadeCarregada(), 5);
    EXPECT_FALSE(c.localizar(u"COD_ANIMAL"_qs, u"NOVO"_qs));
}

namespace {

// The main window's list of 50 000 animals, typed at as a user does: Ctrl+End
// lands on the last animal at the first press (its last rows read through
// the index, not the rows between batch by batch), the rows before it follow
// from there, and Ctrl+Home goes back to the first.
TEST(ListaPrincipalGrande, CtrlEndLandsOnTheLastAnimalAtTheFirstPress)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    constexpr int Animais = 50000;
    InserirAnimaisNumerados(bd, Animais);
    const QString pastaAntes = PastaPrograma;
    PastaPrograma = bd.pasta();
    GravadorMensagens gravador;
    {
        ListaPrincipalNaTela lista(bd);
        ASSERT_TRUE(lista.aberta) << lista.dm.qrANI->ultimoErro().text().toStdString();
        ASSERT_GE(lista.colunaNome, 0);
        QTableView *grade = lista.janela.gdGRID;
        EXPECT_EQ(lista.nomeAtual(), QStringLiteral("000001"));

        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        QTest::qWait(20);   // the grid paints the last screen
        EXPECT_EQ(lista.nomeAtual(), QStringLiteral("050000"));
        EXPECT_EQ(lista.dm.qrANI->valor(QStringLiteral("NOME")).toString(), QStringLiteral("050000"));
        EXPECT_EQ(grade->currentIndex().row(), grade->model()->rowCount() - 1);
        // Pressed again, it stays, the keys between still unread.
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(lista.nomeAtual(), QStringLiteral("050000"));
        EXPECT_LT(grade->model()->rowCount(), Animais);
        // Up from the last one: the animals before it, in order.
        for (int i = 1; i <= 3; ++i) {
            QTest::keyClick(grade, Qt::Key_Up);
            EXPECT_EQ(lista.nomeAtual(), QStringLiteral("%1").arg(Animais - i, 6, 10, QLatin1Char('0')));
        }
        QTest::keyClick(grade, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(grade->currentIndex().row(), 0);
        EXPECT_EQ(lista.nomeAtual(), QStringLiteral("000001"));
        EXPECT_TRUE(gravador.numeros().empty()) << gravador.numeros().front();
        EXPECT_TRUE(gravador.textos.empty());
        lista.janela.hide();
    }
    PastaPrograma = pastaAntes;
}

// The main window let go before its data module: a head count refreshed
// afterwards (a save in another window) reaches no window.
TEST(ListaPrincipalGrande, AHeadCountRefreshedAfterTheWindowIsGoneReachesNoWindow)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    InserirAnimaisNumerados(bd, 3);
    TdmBovanta dm(bd.nomeConexao());
    {
        TfmANIMAIS janela;
        janela.ligarDados(&dm);
    }
    const int fazendaAntes = IdFazenda;
    IdFazenda = 1;
    EXPECT_TRUE(dm.atualizarQuantidade());
    EXPECT_EQ(dm.quantidadeAnimais(), 3);
    IdFazenda = fazendaAntes;
}

} // namespace
