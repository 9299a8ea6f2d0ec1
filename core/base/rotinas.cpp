/*
 * Shared text and date helpers: each writes its result into an output parameter or returns an
 * index, and none keeps state between calls.
 */
#include "core/base/rotinas.h"

#include <cmath>
#include <cfenv>

namespace bovanta {

void IdadeEntreDatas(QString &texto, const QDateTime &posterior, const QDateTime &anterior)
{
    if (anterior > posterior)
        return;
    // Milliseconds become fractional days; 36 hours gives 1.5, which rounds to 2, the even
    // neighbour.
    const double dias = anterior.msecsTo(posterior) / 86400000.0;
    // Round to nearest, halves to even.
    const int modo = std::fegetround();
    // The caller's rounding mode is saved and put back, so nearbyint rounds to nearest without
    // changing the mode for the rest of the program.
    std::fesetround(FE_TONEAREST);
    qint64 d = static_cast<qint64>(std::nearbyint(dias));
    std::fesetround(modo);
    qint64 a = 0, m = 0;
    // Whole years are taken while more than 364 days remain: 400 days leaves 35, then 1 month and
    // 5 days, giving "1a 1m 5d".
    while (d > 364) {
        d -= 365;
        ++a;
    }
    while (d >= 30) {
        d -= 30;
        ++m;
    }
    if (a == 0)
        texto = QStringLiteral("%1m %2d").arg(m).arg(d);
    else
        texto = QStringLiteral("%1a %2m %3d").arg(a).arg(m).arg(d);
}

void SubstituirTexto(const QString &texto, const QString &antigo, const QString &novo, QString &saida)
{
    saida = texto;
    if (!antigo.isEmpty())
        saida.replace(antigo, novo);
}

int LocalizarLinha(const QStringList &linhas, const QString &texto, int inicio)
{
    if (inicio < 0 || inicio >= linhas.size() || texto.isEmpty())
        return -1;
    for (int i = inicio; i < linhas.size(); ++i) {
        if (linhas.at(i).contains(texto, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

void ValorCampoLinha(int n, const QString &linha, QString &saida)
{
    saida.clear();
    if (n < 1)
        return;
    // pos ends on the n-th ';'. For ;"a";"bc" with n=2: pos=4, fim=9 (no further ';'), inicio=6,
    // tamanho=2, giving "bc".
    int pos = -1;
    for (int i = 0; i < n; ++i) {
        pos = linha.indexOf(QLatin1Char(';'), pos + 1);
        if (pos < 0)
            return;
    }
    int fim = linha.indexOf(QLatin1Char(';'), pos + 1);
    if (fim < 0)
        fim = linha.size();
    // Drop the opening quote (first character after ';') and the closing one
    // (last character before the next ';').
    const int inicio = pos + 2;
    const int tamanho = (fim - 1) - inicio;
    if (tamanho > 0)
        saida = linha.mid(inicio, tamanho);
}

void GerarCodigoCO(const QString &tag, QString &saida)
{
    saida.clear();
    // Only Colombian tags (country code 170) have a national animal code.
    if (tag.size() != 15 || !tag.startsWith(QLatin1String("170")))
        return;
    for (QChar c : tag) {
        if (!c.isDigit() || c.unicode() > '9')
            return;
    }
    // Digits 4 to 15 (indices 3 to 14) are weighted 1,2,1,...; a product over 9 adds its two
    // digits, so 7*2=14 counts as 5.
    int soma = 0;
    for (int i = 0; i < 12; ++i) {
        int valor = tag.at(3 + i).digitValue() * ((i % 2 == 0) ? 1 : 2);
        if (valor > 9)
            valor = valor / 10 + valor % 10;
        soma += valor;
    }
    // The check digit brings the sum up to a multiple of ten: a sum of 47 gives 3, a sum of 50
    // gives 0.
    const int digito = (10 - soma % 10) % 10;
    saida = QStringLiteral("CO") + tag.mid(5, 10) + QString::number(digito);
}

} // namespace bovanta
