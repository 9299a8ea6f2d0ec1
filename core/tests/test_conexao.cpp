// Where the farm database is found, how [bdbanco] is read, and the password
// hashes of users. No database needed.
#include "core/dados/conexao.h"
#include "core/dados/senha.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

struct CasoCaminho
{
    const char *valor;   // [bdbanco] databasename; nullptr = key missing
    bool remoto;
    const char *esperado;  // "@/" stands for the program folder
};

const QString Pasta = QStringLiteral("/opt/bovanta/programa/");

QString expandir(const char *esperado)
{
    QString e = QString::fromUtf8(esperado);
    if (e.startsWith(QLatin1String("@/")))
        e = Pasta + e.mid(2);
    return e;
}

} // namespace

TEST(CaminhoBanco, MapsWindowsStyleValuesOntoThisMachine)
{
    const CasoCaminho casos[] = {
        // local: the installation folder is the program folder
        {nullptr, false, "@/bd/BOVANTA.FDB"},
        {"", false, "@/bd/BOVANTA.FDB"},
        {"\\Bovanta", false, "@/bd/BOVANTA.FDB"},
        {"\\Bovanta\\", false, "@/bd/BOVANTA.FDB"},
        {"c:\\bovanta\\", false, "@/bd/BOVANTA.FDB"},
        {"C:\\BOVANTA", false, "@/bd/BOVANTA.FDB"},
        {"\\", false, "@/bd/BOVANTA.FDB"},
        // other folders: drive letter dropped, backslashes become slashes
        {"d:\\dados\\fazenda\\", false, "/dados/fazenda/bd/BOVANTA.FDB"},
        {"\\dados", false, "/dados/bd/BOVANTA.FDB"},
        {"/srv/bovanta", false, "/srv/bovanta/bd/BOVANTA.FDB"},
        {"/srv/bovanta//", false, "/srv/bovanta/bd/BOVANTA.FDB"},
        // relative: from the program folder
        {"dados", false, "@/dados/bd/BOVANTA.FDB"},
        {"dados\\sul\\", false, "@/dados/sul/bd/BOVANTA.FDB"},
        {"  \\Bovanta  ", false, "@/bd/BOVANTA.FDB"},
        // on a server the path is the server's
        {nullptr, true, "/Bovanta/bd/BOVANTA.FDB"},
        {"c:\\bovanta\\", true, "c:/bovanta/bd/BOVANTA.FDB"},
        {"/srv/bovanta/", true, "/srv/bovanta/bd/BOVANTA.FDB"},
    };
    for (const CasoCaminho &c : casos) {
        const QString valor = c.valor ? QString::fromUtf8(c.valor) : QString();
        EXPECT_EQ(CaminhoBancoDados(valor, c.valor != nullptr, Pasta, c.remoto), expandir(c.esperado))
            << "databasename=" << (c.valor ? c.valor : "(missing)") << (c.remoto ? " remote" : " local");
    }
}

class ParametrosBanco : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString pasta() const { return dir.path() + QLatin1Char('/'); }
    void escreverIni(const char *texto)
    {
        QFile f(pasta() + QStringLiteral("configuracoes.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
};

TEST_F(ParametrosBanco, MissingFileGivesTheEmbeddedDefaults)
{
    const ParametrosConexao p = LerParametrosConexao(pasta());
    EXPECT_FALSE(p.remoto());
    EXPECT_EQ(p.arquivo, pasta() + QStringLiteral("bd/BOVANTA.FDB"));
    EXPECT_EQ(p.usuario, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(p.senha.isEmpty());
}

TEST_F(ParametrosBanco, ServerWithPortAndNetworkStylePath)
{
    escreverIni("[idioma]\r\npais=br\r\n[BDBanco]\r\nDatabaseName=c:\\bovanta\\\r\n"
                "SERVER = 192.168.0.10/3051 \r\nusername=SYSDBA\r\npassword=\"s3gr;edo\"\r\n");
    const ParametrosConexao p = LerParametrosConexao(pasta());
    EXPECT_TRUE(p.remoto());
    EXPECT_EQ(p.servidor, QStringLiteral("192.168.0.10"));
    EXPECT_EQ(p.porta, 3051);
    EXPECT_EQ(p.arquivo, QStringLiteral("c:/bovanta/bd/BOVANTA.FDB"));
    EXPECT_EQ(p.usuario, QStringLiteral("SYSDBA"));
    EXPECT_EQ(p.senha, QStringLiteral("s3gr;edo"));
}

TEST_F(ParametrosBanco, ServerWithoutPortAndEmptyDatabaseName)
{
    escreverIni("[bdbanco]\ndatabasename=\nserver=servidor.fazenda\n");
    const ParametrosConexao p = LerParametrosConexao(pasta());
    EXPECT_EQ(p.servidor, QStringLiteral("servidor.fazenda"));
    EXPECT_EQ(p.porta, -1);
    EXPECT_EQ(p.arquivo, QStringLiteral("/bd/BOVANTA.FDB"));
    EXPECT_TRUE(p.usuario.isEmpty());  // a server asks for its own user
}

TEST(Senha, HashVerifiesOnlyTheSamePassword)
{
    const QString hash = GerarHashSenha(QStringLiteral("Ação-çñ 123"));
    ASSERT_FALSE(hash.isEmpty());
    EXPECT_TRUE(EhHashSenha(hash));
    EXPECT_LT(hash.size(), 128);
    EXPECT_TRUE(VerificarSenha(QStringLiteral("Ação-çñ 123"), hash));
    EXPECT_FALSE(VerificarSenha(QStringLiteral("Acao-cn 123"), hash));
    EXPECT_FALSE(VerificarSenha(QString(), hash));
    // salted: the same password never gives the same text twice
    EXPECT_NE(GerarHashSenha(QStringLiteral("Ação-çñ 123")), hash);
}

TEST(Senha, LegacyPlainPasswordsAndEmptyOrLockedValues)
{
    EXPECT_FALSE(EhHashSenha(QStringLiteral("1234")));
    EXPECT_TRUE(VerificarSenha(QStringLiteral("1234"), QStringLiteral("1234")));
    EXPECT_FALSE(VerificarSenha(QStringLiteral("12345"), QStringLiteral("1234")));
    // compared as the database compared them: trailing blanks never counted, leading ones do
    EXPECT_TRUE(VerificarSenha(QStringLiteral("1234 "), QStringLiteral("1234")));
    EXPECT_TRUE(VerificarSenha(QStringLiteral("1234"), QStringLiteral("1234   ")));
    EXPECT_FALSE(VerificarSenha(QStringLiteral(" 1234"), QStringLiteral("1234")));
    // no stored password: nothing matches, not even an empty text
    EXPECT_FALSE(VerificarSenha(QString(), QString()));
    EXPECT_FALSE(VerificarSenha(QString(), QStringLiteral("")));
    EXPECT_FALSE(VerificarSenha(QString(), QStringLiteral("   ")));
    EXPECT_FALSE(VerificarSenha(QStringLiteral(" "), QStringLiteral("   ")));
    // the template's locked value looks like a hash and never verifies
    EXPECT_TRUE(EhHashSenha(QString::fromLatin1(SenhaBloqueada)));
    for (const char *tentativa : {"", "$argon2id$bloqueada", "ADMIN", "admin"})
        EXPECT_FALSE(VerificarSenha(QString::fromLatin1(tentativa), QString::fromLatin1(SenhaBloqueada)))
            << tentativa;
    // an over-long stored "hash" is refused, not read past its end
    EXPECT_FALSE(VerificarSenha(QStringLiteral("x"), QStringLiteral("$argon2id$") + QString(300, QLatin1Char('a'))));
}
