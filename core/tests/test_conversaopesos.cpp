/*
 * Tests the weight-unit rules between kilograms ('K') and pounds ('L'). It covers converting
 * single numbers and the comma-decimal texts of weight tasks, converting a whole farm database in
 * one call, and reading the farm's stored unit. The ConversaoPesos fixture seeds rows in preparar,
 * ler reads every converted cell back into a Valores, and esperar compares two Valores field by
 * field, tagging each failure with a phrase naming the step. The database tests rely on the
 * conversion being all-or-nothing and on a repeated run into the unit already in use being
 * refused.
 */
#include "tests/support/testebanco.h"
#include "core/regras/conversaopesos.h"

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Weights in kilograms: a weighing of 100, an empty weighing, a breed's
// reproduction weight 400, a slaughter weight 450, weight-task values
// "350,5", "1.234,5" and "abc", and a value 350 of a task that is no weight.
class ConversaoPesos : public TesteBanco
{
protected:
    // Seeds the four task values with ids 710 to 713 in array order, so ler can address each by
    // id: two weight-task texts, one unreadable text and the value of task 5, which the
    // expectations show is never touched.
    void preparar() override
    {
        const QSqlDatabase b = bd.banco();
        executarSql(b, "UPDATE FAZENDAS SET TIPO_PESO = 'K', PESO_ABATE = 450, PESO_FUNDO = 15");
        executarSql(b, "INSERT INTO RACAS (ID_RACA, CODIGO, PESO_REPRODUCAO, PESOM1) VALUES (700, 'NEL', 400, 180)");
        executarSql(b, "INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (701, 100)");
        executarSql(b, "INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (702, NULL)");
        const std::pair<int, const char *> apontamentos[] = {{100, "350,5"}, {101, "1.234,5"}, {100, "abc"}, {5, "350"}};
        int id = 710;
        for (const auto &[tarefa, valor] : apontamentos)
            executarSql(b, "INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_TAREFA, VALOR) VALUES (?, ?, ?)",
                        {id++, tarefa, QString::fromLatin1(valor)});
    }

    // Both helpers read the first column of a one-row query; texto keeps task values as text so
    // their exact formatting can be compared.
    QString texto(const QString &sql) { return valorUnico(bd.banco(), sql).toString(); }
    double numero(const QString &sql) { return valorUnico(bd.banco(), sql).toDouble(); }

    struct Valores
    {
        double pesagem, reproducao, abate;
        QString a350, a1234, abc, naoPeso;
        QString unidade;
    };
    // The field order must match Valores: the three numeric columns, the task texts of ids 710 to
    // 713, then the farm's unit letter.
    Valores ler()
    {
        return {numero("SELECT PESO FROM PESAGENS WHERE ID_PESAGENS = 701"),
                numero("SELECT PESO_REPRODUCAO FROM RACAS WHERE ID_RACA = 700"),
                numero("SELECT PESO_ABATE FROM FAZENDAS"),
                texto("SELECT VALOR FROM APONTAMENTOS WHERE ID_APONTAMENTO = 710"),
                texto("SELECT VALOR FROM APONTAMENTOS WHERE ID_APONTAMENTO = 711"),
                texto("SELECT VALOR FROM APONTAMENTOS WHERE ID_APONTAMENTO = 712"),
                texto("SELECT VALOR FROM APONTAMENTOS WHERE ID_APONTAMENTO = 713"),
                texto("SELECT TIPO_PESO FROM FAZENDAS")};
    }
    // A 1e-9 tolerance works because the stored numbers are rounded to four places, as the
    // expectations show: 100 kg is stored as 220.4623, not 220.46226218.
    void esperar(const Valores &v, const Valores &e, const char *quando)
    {
        EXPECT_NEAR(v.pesagem, e.pesagem, 1e-9) << quando;
        EXPECT_NEAR(v.reproducao, e.reproducao, 1e-9) << quando;
        EXPECT_NEAR(v.abate, e.abate, 1e-9) << quando;
        EXPECT_EQ(v.a350, e.a350) << quando;
        EXPECT_EQ(v.a1234, e.a1234) << quando;
        EXPECT_EQ(v.abc, e.abc) << quando;
        EXPECT_EQ(v.naoPeso, e.naoPeso) << quando;
        EXPECT_EQ(v.unidade, e.unidade) << quando;
    }
};

const char *const k = "K";

} // namespace

TEST(ConversaoPeso, ValuesAndTaskTexts)
{
    // 100 kg times about 2.20462262 gives 220.46226218 lb; the reverse divides by the same factor,
    // and equal units return the value unchanged.
    EXPECT_NEAR(ConverterPeso(100, 'K', 'L'), 220.46226218, 1e-8);
    EXPECT_NEAR(ConverterPeso(220.46226218487757, 'L', 'K'), 100, 1e-9);
    EXPECT_EQ(ConverterPeso(7, 'K', 'K'), 7);
    struct Caso
    {
        const char *valor;
        QChar de, para;
        std::optional<QString> esperado;
    } casos[] = {
        {"350,5", 'K', 'L', QStringLiteral("772,72")},
        {"772,72", 'L', 'K', QStringLiteral("350,50")},
        {"1.234,5", 'K', 'L', QStringLiteral("2721,61")},
        {"0", 'K', 'L', QStringLiteral("0,00")},
        {"abc", 'K', 'L', std::nullopt},
        {"", 'K', 'L', std::nullopt},
    };
    // Texts are read with ',' as the decimal mark and '.' as the thousands mark, and written with
    // two decimals and no thousands mark: '1.234,5' is 1234.5 kg, 2721.61 lb, '2721,61'.
    // Unreadable or empty text gives nullopt.
    for (const Caso &c : casos)
        EXPECT_EQ(ConverterValorApontamento(QString::fromLatin1(c.valor), c.de, c.para), c.esperado) << c.valor;
}

TEST_F(ConversaoPesos, KilogramsToPoundsAndBack)
{
    struct Passo
    {
        QChar de, para;
        Valores esperado;
    } passos[] = {
        {'K', 'L', {220.4623, 881.8490, 992.0802, "772,72", "2721,61", "abc", "350", "L"}},
        {'L', 'K', {100.0000, 400.0000, 450.0000, "350,50", "1234,50", "abc", "350", k}},
    };
    // The second step converts back what the first wrote, so rounding shows: '772,72' lb is just
    // under 350.5 kg and prints '350,50', and 220.4623 lb comes back as 100.0000.
    for (const Passo &p : passos) {
        QString erro;
        // The error text is streamed only to explain a failed conversion.
        EXPECT_EQ(ConverterUnidadePeso(bd.banco(), p.de, p.para, {}, &erro), ResultadoConversao::Convertido)
            << erro.toStdString();
        esperar(ler(), p.esperado, p.para == QLatin1Char('L') ? "to pounds" : "back to kilograms");
    }
    // Empty weights stay empty; the other weight columns keep their numbers.
    EXPECT_TRUE(valorUnico(bd.banco(), "SELECT PESO FROM PESAGENS WHERE ID_PESAGENS = 702").isNull());
    // PESO_FUNDO and PESOM1 lie outside the converted set and must keep 15 and 180.
    EXPECT_DOUBLE_EQ(numero("SELECT PESO_FUNDO FROM FAZENDAS"), 15);
    EXPECT_DOUBLE_EQ(numero("SELECT PESOM1 FROM RACAS WHERE ID_RACA = 700"), 180);
}

TEST_F(ConversaoPesos, ASecondRunNeverConvertsTwice)
{
    ASSERT_EQ(ConverterUnidadePeso(bd.banco(), 'K', 'L'), ResultadoConversao::Convertido);
    const Valores uma = ler();
    // After the first run the farm's TIPO_PESO reads 'L'; the repeat returns JaNaUnidade, and ler
    // must match the first run exactly, so nothing was multiplied twice.
    EXPECT_EQ(ConverterUnidadePeso(bd.banco(), 'K', 'L'), ResultadoConversao::JaNaUnidade);
    esperar(ler(), uma, "second run");
}

TEST_F(ConversaoPesos, AFaultHalfwayLeavesNothingConverted)
{
    const Valores antes = ler();
    // Breeds and task values come first; this weighing cannot hold its weight in pounds.
    executarSql(bd.banco(), "INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (703, 500000000000000)");
    // passos counts progress callbacks. More than three shows the failure came after earlier
    // tables were processed, so an unchanged ler proves those changes were undone.
    int passos = 0;
    QString erro;
    EXPECT_EQ(ConverterUnidadePeso(
                  bd.banco(), 'K', 'L', [&](EtapaConversao, int, int) { ++passos; }, &erro),
              ResultadoConversao::Erro);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_GT(passos, 3);   // it did get past the breeds and the task values
    esperar(ler(), antes, "after the fault");

    // Once the bad row is mended the whole conversion runs, once.
    executarSql(bd.banco(), "UPDATE PESAGENS SET PESO = 500 WHERE ID_PESAGENS = 703");
    // With weighing 703 at 500, the same call succeeds and converts each row once: weighing 701
    // reads 220.4623 and task 710 reads '772,72'.
    ASSERT_EQ(ConverterUnidadePeso(bd.banco(), 'K', 'L', {}, &erro), ResultadoConversao::Convertido) << erro.toStdString();
    EXPECT_NEAR(ler().pesagem, 220.4623, 1e-9);
    EXPECT_EQ(ler().a350, "772,72");
}

TEST_F(ConversaoPesos, TheFarmsUnitIsPoundsOnlyWhenItSaysSo)
{
    // Upper- or lower-case 'L' reads as pounds. 'K', a blank and a null string all read as
    // kilograms, and none of them is an error.
    const std::pair<QVariant, char> casos[] = {{QStringLiteral("L"), 'L'}, {QStringLiteral("l"), 'L'},
                                               {QStringLiteral("K"), 'K'}, {QStringLiteral(" "), 'K'},
                                               {QVariant(QMetaType(QMetaType::QString)), 'K'}};
    for (const auto &[gravada, lida] : casos) {
        executarSql(bd.banco(), "UPDATE FAZENDAS SET TIPO_PESO = ?", {gravada});
        QSqlError erro;
        EXPECT_EQ(LerUnidadePeso(bd.banco(), &erro), QChar::fromLatin1(lida)) << gravada.toString().toStdString();
        EXPECT_FALSE(erro.isValid());
    }
}
