// Operations on selected animals on a three-animal farm: each batch writes
// every animal's rows in one transaction, a failure on the third animal
// leaves the first two as they were, and the refusals write nothing; the
// covering page typed as a user does: a heat date kept without its time, a
// wrong covering time told as a time.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "herd/servicomanejo.h"
#include "core/regras/saidarebanho.h"
#include "herd/tfmmanejo.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::segundaConexao;
using bovanta::teste::valorUnico;

namespace {

// Two groups, 11 and 12, and establishment 2. There are three females V1 to V3 in group 11,
// category 6. Animals 1 and 2 are on farm 1 and animal 3 is on farm 2. Each animal has one
// weighing of 400 on 2024-01-10, and work session 7 exists.
class Manejo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'LOTE 1')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'LOTE 2')");
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'VIZ', 'VIZINHO', 'N')");
        for (int id = 1; id <= 3; ++id) {
            executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_CATEGORIA, FG_ID_FAZENDA,"
                     " DATA_NASCIMENTO) VALUES (?, ?, ?, 'F', 11, 6, ?, '2020-01-01')",
                     {id, QStringLiteral("V%1").arg(id), QString::number(id), id == 3 ? 2 : 1});
            executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, FG_ID_LOTE, FG_ID_CATEGORIA,"
                     " TIPO_LANCAMENTO) VALUES (?, ?, '2024-01-10', '08:00', 400, 11, 6, 'N')",
                     {id, id});
        }
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, '2024-03-01', 'SESSAO')");
    }

    void executar(const char *sql, const QVariantList &valores = {})
    {
        executarSql(bd.banco(), QString::fromUtf8(sql), valores);
    }
    // Reads the first column of a one-value query as an int. The tests also use it to read
    // NROCOBERTURA directly.
    int contar(const char *sql) { return valorUnico(bd.banco(), QString::fromUtf8(sql)).toInt(); }

    // The request covers all three animals, dated 2024-03-01 at 9:30, on farm 1, in session 7. The
    // default empty valor is how the refusal cases leave out the group, category, establishment,
    // reason or event.
    PedidoManejo pedido(OperacaoManejo operacao, QVariant valor = {})
    {
        PedidoManejo p;
        p.operacao = operacao;
        p.animais = {1, 2, 3};
        p.valor = valor;
        p.data = QDate(2024, 3, 1);
        p.hora = QTime(9, 30);
        p.idFazenda = 1;
        p.sessao = 7;
        return p;
    }

    BancoTeste bd;
};

// Moving to group 12 writes a type '5' movement from 11 to 12 for each animal, with the chosen
// date and the time stored as 09:30:00. It also writes a copy of the last weighing (400, category
// 6) dated that day in group 12, and changes the animal's group. The result is three of each.
TEST_F(Manejo, GroupMoveWritesMovementsWeighingCopiesAndAnimalsDatedByTheChosenDate)
{
    ServicoManejo s(bd.banco());
    const ResultadoManejo r = s.aplicar(pedido(OperacaoManejo::Lote, 12));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.gravados, 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '5' AND FG_ID_LOTE_ANTERIOR = 11"
                     " AND FG_ID_LOTE_ATUAL = 12 AND DATA = '2024-03-01' AND HORA = '09:30:00' AND FG_ID_FAZENDA = 1"),
              3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS WHERE DATA = '2024-03-01' AND FG_ID_LOTE = 12"
                     " AND FG_ID_CATEGORIA = 6 AND PESO = 400"),
              3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 12"), 3);
}

TEST_F(Manejo, FailureOnTheThirdAnimalLeavesTheFirstTwoUnchanged)
{
    // The trigger raises the exception only when animal 3's movement is inserted.
    executar("CREATE EXCEPTION TESTE_TERCEIRO 'terceiro animal recusado'");
    executar("CREATE TRIGGER TESTE_RECUSA FOR MOVIMENTACOES BEFORE INSERT AS BEGIN"
             " IF (NEW.FG_ID_ANIMAL = 3) THEN EXCEPTION TESTE_TERCEIRO; END");
    ServicoManejo s(bd.banco());
    QList<int> vistos;
    // The hook records each animal the batch starts on. Seeing 1, 2 and 3 proves the first two
    // were processed before the failure.
    s.antesDoAnimal = [&](int, int animal) { vistos << animal; };
    const ResultadoManejo r = s.aplicar(pedido(OperacaoManejo::Lote, 12));
    EXPECT_EQ(vistos, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(r.ok());
    // The database's own text, not a general message.
    EXPECT_TRUE(r.erro.contains(QStringLiteral("terceiro animal recusado"))) << r.erro.toStdString();
    // Although two animals were processed, the count is 0, and the tables show only the three
    // original weighings and no movement.
    EXPECT_EQ(r.gravados, 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM PESAGENS"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 11"), 3);
}

// Entry moves animal 3 from establishment 2 onto the request's farm 1 and writes one external
// movement 'E' from 2 to 1 in session 7. Exit then puts animals 1 and 2 on establishment 2, so
// exactly two animals carry farm id 2, with type '7' movements.
TEST_F(Manejo, EntryBringsTheAnimalToTheLoginFarmAndExitToTheEstablishment)
{
    ServicoManejo s(bd.banco());
    PedidoManejo entrada = pedido(OperacaoManejo::Entrada, 2);
    entrada.animais = {3};
    ASSERT_TRUE(s.aplicar(entrada).ok());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 3")).toInt(), 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E' AND FG_ID_ORIGEM = 2"
                     " AND FG_ID_DESTINO = 1 AND FG_ID_SESSAO = 7 AND DATA = '2024-03-01'"),
              1);
    PedidoManejo saida = pedido(OperacaoManejo::Saida, 2);
    saida.animais = {1, 2};
    ASSERT_TRUE(s.aplicar(saida).ok());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_FAZENDA = 2"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '7' AND FG_ID_ORIGEM_DESTINO_ATUAL = 2"), 2);
}

TEST_F(Manejo, VaccineSkipsAnAnimalTreatedThatDayAndMovesTheWithdrawalEnd)
{
    executar("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA)"
             " VALUES (500, 'AFT', 'AFTOSA', 'S', 30)");
    // Animal 2 already has this vaccine on the batch date, so the batch skips her: gravados 2,
    // ignorados 1.
    executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, FG_ID_EVENTO, TIPO, VACINA)"
             " VALUES (1, 2, '2024-03-01', 500, '2', 'S')");
    ServicoManejo s(bd.banco());
    const ResultadoManejo r = s.aplicar(pedido(OperacaoManejo::Sanitario, 500));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.gravados, 2);
    EXPECT_EQ(r.ignorados, 1);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 500 AND TIPO = '2' AND VACINA = 'S'"
                     " AND FG_ID_SESSAO = 7 AND HORA = '09:30:00' AND RESPOSTA IS NOT NULL"),
              2);
    // The withdrawal end is the batch date plus the event's CARENCIA: 2024-03-01 plus 30 days is
    // 2024-03-31. Only the two treated animals get it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE DATA_CARENCIA = '2024-03-31'"), 2);
}

TEST_F(Manejo, CoveringClosesTheOpenOneAndIsNumberedInseminationStoresItsType)
{
    // Cow 1 has an open covering (CONTROLE '0'). The batch must set it to '1' and number her new
    // covering 2.
    executar("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO)"
             " VALUES (1, 1, '2024-01-05', 1, '0', '0')");
    // Cow 2 is diagnosed pregnant: the batch serves her, her pregnancy stays.
    executar("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO)"
             " VALUES (2, 2, '2023-11-05', 1, '2', '0')");
    executar("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA)"
             " VALUES (1, 2, '2024-01-05', '2023-11-05', 'S')");
    ServicoManejo s(bd.banco());
    PedidoManejo p = pedido(OperacaoManejo::Inseminacao);
    p.dataCobertura = QDate(2024, 2, 20);
    p.horaCobertura = QTime(7, 0);
    p.inseminador = 1;
    const ResultadoManejo r = s.aplicar(p);
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = 1")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBERTURAS WHERE DATA = '2024-02-20' AND TIPO = '1' AND CONTROLE = '0'"
                     " AND FG_ID_FUNCIONARIO = 1 AND FG_ID_SESSAO = 7"),
              3);
    // Cow 1's new covering follows her earlier one as number 2. Cow 2's is number 1, and her
    // diagnosed covering keeps CONTROLE '2'.
    EXPECT_EQ(contar("SELECT NROCOBERTURA FROM COBERTURAS WHERE DATA = '2024-02-20' AND FG_ID_ANIMAL = 1"), 2);
    EXPECT_EQ(contar("SELECT NROCOBERTURA FROM COBERTURAS WHERE DATA = '2024-02-20' AND FG_ID_ANIMAL = 2"), 1);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = 2")).toString(),
              QStringLiteral("2"));
}

TEST_F(Manejo, RefusalsWriteNothing)
{
    struct Caso
    {
        const char *nome;
        PedidoManejo pedido;
        unsigned mensagem;
    };
    PedidoManejo semAnimais = pedido(OperacaoManejo::Lote, 12);
    semAnimais.animais.clear();
    // Each request copies the one before and changes a single field, so only one thing is wrong
    // per case. There is no covering date, then no covering time, then an invalid heat date with a
    // valid covering time, then an invalid heat time instead.
    PedidoManejo coberturaSemData = pedido(OperacaoManejo::Cobertura);
    PedidoManejo coberturaSemHora = pedido(OperacaoManejo::Cobertura);
    coberturaSemHora.dataCobertura = QDate(2024, 2, 20);
    PedidoManejo cioSemData = coberturaSemHora;
    cioSemData.horaCobertura = QTime(7, 0);
    cioSemData.dataCioInvalida = true;
    PedidoManejo cioSemHora = cioSemData;
    cioSemHora.dataCioInvalida = false;
    cioSemHora.horaCioInvalida = true;
    // Each case must return a refusal with this message number; "vaccine without an event" expects
    // number 0.
    const Caso casos[] = {
        {"group move without a group", pedido(OperacaoManejo::Lote), 76},
        {"category move without a category", pedido(OperacaoManejo::Categoria), 86},
        {"entry without an establishment", pedido(OperacaoManejo::Entrada), 65},
        {"drafting without a reason", pedido(OperacaoManejo::Aparte), 188},
        {"vaccine without an event", pedido(OperacaoManejo::Sanitario), 0},
        {"covering without a date", coberturaSemData, 12},
        {"covering without a valid time", coberturaSemHora, 132},
        {"heat date that is no date", cioSemData, 12},
        {"heat time that is no time", cioSemHora, 132},
        {"nothing selected", semAnimais, 63},
    };
    ServicoManejo s(bd.banco());
    for (const Caso &c : casos) {
        const ResultadoManejo r = s.aplicar(c.pedido);
        ASSERT_TRUE(r.recusa.has_value()) << c.nome;
        EXPECT_EQ(*r.recusa, c.mensagem) << c.nome;
    }
    // After all ten refusals no animal carries the drafting mark and no movement exists.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE APARTE = 'S'"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
    // Clearing the mark needs no reason.
    PedidoManejo limpar = pedido(OperacaoManejo::Aparte);
    // With apartar false and valor still empty, the request is accepted.
    limpar.apartar = false;
    EXPECT_TRUE(s.aplicar(limpar).ok());
}

TEST_F(Manejo, CoveringPageKeepsAHeatDateWithoutItsTimeAndTellsAWrongTimeAsATime)
{
    GravadorMensagens mensagens;
    // The ModoOperacao global picks the page's mode, and the LinhasManejo property gives it the
    // three rows shown in gdREPR.
    ModoOperacao = QStringLiteral("Cobertura");
    auto *j = new TfmMANEJO(bd.nomeConexao());
    QVariantList linhas;
    for (int id = 1; id <= 3; ++id)
        linhas << QVariantMap{{QStringLiteral("ID_ANIMAL"), id}, {QStringLiteral("COD_ANIMAL"), QStringLiteral("V%1").arg(id)}};
    j->setProperty("LinhasManejo", linhas);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    ASSERT_EQ(j->gdREPR->rowCount(), 3);
    // Select all and backspace empty the field, and the cursor goes to 0 so the typed digits fill
    // the input mask from its start: "15022024" shows as 15/02/2024.
    auto digitar = [](QLineEdit *e, const char *texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        e->setCursorPosition(0);
        QTest::keyClicks(e, QLatin1String(texto));
    };
    // The heat date typed, its time left blank; the covering at 25:99.
    digitar(j->edDtCio, "15022024");
    digitar(j->edHrCob, "2599");
    ASSERT_EQ(j->edDtCio->text(), QStringLiteral("15/02/2024"));
    ASSERT_EQ(j->edHrCob->text(), QStringLiteral("25:99"));
    // F1 saves. The impossible covering time gives message 132, the number the service uses for a
    // bad covering time, and no covering is written.
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{132});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBERTURAS"), 0);

    mensagens.limpar();
    digitar(j->edHrCob, "0730");
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_TRUE(mensagens.chamadas.empty());
    // Retyping only the time is enough. The heat date is kept with HORACIO null, and all three
    // coverings are dated with the current date.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM COBERTURAS WHERE DATACIO = '2024-02-15' AND HORACIO IS NULL"
                     " AND HORA = '07:30:00' AND DATA = CURRENT_DATE"),
              3);
}

// Another desk holds the second animal: the batch is refused with the
// editors' numbered message (906), not the engine's text, and no animal of
// it is changed. Once the other desk is done the same batch goes through.
TEST_F(Manejo, ABatchRefusedBecauseAnotherDeskHoldsARowShowsMessage906)
{
    // Sets the lock wait to 0 for this test and restores the earlier value when the test ends.
    struct EsperaCurta
    {
        int antes = EsperaBloqueio();
        EsperaCurta() { DefinirEsperaBloqueio(0); }
        ~EsperaCurta() { DefinirEsperaBloqueio(antes); }
    } espera;
    GravadorMensagens mensagens;
    // Questions are answered yes, so the confirmation (246) goes on to the save.
    mensagens.respostaPadraoPergunta = RespostaSim;
    ModoOperacao = QStringLiteral("Lote");
    auto *j = new TfmMANEJO(bd.nomeConexao());
    j->setAttribute(Qt::WA_DeleteOnClose);
    QVariantList linhas;
    for (int id = 1; id <= 3; ++id)
        linhas << QVariantMap{{QStringLiteral("ID_ANIMAL"), id}, {QStringLiteral("COD_ANIMAL"), QStringLiteral("V%1").arg(id)}};
    j->setProperty("LinhasManejo", linhas);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    j->cbATU->setCurrentIndex(j->cbATU->findData(12));
    ASSERT_EQ(j->cbATU->currentData().toInt(), 12);

    QSqlDatabase outro = segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outro.isOpen()) << outro.lastError().text().toStdString();
    // The second connection changes animal 2 inside an open transaction and holds that row until
    // the commit below.
    ASSERT_TRUE(outro.transaction());
    executarSql(outro, QStringLiteral("UPDATE ANIMAIS SET NOME = 'OUTRA MESA' WHERE ID_ANIMAL = 2"));

    QTest::keyClick(j, Qt::Key_F1);
    // Message 246, then MensagemRegistroEmUso. The empty textos shows no free text from the engine
    // was shown.
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{246, MensagemRegistroEmUso}));
    EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 12"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
    // The button stays enabled and the page stays open, so the same batch can be tried again.
    EXPECT_TRUE(j->btMOV->isEnabled());
    EXPECT_TRUE(j->isVisible());

    // The commit frees the row. The retry shows 246 then 120, and all three animals reach group
    // 12.
    ASSERT_TRUE(outro.commit());
    mensagens.limpar();
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{246, 120}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 12"), 3);
}

// A batch move into dead of three cows, one of which another desk recorded
// dead after the selection was made: refused naming her (1020), nothing
// written; the same batch without her writes each death once.
TEST_F(Manejo, ABatchDeathOfACowAnotherDeskRecordedDeadIsRefusedNamingHer)
{
    GravadorMensagens mensagens;
    mensagens.respostaPadraoPergunta = RespostaSim;
    ModoOperacao = QStringLiteral("Categoria");
    auto *j = new TfmMANEJO(bd.nomeConexao());
    j->setAttribute(Qt::WA_DeleteOnClose);
    QVariantList linhas;
    for (int id = 1; id <= 3; ++id)
        linhas << QVariantMap{{QStringLiteral("ID_ANIMAL"), id}, {QStringLiteral("COD_ANIMAL"), QStringLiteral("V%1").arg(id)}};
    j->setProperty("LinhasManejo", linhas);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    j->cbATU->setCurrentIndex(j->cbATU->findData(CategoriaMorto));
    ASSERT_EQ(j->cbATU->currentData().toInt(), CategoriaMorto);

    QSqlDatabase outro = segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outro.isOpen());
    // These run outside a transaction, so the page's connection sees animal 2 already in category
    // 5 with a death record.
    executarSql(outro, QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 2"));
    executarSql(outro, QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_EVENTO, "
                                      "FG_ID_CAUSA_MORTIS, DATA) VALUES (1, 2, '0', 84, 2, '2024-02-28')"));

    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{249, MensagemForaDoRebanho}));
    ASSERT_EQ(mensagens.chamadas.size(), 2u);
    // The second message's extra is V2, the code of the cow already dead.
    EXPECT_EQ(mensagens.chamadas[1].extra, QStringLiteral("V2"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES"), 0);
    // The counts treat CategoriaMorto as category 5; only animal 2, set by the other desk, is in
    // it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_CATEGORIA = 5"), 1);
    EXPECT_TRUE(j->isVisible());
    j->close();
    outro.close();

    ServicoManejo s(bd.banco());
    PedidoManejo p = pedido(OperacaoManejo::Categoria, CategoriaMorto);
    p.animais = {1, 3};
    // Without her the batch succeeds. The full batch is then refused because every animal is now
    // in that category. Two type '1' movements show each death written once.
    ASSERT_TRUE(s.aplicar(p).ok());
    ASSERT_TRUE(s.aplicar(pedido(OperacaoManejo::Categoria, CategoriaMorto)).recusa.has_value());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '1' AND FG_ID_CATEGORIA_ATUAL = 5"), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_CATEGORIA = 5"), 3);
}

} // namespace
