/*
 * Implements the date calculator's rules. It gives the difference between two dates as an age text
 * and a day count, and shifts a date by a fixed number of days per unit. It also reads the count
 * box and labels the units in the program's language.
 */
#include "core/regras/calculadoradatas.h"

#include "core/base/rotinas.h"
#include "core/base/textos.h"

#include <QDateTime>

namespace bovanta {

DiferencaDatas DiferencaEntreDatas(const QDate &a, const QDate &b)
{
    // Ordering the pair first keeps the day count non-negative: 10 March and 1 March, in either
    // order, give 9 days.
    const QDate anterior = qMin(a, b);
    const QDate posterior = qMax(a, b);
    DiferencaDatas d;
    IdadeEntreDatas(d.idade, QDateTime(posterior, QTime(0, 0)), QDateTime(anterior, QTime(0, 0)));
    d.dias = int(anterior.daysTo(posterior));
    return d;
}

int DiasDaUnidade(UnidadeTempo unidade)
{
    switch (unidade) {
    case UnidadeTempo::Dias: return 1;
    case UnidadeTempo::Meses: return 30;
    case UnidadeTempo::Anos: return 365;
    }
    return 1;
}

QDate NovaData(const QDate &data, qint64 quantidade, UnidadeTempo unidade, bool somar)
{
    // Beyond this many days the result is outside any calendar Qt writes.
    constexpr qint64 limite = 10'000'000;
    if (!data.isValid() || quantidade < 0 || quantidade > limite)
        return QDate();
    // The limit is checked again after multiplying. For example, 40,000 years is 14,600,000 days,
    // which is over the limit, so the result is an invalid date.
    const qint64 passo = quantidade * DiasDaUnidade(unidade);
    if (passo > limite)
        return QDate();
    const QDate nova = data.addDays(somar ? passo : -passo);
    if (!nova.isValid() || nova.year() < 1 || nova.year() > 9999)
        return QDate();
    return nova;
}

std::optional<qint64> LerQuantidadeDatas(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // Only ASCII digits pass; isDigit alone also accepts the digits of other scripts.
    for (const QChar c : texto)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString RotuloUnidadeTempo(UnidadeTempo unidade)
{
    switch (unidade) {
    case UnidadeTempo::Dias: return TextoIdioma(225);
    case UnidadeTempo::Meses: return TextoIdioma(485);
    case UnidadeTempo::Anos: return TextoIdioma(486);
    }
    return QString();
}

} // namespace bovanta
