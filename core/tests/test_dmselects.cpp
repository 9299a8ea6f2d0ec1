/*
 * Checks the shared statement module against the test database. The first test runs every
 * statement that has text inside a transaction and expects each one to succeed. The second test
 * seeds a few animals and one TABELA_PEAO row with plain queries. It then checks the lookup
 * helpers and one shared insert against those rows. Each test builds its own BancoTeste, so rows
 * seeded in one never reach the other.
 */
#include "tests/support/bancoteste.h"
#include "core/dados/dmselects.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

TEST(DmSELECTS, EveryStatementRunsOnTheFarmSchema)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    TdmSELECTS dm(banco.nomeConexao());
    Transacao t(banco.nomeConexao());   // the inserts below are rolled back
    for (Consulta *c : dm.consultas()) {
        if (c->sql().isEmpty())
            continue;   // general purpose, written by the caller
        // A name starting with "sql" marks a statement that is executed as a command; any other
        // statement is opened as a query, so both inserts and selects are exercised.
        const bool comando = c->objectName().startsWith(u"sql"_qs);
        const bool ok = comando ? c->executarComando() : c->abrir();
        EXPECT_TRUE(ok) << c->objectName().toStdString() << ": " << c->ultimoErro().text().toStdString();
        // Each statement is closed before the next one runs.
        c->fechar();
    }
}

TEST(DmSELECTS, SharedLookupsAnswerFromTheDatabase)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    const char *dados[] = {
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA, FG_ID_LOTE) values (1, 'A1', 5, 3)",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA) values (2, 'A2', 14)",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA) values (3, 'A3', 6)",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL) values (4, 'A4')",
        "insert into TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) values (9001, 'X', 116, 7)",
    };
    for (const char *d : dados)
        ASSERT_TRUE(QSqlQuery(banco.banco()).exec(QString::fromLatin1(d))) << d;
    TdmSELECTS dm(banco.nomeConexao());
    // Animals in categories 5 and 14 are expected to count as inactive and the one in category 6
    // not, so the answer depends on the category stored in the row.
    EXPECT_TRUE(dm.AnimalInativo(1));
    EXPECT_TRUE(dm.AnimalInativo(2));
    EXPECT_FALSE(dm.AnimalInativo(3));
    EXPECT_FALSE(dm.AnimalInativo(4));   // no category
    EXPECT_TRUE(dm.RegistroEmUso(u"ANIMAIS"_qs, u"FG_ID_LOTE"_qs, 3));
    // Quote text in the value matches no row, which shows the value is compared as data and not
    // pasted into the statement.
    EXPECT_FALSE(dm.RegistroEmUso(u"ANIMAIS"_qs, u"FG_ID_LOTE"_qs, u"3' OR 1=1 --"_qs));
    EXPECT_FALSE(dm.RegistroEmUso(u"ANIMAIS"_qs, u"FG_ID_LOTE"_qs, 99));
    EXPECT_TRUE(dm.TarefaOpcaoEmUso(116, 7));
    EXPECT_FALSE(dm.TarefaOpcaoEmUso(116, 8));
    EXPECT_EQ(dm.CamposChavePrimaria(u"ANIMAIS"_qs).trimmed(), u"ID_ANIMAL"_qs);
    // The same holds for a table name carrying quotes: it yields no key columns rather than any
    // table's.
    EXPECT_TRUE(dm.CamposChavePrimaria(u"ANIMAIS' OR ''='"_qs).isEmpty());

    // A movement inserted through the shared statement takes its key from the generator.
    Consulta &ins = *dm.sql_INSERE_MOVIMENTO;
    // Only P00, P01, P03 and P17 are given; the insert must still succeed with the other
    // parameters left unset.
    ins.definirParametro(u"P00"_qs, 3);
    ins.definirParametro(u"P01"_qs, QDate(2026, 3, 1));
    ins.definirParametro(u"P03"_qs, u"1"_qs);
    ins.definirParametro(u"P17"_qs, 1);
    ASSERT_TRUE(ins.executarComando()) << ins.ultimoErro().text().toStdString();
    EXPECT_GT(valorUnico(banco.banco(), u"select ID_MOVIMENTO from MOVIMENTACOES"_qs).toInt(), 1000);
}
