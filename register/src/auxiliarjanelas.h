#pragma once
// Small widget helpers of the register's windows: named widgets, colours,
// upper-case edits and a grid that follows its data set's current row.
#include "janelas/widgetsjanela.h"   // Colorir

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace bovanta {

class Consulta;

// Background of an edit (CorObrigatorio, CorPadrao).
void ColorirEdit(QLineEdit *edit, const QColor &cor);

QLineEdit *CriarEdit(QWidget *pai, const char *nome, int tamanhoMaximo = 0);
// The label is the buddy of its field, so the field carries its text as accessible name.
QLabel *CriarRotulo(QWidget *pai, const char *nome, const QString &texto, QWidget *campo = nullptr);
// Buttons never react to Enter by themselves: the windows' keys drive them.
QPushButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica = QString());

// Typed letters become capitals as they are typed.
void TornarMaiusculo(QLineEdit *edit);

// A read-only grid over the data set, whole rows selected, whose current row
// and the data set's follow each other.
QTableView *CriarGrade(QWidget *pai, const char *nome, Consulta *consulta);
void LigarGrade(QTableView *grade, Consulta *consulta);

// Puts the caret at the start of an edit and focuses it.
void FocarInicio(QLineEdit *edit);

} // namespace bovanta
