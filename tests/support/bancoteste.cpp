/*
 * Builds each test's database in a fresh temporary folder. It copies the template twice, writes a
 * configuracoes.ini for embedded or server mode, and opens a uniquely named QIBASE connection
 * through ConectarBanco. A failing step ends construction early with erro_ set and the connection
 * unopened, so ok() is false. The free helpers run statements on any connection and fail the
 * current test on a database error. The destructor closes the named connection and removes it.
 */
#include "tests/support/bancoteste.h"

#include "core/dados/conexao.h"
#include "core/dados/senha.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>

#include <gtest/gtest.h>

namespace bovanta::teste {

bool BancoTeste::modoServidor()
{
    return !qEnvironmentVariableIsEmpty("BOVANTA_TEST_FB_SERVER");
}

QString BancoTeste::modelo()
{
    return QDir(qEnvironmentVariable("BOVANTA_PROGRAM_DIR")).filePath(QStringLiteral("BOVANTA.DAT"));
}

QString BancoTeste::pasta() const
{
    return dir_->path() + QLatin1Char('/');
}

QString BancoTeste::arquivo() const
{
    return pasta() + QStringLiteral("bd/BOVANTA.FDB");
}

BancoTeste::BancoTeste()
    : dir_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bovanta-teste-XXXXXX")))
{
    // The UUID keeps each instance's Qt connection name apart, so several test databases can live
    // in one process.
    nomeConexao_ = QStringLiteral("teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!dir_->isValid()) {
        erro_ = QStringLiteral("cannot make a temporary folder");
        return;
    }
    const QDir d(dir_->path());
    for (const char *sub : {"bd", "tmp", "logs", "cfg_grids", "MSG_PT", "MSG_ES"})
        d.mkpath(QString::fromLatin1(sub));
    const QString origem = modelo();
    // The same template serves as BOVANTA.DAT in the folder and as the database file under bd.
    if (!QFile::copy(origem, d.filePath(QStringLiteral("BOVANTA.DAT")))
        || !QFile::copy(origem, arquivo())) {
        erro_ = QStringLiteral("cannot copy the template %1 (is BOVANTA_PROGRAM_DIR set and the template built?)")
                    .arg(origem);
        return;
    }
    // Owner read and write on the copy, whatever permissions the template file had, so the engine
    // can write to it.
    QFile::setPermissions(arquivo(), QFile::ReadOwner | QFile::WriteOwner);

    QFile ini(d.filePath(QStringLiteral("configuracoes.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Text)) {
        erro_ = QStringLiteral("cannot write configuracoes.ini");
        return;
    }
    QTextStream out(&ini);
    out << "[bdbanco]\n";
    if (modoServidor()) {
        // the server opens the file by its path on this machine
        out << "databasename=" << dir_->path() << "\n";
        out << "server=" << qEnvironmentVariable("BOVANTA_TEST_FB_SERVER") << "\n";
        out << "username=" << qEnvironmentVariable("BOVANTA_TEST_FB_USER") << "\n";
        out << "password=" << qEnvironmentVariable("BOVANTA_TEST_FB_PASSWORD") << "\n";
    } else {
        // the installation default: the database beside the programs
        out << "databasename=\\Bovanta\n";
        out << "server=\n";
    }
    ini.close();

    banco_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nomeConexao_);
    // The result is not checked here: a failure shows as ok() false, with erro_ filled in by
    // ConectarBanco.
    ConectarBanco(banco_, pasta(), &erro_);
}

bool BancoTeste::reconectar()
{
    // Closing first makes ConectarBanco open the connection afresh on the same name.
    banco_.close();
    return ConectarBanco(banco_, pasta(), &erro_);
}

QSqlDatabase BancoTeste::segundaConexao(const QString &nome) const
{
    QSqlDatabase b = QSqlDatabase::cloneDatabase(banco_, nome);
    // In server mode the user and password are set again from the environment. Whether open()
    // worked is left to the caller, through isOpen().
    if (modoServidor()) {
        b.setUserName(qEnvironmentVariable("BOVANTA_TEST_FB_USER"));
        b.setPassword(qEnvironmentVariable("BOVANTA_TEST_FB_PASSWORD"));
    }
    b.open();
    return b;
}

bool BancoTeste::definirSenhaAdmin(const QString &senha)
{
    QSqlQuery q(banco_);
    q.prepare(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :P00 WHERE LOGIN = 'ADMIN'"));
    q.bindValue(QStringLiteral(":P00"), GerarHashSenha(senha));
    if (!q.exec()) {
        erro_ = q.lastError().text();
        return false;
    }
    // True only when exactly one ADMIN row changed, so a missing ADMIN gives false with erro_
    // unchanged.
    return q.numRowsAffected() == 1;
}

BancoTeste::~BancoTeste()
{
    banco_.close();
    // The handle is dropped before removeDatabase, since Qt keeps a connection that still has live
    // copies.
    banco_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeConexao_);
}

QVariant valorUnico(const QSqlDatabase &banco, const QString &sql)
{
    QSqlQuery q(banco);
    if (!q.exec(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    // No row gives the same invalid QVariant as a failed statement.
    return q.next() ? q.value(0) : QVariant();
}

void executarSql(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(banco);
    q.prepare(sql);
    // Positional binding: valores[0] goes to the first placeholder, valores[1] to the second, and
    // so on.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

QSqlDatabase segundaConexao(const BancoTeste &banco, const QString &nome)
{
    // Does the same as the member segundaConexao, starting from banco.banco().
    QSqlDatabase b = QSqlDatabase::cloneDatabase(banco.banco(), nome);
    if (BancoTeste::modoServidor()) {
        b.setUserName(qEnvironmentVariable("BOVANTA_TEST_FB_USER"));
        b.setPassword(qEnvironmentVariable("BOVANTA_TEST_FB_PASSWORD"));
    }
    b.open();
    return b;
}

} // namespace bovanta::teste
