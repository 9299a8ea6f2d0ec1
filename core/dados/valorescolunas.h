#pragma once
// Whether a value read from a file (a reader download, a field-application
// file) can be stored in a column of the farm database, asked before
// anything is written, so a value the column cannot take refuses the whole
// file with a message of the program's own instead of stopping a write half
// way with the engine's text. The columns' types and sizes are the
// database's own (CatalogoColunas: read once per table from the system
// tables), never repeated in code. The caller names the line, the field and
// the value in its numbered message.
#include "core/dados/catalogocolunas.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace bovanta {

enum class ProblemaValor {
    Nenhum,
    TextoLongo,           // more characters than the text column holds
    NaoNumero,            // not a number, or not a whole one for an integer column
    NumeroGrande,         // more digits than the column keeps (or out of its range)
    DataInvalida,         // not a date, a time or a date and time the column takes, or out of the engine's years
    ColunaDesconhecida,   // the table or column is not in the database
    Negativo,             // a number below zero where a number box takes none
    DecimaisDemais,       // more decimals than the column keeps (it would store another number)
    ErroBanco,            // the table's columns could not be read: a database error (VerificacaoColunas::erro())
};

// The problem of the value for the column; Nenhum when it can be stored. A
// null or empty value is always accepted here (whether the column takes none
// is the writer's concern). Text given to a number column is read as typed numbers are
// (TextoParaReal: decimal comma); text given to a date or time column with
// the short date format and HH:MM.
ProblemaValor ProblemaDoValor(const MetadadosColuna &coluna, const QVariant &valor);

// A number as the number boxes of the windows take it, thousands dots
// already taken out: digits and at most one comma (none for a whole
// number), a leading minus only when `negativo`, no more decimals than the
// column keeps, within its digits. A file's value that goes where a box
// would have taken it is checked by the same rule.
ProblemaValor ProblemaDoNumeroDigitado(const MetadadosColuna &coluna, const QString &texto, bool negativo);

// What is wrong, in the user's words ("mais de 30 caracteres", "não é um
// número", ...); empty for Nenhum and ErroBanco (the database error is told
// as such, TextoErroBD).
QString DescreverProblema(ProblemaValor problema, const MetadadosColuna &coluna);

// The same by table and column name, with the columns of each table read once
// for the connection (the check of thousands of rows reads the system tables
// once per table).
class VerificacaoColunas
{
public:
    explicit VerificacaoColunas(QString conexao);

    // ErroBanco when the table's columns could not be read (the server
    // gone, say): that is no verdict on the file.
    ProblemaValor verificar(const QString &tabela, const QString &coluna, const QVariant &valor);
    // The column's description; nullptr when unknown or when the columns
    // could not be read (erro() is then valid).
    const MetadadosColuna *coluna(const QString &tabela, const QString &coluna);
    // The database error of the last read of a table's columns that failed;
    // invalid after a read that worked.
    QSqlError erro() const { return m_erro; }

private:
    QString m_conexao;
    QSqlError m_erro;
    QHash<QString, QHash<QString, MetadadosColuna>> m_tabelas;
};

} // namespace bovanta
