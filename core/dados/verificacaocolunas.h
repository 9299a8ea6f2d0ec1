#pragma once
// Values that come from outside (a line of a file another program wrote, a
// reader's record) checked against the columns they are going into before
// anything is written: a text longer than its column, a number that is not
// one or does not fit the column's digits, a date or time the column cannot
// hold. The limits are the database's own (CatalogoColunas), so a value the
// engine would refuse half-way through an import, with its own English text,
// is found first and named to the user.
#include "core/dados/catalogocolunas.h"

#include <QString>
#include <QVariant>

namespace bovanta {

enum class FalhaColuna {
    Nenhuma,
    TextoLongo,          // more characters than the column holds
    NaoNumero,           // a number column given a text that is no number
    NumeroGrande,        // more digits than the column keeps (or out of its range)
    DataInvalida,        // a date or time that is not one, or out of the engine's years
    ColunaDesconhecida,  // the table or column is not in the database (or could not be read)
};

// Whether valor can be stored in the column as it is. A null or empty value
// always can (whether the column takes none is the writer's concern). A text
// given for a number column is read as typed numbers are (decimal comma,
// thousands dots); a text for a date, as dd/mm/yyyy.
FalhaColuna VerificarValorColuna(const MetadadosColuna &coluna, const QVariant &valor);

// The same for a column of a table of the connection's database.
FalhaColuna VerificarValorColuna(const QString &conexao, const QString &tabela, const QString &coluna,
                                 const QVariant &valor);

// What is wrong, in the user's words ("mais de 30 caracteres", "não é um
// número", ...); empty for Nenhuma.
QString DescreverFalhaColuna(FalhaColuna falha, const MetadadosColuna &coluna);

} // namespace bovanta
