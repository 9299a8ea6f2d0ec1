#pragma once
// Rules of the date calculator: the age and the days between two dates, and a
// date moved by days, months of 30 days or years of 365 days.
#include <QDate>
#include <QString>
#include <optional>

namespace bovanta {

struct DiferencaDatas
{
    QString idade; // the shared age text (IdadeEntreDatas)
    int dias = 0;  // whole days from the earlier to the later date
};

// The two dates in either order.
DiferencaDatas DiferencaEntreDatas(const QDate &a, const QDate &b);

enum class UnidadeTempo { Dias, Meses, Anos };

// Days in one step of the unit: 1, 30 or 365. A month is always 30 days and a
// year 365, whatever the calendar says.
int DiasDaUnidade(UnidadeTempo unidade);

// The date `quantidade` units after (somar) or before `data`; an invalid
// date when the result leaves the calendar.
QDate NovaData(const QDate &data, qint64 quantidade, UnidadeTempo unidade, bool somar);

// The count box: digits only; empty gives nothing (the button does nothing).
std::optional<qint64> LerQuantidadeDatas(const QString &texto);

// The unit label: "Dias", "Meses" or "Anos".
QString RotuloUnidadeTempo(UnidadeTempo unidade);

} // namespace bovanta
