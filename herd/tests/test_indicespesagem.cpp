// The weight indices and the save checks of a weighing, without a database.
#include "herd/indicespesagem.h"
#include "herd/servicopesagem.h"

#include "core/base/variaveis.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

const QDate Hoje(2026, 3, 1);

struct CasoIndices
{
    const char *nome;
    EntradaIndices entrada;
    const char *arrobas, *gpd, *gpm, *diasAbate, *carcaca;
    ClasseCarcaca classe;
    bool gravarGanho;
};

// A steer weighed today at peso, 400 kg 30 days ago, 300 kg 100 days ago.
EntradaIndices novilho(double peso, ParametrosPeso p = {})
{
    EntradaIndices e;
    e.peso = peso;
    e.data = Hoje;
    // The previous weighing is 400 kg 30 days back and the first is 300 kg 100 days back. With 450
    // kg today the table expects 1,67 in gpd from (450−400)/30 and 1,50 in gpm from (450−300)/100.
    e.anterior = ReferenciaPeso{Hoje.addDays(-30), 400};
    e.primeira = ReferenciaPeso{Hoje.addDays(-100), 300};
    e.parametros = p;
    return e;
}

TEST(IndicesPesagem, TabelaDeCasos)
{
    EntradaIndices semAnterior;
    semAnterior.peso = 300;
    semAnterior.data = Hoje;
    EntradaIndices libras = semAnterior;
    libras.parametros.libras = true;
    EntradaIndices gpmZero = novilho(300, {.pesoAbate = 500});
    EntradaIndices anteriorZero = novilho(450, {.rendimentoCarcaca = 52});
    // A previous weighing of 0 kg leaves only the arrobas, even with a carcass yield set.
    anteriorZero.anterior->peso = 0;

    // Arrobas are kg over 15: 450 gives 30,00 and 300 gives 20,00, while 300 lb is about 136,08 kg
    // and gives 9,07. Days to slaughter are the kg left over 1,50 a day: (600−450)/1,50 = 100 and
    // (400−450)/1,50 = −33,33. A gpm of 0,00 gives no days. The carcass is 450×52% = 234 kg, or
    // 15,60, and 450×50% gives 15,00. A carcass below fundo gives Fundo, above both limits
    // Cabeceira, and between them or equal to fundo Nenhuma.
    const CasoIndices casos[] = {
        {"300 kg sem anterior: so arrobas", semAnterior, "20,00", "", "", "", "", ClasseCarcaca::Manter, false},
        {"300 lb", libras, "9,07", "", "", "", "", ClasseCarcaca::Manter, false},
        {"anterior de peso 0: so arrobas", anteriorZero, "30,00", "", "", "", "", ClasseCarcaca::Manter, false},
        {"ganhos e abate", novilho(450, {.pesoAbate = 600}), "30,00", "1,67", "1,50", "100,00", "",
         ClasseCarcaca::Manter, true},
        {"abate abaixo do peso: dias negativos", novilho(450, {.pesoAbate = 400}), "30,00", "1,67", "1,50", "-33,33", "",
         ClasseCarcaca::Manter, true},
        {"GPM 0,00: sem dias, ganho mantido", gpmZero, "20,00", "-3,33", "0,00", "", "", ClasseCarcaca::Manter, false},
        {"rendimento sem limites: figuras mantidas", novilho(450, {.rendimentoCarcaca = 52}), "30,00", "1,67", "1,50", "",
         "15,60", ClasseCarcaca::Manter, true},
        {"fundo 16 acima da carcaca", novilho(450, {.rendimentoCarcaca = 52, .pesoFundo = 16, .pesoCabeceira = 20}),
         "30,00", "1,67", "1,50", "", "15,60", ClasseCarcaca::Fundo, true},
        {"fundo e cabeceira 15 abaixo", novilho(450, {.rendimentoCarcaca = 52, .pesoFundo = 15, .pesoCabeceira = 15}),
         "30,00", "1,67", "1,50", "", "15,60", ClasseCarcaca::Cabeceira, true},
        {"entre os limites", novilho(450, {.rendimentoCarcaca = 52, .pesoFundo = 15, .pesoCabeceira = 16}), "30,00",
         "1,67", "1,50", "", "15,60", ClasseCarcaca::Nenhuma, true},
        {"carcaca igual ao fundo", novilho(450, {.rendimentoCarcaca = 50, .pesoFundo = 15, .pesoCabeceira = 15}),
         "30,00", "1,67", "1,50", "", "15,00", ClasseCarcaca::Nenhuma, true},
    };
    for (const CasoIndices &c : casos) {
        SCOPED_TRACE(c.nome);
        const IndicesPesagem r = CalcularIndicesPesagem(c.entrada);
        EXPECT_EQ(r.arrobas, QLatin1String(c.arrobas));
        EXPECT_EQ(r.gpd, QLatin1String(c.gpd));
        EXPECT_EQ(r.gpm, QLatin1String(c.gpm));
        EXPECT_EQ(r.diasAbate, QLatin1String(c.diasAbate));
        EXPECT_EQ(r.carcaca, QLatin1String(c.carcaca));
        EXPECT_EQ(r.classe, c.classe);
        EXPECT_EQ(r.gravarGanho, c.gravarGanho);
    }
}

TEST(IndicesPesagem, IdadesEGanhoNoMesmoDia)
{
    EntradaIndices e = novilho(450);
    // With the birth 425 days back, the expected texts fit 365-day years and 30-day months. 425 =
    // 365 + 2×30 gives 1a 2m 0d, the previous weighing's 395 = 365 + 30 gives 1a 1m 0d, and 425 =
    // 14×30 + 5 gives 14m 5d.
    e.nascimento = Hoje.addDays(-425);
    IndicesPesagem r = CalcularIndicesPesagem(e);
    EXPECT_EQ(r.idadeAtual, QStringLiteral("1a 2m 0d"));
    EXPECT_EQ(r.idadeAnterior, QStringLiteral("1a 1m 0d"));
    EXPECT_EQ(IdadeMesesDias(Hoje, Hoje.addDays(-425)), QStringLiteral("14m 5d"));
    // No birth date gives an empty age.
    EXPECT_EQ(IdadeMesesDias(Hoje, QDate()), QString());

    // The session variant computes no ages and no days to slaughter.
    e.comIdades = false;
    e.comDiasAbate = false;
    e.parametros.pesoAbate = 600;
    r = CalcularIndicesPesagem(e);
    EXPECT_TRUE(r.idadeAtual.isEmpty());
    EXPECT_TRUE(r.diasAbate.isEmpty());

    // A previous weighing on the same date divides by no days: no gain rather than infinity.
    e = novilho(450);
    e.anterior->data = Hoje;
    e.primeira->data = Hoje;
    r = CalcularIndicesPesagem(e);
    EXPECT_TRUE(r.gpd.isEmpty());
    EXPECT_TRUE(r.gpm.isEmpty());
    EXPECT_FALSE(r.gravarGanho);
    EXPECT_TRUE(GanhoGravado(r).isNull());
}

// The gain a weighing stores is the monthly gain shown, "0,00" included.
TEST(IndicesPesagem, GanhoGravado)
{
    IndicesPesagem i;
    // The stored gain is the gpm text read with a decimal comma: '12,50' gives 12.5, and '0,00'
    // gives 0.0 rather than null.
    for (const auto &[gpm, ganho] : {std::pair{"12,50", 12.5}, std::pair{"0,00", 0.0}, std::pair{"-3,25", -3.25}}) {
        i.gpm = QString::fromLatin1(gpm);
        ASSERT_FALSE(GanhoGravado(i).isNull()) << gpm;
        EXPECT_DOUBLE_EQ(GanhoGravado(i).toDouble(), ganho) << gpm;
    }
    i.gpm.clear();
    // An empty gpm stores null.
    EXPECT_TRUE(GanhoGravado(i).isNull());
}

TEST(VerificarPesagem, OrdemDasRecusas)
{
    DadosPesagem base;
    base.animal = 10;
    base.peso = 300.0;
    base.data = Hoje;
    base.hoje = Hoje;
    base.nascimento = Hoje.addYears(-1);
    struct Caso { const char *nome; DadosPesagem d; unsigned mensagem; bool pergunta; };
    auto com = [&](auto mudar) {
        DadosPesagem d = base;
        mudar(d);
        return d;
    };
    // No animal with no weight gives 11, so the animal is checked before the weight. A previous
    // weighing after the date gives 56. The same date on a new row asks 55, which a confirmation
    // or an edit lets through. A birth after the date is refused with 6 only when there is no
    // previous weighing, and a future date gives 9.
    const Caso casos[] = {
        {"sem animal", com([](DadosPesagem &d) { d.animal = QVariant(); d.peso = QVariant(); }), 11, false},
        {"sem peso", com([](DadosPesagem &d) { d.peso = QVariant(); }), 24, false},
        {"peso zero", com([](DadosPesagem &d) { d.peso = 0.0; }), 24, false},
        {"anterior depois", com([](DadosPesagem &d) { d.anterior = ReferenciaPeso{Hoje.addDays(1), 1}; d.data = Hoje; }), 56, false},
        {"mesma data incluindo", com([](DadosPesagem &d) { d.anterior = ReferenciaPeso{Hoje, 1}; }), 55, true},
        {"mesma data confirmada", com([](DadosPesagem &d) { d.anterior = ReferenciaPeso{Hoje, 1}; d.mesmaDataConfirmada = true; }), 0, false},
        {"mesma data editando", com([](DadosPesagem &d) { d.anterior = ReferenciaPeso{Hoje, 1}; d.inserindo = false; }), 0, false},
        {"nascimento depois sem anterior", com([](DadosPesagem &d) { d.nascimento = Hoje.addDays(1); }), 6, false},
        {"nascimento depois com anterior", com([](DadosPesagem &d) { d.nascimento = Hoje.addDays(1); d.anterior = ReferenciaPeso{Hoje.addDays(-9), 1}; }), 0, false},
        {"data futura", com([](DadosPesagem &d) { d.data = Hoje.addDays(1); }), 9, false},
        {"aceita", base, 0, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const RecusaPesagem r = VerificarPesagem(c.d);
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.pergunta, c.pergunta);
    }
}

TEST(PerguntaMovimentacao, LinhasNaOrdemLoteLocalRegime)
{
    // The global Pais is set before the first call; the text follows the country passed, co giving
    // the Spanish lines.
    Pais = QStringLiteral("br");
    const QString cr = QStringLiteral("\r");
    // Only the changed fields get a line, in group, location, diet order: here Lote and Regime
    // Alimentar.
    EXPECT_EQ(PerguntaMovimentacao({true, false, true}, QStringLiteral("br")),
              cr + "    Os seguintes campos foram alterados:" + cr + cr + "    - Lote" + cr + "    - Regime Alimentar" + cr
                  + cr + cr + QStringLiteral("    Deseja gerar uma movimentação para estes dados ?")
                  + QStringLiteral("    OBS: As alterações também serão aplicadas ao registro do animal."));
    EXPECT_TRUE(PerguntaMovimentacao({false, true, false}, QStringLiteral("co")).startsWith(cr + "    Los siguientes"));
    EXPECT_FALSE(CompararManejo({1, 2, 3}, {1, 2, 3}).alguma());
    // 1 → 4 and 3 → 0 count as changes; 0 → 0 does not.
    const AlteracoesManejo a = CompararManejo({1, 0, 3}, {4, 0, 0});
    EXPECT_TRUE(a.lote);
    EXPECT_FALSE(a.local);
    EXPECT_TRUE(a.regime);
}

} // namespace
