#pragma once
// Numbers, dates and times as the program shows and reads them, whatever the
// machine's locale: decimal comma, thousands dot, dates in the short date
// format of configuracoes.ini (dd/mm/yyyy unless changed there) with "/" as
// separator, times HH:MM with ":".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace bovanta {

struct FormatosRegionais
{
    QString simboloMoeda = QStringLiteral("R$");
    QString formatoDataCurta = QStringLiteral("dd/mm/yyyy");  // d, m, y letters; "/" is the date separator
    QString formatoDataLonga = QStringLiteral("dd/mm/yyyy");
    QChar separadorDecimal = QLatin1Char(',');
    QChar separadorMilhar = QLatin1Char('.');
    QChar separadorData = QLatin1Char('/');
    QChar separadorHora = QLatin1Char(':');
};

// The program's formats; set by CarregarConfiguracoes. Only the currency
// symbol and the two date formats come from the file, the rest is fixed.
extern FormatosRegionais Formatos;

// Text typed as a number: every "." (thousands separator) is removed first,
// then the rest is read with the decimal comma. So "1.234,56" is 1234.56 and
// "12.5" is 125: a dot is never a decimal point. Blanks around, a sign and an
// exponent ("1,5E3") are allowed. Anything else throws
// ErroConversao(EntradaInvalida).
double TextoParaReal(const QString &texto);

// Integer text, blanks around allowed; throws ErroConversao(EntradaInvalida).
int TextoParaInteiro(const QString &texto);

// Dates in the short date format: day, month and year in the format's order,
// separated by "/"; day and month of one or two digits; a year of one or two
// digits is taken in the current century; with only two numbers the year is
// the current one. Impossible dates ("31/02/2023") are refused.
// Throws ErroConversao(DataInvalida).
QDate TextoParaData(const QString &texto);
// Times "H:MM" or "HH:MM", optionally with ":SS"; hours 0-23, minutes and
// seconds 0-59. Throws ErroConversao(HoraInvalida).
QTime TextoParaHora(const QString &texto);
// A date, or a date followed by blanks and a time.
// Throws ErroConversao(DataHoraInvalida).
QDateTime TextoParaDataHora(const QString &texto);

// True when the text converts to a date (a time); false on a conversion error.
bool DataValida(const QString &texto);
bool HoraValida(const QString &texto);

// Dates in the short (long) date format, times as HH:MM, both with a blank between.
QString FormatarData(const QDate &data);
QString FormatarDataLonga(const QDate &data);
QString FormatarHora(const QTime &hora);
QString FormatarDataHora(const QDateTime &momento);

// The short date format written for Qt's date widgets ("dd/MM/yyyy").
QString FormatoDataQt();

// Fixed number of decimals with the decimal comma, optionally with
// thousands dots: FormatarReal(1234.5, 2, true) is "1.234,50".
QString FormatarReal(double valor, int casas, bool milhares = false);
// Shortest text that reads back as the same number, decimal comma, no
// thousands dots: 12.5 -> "12,5", 3 -> "3".
QString RealParaTexto(double valor);
// Currency symbol, a blank and the value with two decimals and thousands dots.
QString FormatarMoeda(double valor);
// A database value as the exports write it: dates, times and moments in the
// program's formats, real numbers as RealParaTexto, null as empty, the rest
// as its own text.
QString ValorParaTexto(const QVariant &valor);

} // namespace bovanta
