/*
 * Tests the diet composition rules and the diet editor built on them. The first two tests call the
 * share parser and ComposicaoDieta directly. Shares are kept as integer hundredths, so a
 * composition is accepted only when it is empty or its rows add up to exactly 10000. DietasTeste
 * then drives TfmCAD_REGIME_ALIMENTAR over a database holding three supplies, answering each row
 * editor from a script that linha() queues before incluirLinha or editarLinha. The editor tests
 * check that composition rows reach COMPOSICOES_REGIMES only when the diet itself is saved, and
 * never after a cancel or a failed save.
 */
#include "register/tests/apoiocadastro.h"
#include "register/composicaodieta.h"
#include "register/tfmcad_regime_alimentar.h"
#include "register/tfmcomposicao_regime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <deque>

using namespace bovanta;
using namespace bovanta::teste;

TEST(ComposicaoDieta, SharesAreReadAsExactHundredthsWithTheDecimalComma)
{
    // Each case pairs a text with the hundredths expected, or nullopt when the text must be
    // refused. For example, "33,335" has 5 as its third decimal and rounds up to 3334, while
    // "33,334" drops to 3333. "1.000,00" loses its dot and reads as 1000,00, giving 100000, and
    // "12.5" reads as 125, giving 12500.
    struct Caso { const char *texto; std::optional<qint64> centesimos; };
    const Caso casos[] = {
        {"99,5", 9950}, {"0,5", 50}, {",5", 50}, {"100", 10000}, {"33,33", 3333},
        {"33,334", 3333}, {"33,335", 3334}, {"1.000,00", 100000}, {"12.5", 12500},   // a dot is never a decimal point
        {" 7,25 ", 725}, {"-3", -300},
        {"", std::nullopt}, {",", std::nullopt}, {"1,2,3", std::nullopt}, {"abc", std::nullopt}, {"1e2", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoParaCentesimos(QString::fromLatin1(c.texto)), c.centesimos) << c.texto;
    // The reverse direction always writes two decimals with a comma: 5 hundredths gives "0,05".
    EXPECT_EQ(CentesimosParaTexto(9950), u"99,50"_qs);
    EXPECT_EQ(CentesimosParaTexto(5), u"0,05"_qs);
}

TEST(ComposicaoDieta, ACompositionIsEmptyOrExactlyOneHundred)
{
    // Each row: the supply and the share typed; the refusal of that row, and
    // after the last row the refusal of the diet's save.
    struct Linha { int insumo; const char *parte; unsigned recusa; };
    // recusaGravar is the number expected from recusaGravar once every row of the case has been
    // tried.
    struct Caso { const char *nome; std::vector<Linha> linhas; unsigned recusaGravar; };
    const Caso casos[] = {
        {"empty", {}, 0},
        {"60+30+10", {{1, "60", 0}, {2, "30", 0}, {3, "10", 0}}, 0},
        {"99,5 is short", {{1, "99,5", 0}}, 243},
        {"99,5+0,5", {{1, "99,5", 0}, {2, "0,5", 0}}, 0},
        {"thirds in hundredths", {{1, "33,33", 0}, {2, "33,33", 0}, {3, "33,34", 0}}, 0},
        {"tenths that floating point misses", {{1, "0,1", 0}, {2, "0,2", 0}, {3, "99,7", 0}}, 0},
        {"passing 100 is refused", {{1, "70", 0}, {2, "40", 243}}, 243},
        {"share 0", {{1, "0", 39}}, 0},
        {"no supply", {{0, "10", 241}}, 0},
        {"same supply twice", {{1, "50", 0}, {1, "50", 242}}, 243},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ComposicaoDieta comp;
        for (const Linha &l : c.linhas) {
            // Supply 0 in the table stands for no supply chosen and is passed as a null QVariant.
            const QVariant insumo = l.insumo ? QVariant(l.insumo) : QVariant();
            // Every share in the table parses, so the optional is dereferenced without a check.
            const qint64 parte = *TextoParaCentesimos(QString::fromLatin1(l.parte));
            // Index -1 asks about a new row. A row is confirmed only when it is not refused, so a
            // refused row never counts toward the total that later rows and the save see.
            EXPECT_EQ(comp.recusaLinha(-1, insumo, parte), l.recusa) << l.parte;
            if (l.recusa == 0)
                comp.confirmarLinha(-1, {QVariant(), insumo, {}, {}, parte, false});
        }
        EXPECT_EQ(comp.recusaGravar(u"D1"_qs), c.recusaGravar);
    }

    // Changing rows: the base is the total without the row being changed.
    ComposicaoDieta comp;
    comp.confirmarLinha(-1, {QVariant(), 1, {}, {}, 6000, false});
    // 60 of 100 is used, so 10000 - 6000 leaves 4000.
    EXPECT_EQ(comp.parteFaltante(), 4000);
    comp.confirmarLinha(-1, {QVariant(), 2, {}, {}, 3000, false});
    EXPECT_EQ(comp.parteFaltante(), 1000);   // a new row proposes 10
    comp.confirmarLinha(-1, {QVariant(), 3, {}, {}, 1000, false});
    // With 60 + 30 + 10 the total is already 10000, so a further row is refused before any share
    // is typed.
    EXPECT_EQ(comp.recusaIncluir(), 244u);
    // The base leaves out row 0 itself, so its own 6000 is not counted twice.
    EXPECT_EQ(comp.recusaLinha(0, 1, 7000), 243u);   // 60 -> 70 makes 110
    EXPECT_EQ(comp.recusaLinha(0, 1, 6000), 0u);     // back to 60
    EXPECT_EQ(comp.recusaLinha(0, 2, 6000), 242u);   // the supply of another row, also when changing
    // A composition at exactly 10000 is still refused when the diet's code is empty, with a number
    // of its own.
    EXPECT_EQ(comp.recusaGravar(u""_qs), 21u);
}

namespace {

class DietasTeste : public CadastroTeste
{
protected:
    // Three supplies give the row editor's combo box entries to find by id; qrREG is opened here
    // because novaDieta inserts on it.
    void SetUp() override
    {
        CadastroTeste::SetUp();
        executar(u"INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (1, 'MIL', 'MILHO')"_qs);
        executar(u"INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (2, 'SOJ', 'SOJA')"_qs);
        executar(u"INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (3, 'SAL', 'SAL MINERAL')"_qs);
        ASSERT_TRUE(dm.qrREG->abrir());
        // The row editor, answered as a user would fill it.
        editor.aoAbrirLinha = [this](TfmCOMPOSICAO_REGIME &linha) {
            // The value shown when the row editor opens is recorded first, so tests can check the
            // share it proposed.
            propostas.push_back(linha.edVALOR->text());
            // An empty script answers 0, as if the row editor were closed without confirming.
            if (roteiro.empty())
                return 0;
            const auto [insumo, parte] = roteiro.front();
            roteiro.pop_front();
            // Supply 0 leaves the combo box as the editor opened it, which lets editarLinha keep a
            // row's supply.
            if (insumo > 0)
                linha.cbINSUMO->setCurrentIndex(linha.cbINSUMO->findData(insumo));
            linha.edVALOR->setText(QString::fromLatin1(parte));
            // The answer is 1 only when the row editor's own checks accept the row; the scripted
            // entry is used up either way.
            return linha.confirmar() ? 1 : 0;
        };
    }
    // Queues one answer for the next row editor; each opened editor takes one entry, in order.
    void linha(int insumo, const char *parte) { roteiro.push_back({insumo, parte}); }
    // Starts an insert on qrREG and prepares the editor on it. The returned id is read from qrREG
    // right after inserir, before anything is saved.
    int novaDieta(const char *codigo)
    {
        EXPECT_TRUE(dm.qrREG->inserir());
        editor.preparar(dm.qrREG, u"Dieta"_qs);
        editor.edCOD->setText(QString::fromLatin1(codigo));
        editor.edDES->setText(u"DIETA "_qs + QString::fromLatin1(codigo));
        return dm.qrREG->valor(u"ID_REGIME"_qs).toInt();
    }
    int linhasDe(int dieta)
    {
        // Counts rows in the database, not in the editor, so it shows only what has been written.
        return contar(QStringLiteral("SELECT COUNT(*) FROM COMPOSICOES_REGIMES WHERE FG_ID_REGIME = %1").arg(dieta));
    }

    TfmCAD_REGIME_ALIMENTAR editor;
    // Pending answers for the row editor, taken from the front.
    std::deque<std::pair<int, const char *>> roteiro;
    // Every share proposed when a row editor opened, oldest first.
    QStringList propostas;
};

} // namespace

TEST_F(DietasTeste, ACancelledDietLeavesNeitherItselfNorItsComposition)
{
    const int dieta = novaDieta("D1");
    linha(1, "60");
    editor.incluirLinha();
    linha(2, "40");
    editor.incluirLinha();
    EXPECT_EQ(editor.composicao().linhas().size(), 2u);
    EXPECT_EQ(editor.lblVal->text(), u"100,00%"_qs);
    EXPECT_EQ(linhasDe(dieta), 0);   // nothing is written before the diet is saved
    // Cancelling must drop the diet row that novaDieta inserted and the two rows held only in the
    // editor.
    editor.cancelar();
    EXPECT_EQ(RetornoDialogo, 0);
    EXPECT_FALSE(dm.qrREG->editando());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM REGIMES_ALIMENTARES WHERE ID_REGIME = %1").arg(dieta)), 0);
    EXPECT_EQ(linhasDe(dieta), 0);
    // The whole table is counted too, so no row was written under any other diet id.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_REGIMES"_qs), 0);
}

TEST_F(DietasTeste, ADietIsSavedWithItsCompositionOnlyWhenItTotalsOneHundred)
{
    const int dieta = novaDieta("D2");
    editor.edCusto->setText(u"12,5"_qs);
    linha(1, "33,33");
    editor.incluirLinha();
    linha(2, "33,33");
    editor.incluirLinha();
    // 33,33 + 33,33 gives 6666 hundredths, short of 10000.
    EXPECT_FALSE(editor.gravar());   // 66,66: refused, nothing written
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{243});
    EXPECT_EQ(dm.qrREG->estado(), Consulta::Inserindo);
    EXPECT_EQ(linhasDe(dieta), 0);

    linha(3, "33,34");
    editor.incluirLinha();
    // The proposal is 10000 - 6666 = 3334 hundredths, written back as "33,34".
    EXPECT_EQ(propostas.last(), u"33,34"_qs);   // the missing share is proposed
    ASSERT_TRUE(editor.gravar());
    EXPECT_EQ(RetornoDialogo, 1);
    EXPECT_EQ(linhasDe(dieta), 3);
    // The sum is scaled to hundredths in SQL so the check is an exact integer: 3333 + 3333 + 3334
    // = 10000.
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(SUM(VALOR) * 100 AS INTEGER) FROM COMPOSICOES_REGIMES WHERE FG_ID_REGIME = %1").arg(dieta)).toInt(), 10000);
    EXPECT_EQ(valor(QStringLiteral("SELECT CUSTO FROM REGIMES_ALIMENTARES WHERE ID_REGIME = %1").arg(dieta)).toDouble(), 12.5);
    EXPECT_EQ(SomaComposicaoRegime(banco.banco(), dieta), 10000);

    // Editing it again: a row changed and one removed and re-added are
    // written with the diet.
    ASSERT_TRUE(dm.qrREG->localizar(u"ID_REGIME"_qs, dieta));
    ASSERT_TRUE(dm.qrREG->editar());
    editor.preparar(dm.qrREG, u"Dieta"_qs);
    EXPECT_EQ(editor.lblVal->text(), u"100,00%"_qs);
    EXPECT_FALSE(editor.edCOD->isEnabled());
    gravador.limpar();
    // The reloaded composition already totals 100, so adding a row is refused.
    editor.incluirLinha();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{244});
    // The salt's row (third by code: MIL, SAL, SOJ) goes; soy takes its share.
    ASSERT_EQ(editor.composicao().linhas()[1].codigoInsumo, u"SAL"_qs);
    editor.selecionarLinha(1);
    gravador.respostas = {RespostaSim};
    // Yes answers the delete question; the two remaining rows give 3333 + 3333 = 6666.
    editor.excluirLinha();
    EXPECT_EQ(editor.lblVal->text(), u"66,66%"_qs);
    editor.selecionarLinha(1);
    ASSERT_EQ(editor.composicao().linhas()[1].codigoInsumo, u"SOJ"_qs);
    // Supply 0 keeps soy on the row and changes only the share, giving 3333 + 6667 = 10000.
    linha(0, "66,67");
    editor.editarLinha();
    ASSERT_TRUE(editor.gravar());
    EXPECT_EQ(linhasDe(dieta), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VALOR * 100 AS INTEGER) FROM COMPOSICOES_REGIMES WHERE FG_ID_REGIME = %1 AND FG_ID_INSUMO = 2").arg(dieta)).toInt(), 6667);
    EXPECT_EQ(SomaComposicaoRegime(banco.banco(), dieta), 10000);
}

TEST_F(DietasTeste, ASupplyIsInADietOnceWhetherTheRowIsNewOrChanged)
{
    novaDieta("D3");
    linha(1, "50");
    editor.incluirLinha();
    linha(2, "20");
    editor.incluirLinha();
    gravador.limpar();
    linha(1, "10");   // a new row with the corn again
    editor.incluirLinha();
    // Corn already has row 0, so a new corn row is refused.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{242});
    editor.selecionarLinha(1);   // soy, changed to corn
    gravador.limpar();
    linha(1, "20");
    editor.editarLinha();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{242});
    editor.selecionarLinha(0);   // the corn's own row keeps its supply
    gravador.limpar();
    // The base leaves out row 0, so corn is not taken as a duplicate of itself.
    linha(1, "80");
    editor.editarLinha();
    // Row 0 goes from 50 to 80 beside soy's 20, so the total is exactly 100 and nothing is
    // recorded.
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_EQ(editor.lblVal->text(), u"100,00%"_qs);
    EXPECT_EQ(editor.composicao().linhas().size(), 2u);
    editor.cancelar();
}

TEST_F(DietasTeste, ADietThatCannotBePostedLeavesNoCompositionRows)
{
    // The query is closed for the table change and opened again afterwards.
    dm.qrREG->fechar();
    // The constraint makes only the diet row fail when it is posted; the composition on its own is
    // valid at 100.
    executar(u"ALTER TABLE REGIMES_ALIMENTARES ADD CONSTRAINT CK_CUSTO_TESTE CHECK (CUSTO < 1000)"_qs);
    ASSERT_TRUE(dm.qrREG->abrir());
    const int dieta = novaDieta("D4");
    editor.edCusto->setText(u"5000"_qs);
    linha(1, "100");
    editor.incluirLinha();
    // The save fails in the database after the composition checks have passed.
    EXPECT_FALSE(editor.gravar());
    EXPECT_FALSE(gravador.textos.empty() && gravador.chamadas.empty());   // the database's reason is shown
    EXPECT_EQ(dm.qrREG->estado(), Consulta::Inserindo);   // the editor stays with the diet
    // The failed post leaves no composition row behind.
    EXPECT_EQ(linhasDe(dieta), 0);
    editor.edCusto->setText(u"50"_qs);
    // Once the cost is lowered, the same editor saves both the diet and its single row.
    ASSERT_TRUE(editor.gravar());
    EXPECT_EQ(linhasDe(dieta), 1);
}

TEST_F(DietasTeste, TheEditorShowsTheTotalOfTheDietItIsShownFor)
{
    executar(u"INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (1, 'A', 'CHEIA')"_qs);
    executar(u"INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (2, 'B', 'VAZIA')"_qs);
    executar(u"INSERT INTO COMPOSICOES_REGIMES (ID_COMPOSICAO_REGIMES, FG_ID_REGIME, FG_ID_INSUMO, VALOR) VALUES (1, 1, 1, 75.5)"_qs);
    executar(u"INSERT INTO COMPOSICOES_REGIMES (ID_COMPOSICAO_REGIMES, FG_ID_REGIME, FG_ID_INSUMO, VALOR) VALUES (2, 1, 3, 24.5)"_qs);
    // Refreshed so that qrREG sees the rows inserted directly.
    ASSERT_TRUE(dm.qrREG->atualizar());
    // Diet 1 is shown again after the empty diet 2, so a total carried over from an earlier diet
    // would show as a wrong label. 7550 + 2450 = 10000 gives "100,00%", and no rows give "0,00%".
    for (const auto &[id, total] : {std::pair{1, "100,00%"}, std::pair{2, "0,00%"}, std::pair{1, "100,00%"}}) {
        ASSERT_TRUE(dm.qrREG->localizar(u"ID_REGIME"_qs, id));
        ASSERT_TRUE(dm.qrREG->editar());
        editor.preparar(dm.qrREG, u"Dieta"_qs);
        EXPECT_EQ(editor.lblVal->text(), QString::fromLatin1(total)) << id;
        editor.cancelar();
    }
}
