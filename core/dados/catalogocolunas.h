#pragma once
// What the database itself says about the columns of a table: type, size,
// scale, whether null is accepted, the DEFAULT and whether the column is
// computed, and the table's primary key. Read once per table from the system
// tables and kept for the connection, so editors can size, colour and convert
// their fields, and the data sets build their reads, without repeating the
// schema in code.
#include <QList>
#include <QSet>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <cmath>

namespace bovanta {

enum class TipoColuna {
    Texto,     // CHAR, VARCHAR
    Memo,      // text BLOB
    Inteiro,   // SMALLINT, INTEGER, BIGINT without decimals
    Decimal,   // NUMERIC, DECIMAL with decimals
    Real,      // FLOAT, DOUBLE PRECISION
    Data,
    Hora,
    DataHora,
    Logico,
    Binario,   // other BLOBs
    Outro
};

struct MetadadosColuna
{
    QString nome;
    TipoColuna tipo = TipoColuna::Outro;
    int tamanho = 0;          // characters of a text column; 0 for other types
    int escala = 0;           // decimals of an exact number
    // Largest magnitude a number column holds: the declared digits of a
    // NUMERIC/DECIMAL, else the range of its storage; 0 when not a number
    // column or no limit applies (DOUBLE PRECISION).
    double limite = 0;
    bool anulavel = true;     // no NOT NULL on the column or its domain
    bool temPadrao = false;   // a DEFAULT other than DEFAULT NULL
    QVariant padrao;          // the DEFAULT as a value; null when it is not a literal
    QString textoPadrao;      // the DEFAULT as written, without the keyword
    bool calculada = false;   // COMPUTED BY
    // For a column of a data set: not written by it (computed, joined from
    // another table, an expression, or a column its table does not store).
    bool somenteLeitura = false;

    // NOT NULL without a DEFAULT: the row cannot be stored without a value.
    bool obrigatoria() const { return !anulavel && !temPadrao; }
    // The one-letter code and flag columns ('S'/'N', 'M'/'F', '0'...).
    bool umCaractere() const { return tipo == TipoColuna::Texto && tamanho == 1; }
    bool numerica() const
    {
        return tipo == TipoColuna::Inteiro || tipo == TipoColuna::Decimal || tipo == TipoColuna::Real;
    }
    bool textual() const { return tipo == TipoColuna::Texto || tipo == TipoColuna::Memo; }
    // The value fits the column's digits (always for a column without a limit).
    bool cabe(double valor) const { return limite <= 0 || std::fabs(valor) <= limite; }
};

class CatalogoColunas
{
public:
    // The stored and computed columns of a table, in their order. Read from
    // RDB$RELATION_FIELDS/RDB$FIELDS on first use for the connection's
    // database; later calls answer from memory. Empty when the table does
    // not exist or the read failed (erro, when given, says why; a failed
    // read is not kept and is tried again next time).
    static QList<MetadadosColuna> colunas(const QString &conexao, const QString &tabela,
                                          QSqlError *erro = nullptr);
    // The names of those columns (upper case); empty as above.
    static QSet<QString> nomes(const QString &conexao, const QString &tabela);
    // The table's primary key when it is one column (a join on it yields at
    // most one row); empty for a key of several columns, no key, or a failed
    // read (which is tried again next time).
    static QString chavePrimaria(const QString &conexao, const QString &tabela);
    // Forgets everything read for a connection (all connections when empty),
    // for a program that changes the schema while it runs.
    static void esquecer(const QString &conexao = QString());
};

} // namespace bovanta
