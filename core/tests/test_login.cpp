#include "tests/support/testebanco.h"
#include "tests/support/gravadormensagens.h"
#include "core/regras/login.h"
#include "core/dados/senha.h"
#include "core/janelas/tfmlogin.h"
#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/variaveis.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class Login : public TesteBanco
{
protected:
    void preparar() override
    {
        ASSERT_TRUE(bd.definirSenhaAdmin(QStringLiteral("boi123")));
        // A second user still holding a plain password, as older databases do.
        executar(QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, LOGIN, NOME, SENHA) "
                                "VALUES (5001, 'JOSE', 'JOSE', 'velha')"));
        executar(QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME) VALUES (5002, 'SEM LOGIN')"));
        executar(QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, MOSTRAR_DADOS) "
                                "VALUES (5003, 'VIZINHO', 'N')"));
    }
};

} // namespace

TEST_F(Login, PasswordsAndFarms)
{
    ServicoLogin servico(bd.banco());
    using R = ServicoLogin::Resultado;
    struct Caso
    {
        const char *fazenda, *login, *senha;
        R esperado;
    } casos[] = {
        {"TAG", "ADMIN", "boi123", R::Aceito},
        {"TAG", "ADMIN", "boi124", R::SenhaNaoConfere},
        {"TAG", "ADMIN", "", R::SenhaNaoConfere},
        {"TAG", "NINGUEM", "boi123", R::SenhaNaoConfere},
        {"", "ADMIN", "boi123", R::FazendaVazia},
        {"VIZINHO", "ADMIN", "boi123", R::FazendaVazia},   // not an own farm
        {"SUMIU", "ADMIN", "boi123", R::FazendaVazia},
        {"TAG", "JOSE", "errada", R::SenhaNaoConfere},
    };
    for (const auto &c : casos)
        EXPECT_EQ(servico.verificar(c.fazenda, c.login, c.senha), c.esperado) << c.fazenda << "/" << c.login;
    // The plain password was not rewritten by the failed attempt.
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 5001").toString(),
              "velha");
}

TEST_F(Login, LegacyPlainPasswordIsRewrittenAsAHashAfterSuccess)
{
    ServicoLogin servico(bd.banco());
    EXPECT_EQ(servico.verificar("TAG", "JOSE", "velha"), ServicoLogin::Resultado::Aceito);
    const QString guardada =
        valorUnico(bd.banco(), "SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 5001").toString();
    EXPECT_TRUE(EhHashSenha(guardada));
    EXPECT_NE(guardada, "velha");
    EXPECT_EQ(servico.verificar("TAG", "JOSE", "velha"), ServicoLogin::Resultado::Aceito);
    EXPECT_EQ(servico.verificar("TAG", "JOSE", "nova"), ServicoLogin::Resultado::SenhaNaoConfere);
}

TEST_F(Login, ListsAndRememberedChoices)
{
    ServicoLogin servico(bd.banco());
    QStringList codigos;
    for (const auto &f : servico.fazendas())
        codigos << f.codigo;
    EXPECT_EQ(codigos, QStringList{"TAG"});
    EXPECT_FALSE(servico.logins().contains(QString()));
    EXPECT_TRUE(servico.logins().contains("JOSE"));

    struct Caso { QString salvo, padrao, esperado; } casos[] = {
        {"TAG", "TAG", "TAG"}, {"SUMIU", "TAG", "TAG"}, {"", "TAG", "TAG"}, {"SUMIU", "NAO", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ServicoLogin::escolhaPadrao(codigos, c.salvo, c.padrao), c.esperado) << c.salvo.toStdString();
}

TEST_F(Login, DialogRemembersTheChoicesAndRefusesAMissingFarm)
{
    GravadorMensagens mensagens;
    {
        TfmLOGIN dialogo(bd.banco(), bd.pasta());
        EXPECT_EQ(dialogo.fazenda(), "TAG");
        EXPECT_EQ(dialogo.login(), "ADMIN");
        EXPECT_EQ(dialogo.edSEN->maxLength(), 8);
        dialogo.edSEN->setText("errada");
        dialogo.prosseguir();
        EXPECT_FALSE(dialogo.lbERR->isHidden());
        EXPECT_EQ(dialogo.result(), 0);
        dialogo.cbLOG->setCurrentText("JOSE");
        dialogo.edSEN->setText("velha");
        dialogo.prosseguir();
        EXPECT_TRUE(dialogo.lbERR->isHidden());
        EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
        EXPECT_EQ(CodigoFazenda, "TAG");
        EXPECT_EQ(ListaIdFazendas.size(), 1);
    }
    {
        // The next dialog starts on the farm and login of the last success.
        TfmLOGIN dialogo(bd.banco(), bd.pasta());
        EXPECT_EQ(dialogo.login(), "JOSE");
    }
    // A database without own farms: the combo is empty and Prosseguir shows message 65.
    executar(QStringLiteral("UPDATE ORIGEM_DESTINOS SET MOSTRAR_DADOS = 'N'"));
    TfmLOGIN vazio(bd.banco(), bd.pasta());
    EXPECT_EQ(vazio.cbFAZ->count(), 0);
    vazio.edSEN->setText("boi123");
    vazio.prosseguir();
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 65u);
    EXPECT_EQ(vazio.result(), 0);
}

// The country given to the start command (scripts/start.sh --pais=co hands
// it to scripts/pais.sh) is written into the new program folder's settings,
// beside the other default lines; the program loads them at start-up and its
// login speaks the country's language. A country the program does not know
// is refused and the file stays as it was.
TEST_F(Login, TheCountryGivenToTheStartCommandChoosesTheLoginsLanguage)
{
    const QString pastaAnterior = PastaPrograma, paisAnterior = Pais;
    const QDir fonte(qEnvironmentVariable("BOVANTA_SOURCE_DIR"));
    const QString ini = bd.pasta() + "configuracoes.ini";
    QFile::remove(ini);
    ASSERT_TRUE(QFile::copy(fonte.filePath("scripts/padrao/configuracoes.ini"), ini));
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    const auto pais = [&](const char *codigo) {
        QProcess script;
        script.start(QStringLiteral("bash"), {fonte.filePath("scripts/pais.sh"), bd.pasta(), QLatin1String(codigo)});
        EXPECT_TRUE(script.waitForFinished(60000));
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    };
    struct Caso { const char *pais, *senha, *prosseguir, *erro; };
    for (const Caso &c : {Caso{"co", "Contraseña", "F1 - Continuar", "Contraseña incorrecta"},
                          Caso{"br", "Senha", "F1 - Prosseguir", "Senha não confere"}}) {
        SCOPED_TRACE(c.pais);
        ASSERT_EQ(pais(c.pais), 0);
        CarregarConfiguracoes(bd.pasta());
        EXPECT_EQ(Pais, QLatin1String(c.pais));
        TfmLOGIN dialogo(bd.banco(), bd.pasta());
        QStringList rotulos;
        for (const QLabel *l : dialogo.findChildren<QLabel *>())
            rotulos << l->text();
        EXPECT_TRUE(rotulos.contains(QString::fromUtf8(c.senha))) << rotulos.join('|').toStdString();
        EXPECT_EQ(dialogo.btPRO->text(), QString::fromUtf8(c.prosseguir));
        EXPECT_EQ(dialogo.lbERR->text(), QString::fromUtf8(c.erro));
    }
    const QByteArray antes = [&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(pais("uy"), 2);
    QFile depois(ini);
    ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
    EXPECT_EQ(depois.readAll(), antes);
    ArquivoIni configuracoes(ini);
    EXPECT_TRUE(configuracoes.valueExists(QStringLiteral("bdbanco"), QStringLiteral("databasename")));
    EXPECT_EQ(configuracoes.readString(QStringLiteral("idioma"), QStringLiteral("padrao")), QStringLiteral("1"));
    PastaPrograma = pastaAnterior;
    Pais = paisAnterior;
}

TEST_F(Login, LegacyPasswordsCompareAsTheDatabaseDidAndAreHashedOnlyWhenHashingWorks)
{
    struct Caso
    {
        const char *guardada, *digitada;
        ServicoLogin::Resultado esperado;
    } casos[] = {
        {"velha", "velha", ServicoLogin::Resultado::Aceito},
        {"velha  ", "velha", ServicoLogin::Resultado::Aceito},    // blanks the database never counted
        {"velha", "velha ", ServicoLogin::Resultado::Aceito},
        {"velha", " velha", ServicoLogin::Resultado::SenhaNaoConfere},   // leading blanks count
        {"velha", "Velha", ServicoLogin::Resultado::SenhaNaoConfere},
    };
    // Hashing that fails (out of memory) or gives no hash: the login goes on
    // and the row keeps its plain password, never an empty one.
    for (const auto &falha : {std::function<QString(const QString &)>([](const QString &) { return QString(); }),
                              std::function<QString(const QString &)>([](const QString &) { return QStringLiteral("x"); })}) {
        ServicoLogin servico(bd.banco(), falha);
        for (const Caso &c : casos) {
            executarSql(bd.banco(), "UPDATE FUNCIONARIOS SET SENHA = ? WHERE ID_FUNCIONARIO = 5001", {c.guardada});
            EXPECT_EQ(servico.verificar("TAG", "JOSE", c.digitada), c.esperado) << c.guardada << "/" << c.digitada;
            EXPECT_EQ(valorUnico(bd.banco(), "SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 5001").toString(),
                      QString::fromLatin1(c.guardada));
        }
    }
    // With hashing working the row is rewritten as the password it held.
    executarSql(bd.banco(), "UPDATE FUNCIONARIOS SET SENHA = 'velha  ' WHERE ID_FUNCIONARIO = 5001");
    ServicoLogin servico(bd.banco());
    EXPECT_EQ(servico.verificar("TAG", "JOSE", "velha "), ServicoLogin::Resultado::Aceito);
    const QString hash = valorUnico(bd.banco(), "SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 5001").toString();
    EXPECT_TRUE(EhHashSenha(hash));
    EXPECT_EQ(servico.verificar("TAG", "JOSE", "velha"), ServicoLogin::Resultado::Aceito);
}

TEST_F(Login, BadSurroundingsAreShownAndTheDialogStaysUsable)
{
    GravadorMensagens mensagens;
    // A program folder where configuracoes.ini cannot be written (as a
    // read-only folder is for a user; a folder in its place refuses even root).
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkpath("configuracoes.ini"));
    {
        TfmLOGIN dialogo(bd.banco(), pasta.path() + "/");
        dialogo.edSEN->setText("boi123");
        dialogo.prosseguir();
        EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
        ASSERT_EQ(mensagens.textos.size(), 1u);
        EXPECT_TRUE(mensagens.textos[0].texto.contains("configuracoes.ini")) << mensagens.textos[0].texto.toStdString();
        EXPECT_EQ(CodigoFazenda, "TAG");
    }
    mensagens.limpar();

    // The database refusing the login's statements: the reason is shown and
    // every control works again for another attempt or the cancel.
    TfmLOGIN dialogo(bd.banco(), bd.pasta());
    QSqlDatabase banco = bd.banco();
    banco.close();
    dialogo.edSEN->setText("boi123");
    dialogo.prosseguir();
    EXPECT_EQ(dialogo.result(), 0);
    ASSERT_EQ(mensagens.textos.size(), 1u);
    EXPECT_TRUE(mensagens.textos[0].texto.contains(QDir::toNativeSeparators(bd.arquivo())))
        << mensagens.textos[0].texto.toStdString();
    for (QWidget *w : std::initializer_list<QWidget *>{dialogo.cbFAZ, dialogo.cbLOG, dialogo.edSEN, dialogo.btPRO, dialogo.btCAN})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(bd.reconectar());
    dialogo.prosseguir();
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
}
