/*
 * Tests text and date helpers from rotinas that write their result into an output argument. These
 * are the age text between two dates, replacement of text, the search for a line in a list, the
 * reading of a field from a line of quoted values separated by semicolons, and the national code
 * built from a tag number with a check digit. Several cases preset the output to check whether a
 * call overwrites it or leaves it alone.
 */
#include "core/base/rotinas.h"

#include <gtest/gtest.h>

using namespace bovanta;

TEST(IdadeEntreDatas, YearsMonthsDays)
{
    // The cases show years of 365 days and months of 30 days. For example, 400 days is 365 + 30 +
    // 5, which gives "1a 1m 5d", and 364 days is 12 × 30 + 4. The year part is left out when it is
    // zero.
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    struct Caso { qint64 dias; const char *esperado; } casos[] = {
        {400, "1a 1m 5d"}, {365, "1a 0m 0d"}, {45, "1m 15d"}, {10, "0m 10d"},
        {0, "0m 0d"}, {364, "12m 4d"}, {730, "2a 0m 0d"},
    };
    for (const auto &c : casos) {
        QString t;
        IdadeEntreDatas(t, base.addDays(c.dias), base);
        EXPECT_EQ(t, QString::fromLatin1(c.esperado)) << c.dias;
    }
}

TEST(IdadeEntreDatas, RoundsHalfDaysToEvenAndKeepsTextWhenReversed)
{
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    QString t;
    IdadeEntreDatas(t, base.addSecs(10 * 86400 + 43200), base); // 10.5 days -> 10
    EXPECT_EQ(t, "0m 10d");
    IdadeEntreDatas(t, base.addSecs(11 * 86400 + 43200), base); // 11.5 days -> 12
    EXPECT_EQ(t, "0m 12d");
    // When the first date comes before the second, the output is left as it was.
    t = "kept";
    IdadeEntreDatas(t, base, base.addDays(1));
    EXPECT_EQ(t, "kept");
}

TEST(TextHelpers, SubstituirTextoDoesNotRescanInsertedText)
{
    QString s;
    // Only the source text is scanned, so replacing "X" with "XX" ends after two matches. An empty
    // search text returns the input unchanged.
    SubstituirTexto("aXbX", "X", "XX", s);
    EXPECT_EQ(s, "aXXbXX");
    SubstituirTexto("abc", "", "z", s);
    EXPECT_EQ(s, "abc");
}

TEST(TextHelpers, LocalizarLinha)
{
    const QStringList l{"alpha", "beta", "Gamma", "beta2"};
    // Starting at 2, the search finds "beta2", so a line does not have to equal the text exactly.
    EXPECT_EQ(LocalizarLinha(l, "beta", 0), 1);
    EXPECT_EQ(LocalizarLinha(l, "beta", 2), 3);
    EXPECT_EQ(LocalizarLinha(l, "gamma", 0), -1); // case-sensitive
    EXPECT_EQ(LocalizarLinha(l, "", 0), -1);
    EXPECT_EQ(LocalizarLinha(l, "alpha", 4), -1); // start == count
    EXPECT_EQ(LocalizarLinha(l, "alpha", -1), -1);
}

TEST(TextHelpers, ValorCampoLinha)
{
    // v starts as "stale" so each case also checks that the output is replaced. Field 3 is an
    // empty quoted pair, and numbers 0 and 5 lie outside the fields.
    const QString linha = ";\"12\";\"Mimosa\";\"\";\"x;y";
    struct Caso { int n; const char *esperado; } casos[] = {
        {1, "12"}, {2, "Mimosa"}, {3, ""}, {5, ""}, {0, ""},
    };
    for (const auto &c : casos) {
        QString v = "stale";
        ValorCampoLinha(c.n, linha, v);
        EXPECT_EQ(v, QString::fromLatin1(c.esperado)) << c.n;
    }
    // No length limit: a 300-character value comes back whole.
    const QString longo(300, QLatin1Char('a'));
    QString v;
    ValorCampoLinha(1, ";\"" + longo + "\"", v);
    EXPECT_EQ(v, longo);
}

TEST(TextHelpers, GerarCodigoCO)
{
    // The input must be 15 digits long with 170 at the start. A length of 14 or a letter anywhere
    // makes the result empty.
    QString s;
    // Digits after the country: 000000000000 -> sum 0 -> check digit 0.
    GerarCodigoCO("170000000000000", s);
    EXPECT_EQ(s, "CO00000000000");
    // Weights over 000000000123: 1*2 + 2*1 + 3*2 = 10 -> check digit 0.
    GerarCodigoCO("170000000000123", s);
    EXPECT_EQ(s, "CO00000001230");
    // d12=9 with weight 2 -> 18 -> 1+8 = 9; check (10-9)%10 = 1
    GerarCodigoCO("170000000000009", s);
    EXPECT_EQ(s, "CO00000000091");
    GerarCodigoCO("17000000000012", s);
    EXPECT_TRUE(s.isEmpty());
    GerarCodigoCO("17000000000012A", s);
    EXPECT_TRUE(s.isEmpty());
    // Only Colombian tags (country 170) have a national code.
    for (const char *outroPais : {"076000000000123", "858000000000123", "171000000000123", "017000000000123"}) {
        s = "x";
        GerarCodigoCO(outroPais, s);
        EXPECT_TRUE(s.isEmpty()) << outroPais;
    }
}
