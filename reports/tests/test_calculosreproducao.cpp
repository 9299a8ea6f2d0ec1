// The figures of the reproduction reports on their own: the female
// evaluation's intervals and averages (the farm's worked example, an
// abortion between calvings, rows out of date order, cows whose figures must
// not leak into each other), the forecast dates at the period's edges, the
// bull's rates and the rates of the reproductive indices.
#include "reports/filtro/calculosreproducao.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

QDate D(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("dd/MM/yyyy"));
}

PartoAvaliado Parto(long long id, const char *vaca, const char *nro, const char *data, const char *tipo = "6")
{
    return {id, QString::fromLatin1(vaca), QString::fromLatin1(nro), D(data), QString::fromLatin1(tipo),
            QStringLiteral("NORMAL"), QDate()};
}

// Diagnoses of the fixture cows.
DiagnosticosPositivos Diagnosticos(std::initializer_list<std::tuple<long long, const char *, const char *>> lista)
{
    DiagnosticosPositivos d;
    for (const auto &[id, data, cobertura] : lista)
        d.adicionar(id, D(data), D(cobertura));
    d.ordenar();
    return d;
}

ProximoDiagnostico De(const DiagnosticosPositivos &d)
{
    return [&d](long long id, const QDate &apos) { return d.proximo(id, apos); };
}

// The evaluation of the calvings against the diagnoses listed.
AvaliacaoFemeas Avaliar(std::initializer_list<std::tuple<long long, const char *, const char *>> diagnosticos,
                        std::vector<PartoAvaliado> partos)
{
    const DiagnosticosPositivos d = Diagnosticos(diagnosticos);
    return TfmCALCULOS(std::move(partos), De(d));
}

// Columns of a work-sheet row: calving date, diagnosis interval, covering interval, next calving, IEP.
QStringList Intervalos(const QStringList &linha)
{
    return {linha[2], linha[5], linha[7], linha[8], linha[9]};
}

TEST(AvaliacaoFemeas, WorkedExampleGivesTheIntervalsAndTheAverages)
{
    const AvaliacaoFemeas a = Avaliar({{1, "20/05/2020", "10/04/2020"}},
                                      {Parto(1, "VACA1", "1", "10/01/2020"), Parto(1, "VACA1", "2", "15/02/2021")});

    ASSERT_EQ(a.calculos.size(), 4);   // titles, two calvings, the averages row
    EXPECT_EQ(a.calculos[0][9], QStringLiteral("IEP"));
    EXPECT_EQ(Intervalos(a.calculos[1]),
              (QStringList{"10/01/2020", "131", "91", "15/02/2021", "402"}));
    EXPECT_EQ(a.calculos[1][4], QStringLiteral("20/05/2020"));
    EXPECT_EQ(a.calculos[1][6], QStringLiteral("10/04/2020"));
    EXPECT_EQ(Intervalos(a.calculos[2]), (QStringList{"15/02/2021", "", "", "", ""}));
    const QStringList medias = a.calculos[3];
    EXPECT_EQ(medias[0], QStringLiteral("VACA1"));
    EXPECT_EQ(medias[3], QStringLiteral("MÉDIAS"));
    EXPECT_EQ(medias[5], QStringLiteral("131,00"));
    EXPECT_EQ(medias[7], QStringLiteral("91,00"));
    EXPECT_EQ(medias[9], QStringLiteral("402,00"));
    EXPECT_EQ(medias[10], QStringLiteral("2"));
    EXPECT_EQ(a.vacasAvaliadas, 1);
    ASSERT_EQ(a.resumo.size(), 1);
    EXPECT_EQ(a.resumo[0], (QStringList{"VACA1", "91,00", "402,00", "2"}));
}

TEST(AvaliacaoFemeas, RowsOutOfDateOrderGiveTheSameIntervals)
{
    const DiagnosticosPositivos d = Diagnosticos({{1, "20/05/2020", "10/04/2020"}});
    const std::vector<PartoAvaliado> ordenados = {Parto(1, "VACA1", "1", "10/01/2020"),
                                                  Parto(1, "VACA1", "2", "15/02/2021"),
                                                  Parto(1, "VACA1", "3", "01/03/2022")};
    const std::vector<PartoAvaliado> trocados = {ordenados[2], ordenados[0], ordenados[1]};
    const AvaliacaoFemeas a = TfmCALCULOS(ordenados, De(d));
    const AvaliacaoFemeas b = TfmCALCULOS(trocados, De(d));
    EXPECT_EQ(a.calculos, b.calculos);
    EXPECT_EQ(a.calculos[2][9], QStringLiteral("379"));   // 15/02/2021 to 01/03/2022
    EXPECT_EQ(a.calculos[4][9], QStringLiteral("390,50"));
}

TEST(AvaliacaoFemeas, AbortionBetweenCalvingsGivesTheNextCalvingToTheCalvingBeforeIt)
{
    // Calving, abortion, calving: the first calving's next calving is the
    // one after the abortion; the abortion's intervals count from it.
    const AvaliacaoFemeas a = Avaliar({{1, "01/03/2020", "01/02/2020"}, {1, "01/10/2020", "15/09/2020"}},
                                      {Parto(1, "VACA1", "1", "10/01/2020"), Parto(1, "VACA1", "2", "01/07/2020", "8"),
                                       Parto(1, "VACA1", "3", "20/06/2021")});
    EXPECT_EQ(a.calculos[1][8], QStringLiteral("20/06/2021"));
    EXPECT_EQ(a.calculos[1][9], QString::number(D("10/01/2020").daysTo(D("20/06/2021"))));
    EXPECT_EQ(a.calculos[2][8], QString());   // the abortion gets no next calving
    // Its diagnosis (01/10/2020) and covering (15/09/2020) count from the calving before it.
    EXPECT_EQ(a.calculos[2][5], QString::number(D("10/01/2020").daysTo(D("01/10/2020"))));
    EXPECT_EQ(a.calculos[2][7], QString::number(D("10/01/2020").daysTo(D("15/09/2020"))));
}

TEST(AvaliacaoFemeas, AbortionFirstInTheListNeverWritesIntoAnotherCow)
{
    // Cow 2's first row in the period is an abortion of her second
    // gestation: the calving after it belongs to nobody before her.
    const AvaliacaoFemeas a = Avaliar({{1, "01/03/2020", "01/02/2020"}, {2, "01/09/2020", "01/08/2020"}},
                                      {Parto(1, "VACA1", "1", "10/01/2020"), Parto(2, "VACA2", "2", "01/07/2020", "8"),
                                       Parto(2, "VACA2", "3", "01/05/2021")});
    EXPECT_EQ(a.calculos[1][8], QString());   // cow 1 keeps no next calving of cow 2
    EXPECT_EQ(a.calculos[2][3], QStringLiteral("MÉDIAS"));
    EXPECT_EQ(a.calculos[2][9], QStringLiteral("0,00"));
    // The abortion's intervals count from its own date.
    EXPECT_EQ(a.calculos[4][5], QString::number(D("01/07/2020").daysTo(D("01/09/2020"))));
    EXPECT_EQ(a.vacasAvaliadas, 2);
}

TEST(AvaliacaoFemeas, CowsWithoutDiagnosisGetNoAveragesAndNothingCarriesOver)
{
    // Cow 1: no positive diagnosis, so no averages, though she has an IEP.
    // Cow 2: a diagnosis but no covering date recorded with it.
    const AvaliacaoFemeas a = Avaliar({{2, "01/04/2020", ""}},
                                      {Parto(1, "VACA1", "1", "10/01/2019"), Parto(1, "VACA1", "2", "10/01/2020"),
                                       Parto(2, "VACA2", "1", "01/02/2020")});
    ASSERT_EQ(a.calculos.size(), 7);
    EXPECT_EQ(a.calculos[3], QStringList(12, QString()));
    EXPECT_EQ(a.calculos[4], QStringList(12, QString()));
    const QStringList medias = a.calculos[6];
    EXPECT_EQ(medias[0], QStringLiteral("VACA2"));
    EXPECT_EQ(medias[5], QStringLiteral("60,00"));
    EXPECT_EQ(medias[7], QStringLiteral("0,00"));
    EXPECT_EQ(medias[9], QStringLiteral("0,00"));   // cow 1's IEP does not carry over
    EXPECT_EQ(a.resumo, (QVector<QStringList>{{"VACA2", "0,00", "0,00", "1"}}));
}

TEST(AvaliacaoFemeas, TheNextDiagnosisIsTheFirstAfterTheCalving)
{
    const DiagnosticosPositivos d = Diagnosticos({{1, "01/09/2020", "01/08/2020"},
                                                  {1, "01/03/2020", "01/02/2020"},
                                                  {1, "10/01/2020", "01/12/2019"}});
    const auto p = d.proximo(1, D("10/01/2020"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->data, D("01/03/2020"));
    EXPECT_FALSE(d.proximo(1, D("01/09/2020")).has_value());
    EXPECT_FALSE(d.proximo(2, D("01/01/2000")).has_value());
}

TEST(PrevisoesReproducao, DatesFromTheCoveringAndThePeriodEdges)
{
    const QDate cobertura = D("01/01/2024");
    EXPECT_EQ(PrevisaoParto(cobertura, 285), D("12/10/2024"));
    EXPECT_EQ(PrevisaoSecagem(cobertura, 285, 60), D("13/08/2024"));
    EXPECT_EQ(PrevisaoDiagnostico(cobertura, 45), D("15/02/2024"));
    const QDate inicio = D("01/10/2024"), fim = D("12/10/2024");
    EXPECT_TRUE(NoPeriodo(PrevisaoParto(cobertura, 285), inicio, fim));
    EXPECT_FALSE(NoPeriodo(PrevisaoParto(cobertura, 286), inicio, fim));
    EXPECT_TRUE(NoPeriodo(inicio, inicio, fim));
    EXPECT_FALSE(NoPeriodo(QDate(), inicio, fim));
    EXPECT_EQ(SiglaTipoCobertura("0"), QStringLiteral("MC"));
    EXPECT_EQ(SiglaTipoCobertura("1"), QStringLiteral("IA"));
    EXPECT_EQ(SiglaTipoCobertura("2"), QStringLiteral("MO"));
    EXPECT_EQ(SiglaTipoCobertura(""), QStringLiteral("MO"));
}

TEST(FigurasReproducao, BullRatesAndHerdRates)
{
    struct Caso
    {
        int coberturas, paridas;
        const char *taxa, *indice;
    };
    for (const Caso &c : {Caso{10, 4, "40,00", "2,50"}, Caso{10, 0, "0,00", "0,00"}, Caso{0, 0, "0,00", "0,00"},
                          Caso{3, 3, "100,00", "1,00"}}) {
        const FigurasTouro f = CalcularFigurasTouro(c.coberturas, c.paridas);
        EXPECT_EQ(f.taxaParicao, QLatin1String(c.taxa)) << c.coberturas << "/" << c.paridas;
        EXPECT_EQ(f.indiceServico, QLatin1String(c.indice)) << c.coberturas << "/" << c.paridas;
    }
    EXPECT_EQ(TaxaIndice(3, 120), QStringLiteral("2,50"));
    EXPECT_EQ(TaxaIndice(0, 0), QStringLiteral("0"));
    EXPECT_EQ(TaxaIndice(5, 0), QStringLiteral("0"));
    EXPECT_EQ(TaxaIndice(0, 7), QStringLiteral("0,00"));
    EXPECT_EQ(TaxaIndice(2, 3), QStringLiteral("66,67"));
}

} // namespace
