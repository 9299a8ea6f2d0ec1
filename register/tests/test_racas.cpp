/*
 * Tests the breed register: the rule that decides which breed boxes are editable and whether a
 * save is refused, and the breed window TfmCADRACA driven over the breed query dm.qrRAC. It also
 * covers the import dialog that copies another breed's parameters into the record being edited,
 * and AplicarRacaEscolhida, which puts a chosen breed into an animal under edit. The fixture opens
 * qrRAC before each test. Each window step puts the query into insert or edit mode before calling
 * preparar, which reads that state to set up the boxes.
 */
#include "register/tests/apoiocadastro.h"
#include "register/regrasraca.h"
#include "register/tfmcadraca.h"
#include "register/tfmimportar_raca.h"
#include "tests/support/janelamodal.h"

#include <QLabel>
#include <QLineEdit>

using namespace bovanta;
using namespace bovanta::teste;

// Each row gives the query's state, the breed's ID and the window mode, then the expected result:
// whether the code box is enabled, whether the description box is enabled, and a third member
// naming a field. Breed 98 under edit locks both boxes in either mode, other existing breeds such
// as 1 and 99 lock only the code, and a new breed in TabelaPeao mode locks the description.
TEST(EstadoEdicaoRaca, EveryShowingDecidesCodeAndDescriptionAfresh)
{
    using F = EstadoCamposRaca;
    struct Caso { Consulta::Estado estado; QVariant id; ModoRaca modo; EstadoCamposRaca esperado; };
    const Caso casos[] = {
        {Consulta::Inserindo, 1001, ModoRaca::Normal, {true, true, F::Codigo}},
        {Consulta::Inserindo, 1001, ModoRaca::TabelaPeao, {true, false, F::Codigo}},
        {Consulta::Editando, 98, ModoRaca::Normal, {false, false, F::GestacaoMinima}},
        {Consulta::Editando, 98, ModoRaca::TabelaPeao, {false, false, F::GestacaoMinima}},
        {Consulta::Editando, 99, ModoRaca::Normal, {false, true, F::Descricao}},
        {Consulta::Editando, 1, ModoRaca::Normal, {false, true, F::Descricao}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(EstadoEdicaoRaca(c.estado, c.id, c.modo), c.esperado) << c.id.toInt() << " " << int(c.modo);
    // A null or blank code is refused with message 21; any other code gives 0, meaning no refusal.
    EXPECT_EQ(RecusaGravarRaca(QVariant()), 21u);
    EXPECT_EQ(RecusaGravarRaca(u" "_qs), 21u);
    EXPECT_EQ(RecusaGravarRaca(u"NEL"_qs), 0u);
}

namespace {

class RacasTeste : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        ASSERT_TRUE(dm.qrRAC->abrir());
    }
    // Positions qrRAC on the breed with this ID_RACA and puts it into edit mode; a failed
    // ASSERT_TRUE returns only from this helper, so the test body goes on.
    void editarRaca(int id)
    {
        ASSERT_TRUE(dm.qrRAC->localizar(u"ID_RACA"_qs, id));
        ASSERT_TRUE(dm.qrRAC->editar());
    }
    // One window is reused by every step of a test, so each step relies on preparar deciding the
    // boxes again from the query's current state.
    TfmCADRACA janela;
};

} // namespace

TEST_F(RacasTeste, Breed98ThenANewBreedLeavesTheDescriptionEditable)
{
    editarRaca(98);
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::Normal);
    EXPECT_FALSE(janela.edCOD->isEnabled());
    EXPECT_FALSE(janela.edDES->isEnabled());
    // edTP1 shows GESTACAO_MINIMA: changing it to 272 and saving stores 272 for breed 98, while
    // the locked description stays CRUZADO.
    EXPECT_EQ(janela.edTP1->text(), u"270"_qs);
    janela.edTP1->setText(u"272"_qs);
    ASSERT_TRUE(janela.gravar());
    EXPECT_EQ(valor(u"SELECT GESTACAO_MINIMA FROM RACAS WHERE ID_RACA = 98"_qs).toInt(), 272);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM RACAS WHERE ID_RACA = 98"_qs).toString(), u"CRUZADO"_qs);

    ASSERT_TRUE(dm.qrRAC->inserir());
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::Normal);
    EXPECT_TRUE(janela.edCOD->isEnabled());
    EXPECT_TRUE(janela.edDES->isEnabled());
    EXPECT_TRUE(janela.edCOD->text().isEmpty());
    janela.edDES->setText(u"SENEPOL"_qs);
    EXPECT_FALSE(janela.gravar());   // no code
    // The refusal is recorded as message 21, the same number RecusaGravarRaca gives for an empty
    // code.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{21});
    janela.edCOD->setText(u"SEN"_qs);
    ASSERT_TRUE(janela.gravar());
    // A successful save closes the window with result 1; reject below gives 0.
    EXPECT_EQ(RetornoDialogo, 1);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM RACAS WHERE CODIGO = 'SEN'"_qs).toString(), u"SENEPOL"_qs);

    // An existing breed after that: description editable, code not.
    editarRaca(1);
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::Normal);
    EXPECT_FALSE(janela.edCOD->isEnabled());
    EXPECT_TRUE(janela.edDES->isEnabled());
    janela.reject();
    // reject cancels the edit, so qrRAC is no longer in edit mode.
    EXPECT_FALSE(dm.qrRAC->editando());
    EXPECT_EQ(RetornoDialogo, 0);
}

TEST_F(RacasTeste, ANewBreedOfTheTaskCardsStartsFromTheFarmsDefaultBreed)
{
    // Breed 4 gets a half weight and becomes the farm's default breed; TIPO_PESO 'L' makes the
    // weight label read Lb.
    executar(u"UPDATE RACAS SET PESO_REPRODUCAO = 310.5 WHERE ID_RACA = 4"_qs);
    executar(u"UPDATE FAZENDAS SET FG_ID_RACA = 4, TIPO_PESO = 'L'"_qs);
    ASSERT_TRUE(dm.qrRAC->inserir());
    dm.qrRAC->definirValor(u"DESCRICAO"_qs, u"VINDA DO CARTAO"_qs);
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::TabelaPeao);
    EXPECT_TRUE(janela.edCOD->isEnabled());
    EXPECT_FALSE(janela.edDES->isEnabled());
    // The description set on the query before preparar is kept, and it is locked in TabelaPeao
    // mode.
    EXPECT_EQ(janela.edDES->text(), u"VINDA DO CARTAO"_qs);
    EXPECT_EQ(janela.lbUnidadePeso->text(), u"Lb"_qs);
    // edTP2 and the reproduction age and weight are copied from breed 4: 290, 730, and 310.5 held
    // as 311.
    EXPECT_EQ(janela.edTP2->text(), u"290"_qs);
    EXPECT_EQ(dm.qrRAC->valor(u"IDADE_REPRODUCAO"_qs).toInt(), 730);
    EXPECT_EQ(dm.qrRAC->valor(u"PESO_REPRODUCAO"_qs).toLongLong(), 311);   // whole numbers, halves away from zero
    janela.edCOD->setText(u"CAR"_qs);
    ASSERT_TRUE(janela.gravar());
    // The saved row keeps the GESTACAO_MAXIMA of 300 copied from breed 4.
    EXPECT_EQ(valor(u"SELECT GESTACAO_MAXIMA FROM RACAS WHERE CODIGO = 'CAR'"_qs).toInt(), 300);

    // A default breed that does not exist: nothing copied.
    executar(u"UPDATE FAZENDAS SET FG_ID_RACA = 777"_qs);
    ASSERT_TRUE(dm.qrRAC->inserir());
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::TabelaPeao);
    EXPECT_TRUE(janela.edTP2->text().isEmpty());
    janela.cancelar();

    // The next ordinary new breed types its description again.
    ASSERT_TRUE(dm.qrRAC->inserir());
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::Normal);
    EXPECT_TRUE(janela.edDES->isEnabled());
    // The label still follows the farm's TIPO_PESO, unchanged since the first step.
    EXPECT_EQ(janela.lbUnidadePeso->text(), u"Lb"_qs);
    janela.cancelar();
}

TEST_F(RacasTeste, ImportCopiesTheParametersThatOnlyASaveStores)
{
    editarRaca(1);
    janela.preparar(dm.qrRAC, u"Raças"_qs, ModoRaca::Normal);
    janela.edDES->setText(u"NELORE PO"_qs);   // typed before the import, kept after it

    QString busca;
    auto esperaImportar = teste::AoAbrirJanela<TfmIMPORTAR_RACA>([&](TfmIMPORTAR_RACA &aberta) {
        auto *importar = &aberta;
        // Sorting by column 2 is expected to make the search label read (Descrição), so typing CRU
        // searches descriptions and lands on breed 98, CRUZADO.
        importar->ordenarPor(2);
        busca = importar->lbD_BUSCA->text();
        importar->edBUSCA->setText(u"CRU"_qs);
        ASSERT_EQ(importar->qrRACAS->valor(u"ID_RACA"_qs).toInt(), 98);
        // confirmar closes the import dialog and copies breed 98's parameters into the open
        // record.
        importar->confirmar();
    });
    janela.importar();
    // Runs pending deferred deletions, so any object scheduled with deleteLater, such as the
    // closed dialog, is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(busca, u"(Descrição)"_qs);
    EXPECT_EQ(janela.edTP2->text(), u"285"_qs);
    EXPECT_EQ(janela.edDES->text(), u"NELORE PO"_qs);

    // The buffer of breed 1 now holds breed 98's values, while the table still holds 293 until a
    // save.
    EXPECT_EQ(dm.qrRAC->valor(u"GESTACAO_MEDIA"_qs).toInt(), 285);
    EXPECT_EQ(dm.qrRAC->valor(u"GESTACAO_MINIMA"_qs).toInt(), 270);
    EXPECT_EQ(dm.qrRAC->valor(u"GESTACAO_MAXIMA"_qs).toInt(), 300);
    EXPECT_EQ(dm.qrRAC->valor(u"IDADE_REPRODUCAO"_qs).toInt(), 600);
    EXPECT_EQ(dm.qrRAC->valor(u"PESO_REPRODUCAO"_qs).toInt(), 300);
    EXPECT_EQ(valor(u"SELECT GESTACAO_MEDIA FROM RACAS WHERE ID_RACA = 1"_qs).toInt(), 293);

    // Cancelling the breed window after the import stores nothing.
    janela.cancelar();
    EXPECT_EQ(valor(u"SELECT GESTACAO_MEDIA FROM RACAS WHERE ID_RACA = 1"_qs).toInt(), 293);
    EXPECT_EQ(valor(u"SELECT IDADE_REPRODUCAO FROM RACAS WHERE ID_RACA = 1"_qs).toInt(), 730);
    EXPECT_EQ(valor(u"SELECT DESCRICAO FROM RACAS WHERE ID_RACA = 1"_qs).toString(), u"NELORE"_qs);
}

TEST_F(RacasTeste, TheBreedPickedOnTheCardGoesIntoTheAnimalBeingEdited)
{
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_RACA) VALUES (1, '0001', 1, 1)"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));

    EXPECT_FALSE(AplicarRacaEscolhida(*dm.qrANI, 4, banco.banco()));   // not being edited
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_RACA"_qs).toInt(), 1);

    ASSERT_TRUE(dm.qrANI->editar());
    EXPECT_FALSE(AplicarRacaEscolhida(*dm.qrANI, 0, banco.banco()));    // nothing chosen
    EXPECT_FALSE(AplicarRacaEscolhida(*dm.qrANI, 777, banco.banco()));  // a breed that is gone
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_RACA"_qs).toInt(), 1);
    // A breed that exists sets both FG_ID_RACA and the RACA description column, GIR for breed 4,
    // and the value survives gravar.
    EXPECT_TRUE(AplicarRacaEscolhida(*dm.qrANI, 4, banco.banco()));
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_RACA"_qs).toInt(), 4);
    EXPECT_EQ(dm.qrANI->valor(u"RACA"_qs).toString(), u"GIR"_qs);
    ASSERT_TRUE(dm.qrANI->gravar()) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"SELECT FG_ID_RACA FROM ANIMAIS WHERE ID_ANIMAL = 1"_qs).toInt(), 4);
}
