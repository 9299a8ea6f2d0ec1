/*
 * Converts between text and numbers, dates and times following the global Formatos, which
 * CarregarConfiguracoes fills. The readers throw an ErroConversao of a kind that fits the value;
 * DataValida and HoraValida wrap them with converte to return a bool instead. Date reading takes
 * the order of day, month and year from the short format through ordemData, and the digits from
 * lerPartesNumericas. Date writing walks the format's letters in formatarComFormato. Day and month
 * names come from a Portuguese (Brazil) locale, whatever Pais holds.
 */
#include "core/base/conversoes.h"

#include "core/base/erros.h"
#include "core/base/textos.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace bovanta {

FormatosRegionais Formatos;

double TextoParaReal(const QString &texto)
{
    QString t = texto;
    // Thousands separators are removed before the pattern check, wherever they stand, so "1.2.3"
    // reads as 123.
    t.remove(Formatos.separadorMilhar);
    // Accepts "5", "5," and ",5", each with an optional exponent; a text with no digit does not
    // match.
    static const QRegularExpression numero(
        QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    bool ok = numero.match(t).hasMatch();
    double valor = 0;
    if (ok) {
        t = t.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        valor = t.toDouble(&ok);
        ok = ok && std::isfinite(valor);
    }
    if (!ok)
        throw ErroConversao(ErroConversao::EntradaInvalida,
                            TextoIdioma(1302).arg(texto));
    return valor;
}

int TextoParaInteiro(const QString &texto)
{
    // toInt fails outside the int range, so "99999999999" matches the pattern yet still throws.
    static const QRegularExpression inteiro(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    bool ok = inteiro.match(texto).hasMatch();
    int valor = 0;
    if (ok)
        valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErroConversao(ErroConversao::EntradaInvalida,
                            TextoIdioma(1303).arg(texto));
    return valor;
}

namespace {

// Order of day, month and year in a date format: e.g. "dmy".
QString ordemData(const QString &formato)
{
    // Only the first occurrence of each letter counts: "dd/mm/yyyy" gives "dmy" and "yyyy-mm-dd"
    // gives "ymd". A format that lacks one of the three letters falls back to "dmy".
    QString ordem;
    for (QChar c : formato) {
        const QChar l = c.toLower();
        if ((l == 'd' || l == 'm' || l == 'y') && !ordem.contains(l))
            ordem += l;
    }
    if (ordem.size() != 3)
        ordem = QStringLiteral("dmy");
    return ordem;
}

// The two or three parts of a date or time typed with `separador`, each of
// 1 to `digitos` digits, into `partes` and `valores` (a third part absent
// reads 0); false for anything else.
bool lerPartesNumericas(const QString &texto, QChar separador, int digitos, QStringList &partes, int (&valores)[3])
{
    partes = texto.trimmed().split(separador);
    if (partes.size() < 2 || partes.size() > 3)
        return false;
    for (int i = 0; i < partes.size(); ++i) {
        const QString &p = partes[i];
        // Empty parts, as in "1//2", and parts longer than `digitos` are refused.
        if (p.isEmpty() || p.size() > digitos)
            return false;
        for (QChar c : p)
            if (c < '0' || c > '9')
                return false;
        valores[i] = p.toInt();
    }
    return true;
}

bool lerData(const QString &texto, QDate &data)
{
    QStringList partes;
    int valores[3] = {0, 0, 0};
    if (!lerPartesNumericas(texto, Formatos.separadorData, 4, partes, valores))
        return false;
    QString ordem = ordemData(Formatos.formatoDataCurta);
    int dia = 0, mes = 0, ano = 0;
    const int hoje = QDate::currentDate().year();
    // With two parts the year letter is dropped from the order and the current year is used, so
    // "5/3" under "dmy" is 5 March of this year.
    if (partes.size() == 2) {
        ordem.remove('y');
        ano = hoje;
    }
    for (int i = 0; i < ordem.size(); ++i) {
        const QString &p = partes[i];
        if (ordem[i] == 'd') {
            if (p.size() > 2)
                return false;
            dia = valores[i];
        } else if (ordem[i] == 'm') {
            if (p.size() > 2)
                return false;
            mes = valores[i];
        } else {
            ano = valores[i];
            // A year of one or two digits goes into the current century: with the current year Y,
            // "7" becomes Y/100*100 + 7.
            if (p.size() <= 2)
                ano += hoje / 100 * 100;
        }
    }
    if (ano < 1 || ano > 9999)
        return false;
    // QDate refuses impossible days such as 31 February, which the range-free part checks above
    // let through.
    data = QDate(ano, mes, dia);
    return data.isValid();
}

bool lerHora(const QString &texto, QTime &hora)
{
    QStringList partes;
    int v[3] = {0, 0, 0};
    if (!lerPartesNumericas(texto, Formatos.separadorHora, 2, partes, v))
        return false;
    // A missing third part is 0 seconds, so "23:59" passes and "24:00" fails.
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return false;
    hora = QTime(v[0], v[1], v[2]);
    return hora.isValid();
}

// Date format letters to text: d dd ddd dddd, m mm mmm mmmm, yy yyyy; "/" is
// the date separator; text in quotes is copied as it stands.
QString formatarComFormato(const QDate &data, const QString &formato)
{
    static const QLocale nomes(QLocale::Portuguese, QLocale::Brazil);
    QString saida;
    int i = 0;
    const int n = formato.size();
    while (i < n) {
        const QChar c = formato[i];
        const QChar l = c.toLower();
        // Quoted text is copied without its quotes; a quote that is never closed copies up to the
        // end of the format.
        if (c == '"' || c == '\'') {
            int fim = formato.indexOf(c, i + 1);
            if (fim < 0)
                fim = n;
            saida += formato.mid(i + 1, fim - i - 1);
            i = fim + 1;
            continue;
        }
        // Every "/" in the format prints the configured date separator.
        if (c == '/') {
            saida += Formatos.separadorData;
            ++i;
            continue;
        }
        if (l == 'd' || l == 'm' || l == 'y') {
            int k = i;
            // A run of one letter, in either case, sets the field's form: for d and m, three
            // letters give the short name and four or more the long name. "dddd" is the long
            // weekday name.
            while (k < n && formato[k].toLower() == l)
                ++k;
            const int conta = k - i;
            i = k;
            if (l == 'd') {
                if (conta == 1) saida += QString::number(data.day());
                else if (conta == 2) saida += QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0'));
                else if (conta == 3) saida += nomes.dayName(data.dayOfWeek(), QLocale::ShortFormat);
                else saida += nomes.dayName(data.dayOfWeek(), QLocale::LongFormat);
            } else if (l == 'm') {
                if (conta == 1) saida += QString::number(data.month());
                else if (conta == 2) saida += QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0'));
                else if (conta == 3) saida += nomes.monthName(data.month(), QLocale::ShortFormat);
                else saida += nomes.monthName(data.month(), QLocale::LongFormat);
            } else {
                // One or two y give the year modulo 100 in two digits; three or more give four
                // digits.
                if (conta <= 2) saida += QStringLiteral("%1").arg(data.year() % 100, 2, 10, QLatin1Char('0'));
                else saida += QStringLiteral("%1").arg(data.year(), 4, 10, QLatin1Char('0'));
            }
            continue;
        }
        // Characters other than the letters, quotes and "/" are copied unchanged, such as "-" or
        // ".".
        saida += c;
        ++i;
    }
    return saida;
}

} // namespace

QDate TextoParaData(const QString &texto)
{
    QDate data;
    if (!lerData(texto, data))
        throw ErroConversao(ErroConversao::DataInvalida,
                            TextoIdioma(1304).arg(texto));
    return data;
}

QTime TextoParaHora(const QString &texto)
{
    QTime hora;
    if (!lerHora(texto, hora))
        throw ErroConversao(ErroConversao::HoraInvalida,
                            TextoIdioma(1305).arg(texto));
    return hora;
}

QDateTime TextoParaDataHora(const QString &texto)
{
    const QString t = texto.trimmed();
    // The text after the first blank goes to lerHora, which trims it, so several blanks between
    // the date and the time are accepted; with no blank the time stays at midnight.
    const int espaco = t.indexOf(QLatin1Char(' '));
    QDate data;
    QTime hora(0, 0);
    bool ok = false;
    if (espaco < 0)
        ok = lerData(t, data);
    else
        ok = lerData(t.left(espaco), data) && lerHora(t.mid(espaco + 1), hora);
    if (!ok)
        throw ErroConversao(ErroConversao::DataHoraInvalida,
                            TextoIdioma(1306).arg(texto));
    return QDateTime(data, hora);
}

namespace {

// Whether the text converts without an ErroConversao.
template <typename Conversao>
bool converte(Conversao converter, const QString &texto)
{
    try {
        converter(texto);
        return true;
    } catch (const ErroConversao &) {
        return false;
    }
}

} // namespace

bool DataValida(const QString &texto)
{
    return converte(TextoParaData, texto);
}

bool HoraValida(const QString &texto)
{
    return converte(TextoParaHora, texto);
}

QString FormatarData(const QDate &data)
{
    return data.isValid() ? formatarComFormato(data, Formatos.formatoDataCurta) : QString();
}

QString FormatarDataLonga(const QDate &data)
{
    return data.isValid() ? formatarComFormato(data, Formatos.formatoDataLonga) : QString();
}

QString FormatarHora(const QTime &hora)
{
    if (!hora.isValid())
        return QString();
    // Seconds are not written, so a time read with ":SS" is shown without them.
    return QStringLiteral("%1%2%3")
        .arg(hora.hour(), 2, 10, QLatin1Char('0'))
        .arg(Formatos.separadorHora)
        .arg(hora.minute(), 2, 10, QLatin1Char('0'));
}

QString FormatarDataHora(const QDateTime &momento)
{
    if (!momento.isValid())
        return QString();
    return FormatarData(momento.date()) + QLatin1Char(' ') + FormatarHora(momento.time());
}

// Each letter maps one to one, with m becoming Qt's month letter M, so "dd/mm/yyyy" becomes
// "dd/MM/yyyy". Double quotes become single quotes, which Qt uses for literal text.
QString FormatoDataQt()
{
    QString saida;
    for (QChar c : Formatos.formatoDataCurta) {
        const QChar l = c.toLower();
        if (l == 'm')
            saida += QLatin1Char('M');
        else if (l == 'd' || l == 'y')
            saida += l;
        else if (c == '/')
            saida += Formatos.separadorData;
        else if (c == '"')
            saida += QLatin1Char('\'');
        else
            saida += c;
    }
    return saida;
}

QString FormatarReal(double valor, int casas, bool milhares)
{
    QString t = QString::number(valor, 'f', qMax(0, casas));
    // The sign is taken off before grouping so that the separator loop counts digits only.
    bool negativo = t.startsWith('-');
    if (negativo)
        t.remove(0, 1);
    QString inteira = t.section('.', 0, 0);
    const QString fracao = t.contains('.') ? t.section('.', 1) : QString();
    if (milhares) {
        // Separators are inserted from the right every three digits: "1234567" becomes
        // "1.234.567".
        for (int i = inteira.size() - 3; i > 0; i -= 3)
            inteira.insert(i, Formatos.separadorMilhar);
    }
    // "-0,00" reads badly: a value that rounds to zero has no sign.
    if (negativo && QString(inteira + fracao).count(QLatin1Char('0')) + inteira.count(Formatos.separadorMilhar)
                        == inteira.size() + fracao.size())
        negativo = false;
    // The test above holds when every character except the separators is '0'. For example, -0.004
    // with two decimals gives "0" and "00", so the result is "0,00" with no sign.
    QString saida = (negativo ? QStringLiteral("-") : QString()) + inteira;
    if (!fracao.isEmpty())
        saida += Formatos.separadorDecimal + fracao;
    return saida;
}

QString ValorParaTexto(const QVariant &v)
{
    if (v.isNull())
        return QString();
    // Double and float go through RealParaTexto so that the decimal separator follows Formatos;
    // integers, strings and other types use QVariant's own text.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return FormatarData(v.toDate());
    case QMetaType::QTime:
        return FormatarHora(v.toTime());
    case QMetaType::QDateTime:
        return FormatarDataHora(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return RealParaTexto(v.toDouble());
    default:
        return v.toString();
    }
}

QString RealParaTexto(double valor)
{
    // 'g' switches to the exponent form for very large or very small values. "1e+20" becomes
    // "1E20" and "1e-07" becomes "1E-07", forms that TextoParaReal accepts.
    QString t = QString::number(valor, 'g', 15);
    t.replace(QLatin1Char('.'), Formatos.separadorDecimal);
    t.replace(QLatin1String("e+"), QLatin1String("E"));
    t.replace(QLatin1String("e-"), QLatin1String("E-"));
    return t;
}

QString FormatarMoeda(double valor)
{
    // With the default symbol, 1234.5 gives "R$ 1.234,50".
    return Formatos.simboloMoeda + QLatin1Char(' ') + FormatarReal(valor, 2, true);
}

} // namespace bovanta
