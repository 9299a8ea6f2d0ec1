#pragma once
// A list's grid layout kept between runs in three files of the program
// folder's cfg_grids/: which columns show, their order and their display
// widths, each file lines of a column name, "=" and the value:
//
//   <prefixo>_fieldsvisible_grid.cfg       ANIMAL=True
//   <prefixo>_fieldsindex_grid.cfg         ANIMAL=0
//   <prefixo>_fieldsdisplaywidth_grid.cfg  ANIMAL=15   (characters)
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;
class ModeloConsulta;

struct LayoutGrade
{
    QHash<QString, bool> visivel;
    QHash<QString, int> indice;
    QHash<QString, int> largura;   // characters
};

// The three file paths, in the order visible, index, width.
QStringList ArquivosLayoutGrade(const QString &pastaPrograma, const QString &prefixo);

// Reads the layout. Nothing (and erro empty) when the visibility file does
// not exist: the list keeps its own settings. A missing index or width file
// beside it, or one that cannot be read, gives erro naming the file; what
// could be read is still returned. Lines that are not name=value with a
// value of their kind are skipped.
std::optional<LayoutGrade> LerLayoutGrade(const QString &pastaPrograma, const QString &prefixo, QString &erro);

// Writes the three files (CR LF lines, folder made when missing); false
// with erro naming the file that could not be written.
bool GravarLayoutGrade(const QString &pastaPrograma, const QString &prefixo, const LayoutGrade &layout,
                       QString &erro);

// The layout of a grid over its data set: every column of the data set
// with its visibility, its position among the grid's columns and its width.
LayoutGrade LayoutDaGrade(const QTableView &grade, const ModeloConsulta &modelo, const Consulta &consulta);

// Applies a layout: the data set's columns shown or hidden (sempreOcultas
// stay hidden whatever the layout says), the grid's columns ordered by their
// index and given their width.
void AplicarLayoutGrade(QTableView &grade, ModeloConsulta &modelo, Consulta &consulta, const LayoutGrade &layout,
                        const QSet<QString> &sempreOcultas);

} // namespace bovanta
