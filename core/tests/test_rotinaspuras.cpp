// Rules of the shared routines and of the covering codes that need no database.
#include "core/regras/coberturas.h"
#include "core/dados/rotinasbd.h"
#include "core/base/variaveis.h"

#include <gtest/gtest.h>

#include <QVariantMap>

using namespace bovanta;

// Pais is shared global state that selects the language of the texts. Each test sets it first and
// tests that change it set it back to "br".
TEST(CodigosCobertura, TypeTextsAndShortForms)
{
    Pais = QStringLiteral("br");
    struct Caso
    {
        const char *tipo;
        int texto;
        const char *sigla;
    } casos[] = {
        {"0", 212, "MC"}, {"1", 213, "IA"}, {"2", 214, "MO"},
        {"", 214, "MO"},  {"9", 214, "MO"}, {"00", 214, "MO"},   // anything else is a mating
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ServicoCoberturas::NumeroTextoTipo(QString::fromLatin1(c.tipo)), c.texto) << c.tipo;
        EXPECT_EQ(ServicoCoberturas::SiglaTipo(QString::fromLatin1(c.tipo)), QLatin1String(c.sigla)) << c.tipo;
    }
    // TextoTipo gives the text that NumeroTextoTipo numbers, in the current language.
    EXPECT_EQ(ServicoCoberturas::TextoTipo(QStringLiteral("7")), QStringLiteral("Monta"));
    EXPECT_EQ(ServicoCoberturas::TextoTipo(QStringLiteral("1")), QStringLiteral("Inseminação Artificial"));
}

TEST(CodigosCobertura, StateTextsInEachLanguage)
{
    Pais = QStringLiteral("br");
    // States 0 to 4 have texts and 5 has none. An empty state maps to text number 0.
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("0")), QStringLiteral("Em Aberto"));
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("1")), QStringLiteral("Vazia"));
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("2")), QStringLiteral("Prenhe"));
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("3")), QStringLiteral("PARIU"));
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("4")), QStringLiteral("ABORTO"));
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("5")), QString());
    EXPECT_EQ(ServicoCoberturas::NumeroTextoControle(QString()), 0);
    Pais = QStringLiteral("co");
    EXPECT_EQ(ServicoCoberturas::TextoControle(QStringLiteral("2")), QStringLiteral("Preñada"));
    Pais = QStringLiteral("br");
}

TEST(CodigosCobertura, TypeExpressionKeepsTextsLiteral)
{
    Pais = QStringLiteral("br");
    // The SQL fragment starts with a comma and nests IIF over TIPO, with each text as a quoted
    // literal, and names the result TIPO1.
    EXPECT_EQ(ServicoCoberturas::ExpressaoTextoTipo(),
              QStringLiteral(" , IIF(TIPO = '0','Monta Controlada' ,IIF(TIPO = '1','Inseminação Artificial' "
                             ",'Monta')) AS TIPO1 "));
}

TEST(CodigosCobertura, WhoMayBeServedAndWhichBullsAreOffered)
{
    struct Caso
    {
        const char *sexo;
        QVariant categoria;
        // A female may be served only in category 3. A male counts as a live bull only in category
        // 3, while without that requirement categories 5 and 14 are offered too.
        bool servida, touroVivo, touroQualquer;
    } casos[] = {
        {"F", 3, true, false, false},
        {"F", 5, false, false, false},
        {"F", 14, false, false, false},
        {"F", QVariant(), false, false, false},   // the female lists leave out a missing category
        {"M", 3, false, true, true},
        {"M", 5, false, false, true},              // semen of a dead bull may still be used
        {"M", 14, false, false, true},
    };
    for (const auto &c : casos) {
        const QString sexo = QString::fromLatin1(c.sexo);
        EXPECT_EQ(ServicoCoberturas::PodeSerServida(sexo, c.categoria), c.servida) << c.sexo << c.categoria.toInt();
        EXPECT_EQ(ServicoCoberturas::TouroOferecido(sexo, c.categoria, true), c.touroVivo) << c.sexo << c.categoria.toInt();
        EXPECT_EQ(ServicoCoberturas::TouroOferecido(sexo, c.categoria, false), c.touroQualquer) << c.sexo;
    }
}

TEST(CodigosCobertura, RestPeriodAndDiagnosisMinimum)
{
    const QDate parto(2025, 1, 1);
    ParametrosReproducao p;
    p.descansoReprodutivo = 45;
    // Service is blocked while fewer days than descansoReprodutivo have passed since the birth: at
    // 44 of 45 days it is blocked. A null birth date or a period of 0 never blocks.
    EXPECT_TRUE(ServicoCoberturas::DescansoImpedeCobertura(p, parto, parto.addDays(44)));
    EXPECT_FALSE(ServicoCoberturas::DescansoImpedeCobertura(p, parto, parto.addDays(45)));   // exactly the period
    EXPECT_FALSE(ServicoCoberturas::DescansoImpedeCobertura(p, QDate(), parto));            // no birth yet
    p.descansoReprodutivo = 0;
    EXPECT_FALSE(ServicoCoberturas::DescansoImpedeCobertura(p, parto, parto.addDays(1)));

    const QDate cobertura(2025, 3, 1);
    p.diagnosticoGestacao = 30;
    // A diagnosis counts as early before diagnosticoGestacao days: days 0 and 29 of 30 are early
    // and day 30 is not. A limit of 0 turns the check off.
    EXPECT_TRUE(ServicoCoberturas::DiagnosticoAntesDoPrazo(p, cobertura, cobertura));
    EXPECT_TRUE(ServicoCoberturas::DiagnosticoAntesDoPrazo(p, cobertura, cobertura.addDays(29)));
    EXPECT_FALSE(ServicoCoberturas::DiagnosticoAntesDoPrazo(p, cobertura, cobertura.addDays(30)));
    p.diagnosticoGestacao = 0;
    EXPECT_FALSE(ServicoCoberturas::DiagnosticoAntesDoPrazo(p, cobertura, cobertura));
}

TEST(RotinasBD, ManagementNamePadding)
{
    // Only text that parses whole as a non-negative int is changed. A sign, a leading space,
    // letters, empty text or a value past the int range come back unchanged.
    struct Caso
    {
        const char *nome;
        int minimo;
        const char *esperado;
    } casos[] = {
        {"007", 4, "0007"},
        {"7", 4, "0007"},
        {"12345", 4, "12345"},   // longer than the minimum: kept, never cut
        {"007", 0, "7"},         // minimum 0: only the leading zeros go
        {"0", 0, "0"},
        {"12A", 4, "12A"},       // not a whole number: untouched
        {"-7", 4, "-7"},
        {" 7", 4, " 7"},
        {"", 4, ""},
        {"99999999999", 4, "99999999999"},   // beyond an integer: untouched
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeManejoPadronizado(QString::fromLatin1(c.nome), c.minimo), QLatin1String(c.esperado))
            << c.nome << " / " << c.minimo;
}

TEST(RotinasBD, MissingRequiredFieldTexts)
{
    // Builds a column lookup from a map. A column not in the map gives an invalid QVariant, which
    // counts as missing just like an explicit null or an empty string.
    const auto linha = [](QVariantMap valores) {
        return [valores](const QString &coluna) { return valores.value(coluna); };
    };
    QString saida;

    Pais = QStringLiteral("br");
    CamposObrigatoriosFaltantes(QStringLiteral("ANIMAIS"),
                                linha({{"COD_ANIMAL", QString()}, {"FG_ID_FAZENDA", QVariant()}}), saida);
    // The message begins with two carriage returns and a heading, then lists each missing field's
    // label in the current language, indented and separated by \r. An empty text means that
    // nothing is missing or that the table has no rule.
    EXPECT_EQ(saida, QStringLiteral("\r\r    Os seguintes dados devem ser informados:\r\r"
                                    "    - Número Interno\r    - Estabelecimento"));

    CamposObrigatoriosFaltantes(QStringLiteral("ANIMAIS"),
                                linha({{"COD_ANIMAL", "A1"}, {"FG_ID_FAZENDA", 1}}), saida);
    EXPECT_EQ(saida, QString());

    Pais = QStringLiteral("co");
    CamposObrigatoriosFaltantes(QStringLiteral("FUNCIONARIOS"), linha({}), saida);
    EXPECT_EQ(saida, QStringLiteral("\r\r    Los siguientes datos debem ser informados:\r\r    - Nombre"));
    CamposObrigatoriosFaltantes(QStringLiteral("PERFIS"), linha({{"DESCRICAO", QVariant()}}), saida);
    EXPECT_EQ(saida, QStringLiteral("\r\r    Los siguientes datos debem ser informados:\r\r    - Descripción"));
    CamposObrigatoriosFaltantes(QStringLiteral("OUTRO"), linha({}), saida);
    EXPECT_EQ(saida, QString());
    // Restores the shared language for the tests that follow.
    Pais = QStringLiteral("br");
}
