#pragma once
// Running the upgrade scripts: SQL text files of statements ended by ";",
// run one by one.
//
// Firebird 3 has no "IF NOT EXISTS" for tables, columns, constraints,
// generators, indexes, triggers, procedures and collations, so a statement that creates one of these is
// skipped when the object is there already, and a statement that widens a
// text column is skipped when the column is that wide already. A step that
// stopped halfway (a full disk, a lost connection) can then run again, and a
// database whose history left it an object of a later step does not stop
// the upgrade.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace bovanta::herdlift {

// A thing of the schema a statement makes.
struct ObjetoEsquema
{
    enum Tipo { Tabela, Coluna, Restricao, Largura, Gerador, Gatilho, Procedimento, Indice, Colacao };
    Tipo tipo;
    QString nome;       // the column's, constraint's or object's name, as stored
    QString tabela;     // the table of a column, constraint or width
    int largura = 0;    // the text width a column is widened to
};

// What the statement makes, the object it is named after first: a table
// with the columns and the named constraints of its body, a column, a key
// constraint, a wider text column, a generator, trigger, procedure, index or
// collation. Nothing for any other statement.
std::vector<ObjetoEsquema> ObjetosDoComando(const QString &comando);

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

    // Statements skipped so far, and run so far (each committed by itself
    // outside a transaction).
    int ignorados() const { return m_ignorados; }
    int executados() const { return m_executados; }

private:
    bool existe(const QString &sql, const QStringList &valores);

    QSqlDatabase m_banco;
    int m_ignorados = 0;
    int m_executados = 0;
};

} // namespace bovanta::herdlift
