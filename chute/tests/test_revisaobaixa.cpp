// The download review without a screen: the grids built from dados.txt
// lines, the position of a reader record, the marks that skip records, and
// the repair of invalid dates and times.
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"
#include "chute/tests/cartoesteste.h"

#include "core/base/codificacao.h"
#include "core/base/variaveis.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Builds one card of the table with the reader tag, task, caption and option; the Spanish caption
// is the Portuguese one plus "-es", so a test can tell which of the two was chosen.
CartaoBaixa cartao(const char *tag, int tarefa, const char *descricao, const char *opcao = "")
{
    CartaoBaixa c;
    c.tag = QLatin1String(tag);
    c.tarefa = tarefa;
    c.descricao = QString::fromUtf8(descricao);
    c.descricaoEs = QString::fromUtf8(descricao) + QStringLiteral("-es");
    c.opcao = QString::fromUtf8(opcao);
    return c;
}

// Four cards: the lot card with option "Lote 3", the weighing card with no option, the measure
// card with option "Perimetro", and the re-tag card; any other tag in the lines (such as a
// 15-digit number) is not a card of this table.
TabelaCartoes cartoes()
{
    TabelaCartoes t;
    t.incluir(cartao("CARTAO_LOTE", tarefa::Lote, "Lote", "Lote 3"));
    t.incluir(cartao(TagPesagemEletronica, tarefa::PesagemEletronica, "Pesagem Eletronica"));
    t.incluir(cartao("CARTAO_MEDIDA", tarefa::Medida, "Medida", "Perimetro"));
    t.incluir(cartao("CARTAO_REMARCA", tarefa::Remarcacao, "Remarcacao"));
    return t;
}

// SetUp puts the global Pais back to "br" before each test, so a test that changes it affects no
// other; montar passes the lines through ComoOLeitorGrava, so they reach the builder in the
// reader's own encoding.
struct Montagem : ::testing::Test
{
    void SetUp() override { Pais = QStringLiteral("br"); }
    // The default year 2027 is a common year, which makes 29/02 invalid unless a test passes a
    // leap year such as 2028.
    MontagemGrades montar(const QStringList &linhas, int ano = 2027)
    {
        return MontarGradesBaixa(teste::ComoOLeitorGrava(linhas), cartoes(), Pais, ano);
    }
};

TEST_F(Montagem, AnimalsCardsBrokenLinesAndInvalidStamps)
{
    const MontagemGrades m = montar({
        QStringLiteral("01/03;10:00;CARTAO_LOTE;"),                   // a card before any animal
        QStringLiteral("01/03;10:01;;**********"),                    // blank tag: no animal
        QStringLiteral("29/02;10:02;982000000000001;**********"),     // no 29/02 in 2027
        QStringLiteral("29/02;10:02;EVE_PESA_ELETRO;350,00"),
        QStringLiteral("01/03;25:00;CARTAO_MEDIDA;45"),
        QString(),                                                    // an empty line
        QStringLiteral("01/03;10:04;  ;"),                           // blank again
        QStringLiteral("01/03;10:04;CARTAO_LOTE;"),                   // read for the blank one: left out
        QStringLiteral("01/03;10:05;982000000000001;"),               // the same animal again
        QStringLiteral("01/03;10:06;076000000"),                     // cut short
    });
    const GradeTexto &tar = m.grades.gdTAR;
    // Five rows from ten lines: the empty line, the two blank tags, the card read for a blank tag
    // and the cut-short line yield no row.
    ASSERT_EQ(tar.numLinhas(), 6);   // title + 5
    EXPECT_EQ(tar.celula(0, coltar::MicroChip), QStringLiteral("MicroChip"));
    // The card before any animal belongs to none.
    EXPECT_EQ(tar.celula(1, coltar::Animal), QString(QChar(0x2022)));
    EXPECT_EQ(tar.celula(1, coltar::Tag), QStringLiteral("CARTAO_LOTE"));
    EXPECT_EQ(tar.celula(1, coltar::Tarefa), QStringLiteral("Lote"));
    EXPECT_EQ(tar.celula(1, coltar::Valor), QStringLiteral("Lote 3"));   // no value: the card's option
    EXPECT_EQ(tar.celula(1, coltar::MicroChip), QString());
    // No line without a reader tag becomes an animal; each is named by its line.
    for (int r = 1; r < tar.numLinhas(); ++r)
        EXPECT_FALSE(tar.celula(r, coltar::Animal).startsWith(QStringLiteral("ANIMAL"))) << r;
    EXPECT_EQ(m.recusadas, (QStringList{TextoLeituraRecusada(2, QString()), TextoLeituraRecusada(7, QStringLiteral("  ")),
                                        TextoLinhaIncompleta(10, QStringLiteral("01/03;10:06;076000000"))}));
    // The trailing space in "Linha 2 " keeps the check from also matching a longer number that
    // starts with 2.
    EXPECT_TRUE(m.recusadas.first().contains(QStringLiteral("Linha 2 ")));
    // The weighing card belongs to the animal above it, with its value.
    EXPECT_EQ(tar.celula(3, coltar::MicroChip), QStringLiteral("982000000000001"));
    EXPECT_EQ(tar.celula(3, coltar::Valor), QStringLiteral("350,00"));
    // A card with an option shows "caption:option" in Tarefa, here "Medida" and "Perimetro"; the
    // lot card in row 1 shows only its caption.
    EXPECT_EQ(tar.celula(4, coltar::Tarefa), QStringLiteral("Medida:Perimetro"));
    EXPECT_EQ(tar.celula(4, coltar::Valor), QStringLiteral("45"));
    EXPECT_EQ(tar.celula(5, coltar::Animal), QStringLiteral("982000000000001"));
    // 29/02 of a common year and 25:00 are flagged and listed with their row.
    EXPECT_EQ(tar.celula(2, coltar::DataInvalida), QStringLiteral("D"));
    EXPECT_EQ(tar.celula(3, coltar::DataInvalida), QStringLiteral("D"));
    EXPECT_EQ(tar.celula(4, coltar::HoraInvalida), QStringLiteral("H"));
    EXPECT_EQ(tar.celula(1, coltar::DataInvalida), QString());
    EXPECT_EQ(m.invalidas, (QStringList{QStringLiteral("29/02;COL:0;LIN:2"), QStringLiteral("29/02;COL:0;LIN:3"),
                                        QStringLiteral("25:00;COL:1;LIN:4")}));
    // Each animal once, in order of first appearance.
    const GradeTexto &ani = m.grades.gdANI;
    ASSERT_EQ(ani.numLinhas(), 2);
    EXPECT_EQ(ani.celula(1, colani::Tag), QStringLiteral("982000000000001"));
    // The animal grid keeps the first reading's date exactly as read, invalid 29/02 included.
    EXPECT_EQ(ani.celula(1, colani::DiaMes), QStringLiteral("29/02"));
}

// The download program pads each value with blanks to ten characters: a
// card without a value still shows its option, an animal row no position.
TEST_F(Montagem, ValuesPaddedByTheDownloadProgram)
{
    // Three lines whose values the download program padded with blanks to ten characters.
    const MontagemGrades m = montar({QStringLiteral("01/03;10:00;982000000000001;          "),
                                     QStringLiteral("01/03;10:01;CARTAO_LOTE;          "),
                                     QStringLiteral("01/03;10:02;CARTAO_MEDIDA;142       ")});
    const GradeTexto &tar = m.grades.gdTAR;
    // The animal's padded blank value is trimmed to empty.
    EXPECT_EQ(tar.celula(1, coltar::Valor), QString());
    // The card's padded blank value counts as no value, so its option "Lote 3" is shown.
    EXPECT_EQ(tar.celula(2, coltar::Valor), QStringLiteral("Lote 3"));
    // "142       " loses its trailing blanks.
    EXPECT_EQ(tar.celula(3, coltar::Valor), QStringLiteral("142"));
}

TEST_F(Montagem, TwentyNinthOfFebruaryIsValidInALeapYear)
{
    // With year 2028 the same 29/02 is a real date, so nothing is listed as invalid.
    EXPECT_TRUE(montar({QStringLiteral("29/02;10:02;982000000000001;")}, 2028).invalidas.isEmpty());
}

TEST_F(Montagem, OutsideBrazilTheSpanishCaptionIsShown)
{
    // Only this test sees "co"; the fixture's SetUp restores "br" for the next one.
    Pais = QStringLiteral("co");
    EXPECT_EQ(montar({QStringLiteral("01/03;10:00;CARTAO_LOTE;")}).grades.gdTAR.celula(1, coltar::Tarefa),
              QStringLiteral("Lote-es"));
}

TEST_F(Montagem, ReTagCardMovesUnderItsAnimal)
{
    // Before grouping: row 1 animal, row 2 lot card, row 3 re-tag card, row 4 second animal.
    MontagemGrades m = montar({
        QStringLiteral("01/03;10:00;982000000000001;"),
        QStringLiteral("01/03;10:01;CARTAO_LOTE;"),
        QStringLiteral("01/03;10:02;CARTAO_REMARCA;M-77"),
        QStringLiteral("01/03;10:03;982000000000002;"),
    });
    // Grouping moves the re-tag card to the row right under its animal, ahead of the lot card; the
    // marking below runs on the grouped grid.
    AgruparRemarcacoes(m.grades.gdTAR);
    // The lookup receives the name written in the re-tag card's value and returns the name with
    // the old tag, or nothing when the name is unknown.
    MarcarRemarcacoes(m.grades, [](const QString &nome) -> std::optional<AnimalRemarcar> {
        if (nome == QLatin1String("M-77"))
            return AnimalRemarcar{nome, QStringLiteral("OLDTAG")};
        return std::nullopt;
    });
    const GradeTexto &tar = m.grades.gdTAR;
    EXPECT_EQ(tar.celula(2, coltar::Tag), QStringLiteral("CARTAO_REMARCA"));
    EXPECT_EQ(tar.celula(3, coltar::Tag), QStringLiteral("CARTAO_LOTE"));
    // The flags, the name and the old tag are written on the animal's row, not on the card's row.
    EXPECT_EQ(tar.celula(1, coltar::Remarcar), QStringLiteral("S"));
    EXPECT_EQ(tar.celula(1, coltar::NomeRemarcar), QStringLiteral("M-77"));
    EXPECT_EQ(tar.celula(1, coltar::TagAnterior), QStringLiteral("OLDTAG"));
    // The second animal has no re-tag card below it, so its flag stays empty.
    EXPECT_EQ(tar.celula(4, coltar::Remarcar), QString());
}

// ---- position ------------------------------------------------------------------

TEST(PosicaoGPS, PackedDecimalBytes)
{
    // Each case holds the raw bytes of a reader's position field and the latitude and longitude
    // text expected from it.
    struct Caso
    {
        const char *nome;
        QByteArray bytes;
        const char *latitude;
        const char *longitude;
    };
    // A field of asterisks, meaning no position, gives placeholder text with its LT and LG
    // prefixes; a field of only two bytes gives two empty strings.
    const Caso casos[] = {
        {"south west", QByteArray("\x23\x45\x67\x89S\x04\x61\x23\x45W", 10), "-23°45.6789", "-04°61.2345"},
        {"north", QByteArray("\x12\x34\x56\x78N\x01\x23\x45\x67N", 10), "012°34.5678", "+01°23.4567"},
        {"no position", QByteArray("**********"), "LT ***°**.****", "LG ***°**.****"},
        {"too short", QByteArray("\x12\x34", 2), "", ""},
    };
    for (const Caso &c : casos) {
        QString lat, lon;
        // The decoder writes both results through the pointers, leaving them empty for a field
        // that is too short.
        Decodifica_GPS(c.bytes, &lat, &lon);
        EXPECT_EQ(lat, QString::fromUtf8(c.latitude)) << c.nome;
        EXPECT_EQ(lon, QString::fromUtf8(c.longitude)) << c.nome;
    }
    // A value read from the file as text goes back to its bytes.
    const QByteArray bytes("\x23\x45\x67\x89S\x04\x61\x23\x45W", 10);
    // Whether the field reached the program decoded as Windows-1252 or as Latin-1, PosicaoGPS
    // recovers the same bytes and returns latitude and longitude joined by a comma.
    EXPECT_EQ(PosicaoGPS(DecodificarWindows1252(bytes)), QStringLiteral("-23°45.6789,-04°61.2345"));
    EXPECT_EQ(PosicaoGPS(QString::fromLatin1(bytes)), QStringLiteral("-23°45.6789,-04°61.2345"));
}

// ---- marks -----------------------------------------------------------------------

TEST_F(Montagem, MarksSkipAnAnimalWithItsRecordsOrOneRecord)
{
    // Rows: 1 first animal, 2 its weighing of 300, 3 second animal, 4 its weighing of 310, 5 a lot
    // card under the second animal.
    GradesBaixa g = montar({
                                QStringLiteral("01/03;10:00;982000000000001;"),
                                QStringLiteral("01/03;10:00;EVE_PESA_ELETRO;300"),
                                QStringLiteral("01/03;10:01;982000000000002;"),
                                QStringLiteral("01/03;10:01;EVE_PESA_ELETRO;310"),
                                QStringLiteral("01/03;10:01;CARTAO_LOTE;"),
                            })
                        .grades;
    // tar refers into g, so each toggle below changes the grids that GradesSemMarcados later
    // reads.
    GradeTexto &tar = g.gdTAR;
    // The first animal with its weighing.
    AlternarMarca(tar, 1);
    EXPECT_EQ(tar.celula(1, coltar::Marca), QStringLiteral("S"));
    // Marking the animal also marks each of its records; "D1" on the weighing records that the
    // mark came from the animal.
    EXPECT_EQ(tar.celula(2, coltar::OrigemMarca), QStringLiteral("D1"));
    // A card marked with its animal is not unmarked alone.
    AlternarMarca(tar, 2);
    EXPECT_EQ(tar.celula(2, coltar::Marca), QStringLiteral("S"));
    // One card alone, marked and unmarked and marked again.
    AlternarMarca(tar, 5);
    EXPECT_EQ(tar.celula(5, coltar::OrigemMarca), QStringLiteral("D2"));
    AlternarMarca(tar, 5);
    EXPECT_EQ(tar.celula(5, coltar::Marca), QStringLiteral("N"));
    EXPECT_EQ(tar.celula(5, coltar::OrigemMarca), QStringLiteral("E1"));
    AlternarMarca(tar, 5);
    EXPECT_EQ(tar.celula(5, coltar::Marca), QStringLiteral("S"));

    // The copy leaves out every marked row: rows 1, 2 and 5 go, so the title, the second animal
    // and its weighing of 310 remain, and the animal grid keeps only the second animal.
    const GradesBaixa aplicar = GradesSemMarcados(g);
    ASSERT_EQ(aplicar.gdTAR.numLinhas(), 3);
    EXPECT_EQ(aplicar.gdTAR.celula(1, coltar::Animal), QStringLiteral("982000000000002"));
    EXPECT_EQ(aplicar.gdTAR.celula(2, coltar::Valor), QStringLiteral("310"));
    ASSERT_EQ(aplicar.gdANI.numLinhas(), 2);
    EXPECT_EQ(aplicar.gdANI.celula(1, colani::Tag), QStringLiteral("982000000000002"));

    // Unmarking the animal gives it back with its weighing.
    AlternarMarca(tar, 1);
    EXPECT_EQ(tar.celula(2, coltar::Marca), QStringLiteral("N"));
    EXPECT_EQ(GradesSemMarcados(g).gdANI.numLinhas(), 3);
}

TEST(Flags, VaccineForAllMalesTogglesBetweenYesAndNo)
{
    // A grid with one row and no title row: a code, the vaccine name and two empty flag columns.
    GradeTexto vac;
    vac.linhas.append({QStringLiteral("7"), QStringLiteral("Aftosa"), QString(), QString()});
    // An empty flag becomes "S", and "S" becomes "N".
    AlternarFlag(vac, 0, colsan::TodosMachos);
    EXPECT_EQ(vac.celula(0, colsan::TodosMachos), QStringLiteral("S"));
    AlternarFlag(vac, 0, colsan::TodosMachos);
    EXPECT_EQ(vac.celula(0, colsan::TodosMachos), QStringLiteral("N"));
    // Only flag columns toggle; the name in the Opcao column stays as it was.
    AlternarFlag(vac, 0, colsan::Opcao);   // not a flag
    EXPECT_EQ(vac.celula(0, colsan::Opcao), QStringLiteral("Aftosa"));
}

// ---- dates and times -------------------------------------------------------------

TEST(DataHoraInformada, YearIsTheLatestNotInTheFuture)
{
    // A case gives the typed day/month and time, the day taken as today, and the expected message
    // number and date; message 0 comes with a date, any other with a null date.
    struct Caso
    {
        const char *nome;
        const char *diaMes;
        const char *hora;
        QDate hoje;
        unsigned mensagem;
        QDate data;
    };
    // On 10 January 2027, 20/12 of 2027 would lie ahead, so 2026 is taken; "0503" with no slash
    // still reads as 5 March; on 10 January 2028, 29/02/2028 has not yet come and 2027 has no
    // 29/02, which gives message 9 rather than 168.
    const Caso casos[] = {
        {"december repaired in january", "20/12", "08:00", QDate(2027, 1, 10), 0, QDate(2026, 12, 20)},
        {"today", "10/01", "08:00", QDate(2027, 1, 10), 0, QDate(2027, 1, 10)},
        {"earlier this year", "0503", "07:30", QDate(2027, 6, 1), 0, QDate(2027, 3, 5)},
        {"29/02 of a common year", "29/02", "08:00", QDate(2027, 3, 1), 168, QDate()},
        {"29/02 of a leap year not yet reached", "29/02", "08:00", QDate(2028, 1, 10), 9, QDate()},
        {"no such time", "01/01", "25:00", QDate(2027, 3, 1), 168, QDate()},
        {"incomplete", "1 /0 ", "08:00", QDate(2027, 3, 1), 168, QDate()},
    };
    for (const Caso &c : casos) {
        // Today is passed in, so the result does not depend on the clock.
        const DataHoraInformada r = VerificarDataHoraInformada(QLatin1String(c.diaMes), QLatin1String(c.hora), c.hoje);
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r.data, c.data) << c.nome;
    }
}

TEST_F(Montagem, OneRepairFixesEveryInvalidCellAndUndoBringsThemBack)
{
    // Rows 1 and 2 carry the invalid date 29/02 of 2027; row 3 carries the invalid time 99:99.
    MontagemGrades m = montar({
        QStringLiteral("29/02;10:00;982000000000001;"),
        QStringLiteral("29/02;10:00;EVE_PESA_ELETRO;300"),
        QStringLiteral("01/03;99:99;982000000000002;"),
    });
    GradeTexto &tar = m.grades.gdTAR;
    // The list of invalid cells is kept before the repair, since DesfazerCorrecoes needs it to put
    // the read values back.
    const QStringList desfazer = m.invalidas;
    // One call writes the given date into every cell listed as an invalid date and the given time
    // into every cell listed as an invalid time, clears their flags and empties the list.
    CorrigirDatasHoras(tar, m.invalidas, QStringLiteral("28/02"), QStringLiteral("08:00"), 2027);
    EXPECT_TRUE(m.invalidas.isEmpty());
    EXPECT_EQ(tar.celula(1, coltar::DiaMes), QStringLiteral("28/02"));
    EXPECT_EQ(tar.celula(2, coltar::DiaMes), QStringLiteral("28/02"));
    EXPECT_EQ(tar.celula(2, coltar::DataInvalida), QString());
    EXPECT_EQ(tar.celula(3, coltar::Hora), QStringLiteral("08:00"));
    EXPECT_EQ(tar.celula(3, coltar::DiaMes), QStringLiteral("01/03"));   // valid cells untouched

    // From the saved list, undo restores each listed cell's value and flag and refills the list
    // with the same entries.
    DesfazerCorrecoes(tar, m.invalidas, desfazer);
    EXPECT_EQ(m.invalidas, desfazer);
    EXPECT_EQ(tar.celula(2, coltar::DiaMes), QStringLiteral("29/02"));
    EXPECT_EQ(tar.celula(2, coltar::DataInvalida), QStringLiteral("D"));
    EXPECT_EQ(tar.celula(3, coltar::Hora), QStringLiteral("99:99"));
    EXPECT_EQ(tar.celula(3, coltar::HoraInvalida), QStringLiteral("H"));
}

} // namespace
