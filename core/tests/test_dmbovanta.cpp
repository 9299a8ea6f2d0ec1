/*
 * Tests the shared data module TdmBovanta against a seeded test database. It checks that its
 * queries open, that the live animal count and the per-farm head-count history and averages stay
 * right after each kind of change, and that saves stamp the login farm and initial values. It also
 * covers how session totals and the session export are built and how list-window ordering combos
 * are kept in step. Each test gets a fresh BancoTeste and a TdmBovanta on its connection, and
 * tests that set the global IdFazenda put it back to 0. A live animal, by the fresh count used
 * below, has an empty category or one other than 5 and 14.
 */
#include "tests/support/bancoteste.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/consulta.h"
#include "core/base/variaveis.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class DmBovantaTest : public ::testing::Test
{
protected:
    // Stops the test before any query runs if the test database could not be built.
    void SetUp() override { ASSERT_TRUE(banco.ok()) << banco.erro().toStdString(); }
    void executar(const QString &sql)
    {
        QSqlQuery q(banco.banco());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    QVariant valor(const QString &sql) { return valorUnico(banco.banco(), sql); }

    // Declared before dm because members are built in declaration order, and dm is built from this
    // connection's name.
    BancoTeste banco;
    TdmBovanta dm{banco.nomeConexao()};
};

} // namespace

TEST_F(DmBovantaTest, EverySharedDataSetOpensOnTheFarmSchema)
{
    for (Consulta *c : dm.consultas()) {
        // Names beginning with 'sql' are skipped; every other query must open on the schema and is
        // closed again.
        if (c->objectName().startsWith(u"sql"_qs))
            continue;   // statements, executed rather than opened
        EXPECT_TRUE(c->abrir()) << c->objectName().toStdString() << ": " << c->ultimoErro().text().toStdString();
        c->fechar();
    }
    // Titles the main list relies on are columns of qrANI.
    ASSERT_TRUE(dm.qrANI->abrir());
    // The main list's column titles rely on these names staying in qrANI's select.
    for (const char *col : {"COD_ANIMAL", "NOME", "LOTE", "LOCAL", "REGIME", "CATEGORIA", "GRSANGUE", "PELAGEM",
                            "REBANHO", "FAZORIG", "COD_PAI", "FAZENDA_PAI", "COD_MAE_GENETICA",
                            "FAZENDA_MAE_GENETICA", "COD_MAE_MATERNA", "FAZENDA_MAE_MATERNA", "MOTIVO_APARTACAO",
                            "FAZENDA", "RACA", "ERAS", "FG_ID_FAZENDA"})
        EXPECT_TRUE(dm.qrANI->temColuna(QString::fromLatin1(col))) << col;
}

TEST(MediaAnimais, WeightsEachCountByTheDaysItWasInForce)
{
    const QDate d1(2026, 3, 1);
    struct Caso { QList<QPair<QDate, int>> historico; QDate hoje; std::optional<double> media; };
    // Each count is weighted by the days until the next row: 100 for 10 days and 120 for 10 days
    // gives (1000 + 1200) / 20 = 110. A row dated today has no days and counts only when it is
    // alone. A today before the last row, or no rows at all, gives no average.
    const Caso casos[] = {
        {{{d1, 100}, {d1.addDays(10), 120}, {d1.addDays(20), 120}}, d1.addDays(20), 110.0},
        {{{d1.addDays(20), 57}}, d1.addDays(20), 57.0},
        {{{d1, 10}, {d1.addDays(3), 40}}, d1.addDays(3), 10.0},
        {{{d1, 100}, {d1.addDays(10), 120}}, d1, std::nullopt},            // clock set back
        {{}, d1, std::nullopt},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(MediaAnimais(k.historico, k.hoje), k.media);
}

TEST_F(DmBovantaTest, HeadCountTwiceADayKeepsOneRowAndUpdatesTheAverage)
{
    const QDate hoje(2026, 3, 21);
    executar(u"update ORIGEM_DESTINOS set AUTO_CALC_MEDIA = 'T', MEDIA_ANIMAIS = 0 where ID_ORIGEM_DESTINO = 1"_qs);
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS, AUTO_CALC_MEDIA, MEDIA_ANIMAIS) values (2, 'F2', 'OUTRA', 'S', 'T', 5)"_qs);
    int id = 1;
    // Categories 5 and 14 are left out and an empty category is kept, so farm 1 counts 3 of these
    // five. Animal 99 belongs to farm 2.
    for (const char *cat : {"1", "5", "14", "null", "6"})
        executar(QStringLiteral("insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (%1, 1, %2)").arg(id++).arg(QLatin1String(cat)));
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (99, 2, 1)"_qs);

    // Only today's row: the average is today's count.
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje)) << dm.qrORI->ultimoErro().text().toStdString();
    EXPECT_EQ(dm.quantidadeAnimais(), 3);
    EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 3.0);

    // A second count the same day replaces the first.
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (50, 1, 2)"_qs);
    // The second count of the same day overwrites the HIST_QTD row, which stays single and now
    // holds 4.
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje));
    EXPECT_EQ(valor(u"select count(*) from HIST_QTD where FG_ID_FAZENDA = 1"_qs).toInt(), 1);
    EXPECT_EQ(valor(u"select QUANTIDADE from HIST_QTD where FG_ID_FAZENDA = 1"_qs).toInt(), 4);

    // History of day 1: 100, day 11: 120, today day 21 gives 110.
    executar(u"insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-03-01', 100)"_qs);
    executar(u"insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-03-11', 120)"_qs);
    // Puts qrORI on farm 1's row to check that the count leaves it there.
    dm.qrORI->irPara(1);
    // Day 1 (100) and day 11 (120) plus today's 4 give (100×10 + 120×10 + 4×0) / 20 = 110.
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje));
    EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 110.0);
    // The shared origin list shows the new average and stays where it was
    // (ordered by code: F2 first, then farm 1).
    EXPECT_EQ(dm.qrORI->linhaAtual(), 1);
    EXPECT_EQ(dm.qrORI->valor(u"ID_ORIGEM_DESTINO"_qs).toInt(), 1);
    EXPECT_DOUBLE_EQ(dm.qrORI->valor(u"MEDIA_ANIMAIS"_qs).toDouble(), 110.0);

    // A farm that the origin list does not hold at the moment gets no average.
    dm.qrORI->substituirCondicao(u"WHERE ID_ORIGEM_DESTINO = 1"_qs);
    ASSERT_TRUE(dm.qrORI->abrir());
    ASSERT_TRUE(dm.ExecutarQtdAni(2, hoje));
    EXPECT_EQ(valor(u"select QUANTIDADE from HIST_QTD where FG_ID_FAZENDA = 2"_qs).toInt(), 1);
    EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 2"_qs).toDouble(), 5.0);
}

TEST_F(DmBovantaTest, SavingAnAnimalKeepsItsInitialValuesAndRefreshesTheLiveCount)
{
    QList<int> contagens;
    dm.aoAtualizarQuantidade = [&](int n) { contagens << n; };
    IdFazenda = 1;
    ASSERT_TRUE(dm.ExecutarQtdAni(1, QDate(2026, 3, 21)));
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->inserir());
    // A new animal starts with SEXO 'M' and TEM_MOVIMENTO 'N' before any value is set.
    EXPECT_EQ(dm.qrANI->valor(u"SEXO"_qs).toString(), u"M"_qs);
    EXPECT_EQ(dm.qrANI->valor(u"TEM_MOVIMENTO"_qs).toString(), u"N"_qs);
    const int id = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 4);
    dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 7);
    // Saving copies the category and lot into the _INICIAL columns and refreshes the looked-up
    // CATEGORIA. The live count of farm 1 sent after the save is 1.
    ASSERT_TRUE(dm.qrANI->gravar()) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_CATEGORIA_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 4);
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_LOTE_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 7);
    EXPECT_EQ(dm.qrANI->valor(u"CATEGORIA"_qs).toString(), u"NOV"_qs);
    EXPECT_EQ(contagens, QList<int>{1});

    // Moving it to category 5 keeps its initial category and drops it from the count.
    ASSERT_TRUE(dm.qrANI->editar());
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
    // Category 5 is not live, so the count drops to 0, while FG_ID_CATEGORIA_INICIAL keeps 4.
    ASSERT_TRUE(dm.qrANI->gravar());
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_CATEGORIA_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 4);
    EXPECT_EQ(contagens, (QList<int>{1, 0}));
    EXPECT_EQ(TextoQuantidadeAnimais(12).right(4), u": 12"_qs);
    IdFazenda = 0;
}

TEST_F(DmBovantaTest, MovementsSavedThroughTheSharedQueryCarryTheLoginFarm)
{
    IdFazenda = 7;
    dm.qrMOV->definirParametro(u"P01"_qs, u"4"_qs);
    ASSERT_TRUE(dm.qrMOV->abrir()) << dm.qrMOV->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm.qrMOV->inserir());
    dm.qrMOV->definirValor(u"TIPO"_qs, u"4"_qs);
    dm.qrMOV->definirValor(u"FG_ID_ANIMAL"_qs, 1);
    // The farm set here is replaced on save by IdFazenda (7), and TIPO_VENDA gets '0'. Editing
    // later with IdFazenda at 8 stamps 8.
    dm.qrMOV->definirValor(u"FG_ID_FAZENDA"_qs, 3);
    ASSERT_TRUE(dm.qrMOV->gravar()) << dm.qrMOV->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select FG_ID_FAZENDA from MOVIMENTACOES"_qs).toInt(), 7);
    EXPECT_EQ(valor(u"select TIPO_VENDA from MOVIMENTACOES"_qs).toString(), u"0"_qs);
    IdFazenda = 8;
    ASSERT_TRUE(dm.qrMOV->editar());
    dm.qrMOV->definirValor(u"NUMERO_DE_GUIA"_qs, u"G1"_qs);
    ASSERT_TRUE(dm.qrMOV->gravar());
    EXPECT_EQ(valor(u"select FG_ID_FAZENDA from MOVIMENTACOES"_qs).toInt(), 8);
    IdFazenda = 0;
}

TEST_F(DmBovantaTest, SessionRecordsFollowTheCurrentSessionAndItsTotals)
{
    executar(u"insert into SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) values (1, '2026-03-01', 'PRIMEIRA')"_qs);
    executar(u"insert into SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) values (2, '2026-03-02', 'SEGUNDA')"_qs);
    // Session 1: animal 10 weighed on two dates (latest date has 300 and 310),
    // animal 11 weighed once (200) and vaccinated; animal 12 only covered.
    const char *registros[] = {
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (1, 1, 10, '2026-02-01', 500)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (2, 1, 10, '2026-03-01', 300)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (3, 1, 10, '2026-03-01', 310)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (4, 1, 11, '2026-03-01', 200)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (5, 2, 11, '2026-03-02', 210)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, PESO) values (6, null, 11, '2026-03-02', 999)",
        "insert into DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_SESSAO, FG_ID_ANIMAL, TIPO) values (1, 1, 11, '2')",
        "insert into COBERTURAS (ID_COBERTURA, FG_ID_SESSAO, FG_ID_ANIMAL) values (1, 1, 12)",
    };
    for (const char *r : registros)
        executar(QString::fromLatin1(r));
    // Ordering 1 puts session 1 first, and qrPES and qrCOB then show the current session's rows.
    dm.qrSPE->selecionarOrdenacao(1);
    ASSERT_TRUE(dm.qrSPE->abrir()) << dm.qrSPE->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm.qrPES->abrir());
    ASSERT_TRUE(dm.qrCOB->abrir());
    // Session 1 totals are as follows. Three distinct animals. One weight per animal from its
    // latest date: 310 for animal 10 (not 300 or the February 500) plus 200 for animal 11 gives
    // 510. Two animals weighed, one health record, one covering and no movements.
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_ANIMAIS"_qs).toInt(), 3);
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 510.0);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_PES"_qs).toInt(), 2);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_SANIT"_qs).toInt(), 1);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_REP"_qs).toInt(), 1);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_MOV"_qs).toInt(), 0);
    dm.qrPES->buscarTudo();
    EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 4);
    EXPECT_EQ(dm.qrCOB->quantidadeCarregada(), 1);
    // A covering stored without TIPO shows 'MC' in TIPO1.
    EXPECT_EQ(dm.qrCOB->valor(u"TIPO1"_qs).toString(), u"MC"_qs);

    ASSERT_TRUE(dm.qrSPE->proximo());
    // Session 2 holds only weighing 5, at 210. Weighing 6 has no session and is counted nowhere.
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 210.0);
    dm.qrPES->buscarTudo();
    EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 1);
    EXPECT_TRUE(dm.qrCOB->vazia());

    // A new weighing through the detail belongs to the current session.
    ASSERT_TRUE(dm.qrPES->inserir());
    // The detail does not fill the session by itself here; it is copied from qrSPE's current row.
    dm.qrPES->definirValor(u"FG_ID_SESSAO"_qs, dm.qrSPE->valor(u"ID_SESSAO"_qs));
    dm.qrPES->definirValor(u"FG_ID_ANIMAL"_qs, 12);
    dm.qrPES->definirValor(u"PESO"_qs, 150);
    dm.qrPES->definirValor(u"DATA"_qs, QDate(2026, 3, 2));
    ASSERT_TRUE(dm.qrPES->gravar()) << dm.qrPES->ultimoErro().text().toStdString();
    // Refreshing keeps session 2 current, and its total becomes 210 + 150 = 360.
    ASSERT_TRUE(dm.qrSPE->atualizar());
    EXPECT_EQ(dm.qrSPE->valor(u"ID_SESSAO"_qs).toInt(), 2);
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 360.0);

    // Editing a session's description writes the computed totals back.
    ASSERT_TRUE(dm.qrSPE->editar());
    dm.qrSPE->definirValor(u"DESCRICAO"_qs, u"SEGUNDA SESSAO"_qs);
    ASSERT_TRUE(dm.qrSPE->gravar()) << dm.qrSPE->ultimoErro().text().toStdString();
    // Session 2 has two animals, 11 and 12, and that total is stored with the description.
    EXPECT_EQ(valor(u"select TOTAL_ANIMAIS from SESSOES_TRABALHO where ID_SESSAO = 2"_qs).toInt(), 2);
}

TEST_F(DmBovantaTest, ListWindowComboFollowsTheOrdering)
{
    QWidget janela;
    auto *cbPES = new QComboBox(&janela);
    cbPES->setObjectName(u"cbPES"_qs);
    // Only the TfmLOTES window is found, and its cbPES combo mirrors qrLOT's orderings.
    dm.localizarJanela = [&](const QString &classe) -> QWidget * {
        return classe == u"TfmLOTES"_qs ? &janela : nullptr;
    };
    // Each entry is 'label=column', and the labels become the combo's items in order.
    dm.qrLOT->definirOrdenacoes({u"Código=CODIGO"_qs, u"Descrição=DESCRICAO"_qs, u"Id=ID_LOTE"_qs});
    ASSERT_EQ(cbPES->count(), 3);
    EXPECT_EQ(cbPES->itemText(2), u"Id"_qs);
    // Here -2 selects item 1 and 3 selects item 2: in both cases the ordering's size less one.
    dm.qrLOT->selecionarOrdenacao(-2);
    EXPECT_EQ(cbPES->currentIndex(), 1);
    dm.qrLOT->selecionarOrdenacao(3);
    EXPECT_EQ(cbPES->currentIndex(), 2);
    // Another list's ordering leaves this combo alone.
    dm.qrLOC->selecionarOrdenacao(1);
    EXPECT_EQ(cbPES->currentIndex(), 2);
}

TEST_F(DmBovantaTest, LiveCountAfterASaveIsTheLoginFarmsWhicheverFarmWasCountedLast)
{
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'F2', 'OUTRA', 'S')"_qs);
    for (int id = 1; id <= 3; ++id)
        executar(QStringLiteral("insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (%1, 1, 1)").arg(id));
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (9, 2, 1)"_qs);
    QList<int> contagens;
    dm.aoAtualizarQuantidade = [&](int n) { contagens << n; };
    IdFazenda = 1;
    // The origin editor recounts another farm (its average was switched on).
    ASSERT_TRUE(dm.ExecutarQtdAni(2, QDate(2026, 3, 21)));
    EXPECT_EQ(dm.quantidadeAnimais(), 1);
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 2));
    ASSERT_TRUE(dm.qrANI->editar());
    dm.qrANI->definirValor(u"NOME"_qs, u"X"_qs);
    ASSERT_TRUE(dm.qrANI->gravar()) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(contagens, QList<int>{3});
    IdFazenda = 0;
}

// A death, an exit and an entry written by their routines (not by a post of
// the animal list) change the live animals: the status count follows each
// once it is stored, and a rolled-back one leaves it as it was.
TEST_F(DmBovantaTest, TheStatusCountFollowsTheWritesOfTheLeavingService)
{
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'F2', 'OUTRA', 'N')"_qs);
    for (int id = 1; id <= 5; ++id)
        executar(QStringLiteral("insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                                "values (%1, '%1', 1, 1)").arg(id));
    IdFazenda = 1;
    ASSERT_TRUE(dm.ExecutarQtdAni(1, QDate(2026, 3, 21)));
    ASSERT_TRUE(dm.qrANI->abrir());
    QList<int> contagens;
    dm.aoAtualizarQuantidade = [&](int n) { contagens << n; };
    // The service writes deaths, exits and entries to the database directly rather than through
    // qrANI.
    ServicoSaidaRebanho saidas(banco.banco());
    // Runs one write inside a Transacao, then confirms or undoes it. The inner block ends the
    // Transacao before processEvents, and the counts below show that one is delivered only for a
    // confirmed write.
    const auto naTransacao = [&](bool confirmar, const std::function<bool()> &escrever) {
        {
            Transacao t(banco.nomeConexao());
            ASSERT_TRUE(escrever());
            if (confirmar)
                ASSERT_TRUE(t.confirmar());
            else
                t.desfazer();
        }
        QCoreApplication::processEvents();
    };
    SaidaRebanho morte;
    morte.animal = 1;
    morte.data = QDate(2026, 3, 21);
    morte.fazenda = 1;
    // Animal 1 dies, so the 5 live animals become 4.
    naTransacao(true, [&] { return saidas.registrarSaida(morte).ok(); });
    EXPECT_EQ(contagens, QList<int>{4});

    // An exit ('S') and later an entry ('E') of animal 2, with the two farms swapped.
    const MovimentoExterno saida{2, 'S', QDate(2026, 3, 22), QTime(), 1, 2, QVariant(), QVariant()};
    // The rolled-back exit sends nothing.
    naTransacao(false, [&] { return saidas.registrarMovimentoExterno(saida, 0, 1).ok(); });
    EXPECT_EQ(contagens, QList<int>{4});
    naTransacao(true, [&] { return saidas.registrarMovimentoExterno(saida, 0, 1).ok(); });
    EXPECT_EQ(contagens, (QList<int>{4, 3}));
    const MovimentoExterno volta{2, 'E', QDate(2026, 3, 23), QTime(), 2, 1, QVariant(), QVariant()};
    // The entry back to farm 1 makes the count 4 again.
    naTransacao(true, [&] { return saidas.registrarMovimentoExterno(volta, 0, 1).ok(); });
    EXPECT_EQ(contagens, (QList<int>{4, 3, 4}));

    // A routine that renames many animals outside a transaction: one count.
    for (int id = 1; id <= 5; ++id)
        Consulta::linhaAlteradaFora(banco.nomeConexao(), u"ANIMAIS"_qs, id);
    // Five row notices for ANIMAIS made outside a transaction give a single count once events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(contagens, (QList<int>{4, 3, 4, 4}));
    IdFazenda = 0;
}

TEST_F(DmBovantaTest, KeptLiveCountEqualsAFreshCountAfterEveryKindOfChange)
{
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'F2', 'OUTRA', 'S')"_qs);
    for (int id = 1; id <= 4; ++id)
        executar(QStringLiteral("insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (%1, 1, %2)")
                     .arg(id).arg(id == 4 ? u"null"_qs : u"1"_qs));
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (9, 2, 1)"_qs);
    QList<int> contagens;
    dm.aoAtualizarQuantidade = [&](int n) { contagens << n; };
    IdFazenda = 1;
    const QDate hoje(2026, 3, 21);
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje));
    ASSERT_TRUE(dm.qrANI->abrir());
    // Reference count: the farm's animals whose category is empty or neither 5 nor 14.
    auto contarDeNovo = [&](int fazenda) {
        return valor(QStringLiteral("select count(id_animal) from animais where fg_id_fazenda = %1 "
                                    "and ((fg_id_categoria <> 5 and fg_id_categoria <> 14) or fg_id_categoria is null)")
                         .arg(fazenda)).toInt();
    };
    // Finds, edits, sets and saves through qrANI, stopping at the first step that fails.
    auto editar = [&](int id, const char *coluna, const QVariant &v) {
        return dm.qrANI->localizar(u"ID_ANIMAL"_qs, id) && dm.qrANI->editar()
               && dm.qrANI->definirValor(QString::fromLatin1(coluna), v) && dm.qrANI->gravar();
    };
    struct Caso { const char *nome; std::function<bool()> mudar; };
    const Caso casos[] = {
        {"new animal", [&] {
             return dm.qrANI->inserir() && dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1)
                    && dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 2) && dm.qrANI->gravar();
         }},
        {"death", [&] { return editar(1, "FG_ID_CATEGORIA", 5); }},
        {"sale", [&] { return editar(2, "FG_ID_CATEGORIA", 14); }},
        {"dead to sold, out either way", [&] { return editar(1, "FG_ID_CATEGORIA", 14); }},
        {"category change of a live animal", [&] { return editar(3, "FG_ID_CATEGORIA", 6); }},
        {"empty category to a live one", [&] { return editar(4, "FG_ID_CATEGORIA", 2); }},
        {"sold animal back to a live category", [&] { return editar(2, "FG_ID_CATEGORIA", 1); }},
        {"farm change", [&] { return editar(3, "FG_ID_FAZENDA", 2); }},
        {"farm emptied", [&] { return editar(4, "FG_ID_FAZENDA", QVariant()); }},
        {"delete", [&] { return dm.qrANI->localizar(u"ID_ANIMAL"_qs, 2) && dm.qrANI->excluir(); }},
        {"another window's statement moves an animal", [&] {
             QSqlQuery q(banco.banco());
             return q.exec(u"update ANIMAIS set FG_ID_FAZENDA = 1 where ID_ANIMAL = 9"_qs);
         }},
        {"another window's statement deletes one", [&] {
             QSqlQuery q(banco.banco());
             return q.exec(u"delete from ANIMAIS where ID_ANIMAL = 3"_qs);
         }},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Cleared per case so that only this change's callbacks are checked. Statements run
        // outside qrANI may send none, which skips the first check.
        contagens.clear();
        ASSERT_TRUE(k.mudar()) << dm.qrANI->ultimoErro().text().toStdString();
        // The status bar after a post of the list shows the fresh count.
        if (!contagens.isEmpty()) {
            EXPECT_EQ(contagens.last(), contarDeNovo(1));
        }
        // Both farms are recounted after every case, since the farm and delete cases change either
        // one.
        for (int fazenda : {1, 2}) {
            ASSERT_TRUE(dm.ExecutarQtdAni(fazenda, hoje));
            EXPECT_EQ(dm.quantidadeAnimais(), contarDeNovo(fazenda)) << "farm " << fazenda;
            EXPECT_EQ(valor(QStringLiteral("select QUANTIDADE from HIST_QTD where FG_ID_FAZENDA = %1").arg(fazenda)).toInt(),
                      contarDeNovo(fazenda));
            // The head count folds the farm's kept changes into one row.
            EXPECT_EQ(valor(QStringLiteral("select coalesce(sum(QUANTIDADE), 0) from QTD_VIVOS where FG_ID_FAZENDA = %1")
                                .arg(fazenda)).toInt(),
                      contarDeNovo(fazenda));
            // After a count, QTD_VIVOS holds at most one row per farm, and its sum equals the
            // fresh count.
            EXPECT_LE(valor(QStringLiteral("select count(*) from QTD_VIVOS where FG_ID_FAZENDA = %1").arg(fazenda)).toInt(), 1);
        }
    }
    IdFazenda = 0;
}

TEST_F(DmBovantaTest, HeadCountLeavesAnotherWindowsPendingEditUnposted)
{
    executar(u"update ORIGEM_DESTINOS set AUTO_CALC_MEDIA = 'T', MEDIA_ANIMAIS = 0 where ID_ORIGEM_DESTINO = 1"_qs);
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'F2', 'OUTRA', 'S')"_qs);
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (1, 1, 1)"_qs);
    const QDate hoje(2026, 3, 21);
    struct Caso { const char *nome; int linhaEditada; };
    // qrORI is ordered by code: F2 (row 0), then farm 1 (row 1).
    const Caso casos[] = {{"another establishment being edited", 0}, {"the farm itself being edited", 1}};
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        executar(u"update ORIGEM_DESTINOS set MEDIA_ANIMAIS = 0 where ID_ORIGEM_DESTINO = 1"_qs);
        ASSERT_TRUE(dm.qrORI->abrir());
        // Leaves qrORI in edit on the chosen row with an unsaved name, then counts farm 1.
        ASSERT_TRUE(dm.qrORI->irPara(k.linhaEditada));
        ASSERT_TRUE(dm.qrORI->editar());
        const QString digitado = u"AINDA DIGITANDO %1"_qs.arg(k.linhaEditada);
        dm.qrORI->definirValor(u"NOME"_qs, digitado);
        ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje)) << dm.erro().toStdString();
        // The count must neither post nor cancel that edit: the state and row stay, and the typed
        // name never reaches the database.
        EXPECT_EQ(dm.qrORI->estado(), Consulta::Editando);
        EXPECT_EQ(dm.qrORI->linhaAtual(), k.linhaEditada);
        EXPECT_EQ(valor(u"select count(*) from ORIGEM_DESTINOS where NOME = '%1'"_qs.arg(digitado)).toInt(), 0);
        // When farm 1's own row is being edited, the new average of 1 goes only into the edit
        // buffer and is stored by that save. Otherwise it is written at once, and the loaded row 1
        // shows it too.
        if (k.linhaEditada == 1) {
            // The average goes with the farm's own save.
            EXPECT_DOUBLE_EQ(dm.qrORI->valor(u"MEDIA_ANIMAIS"_qs).toDouble(), 1.0);
            EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 0.0);
        } else {
            EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 1.0);
            EXPECT_DOUBLE_EQ(dm.qrORI->valorEm(1, dm.qrORI->indiceColuna(u"MEDIA_ANIMAIS"_qs)).toDouble(), 1.0);
        }
        // Either way, once the edit is saved the stored average is 1.
        ASSERT_TRUE(dm.qrORI->gravar()) << dm.qrORI->ultimoErro().text().toStdString();
        EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 1.0);
    }
}

TEST_F(DmBovantaTest, DailyCostOfAFarmWithoutAverageIsEmpty)
{
    executar(u"update ORIGEM_DESTINOS set CUSTO_ANUAL = 3650, MEDIA_ANIMAIS = 0 where ID_ORIGEM_DESTINO = 1"_qs);
    executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS, CUSTO_ANUAL, MEDIA_ANIMAIS) values (2, 'F2', 'OUTRA', 'S', 3650, 10)"_qs);
    // The farm the animal belongs to counts, not the one it came from.
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_ORIGEM_DESTINO) values (1, 1, 2)"_qs);
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_ORIGEM_DESTINO) values (2, 2, 1)"_qs);
    // Animal 1 is on farm 1, whose average is 0, so its daily cost is null. Animal 2 is on farm 2,
    // and the expected 365 equals 3650 / 10.
    for (const auto &[animal, custo] : {std::pair{1, QVariant()}, std::pair{2, QVariant(365.0)}}) {
        dm.curFaz->definirParametro(u"P00"_qs, animal);
        ASSERT_TRUE(dm.curFaz->abrir()) << dm.curFaz->ultimoErro().text().toStdString();
        EXPECT_EQ(dm.curFaz->nulo(u"CUSTO_DIARIO"_qs), custo.isNull()) << animal;
        if (!custo.isNull()) {
            EXPECT_DOUBLE_EQ(dm.curFaz->valor(u"CUSTO_DIARIO"_qs).toDouble(), custo.toDouble());
        }
    }
}

TEST_F(DmBovantaTest, NoSharedDataSetCarriesPasswords)
{
    executar(u"update FUNCIONARIOS set SENHA = 'segredo' where ID_FUNCIONARIO = 1"_qs);
    ASSERT_TRUE(dm.qrFUN->abrir());
    EXPECT_FALSE(dm.qrFUN->vazia());
    EXPECT_TRUE(dm.qrFUN->temColuna(u"LOGIN"_qs));
    // Every query that opens must have no SENHA column and no cell holding the password text.
    for (Consulta *c : dm.consultas()) {
        if (!c->abrir())
            continue;
        EXPECT_FALSE(c->temColuna(u"SENHA"_qs)) << c->objectName().toStdString();
        for (int i = 0; i < c->quantidadeCarregada(); ++i)
            for (int col = 0; col < c->colunas().size(); ++col)
                EXPECT_NE(c->valorEm(i, col).toString(), u"segredo"_qs) << c->objectName().toStdString();
        c->fechar();
    }
    // A staff member saved through the list keeps the password it has.
    ASSERT_TRUE(dm.qrFUN->abrir());
    ASSERT_TRUE(dm.qrFUN->localizar(u"ID_FUNCIONARIO"_qs, 1));
    ASSERT_TRUE(dm.qrFUN->editar());
    dm.qrFUN->definirValor(u"EMAIL"_qs, u"a@b"_qs);
    // Saving the employee through qrFUN, which has no SENHA, must leave the stored password as it
    // was.
    ASSERT_TRUE(dm.qrFUN->gravar()) << dm.qrFUN->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select SENHA from FUNCIONARIOS where ID_FUNCIONARIO = 1"_qs).toString(), u"segredo"_qs);
}

TEST_F(DmBovantaTest, SessionExportListsEachRecordOfTheSessionPerAnimal)
{
    const char *registros[] = {
        "insert into SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) values (1, '2026-03-01', 'S1')",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) values (10, 'A10', '0010')",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) values (20, 'A20', '0020')",
        "insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) values (30, 'TOURO', null)",
        "insert into SITUACOES_PESAGENS (ID_SITUACAO_PESAGEM, CODIGO, DESCRICAO) values (900, 'N', 'NORMAL')",
        "insert into EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) values (900, 'V', 'AFTOSA', 'S')",
        "insert into LABORATORIOS (ID_LABORATORIO, CODIGO, DESCRICAO) values (900, 'L', 'LAB X')",
        "insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'V', 'VIZINHO', 'S')",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) values (5, 1, 20, '2026-03-01', '10:00', 312.5, 'E', 900)",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO) values (4, 1, 10, '2026-03-01', '09:00', 200, 'M')",
        "insert into PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO) values (6, null, 10, '2026-03-01', '09:00', 999)",
        "insert into DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_EVENTO, FG_ID_LABORATORIO, SERIE) values (7, 1, 10, '2026-03-01', '08:00', '2', 900, 900, 'S-1')",
        "insert into COBERTURAS (ID_COBERTURA, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, TIPO, CONTROLE, FG_ID_TOURO, FG_ID_FUNCIONARIO) values (8, 1, 10, '2026-03-01', '11:00', '1', '2', 30, 1)",
        "insert into MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) values (9, 1, 20, '2026-03-01', '07:00', 'E', 2, 1)",
    };
    // The rows hold accented text, hence UTF-8.
    for (const char *r : registros)
        executar(QString::fromUtf8(r));
    const QString inseminador = valor(u"select NOME from FUNCIONARIOS where ID_FUNCIONARIO = 1"_qs).toString();
    const QString fazenda = valor(u"select NOME from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toString();
    // P00 is the session id. Weighing 6 has no session and must not appear.
    dm.curExportarSessao->definirParametro(u"P00"_qs, 1);
    ASSERT_TRUE(dm.curExportarSessao->abrir()) << dm.curExportarSessao->ultimoErro().text().toStdString();
    QList<QStringList> linhas;
    for (dm.curExportarSessao->primeiro(); !dm.curExportarSessao->fim(); dm.curExportarSessao->proximo()) {
        QStringList l;
        for (const char *col : {"ID", "COD_ANIMAL", "NOME", "ID_REGISTRO", "OPERACAO", "TIPO", "DADO1", "RESP1",
                                "DADO2", "RESP2", "DADO3", "RESP3"})
            l << dm.curExportarSessao->valor(QString::fromLatin1(col)).toString();
        l << dm.curExportarSessao->valor(u"HORA"_qs).toTime().toString(u"HH:mm"_qs);
        linhas << l;
    }
    // The expected order is by animal, then by operation name (cobertura, pesagem, sanitario), not
    // by hour or record id. Weights print with two decimals and a comma, and a weighing without a
    // situation leaves RESP2 empty.
    const QList<QStringList> esperadas = {
        {u"10"_qs, u"A10"_qs, u"0010"_qs, u"8"_qs, u"cobertura"_qs, u"Inseminação Artificial"_qs, u"Estado"_qs, u"Prenha"_qs,
         u"Touro"_qs, u"TOURO"_qs, u"Inseminador"_qs, inseminador, u"11:00"_qs},
        {u"10"_qs, u"A10"_qs, u"0010"_qs, u"4"_qs, u"pesagem"_qs, u"Pesagem Manual"_qs, u"Peso"_qs, u"200,00"_qs,
         u"Situação a Pesagem"_qs, QString(), QString(), QString(), u"09:00"_qs},
        {u"10"_qs, u"A10"_qs, u"0010"_qs, u"7"_qs, u"sanitario"_qs, u"Vacinação"_qs, u"Vacina"_qs, u"AFTOSA"_qs,
         u"Laboratório"_qs, u"LAB X"_qs, u"Série"_qs, u"S-1"_qs, u"08:00"_qs},
        {u"20"_qs, u"A20"_qs, u"0020"_qs, u"9"_qs, u"movimentação"_qs, u"Entrada"_qs, u"Origem"_qs, u"VIZINHO"_qs,
         u"Destino"_qs, fazenda, QString(), QString(), u"07:00"_qs},
        {u"20"_qs, u"A20"_qs, u"0020"_qs, u"5"_qs, u"pesagem"_qs, u"Pesagem Eletronica"_qs, u"Peso"_qs, u"312,50"_qs,
         u"Situação a Pesagem"_qs, u"NORMAL"_qs, QString(), QString(), u"10:00"_qs},
    };
    EXPECT_EQ(linhas, esperadas);
    ASSERT_NE(dm.consulta(u"sqlDADOS"_qs), nullptr);
    // The sqlDADOS member must be the same object as the query found by that name.
    EXPECT_EQ(dm.sqlDADOS, dm.consulta(u"sqlDADOS"_qs));
}

TEST_F(DmBovantaTest, ListWindowMadeAfterTheOrderingsFindsThemWhenItOpensTheList)
{
    // The orderings and choice are set before the window exists. Opening the list looks up the
    // window at that point and fills its combo.
    dm.qrLOC->definirOrdenacoes({u"Código=CODIGO"_qs, u"Descrição=DESCRICAO"_qs});
    dm.qrLOC->selecionarOrdenacao(-2);
    QWidget janela;
    auto *cbPES = new QComboBox(&janela);
    cbPES->setObjectName(u"cbPES"_qs);
    dm.localizarJanela = [&](const QString &classe) -> QWidget * {
        return classe == u"TfmLOCAIS"_qs ? &janela : nullptr;
    };
    ASSERT_TRUE(dm.qrLOC->abrir());
    ASSERT_EQ(cbPES->count(), 2);
    EXPECT_EQ(cbPES->itemText(0), u"Código"_qs);
    EXPECT_EQ(cbPES->currentIndex(), 1);
    // Reopened by a search: the items stay, the choice follows the ordering.
    ASSERT_TRUE(dm.qrLOC->selecionarOrdenacao(1));
    EXPECT_EQ(cbPES->count(), 2);
    EXPECT_EQ(cbPES->currentIndex(), 0);
}
