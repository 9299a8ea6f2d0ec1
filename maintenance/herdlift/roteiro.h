#pragma once
// Running the upgrade scripts: SQL text files of statements ended by ";",
// run one by one.
//
// Firebird 3 has no "IF NOT EXISTS" for tables, columns, constraints,
// generators, indexes, triggers and procedures, so a statement that creates one of these is
// skipped when the object is there already, and a statement that widens a
// text column is skipped when the column is that wide already. A step that
// stopped halfway (a full disk, a lost connection) can then run again, and a
// database whose history left it an object of a later step does not stop
// the upgrade.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bovanta::herdlift {

// The statements of a script: split at ";" outside quotes and comments,
// trimmed, comments kept inside a statement, empty ones dropped. "SET TERM"
// changes the end mark as isql does (for triggers and procedures) and is no
// statement itself.
QStringList DividirComandos(const QString &texto);

// Whether the statement changes the schema (creates, alters or drops an
// object, grants a right) rather than rows. The engine lets no statement use
// an object a transaction made before that transaction is committed, so a
// step's schema statements are committed one by one and its rows written in
// a transaction after them.
bool ComandoDeEsquema(const QString &comando);

class ExecutorRoteiro
{
public:
    explicit ExecutorRoteiro(QSqlDatabase banco) : m_banco(std::move(banco)) {}

    // The statements of the file; false with `erro` naming the file and the
    // reason when it cannot be read.
    static bool lerArquivo(const QString &arquivo, QStringList &comandos, QString &erro);

    // Runs one statement (skipped as described above); COMMIT and the
    // connection settings SET SQL DIALECT and SET NAMES are no statements
    // here. False with `erro` naming the statement and the reason.
    bool executarComando(const QString &comando, QString &erro);

    // Whether the statement creates (or widens to) what the database has already.
    bool jaAplicado(const QString &comando);

    // Statements skipped so far.
    int ignorados() const { return m_ignorados; }

private:
    bool existe(const QString &sql, const QStringList &valores);

    QSqlDatabase m_banco;
    int m_ignorados = 0;
};

} // namespace bovanta::herdlift
