// The animal card as a user drives it: from the main window's F1 and F2,
// through a group move, a sale and the freed number; refusals that keep the
// card open; the view-only card that never posts; the card's own marks.
#include "register/tests/apoiocadastro.h"
#include "register/tests/cartaoanimalteste.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmcadanimais.h"
#include "register/tfmlistareferencia.h"
#include "tests/support/janelamodal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class CartaoAnimal : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        IdFazenda = 1;
        MinimoManejo = 6;
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA) VALUES (501, 'TOURO1', 'T1', 'M', 1)"_qs);
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA) VALUES (502, 'VACA1', 'V1', 'F', 1)"_qs);
        executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'LOTE UM')"_qs);
        executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'LOTE DOIS')"_qs);
        executar(u"INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (21, 'P1', 'PASTO UM')"_qs);
        ASSERT_TRUE(dm.qrANI->abrir());
    }
    void TearDown() override
    {
        // The card lives in the registry as in the program; it goes with this test's data modules.
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        CadastroTeste::TearDown();
    }

    TfmCADANIMAIS *cartao() { return CartaoAnimalRegistrado(); }
    // Runs `acao` on the card once the command `abrir` runs shows it.
    void aoMostrar(std::function<void(TfmCADANIMAIS &)> acao, const std::function<void()> &abrir)
    {
        AoMostrarCartaoAnimal(std::move(acao), abrir);
    }
};

TEST_F(CartaoAnimal, RegisterMoveSellAndFreeTheNumberFromTheMainWindow)
{
    // F1: a new animal with its parents, breed, category, group and location.
    aoMostrar([this](TfmCADANIMAIS &c) {
        EXPECT_FALSE(c.somenteConsulta());
        Consulta &a = *dm.qrANI;
        EXPECT_EQ(a.estado(), Consulta::Inserindo);
        EXPECT_EQ(a.valor(u"COD_ANIMAL"_qs).toString().size(), 15);
        a.definirValor(u"COD_ANIMAL"_qs, u"123456789012345"_qs);
        a.definirValor(u"FG_ID_PAI"_qs, 501);
        a.definirValor(u"FG_ID_MAE_GENETICA"_qs, 502);
        a.definirValor(u"FG_ID_RACA"_qs, 1);
        a.definirValor(u"FG_ID_CATEGORIA"_qs, 3);
        a.definirValor(u"FG_ID_LOTE"_qs, 11);
        a.definirValor(u"FG_ID_LOCAL"_qs, 21);
        EXPECT_EQ(c.edLOT->text(), u"LOTE UM"_qs);
        EXPECT_EQ(c.cbPai->text(), u"TOURO1"_qs);
        EXPECT_TRUE(c.gravar());
    }, [&] { EXPECT_TRUE(IncluirAnimal(*dm.qrANI, banco.banco(), 1)); });
    const int id = valor(u"SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '123456789012345'"_qs).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(valor(u"SELECT FG_ID_PAI || '/' || FG_ID_MAE_GENETICA || '/' || FG_ID_LOTE || '/' || FG_ID_LOCAL || '/' || "
                    "FG_ID_CATEGORIA_INICIAL FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id))
                  .toString(),
              u"501/502/11/21/3"_qs);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E' AND FG_ID_ANIMAL = %1"_qs.arg(id)), 1);

    // F2: it moves group.
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, id));
    aoMostrar([this](TfmCADANIMAIS &c) {
        EXPECT_EQ(dm.qrANI->estado(), Consulta::Editando);
        dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 12);
        EXPECT_TRUE(c.gravar());
    }, [&] { EXPECT_TRUE(EditarAnimal(*dm.qrANI)); });
    EXPECT_EQ(valor(u"SELECT FG_ID_LOTE_ANTERIOR || '>' || FG_ID_LOTE_ATUAL FROM MOVIMENTACOES WHERE TIPO = '5' "
                    "AND FG_ID_ANIMAL = %1"_qs.arg(id))
                  .toString(),
              u"11>12"_qs);

    // F2: sold; the number is freed when the user agrees.
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, id));
    gravador.respostas = {RespostaSim};
    aoMostrar([this](TfmCADANIMAIS &c) {
        dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 14);
        EXPECT_TRUE(c.gravar());
    }, [&] { EXPECT_TRUE(EditarAnimal(*dm.qrANI)); });
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{269}));
    EXPECT_EQ(valor(u"SELECT COD_ANIMAL || '/' || FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id)).toString(),
              u"(A)456789012345/14"_qs);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S'"_qs), 1);

    // F2 again: message 2 and a view-only card, where the category of a
    // mistaken sale can still be corrected and F1 saves it.
    gravador.limpar();
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, id));
    aoMostrar([this](TfmCADANIMAIS &c) {
        EXPECT_TRUE(c.somenteConsulta());
        for (QWidget *w : std::initializer_list<QWidget *>{c.btGRA, c.cbCAT, c.cbRaca, c.cbSexo, c.ckAPAR, c.btRPD})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        for (QWidget *w : std::initializer_list<QWidget *>{c.edCodigo, c.cbLOT, c.cbFAZ, c.cbPai, c.btINC})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 3);
        QTest::keyClick(&c, Qt::Key_F1);
        EXPECT_FALSE(c.isVisible());
    }, [&] { EXPECT_TRUE(EditarAnimal(*dm.qrANI)); });
    ASSERT_FALSE(gravador.numeros().empty());
    EXPECT_EQ(gravador.numeros().front(), 2u);
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id)).toInt(), 3);
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Navegando);
}

TEST_F(CartaoAnimal, ARefusalKeepsTheCardOpenAndWritesNothing)
{
    aoMostrar([this](TfmCADANIMAIS &c) {
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"VACA1"_qs);   // another animal's number
        EXPECT_FALSE(c.gravar());
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(dm.qrANI->estado(), Consulta::Inserindo);
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, QVariant());
        EXPECT_FALSE(c.gravar());
        EXPECT_TRUE(c.isVisible());
    }, [&] { EXPECT_FALSE(IncluirAnimal(*dm.qrANI, banco.banco(), 1)); });
    ASSERT_EQ(gravador.chamadas.size(), 2u);
    EXPECT_EQ(gravador.chamadas[0].numero, 236u);
    EXPECT_EQ(gravador.chamadas[1].numero, 38u);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS"_qs), 2);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"_qs), 0);
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Navegando);
}

TEST_F(CartaoAnimal, AFailedExitRowShowsTheErrorAndKeepsTheCardOpen)
{
    executar(u"CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"_qs);
    executar(u"CREATE TRIGGER T_FALHA_TESTE FOR MOVIMENTACOES_EXTERNAS BEFORE INSERT AS "
             "BEGIN IF (NEW.TIPO = 'S') THEN EXCEPTION E_FALHA_TESTE; END"_qs);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 502));
    gravador.respostas = {RespostaSim};
    aoMostrar([this](TfmCADANIMAIS &c) {
        dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
        EXPECT_FALSE(c.gravar());
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(dm.qrANI->estado(), Consulta::Editando);
        ASSERT_EQ(gravador.textos.size(), 1u);
        EXPECT_TRUE(gravador.textos[0].texto.contains(u"falha injetada"_qs));
    }, [&] { EXPECT_FALSE(EditarAnimal(*dm.qrANI)); });
    EXPECT_TRUE(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 502"_qs).isNull());
    EXPECT_EQ(valor(u"SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 502"_qs).toString(), u"VACA1"_qs);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"_qs), 0);
}

TEST_F(CartaoAnimal, TheBreedChosenInTheBreedsListGoesIntoTheCard)
{
    TfmCADANIMAIS c(dm, cad);
    c.HabilitarCamposAnimal(true);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 502));
    ASSERT_TRUE(dm.qrANI->editar());
    c.show();
    bool escolheu = false;
    auto esperaLista = teste::AoAbrirJanela<TfmListaReferencia>([&](TfmListaReferencia &aberta) {
        auto *lista = &aberta;
        ASSERT_TRUE(lista->consulta()->localizar(u"ID_RACA"_qs, 4));
        QTest::keyClick(lista->gdGRID, Qt::Key_F5);
        escolheu = !lista->isVisible();
        if (lista->isVisible())
            lista->reject();
    });
    QTest::mouseClick(c.btRaca, Qt::LeftButton);
    EXPECT_TRUE(escolheu);
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_RACA"_qs).toInt(), 4);
    c.cancelar();
}

TEST_F(CartaoAnimal, DraftingAndListingMarksAndTheManagementNumberZeros)
{
    TfmCADANIMAIS c(dm, cad);
    c.HabilitarCamposAnimal(true);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 502));
    ASSERT_TRUE(dm.qrANI->editar());
    c.show();
    dm.qrANI->definirValor(u"LISTAR"_qs, u"S"_qs);
    c.ckAPAR->click();
    EXPECT_EQ(dm.qrANI->valor(u"APARTE"_qs).toString(), u"S"_qs);
    EXPECT_EQ(dm.qrANI->valor(u"LISTAR"_qs).toString(), u"N"_qs);
    EXPECT_TRUE(c.cbMTV->isEnabled());
    EXPECT_FALSE(c.ckLIST->isEnabled());
    dm.qrANI->definirValor(u"FG_ID_MOTIVO_APARTE"_qs, 1);
    c.ckAPAR->click();
    EXPECT_TRUE(dm.qrANI->nulo(u"FG_ID_MOTIVO_APARTE"_qs));
    EXPECT_FALSE(c.cbMTV->isEnabled());
    dm.qrANI->definirValor(u"APARTE"_qs, u"S"_qs);
    c.ckLIST->setEnabled(true);
    c.ckLIST->click();
    EXPECT_EQ(dm.qrANI->valor(u"APARTE"_qs).toString(), u"N"_qs);

    c.cancelar();
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Navegando);

    // The management number typed on the card follows the rule that re-pads
    // every animal: digits lose their leading zeros and are padded to the minimum.
    struct Caso { const char *numero; int minimo; const char *esperado; };
    const Caso casos[] = {
        {"12", 6, "000012"}, {"1234567", 6, "1234567"}, {"00012", 3, "012"}, {"AB", 3, "AB"}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.numero);
        MinimoManejo = k.minimo;
        ASSERT_TRUE(dm.qrANI->editar());
        c.show();
        QTest::keyClick(c.edNome, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.edNome, Qt::Key_Backspace);
        QTest::keyClicks(c.edNome, QLatin1String(k.numero));
        QTest::keyClick(c.edNome, Qt::Key_Return);
        EXPECT_EQ(dm.qrANI->valor(u"NOME"_qs).toString(), QLatin1String(k.esperado));
        c.cancelar();
    }
}

// On a laptop screen every box of the card shows its whole value: the
// 15-digit internal number, a management name padded with zeros, the farm's
// and the group's long names, every date; and the card still fits the screen.
TEST_F(CartaoAnimal, EveryBoxShowsItsWholeValueAndTheCardFitsALaptopScreen)
{
    executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
             "(77, 'NDA', 'FAZENDA NOVA ESPERANCA DO SUL', 'S')"_qs);
    executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (13, 'L3', 'NOVILHAS PRENHES DO RETIRO')"_qs);
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_LOTE, DATA_CARENCIA, "
             "DATA_REIDENTIFICACAO, DATA_NASCIMENTO, DATA_COMPRA) VALUES "
             "(503, '982000123456789', '000000000000000000001-GEMEOS', 'F', 77, 13, '2026-12-28', '2026-10-30', "
             "'2020-08-20', '2024-09-18')"_qs);
    ASSERT_TRUE(dm.qrANI->atualizar());
    for (Consulta *q : {cad.qrFAZ, cad.qrLOT})
        ASSERT_TRUE(q->ativa() ? q->atualizar() : q->abrir());
    TfmCADANIMAIS c(dm, cad);
    c.HabilitarCamposAnimal(true);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 503));
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.pcCadastro->setCurrentWidget(c.tbsDados);
    // The text fits when the box's text area, less its frame and the 2
    // pixels it keeps each side of the text, holds the whole text's width
    // (a box too narrow shows a part and scrolls).
    auto inteiro = [](QLineEdit *e) {
        const int moldura = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const QMargins m = e->textMargins();
        const int area = e->contentsRect().width() - m.left() - m.right() - 2 * 2 - 2 * moldura;
        return area >= e->fontMetrics().horizontalAdvance(e->text());
    };
    struct Caso
    {
        QLineEdit *caixa;
        const char *texto;
    };
    const Caso casos[] = {
        {c.edCodigo, "982000123456789"},
        {c.edNome, "000000000000000000001-GEMEOS"},
        {c.edFAZ, "FAZENDA NOVA ESPERANCA DO SUL"},
        {c.edLOT, "NOVILHAS PRENHES DO RETIRO"},
        {c.edCarencia, "28/12/2026"},
        {c.edREI, "30/10/2026"},
        {c.edDtNasc, "20/08/2020"},
        {c.edDtComp, "18/09/2024"},
    };
    // On a 1366 x 768 screen less its taskbar and title bar, and as narrow
    // as the card lets itself be made, as a smaller screen squeezes it.
    const QSize tamanhos[] = {QSize(1366 - 16, 768 - 40 - 40), QSize(c.minimumSizeHint().width(), c.height())};
    for (const QSize &tamanho : tamanhos) {
        c.resize(tamanho);
        QApplication::processEvents();
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width()).arg(c.height()).toStdString());
        for (const Caso &k : casos) {
            SCOPED_TRACE(k.caixa->objectName().toStdString());
            ASSERT_EQ(k.caixa->text(), QLatin1String(k.texto));
            EXPECT_TRUE(inteiro(k.caixa)) << k.caixa->width() << " pixels for "
                                          << k.caixa->fontMetrics().horizontalAdvance(k.caixa->text());
        }
    }
    // A 1366 x 768 screen less its taskbar and the window's title bar.
    const QSize menor = c.minimumSizeHint().expandedTo(c.minimumSize());
    EXPECT_LE(menor.width(), 1366 - 16);
    EXPECT_LE(menor.height(), 768 - 40 - 40);
}

} // namespace
