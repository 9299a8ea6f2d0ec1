// The first-password tool NovaBase, run as the first start runs it: a new
// program folder holding only the template, the password in the environment.
#include "tests/support/bancoteste.h"
#include "core/dados/conexao.h"
#include "tests/support/gravadormensagens.h"
#include "core/janelas/tfmlogin.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

namespace {

// Result of one NovaBase run: the exit code (-1 after a crash or a timeout) and its standard error
// as text.
struct Execucao
{
    int codigo = -1;
    QString erro;
};

Execucao novaBase(const QString &pasta, const QString &senha)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BOVANTA_ADMIN_SENHA"), senha);
    // Removing BOVANTA_PASTA leaves the --pasta argument as the only folder given to the tool.
    env.remove(QStringLiteral("BOVANTA_PASTA"));
    p.setProcessEnvironment(env);
    p.start(QDir(qEnvironmentVariable("BOVANTA_PROGRAM_DIR")).filePath(QStringLiteral("NovaBase")),
            {QStringLiteral("--pasta=") + pasta});
    // A run that takes longer than 60 s is killed and reaped, and yields the default {-1, empty}.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // A crash also gives -1, so it cannot pass for a refusal, which the test expects as code 1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(NovaBasePrograma, FirstPasswordMustFitTheLoginsPasswordBox)
{
    struct Caso
    {
        const char *nome;
        QString senha;
        bool aceita;
    } casos[] = {
        {"8 characters", QStringLiteral("abcd1234"), true},
        {"8 characters, 10 bytes", QStringLiteral("Ção-4567"), true},
        {"9 characters", QStringLiteral("abcd12345"), false},
        {"a tab", QStringLiteral("abc\tdef"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString pasta = dir.path() + QLatin1Char('/');
        // As on a first start, the folder holds only the template.
        ASSERT_TRUE(QFile::copy(BancoTeste::modelo(), pasta + QStringLiteral("BOVANTA.DAT")));
        const Execucao e = novaBase(pasta, c.senha);
        const QString banco = pasta + QStringLiteral("bd/BOVANTA.FDB");
        if (!c.aceita) {
            // Refused with the reason, before anything is made.
            EXPECT_EQ(e.codigo, 1);
            // A refusal must leave behind neither the database nor its ".novo" file.
            EXPECT_TRUE(e.erro.contains(QStringLiteral("login"))) << e.erro.toStdString();
            EXPECT_FALSE(QFile::exists(banco));
            EXPECT_FALSE(QFile::exists(banco + QStringLiteral(".novo")));
            continue;
        }
        ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
        // The new user logs in with it, typed into the login's password box.
        const QString nome = QStringLiteral("novabase-programa");
        {
            QSqlDatabase bd = ConexaoArquivoBanco(nome, banco);
            ASSERT_TRUE(bd.open());
            GravadorMensagens mensagens;
            TfmLOGIN login(bd, pasta);
            login.edSEN->setText(c.senha);
            // Reading the text back and getting the same value shows that the box kept the whole
            // password.
            EXPECT_EQ(login.edSEN->text(), c.senha);
            login.prosseguir();
            // Accepted means that prosseguir let the new user in with that password.
            EXPECT_EQ(login.result(), int(QDialog::Accepted));
            bd.close();
        }
        // This runs only after the block, once the QSqlDatabase copy is gone; the next case reuses
        // the same connection name.
        QSqlDatabase::removeDatabase(nome);
    }
}
