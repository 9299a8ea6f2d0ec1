// The inventory report on a farm database: the selection window lists the
// inventories, and previews the chosen one's lines grouped by state in the
// order missing, excess, present, each group with its count.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "tests/support/impressaoqt.h"
#include "reports/relatorios/tfmpinvanimais.h"
#include "reports/relatorios/tfmpinvselecionar.h"
#include "core/base/variaveis.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Tests the inventory report against a fixture database. preparar seeds two inventories, one
// holding six lines in mixed states and one empty, and linha adds each animal together with its
// line in inventory 1. imprimir picks an inventory in a freshly built selection window, prints it
// and hands back the single recorded preview. The tests check the selection list, the grouping and
// counts, the title and columns, a multi-page run with over-long texts, and the case with no
// inventories. A last test checks that a DadosConsulta built over a Consulta read in small batches
// reaches every row, and that one built over a Consulta that failed to open reports the failure.
class RelatorioInventario : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        // This label becomes the second column header, as checked in
        // EachLineShowsTheAnimalUnderTheTitleOfItsInventory.
        RotuloBrinco = QStringLiteral("Manejo/Brinco");
        // Inventory 1 gets all six lines; inventory 2 gets none and serves the "no lines" case.
        executar("INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO) "
                 "VALUES (1, 'PASTO 3', '2024-05-01', '08:00', 'A')");
        executar("INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO) "
                 "VALUES (2, 'VAZIO', '2024-06-01', '08:00', 'E')");
        // Internal numbers in the reverse of the states' order, so the
        // grouping cannot come from the animals' order.
        linha(6, 'A');
        linha(5, 'P');
        linha(4, 'A');
        linha(3, 'E');
        linha(2, 'P');
        linha(1, 'P');
    }

    // Breed 1, category 6 and farm 1 are what the detail band later shows as NELORE, VACA and
    // FAZENDA; the state is bound as a one-character string.
    void linha(int animal, char estado)
    {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_RACA, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                 "VALUES (?, ?, ?, 'F', 1, 6, 1)",
                 {animal, QStringLiteral("C%1").arg(animal), QStringLiteral("M%1").arg(animal)});
        executar("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) VALUES (1, ?, ?)",
                 {animal, QString(QLatin1Char(estado))});
    }

    // The inventory chosen in the selection window, all its lines, printed.
    ModeloPaginas imprimir(int inventario)
    {
        // A new window each call, so the list reflects the database at that moment, including rows
        // inserted by the test.
        TfmPInvSelecionar janela(bd.nomeConexao());
        janela.cbInventario->setCurrentIndex(janela.cbInventario->findData(inventario));
        GravadorVisualizacoes previas;
        EXPECT_TRUE(janela.imprimir());
        EXPECT_EQ(previas.modelos.size(), 1u);
        // An empty model is returned when nothing was recorded, so callers can read it without
        // crashing; the expectation above already reports the failure.
        return previas.modelos.empty() ? ModeloPaginas() : previas.modelos[0];
    }

};

TEST_F(RelatorioInventario, LinesAreGroupedByStateWithTheirCounts)
{
    TfmPInvSelecionar janela(bd.nomeConexao());
    // Both inventories are listed, the empty one included, with the June inventory ahead of the
    // May one.
    ASSERT_EQ(janela.cbInventario->count(), 2);
    EXPECT_EQ(janela.cbInventario->itemText(0), QStringLiteral("VAZIO"));
    EXPECT_EQ(janela.cbInventario->itemText(1), QStringLiteral("PASTO 3"));
    // The window starts with every line selected.
    EXPECT_TRUE(janela.rbTodos->isChecked());

    struct Caso
    {
        const char *nome;
        int inventario;
        QRadioButton *escolha;
        QStringList faixas; // group headers and internal numbers, in print order
        QString total;
    };
    // Traced from preparar: animals 4 and 6 are 'A' (Faltantes: 2), 3 is 'E' (Excedentes: 1), and
    // 1, 2 and 5 are 'P' (Presentes: 3). Within each group the lines sort by internal number even
    // though they were inserted in reverse. The total counts only the lines shown, so it is 6, 2
    // and 3, and 0 for the empty inventory.
    const Caso casos[] = {
        {"all", 1, janela.rbTodos,
         {"Faltantes: 2", "C4", "C6", "Excedentes: 1", "C3", "Presentes: 3", "C1", "C2", "C5"},
         QStringLiteral("Total de Animais: 6")},
        {"only missing", 1, janela.rbFaltantes, {"Faltantes: 2", "C4", "C6"}, QStringLiteral("Total de Animais: 2")},
        {"only present", 1, janela.rbPresentes, {"Presentes: 3", "C1", "C2", "C5"},
         QStringLiteral("Total de Animais: 3")},
        {"no lines", 2, janela.rbTodos, {}, QStringLiteral("Total de Animais: 0")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Fresh recorders per case, so messages or previews from an earlier case are not counted.
        GravadorMensagens mensagens;
        GravadorVisualizacoes previas;
        // Items are found by the inventory id stored as item data, not by their text.
        janela.cbInventario->setCurrentIndex(janela.cbInventario->findData(c.inventario));
        c.escolha->setChecked(true);
        ASSERT_TRUE(janela.imprimir());
        EXPECT_TRUE(mensagens.chamadas.empty());
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        QStringList faixas;
        // Walks every page so that group headers and details come out in print order; other band
        // types are ignored.
        for (const PaginaImpressa &p : m.paginas) {
            for (const FaixaImpressa &f : p.faixas) {
                if (f.tipo == TipoFaixa::CabecalhoGrupo)
                    faixas << f.texto(QStringLiteral("lbESTADO"));
                else if (f.tipo == TipoFaixa::Detalhe)
                    faixas << f.texto(QStringLiteral("lbCOD_ANIMAL"));
            }
        }
        EXPECT_EQ(faixas, c.faixas);
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")), QStringList({c.total}));
    }
}

TEST_F(RelatorioInventario, EachLineShowsTheAnimalUnderTheTitleOfItsInventory)
{
    const ModeloPaginas m = imprimir(1);
    EXPECT_EQ(m.titulo, QStringLiteral("Inventário: PASTO 3"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")), QStringList({"Inventário: PASTO 3"}));
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::CabecalhoColunas).at(0)->textos(),
              QStringList({"Número Interno", "Manejo/Brinco", "Raça", "Sexo", "Categoria", "Fazenda"}));
    // The first detail is C4 because the missing group prints first and 4 sorts before 6.
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Detalhe).at(0)->textos(),
              QStringList({"C4", "M4", "NELORE", "F", "VACA", "FAZENDA"}));
    // Six lines fit on a single page.
    EXPECT_EQ(TextosDe(m, TipoFaixa::RodapePagina, QStringLiteral("lbPAGINA")), QStringList({"Página: 1"}));
}

TEST_F(RelatorioInventario, ALongInventoryReadsCleanlyOnEveryPage)
{
    // 150 missing animals with a 30-character breed and category: several pages.
    executar("UPDATE RACAS SET DESCRICAO = 'NELORE PINTADO VERMELHO MOCHO' WHERE ID_RACA = 1");
    executar("UPDATE CATEGORIAS SET DESCRICAO = 'VACA DE CRIA COM BEZERRO AO PE' WHERE ID_CATEGORIA = 6");
    // Adds 150 more missing lines (ids 100 to 249) to inventory 1, all with the long breed and
    // category texts.
    executar("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 250) DO BEGIN "
             "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_RACA, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
             "VALUES (:I, 'C' || :I, 'M' || :I, 'F', 1, 6, 1); "
             "INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) VALUES (1, :I, 'A'); "
             "I = I + 1; END END");
    const ModeloPaginas m = imprimir(1);
    ASSERT_GE(m.paginas.size(), 3u);
    for (const PaginaImpressa &p : m.paginas) {
        SCOPED_TRACE(p.numero);
        // Every page says which state its lines are in, first thing after the titles.
        const auto detalhes = p.faixasDoTipo(TipoFaixa::Detalhe);
        const auto estados = p.faixasDoTipo(TipoFaixa::CabecalhoGrupo);
        if (!detalhes.empty()) {
            ASSERT_FALSE(estados.empty());
            // The group header must sit above the first detail on every page, not only on the
            // first.
            EXPECT_LT(estados.front()->topo, detalhes.front()->topo);
        }
        for (const FaixaImpressa *f : detalhes) {
            // No text runs into the next column.
            for (size_t k = 0; k + 1 < f->itens.size(); ++k)
                EXPECT_LT(f->itens[k].area.right(), f->itens[k + 1].area.left());
            const QString raca = f->texto(QStringLiteral("lbRACA"));
            // U+2026 is the ellipsis character: the 30-character texts must be cut to fit their
            // column.
            EXPECT_TRUE(raca.endsWith(QChar(0x2026))) << raca.toStdString();
            EXPECT_TRUE(f->texto(QStringLiteral("lbCATEGORIA")).endsWith(QChar(0x2026)));
        }
    }
    // The 150 inserted above plus the 2 missing from preparar give 152.
    EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoGrupo, QStringLiteral("lbESTADO")).first(), QStringLiteral("Faltantes: 152"));
}

TEST_F(RelatorioInventario, WithoutInventoriesThereIsNothingToPrint)
{
    executar("DELETE FROM INVENTARIOANIMAIS");
    executar("DELETE FROM INVENTARIOS");
    TfmPInvSelecionar janela(bd.nomeConexao());
    EXPECT_EQ(janela.cbInventario->count(), 0);
    // With an empty list the OK button is disabled, and imprimir returns false without producing a
    // preview.
    EXPECT_FALSE(janela.btOK->isEnabled());
    GravadorVisualizacoes previas;
    EXPECT_FALSE(janela.imprimir());
    EXPECT_TRUE(previas.modelos.empty());
}

} // namespace

namespace {

TEST_F(RelatorioInventario, AReportDataSourceReadsEveryRowOrSaysItCannot)
{
    Consulta linhas(bd.nomeConexao());
    linhas.definirSQL({QStringLiteral("select fg_id_animal, presente from inventarioanimais order by fg_id_animal")});
    // A batch size of 2 over six rows, so DadosConsulta has to go past the first batch; row 5 is
    // the last one, animal 6.
    linhas.definirTamanhoLote(2);
    ASSERT_TRUE(linhas.abrir());
    const DadosConsulta dados(linhas);
    EXPECT_TRUE(dados.ok());
    ASSERT_EQ(dados.quantidade(), 6);
    EXPECT_EQ(dados.valor(5, dados.indiceColuna(QStringLiteral("FG_ID_ANIMAL"))).toInt(), 6);

    Consulta fechada(bd.nomeConexao());
    fechada.definirSQL({QStringLiteral("select * from tabela_que_nao_existe")});
    // The statement names a table that does not exist, so opening fails; the data source over it
    // must report not ok, carry a valid error and count zero rows.
    EXPECT_FALSE(fechada.abrir());
    const DadosConsulta semLinhas(fechada);
    EXPECT_FALSE(semLinhas.ok());
    EXPECT_TRUE(semLinhas.erro().isValid());
    EXPECT_EQ(semLinhas.quantidade(), 0);
}

} // namespace
