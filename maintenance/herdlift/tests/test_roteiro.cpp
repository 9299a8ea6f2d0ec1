// The upgrade program's files without a database: splitting a script into
// statements, update.ini, and the address written to the device settings file.
#include "maintenance/herdlift/arquivoupdate.h"
#include "maintenance/herdlift/roteiro.h"
#include "tests/support/apoiochute.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta::herdlift;
using namespace bovanta::teste;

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
    for (const Caso &c : casos)
        EXPECT_EQ(DividirComandos(QString::fromUtf8(c.texto)), c.comandos) << c.texto;
}

TEST(HerdliftArquivoUpdate, VersionCountryAndAddress)
{
    QTemporaryDir dir;
    ArquivoUpdate a = LerArquivoUpdate(dir.path());
    EXPECT_FALSE(a.existe);
    EXPECT_FALSE(a.br()) << "without update.ini the Spanish variants are used";

    struct Caso { const char *conteudo; const char *versao; bool br; const char *endereco; };
    const Caso casos[] = {
        {"2.1.5\r\nbr\r\n", "2.1.5", true, ""},
        {"2.1.5\nco\n192.0.2.10\n", "2.1.5", false, "192.0.2.10"},
        {"3.0\n", "3.0", false, ""},
        {"", "", false, ""},
        {" 2.2 \n br \n", "2.2", true, ""},
    };
    for (const Caso &c : casos) {
        EscreverArquivo(dir.filePath(QStringLiteral("update.ini")), c.conteudo);
        a = LerArquivoUpdate(dir.path());
        EXPECT_TRUE(a.existe);
        EXPECT_EQ(a.versao, QString::fromUtf8(c.versao)) << c.conteudo;
        EXPECT_EQ(a.br(), c.br) << c.conteudo;
        EXPECT_EQ(a.enderecoServidor, QString::fromUtf8(c.endereco)) << c.conteudo;
    }
}

TEST(HerdliftArquivoUpdate, AddressReplacesTheFirstIpLineAndKeepsTheRest)
{
    QTemporaryDir dir;
    EscreverArquivo(dir.filePath(QStringLiteral("pradelinko.ini")), "PORTASERIAL=3\r\nip = 10.0.0.1\r\nIP=5\r\nBAUD=19200");
    ASSERT_TRUE(GravarEnderecoServidor(dir.path(), QStringLiteral("192.0.2.10")));
    EXPECT_EQ(LerArquivo(dir.filePath(QStringLiteral("pradelinko.ini"))),
              QByteArray("PORTASERIAL=3\r\nIP=192.0.2.10\r\nIP=5\r\nBAUD=19200\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Pradelinko.Ini"))));

    QTemporaryDir semIp;
    EscreverArquivo(semIp.filePath(QStringLiteral("Pradelinko.Ini")), "PORTASERIAL=3\r\n");
    ASSERT_TRUE(GravarEnderecoServidor(semIp.path(), QStringLiteral("192.0.2.11")));
    EXPECT_EQ(LerArquivo(semIp.filePath(QStringLiteral("Pradelinko.Ini"))), QByteArray("PORTASERIAL=3\r\nIP=192.0.2.11\r\n"));

    QTemporaryDir vazio;
    ASSERT_TRUE(GravarEnderecoServidor(vazio.path(), QStringLiteral("192.0.2.12")));
    EXPECT_EQ(LerArquivo(vazio.filePath(QStringLiteral("Pradelinko.Ini"))), QByteArray("IP=192.0.2.12\r\n"));
}
