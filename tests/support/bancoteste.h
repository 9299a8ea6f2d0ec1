#pragma once
// A farm database for a test: a temporary program folder holding a fresh copy
// of the built template (bd/BOVANTA.FDB, and BOVANTA.DAT beside it) and a
// configuracoes.ini, opened through ConectarBanco like the program opens it.
//
// By default the embedded engine opens the file directly. When the
// environment variable BOVANTA_TEST_FB_SERVER is set ("host" or "host/port")
// the same database is opened through that Firebird server instead, as user
// BOVANTA_TEST_FB_USER with password BOVANTA_TEST_FB_PASSWORD.
// The template is found in the program folder named by BOVANTA_PROGRAM_DIR.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QTemporaryDir>

#include <memory>

namespace bovanta::teste {

class BancoTeste
{
public:
    // Makes and opens the database; check ok() (or erro()) before use.
    BancoTeste();
    ~BancoTeste();
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    bool ok() const { return banco_.isOpen(); }
    const QString &erro() const { return erro_; }

    // The open connection (QIBASE, character set UTF8, autocommit).
    QSqlDatabase banco() const { return banco_; }
    const QString &nomeConexao() const { return nomeConexao_; }
    // The temporary program folder, ending in "/".
    QString pasta() const;
    // The database file as the engine (or the server) opens it.
    QString arquivo() const;

    // Reopens the connection (for checks after a program routine closed it).
    bool reconectar();

    // A second user's connection to the same database, named nome (the
    // caller closes it and removes it when done); check isOpen().
    QSqlDatabase segundaConexao(const QString &nome) const;

    // Gives the user ADMIN the password `senha` (stored as its hash); the
    // template's ADMIN has no usable password.
    bool definirSenhaAdmin(const QString &senha);

    // True when the tests run against a server (BOVANTA_TEST_FB_SERVER set).
    static bool modoServidor();
    // The built template BOVANTA.DAT.
    static QString modelo();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString nomeConexao_;
    QSqlDatabase banco_;
    QString erro_;
};

// Runs one statement on the test database and returns the first column of
// its first row (an invalid QVariant when there is none); fails the current
// test on a database error.
QVariant valorUnico(const QSqlDatabase &banco, const QString &sql);

// Runs one statement with its values bound by position; fails the current
// test on a database error.
void executarSql(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores = {});

// A second user's connection to the same database, named `nome`.
QSqlDatabase segundaConexao(const BancoTeste &banco, const QString &nome);

} // namespace bovanta::teste
