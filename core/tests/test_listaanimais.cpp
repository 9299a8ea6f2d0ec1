/*
 * Checks how CorDaLinha picks a row's legend colour in each ModoLegenda mode, and how
 * MontarFiltroAnimais keeps typed text out of the SQL condition. Rows are stood in for by a
 * closure over a QVariantMap, so no database is needed.
 */
#include "core/regras/listaanimais.h"

#include <gtest/gtest.h>
#include <QVariantMap>

using namespace bovanta;

namespace {
// Captures the map by value so the reader outlives its argument; names match without regard to
// case, and a column not in the map gives nullopt, as the filter on NAO_EXISTE needs.
ColunaDaLinha linha(const QVariantMap &valores)
{
    return [valores](const QString &nome) -> std::optional<QVariant> {
        for (auto it = valores.begin(); it != valores.end(); ++it)
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0)
                return it.value();
        return std::nullopt;
    };
}
} // namespace

TEST(LegendaAnimais, ColourRules)
{
    LegendaPersonalizada custom;
    custom.filtros[0] = {"a", false, "SEXO", "F"};   // not shown: ignored
    custom.filtros[1] = {"b", true, "RACA", "NEL"};
    custom.filtros[2] = {"c", true, "SEXO", "F"};
    custom.filtros[3] = {"d", true, "NAO_EXISTE", "x"};

    // In the personalised cases filter 0 is hidden, so RACA NEL meets filter 1 first and gives
    // Azul; with ANG, filter 2 on SEXO F gives Amarelo; with M no shown filter matches and the row
    // gets SemCor.
    struct Caso
    {
        const char *nome;
        ModoLegenda modo;
        QVariantMap valores;
        QString cobertura;
        CorLegenda esperada;
    } casos[] = {
        {"external only", ModoLegenda::Status, {{"ORIGEM", "E"}, {"FG_ID_CATEGORIA", 3}}, "", Amarelo},
        {"dead external is red", ModoLegenda::Status, {{"ORIGEM", "E"}, {"FG_ID_CATEGORIA", 5}}, "", Vermelho},
        {"sold", ModoLegenda::Status, {{"ORIGEM", "N"}, {"FG_ID_CATEGORIA", 14}}, "", Azul},
        {"no category", ModoLegenda::Status, {{"ORIGEM", "N"}, {"FG_ID_CATEGORIA", QVariant()}}, "", SemCor},
        {"female", ModoLegenda::Sexo, {{"SEXO", "F"}}, "", Vermelho},
        {"male", ModoLegenda::Sexo, {{"SEXO", "M"}}, "", Azul},
        {"pregnant", ModoLegenda::Reprodutivo, {}, "2", Vermelho},
        {"empty", ModoLegenda::Reprodutivo, {}, "1", Azul},
        {"open", ModoLegenda::Reprodutivo, {}, "0", Amarelo},
        {"calved", ModoLegenda::Reprodutivo, {}, "3", Verde},
        {"aborted gives none", ModoLegenda::Reprodutivo, {}, "4", SemCor},
        {"no covering", ModoLegenda::Reprodutivo, {}, "", SemCor},
        {"era 24", ModoLegenda::Eras, {{"ERAS", "24"}}, "", Amarelo},
        {"era unknown", ModoLegenda::Eras, {{"ERAS", "99"}}, "", SemCor},
        {"first shown filter wins", ModoLegenda::Personalizavel, {{"RACA", "NEL"}, {"SEXO", "F"}}, "", Azul},
        {"hidden filter skipped", ModoLegenda::Personalizavel, {{"RACA", "ANG"}, {"SEXO", "F"}}, "", Amarelo},
        {"unknown column none", ModoLegenda::Personalizavel, {{"RACA", "ANG"}, {"SEXO", "M"}}, "", SemCor},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CorDaLinha(c.modo, linha(c.valores), c.cobertura, custom), c.esperada) << c.nome;
}

TEST(FiltroAnimais, TextOnlyTravelsAsParameters)
{
    FiltroAnimais f;
    f.busca = "O'Brien%_\\";
    f.codigoFazenda = "TAG'; DROP";
    const CondicaoSql c = MontarFiltroAnimais(f);
    EXPECT_FALSE(c.condicao.contains("Brien"));
    EXPECT_FALSE(c.condicao.contains("DROP"));
    // The search is wrapped in % and its %, _ and backslash are each escaped with a backslash; the
    // quote stays, since the text goes as a parameter.
    EXPECT_EQ(c.parametros.value(":PBUSCA").toString(), "%O'Brien\\%\\_\\\\%");
    EXPECT_EQ(c.parametros.value(":PFAZENDA").toString(), "TAG'; DROP");
    // LimparTextoBusca removes % and _ and keeps the digits.
    EXPECT_EQ(LimparTextoBusca("1%2_3"), "123");
}
