#pragma once
// Small helpers of the report windows.
#include <QColor>
#include <QString>
#include "base/classesqt.h"

namespace bovanta {

// Fills the widget's background with the colour (an invalid colour leaves it).
void ColorirPainel(QWidget *painel, const QColor &cor);

// A date picker with a calendar, in the program's short date format.
QDateEdit *NovoSeletorData(const QString &nome, QWidget *pai);

// The connection the report windows of the program use: the central data module's.
QString ConexaoRelatorios();

// The name of a farm (ORIGEM_DESTINOS), for the page header of the reports;
// empty when there is none.
QString NomeFazenda(const QString &conexao, int idFazenda);

} // namespace bovanta
