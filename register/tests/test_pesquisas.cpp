/*
 * Exercises the animal picker, the general picker and the shared editor against a fixed herd of
 * eight animals that SetUp inserts on farm 1. The animal picker receives each caller's condition
 * in turn and its rows are compared with the expected ids. Type-ahead, column choice and Ctrl+F
 * closing are driven through edBUSCA. TfmGERAL is prepared with a query, a title and a ModoGeral
 * and checked for which fields it enables, while TfmCadGeral is checked to close only through its
 * button.
 */
#include "register/tests/apoiocadastro.h"
#include "register/tfmcadgeral.h"
#include "register/tfmgeral.h"
#include "register/tfmpesqanimal.h"
#include "register/tfmpesqgeral.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// id  COD    NOME SEXO category ORIGEM
struct Animal { int id; const char *cod, *nome, *sexo; int categoria; const char *origem; };
// Callers' conditions filter on sex, category and origin; a categoria of 0 and a null origem are
// stored as SQL NULL by SetUp.
const Animal rebanho[] = {
    {1, "0100", "12", "M", 1, "N"},
    {2, "1200", "A", "F", 2, "N"},
    {3, "1250", "B", "F", 5, "N"},      // dead
    {4, "1300", "C", "M", 14, "N"},     // sold
    {5, "0500", "D", "F", 0, "N"},      // no category
    {6, "0600", "E", "M", 7, "E"},      // outside animal
    {7, "0700", "F", "F", 6, nullptr},  // no origin
    {8, "0800", "G", "M", 0, "E"},
};

class PesquisasTeste : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        for (const Animal &a : rebanho)
            executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA) "
                     "VALUES (?, ?, ?, ?, ?, ?, 1)"_qs,
                     {a.id, QString::fromLatin1(a.cod), QString::fromLatin1(a.nome), QString::fromLatin1(a.sexo),
                      a.categoria ? QVariant(a.categoria) : QVariant(QMetaType(QMetaType::Int)),
                      a.origem ? QVariant(QString::fromLatin1(a.origem)) : QVariant(QMetaType(QMetaType::QString))});
    }
    static QList<int> ids(Consulta &q, const char *coluna = "ID_ANIMAL")
    {
        // Loads all rows before reading, since only loaded rows are visited, and sorts so the
        // result does not depend on ordering.
        q.buscarTudo();
        QList<int> r;
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            r << q.valorEm(i, q.indiceColuna(QLatin1String(coluna))).toInt();
        std::sort(r.begin(), r.end());
        return r;
    }
    static void tecla(QWidget *alvo, int codigo, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // sendEvent delivers synchronously, so the widget has handled the key before the next line
        // runs.
        QKeyEvent e(QEvent::KeyPress, codigo, mod);
        QApplication::sendEvent(alvo, &e);
    }
};

} // namespace

TEST_F(PesquisasTeste, EachCallerOfTheAnimalPickerGetsItsOwnAnimalsWhoeverCameBefore)
{
    using C = ChamadorPesquisaAnimal;
    // Expectations follow the herd table: CartaoPai gets the males 1, 4, 6 and 8, and CartaoMae
    // gets the females 2, 3, 5 and 7.
    const std::map<C, QList<int>> esperado = {
        {C::Todos, {1, 2, 3, 4, 5, 6, 7, 8}},
        {C::CartaoPai, {1, 4, 6, 8}},
        {C::InseminacaoTouro, {1, 4, 6, 8}},
        {C::CartaoMae, {2, 3, 5, 7}},
        {C::Diagnostico, {2, 7}},
        {C::Parto, {2, 7}},
        {C::InseminacaoFemea, {2, 7}},
        {C::Aborto, {2, 7}},
        {C::GestacaoTouro, {1, 6}},
        {C::Inventario, {1, 2, 5, 6, 7, 8}},
        {C::EntradaSaida, {1, 2, 5, 6, 7, 8}},
        {C::Sanitario, {1, 2, 5, 6, 7, 8}},
        {C::Morte, {1, 2, 6, 7}},
        {C::Medidas, {1, 2, 6, 7}},
        {C::Apontamentos, {1, 2, 6, 7}},
        {C::Pesagem, {1, 2}},
        {C::PesagemSessao, {1, 2}},
        {C::MovimentoInterno, {1, 2}},
        {C::Leite, {2, 5, 7}},
    };
    ASSERT_EQ(esperado.size(), ChamadoresPesquisaAnimal().size());
    TfmPESQANIMAL picker(dm.nomeConexao());
    // Every caller in turn, forwards and back: no condition outlives its caller.
    std::vector<C> ordem = ChamadoresPesquisaAnimal();
    // Appending the list reversed makes each caller follow a different predecessor, so a condition
    // left by an earlier caller would show up as a wrong result.
    ordem.insert(ordem.end(), ChamadoresPesquisaAnimal().rbegin(), ChamadoresPesquisaAnimal().rend());
    for (C chamador : ordem) {
        SCOPED_TRACE(int(chamador));
        ASSERT_TRUE(picker.definirCondicao(CondicaoDoChamador(chamador))) << picker.qrPESQ_ANI->ultimoErro().text().toStdString();
        EXPECT_EQ(ids(*picker.qrPESQ_ANI), esperado.at(chamador));
        // The values travel as parameters; the statement itself never changes.
        EXPECT_EQ(picker.qrPESQ_ANI->sql(), SqlPesquisaAnimal());
    }
}

TEST_F(PesquisasTeste, AnimalPickerTypeAheadJumpsToTheFirstMatchOrTheNearestRow)
{
    TfmPESQANIMAL picker(dm.nomeConexao());
    ASSERT_TRUE(picker.definirCondicao({}));
    struct Caso { int coluna; const char *texto; int id; };
    // Column 0 searches the code, column 1 the name. In code order 0100…0800, 1200, 1250, 1300, 09
    // matches nothing and lands on the next row up, 1200 (id 2). 14 sorts past all and lands on
    // the last, 1300 (id 4). Z likewise lands on the last name, G (id 8).
    const Caso casos[] = {
        {0, "12", 2},    // 1200
        {0, "125", 3},   // 1250
        {0, "09", 2},    // nothing begins with it: the next one up
        {0, "14", 4},    // past every number: the last one
        {1, "1", 1},     // by management number: "12"
        {1, "C", 4},
        {1, "Z", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        if (picker.colunaBusca() != c.coluna)
            picker.escolherColuna(c.coluna);
        picker.edBUSCA->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(picker.qrPESQ_ANI->valor(u"ID_ANIMAL"_qs).toInt(), c.id);
    }
    // Another column empties the search box and goes to the first row;
    // the same column again orders it the other way.
    picker.escolherColuna(0);
    EXPECT_TRUE(picker.edBUSCA->text().isEmpty());
    EXPECT_EQ(picker.qrPESQ_ANI->ordenacao(), 1);
    EXPECT_EQ(picker.qrPESQ_ANI->valor(u"COD_ANIMAL"_qs).toString(), u"0100"_qs);
    picker.escolherColuna(0);
    EXPECT_EQ(picker.qrPESQ_ANI->ordenacao(), -1);
    EXPECT_EQ(picker.qrPESQ_ANI->valor(u"COD_ANIMAL"_qs).toString(), u"1300"_qs);
    picker.edBUSCA->setText(u"12"_qs);
    // In descending order 1250 comes before 1200, so it is the first match for 12.
    EXPECT_EQ(picker.qrPESQ_ANI->valor(u"COD_ANIMAL"_qs).toString(), u"1250"_qs);

    // A choice, then a later showing closed with Ctrl+F: no choice.
    picker.selecionar();
    EXPECT_EQ(RetornoDialogo, 1);
    picker.show();
    tecla(picker.edBUSCA, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(RetornoDialogo, 0);
}

TEST_F(PesquisasTeste, GeneralPickerListsByCallKindAndSearchesTheChosenColumn)
{
    TfmPESQGERAL picker(dm.nomeConexao());
    // Preparing also sets the global TipoChamada; kind 2 lists the females and hides ID_ANIMAL.
    ASSERT_TRUE(picker.preparar(2));
    EXPECT_EQ(TipoChamada, 2);
    EXPECT_EQ(ids(*picker.qrPES), (QList<int>{2, 3, 5, 7}));
    EXPECT_FALSE(picker.qrPES->visivel(u"ID_ANIMAL"_qs));
    picker.edBUSCA->setText(u"12"_qs);
    EXPECT_EQ(picker.qrPES->valor(u"COD_ANIMAL"_qs).toString(), u"1200"_qs);
    // false switches the search from the code to the name, so D finds animal 5.
    picker.escolherCodigo(false);
    picker.edBUSCA->setText(u"D"_qs);
    EXPECT_EQ(picker.qrPES->valor(u"ID_ANIMAL"_qs).toInt(), 5);

    ASSERT_TRUE(picker.preparar(5));
    EXPECT_EQ(picker.rbCOD->text(), u"Código"_qs);
    EXPECT_TRUE(picker.rbCOD->isChecked());
    picker.edBUSCA->setText(u"VA"_qs);
    EXPECT_EQ(picker.qrPES->valor(u"CODIGO"_qs).toString(), u"VAC"_qs);

    ASSERT_TRUE(picker.preparar(8));
    EXPECT_EQ(picker.qrPES->valor(u"CODIGO"_qs).toString(), u"TAG"_qs);

    // An unsupported kind fails and leaves the query with no loaded rows.
    EXPECT_FALSE(picker.preparar(10));
    EXPECT_EQ(picker.qrPES->quantidadeCarregada(), 0);

    picker.preparar(0);
    picker.show();
    // Set to 1 so Ctrl+F is seen to clear it.
    RetornoDialogo = 1;
    tecla(picker.edBUSCA, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(RetornoDialogo, 0);
}

TEST(EstadoEdicaoGeral, EachShowingDecidesBothEditsFromItsOwnModeAndState)
{
    struct Caso { Consulta::Estado estado; ModoGeral modo; EstadoCamposGeral esperado; };
    const Caso casos[] = {
        {Consulta::Inserindo, ModoGeral::Padrao, {true, true, true}},
        {Consulta::Editando, ModoGeral::Padrao, {false, true, false}},
        {Consulta::Inserindo, ModoGeral::SemCodigo, {false, true, false}},
        {Consulta::Editando, ModoGeral::SemCodigo, {false, true, false}},
        {Consulta::Inserindo, ModoGeral::TabelaPeao, {true, false, true}},
    };
    // Each case gives the three field states the editor derives from the query state and the mode
    // alone.
    for (const Caso &c : casos)
        EXPECT_EQ(EstadoEdicaoGeral(c.estado, c.modo), c.esperado) << int(c.estado) << " " << int(c.modo);
    // A code of blanks only is refused with message 21; any text gives 0.
    EXPECT_EQ(RecusaGravarGeral(u"  "_qs), 21u);
    EXPECT_EQ(RecusaGravarGeral(u"A"_qs), 0u);
}

TEST_F(PesquisasTeste, SharedEditorIgnoresGlobalsLeftByOtherWindows)
{
    executar(u"INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (1, 'P1', 'PASTO')"_qs);
    // Globals set as another window would leave them; the editor's result must not change because
    // of them.
    TextoAuxiliar = u"DEIXADO POR OUTRA JANELA"_qs;
    ModoOperacao = u"Pesagem"_qs;
    TfmGERAL editor;
    Consulta *q = dm.qrLOC;
    ASSERT_TRUE(q->abrir());

    struct Passo { bool inserir; ModoGeral modo; bool codigo, descricao; };
    const Passo passos[] = {
        {false, ModoGeral::Padrao, false, true},
        {true, ModoGeral::TabelaPeao, true, false},
        {true, ModoGeral::Padrao, true, true},
        {false, ModoGeral::Padrao, false, true},
        {true, ModoGeral::Padrao, true, true},
    };
    // Each step re-locates row 1, puts it in insert or edit, prepares the editor and closes it
    // with reject, which must cancel the row and report 0.
    for (const Passo &p : passos) {
        ASSERT_TRUE(q->localizar(u"ID_LOCAL"_qs, 1));
        ASSERT_TRUE(p.inserir ? q->inserir() : q->editar());
        editor.preparar({q, u"Locais"_qs, p.modo});
        EXPECT_EQ(editor.edCOD->isEnabled(), p.codigo);
        EXPECT_EQ(editor.edDES->isEnabled(), p.descricao);
        if (!p.inserir) {
            EXPECT_EQ(editor.edDES->text(), u"PASTO"_qs);
        }
        editor.reject();   // the close box cancels the row
        EXPECT_FALSE(q->editando());
        EXPECT_EQ(RetornoDialogo, 0);
    }
    // No step stored a row: the table still holds only PASTO.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM LOCAIS"_qs), 1);

    // Empty code: message 21, the row stays new; with a code it is stored.
    ASSERT_TRUE(q->inserir());
    editor.preparar({q, QString(), ModoGeral::Padrao});
    editor.edDES->setText(u"CURRAL"_qs);
    EXPECT_FALSE(editor.gravar());
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{21});
    EXPECT_EQ(q->estado(), Consulta::Inserindo);
    editor.edCOD->setText(u"C1"_qs);
    EXPECT_TRUE(editor.gravar());
    EXPECT_EQ(RetornoDialogo, 1);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM LOCAIS WHERE CODIGO = 'C1'"_qs).toString(), u"CURRAL"_qs);
}

TEST_F(PesquisasTeste, AnInventoryIsSavedWithTheCodeHidden)
{
    TfmGERAL editor;
    Consulta *q = dm.qrInv;
    ASSERT_TRUE(q->abrir());
    ASSERT_TRUE(q->inserir());
    q->definirValor(u"ESTADO"_qs, u"A"_qs);
    editor.preparar({q, u"Inventário"_qs, ModoGeral::SemCodigo});
    EXPECT_TRUE(editor.edCOD->isHidden());
    EXPECT_TRUE(editor.edCOD->text().isEmpty());   // no "0" for a screen reader to read out
    editor.edDES->setText(u"INVENTARIO DE MARCO"_qs);
    EXPECT_TRUE(editor.gravar()) << q->ultimoErro().text().toStdString();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM INVENTARIOS WHERE DESCRICAO = 'INVENTARIO DE MARCO' AND ESTADO = 'A'"_qs), 1);

    // The next user gets the normal layout back.
    ASSERT_TRUE(dm.qrLOC->abrir());
    ASSERT_TRUE(dm.qrLOC->inserir());
    editor.preparar({dm.qrLOC, QString(), ModoGeral::Padrao});
    EXPECT_FALSE(editor.edCOD->isHidden());
    EXPECT_TRUE(editor.edCOD->text().isEmpty());
    editor.reject();
}

TEST(TfmCadGeral, OnlyTheOkButtonClosesIt)
{
    TfmCadGeral dialogo;
    dialogo.show();
    // reject, which Esc or the close box calls on a QDialog, leaves the dialog open; only Button1
    // closes it.
    dialogo.reject();
    EXPECT_TRUE(dialogo.isVisible());
    dialogo.Button1->click();
    EXPECT_FALSE(dialogo.isVisible());
}
