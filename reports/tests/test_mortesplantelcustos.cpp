// The causes-of-death, herd-count-by-age and cost reports: the counts on a
// small farm database, the herd count's three buffer files byte for byte,
// the cost rules on histories of entries, exits and diets, and what each
// preview prints.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/custos.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/plantel.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/rotinasjanela.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Fixture for the herd reports. Its helpers insert animals and deaths on farm 1, and its two
// recorders capture the messages and previews the reports give. The button is a child of
// `principal`, so Qt deletes it with the widget, and the tests check that it is enabled again
// after every report.
class RelatoriosRebanho : public teste::TesteRelatoriosModulo
{
protected:
    void preparar() override
    {
        PastaPrograma = bd.pasta();
        botao->setProperty(PropriedadeTag, 1);
    }

    // Inserts a live animal on farm 1, with code "A" and the id padded to two digits and name "M"
    // and the id: id 7 gives "A07" and "M7". `nascimento` and `compra` may be empty QVariants, as
    // the herd test's animal without a birth date uses.
    void animal(int id, const QVariant &nascimento, const char *sexo = "M", const char *origem = "N",
                const QVariant &compra = {})
    {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, DATA_NASCIMENTO, ORIGEM, FG_ID_FAZENDA,"
                 " VALOR_COMPRA) VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                 {id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0')), QStringLiteral("M%1").arg(id),
                  QString::fromLatin1(sexo), nascimento, QString::fromLatin1(origem), compra});
    }
    // A dead animal of its own (key 100 + id) with its write-off.
    void morte(int id, const char *data, const QVariant &causa)
    {
        // The dead animal takes key 100 + id and category 5, so it never clashes with the live
        // animals of ids below 100.
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA, FG_ID_FAZENDA) VALUES (?, ?, 5, 1)",
                 {100 + id, QStringLiteral("MORTO%1").arg(id)});
        // The write-off row reuses `id` as its own key, so the tests pass an increasing counter
        // and no two calls share an id. An empty `causa` gives a death without a cause.
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_CAUSA_MORTIS)"
                 " VALUES (?, ?, ?, '0', ?)",
                 {id, 100 + id, QDate::fromString(QLatin1String(data), Qt::ISODate), causa});
    }

    // Both recorders are fields, so they are built fresh for each test and see only that test's
    // messages and previews.
    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    QWidget principal;
    QPushButton *botao = new QPushButton(&principal);
};

// Causes 1, 2 and 4 die 2, 1 and 4 times in 2024, giving 7 in all. The 2023 death and the medicine
// row (TIPO '1') must not count.
TEST_F(RelatoriosRebanho, CausesOfDeathCountOneLinePerCauseWithTheTotalOfThePeriod)
{
    // Animal 1 is only the animal the medicine row points at.
    animal(1, QDate(2020, 1, 1));
    int id = 1;
    for (const auto &[causa, mortes] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{4, 4}})
        for (int i = 0; i < mortes; ++i)
            morte(id++, "2024-06-01", causa);
    morte(id++, "2023-06-01", 3);   // before the period
    executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_EVENTO)"
             " VALUES (99, 1, '2024-06-01', '1', 1)");   // a medicine
    // The report asks this callback for its period; returning a value means the choice was
    // confirmed.
    const auto periodo = [] { return std::optional(EscolhaPeriodo{QDate(2024, 1, 1), QDate(2024, 12, 31), 1}); };
    ImprimirCausasMortis(bd.nomeConexao(), &principal, periodo);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    // One detail line per cause, expected in the order of causes 1, 2 and 4.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDCAUSA")),
              (QStringList{"DOENCA", "ACIDENTE", "DESCONHECIDA"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbTOTAL")), (QStringList{"2", "1", "4"}));
    // The summary band holds the sum of the detail counts: 2 + 1 + 4 = 7.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")).value(0),
              QStringLiteral("RELATÓRIO DE CAUSAS MORTIS"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")).value(0),
              QStringLiteral("Período: 01/01/2024 a 31/12/2024"));
    EXPECT_TRUE(botao->isEnabled());

    // A death without a cause is a line of its own, with no description.
    morte(id++, "2024-07-01", QVariant());
    CausasMortis causas;
    // The 2024 count again, now with the new cause-less death: four descriptions, one of them
    // empty, and 7 + 1 = 8 in all, with the 2023 death still left out.
    ASSERT_TRUE(ContarCausasMortis(bd.nomeConexao(), QDate(2024, 1, 1), QDate(2024, 12, 31), 1, causas));
    EXPECT_EQ(causas.descricoes.size(), 4);
    EXPECT_TRUE(causas.descricoes.contains(QString()));
    EXPECT_EQ(causas.soma, 8);
}

// With no deaths in the period the report gives message 63 once. A cancelled period choice (empty
// optional) gives no further message and no preview.
TEST_F(RelatoriosRebanho, CausesOfDeathWithoutDeathsOrCancelledShowNoPreview)
{
    ImprimirCausasMortis(bd.nomeConexao(), &principal,
                         [] { return std::optional(EscolhaPeriodo{QDate(2024, 1, 1), QDate(2024, 12, 31), 1}); });
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{63});
    ImprimirCausasMortis(bd.nomeConexao(), &principal, [] { return std::optional<EscolhaPeriodo>(); });
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{63});
    EXPECT_TRUE(previas.modelos.empty());
    EXPECT_TRUE(botao->isEnabled());
}

// A file that cannot be opened reads as "<missing>", so an absent buffer fails the comparison with
// a readable value instead of matching empty bytes.
QByteArray Conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Ages are counted from today, so the day offsets sit on the group edges: 120 days falls in 00-04,
// 121 and 360 in 05-12, and 361 in 13-24.
TEST_F(RelatoriosRebanho, HerdCountByAgeWritesTheThreeBuffersAndPrintsTheirLines)
{
    const QDate hoje = QDate::currentDate();
    int id = 1;
    // The expected counts per group and sex: 00-04 F is 1 (this animal); 05-12 F is 1 + 6 = 7;
    // 05-12 M is 1 + 11 = 12; 13-24 M is 1.
    animal(id++, hoje.addDays(-120), "F");              // 00-04
    animal(id++, hoje.addDays(-121), "M");              // 05-12
    animal(id++, hoje.addDays(-360), "F");              // 05-12
    for (int i = 0; i < 6; ++i)
        animal(id++, hoje.addDays(-200), "F");
    for (int i = 0; i < 11; ++i)
        animal(id++, hoje.addDays(-200), "M");
    animal(id++, hoje.addDays(-361), "M");              // 13-24
    animal(id++, hoje.addDays(-200), "M", "E");         // external: never counted
    animal(id++, QVariant(), "M");                      // no birth date: no age
    ImprimirPlantel(bd.nomeConexao(), &principal);

    // Each buffer has a header, the four group lines and three more lines, all ending in CRLF.
    // Only the first buffer's last line carries the caption about external animals.
    EXPECT_EQ(Conteudo(ArquivoCachePlantel(1)),
              QByteArray("Idade em meses\r\n00-04\r\n05-12\r\n05-12\r\n13-24\r\n\r\n\r\nExceto animais externos\r\n"));
    EXPECT_EQ(Conteudo(ArquivoCachePlantel(2)), QByteArray("Sexo\r\nF\r\nF\r\nM\r\nM\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(Conteudo(ArquivoCachePlantel(3)),
              QByteArray("Contagem\r\n0001\r\n0007\r\n0012\r\n0001\r\n\r\n\r\n\r\n"));

    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    const QStringList idades = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbIDADE"));
    // Eight detail lines, one per buffer line, so the count column's header and lines are checked
    // through `mid(1, 4)`.
    EXPECT_EQ(idades.size(), 8);
    EXPECT_EQ(idades.value(0), QStringLiteral("Idade em meses"));
    EXPECT_EQ(idades.value(7), QStringLiteral("Exceto animais externos"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbCONTAGEM")).mid(1, 4),
              (QStringList{"0001", "0007", "0012", "0001"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")).value(0), QStringLiteral("Idades x contagem"));
    // A busy cursor set while the report runs must be gone when it ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(botao->isEnabled());
    EXPECT_TRUE(mensagens.textos.empty());
}

TEST_F(RelatoriosRebanho, HerdCountWhoseBufferCannotBeWrittenTellsTheFileAndGivesBackCursorAndButtons)
{
    animal(1, QDate::currentDate().addDays(-10), "F");
    // A folder made at the second buffer's path makes writing that file fail.
    ASSERT_TRUE(QDir().mkpath(ArquivoCachePlantel(2)));   // a folder where the file goes
    ImprimirPlantel(bd.nomeConexao(), &principal);
    EXPECT_TRUE(previas.modelos.empty());
    ASSERT_EQ(mensagens.textos.size(), 1u);
    // The single text message must name the buffer file that could not be written.
    EXPECT_TRUE(mensagens.textos[0].texto.contains(QStringLiteral("cache2.buffer")))
        << mensagens.textos[0].texto.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(botao->isEnabled());
}

// ---- costs ----------------------------------------------------------------------

TEST(CustosAnimal, DietCostRunsPerDietUntilTheAnimalLeaves)
{
    const QDate d(2024, 1, 1);
    // An empty diet marks an entry and -1 marks an exit. Each row's cost is per day until the next
    // row, or until the day passed to `CustoDieta`.
    const std::optional<int> entrada, saida = -1;
    struct Caso
    {
        const char *nome;
        std::vector<LinhaDieta> historico;
        double custo;
    };
    // Worked with day 30 as the end. Case two: 20 days × 2 = 40. Case three: 5 days × 2 = 10, then
    // nothing after the exit. Case four: 10 × 1 + 20 × 3 = 70. Case five: 10 days before leaving,
    // then 10 days after coming back at the earlier 1 a day.
    const Caso casos[] = {
        {"no history", {}, 0},
        {"entry, then a diet of 2 a day for 20 days", {{d, entrada, 0}, {d.addDays(10), 5, 2}}, 40},
        {"the last row an exit: nothing after it", {{d, 5, 2}, {d.addDays(5), saida, 0}}, 10},
        {"a change of diet", {{d, 5, 1}, {d.addDays(10), 6, 3}}, 10 + 60},
        {"left and came back: the days away cost nothing",
         {{d, 5, 1}, {d.addDays(10), saida, 0}, {d.addDays(20), entrada, 0}},
         10 + 10},
    };
    for (const Caso &c : casos)
        EXPECT_DOUBLE_EQ(CustoDieta(c.historico, d.addDays(30)), c.custo) << c.nome;
}

TEST(CustosAnimal, FixedCostCountsOnlyTheStaysOnTheFarm)
{
    // `hoje` is day 30. A `true` stay row is an exit and a `false` one an entry.
    const QDate d(2024, 1, 1), hoje = d.addDays(30);
    struct Caso
    {
        const char *nome;
        std::vector<LinhaEstadia> historico;
        QDate semHistorico;
        int dias;
    };
    // Entered and left at days 0 and 10, came back at day 20: 10 + 10 days. With no rows, the days
    // run from `semHistorico` (day 5) to day 30, which is 25. With no date either, the result is
    // 0.
    const Caso casos[] = {
        {"entered, left and came back", {{d, false}, {d.addDays(10), true}, {d.addDays(20), false}}, {}, 10 + 10},
        {"the last row an exit", {{d, false}, {d.addDays(12), true}}, {}, 12},
        {"no entry or exit: since registration", {}, d.addDays(5), 25},
        {"no entry or exit and no date", {}, {}, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DiasNaFazenda(c.historico, hoje, c.semHistorico), c.dias) << c.nome;
    // An annual cost of 365 is 1 a day, so 20 days cost 20. No annual cost gives 0.
    EXPECT_DOUBLE_EQ(CustoFixo(365.0, 20), 20.0);
    EXPECT_DOUBLE_EQ(CustoFixo(std::nullopt, 20), 0.0);
}

TEST_F(RelatoriosRebanho, FixedCostComesFromTheAnimalsOwnFarmAndNeedsAnAnnualCostAndAnAverage)
{
    const QDate hoje = QDate::currentDate();
    // The neighbour's costs (7300 a year for 1 animal) must never be used, though the animal came
    // from there.
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS, CUSTO_ANUAL, MEDIA_ANIMAIS)"
             " VALUES (2, 'VIZ', 'VIZINHO', 'N', 7300, 1)");
    animal(1, QDate(2020, 1, 1));
    // Came from the neighbour, whose costs are not the farm's.
    executar("UPDATE ANIMAIS SET FG_ID_ORIGEM_DESTINO = 2, DATA_ENTRADA = ? WHERE ID_ANIMAL = 1", {hoje.addDays(-40)});
    executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (1, 1, ?, 'E')",
             {hoje.addDays(-30)});
    struct Caso
    {
        QVariant anual, media;
        double fixo;
    };
    // 3650 a year over an average of 10 animals is 1 a day, and 30 days give 30. A missing annual
    // cost, a zero average or a missing average each give 0.
    for (const Caso &c : {Caso{3650, 10, 30}, Caso{QVariant(), 10, 0}, Caso{3650, 0, 0}, Caso{3650, QVariant(), 0}}) {
        executar("UPDATE ORIGEM_DESTINOS SET CUSTO_ANUAL = ?, MEDIA_ANIMAIS = ? WHERE ID_ORIGEM_DESTINO = 1",
                 {c.anual, c.media});
        // A new `CustosAnimal` is built each pass, after the farm's row has been updated.
        CustosAnimal custos(dm, hoje);
        EXPECT_NEAR(custos.CustoFixoAnimal(1), c.fixo, 1e-9) << c.anual.toString().toStdString() << " "
                                                             << c.media.toString().toStdString();
        EXPECT_FALSE(custos.erro().isValid());
    }
}

TEST_F(RelatoriosRebanho, CostReportPrintsEachAnimalsFourAmountsWithTheirSumAndTheTotals)
{
    const QDate hoje = QDate::currentDate();
    // Farm 1 costs 3650 / 10 = 365 a year per animal, which is 1 a day.
    executar("UPDATE ORIGEM_DESTINOS SET CUSTO_ANUAL = 3650, MEDIA_ANIMAIS = 10 WHERE ID_ORIGEM_DESTINO = 1");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO, CUSTO) VALUES (1, 'R1', 'PASTO', 3)");
    animal(1, QDate(2020, 1, 1), "M", "C", 1500);
    animal(2, QDate(2021, 1, 1), "F", "N");
    // Animal 1: ten days on the farm (fixed 10), sanitary costs 5 + 15, ten days of a diet of 3 a day.
    executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (1, 1, ?, 'E')",
             {hoje.addDays(-10)});
    // Movement kind '3' puts animal 1 on diet 1, which costs 3 a day: 10 days give the 30 expected
    // in the diet column.
    executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_REGIME_ATUAL)"
             " VALUES (1, 1, ?, '3', 1)", {hoje.addDays(-10)});
    // These two sanitary rows have no date, yet both are expected in the variable column: 5 + 15 =
    // 20.
    executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, CUSTO) VALUES (1, 1, '1', 5)");
    executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, CUSTO) VALUES (2, 1, '2', 15)");
    // Animal 2: left the farm after four days: fixed 4, nothing else.
    executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (2, 2, ?, 'E')",
             {hoje.addDays(-10)});
    // Animal 2 leaves 4 days after entering: fixed cost 4, and no other cost.
    executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (3, 2, ?, 'S')",
             {hoje.addDays(-6)});

    ExecucaoRelatorio e;
    e.conexao = bd.nomeConexao();
    e.filtro.porManejo = false;
    e.nomeFazenda = QStringLiteral("FAZENDA");
    // The rows as the "Custos" kind hands them.
    TabelaDados animais({QStringLiteral("Id_Animal"), QStringLiteral("Cod_Animal"), QStringLiteral("Nome"),
                         QStringLiteral("Custo_Compra")});
    animais.adicionar({1, QStringLiteral("A01"), QStringLiteral("M1"), 1500.0});
    // An empty purchase cost prints as 0,00.
    animais.adicionar({2, QStringLiteral("A02"), QStringLiteral("M2"), QVariant()});
    ASSERT_EQ(ImprimirCustos(e, animais), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), (QStringList{"A01", "A02"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbCOMPRA")), (QStringList{"1.500,00", "0,00"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbFIXO")), (QStringList{"10,00", "4,00"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbVARIAVEL")), (QStringList{"20,00", "0,00"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDIETA")), (QStringList{"30,00", "0,00"}));
    // Each animal's total is its four amounts: 1500 + 10 + 20 + 30 = 1560 for animal 1, and 4 for
    // animal 2.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbTOTAL")), (QStringList{"1.560,00", "4,00"}));
    // Column sums over both animals. The fixed column is 10 + 4 = 14 and the grand total is 1560 +
    // 4 = 1564, both printed with a dot for thousands and a comma for decimals.
    for (const auto &[coluna, total] : {std::pair{"COMPRA", "1.500,00"}, std::pair{"FIXO", "14,00"},
                                        std::pair{"VARIAVEL", "20,00"}, std::pair{"DIETA", "30,00"},
                                        std::pair{"TOTAL", "1.564,00"}})
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA_") + QLatin1String(coluna)),
                  QStringList{QLatin1String(total)})
            << coluna;
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")).value(0), QStringLiteral("Relatório de Custos"));
}

} // namespace
