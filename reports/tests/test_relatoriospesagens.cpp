// The weighing and milk reports: the grouping of the weighing grid into
// blocks per animal with their gains and the average; the analytic and
// summary weighing reports and the milk report on a small farm database,
// checked on what their previews print band by band. The register kinds
// besides the animal list: offspring by dam, births, purchase costs.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tiposcadastro.h"
#include "reports/filtro/tipospesagens.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/consulta.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// A weighing row of the analytic grid: animal, date, weight, gain.
QStringList Pesagem(const char *animal, const char *data, const char *peso, const char *gpd)
{
    // Starts with ColunasGradePesagens empty cells, then sets the columns the grouping reads: 0
    // animal, 7 date, 8 weight, 13 gain. Column 13 must be within that count.
    QStringList l;
    for (int i = 0; i < ColunasGradePesagens; ++i)
        l << QString();
    l[0] = QLatin1String(animal);
    l[7] = QLatin1String(data);
    l[8] = QString::fromUtf8(peso);
    l[13] = QLatin1String(gpd);
    return l;
}

// Wraps the rows between an ID header row and an empty closing row. The grouping turns the closing
// row into the average row.
GradeTexto Grade(std::initializer_list<QStringList> linhas)
{
    GradeTexto g;
    g << Pesagem("ID", "", "", "");
    for (const QStringList &l : linhas)
        g << l;
    g << Pesagem("", "", "", "");
    return g;
}

TEST(AgruparPesagensAnimal, EachAnimalClosedByItsGainAndTheAverageOfTheAnimalsWithOne)
{
    Pais = QStringLiteral("br");
    // AgruparPesagensAnimal reads Pais and totals weights into PesoTotalRelatorio. Resetting it to
    // 0 keeps the expected sum free of earlier runs.
    PesoTotalRelatorio = 0;
    GradeTexto g = Grade({Pesagem("1", "01/01/2024", "300", "0,00"), Pesagem("1", "31/01/2024", "330", "1,00"),
                          Pesagem("2", "01/01/2024", "200", "0,00"), Pesagem("2", "01/03/2024", "230", "0,50"),
                          // weighed once: no gain, its weight still in the sum
                          Pesagem("3", "01/02/2024", "1.250,5", "0,00")});
    // Each animal gains a closing row with its code and last gain: 1,00 for 1, 0,50 for 2, and
    // empty for 3, weighed once. The final row averages the animals with a gain: (1,00 + 0,50) / 2
    // = 0,75.
    AgruparPesagensAnimal(g);
    QStringList coluna0, coluna13;
    for (const QStringList &l : g) {
        coluna0 << l.value(0);
        coluna13 << l.value(13);
    }
    EXPECT_EQ(coluna0, (QStringList{"ID", "1", "1", "1", "2", "2", "2", "3", "3", ""}));
    EXPECT_EQ(coluna13, (QStringList{"", "0,00", "1,00", "1,00", "0,00", "0,50", "0,50", "0,00", "", "0,75"}));
    EXPECT_EQ(g.last().value(10), TextoIdioma(736));
    // The sum of each animal's last weight, with 1.250,5 read in Brazilian format as 1250.5.
    EXPECT_DOUBLE_EQ(PesoTotalRelatorio, 330 + 230 + 1250.5);

    // No animal with a gain: the average row stays empty.
    GradeTexto um = Grade({Pesagem("7", "01/01/2024", "100", "0,00")});
    AgruparPesagensAnimal(um);
    // A lone animal without a gain leaves every cell of the closing row empty.
    EXPECT_TRUE(um.last().join(QString()).isEmpty());
}

// Fixture for weighing reports. preparar adds situation 901 (NOR) and three animals born
// 2023-01-01.
class RelatoriosPesagens : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        executar("INSERT INTO SITUACOES_PESAGENS (ID_SITUACAO_PESAGEM, CODIGO, DESCRICAO) VALUES (901, 'NOR', 'NORMAL')");
        animal(1, "A01", "F");
        animal(2, "A02", "M");
        animal(3, "A03", "F");
    }
    void animal(int id, const char *codigo, const char *sexo)
    {
        // Names follow N<id>, which the offspring headers print, as in A01 (N1).
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, DATA_NASCIMENTO, ORIGEM) VALUES (?, ?, ?, ?, ?, 'N')",
                 {id, QString::fromLatin1(codigo), QStringLiteral("N%1").arg(id), QString::fromLatin1(sexo),
                  QDate(2023, 1, 1)});
    }
    // tipo: the entry kind; null for a weighing the reports do not list.
    void pesagem(int animal, const QDate &data, double peso, const char *tipo = "M")
    {
        // Ids count up from m_id. Every weighing gets situation 901, and a null tipo binds a null
        // entry kind.
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM)"
                 " VALUES (?, ?, ?, ?, ?, 901)",
                 {++m_id, animal, data, peso, tipo ? QVariant(QString::fromLatin1(tipo)) : QVariant()});
    }
    ExecucaoRelatorio execucao(int estilo)
    {
        ExecucaoRelatorio e;
        e.filtro.porManejo = false;
        e.filtro.comPeso = true;
        e.filtro.pesagemInicio = QDate(2024, 1, 1);
        e.filtro.pesagemFim = QDate(2024, 12, 31);
        e.conexao = bd.banco().connectionName();
        e.nomeFazenda = QStringLiteral("FAZENDA");
        e.fazendaInicio = QStringLiteral("F1");
        e.fazendaFim = QStringLiteral("F9");
        // The report-type question returns estilo. Here 1 gives the analytic report and 2 the
        // summary.
        e.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
        return e;
    }
    // Returns a reference into previas.modelos, which is valid only until the next run adds a
    // model.
    const ModeloPaginas &rodar(const char *tipo, ExecucaoRelatorio e)
    {
        Consulta qrLISTA(bd.banco().connectionName());
        EXPECT_EQ(ExecutarRelatorio(QLatin1String(tipo), e, qrLISTA), FimRelatorio::Entregue);
        EXPECT_FALSE(previas.modelos.empty());
        return previas.modelos.back();
    }
    // Texts of the detail-band items named lb plus campo.
    static QStringList detalhe(const ModeloPaginas &m, const char *campo)
    {
        return TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(campo));
    }

    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    // Id counter for PESAGENS.
    int m_id = 0;
};

TEST_F(RelatoriosPesagens, AnalyticListsEveryWeighingInBlocksPerAnimalWithGainsAndTotals)
{
    // A01: a weighing without entry kind before the period still serves as
    // the previous one; 300 -> 330 over 30 days. A02: 200 -> 230 over 60.
    // A03: weighed once.
    pesagem(1, QDate(2023, 12, 1), 270, nullptr);
    // Against 270 on 2023-12-01, this is 30 kg over 31 days, so the first line shows 31 and 0,97.
    pesagem(1, QDate(2024, 1, 1), 300);
    pesagem(1, QDate(2024, 1, 31), 330);
    pesagem(2, QDate(2024, 1, 1), 200);
    pesagem(2, QDate(2024, 3, 1), 230);
    pesagem(3, QDate(2024, 2, 1), 150);
    // The second run checks that the totals of one run do not carry over into the next.
    for (int vez = 1; vez <= 2; ++vez) {
        const ModeloPaginas &m = rodar("PESAGENS", execucao(1));
        // Animal fields on an animal's first line only; each block closed by
        // its gain over the period (none for A03: a blank line).
        EXPECT_EQ(detalhe(m, "ANIMAL"), (QStringList{"A01", "", "", "A02", "", "", "A03", ""}));
        EXPECT_EQ(detalhe(m, "SEXO"), (QStringList{"F", "", "", "M", "", "", "F", ""}));
        EXPECT_EQ(detalhe(m, "PESO"), (QStringList{"300,00", "330,00", "", "200,00", "230,00", "", "150,00", ""}));
        EXPECT_EQ(detalhe(m, "DIAS"), (QStringList{"31", "30", "G.P.M.:", "-", "60", "G.P.M.:", "-", ""}));
        EXPECT_EQ(detalhe(m, "GPD"), (QStringList{"0,97", "1,00", "1,00", "0,00", "0,50", "0,50", "0,00", ""}));
        EXPECT_EQ(detalhe(m, "SITUACAO"), (QStringList{"NOR", "NOR", "", "NOR", "NOR", "", "NOR", ""}));
        EXPECT_EQ(detalhe(m, "IDADE").value(0), QStringLiteral("1a 0m 0d"));
        // The totals are the same on the second run.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{TextoIdioma(421) + ": 3"})
            << vez;
        // The last weights 330 + 230 + 150 = 710. The average gain is (1,00 + 0,50) / 2 = 0,75.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA")), QStringList{"Soma: 710 Kg"}) << vez;
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbGPM")), QStringList{"G.P.M.: 0,75"});
        EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")),
                  QStringList{"Período: 01/01/2024 a 31/12/2024"});
    }
    // The separator lines print in bold.
    const ModeloPaginas &m = previas.modelos.back();
    const auto faixas = m.faixasDoTipo(TipoFaixa::Detalhe);
    // Finds the lbGPD item of a band and reads bold from the style its index selects in m.estilos.
    const auto negrito = [&m](const FaixaImpressa *f) {
        for (const ItemImpresso &i : f->itens)
            if (i.nome == QLatin1String("lbGPD"))
                return m.estilos[size_t(i.estilo)].fonte.negrito;
        return false;
    };
    // Band 1 is A01's second weighing, and band 2 is the block's closing line.
    EXPECT_FALSE(negrito(faixas[1]));
    EXPECT_TRUE(negrito(faixas[2]));
}

TEST_F(RelatoriosPesagens, WeightAndGainBoundsLeaveOutSingleWeighings)
{
    pesagem(1, QDate(2024, 1, 1), 300);
    pesagem(1, QDate(2024, 1, 31), 330);   // gain 1,00
    pesagem(1, QDate(2024, 3, 1), 333);    // gain 0,10
    pesagem(2, QDate(2024, 1, 1), 500);    // above the weight bound
    ExecucaoRelatorio e = execucao(1);
    // The bounds are text with a decimal comma.
    e.filtro.gpdDe = QStringLiteral("0,5");
    e.filtro.gpdAte = QStringLiteral("2");
    e.filtro.pesoAte = QStringLiteral("400");
    const ModeloPaginas &m = rodar("PESAGENS", e);
    // Only 330 stays. 300 has no gain, 333 gains 0,10, and A02's 500 is over the weight bound. It
    // is followed by its closing line.
    EXPECT_EQ(detalhe(m, "PESO"), (QStringList{"330,00", ""}));
}

TEST_F(RelatoriosPesagens, SummaryPrintsTheAnimalOnItsFirstLineAndTotalsTheLastWeights)
{
    pesagem(1, QDate(2024, 1, 1), 300);
    pesagem(1, QDate(2024, 1, 31), 330.5);
    pesagem(2, QDate(2024, 1, 1), 200);
    pesagem(2, QDate(2024, 3, 1), 230);
    PesoTotalRelatorio = 99; // set anew by every run
    const ModeloPaginas &m = rodar("PESAGENS", execucao(2));
    // A01's block closes with an empty line. The last block, A02's, ends without one.
    EXPECT_EQ(detalhe(m, "ANIMAL"), (QStringList{"A01", "", "", "A02", ""}));
    EXPECT_EQ(detalhe(m, "PESO"), (QStringList{"300,00", "330,50", "", "200,00", "230,00"}));
    // 330,5 + 230 = 560,5 prints as 560.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA")), QStringList{"Soma: 560 Kg"});
    EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoColunas, QStringLiteral("lbPESOTitulo")), QStringList{"Peso(Kg)"});
    EXPECT_EQ(m.titulo, QStringLiteral("Relatório de Pesagens - Resumido"));
}

TEST_F(RelatoriosPesagens, MilkSumsEveryRecordAndPrintsTheWholePart)
{
    const char *sql = "INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, PRODUCAO) VALUES (?, 1, ?, ?)";
    executar(sql, {1, QDate(2024, 2, 1), 600.7});
    executar(sql, {2, QDate(2024, 2, 2), 500.2});
    executar(sql, {3, QDate(2024, 2, 3), 300.4});
    ExecucaoRelatorio e = execucao(2);
    e.filtro.pesoAte = QStringLiteral("999");
    const ModeloPaginas &m = rodar("PRODUCAO_LEITE", e);
    // 600.7 prints 601, so values are rounded, not cut. The sum 1401.3 prints 1.401.
    EXPECT_EQ(detalhe(m, "PESO"), (QStringList{"601", "500", "300"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA")), QStringList{"Soma: 1.401"});
    EXPECT_EQ(m.titulo, TextoIdioma(755));
    EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoColunas, QStringLiteral("lbDATATitulo")), QStringList{TextoIdioma(4)});
}

TEST_F(RelatoriosPesagens, NothingInThePeriodGives63)
{
    // The only weighing is in 2023, outside the period.
    pesagem(1, QDate(2023, 6, 1), 300);
    ExecucaoRelatorio e = execucao(1);
    Consulta qrLISTA(e.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("PESAGENS"), e, qrLISTA), FimRelatorio::Vazio);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 63u);
    EXPECT_TRUE(previas.modelos.empty());
}

TEST_F(RelatoriosPesagens, AnimalListWithTheWeightFilterShowsTheLastWeighingOfThePeriod)
{
    pesagem(1, QDate(2024, 1, 1), 300);
    pesagem(1, QDate(2024, 2, 1), 320);
    pesagem(1, QDate(2024, 3, 1), 340);
    // A02's last weighing of the period, 450, exceeds 400, so A02 drops out although 250 is
    // inside. A03 has no weighing at all.
    pesagem(2, QDate(2024, 1, 1), 250);    // inside the bounds, but not the last
    pesagem(2, QDate(2024, 3, 1), 450);
    ExecucaoRelatorio e = execucao(1);
    e.filtro.pesoAte = QStringLiteral("400");
    for (int estilo : {1, 2}) {
        Consulta q(e.conexao);
        ASSERT_TRUE(AbrirListaRelatorio(q, SqlAnimais(e.filtro, estilo))) << q.ultimoErro().text().toStdString();
        ASSERT_EQ(q.quantidadeCarregada(), 1) << estilo;
        EXPECT_EQ(q.valorEm(0, q.indiceColuna(QStringLiteral("COD_ANIMAL"))).toString(), "A01");
        EXPECT_DOUBLE_EQ(q.valorEm(0, q.indiceColuna(QStringLiteral("PESO"))).toDouble(), 340);
    }
}

TEST_F(RelatoriosPesagens, OffspringPrintUnderTheirDamOneGroupEach)
{
    // A01 becomes the dam of A02, A03 and A04, and A03 the dam of A05, which gives two groups.
    executar("UPDATE ANIMAIS SET FG_ID_MAE_GENETICA = 1 WHERE ID_ANIMAL IN (2, 3)");
    animal(4, "A04", "M");
    animal(5, "A05", "F");
    executar("UPDATE ANIMAIS SET FG_ID_MAE_GENETICA = 1 WHERE ID_ANIMAL = 4");
    executar("UPDATE ANIMAIS SET FG_ID_MAE_GENETICA = 3 WHERE ID_ANIMAL = 5");
    RotuloBrinco = TextoIdioma(304);
    const ModeloPaginas &m = rodar("ELITE", execucao(1));
    EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoGrupo, QStringLiteral("lbMAE")),
              (QStringList{"Mãe: A01 (N1)", "Mãe: A03 (N3)"}));
    EXPECT_EQ(detalhe(m, "COD_FILHO"), (QStringList{"A02", "A03", "A04", "A05"}));
    EXPECT_EQ(detalhe(m, "SEXO_FILHO"), (QStringList{"M", "F", "M", "F"}));
    EXPECT_EQ(detalhe(m, "NASC_FILHO").value(0), QStringLiteral("01/01/2023"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoGrupo, QStringLiteral("lbCOD_FILHOTitulo")).value(0), TextoIdioma(908));
    EXPECT_EQ(TextosDe(m, TipoFaixa::RodapePagina, QStringLiteral("lbPAGINA")), QStringList{"Página: 1"});

    // A dam without offspring in the range: nothing found.
    ExecucaoRelatorio e = execucao(1);
    // The range holds only A02, which has no offspring.
    e.filtro.animalInicio = e.filtro.animalFim = QStringLiteral("A02");
    Consulta qrLISTA(e.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("ELITE"), e, qrLISTA), FimRelatorio::Vazio);
}

TEST_F(RelatoriosPesagens, BirthsOfThePeriodBornOnTheFarmOnly)
{
    executar("UPDATE ANIMAIS SET DATA_NASCIMENTO = '2024-03-01' WHERE ID_ANIMAL = 2");
    // A03 is born in 2024 but has ORIGEM 'C', so only A02 is listed. A01 was born in 2023.
    executar("UPDATE ANIMAIS SET DATA_NASCIMENTO = '2024-04-01', ORIGEM = 'C' WHERE ID_ANIMAL = 3");
    ExecucaoRelatorio e = execucao(1);   // the period: 2024
    const ModeloPaginas &m = rodar("NASCIMENTOS", e);
    EXPECT_EQ(detalhe(m, "ANIMAL"), QStringList{"A02"});
    EXPECT_EQ(detalhe(m, "DATA_NASCIMENTO"), QStringList{"01/03/2024"});
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")),
              QStringList{"Período: 01/01/2024 a 31/12/2024"});
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{TextoIdioma(421) + ": 1"});
}

TEST_F(RelatoriosPesagens, CostsListEachAnimalOnceWithItsPurchaseValue)
{
    executar("UPDATE ANIMAIS SET VALOR_COMPRA = 1500 WHERE ID_ANIMAL = 1");
    pesagem(1, QDate(2024, 1, 1), 300);
    pesagem(1, QDate(2024, 2, 1), 320);
    pesagem(2, QDate(2024, 1, 1), 900);
    // The global dmBovanta points at a data module on the test connection. It is cleared below,
    // before dm leaves scope.
    TdmBovanta dm{bd.nomeConexao()};
    dmBovanta = &dm;
    ExecucaoRelatorio e = execucao(1);
    e.filtro.pesoAte = QStringLiteral("500");   // A02 out; A03 never weighed
    // Copied by value, because the next run adds to previas.modelos and may invalidate a
    // reference.
    const ModeloPaginas comPeso = rodar("Custos", e);
    e.filtro.comPeso = false;
    const ModeloPaginas semPeso = rodar("Custos", e);
    dmBovanta = nullptr;
    // With the weight filter only A01 (last 320) is listed. Without it all three are.
    EXPECT_EQ(detalhe(comPeso, "ANIMAL"), QStringList{"A01"});
    EXPECT_EQ(detalhe(comPeso, "COMPRA"), QStringList{"1.500,00"});
    EXPECT_EQ(detalhe(semPeso, "ANIMAL"), (QStringList{"A01", "A02", "A03"}));
}

} // namespace
