/*
 * Tests the shared text conversions: reading numbers written with '.' thousands and ',' decimal
 * marks, reading and validating day-first dates, times and date-times, and formatting dates,
 * times, numbers and money. These functions depend on global settings. Formatos holds the regional
 * formats and QLocale's default is switched to US English, so each test resets them at its start
 * or restores the C locale at its end, keeping results independent of the machine and of other
 * tests. Failed reads throw ErroConversao, whose kind names the function that refused the input.
 */
#include "core/base/conversoes.h"
#include "core/base/erros.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace bovanta;

TEST(Conversoes, TextoParaReal)
{
    // The machine's locale plays no part.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso { const char *texto; double valor; };
    // '.' is always a thousands mark and is dropped, so '12.5' reads 125. ',' is the decimal mark
    // and may stand at either end, an exponent is honoured ('1,5E3' is 1500), and surrounding
    // spaces are trimmed.
    const Caso casos[] = {
        {"1.234,56", 1234.56}, {"12.5", 125}, {"1.234", 1234}, {"1.234.567,5", 1234567.5},
        {"0,5", 0.5}, {",5", 0.5}, {"5,", 5}, {"-3,25", -3.25}, {" 42 ", 42}, {"1,5E3", 1500},
    };
    for (const Caso &c : casos)
        EXPECT_DOUBLE_EQ(TextoParaReal(c.texto), c.valor) << c.texto;
    // Empty or blank text, inner spaces, repeated commas, trailing letters, non-finite words, an
    // overflowing exponent and a doubled sign must all throw EntradaInvalida.
    for (const char *ruim : {"", " ", "abc", "1,2,3", "12a", "1 234", "nan", "inf", "1e999", "--1"}) {
        try {
            TextoParaReal(ruim);
            ADD_FAILURE() << "accepted " << ruim;
        } catch (const ErroConversao &e) {
            EXPECT_EQ(e.tipo(), ErroConversao::EntradaInvalida) << ruim;
        }
    }
    // Restores the default so later tests see the C locale.
    QLocale::setDefault(QLocale::c());
}

TEST(Conversoes, DatesAndTimes)
{
    Formatos = FormatosRegionais();
    // Two-digit years take the current century: in 2026 seculo is 2000, so '05/06/23' is 5 June
    // 2023. A date without a year takes the current one.
    const int seculo = QDate::currentDate().year() / 100 * 100;
    struct CasoData { const char *texto; QDate data; };
    const CasoData validas[] = {
        {"01/02/2023", QDate(2023, 2, 1)}, {"1/2/2023", QDate(2023, 2, 1)},
        {"29/02/2024", QDate(2024, 2, 29)}, {" 31/12/1999 ", QDate(1999, 12, 31)},
        {"05/06/23", QDate(seculo + 23, 6, 5)},
        {"05/06", QDate(QDate::currentDate().year(), 6, 5)},
    };
    for (const CasoData &c : validas) {
        EXPECT_TRUE(DataValida(c.texto)) << c.texto;
        EXPECT_EQ(TextoParaData(c.texto), c.data) << c.texto;
    }
    // The day comes first and must exist in its month and year. Dashes, dots, a trailing time,
    // three-digit days and five-digit years are refused by both DataValida and TextoParaData.
    for (const char *ruim : {"31/02/2023", "29/02/2023", "00/01/2023", "01/13/2023", "2023-02-01",
                             "01.02.2023", "", "ab/cd/efgh", "01/02/2023 10:00", "001/02/2023", "01/02/20233"}) {
        EXPECT_FALSE(DataValida(ruim)) << ruim;
        try {
            TextoParaData(ruim);
            ADD_FAILURE() << ruim;
        } catch (const ErroConversao &e) {
            EXPECT_EQ(e.tipo(), ErroConversao::DataInvalida);
        }
    }

    // Hours 0–23 and minutes 0–59 are accepted with one or two digits each, and seconds are
    // optional but must be below 60.
    for (const char *boa : {"00:00", "23:59", "9:05", "10:5", "12:30:15"})
        EXPECT_TRUE(HoraValida(boa)) << boa;
    for (const char *ruim : {"24:00", "12:60", "12", "", "12:30:60", "ab:cd", "12h30", "123:00", "-1:00"})
        EXPECT_FALSE(HoraValida(ruim)) << ruim;
    EXPECT_EQ(TextoParaHora("9:05"), QTime(9, 5));
    try {
        TextoParaHora("25:00");
        ADD_FAILURE();
    } catch (const ErroConversao &e) {
        EXPECT_EQ(e.tipo(), ErroConversao::HoraInvalida);
    }

    EXPECT_EQ(TextoParaDataHora("01/02/2023 08:15"), QDateTime(QDate(2023, 2, 1), QTime(8, 15)));
    // A date alone reads as midnight of that day.
    EXPECT_EQ(TextoParaDataHora("01/02/2023"), QDateTime(QDate(2023, 2, 1), QTime(0, 0)));
    for (const char *ruim : {"31/02/2023 08:15", "01/02/2023 25:00", "01/02/2023 x"}) {
        try {
            TextoParaDataHora(ruim);
            ADD_FAILURE() << ruim;
        } catch (const ErroConversao &e) {
            EXPECT_EQ(e.tipo(), ErroConversao::DataHoraInvalida);
        }
    }
}

TEST(Conversoes, Formatting)
{
    Formatos = FormatosRegionais();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Dates print day first with zero padding, an invalid date prints empty, and FormatarHora
    // drops the seconds.
    EXPECT_EQ(FormatarData(QDate(2023, 2, 1)), "01/02/2023");
    EXPECT_EQ(FormatarData(QDate()), "");
    EXPECT_EQ(FormatarHora(QTime(8, 5, 59)), "08:05");
    EXPECT_EQ(FormatarDataHora(QDateTime(QDate(2023, 12, 31), QTime(23, 59))), "31/12/2023 23:59");
    // Changes the global long-date pattern. The month name comes out in Portuguese even though the
    // default locale is US English.
    Formatos.formatoDataLonga = "d 'de' mmmm 'de' yyyy";
    EXPECT_EQ(FormatarDataLonga(QDate(2023, 2, 1)), "1 de fevereiro de 2023");

    struct Caso { double valor; int casas; bool milhares; const char *texto; };
    // Halves round away from zero (-1234.5 with no places gives -1.235), and a value that rounds
    // to zero prints without a minus sign, as -0.004 shows.
    const Caso casos[] = {
        {1234.5, 2, true, "1.234,50"}, {1234.5, 2, false, "1234,50"}, {1234567.891, 1, true, "1.234.567,9"},
        {-1234.5, 0, true, "-1.235"}, {0.004, 2, true, "0,00"}, {-0.004, 2, true, "0,00"},
        {999, 3, true, "999,000"}, {-123456, 0, true, "-123.456"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FormatarReal(c.valor, c.casas, c.milhares), c.texto) << c.valor;
    // RealParaTexto prints only the digits needed, with a comma and no thousands mark.
    EXPECT_EQ(RealParaTexto(12.5), "12,5");
    EXPECT_EQ(RealParaTexto(3), "3");
    EXPECT_EQ(RealParaTexto(1234.5678), "1234,5678");
    EXPECT_EQ(FormatarMoeda(1234.5), "R$ 1.234,50");
    QLocale::setDefault(QLocale::c());
}
