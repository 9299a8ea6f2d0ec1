// Racial composition: the row rules for an existing animal (written at
// once) and a new one (kept until the card saves it), the duplicate breed
// refused on a change too; the card's save writing the kept rows with the
// animal, all or nothing; the card's commands and their checks, the
// editor window, and a cancelled new animal leaving nothing behind.
#include "register/tests/apoiocadastro.h"
#include "register/composicaoracial.h"
#include "register/gravacaoanimal.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmcadanimais.h"
#include "register/tfmcomposicao_racial.h"
#include "register/tests/cartaoanimalteste.h"
#include "tests/support/janelamodal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

LinhaComposicaoRacial linha(QVariant raca, double valor)
{
    LinhaComposicaoRacial l;
    l.idRaca = std::move(raca);
    l.valor = valor;
    return l;
}

class ComposicaoRacial : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        IdFazenda = 1;
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                 "VALUES (501, 'VACA1', 'V1', 'F', 1, 3)"_qs);
        ASSERT_TRUE(dm.qrANI->abrir());
    }
    void TearDown() override
    {
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        CadastroTeste::TearDown();
    }
    QString linhasGravadas(int animal)
    {
        QSqlQuery q(banco.banco());
        EXPECT_TRUE(q.exec(u"SELECT FG_ID_RACA, VALOR FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = %1 "
                           "ORDER BY FG_ID_RACA"_qs.arg(animal)));
        QStringList l;
        while (q.next())
            l << q.value(0).toString() + u'=' + TextoValorComposicao(q.value(1).toDouble());
        return l.join(u' ');
    }
    // Runs the card's command `comando` and answers the composition editor
    // it opens: the breed by code and the share as typed; `gravou` tells what
    // the editor's F1 gave. Gives what the command gave.
    bool responderEditor(const std::function<bool()> &comando, const QString &codigoRaca, const QString &valor,
                         bool *gravou = nullptr)
    {
        const auto editor = teste::AoAbrirJanela<TfmCOMPOSICAO_RACIAL>([=](TfmCOMPOSICAO_RACIAL &e) {
            if (!codigoRaca.isNull())
                e.cbRACA->setCurrentIndex(e.cbRACA->findText(codigoRaca));
            e.edVALOR->setText(valor);
            const bool ok = e.gravar();
            if (gravou)
                *gravou = ok;
            if (e.isVisible())
                e.cancelar();
        });
        return comando();
    }
};

TEST_F(ComposicaoRacial, RowRulesForAnExistingAndANewAnimal)
{
    for (const bool novo : {false, true}) {
        SCOPED_TRACE(novo ? "new animal" : "existing animal");
        executar(u"DELETE FROM COMPOSICOES_RACIAIS"_qs);
        ComposicaoRacialAnimal c(banco.nomeConexao());
        ASSERT_TRUE(c.carregar(501, novo));
        EXPECT_EQ(c.gravar(-1, linha(QVariant(), 1)), 40u);
        EXPECT_EQ(c.gravar(-1, linha(1, 0)), 39u);
        EXPECT_EQ(c.gravar(-1, linha(1, 0.5)), 0u);
        EXPECT_EQ(c.gravar(-1, linha(1, 0.25)), 193u);
        EXPECT_EQ(c.gravar(-1, linha(2, 0.75)), 0u);
        ASSERT_EQ(c.linhas().size(), 2);
        const int angus = c.linhas().at(0).idRaca == 2 ? 0 : 1;
        // A changed share passes; a breed changed to one the animal has is refused.
        EXPECT_EQ(c.gravar(angus, linha(2, 0.5)), 0u);
        EXPECT_EQ(c.gravar(angus, linha(1, 0.5)), 193u);
        // No rule on the total: 1.5 is accepted.
        EXPECT_EQ(c.gravar(-1, linha(3, 0.5)), 0u);
        EXPECT_TRUE(c.ok()) << c.erro().toStdString();
        EXPECT_EQ(c.linhas().size(), 3);
        EXPECT_EQ(linhasGravadas(501), novo ? QString() : u"1=0,5 2=0,5 3=0,5"_qs);
        EXPECT_EQ(c.pendentes().size(), novo ? 3 : 0);
        ASSERT_TRUE(c.excluir(0));
        EXPECT_EQ(c.linhas().size(), 2);
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS"_qs), novo ? 0 : 2);
    }
}

TEST_F(ComposicaoRacial, ShareText)
{
    const std::pair<double, const char *> casos[] = {{1, "1,0"}, {0.5, "0,5"}, {0.0625, "0,0625"}, {0.03125, "0,0313"},
                                                     {12.5, "12,5"}};
    for (const auto &[valor, texto] : casos)
        EXPECT_EQ(TextoValorComposicao(valor), QLatin1String(texto)) << valor;
}

// The kept rows go in with the animal: a save that fails after writing them
// (the animal's own insert) leaves none; the next save writes them once.
TEST_F(ComposicaoRacial, ANewAnimalsSaveWritesItsKeptRowsInItsTransaction)
{
    executar(u"CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"_qs);
    executar(u"CREATE TRIGGER T_FALHA_TESTE FOR ANIMAIS BEFORE INSERT AS "
             "BEGIN IF (NEW.NOME = 'FALHA') THEN EXCEPTION E_FALHA_TESTE; END"_qs);
    ASSERT_TRUE(dm.qrANI->inserir());
    const int id = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
    dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"NOVO1"_qs);
    dm.qrANI->definirValor(u"NOME"_qs, u"FALHA"_qs);
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
    ComposicaoRacialAnimal c(banco.nomeConexao());
    ASSERT_TRUE(c.carregar(id, true));
    ASSERT_EQ(c.gravar(-1, linha(1, 0.5)), 0u);
    ASSERT_EQ(c.gravar(-1, linha(2, 0.5)), 0u);

    const ValoresAbertura abertura = LerValoresAbertura(*dm.qrANI);
    ServicoGravacaoAnimal s(banco.banco());
    s.definirComposicaoNova(c.pendentes());
    EXPECT_FALSE(s.gravar(*dm.qrANI, abertura, {1, QDate(2026, 6, 15), QTime(10, 0)}, false));
    EXPECT_FALSE(s.erro().isEmpty());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS"_qs), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id)), 0);
    ASSERT_EQ(dm.qrANI->estado(), Consulta::Inserindo);

    dm.qrANI->definirValor(u"NOME"_qs, u"N1"_qs);
    ASSERT_TRUE(s.gravar(*dm.qrANI, abertura, {1, QDate(2026, 6, 15), QTime(10, 0)}, false)) << s.erro().toStdString();
    EXPECT_EQ(linhasGravadas(id), u"1=0,5 2=0,5"_qs);
}

// Through the card as the main window's F1 opens it: rows added with F5 and
// the editor are kept, and cancelling the new animal leaves none; saving it
// writes them.
TEST_F(ComposicaoRacial, TheCardKeepsANewAnimalsRowsUntilItsSave)
{
    for (const bool salvar : {false, true}) {
        SCOPED_TRACE(salvar ? "saved" : "cancelled");
        int id = 0;
        teste::AoMostrarCartaoAnimal([&](TfmCADANIMAIS &cartao) {
            TfmCADANIMAIS *c = &cartao;
            id = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
            dm.qrANI->definirValor(u"COD_ANIMAL"_qs, salvar ? u"NOVO2"_qs : u"NOVO1"_qs);
            EXPECT_TRUE(c->btINC->isEnabled());
            bool gravou = false;
            EXPECT_TRUE(responderEditor([&] { return c->incluirComposicao(); }, u"NEL"_qs, u"0,5"_qs, &gravou));
            EXPECT_TRUE(gravou);
            EXPECT_TRUE(responderEditor([&] { return c->incluirComposicao(); }, u"ANG"_qs, u"0,5"_qs, &gravou));
            EXPECT_EQ(c->gdCPR->model()->rowCount(), 2);
            // F6 on the second row: its breed changed to the first one's.
            c->gdCPR->setCurrentIndex(c->gdCPR->model()->index(1, 0));
            EXPECT_TRUE(responderEditor([&] { return c->editarComposicao(); }, u"NEL"_qs, u"0,5"_qs, &gravou));
            EXPECT_FALSE(gravou);
            EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{193}));
            EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS"_qs), 0);
            if (salvar)
                EXPECT_TRUE(c->gravar());
            else
                c->cancelar();
        }, [&] {
            gravador.limpar();
            IncluirAnimal(*dm.qrANI, banco.banco(), 1);
        });
        ASSERT_GT(id, 0);
        EXPECT_EQ(linhasGravadas(id), salvar ? u"1=0,5 2=0,5"_qs : QString());
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id)), salvar ? 1 : 0);
    }
}

// An existing animal: F5's checks, F6 without a row, F7 after its question;
// rows are written at once and stay when the card is cancelled. F8 (the
// slot the main window calls by name) checks and turns the commands on.
TEST_F(ComposicaoRacial, TheCardsCommandsAndTheirChecks)
{
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA) VALUES (502, 'OUTRA', 'O1', 'F', 1)"_qs);
    ASSERT_TRUE(dm.qrANI->atualizar());
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 501));
    teste::AoMostrarCartaoAnimal([&](TfmCADANIMAIS &cartao) {
        TfmCADANIMAIS *c = &cartao;
        // F6 and F7 without a row.
        EXPECT_FALSE(c->editarComposicao());
        EXPECT_FALSE(c->excluirComposicao());
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{62, 62}));

        // F5 and F8 refused while the internal number is another animal's,
        // or the farm is missing; the commands stay as they were.
        gravador.limpar();
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"OUTRA"_qs);
        EXPECT_FALSE(c->incluirComposicao());
        EXPECT_TRUE(QMetaObject::invokeMethod(c, "AplicarComposicaoPadrao"));
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"VACA1"_qs);
        dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, QVariant());
        c->btINC->setEnabled(false);
        EXPECT_TRUE(QMetaObject::invokeMethod(c, "AplicarComposicaoPadrao"));
        EXPECT_FALSE(c->btINC->isEnabled());
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{236, 236, 38}));
        ASSERT_EQ(gravador.chamadas.back().extra.isEmpty(), false);
        dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
        EXPECT_TRUE(QMetaObject::invokeMethod(c, "AplicarComposicaoPadrao"));
        EXPECT_TRUE(c->btINC->isEnabled() && c->btEDT->isEnabled() && c->btEXC->isEnabled());
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS"_qs), 0);

        // F5: a share of 0 refused in the editor, then accepted; written at once.
        gravador.limpar();
        bool gravou = true;
        EXPECT_TRUE(responderEditor([&] { return c->incluirComposicao(); }, u"HOL"_qs, u"0"_qs, &gravou));
        EXPECT_FALSE(gravou);
        EXPECT_TRUE(responderEditor([&] { return c->incluirComposicao(); }, u"HOL"_qs, u"1"_qs, &gravou));
        EXPECT_TRUE(gravou);
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{39}));
        EXPECT_EQ(linhasGravadas(501), u"3=1,0"_qs);

        // F7: No keeps the row, Yes deletes it.
        EXPECT_TRUE(responderEditor([&] { return c->incluirComposicao(); }, u"ANG"_qs, u"0,5"_qs));
        gravador.limpar();
        gravador.respostas = {RespostaNao, RespostaSim};
        c->gdCPR->setCurrentIndex(c->gdCPR->model()->index(0, 0));   // ANGUS first, by breed
        EXPECT_TRUE(c->excluirComposicao());
        EXPECT_EQ(linhasGravadas(501), u"2=0,5 3=1,0"_qs);
        EXPECT_TRUE(c->excluirComposicao());
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{3, 3}));
        EXPECT_EQ(linhasGravadas(501), u"3=1,0"_qs);
        c->cancelar();
    }, [&] { EditarAnimal(*dm.qrANI); });
    // The card was cancelled; the composition written stays.
    EXPECT_EQ(linhasGravadas(501), u"3=1,0"_qs);
}

} // namespace
