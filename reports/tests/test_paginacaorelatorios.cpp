// What the reports print, as a reader checks it on paper: the captions of
// the analytic animal list whole and clear of their values; the weights of a
// column in one format; no page that begins with lines of an animal it does
// not name (the weighing reports, the sanitary report); cost totals that add
// the amounts printed above them, beside whole management names.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/custos.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/impressao/fonterelatorio.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

const QChar Reticencias(0x2026);

TEST(PaginacaoRelatorios, AnalyticAnimalListCaptionsAreWholeAndClearOfTheirValues)
{
    // Every test here sets the country itself, so each one prints in the same format whatever test
    // ran before it; the amounts checked below print with a decimal comma.
    Pais = QStringLiteral("br");
    const QString rotulo = RotuloBrinco;
    RotuloBrinco = QStringLiteral("Manejo/Brinco");
    ExecucaoRelatorio e;
    e.nomeFazenda = QStringLiteral("FAZENDA");
    const LayoutRelatorio l = TfmPCADANI(e);
    TabelaDados t(LinhasAnimais::colunas());
    QVariantList linha;
    // Each column gets its own placeholder of a wide letter and its index ("W0", "W1", …), so
    // every value is distinct and takes room beside its caption.
    for (int i = 0; i < LinhasAnimais::colunas().size(); ++i)
        linha << QStringLiteral("W%1").arg(i);
    // An establishment's name as long as the register holds.
    linha[int(LinhasAnimais::colunas().indexOf(QStringLiteral("CORIGEM")))] = QStringLiteral("E17");
    linha[int(LinhasAnimais::colunas().indexOf(QStringLiteral("DORIGEM")))] = QStringLiteral("ESTABELECIMENTO AGROPECUARIO F");
    t.adicionar(linha);
    const ModeloPaginas m = MontarPaginas(l, t);
    RotuloBrinco = rotulo;
    // There is one data row, so one detail band holds every caption and value.
    const FaixaImpressa *d = m.faixasDoTipo(TipoFaixa::Detalhe).at(0);
    int legendas = 0;
    for (const ItemImpresso &legenda : d->itens) {
        // A caption is known by a name ending in "Titulo". Its value is the element named without
        // those six letters, e.g. "lbNOMETitulo" gives "lbNOME".
        if (!legenda.nome.endsWith(QLatin1String("Titulo")))
            continue;
        ++legendas;
        SCOPED_TRACE(legenda.texto.toStdString());
        EXPECT_FALSE(legenda.texto.contains(Reticencias));
        EXPECT_TRUE(legenda.texto.endsWith(QLatin1Char(':')));
        // Its value, on the same line, starts at least a millimetre after the caption's ink.
        const MedidorTexto &medidor = MedidorTexto::de(m.estilos[size_t(legenda.estilo)].fonte);
        const QString valor = legenda.nome.chopped(6);
        for (const ItemImpresso &v : d->itens) {
            if (v.nome == valor) {
                // Areas are in millimetres: the value must begin at least 1 mm past the caption's
                // measured ink.
                EXPECT_GE(v.area.left(), legenda.area.left() + medidor.largura(legenda.texto) + 1.0);
            }
        }
    }
    // The number of captions the layout holds; adding or removing one changes this count.
    EXPECT_EQ(legendas, 21);
    EXPECT_EQ(d->texto(QStringLiteral("lbCORIGEM")), QStringLiteral("E17  ESTABELECIMENTO AGROPECUARIO F"));
    EXPECT_EQ(d->texto(QStringLiteral("lbNOMETitulo")), QStringLiteral("Manejo/Brinco:"));
    EXPECT_EQ(d->texto(QStringLiteral("lbCOD_ANIMALTitulo")), QStringLiteral("Número Interno:"));
    EXPECT_EQ(d->texto(QStringLiteral("lbMAE1Titulo")), QStringLiteral("Mãe / Doadora:"));
}

// By management number the cost report prints the whole name, however wide
// its letters, and every amount whole beside it.
TEST(PaginacaoRelatorios, CostReportPrintsWholeManagementNamesAndAmounts)
{
    Pais = QStringLiteral("br");
    // Three thirty-character names (wide letters, a zero-padded number) and a short one; each must
    // print whole.
    const QStringList nomes{QStringLiteral("WAGNER MOURA DA MATA WOLF 0001"), QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"),
                            QStringLiteral("000000000000000000000000012345"), QStringLiteral("M1")};
    TabelaDados animais({QStringLiteral("ID_ANIMAL"), QStringLiteral("NOME"), QStringLiteral("VALOR_COMPRA")});
    for (int i = 0; i < nomes.size(); ++i)
        animais.adicionar({i + 1, nomes.at(i), 1234567.89});
    const TabelaDados linhas = LinhasCustoAnimais(
        animais, [](int) { return CustosDoAnimal{98765.43, 87654.32, 76543.21}; }, true);
    ExecucaoRelatorio e;
    const ModeloPaginas m = MontarPaginas(TfmPCustos(e, linhas), linhas);
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), nomes);
    // Row 0's purchase and total print exactly as FormatarReal gives the row's stored values, with
    // nothing cut.
    for (const char *coluna : {"COMPRA", "TOTAL"})
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(coluna)).value(0),
                  FormatarReal(linhas.valor(0, linhas.indiceColuna(QLatin1String(coluna))).toDouble(), 2, true))
            << coluna;
    // The summary totals may be wide but must not end cut.
    for (const char *coluna : {"COMPRA", "FIXO", "VARIAVEL", "DIETA", "TOTAL"})
        for (const QString &t : TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA_") + QLatin1String(coluna)))
            EXPECT_FALSE(t.contains(Reticencias)) << coluna << " " << t.toStdString();
}

TEST(PaginacaoRelatorios, CostTotalsAddTheAmountsPrintedAboveThem)
{
    Pais = QStringLiteral("br");
    TabelaDados animais({QStringLiteral("ID_ANIMAL"), QStringLiteral("COD_ANIMAL"), QStringLiteral("VALOR_COMPRA")});
    // 100/3 per animal: if each prints as 33,33, the printed rows add to 99,99 while the stored
    // values add to 100. The summary must show the sum of what is printed.
    for (int id = 1; id <= 3; ++id)
        animais.adicionar({id, QStringLiteral("A%1").arg(id), 100.0 / 3});
    // Each amount a fraction of a cent off what it prints as.
    const TabelaDados linhas = LinhasCustoAnimais(
        animais, [](int id) { return CustosDoAnimal{1.004, 2.3349 + id / 1000.0, 0.005}; }, false);
    ExecucaoRelatorio e;
    const ModeloPaginas m = MontarPaginas(TfmPCustos(e, linhas), linhas);
    for (const char *coluna : {"COMPRA", "FIXO", "VARIAVEL", "DIETA", "TOTAL"}) {
        SCOPED_TRACE(coluna);
        double soma = 0;
        const QStringList linhasImpressas = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(coluna));
        ASSERT_EQ(linhasImpressas.size(), 3);
        for (const QString &t : linhasImpressas)
            soma += TextoParaReal(t);
        // Exactly one summary text per column, equal to the formatted sum of the printed amounts.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA_") + QLatin1String(coluna)),
                  QStringList{FormatarReal(soma, 2, true)});
    }
    // A row's total is the sum of its amounts as printed.
    const auto impresso = [&m](const char *coluna, int linha) {
        return TextoParaReal(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(coluna)).value(linha));
    };
    // Both sides are formatted back to cents, so a floating-point residue in the sum of parsed
    // values does not fail the comparison.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FormatarReal(impresso("COMPRA", i) + impresso("FIXO", i) + impresso("VARIAVEL", i) + impresso("DIETA", i),
                               2, true),
                  FormatarReal(impresso("TOTAL", i), 2, true))
            << i;
    // 3 x 1,004 prints 1,00 three times: the total is 3,00, not 3,01.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbSOMA_FIXO")), QStringList{"3,00"});
}

// Tests that insert rows into the test database and run whole reports through ExecutarRelatorio,
// checking the page model the preview recorder kept last.
class PaginacaoBanco : public teste::TesteRelatorios
{
protected:
    // A run over all animals rather than by management number, with weights, for the 2024
    // weighings. Every question is answered without a dialog: the report type always with the
    // given style, the sanitary choice with the 2024 period.
    ExecucaoRelatorio execucao(int estilo)
    {
        ExecucaoRelatorio e;
        e.filtro.porManejo = false;
        e.filtro.comPeso = true;
        e.filtro.pesagemInicio = QDate(2024, 1, 1);
        e.filtro.pesagemFim = QDate(2024, 12, 31);
        e.conexao = bd.nomeConexao();
        e.nomeFazenda = QStringLiteral("FAZENDA");
        // The question's argument is ignored: every report type asked gets the same style.
        e.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
        e.perguntas.sanitario = [] {
            return std::optional(EscolhaSanitario{QDate(2024, 1, 1), QDate(2024, 12, 31), 3, {}});
        };
        return e;
    }
    // The report must end delivered and leave at least one model. The model returned is the last
    // one recorded, and each test reads it before running another report.
    const ModeloPaginas &rodar(const char *tipo, ExecucaoRelatorio e)
    {
        Consulta qrLISTA(bd.nomeConexao());
        EXPECT_EQ(ExecutarRelatorio(QLatin1String(tipo), e, qrLISTA), FimRelatorio::Entregue);
        EXPECT_FALSE(previas.modelos.empty());
        return previas.modelos.back();
    }

    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
};

TEST_F(PaginacaoBanco, WeightsOfAColumnPrintInOneFormatUnderWholeTitles)
{
    // Weights with zero, one and two decimals, all dated inside the filter's 2024 period.
    executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, DATA_NASCIMENTO) VALUES (1, 'A01', 'M', '2023-01-01')");
    int n = 0;
    for (const auto &[data, peso] : {std::pair{QDate(2024, 1, 1), 912.0}, std::pair{QDate(2024, 2, 1), 997.2},
                                     std::pair{QDate(2024, 3, 1), 1497.52}})
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO) VALUES (?, 1, ?, ?, 'M')",
                 {++n, data, peso});
    // All three print with two decimals, and 1497,52 without a thousands separator.
    const QStringList pesos{"912,00", "997,20", "1497,52"};
    // Both styles of the weighing report must print the same weights.
    for (int estilo : {1, 2}) {
        const ModeloPaginas &m = rodar("PESAGENS", execucao(estilo));
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbPESO")).mid(0, 3), pesos) << estilo;
        // And the column titles whole ("Nascimento" was "Nascime…").
        for (const FaixaImpressa *f : m.faixasDoTipo(TipoFaixa::CabecalhoColunas))
            for (const QString &t : f->textos())
                EXPECT_FALSE(t.contains(Reticencias)) << t.toStdString();
    }
}

TEST_F(PaginacaoBanco, FarmNamesOfTheTransfersGoOnInASecondLineInsteadOfBeingCut)
{
    // The two farms differ in MOSTRAR_DADOS ('N' for the origin, 'S' for the destination).
    const QString origem = QStringLiteral("ESTABELECIMENTO AGROPECUARIO F"), destino = QStringLiteral("SANTA LUZIA");
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'E17', ?, 'N')",
             {origem});
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (3, 'F2', ?, 'S')",
             {destino});
    executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO) VALUES (1, 'A01', 'M')");
    executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO)"
             " VALUES (1, 1, '2024-05-01', 'T', 2, 3)");
    ExecucaoRelatorio e = execucao(2);
    // The movement question is answered with type 7 and a 2024 period that takes in the transfer
    // of 2024-05-01.
    e.perguntas.tipoMovimento = [] {
        EscolhaTipoMovimento m;
        m.tipo = 7;
        m.subtipo = QStringLiteral("FAZENDA");
        m.inicio = QDate(2024, 1, 1);
        m.fim = QDate(2024, 12, 31);
        return std::optional(m);
    };
    const ModeloPaginas &m = rodar("MOVIMENTOS", e);
    const FaixaImpressa *d = m.faixasDoTipo(TipoFaixa::Detalhe).at(0);
    // The origin may break over lines. Joining them with spaces must give the whole name, so the
    // break falls at a space and nothing is lost.
    EXPECT_EQ(d->texto(QStringLiteral("lbDESC1")).replace(QLatin1Char('\n'), QLatin1Char(' ')), origem);
    EXPECT_EQ(d->texto(QStringLiteral("lbDESC2")), destino);
    // The line grows with the name's second line, and what follows starts below it.
    EXPECT_GT(d->altura, 4.5);
}

TEST_F(PaginacaoBanco, NoPageBeginsWithLinesOfAnAnimalItDoesNotName)
{
    // Forty animals of three weighings and three sanitary records each: the
    // pages break wherever the lines fall.
    int n = 0;
    // Codes zero-padded to two digits (A01…A40). Weighings fall in January, April and July, and
    // sanitary records in February, May and August, all within the 2024 filters.
    for (int id = 1; id <= 40; ++id) {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, DATA_NASCIMENTO) VALUES (?, ?, 'F', '2023-01-01')",
                 {id, QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))});
        for (int k = 0; k < 3; ++k) {
            ++n;
            executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO) VALUES (?, ?, ?, ?, 'M')",
                     {n, id, QDate(2024, 1 + 3 * k, 1), 200 + 30 * k});
            executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, DATA, RESPOSTA)"
                     " VALUES (?, ?, '1', ?, 'OK')", {n, id, QDate(2024, 2 + 3 * k, 1)});
        }
    }
    struct Caso
    {
        const char *tipo;
        int estilo;
        // Weighing reports print three weighings and a closing line per animal, hence 4.
        int linhasPorAnimal; // with its closing line, or the blank one after it
    };
    for (const Caso &c : {Caso{"PESAGENS", 1, 4}, Caso{"PESAGENS", 2, 4}, Caso{"SANITARIOS", 1, 3}}) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.estilo));
        const ModeloPaginas &m = rodar(c.tipo, execucao(c.estilo));
        ASSERT_GE(m.paginas.size(), 2u);
        QStringList animais;
        for (const PaginaImpressa &p : m.paginas) {
            const auto linhas = p.faixasDoTipo(TipoFaixa::Detalhe);
            if (linhas.empty())
                continue;
            // The page's first line names its animal, and is no closing line.
            EXPECT_FALSE(linhas.front()->texto(QStringLiteral("lbANIMAL")).trimmed().isEmpty()) << p.numero;
            // "G.P.M.:" in lbDIAS marks an animal's closing line, which must never open a page.
            EXPECT_NE(linhas.front()->texto(QStringLiteral("lbDIAS")), QStringLiteral("G.P.M.:")) << p.numero;
            for (const FaixaImpressa *f : linhas) {
                if (!f->texto(QStringLiteral("lbANIMAL")).trimmed().isEmpty())
                    animais << f->texto(QStringLiteral("lbANIMAL"));
            }
            // Whole animals on every page but the one of the last animal.
            if (int(animais.size()) < 40) {
                EXPECT_EQ(int(linhas.size()) % c.linhasPorAnimal, 0) << p.numero;
            }
        }
        // Each animal named once: its lines never went on to another page.
        EXPECT_EQ(animais.size(), 40);
        // removeDuplicates returns how many it removed, so zero means no animal was named on two
        // pages.
        EXPECT_EQ(animais.removeDuplicates(), 0);
    }
}

TEST_F(PaginacaoBanco, AnAnimalLongerThanAPageIsNamedAtTheTopOfEveryPageItGoesOn)
{
    executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, DATA_NASCIMENTO) VALUES (1, 'A01', 'F', '2023-01-01')");
    // Eighty records four days apart from 1 January reach day 316, still inside the 2024 filter
    // period, so one animal runs over several pages.
    for (int k = 0; k < 80; ++k) {
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO) VALUES (?, 1, ?, ?, 'M')",
                 {k + 1, QDate(2024, 1, 1).addDays(k * 4), 200 + k});
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, DATA, RESPOSTA)"
                 " VALUES (?, 1, '1', ?, 'OK')", {k + 1, QDate(2024, 1, 1).addDays(k * 4)});
    }
    for (const auto &[tipo, estilo] : {std::pair{"PESAGENS", 1}, std::pair{"PESAGENS", 2}, std::pair{"SANITARIOS", 1}}) {
        SCOPED_TRACE(std::string(tipo) + " " + std::to_string(estilo));
        const ModeloPaginas &m = rodar(tipo, execucao(estilo));
        ASSERT_GE(m.paginas.size(), 2u);
        int nomeado = 0;
        for (const PaginaImpressa &p : m.paginas) {
            const auto linhas = p.faixasDoTipo(TipoFaixa::Detalhe);
            if (linhas.empty())
                continue;
            EXPECT_EQ(linhas.front()->texto(QStringLiteral("lbANIMAL")).trimmed(), QStringLiteral("A01")) << p.numero;
            for (const FaixaImpressa *f : linhas)
                nomeado += f->texto(QStringLiteral("lbANIMAL")).trimmed().isEmpty() ? 0 : 1;
        }
        // Named once a page: on its first line and at the top of the pages it goes on to.
        EXPECT_EQ(nomeado, int(m.paginas.size()) - (m.paginas.back().faixasDoTipo(TipoFaixa::Detalhe).empty() ? 1 : 0));
    }
}

} // namespace
