#pragma once
// The grids of the download review. The review window builds them from
// dados.txt and shows them; the record processor reads them to apply the
// download. They are plain text tables so that both sides run without a
// screen: a row is a QStringList, column numbers as below.
//
// gdANI and gdTAR keep a title row at index 0; gdVAC and gdMED have none.
#include <QString>
#include <QStringList>
#include <QVector>

namespace bovanta {

struct GradeTexto
{
    QVector<QStringList> linhas;

    int numLinhas() const { return int(linhas.size()); }
    // An empty text for a cell outside the grid.
    QString celula(int linha, int coluna) const
    {
        if (linha < 0 || linha >= linhas.size())
            return {};
        const QStringList &l = linhas[linha];
        return coluna >= 0 && coluna < l.size() ? l[coluna] : QString();
    }
    // Grows the row to hold the column.
    void definir(int linha, int coluna, const QString &texto)
    {
        if (linha < 0 || coluna < 0)
            return;
        if (linha >= linhas.size())
            linhas.resize(linha + 1);
        QStringList &l = linhas[linha];
        while (l.size() <= coluna)
            l.append(QString());
        l[coluna] = texto;
    }
};

// gdANI: one row per distinct animal, in order of first appearance.
namespace colani {
enum : int { Tag = 0, DiaMes = 1, Hora = 2, Total = 3 };
}

// gdTAR: one row per line of dados.txt, in file order.
namespace coltar {
enum : int {
    DiaMes = 0,        // "dd/mm" as read
    Hora = 1,          // "hh:mm" as read
    Animal = 2,        // the tag on an animal row, "•" on a card row
    Tag = 3,           // "Animal" on an animal row, the card's TAG on a card row
    Tarefa = 4,        // the task caption (task 114: caption ":" option)
    Valor = 5,         // the value (position on an animal row)
    Marca = 6,         // "S" marked to skip, "N" unmarked, empty untouched
    MicroChip = 7,     // the tag of the animal the row belongs to
    OrigemMarca = 8,   // "D1" marked with its animal, "D2" alone, "E1" unmarked again
    DataInvalida = 9,  // "D" when the day/month is not a valid date
    HoraInvalida = 10, // "H" when the time is not a valid time
    Remarcar = 11,     // "S" when a re-tagging card of this animal follows
    NomeRemarcar = 12, // NOME of the animal to re-tag
    TagAnterior = 13,  // that animal's current TAG
    Total = 14
};
}

// gdVAC (task 111) and gdMED (task 112): one row per card.
namespace colsan {
enum : int { Evento = 0, Opcao = 1, TodosMachos = 2, TodasFemeas = 3, Total = 4 };
}

struct GradesBaixa
{
    GradeTexto gdANI;
    GradeTexto gdTAR;
    GradeTexto gdVAC;
    GradeTexto gdMED;
};

} // namespace bovanta
