// The reproduction reports on a fixture farm, from the report run to the
// printed pages: the calving forecast at the period's edges and in date
// order, the breed gestation of a cow without breed, the drying list without
// heifers, the diagnosis and covering lists, twins on one covering, the
// female evaluation's worked example, the bull follow-up, the reproductive
// indices; each kind's work on its rows answering Cancel; and the female
// evaluation as a user runs it from the filter window to a PDF.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/tests/cancelarespera.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/filtro/filtrorelatorio.h"
#include "reports/filtro/ordenacaograde.h"
#include "reports/filtro/tiposreproducao.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/paginasguardadas.h"
#include "reports/impressao/renderizador.h"
#include "reports/impressao/visualizacao.h"
#include "reports/relatorios/previasreproducao.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <random>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QSqlQuery>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// The pages saved as a PDF file.
void ExpectPdf(const ModeloPaginas &m)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("relatorio.pdf"));
    ASSERT_TRUE(GravarPDF(m, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// No connection of a read on the side is left open.
void ExpectNenhumaLeituraAParte()
{
    for (const QString &nome : QSqlDatabase::connectionNames())
        EXPECT_FALSE(nome.startsWith(QLatin1String("bovanta-aparte"))) << nome.toStdString();
}

// Stands in for the preview: lays the pages out as it does, after noting
// how many rows there were when the first ones were asked for.
struct PaginasAosPoucos final : Visualizador
{
    int primeiras = -1;
    ModeloPaginas modelo;
    void mostrar(const ModeloPaginas &m, QWidget *) override { modelo = m; }
    void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *) override
    {
        dados.temLinha(40);
        primeiras = dados.quantidade();
        modelo = MontarPaginas(layout, dados);
    }
};

QDate D(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class RelatoriosReproducao : public teste::TesteRelatorios
{
protected:
    void animal(int id, const char *codigo, const char *sexo, int raca = 0)
    {
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_RACA, FG_ID_FAZENDA, "
                                "ORIGEM, FG_ID_CATEGORIA) VALUES (?, ?, ?, ?, ?, 1, 'N', 17)"),
                 {id, QString::fromLatin1(codigo), QStringLiteral("N%1").arg(id), QString::fromLatin1(sexo),
                  raca ? QVariant(raca) : QVariant()});
    }
    void cobertura(int vaca, const char *data, char controle, int touro = 0, char tipo = '1')
    {
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE,"
                                " NROCOBERTURA) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                 {++m_id, vaca, D(data), QString(QLatin1Char(tipo)), touro ? QVariant(touro) : QVariant(),
                  QString(QLatin1Char(controle))});
    }
    void parto(int vaca, int nro, const char *data, const char *dataCobertura, int tipo = 6, const char *sexo = "M")
    {
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, "
                                "FG_ID_TIPO_PARTO, SEXO_CRIA) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {++m_id, vaca, nro, D(data), D(dataCobertura), tipo, QString::fromLatin1(sexo)});
    }
    void diagnostico(int vaca, const char *data, const char *dataCobertura, const char *prenha = "S")
    {
        executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA)"
                                " VALUES (?, ?, ?, ?, ?)"),
                 {++m_id, vaca, D(data), D(dataCobertura), QString::fromLatin1(prenha)});
    }

    // A run of the kind as F1 of the filter does it, the period dialog
    // answered with `periodo`; the previews are recorded.
    ExecucaoRelatorio execucao(const EscolhaPeriodo &periodo = {}, const QDate &cobInicio = {}, const QDate &cobFim = {})
    {
        ExecucaoRelatorio e;
        e.filtro.porManejo = false;
        e.filtro.pesagemInicio = cobInicio;
        e.filtro.pesagemFim = cobFim;
        e.conexao = bd.nomeConexao();
        e.nomeFazenda = QStringLiteral("Fazenda Teste");
        e.pais = Pais;
        e.perguntas.periodo = [periodo](const QString &) { return std::optional<EscolhaPeriodo>(periodo); };
        e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(1); };
        return e;
    }
    // Opens the kind's statement and fills its grid without a preview.
    template<typename Tipo>
    void abrir(Tipo &tipo, ExecucaoRelatorio &e, Consulta &q)
    {
        ASSERT_TRUE(tipo.perguntarOpcoes(e));
        ASSERT_TRUE(AbrirListaRelatorio(q, tipo.montarSql(e))) << q.ultimoErro().text().toStdString();
    }
    FimRelatorio rodar(const char *tipo, ExecucaoRelatorio &e)
    {
        Consulta q(bd.nomeConexao());
        return ExecutarRelatorio(QLatin1String(tipo), e, q);
    }
    // The kind run from F1 into PaginasAosPoucos; none when it printed
    // nothing or its first rows were not asked for past the first page's.
    std::shared_ptr<PaginasAosPoucos> rodarAosPoucos(const char *tipo, ExecucaoRelatorio &e)
    {
        const auto paginas = std::make_shared<PaginasAosPoucos>();
        const std::shared_ptr<Visualizador> antes = InstalarVisualizador(paginas);
        const FimRelatorio fim = rodar(tipo, e);
        InstalarVisualizador(antes);
        EXPECT_EQ(fim, FimRelatorio::Entregue);
        EXPECT_GT(paginas->primeiras, 40);
        return fim == FimRelatorio::Entregue ? paginas : nullptr;
    }
    static QStringList coluna(const GradeRelatorio &g, int c)
    {
        QStringList r;
        for (int i = 1; i < g.size(); ++i)
            r << g[i].value(c);
        return r;
    }

    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    int m_id = 1000;
};

// Forecast fixture: cow 1 (Nelore, 293 days) calved before and calves on
// 30/06/2024; cow 3 (Angus, 283 days), a heifer, covered later, calves on
// 25/06/2024; cow 2 without breed (breed 99: 285 days) calves on 01/07/2024.
class PrevisoesFazenda : public RelatoriosReproducao
{
protected:
    void SetUp() override
    {
        RelatoriosReproducao::SetUp();
        animal(1, "V001", "F", 1);
        animal(2, "V002", "F");
        animal(3, "V003", "F", 2);
        cobertura(1, "2022-10-01", '3');
        cobertura(1, "2023-09-11", '2');
        cobertura(3, "2023-09-16", '2');
        cobertura(2, "2023-09-20", '2');
    }
    // The calving forecast's grid of a period, by animal (1) or by date (2).
    GradeRelatorio previsaoPartos(const char *inicio, const char *fim, int ordem)
    {
        TipoPrevisaoPartos partos;
        ExecucaoRelatorio e = execucao({D(inicio), D(fim), ordem});
        Consulta q(bd.nomeConexao());
        abrir(partos, e, q);
        partos.hoje = D(inicio);
        partos.preencher(e, q);
        return partos.grade;
    }
};

TEST_F(PrevisoesFazenda, CalvingOnThePeriodsLastDayIsInADayLaterIsOut)
{
    TipoPrevisaoPartos partos;
    ExecucaoRelatorio e = execucao({D("2024-06-01"), D("2024-06-30"), 2});
    Consulta q(bd.nomeConexao());
    abrir(partos, e, q);
    partos.hoje = D("2024-06-01");
    partos.preencher(e, q);
    // By expected calving: cow 3, covered later, comes first.
    EXPECT_EQ(coluna(partos.grade, 1), (QStringList{"V003", "V001"}));
    EXPECT_EQ(partos.grade[2], (QStringList{"", "V001", "MAT", "264", "30/06/2024", "2", "29", "11/09/2023"}));
    EXPECT_EQ(partos.grade[1][5], QStringLiteral("1"));   // a heifer's first calving

    // By animal.
    TipoPrevisaoPartos porAnimal;
    ExecucaoRelatorio e2 = execucao({D("2024-06-01"), D("2024-06-30"), 1});
    Consulta q2(bd.nomeConexao());
    abrir(porAnimal, e2, q2);
    porAnimal.preencher(e2, q2);
    EXPECT_EQ(coluna(porAnimal.grade, 1), (QStringList{"V001", "V003"}));

    // The printed forecast: every row, its total.
    ASSERT_EQ(rodar("PARTOS", e), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC1")), (QStringList{"V003", "V001"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC4")), (QStringList{"25/06/2024", "30/06/2024"}));
    EXPECT_TRUE(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC6")).value(1).endsWith(QLatin1Char('d')));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), (QStringList{"Total de Animais: 2"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")),
              (QStringList{"RELATÓRIO DE PREVISÃO DE PARTOS"}));    ExpectPdf(m);
}

// One calving per cow: of two pregnant coverings (a cow served again while
// diagnosed pregnant, the earlier one never calved) the forecast takes her
// latest.
TEST_F(PrevisoesFazenda, OneCalvingPerCowFromHerLatestPregnantCovering)
{
    cobertura(1, "2023-06-01", '2');
    const GradeRelatorio grade = previsaoPartos("2024-01-01", "2024-12-31", 1);
    EXPECT_EQ(coluna(grade, 1), (QStringList{"V001", "V002", "V003"}));
    EXPECT_EQ(grade[1][4], QStringLiteral("30/06/2024"));
}

// Cow 1 (pregnant from 11/09/2023, number 1, one calving before) gets a
// second covering that ties with hers or is not pregnant: she still has one
// calving, from 11/09/2023, and her calving count stays.
TEST_F(PrevisoesFazenda, TiedOrOpenCoveringsLeaveOneCalvingPerCow)
{
    struct Caso
    {
        const char *nome;
        QVariant data, numero;
        const char *controle;
        int partoNo;   // her calvings so far, plus this one
    };
    const Caso casos[] = {
        {"same day, higher number", D("2023-09-11"), 2, "2", 2},
        {"same day, same number", D("2023-09-11"), 1, "2", 2},
        {"same day, no number", D("2023-09-11"), QVariant(), "2", 2},
        {"no date", QVariant(QMetaType(QMetaType::QDate)), 5, "2", 2},
        {"later, open", D("2024-01-10"), 2, "1", 2},
        {"later, calved", D("2024-01-10"), 2, "3", 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE) "
                                "VALUES (900, 1, ?, ?, ?)"),
                 {c.data, c.numero, QString::fromLatin1(c.controle)});
        const GradeRelatorio grade = previsaoPartos("2024-01-01", "2024-12-31", 1);
        EXPECT_EQ(coluna(grade, 1), (QStringList{"V001", "V002", "V003"}));
        ASSERT_GE(grade.size(), 2);
        EXPECT_EQ(grade[1][4], QStringLiteral("30/06/2024"));
        EXPECT_EQ(grade[1][5], QString::number(c.partoNo));
        executar(QStringLiteral("DELETE FROM COBERTURAS WHERE ID_COBERTURA = 900"));
    }
}

TEST_F(PrevisoesFazenda, CowWithoutBreedTakesBreed99OrTwoHundredAndSixtyDays)
{
    auto partosNoPeriodo = [&] { return previsaoPartos("2024-06-01", "2024-07-01", 2); };
    const GradeRelatorio comRaca99 = partosNoPeriodo();
    ASSERT_EQ(comRaca99.size(), 4);
    EXPECT_EQ(comRaca99[3][1], QStringLiteral("V002"));
    EXPECT_EQ(comRaca99[3][4], QStringLiteral("01/07/2024"));

    executar(QStringLiteral("UPDATE RACAS SET GESTACAO_MEDIA = NULL WHERE ID_RACA = 99"));
    const GradeRelatorio sem = partosNoPeriodo();
    EXPECT_EQ(sem[1][1], QStringLiteral("V002"));
    EXPECT_EQ(sem[1][4], QStringLiteral("06/06/2024"));   // 20/09/2023 + 260 days
}

TEST_F(PrevisoesFazenda, DryingListLeavesOutHeifersAndCountsItsLines)
{
    // Drying 60 days before calving: cow 1 on 01/05/2024; the heifers (2 and 3) too, but they are left out.
    ExecucaoRelatorio e = execucao({D("2024-04-20"), D("2024-05-31"), 1});
    ASSERT_EQ(rodar("SECAGEM", e), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC0")), (QStringList{"V001"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC2")), (QStringList{"30/06/2024"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC3")), (QStringList{"01/05/2024"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), (QStringList{"Total de Animais: 1"}));

    // Nothing to dry in the period: message 63, no preview.
    ExecucaoRelatorio vazio = execucao({D("2024-01-01"), D("2024-01-31"), 1});
    EXPECT_EQ(rodar("SECAGEM", vazio), FimRelatorio::Vazio);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 63u);
    EXPECT_EQ(previas.modelos.size(), 1u);
}

// The work each reproduction kind does on the window's thread once its rows
// are read (the rows into the grid, the female evaluation's pass over the
// calvings, the history's and the bull follow-up's matching) answers Cancel:
// the wait window shows, the work stops there, nothing half made is left.
TEST_F(PrevisoesFazenda, EachKindsWorkOnItsRowsAnswersCancel)
{
    animal(9, "T009", "M");
    parto(1, 1, "2023-07-01", "2022-10-01");
    diagnostico(1, "2022-11-15", "2022-10-01");
    cobertura(2, "2024-03-01", '0', 9);
    QWidget janela;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    TipoPrevisaoPartos partos;
    TipoSecagem secagem;
    TipoDiagnosticos diagnosticos;
    TipoCoberturas coberturas;
    TipoReproducao historico;
    TipoAvaliacaoFemeas avaliacao;
    TipoAcompanhamentoMachos touros;
    using Trabalho = std::function<void(ExecucaoRelatorio &, Consulta &)>;
    const auto periodo = [](TipoPeriodoReproducao &t) -> Trabalho {
        return [&t](ExecucaoRelatorio &e, Consulta &q) { t.preencher(e, q); };
    };
    struct Caso
    {
        const char *nome;
        TipoRelatorio *tipo;
        Trabalho trabalho;
        std::function<bool()> nadaFeito;
    };
    const Caso casos[] = {
        {"calving forecast", &partos, periodo(partos), [&] { return partos.grade.size() == 1; }},
        {"drying list", &secagem, periodo(secagem), [&] { return secagem.grade.size() == 1; }},
        {"diagnoses due", &diagnosticos, periodo(diagnosticos), [&] { return diagnosticos.grade.size() == 1; }},
        {"coverings", &coberturas, periodo(coberturas), [&] { return coberturas.grade.size() == 1; }},
        {"reproduction history", &historico, [&](ExecucaoRelatorio &e, Consulta &q) { historico.preencher(e, q); },
         [&] { return historico.grade.size() == 1; }},
        {"female evaluation", &avaliacao, [&](ExecucaoRelatorio &e, Consulta &q) { avaliacao.avaliar(e, q); },
         [&] { return avaliacao.avaliacao.calculos.isEmpty() && avaliacao.avaliacao.vacasAvaliadas == 0; }},
        {"bull follow-up", &touros, [&](ExecucaoRelatorio &e, Consulta &q) { touros.preencher(e, q); },
         [&] { return touros.touros.size() == 1; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ExecucaoRelatorio e = execucao({D("2024-01-01"), D("2024-12-31"), 1}, D("2022-01-01"), D("2024-12-31"));
        e.janela = &janela;
        Consulta q(bd.nomeConexao());
        abrir(*c.tipo, e, q);
        ASSERT_GT(q.quantidadeCarregada(), 0);
        bool cancelado = false;
        {
            const AndamentoRelatorio espera(&janela);
            CancelarEspera cancelar;
            try {
                c.trabalho(e, q);
            } catch (const RelatorioCancelado &) {
                cancelado = true;
            }
            EXPECT_TRUE(cancelar.clicado);
        }
        EXPECT_TRUE(cancelado);
        EXPECT_TRUE(c.nadaFeito());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // Not cancelled, the same work is done whole.
        c.trabalho(e, q);
        EXPECT_FALSE(c.nadaFeito());
    }
}

TEST_F(RelatoriosReproducao, DiagnosisDueAndCoveringsOfThePeriod)
{
    animal(1, "V001", "F");
    animal(2, "V002", "F");
    animal(10, "T010", "M");
    cobertura(1, "2024-03-01", '0', 10, '1');   // diagnosis due 15/04/2024 (45 days)
    cobertura(2, "2024-03-02", '0', 10, '0');   // due 16/04/2024
    cobertura(2, "2024-01-05", '3', 10, '2');   // calved: never in the covering list
    cobertura(1, "2024-01-10", '1', 10, '0');

    TipoDiagnosticos diagnosticos;
    ExecucaoRelatorio e = execucao({D("2024-04-01"), D("2024-04-15"), 1});
    Consulta q(bd.nomeConexao());
    abrir(diagnosticos, e, q);
    diagnosticos.hoje = D("2024-04-10");
    diagnosticos.preencher(e, q);
    ASSERT_EQ(diagnosticos.grade.size(), 2);
    EXPECT_EQ(diagnosticos.grade[1], (QStringList{"V001", "01/03/2024", "40", "1", "IA", "T010", "", "15/04/2024"}));

    ExecucaoRelatorio todas = execucao({D("2024-01-01"), D("2024-12-31"), 2}, D("2024-01-01"), D("2024-12-31"));
    todas.filtro.cobertura = 2;
    ASSERT_EQ(rodar("COBERTURAS", todas), FimRelatorio::Entregue);
    const ModeloPaginas &m = previas.modelos.back();
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC1")),
              (QStringList{"10/01/2024", "01/03/2024", "02/03/2024"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC2")), (QStringList{"MC", "IA", "MC"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbC3")), (QStringList{"Vazia", "Em Aberto", "Em Aberto"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")), (QStringList{"RELATÓRIO DE COBERTURAS"}));

    todas.filtro.cobertura = 1;
    Pais = todas.pais = QStringLiteral("co");
    ASSERT_EQ(rodar("COBERTURAS", todas), FimRelatorio::Entregue);
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Detalhe, QStringLiteral("lbC0")), (QStringList{"V001"}));
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Titulo, QStringLiteral("lbTITULO")),
              (QStringList{"INFORME DE COBERTURAS"}));
}

TEST_F(RelatoriosReproducao, TwinsOnOneCoveringGiveOneLineOfTheHistory)
{
    animal(1, "V001", "F");
    animal(2, "V002", "F");
    animal(10, "T010", "M");
    cobertura(1, "2022-10-01", '3', 10);
    parto(1, 1, "2023-07-15", "2022-10-01", 4, "M");
    parto(1, 1, "2023-07-15", "2022-10-01", 4, "F");   // the twin
    diagnostico(1, "2022-11-15", "2022-10-01");
    cobertura(1, "2023-09-01", '1', 10);
    cobertura(2, "2023-01-01", '2', 10);

    TipoReproducao reproducao;
    ExecucaoRelatorio e = execucao({}, D("2022-01-01"), D("2023-12-31"));
    Consulta q(bd.nomeConexao());
    abrir(reproducao, e, q);
    reproducao.preencher(e, q);
    // Cow 1's two coverings, a blank line, cow 2's.
    ASSERT_EQ(reproducao.grade.size(), 5);
    EXPECT_EQ(reproducao.grade[1].mid(0, 12),
              (QStringList{"1", "V001", "", "01/10/2022", "IA", "T010", "", "15/11/2022", "P", "15/07/2023", "GEM", "M"}));
    EXPECT_EQ(reproducao.grade[2].mid(0, 3), (QStringList{" ", " ", " "}));
    EXPECT_EQ(reproducao.grade[2][8], QStringLiteral("V"));
    EXPECT_EQ(reproducao.grade[3], QStringList(13, QString()));
    EXPECT_EQ(reproducao.grade[4][1], QStringLiteral("V002"));
    EXPECT_EQ(e.totalAnimais, 2);

    e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(2); };
    ASSERT_EQ(rodar("REPRODUCAO", e), FimRelatorio::Entregue);
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Detalhe, QStringLiteral("lbC9")),
              (QStringList{"15/07/2023", "", "", ""}));
}

TEST_F(RelatoriosReproducao, HistoryPrintsEachCowsKeyBirthAndAgeOnHerFirstLineAndNowhereElse)
{
    // Two cows born on one day, one born on another, one without a birth
    // date; the history's printed lines, every column, as laid out.
    animal(1, "V001", "F");
    animal(2, "V002", "F");
    animal(3, "V003", "F");
    animal(4, "V004", "F");
    animal(10, "T010", "M");
    for (const auto &[vaca, nascimento] : {std::pair{1, "2020-01-01"}, {2, "2023-06-15"}, {3, "2020-01-01"}})
        executar(QStringLiteral("UPDATE ANIMAIS SET DATA_NASCIMENTO = ? WHERE ID_ANIMAL = ?"), {D(nascimento), vaca});
    cobertura(1, "2022-10-01", '3', 10);
    parto(1, 1, "2023-07-15", "2022-10-01", 4, "F");
    diagnostico(1, "2022-11-15", "2022-10-01");
    cobertura(1, "2023-09-01", '1', 10, '0');
    cobertura(2, "2023-01-01", '2', 10);
    cobertura(3, "2023-02-01", '1', 0, '2');
    cobertura(4, "2023-03-01", '2', 10);

    TipoReproducao reproducao;
    reproducao.hoje = D("2025-01-01");
    ExecucaoRelatorio e = execucao({}, D("2022-01-01"), D("2023-12-31"));
    Consulta q(bd.nomeConexao());
    abrir(reproducao, e, q);
    ASSERT_FALSE(reproducao.preencher(e, q).isValid());
    EXPECT_EQ(coluna(reproducao.grade, 0), (QStringList{"1", " ", "", "2", "", "3", "", "4"}));
    VisualizarRelatorio(TfmPREPRODUTIVO(e), reproducao.grade);
    ASSERT_FALSE(previas.modelos.empty());
    QList<QStringList> linhas;
    for (const FaixaImpressa *f : previas.modelos.back().faixasDoTipo(TipoFaixa::Detalhe))
        linhas << f->textos();
    const QList<QStringList> esperadas{
        {"V001", "01/01/2020", "5a 0m 2d", "01/10/2022", "IA", "T010", "", "15/11/2022", "P", "15/07/2023", "GEM", "F"},
        {" ", " ", "", "01/09/2023", "MC", "T010", "", "", "V", "", "", ""},
        QStringList(12, QString()),
        {"V002", "15/06/2023", "1a 6m 21d", "01/01/2023", "IA", "T010", "", "", "P", "", "", ""},
        QStringList(12, QString()),
        {"V003", "01/01/2020", "5a 0m 2d", "01/02/2023", "MO", "", "", "", "V", "", "", ""},
        QStringList(12, QString()),
        {"V004", "", "", "01/03/2023", "IA", "T010", "", "", "P", "", "", ""}};
    EXPECT_EQ(linhas, esperadas);
}

TEST_F(RelatoriosReproducao, FemaleEvaluationPrintsTheWorkedExample)
{
    animal(30, "V030", "F");
    animal(31, "V031", "F");
    parto(30, 2, "2021-02-15", "2020-04-10");   // given first: the order of the rows does not matter
    parto(30, 1, "2020-01-10", "2019-04-10");
    parto(30, 3, "2020-06-01", "2019-05-01", 5); // stillborn: not evaluated
    diagnostico(30, "2020-05-20", "2020-04-10");
    diagnostico(30, "2020-03-01", "2020-02-01", "N");
    parto(31, 1, "2020-03-01", "2019-06-01");    // no diagnosis after it: not evaluated

    TipoAvaliacaoFemeas avaliacao;
    ExecucaoRelatorio e = execucao({}, D("2019-01-01"), D("2020-12-31"));
    Consulta q(bd.nomeConexao());
    abrir(avaliacao, e, q);
    ASSERT_FALSE(avaliacao.avaliar(e, q).isValid());
    const GradeRelatorio &c = avaliacao.avaliacao.calculos;
    ASSERT_GE(c.size(), 4);
    EXPECT_EQ(c[1].mid(0, 10), (QStringList{"V030", "1", "10/01/2020", "6", "20/05/2020", "131", "10/04/2020", "91",
                                            "15/02/2021", "402"}));
    EXPECT_EQ(c[3].mid(3, 8), (QStringList{"MÉDIAS", "", "131,00", "", "91,00", "", "402,00", "2"}));

    ASSERT_EQ(rodar("AVALIACAO_REPRODUTIVA_FEMEAS", e), FimRelatorio::Entregue);
    const ModeloPaginas &m = previas.modelos.back();
    const FaixaImpressa *linha = m.faixasDoTipo(TipoFaixa::Detalhe).at(0);
    EXPECT_EQ(linha->textos(), (QStringList{"V030", "2", "402,00", "91,00"}));
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Detalhe).size(), 1u);
    EXPECT_TRUE(m.faixasDoTipo(TipoFaixa::Titulo).at(0)->textos().contains(
        QStringLiteral("****************  MÉDIAS  ****************")));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), (QStringList{"Total de Animais: 1"}));
}

// A generated herd: cows whose codes differ by case, accent and length and
// repeat, each with one to three calvings a year or so apart, most followed
// by a positive diagnosis; the rows stored in no order. The summary has
// every cow with a diagnosis once, in the order the engine gives the codes
// (the language's, then the key), with the means worked out from the
// generated dates.
TEST_F(RelatoriosReproducao, FemaleEvaluationOfAGeneratedHerdListsEachCowInCodeOrderWithHerMeans)
{
    std::mt19937 sorte(9617);
    const auto ate = [&sorte](int n) { return int(sorte() % unsigned(n)); };
    const QStringList pedacos{"a", "A", "á", "Á", "b", "B", "1", "10", "0", "ç", "c", "Ñ", "n"};
    struct Parto
    {
        int vaca, nro;
        QDate data, cobertura;
        std::optional<std::pair<QDate, QDate>> diagnostico; // date, its covering
    };
    struct Esperado
    {
        qint64 coberturas = 0, ieps = 0;
        int nCoberturas = 0, nIeps = 0, partos = 0;
        QString codigo;
    };
    std::vector<Parto> partos;
    std::map<int, Esperado> esperados;   // the cows with a diagnosis
    const int Vacas = 1500;
    {
        QSqlDatabase banco = bd.banco();
        ASSERT_TRUE(banco.transaction());
        QSqlQuery a(banco);
        ASSERT_TRUE(a.prepare(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, "
                                             "ORIGEM, FG_ID_CATEGORIA) VALUES (?, ?, ?, 'F', 1, 'N', 17)")));
        for (int v = 0; v < Vacas; ++v) {
            QString codigo;
            for (int i = 0, n = 1 + ate(3); i < n; ++i)
                codigo += pedacos.at(ate(int(pedacos.size())));
            a.addBindValue(3000 + v);
            a.addBindValue(codigo);
            a.addBindValue(QStringLiteral("N%1").arg(v));
            ASSERT_TRUE(a.exec()) << a.lastError().text().toStdString();
            // The cow's calvings; each interval runs from a calving to the
            // first positive diagnosis dated after it (a later calving's when
            // hers has none).
            QDate data = D("2015-01-01").addDays(ate(1200));
            std::vector<Parto> daVaca;
            for (int j = 0, n = 1 + ate(3); j < n; ++j) {
                Parto p{3000 + v, j + 1, data, data.addDays(-283), std::nullopt};
                if (ate(5) > 0) {
                    const int cobertura = 40 + ate(60);
                    p.diagnostico = std::pair{data.addDays(cobertura + 30 + ate(60)), data.addDays(cobertura)};
                }
                daVaca.push_back(p);
                data = data.addDays(380 + ate(60));
            }
            Esperado e;
            e.codigo = codigo;
            e.partos = int(daVaca.size());
            for (size_t j = 0; j < daVaca.size(); ++j) {
                for (size_t k = j; k < daVaca.size(); ++k) {
                    if (daVaca[k].diagnostico) {
                        e.coberturas += daVaca[j].data.daysTo(daVaca[k].diagnostico->second);
                        ++e.nCoberturas;
                        break;
                    }
                }
                if (j + 1 < daVaca.size()) {
                    e.ieps += daVaca[j].data.daysTo(daVaca[j + 1].data);
                    ++e.nIeps;
                }
            }
            partos.insert(partos.end(), daVaca.begin(), daVaca.end());
            if (e.nCoberturas > 0)
                esperados[3000 + v] = e;
        }
        std::shuffle(partos.begin(), partos.end(), sorte);
        QSqlQuery pa(banco), di(banco);
        ASSERT_TRUE(pa.prepare(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, "
                                              "DATA_COBERTURA, FG_ID_TIPO_PARTO, SEXO_CRIA) VALUES (?, ?, ?, ?, ?, 6, 'M')")));
        ASSERT_TRUE(di.prepare(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, "
                                              "DATA_COBERTURA, PRENHA) VALUES (?, ?, ?, ?, 'S')")));
        for (const Parto &p : partos) {
            for (const QVariant &v : QVariantList{++m_id, p.vaca, p.nro, p.data, p.cobertura})
                pa.addBindValue(v);
            ASSERT_TRUE(pa.exec()) << pa.lastError().text().toStdString();
            if (p.diagnostico) {
                for (const QVariant &v : QVariantList{++m_id, p.vaca, p.diagnostico->first, p.diagnostico->second})
                    di.addBindValue(v);
                ASSERT_TRUE(di.exec()) << di.lastError().text().toStdString();
            }
        }
        ASSERT_TRUE(banco.commit());
    }
    const QLocale antes;
    struct Restaurar
    {
        QLocale l;
        ~Restaurar() { QLocale::setDefault(l); }
    } restaurar{antes};
    for (const QLocale &idioma : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Spanish, QLocale::Colombia)}) {
        SCOPED_TRACE(idioma.name().toStdString());
        QLocale::setDefault(idioma);
        // The engine's order of the cows' codes.
        QStringList esperadas;
        {
            QSqlQuery q(bd.banco());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL >= 3000 ORDER BY ")
                               + ChaveOrdemIdioma(QStringLiteral("COD_ANIMAL")) + QStringLiteral(", ID_ANIMAL")));
            const auto media = [](qint64 soma, int n) {
                return n == 0 ? QStringLiteral("0,00") : QString::number(double(soma) / n, 'f', 2).replace(u'.', u',');
            };
            while (q.next()) {
                const auto it = esperados.find(q.value(0).toInt());
                if (it == esperados.end())
                    continue;
                const Esperado &e = it->second;
                esperadas << QStringList{e.codigo, media(e.coberturas, e.nCoberturas), media(e.ieps, e.nIeps),
                                         QString::number(e.partos)}
                                 .join(QLatin1Char('|'));
            }
        }
        ASSERT_GT(esperadas.size(), Vacas / 2);

        TipoAvaliacaoFemeas avaliacao;
        ExecucaoRelatorio e = execucao({}, D("2010-01-01"), D("2030-12-31"));
        Consulta q(bd.nomeConexao());
        abrir(avaliacao, e, q);
        ASSERT_FALSE(avaliacao.avaliar(e, q, false).isValid());
        QStringList obtidas;
        for (const QStringList &l : avaliacao.avaliacao.resumo)
            obtidas << l.join(QLatin1Char('|'));
        EXPECT_EQ(avaliacao.avaliacao.vacasAvaliadas, int(esperadas.size()));
        EXPECT_EQ(obtidas.join(QLatin1Char('\n')).toStdString(), esperadas.join(QLatin1Char('\n')).toStdString());

        // From F1: the first pages from the first cows, before the rest are
        // evaluated; the same lines (animal, calvings, the two means) and total.
        const std::shared_ptr<PaginasAosPoucos> paginas = rodarAosPoucos("AVALIACAO_REPRODUTIVA_FEMEAS", e);
        ASSERT_TRUE(paginas);
        EXPECT_LT(paginas->primeiras, int(esperadas.size()) / 2);
        QStringList impressas, impressasEsperadas;
        for (const FaixaImpressa *f : paginas->modelo.faixasDoTipo(TipoFaixa::Detalhe))
            impressas << f->textos().join(u'|');
        for (const QString &l : esperadas) {
            const QStringList c = l.split(u'|');
            impressasEsperadas << QStringList{c[0], c[3], c[2], c[1]}.join(u'|');
        }
        EXPECT_EQ(impressas.join(u'\n').toStdString(), impressasEsperadas.join(u'\n').toStdString());
        EXPECT_EQ(TextosDe(paginas->modelo, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")),
                  QStringList{QStringLiteral("Total de Animais: %1").arg(esperadas.size())});
        ExpectNenhumaLeituraAParte();
    }
}

// A herd past the first cows the evaluation prints before the rest: when
// none of those can be evaluated, the cows after them are still printed;
// when none at all can, nothing is found (message 63) and no preview opens.
TEST_F(RelatoriosReproducao, FemaleEvaluationFindsItsCowsPastTheFirstOnesOrSaysNoneWere)
{
    executar(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 450) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
        "VALUES (5000 + :i, 'E' || LPAD(:i, 4, '0'), 'EN' || :i, 'F', 1, 'N', 17); "
        "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, SEXO_CRIA) "
        "VALUES (50000 + :i, 5000 + :i, 1, DATE '2020-01-10', DATE '2019-04-10', 6, 'M'); "
        "i = i + 1; END END"));
    ExecucaoRelatorio e = execucao({}, D("2019-01-01"), D("2020-12-31"));
    ASSERT_EQ(rodar("AVALIACAO_REPRODUTIVA_FEMEAS", e), FimRelatorio::Vazio);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 63u);
    EXPECT_TRUE(previas.modelos.empty());

    // Diagnoses of the last three cows only.
    for (int i = 447; i < 450; ++i)
        diagnostico(5000 + i, "2020-05-20", "2020-04-10");
    ASSERT_EQ(rodar("AVALIACAO_REPRODUTIVA_FEMEAS", e), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    QStringList impressas;
    for (const FaixaImpressa *f : previas.modelos.back().faixasDoTipo(TipoFaixa::Detalhe))
        impressas << f->textos().join(u'|');
    EXPECT_EQ(impressas, (QStringList{"E0447|1|0,00|91,00", "E0448|1|0,00|91,00", "E0449|1|0,00|91,00"}));
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Resumo, QStringLiteral("lbTOTAL")),
              QStringList{QStringLiteral("Total de Animais: 3")});
}

TEST_F(RelatoriosReproducao, BullFollowUpGivesCalvingRateAndServiceIndex)
{
    animal(10, "T010", "M");
    animal(11, "T011", "M");
    const char controles[] = {'3', '3', '3', '3', '2', '2', '1', '1', '0', '4'};
    for (int i = 0; i < 10; ++i) {
        animal(20 + i, QStringLiteral("V%1").arg(20 + i).toLatin1().constData(), "F");
        cobertura(20 + i, "2022-03-01", controles[i], 10);
    }
    cobertura(20, "2022-05-01", '1', 11);
    cobertura(21, "2022-05-01", '0', 11);
    cobertura(22, "2021-05-01", '3', 10);   // outside the period

    ExecucaoRelatorio e = execucao({}, D("2022-01-01"), D("2022-12-31"));
    ASSERT_EQ(rodar("ACOMPANHAMENTO_MACHOS", e), FimRelatorio::Entregue);
    const ModeloPaginas &m = previas.modelos.back();
    const auto linhas = m.faixasDoTipo(TipoFaixa::Detalhe);
    ASSERT_EQ(linhas.size(), 2u);   // the last bull is printed too
    EXPECT_EQ(linhas[0]->textos(), (QStringList{"T010", "10", "2", "2", "1", "4", "1", "40,00", "2,50"}));
    EXPECT_EQ(linhas[1]->textos(), (QStringList{"T011", "2", "0", "1", "1", "0", "0", "0,00", "0,00"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), (QStringList{"Total de Animais: 2"}));
}

TEST_F(RelatoriosReproducao, ReproductiveIndicesCountOverTheHerdSelection)
{
    for (int i = 0; i < 120; ++i)
        animal(100 + i, QStringLiteral("A%1").arg(100 + i).toLatin1().constData(), i % 2 ? "M" : "F");
    // Three of them died: their write-offs, and the category of the dead.
    for (int i = 0; i < 3; ++i) {
        executar(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, DATA) VALUES "
                                "(?, ?, '0', ?)"),
                 {++m_id, 101 + 2 * i, D("2024-03-01")});
        executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = ?"), {101 + 2 * i});
    }
    parto(100, 1, "2024-02-01", "2023-05-01", 6);
    parto(102, 1, "2024-02-02", "2023-05-02", 5);
    parto(104, 1, "2024-02-03", "2023-05-03", 8);
    parto(106, 1, "2024-02-04", "2023-05-04", 3);
    diagnostico(100, "2024-01-10", "2023-05-01");   // its covering brought a birth
    diagnostico(108, "2024-01-11", "2023-06-01");   // no birth from it

    ExecucaoRelatorio e = execucao({}, D("2024-01-01"), D("2024-12-31"));
    IndicesReprodutivos r;
    ASSERT_FALSE(CalcularIndicesReprodutivos(e.filtro, e.conexao, r).isValid());
    // Neonatal: the stillborn calf (type 5) against the live ones (6 and 3);
    // the abortion (type 8) is neither.
    EXPECT_EQ(r.colunas.mid(1),
              (QStringList{"2", "1", "50,00", "0", "0", "0", "3", "120", "2,50", "1", "2", "50,00"}));

    ASSERT_EQ(rodar("INDICES", e), FimRelatorio::Entregue);
    const ModeloPaginas &m = previas.modelos.back();
    const auto detalhe = m.faixasDoTipo(TipoFaixa::Detalhe);
    ASSERT_EQ(detalhe.size(), 1u);
    EXPECT_EQ(detalhe[0]->texto(QStringLiteral("lbC9")), QStringLiteral("2,50"));
    EXPECT_EQ(detalhe[0]->texto(QStringLiteral("lbC6")), QStringLiteral("0"));
    EXPECT_EQ(detalhe[0]->texto(QStringLiteral("lbSECAO3")), QStringLiteral("********** Taxa de Mortalidade **********"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")),
              (QStringList{"RELATÓRIO DE ÍNDICES REPRODUTIVOS"}));
    ExpectPdf(m);

    // Only the females: deaths were all of males.
    e.filtro.machos = false;
    ASSERT_FALSE(CalcularIndicesReprodutivos(e.filtro, e.conexao, r).isValid());
    EXPECT_EQ(r.colunas.mid(7, 3), (QStringList{"0", "60", "0,00"}));
}

TEST_F(RelatoriosReproducao, ReproductiveIndicesTellTheDiagnosisDateFromItsCoveringDate)
{
    for (const int id : {200, 202, 204, 206})
        animal(id, QStringLiteral("V%1").arg(id).toLatin1().constData(), "F");
    diagnostico(200, "2025-01-05", "2024-11-01");   // covered in the period, diagnosed after it
    diagnostico(202, "2023-12-28", "2023-12-01");   // one pregnancy, diagnosed before and in the period
    diagnostico(202, "2024-01-20", "2023-12-01");
    diagnostico(204, "2024-03-01", "2024-02-01");   // both in the period, twice, and calved
    diagnostico(204, "2024-05-01", "2024-02-01");
    parto(204, 1, "2024-11-10", "2024-02-01");
    diagnostico(206, "2024-03-01", "2024-02-01", "N");

    ExecucaoRelatorio e = execucao({}, D("2024-01-01"), D("2024-12-31"));
    IndicesReprodutivos r;
    ASSERT_FALSE(CalcularIndicesReprodutivos(e.filtro, e.conexao, r).isValid());
    // Pregnancies diagnosed in the period (202, 204), the one that calved,
    // the rate; the females pregnant from coverings of the period (200, 204).
    EXPECT_EQ(r.colunas.mid(1, 4), (QStringList{"2", "1", "50,00", "2"}));
}

TEST_F(RelatoriosReproducao, FemaleEvaluationFromTheFilterWindowToAPdf)
{
    animal(30, "V030", "F");
    parto(30, 1, "2020-01-10", "2019-04-10");
    parto(30, 2, "2021-02-15", "2020-04-10");
    diagnostico(30, "2020-05-20", "2020-04-10");
    CodigoFazenda = QStringLiteral("TAG");

    TipoListagem = QStringLiteral("AVALIACAO_REPRODUTIVA_FEMEAS");
    auto *j = new TfmLSTANI(bd.nomeConexao());
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    EXPECT_FALSE(j->ckMACHO->isChecked());
    EXPECT_FALSE(j->ckMACHO->isEnabled());
    EXPECT_TRUE(j->ckFEMEA->isChecked());
    EXPECT_TRUE(j->dtPES1->isEnabled());
    if (j->ckMAN->isChecked())
        QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    // The covering period typed day, month, year.
    for (const auto &[data, texto] : {std::pair{j->dtPES1, "01012019"}, std::pair{j->dtPES2, "31122020"}}) {
        data->setFocus();
        data->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(data, QLatin1String(texto));
    }
    ASSERT_EQ(j->dtPES1->date(), D("2019-01-01"));
    ASSERT_EQ(j->dtPES2->date(), D("2020-12-31"));
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Detalhe).at(0)->textos(), (QStringList{"V030", "2", "402,00", "91,00"}));
    EXPECT_EQ(m.titulo, QStringLiteral("Avaliação Reprodutiva (Fêmeas)"));

    ExpectPdf(m);
    QTest::keyClick(j, Qt::Key_F2);
}

TEST_F(RelatoriosReproducao, FilterWindowSetsUpThePeriodAndTheBoxesOfEachKind)
{
    struct Caso
    {
        const char *tipo;
        bool diagnostico;   // cbCOB shown
        bool macho, machoHabilitado, femea;
    };
    const Caso casos[] = {
        {"COBERTURAS", true, false, false, true},
        {"REPRODUCAO", true, false, false, true},
        {"ACOMPANHAMENTO_MACHOS", false, true, false, false},
        {"AVALIACAO_REPRODUTIVA_FEMEAS", false, false, false, true},
        {"INDICES", false, true, true, true},
    };
    for (const Caso &c : casos) {
        TipoListagem = QLatin1String(c.tipo);
        auto *j = new TfmLSTANI(bd.nomeConexao());
        j->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
        EXPECT_FALSE(j->ckPESO->isVisible()) << c.tipo;
        EXPECT_TRUE(j->dtPES1->isEnabled()) << c.tipo;
        EXPECT_TRUE(j->dtPES2->isEnabled()) << c.tipo;
        EXPECT_FALSE(j->edPES1->isVisible()) << c.tipo;
        EXPECT_EQ(j->cbCOB->isVisible(), c.diagnostico) << c.tipo;
        if (c.diagnostico) {
            EXPECT_EQ(j->cbCOB->currentIndex(), 2) << c.tipo;   // "Todas"
        }
        EXPECT_EQ(j->ckMACHO->isChecked(), c.macho) << c.tipo;
        EXPECT_EQ(j->ckMACHO->isEnabled(), c.machoHabilitado) << c.tipo;
        EXPECT_EQ(j->ckFEMEA->isChecked(), c.femea) << c.tipo;
        EXPECT_TRUE(j->btIMP->isEnabled()) << c.tipo;
        QTest::keyClick(j, Qt::Key_F2);
    }
}

// Every report ordered by animal sorts the animals as the language does and
// as the report grids do (OrdenarGrade): accents beside their letter, case
// ignored, a code that begins a longer one after it; by internal number and
// by management name alike; in Portuguese and in Spanish (Ñ a letter of its
// own after N, on paper as in the grids), the Spanish order also on a farm
// whose database lacks the Spanish collation (one never brought up to date).
TEST_F(RelatoriosReproducao, EveryReportByAnimalSortsAsTheLanguageAndTheGridsDo)
{
    const QLocale antes;
    struct Restaurar
    {
        QLocale l;
        ~Restaurar() { QLocale::setDefault(l); }
    } restaurar{antes};

    struct Idioma
    {
        QLocale local;
        QStringList codigos, esperado;
        bool semColacao = false;   // the farm's database without UNICODE_ES_CI
    };
    const Idioma idiomas[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), {"Boi", "abelha", "A1", "Ábaco", "A10"},
         {"A10", "A1", "Ábaco", "abelha", "Boi"}},
        {QLocale(QLocale::Spanish, QLocale::Colombia), {"Ñandu", "nube", "Nandu", "ñu", "Noa"},
         {"Nandu", "Noa", "nube", "Ñandu", "ñu"}},
        {QLocale(QLocale::Spanish, QLocale::Colombia), {"Ñandu", "nube", "Nandu", "ñu", "Noa", "Ñ1", "N1"},
         {"N1", "Nandu", "Noa", "nube", "Ñ1", "Ñandu", "ñu"}, true},
    };
    for (const Idioma &idioma : idiomas) {
        SCOPED_TRACE(idioma.local.name().toStdString() + (idioma.semColacao ? " without the collation" : ""));
        QLocale::setDefault(idioma.local);
        if (idioma.semColacao)
            executar(QStringLiteral("DROP COLLATION UNICODE_ES_CI"));
        executar(QStringLiteral("DELETE FROM COBERTURAS"));
        executar(QStringLiteral("DELETE FROM ANIMAIS WHERE ID_ANIMAL BETWEEN 40 AND 49"));
        const QStringList &codigos = idioma.codigos;
        for (int i = 0; i < codigos.size(); ++i) {
            const int id = 40 + i;
            // The management name is the code as well, so both orders can be seen.
            executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, "
                                    "FG_ID_CATEGORIA) VALUES (?, ?, ?, 'F', 1, 'N', 17)"),
                     {id, codigos[i], codigos[i]});
            cobertura(id, "2022-10-01", '3');   // calved before: a cow, not a heifer
            cobertura(id, "2023-09-20", '2');   // calves 01/07/2024, dries in May
            cobertura(id, "2024-03-01", '0');   // diagnosis due in April
        }
        // The grids' own order of these texts.
        GradeRelatorio grade{{QStringLiteral("n"), QStringLiteral("codigo")}};
        for (const QString &c : codigos)
            grade.append({QString(), c});
        ASSERT_TRUE(OrdenarGrade(grade, 1));
        const QStringList esperado = coluna(grade, 1);
        ASSERT_EQ(esperado, idioma.esperado);
        // The animals of a grid, each once, in the order they come.
        auto animais = [](const GradeRelatorio &g, int c) {
            QStringList r;
            for (int i = 1; i < g.size(); ++i) {
                const QString t = g[i].value(c).trimmed();
                if (!t.isEmpty() && !r.contains(t))
                    r << t;
            }
            return r;
        };
        for (const bool manejo : {false, true}) {
            SCOPED_TRACE(manejo ? "by management name" : "by internal number");
            struct Caso
            {
                const char *tipo;
                EscolhaPeriodo periodo;
                int coluna;
            };
            const Caso casos[] = {
                {"PARTOS", {D("2024-06-01"), D("2024-07-31"), 1}, 1},
                {"SECAGEM", {D("2024-04-01"), D("2024-06-30"), 1}, 0},
                {"DIAGNOSTICOS", {D("2024-04-01"), D("2024-04-30"), 1}, 0},
                {"COBERTURAS", {D("2024-01-01"), D("2024-12-31"), 1}, 0},
                // by date: the cows of one date by animal
                {"COBERTURAS", {D("2024-01-01"), D("2024-12-31"), 2}, 0},
            };
            for (const Caso &k : casos) {
                SCOPED_TRACE(std::string(k.tipo) + (k.periodo.ordem == 1 ? " by animal" : " by date"));
                ExecucaoRelatorio e = execucao(k.periodo, D("2024-01-01"), D("2024-12-31"));
                e.filtro.porManejo = manejo;
                e.filtro.cobertura = 2;
                std::unique_ptr<TipoRelatorio> tipo = RegistroTiposRelatorio::global().criar(QLatin1String(k.tipo));
                auto *periodo = dynamic_cast<TipoPeriodoReproducao *>(tipo.get());
                ASSERT_NE(periodo, nullptr);
                Consulta q(bd.nomeConexao());
                abrir(*periodo, e, q);
                periodo->hoje = D("2024-04-10");
                periodo->preencher(e, q);
                EXPECT_EQ(animais(periodo->grade, k.coluna), esperado);
            }
            // The reproduction history.
            TipoReproducao reproducao;
            ExecucaoRelatorio e = execucao({}, D("2024-01-01"), D("2024-12-31"));
            e.filtro.porManejo = manejo;
            e.filtro.cobertura = 2;
            Consulta q(bd.nomeConexao());
            abrir(reproducao, e, q);
            reproducao.preencher(e, q);
            EXPECT_EQ(animais(reproducao.grade, 1), esperado);
            // The animal list, as it is read and laid out.
            ExecucaoRelatorio lista = execucao();
            lista.filtro.porManejo = manejo;
            lista.perguntas.tipoRelatorio = [](int) { return std::optional<int>(2); };
            ASSERT_EQ(rodar("ANIMAIS", lista), FimRelatorio::Entregue);
            QStringList impressos;
            for (const QString &t : TextosDe(previas.modelos.back(), TipoFaixa::Detalhe,
                                                manejo ? QStringLiteral("lbNOME") : QStringLiteral("lbCOD_ANIMAL")))
                if (!t.trimmed().isEmpty())
                    impressos << t.trimmed();
            EXPECT_EQ(impressos, esperado);
        }
    }
}

// The statements' Spanish order is the grids' and the Spanish collation's,
// with or without that collation in the database: Ñ (also written as N and
// a combining tilde) after every other N and before O, case ignored, a text
// after a longer one it begins, an empty one last.
TEST_F(RelatoriosReproducao, TheSpanishOrderOfTheStatementsIsTheGridsAndTheCollations)
{
    const QLocale antes;
    struct Restaurar
    {
        QLocale l;
        ~Restaurar() { QLocale::setDefault(l); }
    } restaurar{antes};
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const QStringList codigos{"Oso",   "Ñ",     "n",      "ñandu", "Nz",      "NÑA",    "nñe",       "Ñandú",
                              "Nandu", "nube",  "ÑA10",   "ña1",   "Mañana",  "manana", "Manzana",   "añejo",
                              "anejo", "anzuelo", "",     "o",     "N\u0303a", "NNZ",  "ñz",        "Ñ1"};
    for (int i = 0; i < codigos.size(); ++i)
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, "
                                "FG_ID_CATEGORIA) VALUES (?, ?, ?, 'F', 1, 'N', 17)"),
                 {500 + i, codigos[i], codigos[i]});
    const auto ordem = [this](const QString &chave) {
        QSqlQuery q(bd.banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL >= 500 ORDER BY ") + chave
                           + QStringLiteral(", ID_ANIMAL")))
            << q.lastError().text().toStdString();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r.join(QLatin1Char(' ')).toStdString();
    };
    GradeRelatorio grade{{QStringLiteral("n"), QStringLiteral("codigo")}};
    for (const QString &c : codigos)
        grade.append({QString(), c});
    ASSERT_TRUE(OrdenarGrade(grade, 1));
    const std::string daGrade = coluna(grade, 1).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ordem(QStringLiteral("(COALESCE(COD_ANIMAL, '') || '\uFFFF') COLLATE UNICODE_ES_CI")), daGrade);
    EXPECT_EQ(ordem(ChaveOrdemIdioma(QStringLiteral("COD_ANIMAL"))), daGrade);
    executar(QStringLiteral("DROP COLLATION UNICODE_ES_CI"));
    EXPECT_EQ(ordem(ChaveOrdemIdioma(QStringLiteral("COD_ANIMAL"))), daGrade);
}

// A hand farm with the cases the history and the bull follow-up must get
// right, each row written out by hand: twins on one covering (the row with
// the lower key gives the calving), a covering without diagnosis, two
// coverings before one calving, a covering found empty and then pregnant, a
// diagnosis without an answer, a calving without covering, an inseminator,
// a covering without bull and one without kind, a bull without coverings in
// the period, a dead and a sold cow and bull, coverings outside the period,
// a code that begins a longer one.
class FazendaDeMao : public RelatoriosReproducao
{
protected:
    void SetUp() override
    {
        RelatoriosReproducao::SetUp();
        const struct
        {
            int id;
            const char *codigo, *sexo;
            int categoria;
        } animais[] = {{10, "T001", "M", 17}, {11, "T002", "M", 5},  {12, "T003", "M", 17}, {13, "T004", "M", 14},
                       {1, "V1", "F", 17},    {2, "V2", "F", 17},    {3, "V3", "F", 17},    {4, "V4", "F", 17},
                       {5, "V5", "F", 5},     {6, "V6", "F", 17},    {8, "V10", "F", 14}};
        for (const auto &a : animais) {
            animal(a.id, a.codigo, a.sexo);
            executar("UPDATE ANIMAIS SET FG_ID_CATEGORIA = ? WHERE ID_ANIMAL = ?", {a.categoria, a.id});
        }
        executar("UPDATE ANIMAIS SET DATA_NASCIMENTO = ? WHERE ID_ANIMAL = 1", {D("2019-01-01")});
        executar("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, LOGIN, NOME) VALUES (77, 'joao', 'JOAO')");

        cobertura(1, "2022-03-01", '3', 10);   // twins
        executar("UPDATE COBERTURAS SET FG_ID_FUNCIONARIO = 77 WHERE ID_COBERTURA = ?", {m_id});
        parto(1, 1, "2022-12-10", "2022-03-01", 4, "M");
        executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, "
                 "SEXO_CRIA) VALUES (1, 1, 1, ?, ?, 4, 'F')",
                 {D("2022-12-11"), D("2022-03-01")});   // written second, the lower key
        diagnostico(1, "2022-04-15", "2022-03-01");
        cobertura(1, "2023-02-01", '0', 12);   // after the period

        cobertura(2, "2022-05-01", '0', 11, '0');   // no diagnosis
        executar("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
                 "VALUES (?, 2, ?, NULL, 11, '1', 2)",
                 {++m_id, D("2022-09-01")});   // without kind

        cobertura(3, "2022-02-01", '1', 10);   // two coverings before one calving
        diagnostico(3, "2022-03-15", "2022-02-01", "N");
        cobertura(3, "2022-04-01", '3', 13);
        diagnostico(3, "2022-05-01", "2022-04-01", "N");   // found empty, then pregnant
        diagnostico(3, "2022-06-01", "2022-04-01", "S");
        parto(3, 1, "2023-01-10", "2022-04-01", 6, "M");

        parto(4, 1, "2022-04-20", "2021-07-07", 6, "F");   // a calving without covering
        cobertura(4, "2022-08-01", '2', 10);
        executar("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                 "VALUES (?, 4, ?, ?, NULL)",
                 {++m_id, D("2022-09-01"), D("2022-08-01")});
        diagnostico(4, "2022-09-10", "2022-08-01", "S");
        diagnostico(4, "2022-09-20", "2022-08-01", "N");

        cobertura(5, "2022-06-01", '4', 10, '2');   // a dead cow; a diagnosis without an answer
        executar("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                 "VALUES (?, 5, ?, ?, NULL)",
                 {++m_id, D("2022-07-01"), D("2022-06-01")});

        cobertura(6, "2021-05-01", '3', 12);   // before the period
        parto(6, 1, "2022-02-10", "2021-05-01");

        cobertura(8, "2022-10-01", '1');       // no bull, given before the earlier one
        cobertura(8, "2022-07-01", '0', 13);
    }

    // The history's grid, row 0 left out, the age column apart.
    static GradeRelatorio semTitulos(const GradeRelatorio &g)
    {
        GradeRelatorio r;
        for (int i = 1; i < g.size(); ++i)
            r << g[i].mid(0, 12);
        return r;
    }
};

TEST_F(FazendaDeMao, ReproductionHistoryPrintsEachCoveringAsCountedByHand)
{
    const QStringList vazia(12, QString());
    struct Caso
    {
        const char *nome;
        int cobertura;
        bool semInativos, manejo;
        GradeRelatorio esperada;
        int animais;
    };
    const Caso casos[] = {
        {"every covering",
         2,
         false,
         false,
         {{"8", "V10", "", "01/07/2022", "IA", "T004", "", "", "", "", "", ""},
          {" ", " ", " ", "01/10/2022", "IA", "", "", "", "V", "", "", ""},
          vazia,
          {"1", "V1", "01/01/2019", "01/03/2022", "IA", "T001", "joao", "15/04/2022", "P", "11/12/2022", "GEM", "F"},
          vazia,
          {"2", "V2", "", "01/05/2022", "MC", "T002", "", "", "", "", "", ""},
          {" ", " ", " ", "01/09/2022", "", "T002", "", "", "V", "", "", ""},
          vazia,
          {"3", "V3", "", "01/02/2022", "IA", "T001", "", "15/03/2022", "V", "", "", ""},
          {" ", " ", " ", "01/04/2022", "IA", "T004", "", "01/06/2022", "P", "10/01/2023", "NOR", "M"},
          vazia,
          {"4", "V4", "", "01/08/2022", "IA", "T001", "", "10/09/2022", "P", "", "", ""},
          vazia,
          {"5", "V5", "", "01/06/2022", "MO", "T001", "", "01/07/2022", "P", "", "", ""}},
         6},
        {"dead and sold left out",
         2,
         true,
         false,
         {{"1", "V1", "01/01/2019", "01/03/2022", "IA", "T001", "joao", "15/04/2022", "P", "11/12/2022", "GEM", "F"},
          vazia,
          {"2", "V2", "", "01/05/2022", "MC", "T002", "", "", "", "", "", ""},
          {" ", " ", " ", "01/09/2022", "", "T002", "", "", "V", "", "", ""},
          vazia,
          {"3", "V3", "", "01/02/2022", "IA", "T001", "", "15/03/2022", "V", "", "", ""},
          {" ", " ", " ", "01/04/2022", "IA", "T004", "", "01/06/2022", "P", "10/01/2023", "NOR", "M"},
          vazia,
          {"4", "V4", "", "01/08/2022", "IA", "T001", "", "10/09/2022", "P", "", "", ""}},
         4},
        {"empty coverings",
         1,
         false,
         false,
         {{"8", "V10", "", "01/10/2022", "IA", "", "", "", "V", "", "", ""},
          vazia,
          {"2", "V2", "", "01/09/2022", "", "T002", "", "", "V", "", "", ""},
          vazia,
          {"3", "V3", "", "01/02/2022", "IA", "T001", "", "15/03/2022", "V", "", "", ""}},
         3},
        {"pregnant coverings, by management name",
         0,
         false,
         true,
         {{"4", "N4", "", "01/08/2022", "IA", "N10", "", "10/09/2022", "P", "", "", ""}},
         1},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        TipoReproducao reproducao;
        reproducao.hoje = D("2024-01-01");
        ExecucaoRelatorio e = execucao({}, D("2022-01-01"), D("2022-12-31"));
        e.filtro.cobertura = k.cobertura;
        e.filtro.semInativos = k.semInativos;
        e.filtro.porManejo = k.manejo;
        Consulta q(bd.nomeConexao());
        abrir(reproducao, e, q);
        reproducao.preencher(e, q);
        EXPECT_EQ(semTitulos(reproducao.grade), k.esperada);
        EXPECT_EQ(e.totalAnimais, k.animais);
        // The age beside the first line of the one cow with a birth date.
        for (int i = 1; i < reproducao.grade.size(); ++i)
            EXPECT_EQ(reproducao.grade[i][12].isEmpty(), reproducao.grade[i][2] != QLatin1String("01/01/2019"));
    }
}

TEST_F(FazendaDeMao, BullFollowUpCountsEachBullsCoveringsAsCountedByHand)
{
    // Code, coverings, pregnant, empty, open, calved, aborted, % calved,
    // services per calving, name; a covering without kind is counted in
    // the coverings only.
    const QStringList t001{"T001", "4", "1", "1", "0", "1", "1", "25,00", "4,00", "N10"};
    const QStringList t002{"T002", "2", "0", "0", "1", "0", "0", "0,00", "0,00", "N11"};
    const QStringList t004{"T004", "2", "0", "0", "1", "1", "0", "50,00", "2,00", "N13"};
    for (const bool semInativos : {false, true}) {
        SCOPED_TRACE(semInativos ? "dead left out" : "every bull");
        TipoAcompanhamentoMachos machos;
        ExecucaoRelatorio e = execucao({}, D("2022-01-01"), D("2022-12-31"));
        e.filtro.semInativos = semInativos;
        Consulta q(bd.nomeConexao());
        abrir(machos, e, q);
        machos.preencher(e, q);
        // The dead bull that only mated is left out; the sold one whose
        // semen served stays.
        const GradeRelatorio touros = semInativos ? GradeRelatorio{t001, t004} : GradeRelatorio{t001, t002, t004};
        EXPECT_EQ(machos.touros.mid(1), touros);
        EXPECT_EQ(e.totalAnimais, touros.size());
        QStringList coberturas;
        for (int i = 1; i < machos.coberturas.size(); ++i)
            coberturas << machos.coberturas[i].join(QLatin1Char('|'));
        coberturas.sort();
        QStringList esperadas{"10|T001|N10|1|1|N3", "10|T001|N10|1|2|N4", "10|T001|N10|1|3|N1",
                              "10|T001|N10|2|4|N5", "13|T004|N13|1|0|N8", "13|T004|N13|1|3|N3"};
        if (!semInativos)
            esperadas << "11|T002|N11|0|0|N2" << "11|T002|N11||1|N2";
        esperadas.sort();
        EXPECT_EQ(coberturas, esperadas);
    }
}

// A farm of 12 bulls (every fourth dead) and 300 cows with three coverings
// each over three years, of every control and kind (some without a kind),
// calvings with twins whose second row has the lower key, diagnoses.
class FazendaSemeada : public RelatoriosReproducao
{
protected:
    void SetUp() override
    {
        RelatoriosReproducao::SetUp();
        executar(
            "EXECUTE BLOCK AS "
            "DECLARE i INTEGER = 0; DECLARE j INTEGER; DECLARE k INTEGER = 5000; DECLARE d DATE; DECLARE c INTEGER; "
            "BEGIN "
            "  WHILE (i < 12) DO BEGIN "
            "    INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
            "    VALUES (1000 + :i, 'T' || LPAD(:i, 3, '0'), 'TN' || :i, 'M', 1, 'N', "
            "            CASE WHEN MOD(:i, 4) = 3 THEN 5 ELSE 17 END); "
            "    i = i + 1; "
            "  END "
            "  i = 0; "
            "  WHILE (i < 300) DO BEGIN "
            "    INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
            "    VALUES (2000 + :i, 'V' || LPAD(:i, 4, '0'), 'VN' || :i, 'F', 1, 'N', 17); "
            "    j = 0; "
            "    WHILE (j < 3) DO BEGIN "
            "      d = DATEADD(MOD(:i * 37 + :j * 151, 900) DAY TO DATE '2022-01-01'); "
            "      c = MOD(:i + :j * 7, 5); "
            "      k = k + 3; "
            "      INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
            "      VALUES (:k, 2000 + :i, :d, CASE WHEN MOD(:i + :j, 4) = 3 THEN NULL ELSE MOD(:i + :j, 3) END, "
            "              1000 + MOD(:i * 7 + :j, 12), :c, :j + 1); "
            "      IF (c = 3) THEN BEGIN "
            "        INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, "
            "                            SEXO_CRIA) VALUES (:k, 2000 + :i, :j + 1, DATEADD(285 DAY TO :d), :d, 6, 'M'); "
            "        IF (MOD(:i, 2) = 0) THEN "
            "          INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, "
            "                              SEXO_CRIA) VALUES (:k - 1, 2000 + :i, :j + 1, DATEADD(286 DAY TO :d), :d, 4, 'F'); "
            "      END "
            "      IF (c > 0) THEN "
            "        INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
            "        VALUES (:k, 2000 + :i, DATEADD(40 DAY TO :d), :d, CASE WHEN :c = 1 THEN 'N' ELSE 'S' END); "
            "      j = j + 1; "
            "    END "
            "    i = i + 1; "
            "  END "
            "END");
    }
    QStringList linhasSql(const QString &sql, const QVariantList &valores)
    {
        QSqlQuery q(bd.banco());
        q.setForwardOnly(true);
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.value(i).metaType().id() == QMetaType::QDate ? DataCurta(q.value(i).toDate())
                                                                       : q.value(i).toString().trimmed());
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // The history's covering lines, each as its cow and the given columns
    // joined by "|", sorted.
    static QStringList coberturasImpressas(const GradeRelatorio &grade, const QList<int> &colunas)
    {
        QStringList r;
        QString vaca;
        for (int i = 1; i < grade.size(); ++i) {
            const QStringList &l = grade[i];
            if (l.value(3).isEmpty())
                continue;   // the blank line between cows
            if (l.value(1).trimmed().size())
                vaca = l.value(1);
            QStringList campos{vaca};
            for (const int c : colunas)
                campos << l.value(c);
            r << campos.join(QLatin1Char('|'));
        }
        r.sort();
        return r;
    }
};

// The reproductive indices' counts over the seeded farm, with stillborn
// calves, abortions and births without a kind among its calvings, bulls
// with positive diagnoses and rows of an animal that is gone, against the
// counts of the rows worked out one by one: for two periods, every animal
// and the females only.
TEST_F(FazendaSemeada, ReproductiveIndicesCountWhatTheRowsGive)
{
    executar("UPDATE PARTOS SET FG_ID_TIPO_PARTO = 5 WHERE MOD(ID_PARTO, 7) = 0");
    executar("UPDATE PARTOS SET FG_ID_TIPO_PARTO = 8 WHERE MOD(ID_PARTO, 11) = 0");
    executar("UPDATE PARTOS SET FG_ID_TIPO_PARTO = NULL WHERE MOD(ID_PARTO, 13) = 0");
    for (int i = 0; i < 6; ++i) {
        diagnostico(1000 + i, "2022-09-01", "2022-07-01");
        diagnostico(1000 + i, "2023-02-01", "2022-07-01");
    }
    diagnostico(99999, "2022-09-01", "2022-07-01");
    cobertura(99999, "2022-07-01", '2');
    parto(99999, 1, "2023-04-01", "2022-07-01", 6);

    QHash<int, QString> sexos;
    for (const QString &l : linhasSql(QStringLiteral("SELECT ID_ANIMAL, SEXO FROM ANIMAIS"), {}))
        sexos.insert(l.section(u'|', 0, 0).toInt(), l.section(u'|', 1, 1));
    struct Diagnostico
    {
        int vaca;
        QDate data, cobertura;
    };
    std::vector<Diagnostico> positivos;
    for (const QString &l : linhasSql(QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA FROM DIAGNOSTICOS "
                                                     "WHERE PRENHA = 'S'"), {}))
        positivos.push_back({l.section(u'|', 0, 0).toInt(), QDate::fromString(l.section(u'|', 1, 1), "dd/MM/yyyy"),
                             QDate::fromString(l.section(u'|', 2, 2), "dd/MM/yyyy")});
    const QStringList coberturas = linhasSql(QStringLiteral("SELECT FG_ID_ANIMAL, DATA FROM COBERTURAS"), {});
    const QStringList partos =
        linhasSql(QStringLiteral("SELECT FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO FROM PARTOS"), {});
    const auto data = [](const QString &linha, int i) { return QDate::fromString(linha.section(u'|', i, i), "dd/MM/yyyy"); };
    ASSERT_GT(positivos.size(), 300u);

    for (const auto &[inicio, fim] : {std::pair{D("2022-06-01"), D("2023-06-30")}, std::pair{D("2022-01-01"), D("2024-12-31")}}) {
        for (const bool soFemeas : {false, true}) {
            SCOPED_TRACE((inicio.toString(Qt::ISODate) + (soFemeas ? " females" : " every animal")).toStdString());
            const auto conta = [&](int vaca) {
                const auto s = sexos.constFind(vaca);
                return s != sexos.cend() && (!soFemeas || *s == QLatin1String("F"));
            };
            const auto noPeriodo = [&](const QDate &d) { return d.isValid() && d >= inicio && d <= fim; };
            // One pregnancy per cow and covering.
            std::map<std::pair<int, qint64>, std::pair<bool, bool>> prenhezes; // dated in, covered in the period
            for (const Diagnostico &d : positivos) {
                if (!conta(d.vaca) || !(noPeriodo(d.data) || noPeriodo(d.cobertura)))
                    continue;
                auto &p = prenhezes[{d.vaca, d.cobertura.toJulianDay()}];
                p.first = p.first || noPeriodo(d.data);
                p.second = p.second || noPeriodo(d.cobertura);
            }
            long long diagnosticos = 0, nascidos = 0, mortos = 0, vivos = 0;
            std::set<int> prenhas, cobertas;
            for (const auto &[chave, p] : prenhezes) {
                if (p.second)
                    prenhas.insert(chave.first);
                if (!p.first)
                    continue;
                ++diagnosticos;
                for (const QString &l : partos) {
                    if (l.section(u'|', 0, 0).toInt() == chave.first && data(l, 2).toJulianDay() == chave.second
                        && l.section(u'|', 3, 3) != QLatin1String("8")) {
                        ++nascidos;
                        break;
                    }
                }
            }
            for (const QString &l : coberturas)
                if (conta(l.section(u'|', 0, 0).toInt()) && noPeriodo(data(l, 1)))
                    cobertas.insert(l.section(u'|', 0, 0).toInt());
            for (const QString &l : partos) {
                if (!conta(l.section(u'|', 0, 0).toInt()) || !noPeriodo(data(l, 1)))
                    continue;
                const QString tipo = l.section(u'|', 3, 3);
                if (tipo == QLatin1String("5"))
                    ++mortos;
                else if (tipo != QLatin1String("8"))
                    ++vivos;
            }
            ASSERT_GT(mortos, 0);
            ASSERT_GT(nascidos, 0);

            ExecucaoRelatorio e = execucao({}, inicio, fim);
            e.filtro.machos = !soFemeas;
            IndicesReprodutivos r;
            ASSERT_FALSE(CalcularIndicesReprodutivos(e.filtro, e.conexao, r).isValid());
            const QList<int> colunas{1, 2, 4, 5, 10, 11};
            QStringList obtidos, esperados{QString::number(diagnosticos), QString::number(nascidos),
                                           QString::number(prenhas.size()), QString::number(cobertas.size()),
                                           QString::number(mortos), QString::number(vivos)};
            for (const int c : colunas)
                obtidos << r.colunas.at(c);
            EXPECT_EQ(obtidos.join(u' ').toStdString(), esperados.join(u' ').toStdString());
            EXPECT_EQ(r.colunas.at(3), TaxaIndice(nascidos, diagnosticos));
            EXPECT_EQ(r.colunas.at(12), TaxaIndice(mortos, vivos));
        }
    }
}

// The bull follow-up's figures of every bull against plain counts of his
// coverings of the period, with and without the dead bulls.
TEST_F(FazendaSemeada, BullFollowUpCountsAreThePlainCountsOfEachBull)
{
    const QDate inicio = D("2022-06-01"), fim = D("2023-12-31");
    for (const bool semMortos : {false, true}) {
        SCOPED_TRACE(semMortos ? "dead bulls left out" : "every bull");
        TipoAcompanhamentoMachos machos;
        ExecucaoRelatorio e = execucao({}, inicio, fim);
        e.filtro.semInativos = semMortos;
        Consulta q(bd.nomeConexao());
        abrir(machos, e, q);
        machos.preencher(e, q);
        QStringList impressos;
        for (int i = 1; i < machos.touros.size(); ++i)
            impressos << machos.touros[i].mid(0, 7).join(QLatin1Char('|'));
        impressos.sort();

        // The bulls with a covering of the period (a dead one only with an
        // insemination of the period), each with his counts.
        const QStringList touros = linhasSql(
            QStringLiteral("SELECT DISTINCT T.ID_ANIMAL FROM COBERTURAS C JOIN ANIMAIS T ON T.ID_ANIMAL = C.FG_ID_TOURO "
                           "WHERE C.DATA BETWEEN ? AND ? AND (? = 0 OR T.FG_ID_CATEGORIA <> 5 OR EXISTS (SELECT 1 "
                           "FROM COBERTURAS I WHERE I.FG_ID_TOURO = T.ID_ANIMAL AND I.TIPO = '1' AND I.DATA BETWEEN ? AND ?))"),
            {inicio, fim, semMortos ? 1 : 0, inicio, fim});
        ASSERT_GE(touros.size(), 8);
        QStringList esperados;
        for (const QString &t : touros) {
            QStringList figuras = linhasSql(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = ?"), {t});
            figuras += linhasSql(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_TOURO = ? AND DATA BETWEEN ? AND ?"),
                                 {t, inicio, fim});
            for (const char *controle : {"2", "1", "0", "3", "4"})
                figuras += linhasSql(QStringLiteral("SELECT COUNT(TIPO) FROM COBERTURAS WHERE FG_ID_TOURO = ? AND "
                                                    "CONTROLE = ? AND DATA BETWEEN ? AND ?"),
                                     {t, QLatin1String(controle), inicio, fim});
            esperados << figuras.join(QLatin1Char('|'));
        }
        esperados.sort();
        EXPECT_EQ(impressos, esperados);
        // One covering row per covering of the listed bulls in the period.
        int coberturas = 0;
        for (const QString &t : touros)
            coberturas += linhasSql(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_TOURO = ? AND DATA "
                                                   "BETWEEN ? AND ?"),
                                    {t, inicio, fim})
                              .value(0)
                              .toInt();
        EXPECT_EQ(machos.coberturas.size() - 1, coberturas);
    }
}

// The reproduction history's lines against each covering of the period read
// plainly: its cow, date, and the first birth row of the covering (by key:
// the twin written second has the lower key), its kind and calf's sex. Then
// again with a cow whose key lies far from the others' (a farm whose keys
// were moved or merged), her twins and diagnosis on two coverings of one day.
TEST_F(FazendaSemeada, ReproductionHistoryHasEveryCoveringWithItsFirstBirth)
{
    const QDate inicio = D("2022-06-01"), fim = D("2023-12-31");
    for (const bool longe : {false, true}) {
        SCOPED_TRACE(longe ? "a cow's key far from the others" : "keys close together");
        if (longe) {
            executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
                     "VALUES (2000000000, 'V0150A', 'VN150A', 'F', 1, 'N', 17)");
            for (const char *id : {"90001", "90002"})
                executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, "
                                        "CONTROLE, NROCOBERTURA) VALUES (%1, 2000000000, DATE '2023-03-04', '1', "
                                        "1003, '3', 1)")
                             .arg(QLatin1String(id)));
            executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, "
                     "SEXO_CRIA) VALUES (90004, 2000000000, 1, DATE '2023-12-14', DATE '2023-03-04', 6, 'M')");
            executar("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, "
                     "SEXO_CRIA) VALUES (90003, 2000000000, 2, DATE '2023-12-15', DATE '2023-03-04', 4, 'F')");
            executar("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                     "VALUES (90005, 2000000000, DATE '2023-04-20', DATE '2023-03-04', 'S')");
        }
        TipoReproducao reproducao;
        ExecucaoRelatorio e = execucao({}, inicio, fim);
        e.filtro.cobertura = 2;
        Consulta q(bd.nomeConexao());
        abrir(reproducao, e, q);
        reproducao.preencher(e, q);
        const QStringList impressos = coberturasImpressas(reproducao.grade, {3, 9, 10, 11});
        QStringList esperados = linhasSql(
        QStringLiteral("SELECT A.COD_ANIMAL, C.DATA, "
                       "(SELECT FIRST 1 P.DATA FROM PARTOS P WHERE P.FG_ID_ANIMAL = C.FG_ID_ANIMAL AND "
                       "P.DATA_COBERTURA = C.DATA ORDER BY P.ID_PARTO), "
                       "(SELECT T.CODIGO FROM TIPOS_DE_PARTOS T WHERE T.ID_PARTO = (SELECT FIRST 1 P.FG_ID_TIPO_PARTO "
                       "FROM PARTOS P WHERE P.FG_ID_ANIMAL = C.FG_ID_ANIMAL AND P.DATA_COBERTURA = C.DATA ORDER BY "
                       "P.ID_PARTO)), "
                       "(SELECT FIRST 1 P.SEXO_CRIA FROM PARTOS P WHERE P.FG_ID_ANIMAL = C.FG_ID_ANIMAL AND "
                       "P.DATA_COBERTURA = C.DATA ORDER BY P.ID_PARTO) "
                       "FROM COBERTURAS C JOIN ANIMAIS A ON A.ID_ANIMAL = C.FG_ID_ANIMAL WHERE C.DATA BETWEEN ? AND ?"),
        {inicio, fim});
        esperados.sort();
        ASSERT_GT(esperados.size(), 300);
        EXPECT_EQ(impressos, esperados);
        // Twins printed with the sex of the row with the lower key.
        EXPECT_TRUE(std::any_of(impressos.cbegin(), impressos.cend(),
                                [](const QString &l) { return l.endsWith(QLatin1String("|F")); }));
        if (longe) {
            // Her two coverings of the day, each with the diagnosis's date.
            EXPECT_EQ(coberturasImpressas(reproducao.grade, {3, 7, 9}).filter(QStringLiteral("V0150A")),
                      QStringList({QStringLiteral("V0150A|04/03/2023|20/04/2023|15/12/2023"),
                                   QStringLiteral("V0150A|04/03/2023|20/04/2023|15/12/2023")}));
        }
    }
}

// A herd's history is laid out a few pages apart on several threads, each
// reading the grid's shared texts (a date, a kind, a bull) from a copy of
// its own: its pages, also as the preview writes them into its file and
// reads them back, are those one thread lays out.
TEST_F(FazendaSemeada, TheHistorysPagesLaidOutOnSeveralThreadsAreThoseOfOneThread)
{
    executar(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE j INTEGER; BEGIN WHILE (i < 1500) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA, "
        "DATA_NASCIMENTO) VALUES (10000 + :i, 'W' || LPAD(:i, 4, '0'), 'WN' || :i, 'F', 1, 'N', 17, "
        "DATEADD(MOD(:i, 40) DAY TO DATE '2019-02-01')); "
        "j = 0; WHILE (j < 3) DO BEGIN "
        "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
        "VALUES (20000 + :i * 3 + :j, 10000 + :i, DATEADD(MOD(:i * 11 + :j * 97, 500) DAY TO DATE '2022-07-01'), "
        "MOD(:i + :j, 3), 1000 + MOD(:i + :j, 12), MOD(:i + :j, 5), :j + 1); "
        "j = j + 1; END i = i + 1; END END"));
    TipoReproducao reproducao;
    ExecucaoRelatorio e = execucao({}, D("2022-06-01"), D("2023-12-31"));
    Consulta q(bd.nomeConexao());
    abrir(reproducao, e, q);
    ASSERT_FALSE(reproducao.preencher(e, q).isValid());
    ASSERT_GT(reproducao.grade.quantidade(), 6000);

    // The same grid, read by one thread only.
    struct UmaThread final : FonteDados
    {
        const GradeHistorico &g;
        explicit UmaThread(const GradeHistorico &grade) : g(grade) {}
        int quantidade() const override { return g.quantidade(); }
        int indiceColuna(const QString &nome) const override { return g.indiceColuna(nome); }
        QVariant valor(int linha, int coluna) const override { return g.valor(linha, coluna); }
        QString texto(int linha, int coluna) const override { return g.texto(linha, coluna); }
    };
    const QDateTime impressao(QDate(2024, 5, 6), QTime(7, 8));
    const LayoutRelatorio layout = TfmPREPRODUTIVO(e);
    const ModeloPaginas umaThread = MontarPaginas(layout, UmaThread(reproducao.grade), impressao);
    ASSERT_GT(umaThread.paginas.size(), 100u);
    const auto textos = [](const PaginaImpressa &p) {
        QStringList t;
        for (const FaixaImpressa &f : p.faixas)
            t << QString::number(f.linha) + u':' + f.textos().join(u'|');
        return t;
    };
    const ModeloPaginas variasThreads = MontarPaginas(layout, reproducao.grade, impressao);
    ASSERT_EQ(variasThreads.paginas.size(), umaThread.paginas.size());
    PaginasGuardadas guardadas;
    GuardarPaginas(layout, reproducao.grade, guardadas, impressao);
    ASSERT_EQ(guardadas.quantidade(), int(umaThread.paginas.size()));
    for (size_t p = 0; p < umaThread.paginas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList esperados = textos(umaThread.paginas[p]);
        ASSERT_EQ(textos(variasThreads.paginas[p]), esperados);
        const std::shared_ptr<const PaginaImpressa> lida = guardadas.pagina(int(p));
        ASSERT_TRUE(lida) << guardadas.erro().toStdString();
        ASSERT_EQ(textos(*lida), esperados);
    }
}

// The bulls' codes are read a block of keys at a time: with 162 bulls (a
// full block and a short one) every covering still names its own bull, by
// internal number and by management name.
// A whole herd's history is printed from its first cows' lines before the
// rest are made, and prints what the whole grid does: every line, in both
// styles, and the total of cows; the connection the rest was read on is
// gone afterwards.
TEST_F(FazendaSemeada, AWholeHerdsHistoryShowsFromItsFirstCowsWhatTheWholeGridPrints)
{
    executar(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE j INTEGER; BEGIN WHILE (i < 1500) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA, "
        "DATA_NASCIMENTO) VALUES (10000 + :i, 'W' || LPAD(MOD(:i * 7, 1500), 4, '0'), 'WN' || :i, 'F', 1, 'N', 17, "
        "DATEADD(MOD(:i, 40) DAY TO DATE '2019-02-01')); "
        "j = 0; WHILE (j < MOD(:i, 3) + 1) DO BEGIN "
        "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
        "VALUES (20000 + :i * 3 + :j, 10000 + :i, DATEADD(MOD(:i * 11 + :j * 97, 500) DAY TO DATE '2022-07-01'), "
        "MOD(:i + :j, 3), 1000 + MOD(:i + :j, 12), MOD(:i + :j, 5), :j + 1); "
        "j = j + 1; END i = i + 1; END END"));
    const auto linhas = [](const ModeloPaginas &m) {
        QStringList r;
        for (const FaixaImpressa *f : m.faixasDoTipo(TipoFaixa::Detalhe))
            r << f->textos().join(u'|');
        return r;
    };
    for (const int estilo : {1, 2}) {
        SCOPED_TRACE(estilo == 1 ? "analytic" : "summary");
        ExecucaoRelatorio e = execucao({}, D("2022-06-01"), D("2023-12-31"));
        e.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
        e.estilo = estilo;
        // The whole grid, made before any page.
        TipoReproducao inteira;
        Consulta q(bd.nomeConexao());
        abrir(inteira, e, q);
        ASSERT_FALSE(inteira.preencher(e, q).isValid());
        const int vacas = e.totalAnimais;
        ASSERT_GT(vacas, 1000);
        const LayoutRelatorio layout = estilo == 1 ? TfmPREPRODUTIVO(e) : TfmPReprodutivoResumido(e);
        const ModeloPaginas esperado = MontarPaginas(layout, inteira.grade);

        const std::shared_ptr<PaginasAosPoucos> paginas = rodarAosPoucos("REPRODUCAO", e);
        ASSERT_TRUE(paginas);
        EXPECT_LT(paginas->primeiras, inteira.grade.quantidade() / 4);
        EXPECT_EQ(paginas->modelo.paginas.size(), esperado.paginas.size());
        EXPECT_EQ(linhas(paginas->modelo), linhas(esperado));
        EXPECT_EQ(e.totalAnimais, vacas);
        EXPECT_EQ(TextosDe(paginas->modelo, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")),
                  QStringList{QStringLiteral("Total de Animais: %1").arg(vacas)});
        ExpectNenhumaLeituraAParte();
    }
}

// The preview of a whole herd's history closed as soon as it shows, while
// the rest of its cows may still be read: the run ends there, the
// connection the rest was read on is gone, and the report runs again.
TEST_F(FazendaSemeada, AWholeHerdsHistoryClosedAtOnceLeavesNothingBehind)
{
    executar(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1500) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
        "VALUES (10000 + :i, 'W' || LPAD(:i, 4, '0'), 'WN' || :i, 'F', 1, 'N', 17); "
        "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
        "VALUES (20000 + :i, 10000 + :i, DATEADD(MOD(:i * 11, 500) DAY TO DATE '2022-07-01'), '1', 1001, '2', 1); "
        "i = i + 1; END END"));
    QWidget janela;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    ExecucaoRelatorio e = execucao({}, D("2022-06-01"), D("2023-12-31"));
    e.janela = &janela;
    e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(1); };
    {
        const std::shared_ptr<Visualizador> antes = InstalarVisualizador(nullptr);
        bool vista = false;
        QTimer olhar;
        QuandoPreviaNaTela(olhar, [&](TfmVisualizacao *previa, const QLabel *) {
            vista = true;
            QTest::mouseClick(previa->btFEC, Qt::LeftButton);
        });
        olhar.start();
        const FimRelatorio fim = rodar("REPRODUCAO", e);
        InstalarVisualizador(antes);
        EXPECT_TRUE(vista);
        EXPECT_TRUE(fim == FimRelatorio::Entregue || fim == FimRelatorio::Cancelado) << int(fim);
    }
    ExpectNenhumaLeituraAParte();
    EXPECT_TRUE(mensagens.chamadas.empty());
    ASSERT_EQ(rodar("REPRODUCAO", e), FimRelatorio::Entregue);
    EXPECT_EQ(TextosDe(previas.modelos.back(), TipoFaixa::Resumo, QStringLiteral("lbTOTAL")),
              QStringList{QStringLiteral("Total de Animais: %1").arg(e.totalAnimais)});
    EXPECT_GT(e.totalAnimais, 1500);
}

TEST_F(FazendaSemeada, ReproductionHistoryNamesTheBullOfEveryCovering)
{
    executar(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 150) DO BEGIN "
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, ORIGEM, FG_ID_CATEGORIA) "
        "VALUES (3000 + :i, 'B' || LPAD(:i, 3, '0'), 'BN' || :i, 'M', 1, 'N', 17); "
        "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, FG_ID_TOURO, CONTROLE, NROCOBERTURA) "
        "VALUES (9000 + :i, 2000 + :i * 2, DATEADD(:i DAY TO DATE '2023-01-01'), '1', 3000 + :i, '0', 9); "
        "i = i + 1; END END"));
    const QDate inicio = D("2022-06-01"), fim = D("2023-12-31");
    for (const bool manejo : {false, true}) {
        SCOPED_TRACE(manejo ? "by management name" : "by internal number");
        TipoReproducao reproducao;
        ExecucaoRelatorio e = execucao({}, inicio, fim);
        e.filtro.cobertura = 2;
        e.filtro.porManejo = manejo;
        Consulta q(bd.nomeConexao());
        abrir(reproducao, e, q);
        reproducao.preencher(e, q);
        const QStringList impressos = coberturasImpressas(reproducao.grade, {3, 5});
        QStringList esperados = linhasSql(
            manejo ? QStringLiteral("SELECT A.NOME, C.DATA, T.NOME FROM COBERTURAS C JOIN ANIMAIS A ON A.ID_ANIMAL = "
                                    "C.FG_ID_ANIMAL JOIN ANIMAIS T ON T.ID_ANIMAL = C.FG_ID_TOURO WHERE C.DATA BETWEEN ? AND ?")
                   : QStringLiteral("SELECT A.COD_ANIMAL, C.DATA, T.COD_ANIMAL FROM COBERTURAS C JOIN ANIMAIS A ON "
                                    "A.ID_ANIMAL = C.FG_ID_ANIMAL JOIN ANIMAIS T ON T.ID_ANIMAL = C.FG_ID_TOURO WHERE "
                                    "C.DATA BETWEEN ? AND ?"),
            {inicio, fim});
        esperados.sort();
        ASSERT_GT(esperados.size(), 450);
        EXPECT_EQ(impressos, esperados);
    }
}

} // namespace
