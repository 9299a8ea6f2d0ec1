#pragma once
// Two small routines of the report code: the sort of a report grid's rows
// by one of its columns, and the padding of a text to a length.
#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVector>

namespace bovanta {

// Sorts the data rows (from index 1; row 0 is the header) by column chave
// (1 to 4): columns 2 and 4 hold dates (dd/mm/yyyy) and are compared as
// dates, 1 and 3 as text in the order of the program's language (accents
// beside their letter, without regard to case: "Ábaco", "abelha", "Boi"),
// a text that begins a longer one after it ("A10" before "A1"); rows with
// equal keys are ordered by their cells, column 0 first. A date column
// holding a text that is not a date leaves the grid as it was and gives false.
bool OrdenarGrade(QVector<QStringList> &linhas, int chave);

// The order of texts in the program's language as the grids sort them:
// accents beside their letter, case ignored, a text that begins a longer one
// after it. Keys of one order compare as their texts do.
class OrdemIdioma
{
public:
    OrdemIdioma();
    QCollatorSortKey chave(const QString &texto) const;

private:
    QCollator m_colacao;
};

// While texto is shorter than tamanho (at most 127), the fill text is
// appended (direita) or put in front; an empty fill text changes nothing.
QString PreencherTexto(const QString &texto, const QString &preenchimento, int tamanho, bool direita);

} // namespace bovanta
