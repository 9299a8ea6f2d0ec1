/*
 * Tests the date calculator and the version texts. DiferencaEntreDatas gives the same day count
 * and age text whichever date comes first. NovaData moves a date by fixed months of 30 days and
 * years of 365 days rather than by the calendar, and LerQuantidadeDatas accepts unsigned digits
 * only.
 */
#include "core/regras/calculadoradatas.h"
#include "core/base/versao.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {
// Parses dd/MM/yyyy; a malformed text gives an invalid QDate.
QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy"));
}
} // namespace

TEST(CalculadoraDatas, DifferenceInEitherOrder)
{
    // From 01/01/2023 to 05/02/2024 is 400 days: 365 of them make 1a, and the 35 left make 1m 5d.
    struct Caso
    {
        const char *a, *b;
        int dias;
        const char *idade;
    } casos[] = {
        {"31/01/2024", "01/03/2024", 30, "1m 0d"},
        {"01/03/2024", "31/01/2024", 30, "1m 0d"},
        {"10/05/2023", "10/05/2023", 0, "0m 0d"},
        {"01/01/2023", "05/02/2024", 400, "1a 1m 5d"},
    };
    for (const Caso &c : casos) {
        const DiferencaDatas r = DiferencaEntreDatas(d(c.a), d(c.b));
        EXPECT_EQ(r.dias, c.dias) << c.a << " " << c.b;
        EXPECT_EQ(r.idade, QString::fromLatin1(c.idade)) << c.a << " " << c.b;
    }
}

TEST(CalculadoraDatas, MonthsAreThirtyDaysAndYearsThreeHundredSixtyFive)
{
    // For example, 15/01/2023 plus 12 months is 360 days and lands on 10/01/2024 because 2023 has
    // 365 days; 01/03/2023 plus a year is 365 days and lands on 29/02/2024 because the span holds
    // 29/02/2024.
    struct Caso
    {
        const char *data;
        qint64 n;
        UnidadeTempo unidade;
        bool somar;
        const char *esperada;
    } casos[] = {
        {"15/01/2024", 2, UnidadeTempo::Meses, true, "15/03/2024"},   // 60 days
        {"15/01/2024", 1, UnidadeTempo::Anos, false, "15/01/2023"},   // 365 days
        {"10/01/2024", 10, UnidadeTempo::Dias, false, "31/12/2023"},
        // a calendar month would give 29/02/2024, a calendar year 15/01/2024 and 01/03/2024
        {"31/01/2024", 1, UnidadeTempo::Meses, true, "01/03/2024"},
        {"15/01/2023", 12, UnidadeTempo::Meses, true, "10/01/2024"},
        {"01/03/2023", 1, UnidadeTempo::Anos, true, "29/02/2024"},
        {"20/06/2024", 0, UnidadeTempo::Anos, true, "20/06/2024"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(NovaData(d(c.data), c.n, c.unidade, c.somar), d(c.esperada)) << c.data << " " << c.n;
    EXPECT_FALSE(NovaData(d("01/01/2024"), 999999, UnidadeTempo::Anos, true).isValid());
}

TEST(CalculadoraDatas, CountBoxTakesDigitsOnly)
{
    EXPECT_FALSE(LerQuantidadeDatas(QString()).has_value());
    EXPECT_FALSE(LerQuantidadeDatas(QStringLiteral("1a")).has_value());
    EXPECT_FALSE(LerQuantidadeDatas(QStringLiteral("-3")).has_value());
    EXPECT_EQ(LerQuantidadeDatas(QStringLiteral("045")), 45);
}

TEST(Versao, ShortAndFullTexts)
{
    const VersaoArquivo v{2, 1, 5, 30};
    EXPECT_EQ(FormatarVersaoCurta(v), "2.1.5");
    EXPECT_EQ(FormatarVersaoCompleta(v), "2.1.5.30");
    // The program's version is the project's version of the build.
    EXPECT_TRUE(LerVersaoCompleta().startsWith(QStringLiteral(BOVANTA_VERSAO_PROJETO)));
    // The short version is the first three dot-separated parts of the project version.
    EXPECT_EQ(LerVersaoCurta(), QStringLiteral(BOVANTA_VERSAO_PROJETO).section(QLatin1Char('.'), 0, 2));
}
