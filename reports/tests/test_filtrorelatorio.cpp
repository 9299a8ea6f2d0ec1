// Report building on a small farm database: the range conditions, the
// optional conditions and the management-number padding checked on the rows
// the statements return; the "ANIMAIS" kind from its option dialog to the
// page model of its two previews; a cancelled dialog and an empty result.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tiposelecao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

class FiltroRelatorioTeste : public teste::TesteRelatorios
{
protected:
    // Seeds four lots, a second origin/destination row and six animals, with the gaps the tests
    // rely on: A04 has no lot and no birth date, A05 belongs to farm 2 and A06 has no name.
    void preparar() override
    {
        // Lot codes: plain, accented and longer than the old fill texts.
        lote(101, "01");
        lote(102, "02");
        lote(103, "ÁGUA");
        lote(104, "ZZZZZZ");
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'OUT', 'OUTRA', 'S')");
        //      id  code  name   sex  lot  birth         category farm
        animal(1, "A01", "12", "M", 101, "2020-03-01", 8, 1);
        animal(2, "A02", "3", "F", 102, "2021-05-10", 6, 1);
        animal(3, "A03", "100", "F", 103, "2019-01-01", 6, 1);
        animal(4, "A04", "7", "M", 0, QString(), 5, 1);
        animal(5, "A05", "ÉLIO", "F", 104, "2022-02-02", 4, 2);
        animal(6, "A06", QString(), "M", 101, "2023-01-01", 1, 1);
    }

    void lote(int id, const char *codigo)
    {
        // Each lot's description is "LOTE " followed by its id, so only the code differs in ways
        // that matter to the range tests.
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)",
                 {id, QString::fromUtf8(codigo), QStringLiteral("LOTE %1").arg(id)});
    }
    void animal(int id, const char *codigo, const QString &nome, const char *sexo, int lote, const QString &nascimento,
                int categoria, int fazenda)
    {
        // An empty name, a lot of 0 and an empty birth date are stored as SQL NULL rather than as
        // empty text or zero, so the tests can check how NULL columns pass the filters; ORIGEM is
        // fixed at 'N' for every animal.
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, DATA_NASCIMENTO, FG_ID_CATEGORIA,"
                 " FG_ID_FAZENDA, ORIGEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N')",
                 {id, QString::fromLatin1(codigo), nome.isNull() ? QVariant() : QVariant(nome), QString::fromLatin1(sexo),
                  lote ? QVariant(lote) : QVariant(), nascimento.isEmpty() ? QVariant() : QVariant(QDate::fromString(nascimento, Qt::ISODate)),
                  categoria, fazenda});
    }

    // The internal numbers the "ANIMAIS" statement returns for the filter.
    QStringList codigos(const FiltroRelatorio &f, int estilo = 1) { return codigos(SqlAnimais(f, estilo)); }
    // Opens the statement through AbrirListaRelatorio on the fixture's connection, finds the code
    // column by name and returns its values sorted, so expectations do not depend on the
    // statement's ORDER BY. A failed open is only an EXPECT, so the test goes on with whatever
    // rows were loaded.
    QStringList codigos(const SqlRelatorio &sql, const QString &colunaCodigo = QStringLiteral("COD_ANIMAL"))
    {
        Consulta q(bd.banco().connectionName());
        EXPECT_TRUE(AbrirListaRelatorio(q, sql)) << q.ultimoErro().text().toStdString();
        QStringList c;
        const int coluna = q.indiceColuna(colunaCodigo);
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            c << q.valorEm(i, coluna).toString();
        c.sort();
        return c;
    }

};

// A default filter with management-number mode turned off, so animal ranges compare the internal
// code instead of the padded name.
FiltroRelatorio PorCodigo()
{
    FiltroRelatorio f;
    f.porManejo = false;
    return f;
}

// Worked example for the upper end "02": lots 01 and 02 match (A01, A06, A02), and A04, which has
// no lot, is also kept. For the lower end "02": 02, ÁGUA and ZZZZZZ match, and A04 is kept again.
// With both ends set, A04 drops out.
TEST_F(FiltroRelatorioTeste, CodeRangesOpenAtAnEndKeepAnimalsWithoutAValueAndEveryCodeSpelling)
{
    struct Caso
    {
        const char *nome;
        const char *inicio, *fim;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"both ends empty: every animal, without a lot too", "", "", {"A01", "A02", "A03", "A04", "A05", "A06"}},
        {"upper end only: up to it, and no lot", "", "02", {"A01", "A02", "A04", "A06"}},
        {"lower end only: accented and long codes not cut out", "02", "", {"A02", "A03", "A04", "A05"}},
        {"both ends: no lot left out", "01", "02", {"A01", "A02", "A06"}},
        {"one code", "ÁGUA", "ÁGUA", {"A03"}},
    };
    for (const Caso &c : casos) {
        FiltroRelatorio f = PorCodigo();
        // The bounds are decoded as UTF-8 because the accented literal "ÁGUA" has to reach the
        // database as the same text that lote() stored.
        f.lote = {QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim)};
        EXPECT_EQ(codigos(f), c.esperados) << c.nome;
    }
}

// With names padded on the left, numeric names compare by value. So 3..12 takes "3", "7" and "12"
// and leaves "100" out. From 12 on takes "12", "100" and the letter name "ÉLIO", while A06 (NULL
// name) is kept only when both ends are open.
TEST_F(FiltroRelatorioTeste, AnimalRangeByManagementNumberComparesPaddedNames)
{
    struct Caso
    {
        const char *nome;
        bool porManejo;
        QString inicio, fim;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"3 to 12 by management number: 3 and 12, not 100", true, "3", "12", {"A01", "A02", "A04"}},
        {"from 12 on: digits above it and names of letters", true, "12", "", {"A01", "A03", "A05"}},
        {"open at both ends: animals without a name too", true, "", "", {"A01", "A02", "A03", "A04", "A05", "A06"}},
        {"by internal number", false, "A02", "A04", {"A02", "A03", "A04"}},
    };
    for (const Caso &c : casos) {
        FiltroRelatorio f;
        f.porManejo = c.porManejo;
        f.animalInicio = c.inicio;
        f.animalFim = c.fim;
        // The by-internal-number case shows the range is inclusive at both ends: A02..A04 returns
        // A02, A03 and A04.
        EXPECT_EQ(codigos(f), c.esperados) << c.nome;
    }
    // "12" becomes 28 zeros followed by "12", a 30-character key. Any name compared this way is
    // brought to that width.
    EXPECT_EQ(NomeManejoComparavel(QStringLiteral("12")), QString(28, QLatin1Char('0')) + QStringLiteral("12"));
}

TEST_F(FiltroRelatorioTeste, OptionalConditions)
{
    struct Caso
    {
        const char *nome;
        // Each case changes a fresh by-code filter, so its conditions never carry over into the
        // next case.
        std::function<void(FiltroRelatorio &)> ajuste;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"females only", [](FiltroRelatorio &f) { f.machos = false; }, {"A02", "A03", "A05"}},
        {"neither sex ticked: every sex", [](FiltroRelatorio &f) { f.machos = f.femeas = false; },
         {"A01", "A02", "A03", "A04", "A05", "A06"}},
        {"without the dead", [](FiltroRelatorio &f) { f.semInativos = true; }, {"A01", "A02", "A03", "A05", "A06"}},
        {"farm range closed on the login farm", [](FiltroRelatorio &f) { f.fazenda = {"TAG", "TAG"}; },
         {"A01", "A02", "A03", "A04", "A06"}},
        {"born in 2020 and 2021", [](FiltroRelatorio &f) {
             // The dates only take effect with porNascimento set. A04 has no birth date and is
             // dropped, and A03 (2019) falls before the range.
             f.porNascimento = true;
             f.nascimentoInicio = QDate(2020, 1, 1);
             f.nascimentoFim = QDate(2021, 12, 31);
         }, {"A01", "A02"}},
        {"bought only: no born animal", [](FiltroRelatorio &f) { f.nascidos = f.externos = f.transferidos = false; }, {}},
    };
    for (const Caso &c : casos) {
        FiltroRelatorio f = PorCodigo();
        c.ajuste(f);
        EXPECT_EQ(codigos(f), c.esperados) << c.nome;
    }
}

// Only each animal's last weighing inside the period is tested against the weight bounds. A01's
// last weighing is 260, inside 0..300. A02's last is 400, so it is excluded even though its
// earlier 250 would fit. Styles 1 and 2 must both list A01 just once.
TEST_F(FiltroRelatorioTeste, WeightFilterListsTheLastWeighingOfThePeriodOnce)
{
    // A01 weighed three times in the period, the last one inside the
    // bounds; A02's last weighing of the period is above them.
    const char *pesagens[][3] = {{"1", "2024-01-10", "200"}, {"1", "2024-02-10", "230"}, {"1", "2024-03-10", "260"},
                                 {"2", "2024-01-15", "250"}, {"2", "2024-03-15", "400"}};
    // Weighing ids run 1 to 5 in the order of the table above.
    int id = 1;
    for (const auto &p : pesagens)
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (?, ?, ?, ?)",
                 {id++, QString::fromLatin1(p[0]).toInt(), QDate::fromString(QString::fromLatin1(p[1]), Qt::ISODate),
                  QString::fromLatin1(p[2]).toDouble()});
    FiltroRelatorio f = PorCodigo();
    f.comPeso = true;
    f.pesagemInicio = QDate(2024, 1, 1);
    f.pesagemFim = QDate(2024, 12, 31);
    f.pesoDe = QStringLiteral("0");
    f.pesoAte = QStringLiteral("300");
    EXPECT_EQ(codigos(f, 1), QStringList{"A01"});
    EXPECT_EQ(codigos(f, 2), QStringList{"A01"});
    // With comPeso cleared, the weighing and weight fields are ignored and all six animals come
    // back.
    f.comPeso = false;   // off again: every animal, weighed or not
    EXPECT_EQ(codigos(f).size(), 6);
}

// Entry selection binds PFAZLOGIN to 1 and returns only the animal outside farm 1 (A05). Exit
// returns the five animals on farm 1. The lot batch returns all six.
TEST_F(FiltroRelatorioTeste, BatchSelectionForEntriesAndExitsBindsTheLoginFarm)
{
    const FiltroRelatorio f = PorCodigo();
    const SqlRelatorio entrada = SqlManejo(f, QStringLiteral("Entrada"), 1);
    EXPECT_EQ(entrada.parametros.value(QStringLiteral("PFAZLOGIN")).toInt(), 1);
    EXPECT_EQ(codigos(entrada), QStringList{"A05"});
    EXPECT_EQ(codigos(SqlManejo(f, QStringLiteral("Saida"), 1)), (QStringList{"A01", "A02", "A03", "A04", "A06"}));
    EXPECT_EQ(codigos(SqlManejo(f, QStringLiteral("Lote"), 1)).size(), 6);
}

TEST_F(FiltroRelatorioTeste, TransitSelectionListsTheNamedAnimalsUpdatedInThePeriod)
{
    // A01, A02 and A06 are updated inside 2024 and A03 in 2023, while A04 and A05 keep no update
    // date. This is why only the first three are listed.
    executar("UPDATE ANIMAIS SET DATA_ATUALIZACAO = '2024-05-01' WHERE ID_ANIMAL IN (1, 2, 6)");
    executar("UPDATE ANIMAIS SET DATA_ATUALIZACAO = '2023-05-01' WHERE ID_ANIMAL = 3");
    ExecucaoRelatorio e;
    e.filtro = PorCodigo();
    // The transit statement takes its period from the weighing dates of the filter.
    e.filtro.pesagemInicio = QDate(2024, 1, 1);
    e.filtro.pesagemFim = QDate(2024, 12, 31);
    e.conexao = bd.banco().connectionName();
    EXPECT_EQ(codigos(SqlGTA(e.filtro), QStringLiteral("CODIGO")), (QStringList{"A01", "A02", "A06"}));
    GravadorMensagens mensagens;
    Consulta qrLISTA(e.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("GTA"), e, qrLISTA), FimRelatorio::Entregue);
    // The statement itself returned three rows, but the delivered run counts only two, because
    // A06's NULL name keeps it out.
    EXPECT_EQ(e.totalAnimais, 2);   // the animal without a name is left out
}

class ExecucaoAnimais : public FiltroRelatorioTeste
{
protected:
    // Builds a by-code run on the fixture's connection with farm range OUT..TAG and country "co".
    // The style question records each caption number it is asked with and answers with estilo. An
    // empty optional makes the run end as cancelled.
    ExecucaoRelatorio execucao(std::optional<int> estilo)
    {
        ExecucaoRelatorio e;
        e.filtro = PorCodigo();
        e.conexao = bd.banco().connectionName();
        e.nomeFazenda = QStringLiteral("FAZENDA");
        e.fazendaInicio = QStringLiteral("OUT");
        e.fazendaFim = QStringLiteral("TAG");
        e.pais = QStringLiteral("co");
        e.perguntas.tipoRelatorio = [estilo, this](int legenda) {
            legendas << legenda;
            return estilo;
        };
        return e;
    }
    // Caption numbers passed to the style question, in call order.
    QList<int> legendas;
    GravadorMensagens mensagens;
    // Page models of the previews shown during the run, read through previas.modelos.
    GravadorVisualizacoes previas;
};

TEST_F(ExecucaoAnimais, AnalyticPreviewPrintsOneBlockPerAnimalWithTheTotals)
{
    ExecucaoRelatorio e = execucao(1);
    // Lots 01..02 select A01, A02 and A06, which appear in that order in the detail bands.
    e.filtro.lote = {QStringLiteral("01"), QStringLiteral("02")};
    Consulta qrLISTA(e.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("ANIMAIS"), e, qrLISTA), FimRelatorio::Entregue);
    // The style question is asked once, with caption 309.
    EXPECT_EQ(legendas, QList<int>{309});
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbCOD_ANIMAL")), (QStringList{"A01", "A02", "A06"}));
    // Outside Brazil a female is "H".
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbSEXO")), (QStringList{"M", "H", "M"}));
    const QStringList idades = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbIDADE"));
    // Only the first age is checked, and only for containing an 'a'. A01 has a birth date, so its
    // age text is built.
    EXPECT_TRUE(idades.at(0).contains(QLatin1Char('a'))) << idades.at(0).toStdString();
    EXPECT_EQ(e.totalAnimais, 3);
    EXPECT_EQ(e.totalMachos, 2);
    EXPECT_EQ(e.totalFemeas, 1);
    EXPECT_TRUE(mensagens.chamadas.empty());
}

TEST_F(ExecucaoAnimais, SummaryPreviewListsByManagementNumberWithTheFarmRange)
{
    // Style 2 with management-number ordering and semInativos set gives five rows, since A04 is
    // excluded.
    ExecucaoRelatorio e = execucao(2);
    e.filtro.porManejo = true;
    e.filtro.semInativos = true;
    Consulta qrLISTA(e.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("ANIMAIS"), e, qrLISTA), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    // Ordered by name in the language's order, the animal without a name
    // last, as the grids sort; the dead animal (A04) is out.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbNOME")), (QStringList{"100", "12", "3", "ÉLIO", ""}));
    const QStringList linhas = TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1"));
    ASSERT_EQ(linhas.size(), 1);
    // The first title line must carry both ends of the farm range set in execucao().
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("OUT")) && linhas[0].contains(QStringLiteral("TAG")));
    // The total label must end in " 5", one for each detail row.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")).value(0).right(2), QStringLiteral(" 5"));
}

TEST_F(ExecucaoAnimais, CancelledStyleDialogBuildsNothingAndAnEmptyResultGives63)
{
    ExecucaoRelatorio cancelada = execucao(std::nullopt);
    Consulta qrLISTA(cancelada.conexao);
    EXPECT_EQ(ExecutarRelatorio(QStringLiteral("ANIMAIS"), cancelada, qrLISTA), FimRelatorio::Cancelado);
    // A cancel answer leaves the list query closed, shows no preview and sends no message.
    EXPECT_FALSE(qrLISTA.ativa());
    EXPECT_TRUE(previas.modelos.empty());
    EXPECT_TRUE(mensagens.chamadas.empty());

    // The kinds that lay out their rows as they are read, the cost report too.
    for (const char *tipo : {"ANIMAIS", "Custos"}) {
        // Messages are cleared for each kind so that exactly one, number 63, is expected per empty
        // run. previas is not cleared, so neither kind may have added a preview.
        mensagens.chamadas.clear();
        ExecucaoRelatorio vazia = execucao(1);
        vazia.filtro.animalInicio = QStringLiteral("X");
        EXPECT_EQ(ExecutarRelatorio(QLatin1String(tipo), vazia, qrLISTA), FimRelatorio::Vazio) << tipo;
        ASSERT_EQ(mensagens.chamadas.size(), 1u) << tipo;
        EXPECT_EQ(mensagens.chamadas[0].numero, 63u) << tipo;
        EXPECT_TRUE(previas.modelos.empty()) << tipo;
    }
}

} // namespace
