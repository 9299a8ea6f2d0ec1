// The upgrade program's files without a database: splitting a script into
// statements, update.ini, and the address written to the device settings file.
#include "maintenance/herdlift/arquivoupdate.h"
#include "maintenance/herdlift/conferencia.h"
#include "maintenance/herdlift/roteiro.h"
#include "tests/support/apoiochute.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta::herdlift;
using namespace bovanta::teste;

// Each case pairs a script with the statements expected from it: the terminator is dropped, the
// text is trimmed, and a piece holding only comments or blanks yields nothing. Comments before a
// statement stay part of it. A doubled quote inside a string does not close it. The SET TERM lines
// only switch the terminator and produce no statement of their own.
TEST(HerdliftRoteiro, StatementsEndAtSemicolonsOutsideQuotesAndComments)
{
    struct Caso { const char *texto; QStringList comandos; };
    const Caso casos[] = {
        {"CREATE TABLE A (X INTEGER);\nCREATE TABLE B (Y INTEGER);\n",
         {"CREATE TABLE A (X INTEGER)", "CREATE TABLE B (Y INTEGER)"}},
        {"INSERT INTO T VALUES ('a;b', 'it''s; here'); SELECT 1",
         {"INSERT INTO T VALUES ('a;b', 'it''s; here')", "SELECT 1"}},
        {"-- a comment; with a semicolon\nUPDATE T SET X = 1;", {"-- a comment; with a semicolon\nUPDATE T SET X = 1"}},
        {"/* one; two */ DELETE FROM T;", {"/* one; two */ DELETE FROM T"}},
        {"SELECT \"odd;name\" FROM T;", {"SELECT \"odd;name\" FROM T"}},
        {"/* only a comment */;\n  ;\n-- and another\n", {}},
        {"", {}},
        {"UPDATE T SET X = '--not a comment;'; UPDATE T SET Y = '/*';",
         {"UPDATE T SET X = '--not a comment;'", "UPDATE T SET Y = '/*'"}},
        // a block of procedural code between SET TERM, as isql reads it
        {"CREATE TABLE A (X INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER G FOR A AS BEGIN X = 1; END^\n"
         "/* the end */ SET TERM ; ^\nCOMMIT;",
         {"CREATE TABLE A (X INTEGER)", "CREATE TRIGGER G FOR A AS BEGIN X = 1; END", "COMMIT"}},
    };
    // The failing script is printed with the mismatch, so a broken case can be told apart from the
    // others.
    for (const Caso &c : casos)
        EXPECT_EQ(DividirComandos(QString::fromUtf8(c.texto)), c.comandos) << c.texto;
}

// What a statement of the scripts makes, by which the end check knows the
// step of a missing thing: each object as "kind TABLE.NAME".
TEST(HerdliftRoteiro, WhatAStatementMakes)
{
    // The kind is shown as its enum value cast to int. Objects that belong to no table (sequence,
    // trigger, procedure, index, collation) have an empty table, hence the leading dot.
    struct Caso { const char *comando; QStringList objetos; };
    // The comment line inside CREATE TABLE and the unnamed UNIQUE constraint add nothing.
    // Lowercase names come back in upper case, as with pesagens. Data statements make no object.
    const Caso casos[] = {
        {"/* the sessions */ CREATE TABLE SESSOES_TRABALHO (\n  ID_SESSAO INTEGER NOT NULL,\n"
         "  -- its total\n  TOTAL_PESO NUMERIC(18,4) DEFAULT 0,\n"
         "  CONSTRAINT PK_SESSOES_TRABALHO PRIMARY KEY (ID_SESSAO),\n  UNIQUE (DATA, HORA))",
         {"0 SESSOES_TRABALHO.SESSOES_TRABALHO", "1 SESSOES_TRABALHO.ID_SESSAO", "1 SESSOES_TRABALHO.TOTAL_PESO",
          "2 SESSOES_TRABALHO.PK_SESSOES_TRABALHO"}},
        {"alter table pesagens add fg_id_sessao integer", {"1 PESAGENS.FG_ID_SESSAO"}},
        {"ALTER TABLE PRODUCAO_LEITE ADD CONSTRAINT PK_PRODUCAO_LEITE PRIMARY KEY (PK_PRODUCAO_LEITE)",
         {"2 PRODUCAO_LEITE.PK_PRODUCAO_LEITE"}},
        {"ALTER TABLE EVENTOS_SANITARIOS ALTER COLUMN DESCRICAO TYPE VARCHAR(50)", {"3 EVENTOS_SANITARIOS.DESCRICAO"}},
        {"CREATE SEQUENCE GEN_SESSAO_TRABALHO", {"4 .GEN_SESSAO_TRABALHO"}},
        {"CREATE TRIGGER ANIMAIS_QTD_VIVOS FOR ANIMAIS AS BEGIN END", {"5 .ANIMAIS_QTD_VIVOS"}},
        {"CREATE PROCEDURE QTD_VIVOS_JUNTAR (FAZENDA INTEGER) AS BEGIN END", {"6 .QTD_VIVOS_JUNTAR"}},
        {"CREATE DESCENDING INDEX IX_A ON ANIMAIS (NOME)", {"7 .IX_A"}},
        {"CREATE COLLATION UNICODE_ES_CI FOR UTF8 FROM UNICODE CASE INSENSITIVE 'LOCALE=es_ES'", {"8 .UNICODE_ES_CI"}},
        {"UPDATE ANIMAIS SET LISTAR = 'S'", {}},
        {"INSERT INTO ERAS (ID_ERAS) VALUES (1)", {}},
    };
    for (const Caso &c : casos) {
        QStringList objetos;
        for (const ObjetoEsquema &o : ObjetosDoComando(QString::fromUtf8(c.comando)))
            objetos << QStringLiteral("%1 %2.%3").arg(int(o.tipo)).arg(o.tabela, o.nome);
        EXPECT_EQ(objetos, c.objetos) << c.comando;
    }
}

// The fixed row of an insert is the one its guard looks for; an insert
// without that guard adds no fixed row.
TEST(HerdliftRoteiro, TheFixedRowOfAnInsertIsTheOneItsGuardLooksFor)
{
    // A null table means the case expects no fixed row.
    struct Caso { const char *comando; const char *tabela; const char *condicao; };
    // In the second case the EXISTS inside the CASE is not the guard. Only the final NOT EXISTS
    // counts, its condition is trimmed of the newline, and the table comes from INSERT INTO even
    // though the guard spells it in lower case. An UPDATE with a guard still yields nothing.
    const Caso casos[] = {
        {"/* task 117 */ INSERT INTO TAREFAS (ID_TAREFA, DESCRICAO)\nSELECT 117, 'Venda' FROM RDB$DATABASE\n"
         "WHERE NOT EXISTS (SELECT 1 FROM TAREFAS WHERE ID_TAREFA = 117)",
         "TAREFAS", "ID_TAREFA = 117"},
        {"INSERT INTO RACAS (ID_RACA, CODIGO) SELECT CASE WHEN EXISTS (SELECT 1 FROM RACAS WHERE ID_RACA = 98) "
         "THEN GEN_ID(GEN_RACA, 1) ELSE 98 END, 'CRU' FROM RDB$DATABASE\n"
         "WHERE NOT EXISTS (SELECT 1 FROM racas WHERE CODIGO = 'CRU'\n)",
         "RACAS", "CODIGO = 'CRU'"},
        {"INSERT INTO QTD_VIVOS (FG_ID_FAZENDA, QUANTIDADE) SELECT FG_ID_FAZENDA, COUNT(*) FROM ANIMAIS "
         "GROUP BY FG_ID_FAZENDA", nullptr, nullptr},
        {"UPDATE TAREFAS SET FG_ID_OPERACAO = 1 WHERE NOT EXISTS (SELECT 1 FROM TAREFAS WHERE ID_TAREFA = -1)",
         nullptr, nullptr},
    };
    for (const Caso &c : casos) {
        const std::optional<LinhaFixa> l = LinhaFixaDoComando(QString::fromUtf8(c.comando));
        // ASSERT stops the whole test on a mismatch, so the dereferences below never run on an
        // unexpected empty optional.
        ASSERT_EQ(l.has_value(), c.tabela != nullptr) << c.comando;
        if (l) {
            EXPECT_EQ(l->tabela, QLatin1String(c.tabela));
            EXPECT_EQ(l->condicao, QLatin1String(c.condicao));
        }
    }
}

TEST(HerdliftArquivoUpdate, VersionCountryAndAddress)
{
    QTemporaryDir dir;
    // An empty temporary directory shows the defaults when update.ini is absent.
    ArquivoUpdate a = LerArquivoUpdate(dir.path());
    EXPECT_FALSE(a.existe);
    EXPECT_FALSE(a.br()) << "without update.ini the Spanish variants are used";

    // The file is read by line: version first, country second, server address third.
    struct Caso { const char *conteudo; const char *versao; bool br; const char *endereco; };
    const Caso casos[] = {
        {"2.1.5\r\nbr\r\n", "2.1.5", true, ""},
        {"2.1.5\nco\n192.0.2.10\n", "2.1.5", false, "192.0.2.10"},
        {"3.0\n", "3.0", false, ""},
        {"", "", false, ""},
        {" 2.2 \n br \n", "2.2", true, ""},
    };
    // Every case overwrites the same update.ini, so each read sees only that case's content.
    for (const Caso &c : casos) {
        EscreverArquivo(dir.filePath(QStringLiteral("update.ini")), c.conteudo);
        a = LerArquivoUpdate(dir.path());
        // Even an empty file counts as existing; only its fields stay empty.
        EXPECT_TRUE(a.existe);
        EXPECT_EQ(a.versao, QString::fromUtf8(c.versao)) << c.conteudo;
        EXPECT_EQ(a.br(), c.br) << c.conteudo;
        EXPECT_EQ(a.enderecoServidor, QString::fromUtf8(c.endereco)) << c.conteudo;
    }
}

TEST(HerdliftArquivoUpdate, AddressReplacesTheFirstIpLineAndKeepsTheRest)
{
    QTemporaryDir dir;
    // The IP key is matched ignoring case and the spaces around the equals sign. Only the first
    // such line is replaced.
    EscreverArquivo(dir.filePath(QStringLiteral("pradelinko.ini")), "PORTASERIAL=3\r\nip = 10.0.0.1\r\nIP=5\r\nBAUD=19200");
    ASSERT_TRUE(GravarEnderecoServidor(dir.path(), QStringLiteral("192.0.2.10")));
    // The replaced line is written as IP=value. The second IP line and the CRLF endings are kept,
    // and the last line, which had no terminator, gains a newline.
    EXPECT_EQ(LerArquivo(dir.filePath(QStringLiteral("pradelinko.ini"))),
              QByteArray("PORTASERIAL=3\r\nIP=192.0.2.10\r\nIP=5\r\nBAUD=19200\n"));
    // The file found under its lowercase name is rewritten in place, not duplicated under the
    // capitalized name.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Pradelinko.Ini"))));

    QTemporaryDir semIp;
    // With no IP line present, one is appended with a CRLF ending.
    EscreverArquivo(semIp.filePath(QStringLiteral("Pradelinko.Ini")), "PORTASERIAL=3\r\n");
    ASSERT_TRUE(GravarEnderecoServidor(semIp.path(), QStringLiteral("192.0.2.11")));
    EXPECT_EQ(LerArquivo(semIp.filePath(QStringLiteral("Pradelinko.Ini"))), QByteArray("PORTASERIAL=3\r\nIP=192.0.2.11\r\n"));

    QTemporaryDir vazio;
    // With no settings file at all, Pradelinko.Ini is created holding only the address line.
    ASSERT_TRUE(GravarEnderecoServidor(vazio.path(), QStringLiteral("192.0.2.12")));
    EXPECT_EQ(LerArquivo(vazio.filePath(QStringLiteral("Pradelinko.Ini"))), QByteArray("IP=192.0.2.12\r\n"));
}
