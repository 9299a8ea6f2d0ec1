// The weighing windows and the weighings list on a farm database: a change
// of group and diet that becomes movement rows (or not), a failed movement
// that leaves nothing behind, one weighing per animal and session, the
// gain stored by the session's entry, and the list's refusals, search and
// kept layout.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "tests/support/gravadormensagens.h"
#include "herd/layoutgrade.h"
#include "herd/servicopesagem.h"
#include "herd/tfmcadpesagens.h"
#include "herd/tfmpesagens.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/janelas/registrojanelas.h"

#include "core/dados/errobd.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

constexpr int Sessao = 1, OutraSessao = 2;
const QDate Hoje = QDate::currentDate();

using teste::tecla;

// Each test gets a fresh test database and a data module on it, so movements, weighings and
// animals start empty apart from what SetUp and the test itself insert.
class Pesagens : public ::testing::Test
{
protected:
    // Sets the farm to 3, which is the farm column expected in every movement row, and points the
    // global dmSELECTS at this fixture's selects for the duration of the test.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        teste::PrepararProgramaTeste(bd, dm);
        Pais = QStringLiteral("br");
        IdFazenda = 3;
        dmSELECTS = &selects;
        teste::ExecutarSqls(bd.banco(), {
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L1', 'LOTE 1')",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L2', 'LOTE 2')",
            "INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (1, 'P1', 'PASTO 1')",
            "INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (1, 'D1', 'DIETA 1')",
            "INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (2, 'D2', 'DIETA 2')",
            "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, CURRENT_DATE, 'HOJE')",
            "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (2, CURRENT_DATE - 30, 'MES PASSADO')",
        });
        // 10 and 11 live, 12 dead; all in group 1, location 1, diet 1.
        for (const auto &[id, categoria] : {std::pair{10, 3}, std::pair{11, 3}, std::pair{12, 5}})
            executarSql(bd.banco(),
                        QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM, FG_ID_CATEGORIA, "
                                       "FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REGIME_ALIMENTAR, DATA_NASCIMENTO) "
                                       "VALUES (?, ?, ?, 'M', 'N', ?, 1, 1, 1, ?)"),
                        {id, QStringLiteral("0000000000000%1").arg(id), QStringLiteral("BOI %1").arg(id), categoria,
                         Hoje.addDays(-425)});
        // The session query is positioned on session 1 before the weighings are opened, because
        // the entry windows and the list work on the current session row.
        ASSERT_TRUE(dm.qrSPE->abrir()) << dm.qrSPE->ultimoErro().text().toStdString();
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), Sessao));
        ASSERT_TRUE(dm.qrPES->abrir()) << dm.qrPES->ultimoErro().text().toStdString();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the program is closed, so nothing outlives the
        // fixture's selects object.
        dmSELECTS = nullptr;
        teste::FecharProgramaTeste();
    }

    // Inserts a weighing at 08:00 in group 1, location 1, diet 1 and situation 1; a null `sessao`
    // makes a weighing with no session.
    void pesagem(int id, QVariant sessao, int animal, const QDate &data, double peso)
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                               "FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REGIME_ALIMENTAR, FG_ID_SITUACAO_PESAGEM) "
                                               "VALUES (?, ?, ?, ?, '08:00', ?, 1, 1, 1, 1)"),
                    {id, sessao, animal, data, peso});
    }
    int contar(const char *sql) { return valorUnico(bd.banco(), QString::fromLatin1(sql)).toInt(); }
    // A new weighing of today in the entry, whose offer to edit the animal's
    // weighing of the session is accepted, the row it edits kept in `editada`.
    void novaPesagemAceitandoEdicao(TfmCAD_PESAGENS &janela, QVariant &editada)
    {
        // Replaces the edit dialog. The row id is recorded only if the weighings query is in edit
        // state when the hook runs, so a null `editada` means the hook never ran or ran without an
        // open edit.
        janela.editarExistente = [this, &editada](QWidget *) {
            editada = dm.qrPES->estado() == Consulta::Editando ? dm.qrPES->valor(QStringLiteral("ID_PESAGENS")) : QVariant();
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(dm.qrPES->inserir());
        dm.qrPES->definirValor(QStringLiteral("DATA"), Hoje);
    }
    // Each movement row becomes its first eight columns joined by commas, with empty text for
    // NULL, in insertion order; every row must also be dated today.
    QStringList movimentos()
    {
        QSqlQuery q(bd.banco());
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL, FG_ID_REGIME_ANTERIOR, FG_ID_REGIME_ATUAL, "
            "FG_ID_LOCAL_ANTERIOR, FG_ID_LOCAL_ATUAL, FG_ID_FAZENDA, DATA FROM MOVIMENTACOES ORDER BY ID_MOVIMENTO")));
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 8; ++i)
                c << (q.value(i).isNull() ? QString() : q.value(i).toString());
            r << c.join(u',');
            EXPECT_EQ(q.value(8).toDate(), Hoje);
        }
        return r;
    }

    // The weighing window editing weighing id, shown.
    void editar(TfmCADPESAGENS &janela, int id)
    {
        // The query is refreshed first so that weighings inserted straight into the database can
        // be located.
        ASSERT_TRUE(dm.qrPES->atualizar());
        ASSERT_TRUE(dm.qrPES->localizar(QStringLiteral("ID_PESAGENS"), id));
        ASSERT_TRUE(dm.qrPES->editar());
        janela.show();
    }

    BancoTeste bd;
    TdmSELECTS selects{bd.nomeConexao()};
    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens mensagens;
};

// Weighing 1 starts in group 1 and diet 1 and is moved to group 2 and diet 2; "no" must leave the
// animal and the movements untouched, while "yes" writes one movement for the group and one for
// the diet.
TEST_F(Pesagens, MudancaDeLoteERegimeViraDoisMovimentosSoComSim)
{
    pesagem(1, Sessao, 10, Hoje, 300);
    struct Caso { int resposta; QStringList movimentos; int loteAnimal, regimeAnimal; };
    // "No" runs first: movimentos() compares the whole table, so it must still be empty when that
    // case runs, before "yes" adds its two rows. In "5,1,2,,,,,3" the group goes from 1 to 2; in
    // "3,,,1,2,,,3" the diet goes from 1 to 2; both rows carry farm 3.
    const Caso casos[] = {
        {RespostaNao, {}, 1, 1},
        {RespostaSim, {QStringLiteral("5,1,2,,,,,3"), QStringLiteral("3,,,1,2,,,3")}, 2, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        // Puts the weighing back in group 1 and diet 1, so each case saves the same change; the
        // animal itself is not reset.
        executarSql(bd.banco(), QStringLiteral("UPDATE PESAGENS SET FG_ID_LOTE = 1, FG_ID_REGIME_ALIMENTAR = 1"));
        TfmCADPESAGENS janela(dm.qrPES);
        editar(janela, 1);
        mensagens.limpar();
        mensagens.respostas = {c.resposta};
        dm.qrPES->definirValor(QStringLiteral("FG_ID_LOTE"), 2);
        dm.qrPES->definirValor(QStringLiteral("FG_ID_REGIME_ALIMENTAR"), 2);
        // The situation is set to the value it already holds, so only the group and the diet
        // differ from the stored row.
        dm.qrPES->definirValor(QStringLiteral("FG_ID_SITUACAO_PESAGEM"), 1);
        ASSERT_TRUE(janela.gravar());
        // Exactly one message, numbered 38, whose extra text lists both changed fields; no other
        // message may be shown.
        ASSERT_EQ(mensagens.numeros(), std::vector<unsigned>{38});
        EXPECT_TRUE(mensagens.chamadas[0].extra.contains(QStringLiteral("    - Lote\r    - Regime Alimentar\r")));
        EXPECT_EQ(movimentos(), c.movimentos);
        // The weighing row takes group 2 whatever the answer; only the animal and the movements
        // depend on it.
        EXPECT_EQ(contar("SELECT FG_ID_LOTE FROM PESAGENS WHERE ID_PESAGENS = 1"), 2);
        EXPECT_EQ(contar("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 10"), c.loteAnimal);
        EXPECT_EQ(contar("SELECT FG_ID_REGIME_ALIMENTAR FROM ANIMAIS WHERE ID_ANIMAL = 10"), c.regimeAnimal);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 1);
    }

    // Only the situation or the weight: no question.
    TfmCADPESAGENS janela(dm.qrPES);
    editar(janela, 1);
    mensagens.limpar();
    dm.qrPES->definirValor(QStringLiteral("PESO"), 305);
    ASSERT_TRUE(janela.gravar());
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// A trigger that raises an exception on every insert into MOVIMENTACOES makes the movement write
// fail after "yes". The weight change and the group change must both roll back with it.
TEST_F(Pesagens, FalhaNoMovimentoNaoDeixaNadaGravado)
{
    pesagem(1, Sessao, 10, Hoje, 300);
    executarSql(bd.banco(), QStringLiteral("CREATE EXCEPTION E_MOVIMENTO_TESTE 'movimento recusado'"));
    executarSql(bd.banco(), QStringLiteral("CREATE TRIGGER T_MOVIMENTO_TESTE FOR MOVIMENTACOES BEFORE INSERT AS "
                                           "BEGIN EXCEPTION E_MOVIMENTO_TESTE; END"));
    TfmCADPESAGENS janela(dm.qrPES);
    editar(janela, 1);
    mensagens.respostas = {RespostaSim};
    dm.qrPES->definirValor(QStringLiteral("FG_ID_LOTE"), 2);
    dm.qrPES->definirValor(QStringLiteral("PESO"), 333);
    EXPECT_FALSE(janela.gravar());
    EXPECT_FALSE(mensagens.textos.empty());   // the database's error shown
    // After the failure the window stays open and the row stays in edit state, so the user can
    // still correct or cancel.
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(dm.qrPES->estado(), Consulta::Editando);
    EXPECT_EQ(contar("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 10"), 1);
    EXPECT_EQ(contar("SELECT FG_ID_LOTE FROM PESAGENS WHERE ID_PESAGENS = 1"), 1);
    // The weight stays at 300, not the 333 that was typed, which shows that the weighing's own
    // update was undone too.
    EXPECT_EQ(contar("SELECT CAST(PESO AS INTEGER) FROM PESAGENS WHERE ID_PESAGENS = 1"), 300);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
}

TEST_F(Pesagens, PesoRedigitadoNaEdicaoMostraOsIndicesDoTextoEGrava)
{
    // 400 thirty days before; the weighing being edited holds 420.
    pesagem(1, OutraSessao, 10, Hoje.addDays(-30), 400);
    pesagem(2, Sessao, 10, Hoje, 420);
    // Each case types into the weight box of weighing 2 and checks the text shown, the daily and
    // mean gains, and the stored weight and gain.
    struct Caso { const char *nome; bool apagar; const char *texto; const char *mostrado; double peso; const char *gpd; };
    // Gains are measured against the 400 weighed thirty days before: (460-400)/30 = 2,00,
    // (490-400)/30 = 3,00 and (446.5-400)/30 = 1,55, shown with a decimal comma.
    const Caso casos[] = {
        {"over the selection", false, "460", "460", 460, "2,00"},
        {"after clearing the box", true, "490", "490", 490, "3,00"},
        // the keypad's decimal key is the decimal comma: 450,5 kg, not 4505
        {"with a decimal point", true, "446.5", "446,5", 446.5, "1,55"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TfmCADPESAGENS janela(dm.qrPES);
        editar(janela, 2);
        mensagens.limpar();
        janela.edPESO->setFocus();
        // Ctrl+A selects the whole box, so the first case types over the selection and the other
        // two clear it with Backspace first.
        QTest::keyClick(janela.edPESO, Qt::Key_A, Qt::ControlModifier);
        if (c.apagar)
            QTest::keyClick(janela.edPESO, Qt::Key_Backspace);
        QTest::keyClicks(janela.edPESO, QLatin1String(c.texto));
        EXPECT_EQ(janela.edPESO->text(), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(janela.edGPD->text(), QLatin1String(c.gpd));
        EXPECT_EQ(janela.edGPM->text(), QLatin1String(c.gpd));
        // F1 saves. It must show no message and close the window.
        QTest::keyClick(janela.edPESO, Qt::Key_F1);
        EXPECT_TRUE(mensagens.chamadas.empty());
        EXPECT_FALSE(janela.isVisible());
        QSqlQuery q(bd.banco());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT PESO, GANHO_DE_PESO FROM PESAGENS WHERE ID_PESAGENS = 2")));
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.peso);
        // The stored gain is the new weight minus 400, divided by the 30 days between the
        // weighings; for 460 that is 2.
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), (c.peso - 400) / 30);
    }
}

// After animal 10's data fill the previous weight and gain boxes, choosing animal 11 must clear
// them. Otherwise 11 would be saved with 10's gain.
TEST_F(Pesagens, OutroAnimalNaoHerdaOsGanhosDoAnterior)
{
    // Animal 10 has an earlier weighing; 11 has none.
    pesagem(1, OutraSessao, 10, Hoje.addDays(-30), 400);
    TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
    ASSERT_TRUE(dm.qrPES->inserir());
    dm.qrPES->definirValor(QStringLiteral("DATA"), Hoje);
    janela.show();
    const auto digitarAnimal = [&](const QString &codigo) {
        QTest::keyClick(janela.edANIMAL, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(janela.edANIMAL, codigo);
        QTest::keyClick(janela.edANIMAL, Qt::Key_Return);
    };
    digitarAnimal(QStringLiteral("000000000000010"));
    QTest::keyClicks(janela.edPESO, QStringLiteral("460"));
    // 460 against 10's 400 of thirty days before gives (460-400)/30 = 2,00.
    EXPECT_EQ(janela.edGPM->text(), QStringLiteral("2,00"));
    digitarAnimal(QStringLiteral("000000000000011"));
    EXPECT_EQ(dm.qrPES->valor(QStringLiteral("FG_ID_ANIMAL")).toInt(), 11);
    for (QLineEdit *e : {janela.edPESOANT, janela.edGPD, janela.edGPM, janela.edREN})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    QTest::keyClick(janela.edPESO, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(janela.edPESO, QStringLiteral("300"));
    ASSERT_TRUE(janela.gravar());
    // With no earlier weighing, animal 11's gain is saved as NULL, not as zero or as 10's value.
    const QVariant ganho = valorUnico(bd.banco(), QStringLiteral("SELECT GANHO_DE_PESO FROM PESAGENS WHERE FG_ID_ANIMAL = 11"));
    EXPECT_TRUE(ganho.isNull()) << ganho.toString().toStdString();
}

// The session's weighing entry offers the animal's weighing of that session
// (the latest when there are several), never one of another session.
TEST_F(Pesagens, PesagemDoAnimalNaSessao)
{
    // There is nothing to offer before any weighing of animal 10 exists, and a weighing in the
    // other session still gives nothing.
    EXPECT_EQ(PesagemNaSessao(bd.banco(), 10, Sessao), QVariant());
    pesagem(501, OutraSessao, 10, Hoje.addDays(-30), 400);
    EXPECT_EQ(PesagemNaSessao(bd.banco(), 10, Sessao), QVariant());
    pesagem(502, Sessao, 10, Hoje, 410);
    pesagem(503, Sessao, 10, Hoje, 411);
    pesagem(504, Sessao, 11, Hoje, 380);
    // Weighings 502 and 503 share the date and the 08:00 hour, so the one returned is the later
    // inserted, 503. Animal 11's weighing in the same session does not get in the way of animal
    // 10's.
    EXPECT_EQ(PesagemNaSessao(bd.banco(), 10, Sessao)->toInt(), 503);
    EXPECT_EQ(PesagemNaSessao(bd.banco(), 11, Sessao)->toInt(), 504);
}

// A new weighing of animal 10 in the session that already has weighing 1 asks question 263. "No"
// refuses the save; "yes" opens weighing 1 for edit. Either way no second row is written.
TEST_F(Pesagens, NaSessaoUmaPesagemPorAnimalOfereceAEdicao)
{
    pesagem(1, Sessao, 10, Hoje, 300);
    ASSERT_TRUE(dm.qrPES->atualizar());
    for (int resposta : {RespostaNao, RespostaSim}) {
        SCOPED_TRACE(resposta);
        TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
        QVariant editada;
        ASSERT_NO_FATAL_FAILURE(novaPesagemAceitandoEdicao(janela, editada));
        janela.show();
        ASSERT_TRUE(janela.escolherAnimal(10));
        dm.qrPES->definirValor(QStringLiteral("PESO"), 320);
        mensagens.limpar();
        mensagens.respostas = {resposta};
        const bool gravou = janela.gravar();
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{263});
        if (resposta == RespostaNao) {
            EXPECT_FALSE(gravou);
            // The refused save leaves the new row in insert state, so it is cancelled here before
            // the next case opens another window on the same query.
            EXPECT_EQ(dm.qrPES->estado(), Consulta::Inserindo);   // the entry stays open
            EXPECT_TRUE(editada.isNull());
            janela.cancelar();
        } else {
            EXPECT_TRUE(gravou);
            EXPECT_EQ(editada.toInt(), 1);
            // With "yes" the new row is not written. The hook saw weighing 1 in edit, and the
            // query is no longer editing afterwards.
            EXPECT_FALSE(dm.qrPES->editando());
        }
        EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 1);
    }
}

// Another desk weighs the animal in the session after this entry checked
// it (while a question of the save was open): the save reads it again in
// its transaction and refuses (1025), writing nothing; the next F1 offers
// that weighing for edit (263).
TEST_F(Pesagens, UmaPesagemDaOutraMesaNaSessaoRecusaAGravacao)
{
    TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
    QVariant editada;
    ASSERT_NO_FATAL_FAILURE(novaPesagemAceitandoEdicao(janela, editada));
    janela.show();
    QTest::keyClicks(janela.edANIMAL, QStringLiteral("000000000000010"));
    QTest::keyClick(janela.edANIMAL, Qt::Key_Return);
    QTest::keyClicks(janela.edPESO, QStringLiteral("320"));
    // A second connection stands for the other desk. Its weighing 77 of animal 10 in session 1 is
    // committed after the entry already checked the animal.
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    executarSql(outra, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO) "
                                      "VALUES (77, 1, 10, CURRENT_DATE, '07:00', 315)"));
    // The save is called directly with the animal and the session, so its check inside the
    // transaction meets weighing 77. The refusal is recognised by the message number taken from
    // the error text.
    GravacaoPesagem g;
    g.animal = 10;
    g.sessaoUnica = Sessao;
    QSqlError erro;
    EXPECT_FALSE(GravarPesagem(*dm.qrPES, g, erro));
    EXPECT_EQ(MensagemDoTexto(erro.text()), MensagemPesagemDeOutraMesa);
    // The refused save leaves the new row in insert state, and the table still holds only weighing
    // 77.
    EXPECT_EQ(dm.qrPES->estado(), Consulta::Inserindo);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 1);
    mensagens.respostas = {RespostaNao};
    // The next F1 checks again and now finds weighing 77; "no" keeps the entry from editing it,
    // and nothing is added.
    QTest::keyClick(janela.edPESO, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{263});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 1);
    janela.cancelar();
    outra.close();
}

// The list is filtered to animal 11, so weighing 1 of animal 10 is not loaded. The entry must
// still find it and offer it for edit.
TEST_F(Pesagens, PesagemExistenteAbreMesmoForaDaPesquisaDaLista)
{
    pesagem(1, Sessao, 10, Hoje, 300);
    pesagem(2, Sessao, 11, Hoje, 310);
    // The list shows only animal 11's weighing.
    ASSERT_TRUE(dm.qrPES->definirFiltro(QStringLiteral("P.FG_ID_ANIMAL = :P00"), {{QStringLiteral("P00"), 11}}));
    ASSERT_TRUE(dm.qrPES->atualizar());
    TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
    QVariant editada;
    ASSERT_NO_FATAL_FAILURE(novaPesagemAceitandoEdicao(janela, editada));
    janela.show();
    QTest::keyClicks(janela.edANIMAL, QStringLiteral("000000000000010"));
    QTest::keyClick(janela.edANIMAL, Qt::Key_Return);
    QTest::keyClicks(janela.edPESO, QStringLiteral("320"));
    mensagens.respostas = {RespostaSim};
    QTest::keyClick(janela.edPESO, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{263});
    // The row opened for edit is weighing 1 even though the list never loaded it, so the lookup
    // goes to the database rather than to the loaded rows.
    EXPECT_EQ(editada.toInt(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 2);
    // The filter is cleared so that it does not carry over into later use of the same query.
    dm.qrPES->definirFiltro(QString());
}

TEST_F(Pesagens, NaSessaoAAnteriorEDeUmaSessaoEOGanhoFicaGravado)
{
    // Animal 10: an earlier weighing in another session. Animal 11: only one without a session.
    pesagem(1, OutraSessao, 10, Hoje.addDays(-30), 400);
    // Animal 10 also has an older weighing with no session, 300 kg at 100 days. The previous
    // weight shown must be the 400 of the other session, which gives (450-400)/30 = 1,50.
    pesagem(2, QVariant(), 10, Hoje.addDays(-100), 300);
    pesagem(3, QVariant(), 11, Hoje.addDays(-10), 280);
    struct Caso { int animal; double peso; const char *anterior; const char *ganho; };
    for (const Caso &c : {Caso{10, 450, "400,00", "1,50"}, Caso{11, 290, "", ""}}) {
        SCOPED_TRACE(c.animal);
        TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
        ASSERT_TRUE(dm.qrPES->inserir());
        dm.qrPES->definirValor(QStringLiteral("DATA"), Hoje);
        janela.show();
        // Animal 11 has only a weighing with no session, so there is no previous weight and no
        // gain to show.
        ASSERT_TRUE(janela.escolherCodigo(QStringLiteral("0000000000000%1").arg(c.animal)));
        EXPECT_EQ(janela.edPESOANT->text(), QLatin1String(c.anterior));
        QTest::keyClicks(janela.edPESO, QString::number(c.peso));
        EXPECT_EQ(janela.edGPM->text(), QLatin1String(c.ganho));
        ASSERT_TRUE(janela.gravar()) << mensagens.numeros().size();
        QSqlQuery q(bd.banco());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO_LANCAMENTO, GANHO_DE_PESO, FG_ID_SESSAO, FG_ID_LOTE, IDADE "
                                          "FROM PESAGENS WHERE FG_ID_ANIMAL = %1 AND DATA = CURRENT_DATE").arg(c.animal)));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("M"));
        if (*c.ganho)
            EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 1.5);
        else
            EXPECT_TRUE(q.value(1).isNull());
        EXPECT_EQ(q.value(2).toInt(), Sessao);
        EXPECT_EQ(q.value(3).toInt(), 1);
        // Age comes from the birth date, 425 days before today, and is stored as text in years,
        // months and days.
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("1a 2m 0d"));
    }
    // New weighings keep the animal's group and diet, so no movement is written.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
    // A dead animal is not offered.
    TfmCAD_PESAGENS janela(dm.qrPES, dm.qrSPE);
    ASSERT_TRUE(dm.qrPES->inserir());
    janela.show();
    mensagens.limpar();
    EXPECT_FALSE(janela.escolherCodigo(QStringLiteral("000000000000012")));
    // Choosing dead animal 12 fails with message 11, and the new row is cancelled afterwards.
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{11});
    janela.cancelar();
}

TEST_F(Pesagens, ListaRecusaAnimalMortoPesquisaEGuardaOLayout)
{
    pesagem(1, Sessao, 10, Hoje, 300);
    pesagem(2, Sessao, 11, Hoje.addDays(-1), 310);
    pesagem(3, Sessao, 12, Hoje.addDays(-2), 320);
    pesagem(4, OutraSessao, 10, Hoje.addDays(-30), 290);
    bool abriu = false;
    // The list creates its editor through the window registry, so the edit window is registered
    // under this name; mostrarEditor is replaced so the test only records that an editor was
    // opened.
    RegistroJanelas::global().registrar(QStringLiteral("TfmCADPESAGENS"),
                                        [this](QWidget *p) { return new TfmCADPESAGENS(dm.qrPES, p); });
    {
        TfmPESAGENS lista(dm.qrPES, dm.qrSPE);
        lista.mostrarEditor = [&](QDialog *) { abriu = true; };
        lista.show();
        dm.qrPES->buscarTudo();
        // Weighings 1, 2 and 3 are in session 1; weighing 4 is in the other session and is not
        // loaded.
        EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 3);   // only the session's
        EXPECT_FALSE(dm.qrPES->visivel(QStringLiteral("LOTE")));
        EXPECT_TRUE(dm.qrPES->visivel(QStringLiteral("SITUACAO")));

        // Weighing 3 belongs to dead animal 12: F2 shows message 51 and opens no editor.
        ASSERT_TRUE(dm.qrPES->localizar(QStringLiteral("ID_PESAGENS"), 3));
        tecla(lista.gdGRID, Qt::Key_F2);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{51});
        EXPECT_FALSE(abriu);
        // Weighing 2 belongs to living animal 11, so F2 opens the editor.
        ASSERT_TRUE(dm.qrPES->localizar(QStringLiteral("ID_PESAGENS"), 2));
        tecla(lista.gdGRID, Qt::Key_F2);
        EXPECT_TRUE(abriu);
        EXPECT_FALSE(dm.qrPES->editando());

        // Contains "11" on the internal number; then the date range, both days included.
        lista.pesquisa()->contem->setChecked(true);
        lista.pesquisa()->texto->setText(QStringLiteral("11"));
        lista.pesquisar();
        dm.qrPES->buscarTudo();
        // Of the session's weighings only weighing 2 matches "11".
        ASSERT_EQ(dm.qrPES->quantidadeCarregada(), 1);
        EXPECT_EQ(dm.qrPES->valor(QStringLiteral("ID_PESAGENS")).toInt(), 2);
        lista.mudarOrdenacao(1);
        // The range from two days ago to yesterday covers weighing 3 on its first day and weighing
        // 2 on its last, hence two rows.
        lista.pesquisa()->inicio->setDate(Hoje.addDays(-2));
        lista.pesquisa()->fim->setDate(Hoje.addDays(-1));
        lista.pesquisar();
        dm.qrPES->buscarTudo();
        EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 2);

        // The column is hidden before the list closes, so the layout written at close must record
        // it hidden.
        dm.qrPES->definirVisivel(QStringLiteral("SITUACAO"), false);
        lista.reject();
    }
    // The files written at close: the hidden column stays hidden; a forced one stays hidden
    // even when a file says otherwise.
    const QStringList arquivos = ArquivosLayoutGrade(bd.pasta(), QStringLiteral("fmpesagens"));
    for (const QString &a : arquivos)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    {
        QFile f(arquivos.at(0));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        // Each column is written as NAME=True or NAME=False followed by CR LF.
        EXPECT_TRUE(conteudo.contains("SITUACAO=False\r\n"));
        EXPECT_TRUE(conteudo.contains("ANIMAL=True\r\n"));
    }
    {
        QFile f(arquivos.at(0));
        ASSERT_TRUE(f.open(QIODevice::Append));
        // A line making LOTE visible is appended to the file; the new list must still hide that
        // column.
        f.write("LOTE=True\r\n");
    }
    // The query is made to show the column again, so hiding it now can only come from the saved
    // layout.
    dm.qrPES->definirVisivel(QStringLiteral("SITUACAO"), true);
    TfmPESAGENS outra(dm.qrPES, dm.qrSPE);
    outra.show();
    EXPECT_FALSE(dm.qrPES->visivel(QStringLiteral("SITUACAO")));
    EXPECT_FALSE(dm.qrPES->visivel(QStringLiteral("LOTE")));
    EXPECT_TRUE(dm.qrPES->visivel(QStringLiteral("ANIMAL")));
    // The search of the first list does not carry over into a new list's filter.
    EXPECT_TRUE(dm.qrPES->filtro().isEmpty());
    outra.reject();
}

} // namespace
