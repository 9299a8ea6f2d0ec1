/*
 * Tests how the network location is read from and written to configuracoes.ini, how a connection
 * test against that location fails, and which names a new farm may take. Each case starts from
 * pastaCom, which writes the ini into a fresh temporary folder and returns that folder as the
 * readers expect it. LerConfiguracaoRede returns the location as typed. LerParametrosConexao turns
 * it into a server and a database file path. GravarConfiguracaoRede writes the file, so an
 * ArquivoIni opened earlier must be reloaded before it shows the change. The name rule is checked
 * three ways: directly, through the path it yields, and through the line edit validator.
 */
#include "core/base/arquivoini.h"
#include "core/dados/conexao.h"
#include "core/regras/novafazenda.h"
#include "core/regras/rede.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Writes the ini text as configuracoes.ini and returns the folder with a trailing slash. The
// readers take the folder in this form and append the file name to it.
QString pastaCom(const QTemporaryDir &dir, const QString &conteudoIni)
{
    QFile f(dir.filePath("configuracoes.ini"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text))
        QTextStream(&f) << conteudoIni;
    return dir.path() + QLatin1Char('/');
}

} // namespace

TEST(ConfiguracaoRede, ReadsAServerLocationOnlyWithServerAndFolder)
{
    // Each case pairs a file's text with the expected server flag and the address and folder as
    // read back.
    struct Caso
    {
        const char *ini;
        bool servidor;
        const char *endereco, *pasta;
    } casos[] = {
        {"[bdbanco]\nserver=10.0.0.5\ndatabasename=/srv/bovanta\\\n", true, "10.0.0.5", "/srv/bovanta"},
        {"[bdbanco]\nserver=10.0.0.5/3051\ndatabasename=c:\\dados\\\n", true, "10.0.0.5/3051", "c:\\dados"},
        {"[bdbanco]\nserver=10.0.0.5\ndatabasename=\n", false, "", ""},
        {"[bdbanco]\nserver=\ndatabasename=/srv/bovanta\\\n", false, "", ""},
        {"", false, "", ""},
    };
    // The trailing backslash of databasename is dropped on reading, and a port after the server's
    // slash stays in the address. If either the server or the folder is empty, the flag is false
    // and both strings are empty.
    for (const Caso &c : casos) {
        QTemporaryDir dir;
        const ConfiguracaoRede r = LerConfiguracaoRede(pastaCom(dir, QString::fromLatin1(c.ini)));
        EXPECT_EQ(r.servidor, c.servidor) << c.ini;
        EXPECT_EQ(r.endereco, QString::fromLatin1(c.endereco)) << c.ini;
        EXPECT_EQ(r.pasta, QString::fromLatin1(c.pasta)) << c.ini;
    }
}

TEST(ConfiguracaoRede, LocalAgainRestoresTheDefaultLocation)
{
    QTemporaryDir dir;
    const QString pasta = pastaCom(dir, QStringLiteral("[bdbanco]\nusername=sysdba\n"));

    // The folder is stored with a trailing backslash. The connection parameters join it with
    // bd/BOVANTA.FDB using forward slashes.
    GravarConfiguracaoRede(pasta, {true, QStringLiteral("10.0.0.5"), QStringLiteral("/srv/bovanta")});
    ArquivoIni ini(pasta + "configuracoes.ini");
    EXPECT_EQ(ini.readString("bdbanco", "server"), "10.0.0.5");
    EXPECT_EQ(ini.readString("bdbanco", "databasename"), "/srv/bovanta\\");
    const ParametrosConexao remoto = LerParametrosConexao(pasta);
    EXPECT_EQ(remoto.servidor, "10.0.0.5");
    EXPECT_EQ(remoto.arquivo, "/srv/bovanta/bd/BOVANTA.FDB");
    // What was written reads back as it was typed.
    const ConfiguracaoRede lida = LerConfiguracaoRede(pasta);
    EXPECT_TRUE(lida.servidor);
    EXPECT_EQ(lida.pasta, "/srv/bovanta");

    // Going back to local keeps the server key but empties it and removes databasename. Other keys
    // in the same section, such as username, are left as they were.
    GravarConfiguracaoRede(pasta, {false, QString(), QString()});
    // Reloads so the checks see what GravarConfiguracaoRede wrote, not what this object read
    // before.
    ini.reload();
    EXPECT_TRUE(ini.valueExists("bdbanco", "server"));
    EXPECT_EQ(ini.readString("bdbanco", "server", "x"), "");
    EXPECT_FALSE(ini.valueExists("bdbanco", "databasename"));
    EXPECT_EQ(ini.readString("bdbanco", "username"), "sysdba");
    const ParametrosConexao local = LerParametrosConexao(pasta);
    EXPECT_FALSE(local.remoto());
    // With no server, the database file sits under the program folder and its path is passed
    // through QDir::cleanPath.
    EXPECT_EQ(local.arquivo, QDir::cleanPath(pasta + "bd/BOVANTA.FDB"));
}

TEST(ConfiguracaoRede, TestAgainstAnUnreachableServerFails)
{
    QTemporaryDir dir;
    // The ini carries credentials so the test gets as far as an actual connection attempt. The
    // error text must not echo the password.
    const QString pasta = pastaCom(dir, QStringLiteral("[bdbanco]\nusername=SYSDBA\npassword=segredo123\n"));
    QString erro;
    QElapsedTimer tempo;
    tempo.start();
    // Nothing is expected to answer on port 1 of the loopback address. The elapsed bound below
    // checks that both refusals come back in reasonable time.
    EXPECT_FALSE(TestarConexaoRede(pasta, QStringLiteral("127.0.0.1/1"), QStringLiteral("/nada"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(erro.contains(QStringLiteral("segredo123")));
    // An empty server is refused as well, and erro is overwritten.
    EXPECT_FALSE(TestarConexaoRede(pasta, QString(), QStringLiteral("/nada"), &erro));
    EXPECT_LT(tempo.elapsed(), 30000);
}

TEST(NomeNovaFazenda, OnlyLettersDigitsAndUnderscoreEvenWhenPasted)
{
    struct Caso
    {
        const char *nome;
        bool valido;
    } casos[] = {
        {"Fazenda_2", true}, {"TAG", true}, {"", false}, {"../x", false}, {"a b", false},
        {"a-b", false},      {"x.FDB", false}, {"/tmp/x", false}, {"c:x", false}, {"São", false},
    };
    // Valid names give pasta + bd/ + name + .FDB. An invalid name gives an empty path, so no
    // caller can build a file outside bd from it.
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    for (const Caso &c : casos) {
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(NomeFazendaValido(nome), c.valido) << c.nome;
        const QString caminho = CaminhoNovaFazenda(pasta, nome);
        if (c.valido)
            EXPECT_EQ(caminho, pasta + "bd/" + nome + ".FDB");
        else
            EXPECT_TRUE(caminho.isEmpty()) << c.nome;
    }

    // Typing or pasting into the name box goes through the same rule.
    QLineEdit edARQ;
    // The validator takes the line edit as its parent. insert() is refused whole when the result
    // would break the rule, so "../x" leaves the box empty and the space and hyphen leave
    // "Nova_1".
    edARQ.setValidator(new ValidadorNomeFazenda(&edARQ));
    edARQ.insert(QStringLiteral("../x"));
    EXPECT_EQ(edARQ.text(), "");
    edARQ.insert(QStringLiteral("Nova_1"));
    edARQ.insert(QStringLiteral(" "));
    edARQ.insert(QStringLiteral("-"));
    EXPECT_EQ(edARQ.text(), "Nova_1");
}
