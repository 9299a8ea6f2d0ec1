/*
 * Builds a scratch Firebird database for one test. The constructor writes a script that creates
 * the file in a temporary folder and then runs the caller's DDL, runs that script with isql-fb,
 * and opens a QIBASE connection under a unique name. A failure to create or to connect is reported
 * as a non-fatal test failure, and criado records whether the file was made. The destructor closes
 * and removes the connection, and bd() returns it without reopening it.
 */
#pragma once
// A throw-away embedded database for the data-layer tests, made with the
// Firebird command-line tool from a script, opened through Qt's driver.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace bovanta::teste {

class BancoRascunho
{
public:
    explicit BancoRascunho(const QString &ddl)
    {
        caminho = pasta.path() + "/rascunho.fdb";
        const QString script = pasta.path() + "/criar.sql";
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(("create database '" + caminho + "' default character set UTF8;\n" + ddl + "\ncommit;\n").toUtf8());
        f.close();
        QProcess isql;
        isql.start(u"isql-fb"_qs, {u"-q"_qs, u"-b"_qs, u"-i"_qs, script});
        isql.waitForFinished(60000);
        criado = isql.exitCode() == 0 && QFile::exists(caminho);
        if (!criado)
            ADD_FAILURE() << isql.readAllStandardError().toStdString() << isql.readAllStandardOutput().toStdString();
        nome = u"rascunho_"_qs + QUuid::createUuid().toString(QUuid::Id128);
        QSqlDatabase bd = QSqlDatabase::addDatabase(u"QIBASE"_qs, nome);
        bd.setDatabaseName(caminho);
        bd.setUserName(u"SYSDBA"_qs);
        bd.setConnectOptions(u"ISC_DPB_LC_CTYPE=UTF8"_qs);
        if (!bd.open())
            ADD_FAILURE() << bd.lastError().text().toStdString();
    }
    ~BancoRascunho()
    {
        {
            // The handle is scoped so that no copy of the connection is alive when removeDatabase
            // runs.
            QSqlDatabase bd = QSqlDatabase::database(nome, false);
            bd.close();
        }
        QSqlDatabase::removeDatabase(nome);
    }
    QSqlDatabase bd() const { return QSqlDatabase::database(nome, false); }

    QTemporaryDir pasta;
    QString caminho;
    QString nome;
    bool criado = false;
};

} // namespace bovanta::teste
