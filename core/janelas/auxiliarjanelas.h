#pragma once
// Small widget helpers the windows of every library share: named widgets, colours,
// upper-case edits and a grid that follows its data set's current row.
#include "core/janelas/widgetsjanela.h"   // Colorir

#include <QColor>
#include <QString>
#include <QStringList>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class ModeloConsulta;

// Background of an edit (CorObrigatorio, CorPadrao).
void ColorirEdit(QLineEdit *edit, const QColor &cor);

QLineEdit *CriarEdit(QWidget *pai, const char *nome, int tamanhoMaximo = 0);
// The label is the buddy of its field, so the field carries its text as accessible name.
QLabel *CriarRotulo(QWidget *pai, const char *nome, const QString &texto, QWidget *campo = nullptr);
// A notice of several lines that wraps its words and that the window's
// layout never cuts: it asks for the height its text takes at the width it
// is given, so the window grows to show all of it.
QLabel *CriarAviso(QWidget *pai, const char *nome, const QString &texto);
// A box that only shows a value: read-only, and passing the focus on.
QLineEdit *CriarEditLeitura(QWidget *pai, const char *nome);
// A date as the entries' display boxes show it (dd/MM/yyyy), empty when none.
QString TextoDataCaixa(const QDate &data);
// Buttons never react to Enter by themselves: the windows' keys drive them.
QPushButton *CriarBotao(QWidget *pai, const char *nome, const QString &texto, const QString &dica = QString());

// A button of a list's function panel: tagged, so that the panel's buttons
// are switched off together while one of its editors runs.
QPushButton *CriarBotaoFuncao(QWidget *pai, const char *nome, const QString &texto, const QString &dica);

// Typed letters become capitals as they are typed.
void TornarMaiusculo(QLineEdit *edit);

// A read-only grid over the data set, whole rows selected, whose current row
// and the data set's follow each other. A row picked in the grid while the
// data set holds an unsaved edit is not followed: the grid never saves an
// edit behind its editor's back. `modelo` (made for that data set, owned by
// the grid afterwards) shows the rows; without one a plain model does.
QTableView *CriarGrade(QWidget *pai, const char *nome, Consulta *consulta, ModeloConsulta *modelo = nullptr);
// Column titles longer than their column end in "..." on the right, every
// grid alike (a centred title was cut at both ends). CriarGrade does it.
void EncurtarTitulosADireita(QTableView *grade);
void LigarGrade(QTableView *grade, Consulta *consulta, ModeloConsulta *modelo = nullptr);

// Moves the grid's columns of these data-set columns to the front, in this
// order; the others follow as they were.
void OrdenarColunasGrade(QTableView *grade, const QStringList &colunas);

// Puts the caret at the start of an edit and focuses it.
void FocarInicio(QLineEdit *edit);

} // namespace bovanta
