/*
 * Tests TextoIdioma, which returns the text of a row number from a table chosen by the global
 * Pais, and TextoVisivel, which writes out characters a font cannot draw. The fixture copies Pais
 * and RotuloBrinco before each test and puts them back after it, so a test may change either
 * global freely. em() sets Pais and reads one row at once. The cases show "co" picking the Spanish
 * table and "br" the Brazilian one. Any other value, such as "us", an empty code or another letter
 * case, reaches a legacy table. Rows 304 and 629 take RotuloBrinco instead of a table row.
 */
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <gtest/gtest.h>
#include <climits>

using bovanta::TextoIdioma;

namespace {

// Keeps the language and the farm's tag label as the test found them.
class Textos : public ::testing::Test
{
protected:
    // Without these copies, the Pais set by one test would still be in force for the next test in
    // the same process.
    void SetUp() override
    {
        paisAntes = bovanta::Pais;
        rotuloAntes = bovanta::RotuloBrinco;
    }
    void TearDown() override
    {
        bovanta::Pais = paisAntes;
        bovanta::RotuloBrinco = rotuloAntes;
    }
    // Pais is written just before the lookup, so each assertion depends on TextoIdioma reading
    // Pais at the moment of the call.
    static QString em(const QString &pais, int n)
    {
        bovanta::Pais = pais;
        return TextoIdioma(n);
    }

private:
    QString paisAntes, rotuloAntes;
};

// The country code and the expected text are kept as UTF-8 bytes and turned into QString only when
// compared.
struct Caso
{
    const char *pais;
    int n;
    const char *esperado;
};

} // namespace

TEST_F(Textos, RowsComeFromTheTableOfTheLanguage)
{
    // Row 433 shows the match is exact: "br" gives the short wording, while "BR", "br " and "us"
    // give the longer legacy one. Rows past a table's end and the extremes 0, -1, INT_MIN and
    // INT_MAX all give an empty string rather than an error.
    const Caso casos[] = {
        {"co", 457, "Finca"},
        {"br", 457, "Fazenda"},
        {"us", 457, "Fazenda"},
        {"", 457, "Fazenda"},
        // The choice is exact and case-sensitive: these fall to the legacy table.
        {"CO", 457, "Fazenda"},
        {"BR", 433, "IP do Servidor do Banco de Dados"},
        {"br ", 433, "IP do Servidor do Banco de Dados"},
        {"br", 433, "IP do Servidor"},
        {"us", 433, "IP do Servidor do Banco de Dados"},
        {"br", 450, "Não foi possível determinar a data e/ou a hora da coleta dos dados."},
        {"us", 450, "Não foi possível determinar a data da coleta dos dados."},
        {"br", 451, "Informe a data e/ou a hora correta."},
        {"us", 451, "Informe a data correta."},
        {"br", 452, "A data e/ou hora informada serão utilizadas para todos os registros com data inválida."},
        {"us", 452, "A data informada será utilizada para todos os registros com data inválida."},
        {"br", 715, "Liberar número interno para os animais com evento de morte ou citados como "
                    "vendidos. Somente animais com identificação Pradelinko"},
        {"us", 715, "Liberar número interno para os animais com evento de morte ou citados como "
                    "vendidos.Somente animais com identificação Pradelinko"},
        // Texts kept exactly, blanks, quotes and odd spellings included.
        {"br", 1, "Rastreabilidade"},
        {"co", 1, "Trazabilidad"},
        {"br", 2, "F1 - Gravar"},
        {"br", 63, "Após alterar os parametros, favor reiniciar o sistema"},
        {"br", 67, "Balança : Açores ACR100/ACR1500/ACR3000 ou Pradelinko WB61/WB62/WB164"},
        {"br", 476, "Cálcular Datas"},
        {"br", 559, "Vaxio"},
        {"br", 636, "* A coluna \"Idade\" representa a idade do animal na data do evento"},
        {"br", 705, "Ñ.Inf"},
        {"br", 713, "Selecione a tarefa e clique em \"F1 - Incluir\"."},
        {"co", 713, "Seleccione la tarea y haga clic en \"F1\"."},
        {"co", 861, "Separar por: "},
        {"co", 152, "F1 - OK"},
        {"br", 809, "0 - 12"},
        {"br", 812, ">36"},
        {"br", 861, "Separar por: "},
        {"br", 862, "Mostrar: "},
        {"br", 935, "Para conexão remota, a pasta bd (disponível em C:\\Bovanta\\) deve ser movida "
                    "para o servidor"},
        {"br", 936, "Habilitar conexão com o servidor?"},
        {"br", 937, "Deseja liberar o brinco do animal?"},
        {"co", 190, "INCLUCION"},
        {"us", 892, "Frigorífico"},
        // Past its own rows the legacy table still says why a file is missing.
        {"us", 928, "Arquivo não foi localizado!"},
        {"br", 893, "Deseja salvar as alterações?"},
        // Rows the tables leave out, and indexes outside a table, are empty.
        {"br", 395, ""},
        {"co", 395, ""},
        {"us", 893, ""},
        {"us", 936, ""},
        {"br", 938, ""},
        {"co", 938, ""},
        {"br", 0, ""},
        {"co", -1, ""},
        {"us", INT_MIN, ""},
        {"br", INT_MAX, ""},
    };
    // The message names the code and the row, so a failing case can be told apart from the others.
    for (const Caso &c : casos)
        EXPECT_EQ(em(QString::fromUtf8(c.pais), c.n), QString::fromUtf8(c.esperado))
            << "Pais \"" << c.pais << "\" row " << c.n;
}

// In all three languages rows 304 and 629 echo RotuloBrinco. An empty label gives an empty
// QString, and a set label comes back unchanged.
TEST_F(Textos, ManagementNumberRowsGiveTheFarmLabelInEveryLanguage)
{
    for (const char *pais : {"br", "co", "us"}) {
        // The label is cleared on each pass because the previous pass left "Brinco" set.
        bovanta::RotuloBrinco.clear();
        EXPECT_EQ(em(pais, 304), QString()) << pais;
        EXPECT_EQ(em(pais, 629), QString()) << pais;
        bovanta::RotuloBrinco = QStringLiteral("Manejo/Brinco");
        EXPECT_EQ(em(pais, 304), QStringLiteral("Manejo/Brinco")) << pais;
        bovanta::RotuloBrinco = QStringLiteral("Brinco");
        EXPECT_EQ(em(pais, 629), QStringLiteral("Brinco")) << pais;
    }
}

// The order co, br, co would fail if the first table chosen were kept for later calls.
TEST_F(Textos, LanguageFollowsPaisAtEachCall)
{
    EXPECT_EQ(em("co", 457), QStringLiteral("Finca"));
    EXPECT_EQ(em("br", 457), QStringLiteral("Fazenda"));
    EXPECT_EQ(em("co", 457), QStringLiteral("Finca"));
}

// The legacy table is the Brazilian one up to row 892 apart from five
// older wordings.
TEST_F(Textos, LegacyTableMatchesBrazilianApartFromOlderWordings)
{
    // These five rows must differ between the legacy and Brazilian tables, and every other row
    // from 1 to 892 must match. "xx" is no known code, so it reaches the legacy table.
    const QList<int> diferentes = {433, 450, 451, 452, 715};
    for (int n = 1; n <= 892; ++n) {
        // These rows come from RotuloBrinco, not from either table.
        if (n == 304 || n == 629)
            continue;
        if (diferentes.contains(n))
            EXPECT_NE(em("xx", n), em("br", n)) << n;
        else
            EXPECT_EQ(em("xx", n), em("br", n)) << n;
    }
}

// Every Brazilian row has its Spanish counterpart, and a key shown at the
// front of a button text stays the same key in Spanish.
TEST_F(Textos, SpanishTableCoversEveryBrazilianRow)
{
    // This captures a leading key such as "F1 - " or "Ctrl+F - ". For "F1 - Gravar" the Spanish
    // row must start with the same "F1 - ".
    const QRegularExpression tecla(QStringLiteral("^(F[0-9]+|Ctrl\\+F) - "));
    for (int n = 1; n <= 937; ++n) {
        const QString pt = em("br", n);
        const QString es = em("co", n);
        // An empty Brazilian row, such as 395, must also be empty in Spanish.
        if (pt.isEmpty()) {
            EXPECT_TRUE(es.isEmpty()) << n;
            continue;
        }
        EXPECT_FALSE(es.isEmpty()) << n << " " << pt.toStdString();
        const QRegularExpressionMatch m = tecla.match(pt);
        if (m.hasMatch()) {
            EXPECT_TRUE(es.startsWith(m.captured(0))) << n << " " << es.toStdString();
        }
    }
}

// What an error box quotes keeps every character a font draws and writes
// out the others, so that none shows as an empty box.
TEST(TextoVisivel, CharactersNoFontDrawsAreWrittenOutAndTheRestKept)
{
    struct Caso
    {
        const char *nome;
        QString texto, esperado;
    };
    // Accents, tab, newline and a whole surrogate pair stay as they are. Noncharacters, a control
    // character and a lone surrogate become <U+hex> in upper case with at least four digits, e.g.
    // 0x01 becomes <U+0001> and U+1FFFF becomes <U+1FFFF>.
    const Caso casos[] = {
        {"accents, line breaks and tabs", QStringLiteral("Preñez\tSaída\nÑandu"), QStringLiteral("Preñez\tSaída\nÑandu")},
        {"a quoted non-character", QStringLiteral("|| '\uFFFF') COLLATE"), QStringLiteral("|| '<U+FFFF>') COLLATE")},
        {"the other non-characters", QString(QChar(0xFDD0)) + QChar(0xFFFE), QStringLiteral("<U+FDD0><U+FFFE>")},
        {"a control character", QStringLiteral("A") + QChar(0x01) + QStringLiteral("B"), QStringLiteral("A<U+0001>B")},
        {"a pair of surrogates kept whole", QString::fromUtf8("boi \xF0\x9F\x90\x82"), QString::fromUtf8("boi \xF0\x9F\x90\x82")},
        {"half a pair", QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y"), QStringLiteral("x<U+D83D>y")},
        {"a non-character beyond the first plane", QString::fromUcs4(U"\U0001FFFF"), QStringLiteral("<U+1FFFF>")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoVisivel(c.texto), c.esperado) << c.nome;
}
