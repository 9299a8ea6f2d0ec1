// The stock-existence report on a farm database: start and end counts from
// the present count and the events, the period's columns, the rows listed,
// the weights, and the page model the selection window previews.
#include "reports/tests/bancorelatorios.h"
#include "reports/tests/cartaorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "tests/support/impressaoqt.h"
#include "reports/relatorios/existencia.h"
#include "reports/relatorios/tfmpexistencia.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/transacao.h"
#include "register/gravacaoanimal.h"
#include "herd/desfazermovimento.h"
#include "herd/morte.h"
#include "reports/relatorios/causasmortis.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"
#include "herd/servicopesagem.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::valorUnico;

namespace {

QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

constexpr int Fazenda = 1;
constexpr int Outra = 2;
// Categories of the template.
constexpr int BZA = 2, NOV = 4, MOR = 5, VAC = 6, VEN = 14;

const QVariant Nulo = QVariant(QMetaType(QMetaType::Int));

// "start entries exits births deaths moves end" of a row.
QString figuras(const std::vector<LinhaExistencia> &linhas, const char *codigo)
{
    for (const LinhaExistencia &l : linhas) {
        if (l.codigo == QLatin1String(codigo))
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(l.saldoInicial)
                .arg(l.entradas)
                .arg(l.saidas)
                .arg(l.nascimentos)
                .arg(l.baixas)
                .arg(l.movimentos())
                .arg(l.saldoFinal);
    }
    return QStringLiteral("no row ") + QLatin1String(codigo);
}

class Existencia : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                 "VALUES (2, 'OUT', 'OUTRA', 'N')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L01', 'LOTE 1')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L02', 'LOTE 2')");
    }

    struct Animal
    {
        int id;
        const char *nascimento;
        QVariant categoria;
        QVariant inicial; // category at registration
        QVariant lote = Nulo;
        QVariant loteInicial = Nulo;
        int fazenda = Fazenda;
    };
    void animal(const Animal &a)
    {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, DATA_NASCIMENTO, FG_ID_CATEGORIA, "
                 "FG_ID_CATEGORIA_INICIAL, FG_ID_LOTE, FG_ID_LOTE_INICIAL, FG_ID_FAZENDA) "
                 "VALUES (?, ?, ?, 'F', ?, ?, ?, ?, ?, ?)",
                 {a.id, QString::number(a.id), QString::number(a.id), d(a.nascimento), a.categoria, a.inicial,
                  a.lote, a.loteInicial, a.fazenda});
    }
    void mudarCategoria(int animal, const char *data, int de, int para)
    {
        executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                 "FG_ID_CATEGORIA_ANTERIOR, FG_ID_CATEGORIA_ATUAL, FG_ID_FAZENDA) VALUES (?, ?, ?, '08:00', '1', ?, ?, 1)",
                 {++m_id, animal, d(data), de, para});
    }
    void mudarLote(int animal, const char *data, int de, int para)
    {
        executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                 "FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL, FG_ID_FAZENDA) VALUES (?, ?, ?, '08:00', '5', ?, ?, 1)",
                 {++m_id, animal, d(data), de, para});
    }
    // An entry (into the farm) or an exit (out of it).
    void externa(int animal, const char *data, bool entrada)
    {
        executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, "
                 "FG_ID_DESTINO) VALUES (?, ?, ?, '10:00', ?, ?, ?)",
                 {++m_id, animal, d(data), entrada ? QStringLiteral("E") : QStringLiteral("S"),
                  entrada ? Outra : Fazenda, entrada ? Fazenda : Outra});
    }
    void morte(int animal, const char *data, int categoriaAnterior)
    {
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_EVENTO, DATA, "
                 "ID_CATEGORIA_ANTERIOR) VALUES (?, ?, '0', 84, ?, ?)",
                 {++m_id, animal, d(data), categoriaAnterior});
    }
    void pesagem(int animal, const char *data, double peso, QVariant categoria, QVariant lote = Nulo)
    {
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, FG_ID_CATEGORIA, FG_ID_LOTE, "
                 "TIPO_LANCAMENTO) VALUES (?, ?, ?, ?, ?, ?, 'M')",
                 {++m_id, animal, d(data), peso, categoria, lote});
    }

    ParametrosExistencia ano2024(AgrupamentoExistencia agrupar = AgrupamentoExistencia::Categoria)
    {
        ParametrosExistencia p;
        p.inicio = d("2024-01-01");
        p.fim = d("2024-12-31");
        p.fazenda = Fazenda;
        p.agrupar = agrupar;
        return p;
    }

    std::vector<LinhaExistencia> calcular(const ParametrosExistencia &p)
    {
        CalculoExistencia calculo(bd.nomeConexao());
        std::vector<LinhaExistencia> linhas;
        EXPECT_TRUE(calculo.calcular(p, linhas)) << calculo.ultimoErro().text().toStdString();
        return linhas;
    }

    int m_id = 0;
};

TEST_F(Existencia, ACalfBornAndGoneInThePeriodStartsAndEndsAtZero)
{
    // Born in March, left by an exit in May: its farm is now the destination.
    animal({10, "2024-03-10", BZA, BZA, Nulo, Nulo, Outra});
    externa(10, "2024-05-20", false);
    // A cow there all along.
    animal({11, "2020-05-01", VAC, NOV});
    const auto linhas = calcular(ano2024());
    EXPECT_EQ(figuras(linhas, "BZA"), QStringLiteral("0 0 1 1 0 0 0"));
    EXPECT_EQ(figuras(linhas, "VAC"), QStringLiteral("1 0 0 0 0 0 1"));
}

TEST_F(Existencia, AMoveBetweenCategoriesIsMinusOneInOnePlusOneInTheOtherAndOneMoveInAll)
{
    animal({20, "2022-02-01", NOV, BZA});
    mudarCategoria(20, "2024-06-01", BZA, NOV);
    const auto linhas = calcular(ano2024());
    EXPECT_EQ(figuras(linhas, "BZA"), QStringLiteral("1 0 0 0 0 -1 0"));
    EXPECT_EQ(figuras(linhas, "NOV"), QStringLiteral("0 0 0 0 0 1 1"));
    const TotaisExistencia t = SomarExistencia(linhas);
    EXPECT_EQ(t.movimentos, 1);
    EXPECT_EQ(t.saldoInicial, 1);
    EXPECT_EQ(t.saldoFinal, 1);
}

TEST_F(Existencia, EventsOnTheEndDateFallAfterThePeriodAndOnTheStartDateInIt)
{
    // Born on the first day: a birth of the period.
    animal({30, "2024-01-01", BZA, BZA});
    // Entered on the last day: not an entry of the period, not in the end count.
    animal({31, "2019-01-01", VAC, VAC});
    externa(31, "2024-12-31", true);
    // Died on the last day: still in the end count, no death in the period.
    animal({32, "2019-01-01", MOR, VAC});
    mudarCategoria(32, "2024-12-31", VAC, MOR);
    morte(32, "2024-12-31", VAC);
    // Moved on the last day: in the old category at the end date.
    animal({33, "2019-01-01", NOV, VAC});
    mudarCategoria(33, "2024-12-31", VAC, NOV);
    // Died after the end date, before today.
    animal({34, "2019-01-01", MOR, VAC});
    morte(34, "2025-02-01", VAC);

    const auto linhas = calcular(ano2024());
    EXPECT_EQ(figuras(linhas, "BZA"), QStringLiteral("0 0 0 1 0 0 1"));
    EXPECT_EQ(figuras(linhas, "VAC"), QStringLiteral("3 0 0 0 0 0 3"));
    EXPECT_EQ(figuras(linhas, "NOV"), QStringLiteral("0 0 0 0 0 0 0"));
}

TEST_F(Existencia, AnExitCountsInTheCategoryTheAnimalHadOnItsDate)
{
    animal({40, "2022-01-01", NOV, BZA, Nulo, Nulo, Outra});
    mudarCategoria(40, "2024-04-01", BZA, NOV);
    externa(40, "2024-05-01", false);
    // An entry before any move counts in the category it was registered with.
    animal({41, "2022-01-01", NOV, BZA});
    externa(41, "2024-02-01", true);
    mudarCategoria(41, "2024-03-01", BZA, NOV);

    const auto linhas = calcular(ano2024());
    EXPECT_EQ(figuras(linhas, "BZA"), QStringLiteral("1 1 0 0 0 -2 0"));
    EXPECT_EQ(figuras(linhas, "NOV"), QStringLiteral("0 0 1 0 0 2 1"));
}

// A movement a later one rests on is not deleted: cow 60 went to the own
// farm RET and was sold from there, cow 61 was sold and bought back. Both
// earlier rows are refused, so each farm's counts stay as counted by hand:
// this farm 3 cows on 1 January 2024, 60 gone to RET and 61 sold (2 exits),
// 61 back (1 entry), 2 on 1 January 2025; RET 60 in and out.
TEST_F(Existencia, AMovementALaterOneRestsOnIsNotDeletedAndTheCountsStay)
{
    constexpr int Retiro = 3;
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (3, 'RET', 'RETIRO', 'S')");
    animal({60, "2020-01-01", VEN, VAC, Nulo, Nulo, Outra});
    animal({61, "2020-01-01", VAC, VAC});
    animal({62, "2020-01-01", VAC, VAC});
    const auto linha = [&](int animal, const char *data, const char *tipo, int origem, int destino) {
        executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, "
                 "FG_ID_DESTINO) VALUES (?, ?, ?, '10:00', ?, ?, ?)",
                 {++m_id, animal, d(data), QString::fromLatin1(tipo), origem, destino});
        return m_id;
    };
    const int transferencia = linha(60, "2024-03-01", "S", Fazenda, Retiro);
    mudarCategoria(60, "2024-06-01", VAC, VEN);
    linha(60, "2024-06-01", "S", Retiro, Outra);
    mudarCategoria(61, "2024-04-01", VAC, VEN);
    const int venda = linha(61, "2024-04-01", "S", Fazenda, Outra);
    mudarCategoria(61, "2024-08-01", VEN, VAC);
    linha(61, "2024-08-01", "E", Outra, Fazenda);

    for (const int id : {transferencia, venda}) {
        Transacao t(bd.nomeConexao());
        const ResultadoMovimentoFazenda r = ServicoSaidaRebanho(bd.banco()).desfazerMovimentoExterno(id, Fazenda);
        EXPECT_EQ(r.recusa, MensagemMovimentoPosterior) << id << r.erro.toStdString();
        t.desfazer();
    }
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 4);

    EXPECT_EQ(figuras(calcular(ano2024()), "VAC"), QStringLiteral("3 1 2 0 0 0 2"));
    ParametrosExistencia retiro = ano2024();
    retiro.fazenda = Retiro;
    EXPECT_EQ(figuras(calcular(retiro), "VAC"), QStringLiteral("0 1 1 0 0 0 0"));
    ParametrosExistencia ano2025 = ano2024();
    ano2025.inicio = d("2025-01-01");
    ano2025.fim = d("2025-12-31");
    EXPECT_EQ(figuras(calcular(ano2025), "VAC"), QStringLiteral("2 0 0 0 0 0 2"));
}

TEST_F(Existencia, CategoriesListSoldButNeverDeadAndGroupsCountOnlyLiveAnimals)
{
    animal({50, "2020-01-01", VAC, VAC, 1, 1});
    animal({51, "2020-01-01", MOR, VAC, 1, 1});
    animal({52, "2020-01-01", VEN, VAC, 1, 1});
    animal({53, "2020-01-01", Nulo, Nulo, 1, 1});
    animal({54, "2020-01-01", VAC, VAC, 2, 2, Outra}); // another farm's

    std::vector<LinhaExistencia> porCategoria = calcular(ano2024());
    QStringList codigos;
    for (const LinhaExistencia &l : porCategoria)
        codigos << l.codigo;
    EXPECT_FALSE(codigos.contains(QStringLiteral("MOR")));
    EXPECT_TRUE(codigos.contains(QStringLiteral("VEN")));
    EXPECT_EQ(codigos.size(), 17);
    // Sold animals are not the farm's stock.
    EXPECT_EQ(figuras(porCategoria, "VEN"), QStringLiteral("0 0 0 0 0 0 0"));
    EXPECT_EQ(figuras(porCategoria, "VAC"), QStringLiteral("1 0 0 0 0 0 1"));

    const auto porLote = calcular(ano2024(AgrupamentoExistencia::Lote));
    ASSERT_EQ(porLote.size(), 2u);
    EXPECT_EQ(figuras(porLote, "L01"), QStringLiteral("2 0 0 0 0 0 2"));
    EXPECT_EQ(figuras(porLote, "L02"), QStringLiteral("0 0 0 0 0 0 0"));
}

TEST_F(Existencia, GroupsCountTheirMovesEntriesExitsAndDeaths)
{
    animal({60, "2020-01-01", VAC, VAC, 2, 1});
    mudarLote(60, "2024-03-01", 1, 2);
    animal({61, "2020-01-01", VAC, VAC, 1, 1});
    externa(61, "2024-04-01", true);
    animal({62, "2020-01-01", MOR, VAC, 2, 2});
    morte(62, "2024-05-01", VAC);
    animal({63, "2020-01-01", VAC, VAC, 2, 2, Outra});
    externa(63, "2024-06-01", false);

    const auto linhas = calcular(ano2024(AgrupamentoExistencia::Lote));
    EXPECT_EQ(figuras(linhas, "L01"), QStringLiteral("1 1 0 0 0 -1 1"));
    EXPECT_EQ(figuras(linhas, "L02"), QStringLiteral("2 0 1 0 1 1 1"));
    EXPECT_EQ(SomarExistencia(linhas).movimentos, 1);
}

TEST_F(Existencia, WeightsSumTheLatestWeighingsBeforeEachDate)
{
    animal({70, "2020-01-01", VAC, VAC, 1, 1});
    pesagem(70, "2023-11-01", 400, VAC, 1);
    pesagem(70, "2023-12-31", 410, VAC, 1);   // latest before the start
    pesagem(70, "2024-06-01", 450, VAC, 1);
    pesagem(70, "2024-06-01", 452.5, VAC, 1); // twice on its latest date before the end
    pesagem(70, "2024-12-31", 999, VAC, 1);   // on the end date: after it
    animal({71, "2020-01-01", NOV, NOV, 1, 1});
    pesagem(71, "2024-02-01", 300, NOV, 1);

    ParametrosExistencia p = ano2024();
    p.peso = true;
    const auto porCategoria = calcular(p);
    for (const LinhaExistencia &l : porCategoria) {
        if (l.codigo == QLatin1String("VAC")) {
            EXPECT_DOUBLE_EQ(l.pesoInicial, 410);
            EXPECT_DOUBLE_EQ(l.pesoFinal, 902.5);
        } else if (l.codigo == QLatin1String("NOV")) {
            EXPECT_DOUBLE_EQ(l.pesoInicial, 0);
            EXPECT_DOUBLE_EQ(l.pesoFinal, 300);
        }
    }
    p.agrupar = AgrupamentoExistencia::Lote;
    const auto porLote = calcular(p);
    EXPECT_DOUBLE_EQ(porLote.at(0).pesoInicial, 410);
    EXPECT_DOUBLE_EQ(porLote.at(0).pesoFinal, 1202.5);
}

TEST_F(Existencia, TheSelectionWindowPreviewsThePeriodsColumnsAndTotals)
{
    animal({20, "2022-02-01", NOV, BZA, 1, 1});
    mudarCategoria(20, "2024-06-01", BZA, NOV);
    pesagem(20, "2024-07-01", 1234.5, NOV, 1);
    IdFazenda = Fazenda;

    TfmPExistenciaSelecionar janela(bd.nomeConexao());
    janela.dtIni->setDate(d("2024-01-01"));
    janela.dtFim->setDate(d("2024-12-31"));
    struct Caso
    {
        bool lotes, peso;
        QStringList titulos;
        QStringList resumo;
    };
    const Caso casos[] = {
        {false, false,
         {"Categoria", "01/01/2024", "Entradas", "Saídas", "Nascimentos", "Baixas", "Movimentações", "31/12/2024"},
         {"Total", "1", "0", "0", "0", "0", "1", "1"}},
        {true, true,
         {"Lote", "01/01/2024", "Entradas", "Saídas", "Nascimentos", "Baixas", "Movimentações", "31/12/2024", "Peso",
          "Peso"},
         {"Total", "1", "0", "0", "0", "0", "0", "1", "0,00", "1.234,50"}},
    };
    for (const Caso &c : casos) {
        GravadorMensagens mensagens;
        GravadorVisualizacoes previas;
        janela.rbLotes->setChecked(c.lotes);
        janela.rbCategorias->setChecked(!c.lotes);
        janela.rbPeso->setChecked(c.peso);
        janela.rbTotal->setChecked(!c.peso);
        ASSERT_TRUE(janela.imprimir());
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        EXPECT_EQ(m.titulo, QStringLiteral("Relatório de Existência - Animais"));
        // Ten columns need the paper turned.
        EXPECT_EQ(m.orientacao, c.peso ? QPageLayout::Landscape : QPageLayout::Portrait);
        const FaixaImpressa *titulo = m.faixasDoTipo(TipoFaixa::Titulo).at(0);
        EXPECT_EQ(titulo->texto(QStringLiteral("lbTITULO")), QStringLiteral("Relatório de Existência"));
        EXPECT_EQ(titulo->texto(QStringLiteral("lbLINHA1")), QStringLiteral("Data: 01/01/2024 - 31/12/2024"));
        EXPECT_EQ(m.faixasDoTipo(TipoFaixa::CabecalhoColunas).at(0)->textos(), c.titulos);
        EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Resumo).at(0)->textos(), c.resumo);
        EXPECT_EQ(m.faixasDoTipo(TipoFaixa::RodapePagina).at(0)->textos(), QStringList({"BOVANTA", "Página: 1"}));
        if (!c.lotes) {
            QStringList bza;
            for (const FaixaImpressa *f : m.faixasDoTipo(TipoFaixa::Detalhe)) {
                if (f->texto(QStringLiteral("lbANI")) == QLatin1String("BZA"))
                    bza = f->textos();
            }
            EXPECT_EQ(bza, QStringList({"BZA", "1", "0", "0", "0", "0", "-1", "0"}));
        }
    }
}

} // namespace

// ---- a farm written through the program's own saves ------------------------------------------

// The farm's animals registered, edited, moved and killed through the
// card's save, the movement writer, the weighing save and the death entry,
// as the windows do; only the reference rows are written here.
class ExistenciaGravada : public teste::TesteRelatorios
{
protected:
    static constexpr int Fazenda2 = 2, Vendedor = 103;
    static constexpr int L01 = 1, L02 = 2;

    void preparar() override
    {
        dmBovanta = &dm;
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                 "VALUES (2, 'F2', 'OUTRA', 'S')");
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                 "VALUES (103, 'VEND', 'FAZENDA VENDEDORA', 'N')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L01', 'LOTE 1')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L02', 'LOTE 2')");
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, '2024-07-01', 'MANEJO')");
        ASSERT_TRUE(dm.qrANI->abrir());
        ASSERT_TRUE(dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 7));
    }
    void TearDown() override
    {
        dmBovanta = nullptr;
        teste::TesteRelatorios::TearDown();
    }

    struct Registro
    {
        const char *codigo;
        const char *nascimento;
        int categoria;
        const char *origem = "N";        // ORIGEM: N born, C bought
        QVariant estabelecimento = {};   // FG_ID_ORIGEM_DESTINO
        const char *compra = nullptr;    // DATA_COMPRA
        int fazenda = Fazenda;
        int lote = L01;
    };
    // A new animal saved on the card at the login farm `fazenda`.
    int cadastrar(const Registro &r)
    {
        return teste::CadastrarNoCartao(bd.banco(), *dm.qrANI,
                                        {QString::fromLatin1(r.codigo), QStringLiteral("F"), d(r.nascimento),
                                         r.categoria, r.fazenda, {}, QString::fromLatin1(r.origem), r.lote,
                                         r.estabelecimento, r.compra ? d(r.compra) : QDate()},
                                        d(r.nascimento));
    }
    // The card opened on the animal, one column changed and saved on `dia`
    // at the login farm 1.
    void editar(int animal, const char *coluna, const QVariant &valor, const char *dia)
    {
        teste::EditarNoCartao(bd.banco(), *dm.qrANI, animal, coluna, valor, Fazenda, d(dia));
    }
    // A weighing saved in the work session, under the animal's category and group.
    void pesar(int animal, const char *dia, double peso)
    {
        Consulta &p = *dm.qrPES;
        ASSERT_TRUE(p.ativa() || p.abrir());
        ASSERT_TRUE(p.inserir());
        p.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        p.definirValor(QStringLiteral("DATA"), d(dia));
        p.definirValor(QStringLiteral("HORA"), QTime(7, 0));
        p.definirValor(QStringLiteral("PESO"), peso);
        p.definirValor(QStringLiteral("FG_ID_CATEGORIA"), valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(animal)));
        p.definirValor(QStringLiteral("FG_ID_LOTE"), valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(animal)));
        p.definirValor(QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("M"));
        GravacaoPesagem g;
        g.animal = animal;
        QSqlError erro;
        ASSERT_TRUE(GravarPesagem(p, g, erro)) << erro.text().toStdString();
    }
    // A category movement as the category editor writes it: the row, the
    // animal's category and the weighing copy, in one transaction.
    void mudarCategoria(int animal, const char *dia, int de, int para)
    {
        Transacao t(bd.nomeConexao());
        ServicoMovimentacoes mov(bd.banco());
        ASSERT_TRUE(mov.registrarMovimento({animal, MovimentoCategoria, d(dia), QTime(8, 0), de, para, {}, Fazenda}))
            << mov.ultimoErro().toStdString();
        CopiaPesagem c;
        c.animal = animal;
        c.dataReferencia = c.data = d(dia);
        c.hora = QTime(8, 0);
        c.categoria = para;
        ASSERT_TRUE(mov.copiarPesagem(c)) << mov.ultimoErro().toStdString();
        ASSERT_TRUE(t.confirmar());
    }
    // The death entry's save.
    void morrer(int animal, const char *dia)
    {
        Consulta &q = *dm.qrDAD_SAN;
        ASSERT_TRUE(q.ativa() || q.abrir());
        ASSERT_TRUE(q.inserir());
        q.definirValor(QStringLiteral("FG_ID_ANIMAL"), animal);
        q.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), 2);
        q.definirValor(QStringLiteral("DATA"), d(dia));
        q.definirValor(QStringLiteral("HORA"), QTime(6, 30));
        const ResultadoMorte r = GravarMorte(q, 7, Fazenda, false);
        ASSERT_TRUE(r.gravado) << r.erro.text().toStdString();
    }

    std::vector<LinhaExistencia> calcular(int fazenda, AgrupamentoExistencia agrupar, const char *fim = "2024-12-31",
                                          bool peso = false)
    {
        ParametrosExistencia p;
        p.inicio = d("2024-01-01");
        p.fim = d(fim);
        p.fazenda = fazenda;
        p.agrupar = agrupar;
        p.peso = peso;
        CalculoExistencia calculo(bd.nomeConexao());
        std::vector<LinhaExistencia> linhas;
        EXPECT_TRUE(calculo.calcular(p, linhas)) << calculo.ultimoErro().text().toStdString();
        return linhas;
    }
    // The farm's live head count, counted afresh.
    int rebanhoVivo(int fazenda)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_FAZENDA = %1 AND "
                                                     "(FG_ID_CATEGORIA NOT IN (5, 14) OR FG_ID_CATEGORIA IS NULL)")
                                          .arg(fazenda))
            .toInt();
    }

    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens mensagens;
};

TEST_F(ExistenciaGravada, EveryColumnCountsWhatTheSavesWroteOnceAndTheCountsBalance)
{
    // Before the period: a cow bought in 2023, cows born on the farm, a heifer.
    cadastrar({"A", "2019-02-01", VAC, "C", Vendedor, "2023-05-01"});
    const int d1 = cadastrar({"D", "2020-01-01", VAC});
    const int f = cadastrar({"F", "2019-03-01", VAC});
    const int g = cadastrar({"G", "2022-05-01", NOV});
    const int i = cadastrar({"I", "2018-04-01", VAC});
    const int a = valorUnico(bd.banco(), QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = 'A'")).toInt();
    // A cow of the other farm, registered there.
    cadastrar({"H", "2019-06-01", VAC, "N", {}, nullptr, Fazenda2, L02});

    // In 2024: two calves born and registered; one of them sold on the card.
    cadastrar({"B", "2024-03-10", BZA});
    const int c = cadastrar({"C", "2024-04-01", BZA});
    editar(c, "FG_ID_CATEGORIA", VEN, "2024-08-01");
    // A cow bought from another farm.
    cadastrar({"E", "2017-01-01", VAC, "C", Vendedor, "2024-02-01"});
    // A death through the death entry, another through the card.
    morrer(d1, "2024-06-15");
    editar(i, "FG_ID_CATEGORIA", MOR, "2024-10-01");
    // A cow moved to the other farm on the card: out of this one.
    editar(f, "FG_ID_FAZENDA", Fazenda2, "2024-09-01");
    // A heifer weighed and moved to cows the same day (the move copies the weight).
    pesar(g, "2024-07-01", 450);
    mudarCategoria(g, "2024-07-01", NOV, VAC);
    // A cow moved to another group on the card.
    editar(a, "FG_ID_LOTE", L02, "2024-05-01");
    // After the end date: a calf born.
    cadastrar({"J", "2025-01-15", BZA});

    struct Caso
    {
        int fazenda;
        AgrupamentoExistencia agrupar;
        const char *codigo;
        const char *figuras; // start entries exits births deaths moves end
    };
    const auto Cat = AgrupamentoExistencia::Categoria, Lote = AgrupamentoExistencia::Lote;
    const Caso casos[] = {
        // A calf's own registration is a birth, not an entry; the sale one exit.
        {Fazenda, Cat, "BZA", "0 0 1 2 0 0 1"},
        {Fazenda, Cat, "NOV", "1 0 0 0 0 -1 0"},
        // Entry E; exit F; deaths D (death entry) and I (card); G moved in.
        {Fazenda, Cat, "VAC", "4 1 1 0 2 1 3"},
        // Sold animals are out of the herd.
        {Fazenda, Cat, "VEN", "0 0 0 0 0 0 0"},
        {Fazenda, Lote, "L01", "5 1 2 2 2 -1 3"},
        {Fazenda, Lote, "L02", "0 0 0 0 0 1 1"},
        // The other farm: only cows, and the calves of farm 1 are not its births.
        {Fazenda2, Cat, "BZA", "0 0 0 0 0 0 0"},
        {Fazenda2, Cat, "VAC", "1 1 0 0 0 0 2"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(QStringLiteral("farm %1 %2").arg(k.fazenda).arg(QLatin1String(k.codigo)).toStdString());
        EXPECT_EQ(figuras(calcular(k.fazenda, k.agrupar), k.codigo), QLatin1String(k.figuras));
    }

    // Whatever the grouping, no count is negative, every row balances, and
    // past the last event the end counts are the live herd.
    for (int fazenda : {Fazenda, Fazenda2}) {
        for (const auto agrupar : {Cat, Lote}) {
            for (const char *fim : {"2024-12-31", "2026-12-31"}) {
                const auto linhas = calcular(fazenda, agrupar, fim);
                for (const LinhaExistencia &l : linhas) {
                    SCOPED_TRACE(l.codigo.toStdString());
                    EXPECT_GE(l.saldoInicial, 0);
                    EXPECT_GE(l.saldoFinal, 0);
                    EXPECT_EQ(l.saldoInicial + l.entradas + l.nascimentos - l.saidas - l.baixas + l.movimentos(),
                              l.saldoFinal);
                }
                if (QLatin1String(fim) == QLatin1String("2026-12-31")) {
                    EXPECT_EQ(SomarExistencia(linhas).saldoFinal, rebanhoVivo(fazenda)) << fazenda;
                }
            }
        }
    }

    // The weights take the weighing, not the copy the move added the same day.
    EXPECT_DOUBLE_EQ(SomarExistencia(calcular(Fazenda, Cat, "2024-12-31", true)).pesoFinal, 450);
}

// A sale or a death on the card, then its category move undone in the
// movements list (F3): the animal is back in the herd as before the save, so
// neither report counts it; a sale and a death kept still count.
TEST_F(ExistenciaGravada, ASaleOrDeathOnTheCardUndoneCountsAsNeitherAndTheKeptOnesDo)
{
    const int acidente = cadastrar({"D", "2020-01-01", VAC});
    const int doenca = cadastrar({"I", "2018-04-01", VAC});
    const int vendida = cadastrar({"S", "2019-01-01", VAC});
    const int v7 = cadastrar({"V7", "2019-05-01", VAC});
    const int w = cadastrar({"W", "2019-06-01", VAC});
    cadastrar({"K", "2019-07-01", VAC});

    morrer(acidente, "2024-06-15");                   // death entry, cause 2 (ACIDENTE)
    editar(doenca, "FG_ID_CATEGORIA", MOR, "2024-10-01"); // card death, cause 1 (DOENCA)
    // S sold at the same moment as V7: its rows are not the undone save's.
    editar(vendida, "FG_ID_CATEGORIA", VEN, "2024-08-02");
    editar(v7, "FG_ID_CATEGORIA", VEN, "2024-08-02");
    editar(w, "FG_ID_CATEGORIA", MOR, "2024-08-03");

    auto linhasDoAnimal = [this](int animal) {
        return valorUnico(bd.banco(), QStringLiteral("SELECT (SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = "
                                                     "%1) || ' ' || (SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE "
                                                     "FG_ID_ANIMAL = %1 AND TIPO = 'S') FROM RDB$DATABASE")
                                          .arg(animal))
            .toString();
    };
    ASSERT_EQ(linhasDoAnimal(v7), QLatin1String("1 1"));
    ASSERT_EQ(linhasDoAnimal(w), QLatin1String("1 1"));
    for (const int animal : {v7, w}) {
        const int movimento = valorUnico(bd.banco(), QStringLiteral("SELECT ID_MOVIMENTO FROM MOVIMENTACOES WHERE "
                                                                    "FG_ID_ANIMAL = %1 AND TIPO = '1'")
                                                         .arg(animal))
                                  .toInt();
        const ResultadoDesfazerMovimento r = DesfazerMovimento(bd.banco(), movimento);
        ASSERT_TRUE(r.desfeito) << r.erro.toStdString();
        EXPECT_EQ(linhasDoAnimal(animal), QLatin1String("0 0"));
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1")
                                             .arg(animal))
                      .toInt(),
                  VAC);
        // Undone twice: the move is gone, nothing else is.
        EXPECT_EQ(DesfazerMovimento(bd.banco(), movimento).recusa, 62u);
    }
    // The kept sale and deaths keep their rows.
    EXPECT_EQ(linhasDoAnimal(vendida), QLatin1String("1 1"));
    EXPECT_EQ(linhasDoAnimal(doenca), QLatin1String("1 1"));

    // By hand: six cows at the start; S sold; D and I dead; V7, W and K left.
    EXPECT_EQ(figuras(calcular(Fazenda, AgrupamentoExistencia::Categoria), "VAC"), QLatin1String("6 0 1 0 2 0 3"));
    EXPECT_EQ(figuras(calcular(Fazenda, AgrupamentoExistencia::Categoria), "VEN"), QLatin1String("0 0 0 0 0 0 0"));
    CausasMortis causas;
    QSqlError erro;
    ASSERT_TRUE(ContarCausasMortis(bd.nomeConexao(), d("2024-01-01"), d("2024-12-31"), Fazenda, causas, &erro))
        << erro.text().toStdString();
    QStringList porCausa;
    for (int k = 0; k < causas.descricoes.size(); ++k)
        porCausa << causas.descricoes[k].trimmed() + QLatin1Char(' ') + QString::number(causas.totais[k]);
    porCausa.sort();
    EXPECT_EQ(porCausa, (QStringList{QStringLiteral("ACIDENTE 1"), QStringLiteral("DOENCA 1")}));
    EXPECT_EQ(causas.soma, 2);
    EXPECT_EQ(rebanhoVivo(Fazenda), 3);
}

TEST_F(ExistenciaGravada, AStartAfterTheEndIsRefusedWithMessage12)
{
    IdFazenda = Fazenda;
    TfmPExistenciaSelecionar janela(bd.nomeConexao());
    janela.show();
    GravadorVisualizacoes previas;
    janela.dtIni->setDate(d("2024-12-31"));
    janela.dtFim->setDate(d("2024-01-01"));
    QTest::mouseClick(janela.btIMP, Qt::LeftButton);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{12});
    EXPECT_TRUE(previas.modelos.empty());

    // The same day at both ends is a period (empty): it prints.
    janela.dtFim->setDate(d("2024-12-31"));
    QTest::mouseClick(janela.btIMP, Qt::LeftButton);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{12});
    EXPECT_EQ(previas.modelos.size(), 1u);
}
