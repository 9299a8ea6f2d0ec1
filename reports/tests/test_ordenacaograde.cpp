// The report grid sort and the text padding, without a database.
#include "reports/filtro/ordenacaograde.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

QStringList Coluna(const QVector<QStringList> &linhas, int c)
{
    QStringList r;
    for (int i = 1; i < linhas.size(); ++i)
        r << linhas[i].value(c);
    return r;
}

TEST(OrdenarGrade, DatesAcrossAYearEndSortAsDatesTextWithoutCase)
{
    QVector<QStringList> linhas = {
        {"animal", "touro", "cobertura", "lote", "parto"},
        {"A3", "tb", "01/02/2024", "L1", "05/01/2024"},
        {"A1", "TA", "15/12/2023", "L1", "20/12/2023"},
        {"A2", "Tc", "05/01/2024", "L1", "31/12/2023"},
    };
    ASSERT_TRUE(OrdenarGrade(linhas, 4));
    EXPECT_EQ(Coluna(linhas, 4), (QStringList{"20/12/2023", "31/12/2023", "05/01/2024"}));
    EXPECT_EQ(linhas[0][0], QStringLiteral("animal"));   // the header stays
    ASSERT_TRUE(OrdenarGrade(linhas, 2));
    EXPECT_EQ(Coluna(linhas, 0), (QStringList{"A1", "A2", "A3"}));
    ASSERT_TRUE(OrdenarGrade(linhas, 1));
    EXPECT_EQ(Coluna(linhas, 1), (QStringList{"TA", "tb", "Tc"}));
    // Equal keys: by their cells, column 0 first.
    ASSERT_TRUE(OrdenarGrade(linhas, 3));
    EXPECT_EQ(Coluna(linhas, 0), (QStringList{"A1", "A2", "A3"}));
}

TEST(OrdenarGrade, TextInTheLanguagesOrderAndALongerCodeBeforeTheCodeItBeginsWith)
{
    // The program's language is the default locale, as the settings leave it.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QVector<QStringList> linhas = {{"linha", "chave"}};
    const QStringList chaves = {"Boi", "abelha", "A1", "Ábaco", "A2", "A10", "boi", "A1B"};
    for (int i = 0; i < chaves.size(); ++i)
        linhas.append({QString::number(i), chaves[i]});
    ASSERT_TRUE(OrdenarGrade(linhas, 1));
    QLocale::setDefault(antes);
    // Accents beside their letter, no case; a code that begins a longer one
    // after it; equal keys ("Boi", "boi") by their first cell.
    EXPECT_EQ(Coluna(linhas, 1), (QStringList{"A10", "A1B", "A1", "A2", "Ábaco", "abelha", "Boi", "boi"}));
    EXPECT_EQ(Coluna(linhas, 0).mid(6), (QStringList{"0", "6"}));
}

TEST(OrdenarGrade, ATextThatIsNotADateLeavesTheGridAsItWas)
{
    QVector<QStringList> linhas = {{"a", "b", "data"}, {"2", "x", "31/02/2024"}, {"1", "y", "01/01/2024"}};
    const QVector<QStringList> antes = linhas;
    EXPECT_FALSE(OrdenarGrade(linhas, 2));
    EXPECT_EQ(linhas, antes);
}

TEST(PreencherTexto, PadsToTheLength)
{
    EXPECT_EQ(PreencherTexto("42", "0", 6, false), QStringLiteral("000042"));
    EXPECT_EQ(PreencherTexto("42", "0", 6, true), QStringLiteral("420000"));
    EXPECT_EQ(PreencherTexto("123456", "0", 6, false), QStringLiteral("123456"));
    EXPECT_EQ(PreencherTexto("7", "", 6, false), QStringLiteral("7"));
}

} // namespace
