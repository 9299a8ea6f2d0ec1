#pragma once
// The CSV export of a list as the user runs it: the save dialog, the file
// written whole (dados/exportacaocsv.h), and the message that says how it went.
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

// Asks for the file (title "Arquivo/archivo", CSV files, ".csv" added to a
// name without a suffix); nothing when cancelled. Writes the data set's
// visible columns with the wait cursor and the window's painting held,
// then message 945 (done) or 946 with the file and the reason (nothing
// written, an existing file left as it was). True when the file was written.
bool ExportarCSV(Consulta &consulta, QWidget *pai = nullptr);

} // namespace bovanta
