#pragma once
// The comma-separated export of a list: what the main window's export and
// the other lists that export their rows write, for the spreadsheet the farms
// open it in.
#include <QByteArray>
#include <QString>

namespace bovanta {

class Consulta;

// The rows of a data set as CSV lines: a header of the visible columns'
// titles in column order, then one line per row with each visible column's
// value as the exports write it (ValorParaTexto). Every field is written
// between double quotes and followed by ";" (so every line ends with ";");
// a quote inside a field is written twice, so a field holding ";" or a quote
// reads back as it was. Lines end in CR LF; the text is windows-1252.
// Every row of the data set is read. When reading rows fails, nothing is
// given and erro (when given) tells why.
QByteArray LinhasCSV(Consulta &consulta, QString *erro = nullptr);

// Writes LinhasCSV to the file through a temporary file beside it, so the
// file is either written whole or left as it was. False with the reason.
bool GravarCSV(Consulta &consulta, const QString &arquivo, QString *erro = nullptr);

} // namespace bovanta
