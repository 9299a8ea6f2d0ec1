#include "bancoteste.h"
#include "dados/dmbovanta.h"
#include "base/variaveis.h"

#include <QComboBox>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::valorUnico;

namespace {

class DmBovantaTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(banco.ok()) << banco.erro().toStdString(); }
    void executar(const QString &sql)
    {
        QSqlQuery q(banco.banco());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    QVariant valor(const QString &sql) { return valorUnico(banco.banco(), sql); }

    BancoTeste banco;
    TdmBovanta dm{banco.nomeConexao()};
};

} // namespace

TEST_F(DmBovantaTest, EverySharedDataSetOpensOnTheFarmSchema)
{
    for (Consulta *c : dm.consultas()) {
        if (c->objectName().startsWith(u"sql"_qs))
            continue;   // statements, executed rather than opened
        EXPECT_TRUE(c->abrir()) << c->objectName().toStdString() << ": " << c->ultimoErro().text().toStdString();
        c->fechar();
    }
    // Titles the main list relies on are columns of qrANI.
    ASSERT_TRUE(dm.qrANI->abrir());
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
    for (const char *cat : {"1", "5", "14", "null", "6"})
        executar(QStringLiteral("insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (%1, 1, %2)").arg(id++).arg(QLatin1String(cat)));
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (99, 2, 1)"_qs);

    // Only today's row: the average is today's count.
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje)) << dm.qrORI->ultimoErro().text().toStdString();
    EXPECT_EQ(dm.quantidadeAnimais(), 3);
    EXPECT_DOUBLE_EQ(valor(u"select MEDIA_ANIMAIS from ORIGEM_DESTINOS where ID_ORIGEM_DESTINO = 1"_qs).toDouble(), 3.0);

    // A second count the same day replaces the first.
    executar(u"insert into ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) values (50, 1, 2)"_qs);
    ASSERT_TRUE(dm.ExecutarQtdAni(1, hoje));
    EXPECT_EQ(valor(u"select count(*) from HIST_QTD where FG_ID_FAZENDA = 1"_qs).toInt(), 1);
    EXPECT_EQ(valor(u"select QUANTIDADE from HIST_QTD where FG_ID_FAZENDA = 1"_qs).toInt(), 4);

    // History of day 1: 100, day 11: 120, today day 21 gives 110.
    executar(u"insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-03-01', 100)"_qs);
    executar(u"insert into HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) values (1, '2026-03-11', 120)"_qs);
    dm.qrORI->irPara(1);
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
    ASSERT_TRUE(dm.ExecutarQtdAni(1, QDate(2026, 3, 21)));
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->inserir());
    EXPECT_EQ(dm.qrANI->valor(u"SEXO"_qs).toString(), u"M"_qs);
    EXPECT_EQ(dm.qrANI->valor(u"TEM_MOVIMENTO"_qs).toString(), u"N"_qs);
    const int id = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 4);
    dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 7);
    ASSERT_TRUE(dm.qrANI->gravar()) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_CATEGORIA_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 4);
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_LOTE_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 7);
    EXPECT_EQ(dm.qrANI->valor(u"CATEGORIA"_qs).toString(), u"NOV"_qs);
    EXPECT_EQ(contagens, QList<int>{1});

    // Moving it to category 5 keeps its initial category and drops it from the count.
    ASSERT_TRUE(dm.qrANI->editar());
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
    ASSERT_TRUE(dm.qrANI->gravar());
    EXPECT_EQ(valor(QStringLiteral("select FG_ID_CATEGORIA_INICIAL from ANIMAIS where ID_ANIMAL = %1").arg(id)).toInt(), 4);
    EXPECT_EQ(contagens, (QList<int>{1, 0}));
    EXPECT_EQ(TextoQuantidadeAnimais(12).right(4), u": 12"_qs);
}

TEST_F(DmBovantaTest, MovementsSavedThroughTheSharedQueryCarryTheLoginFarm)
{
    IdFazenda = 7;
    dm.qrMOV->definirParametro(u"P01"_qs, u"4"_qs);
    ASSERT_TRUE(dm.qrMOV->abrir()) << dm.qrMOV->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm.qrMOV->inserir());
    dm.qrMOV->definirValor(u"TIPO"_qs, u"4"_qs);
    dm.qrMOV->definirValor(u"FG_ID_ANIMAL"_qs, 1);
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
    dm.qrSPE->selecionarOrdenacao(1);
    ASSERT_TRUE(dm.qrSPE->abrir()) << dm.qrSPE->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm.qrPES->abrir());
    ASSERT_TRUE(dm.qrCOB->abrir());
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_ANIMAIS"_qs).toInt(), 3);
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 510.0);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_PES"_qs).toInt(), 2);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_SANIT"_qs).toInt(), 1);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_REP"_qs).toInt(), 1);
    EXPECT_EQ(dm.qrSPE->valor(u"TOTAL_MOV"_qs).toInt(), 0);
    dm.qrPES->buscarTudo();
    EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 4);
    EXPECT_EQ(dm.qrCOB->quantidadeCarregada(), 1);
    EXPECT_EQ(dm.qrCOB->valor(u"TIPO1"_qs).toString(), u"MC"_qs);

    ASSERT_TRUE(dm.qrSPE->proximo());
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 210.0);
    dm.qrPES->buscarTudo();
    EXPECT_EQ(dm.qrPES->quantidadeCarregada(), 1);
    EXPECT_TRUE(dm.qrCOB->vazia());

    // A new weighing through the detail belongs to the current session.
    ASSERT_TRUE(dm.qrPES->inserir());
    dm.qrPES->definirValor(u"FG_ID_SESSAO"_qs, dm.qrSPE->valor(u"ID_SESSAO"_qs));
    dm.qrPES->definirValor(u"FG_ID_ANIMAL"_qs, 12);
    dm.qrPES->definirValor(u"PESO"_qs, 150);
    dm.qrPES->definirValor(u"DATA"_qs, QDate(2026, 3, 2));
    ASSERT_TRUE(dm.qrPES->gravar()) << dm.qrPES->ultimoErro().text().toStdString();
    ASSERT_TRUE(dm.qrSPE->atualizar());
    EXPECT_EQ(dm.qrSPE->valor(u"ID_SESSAO"_qs).toInt(), 2);
    EXPECT_DOUBLE_EQ(dm.qrSPE->valor(u"TOTAL_PESO"_qs).toDouble(), 360.0);

    // Editing a session's description writes the computed totals back.
    ASSERT_TRUE(dm.qrSPE->editar());
    dm.qrSPE->definirValor(u"DESCRICAO"_qs, u"SEGUNDA SESSAO"_qs);
    ASSERT_TRUE(dm.qrSPE->gravar()) << dm.qrSPE->ultimoErro().text().toStdString();
    EXPECT_EQ(valor(u"select TOTAL_ANIMAIS from SESSOES_TRABALHO where ID_SESSAO = 2"_qs).toInt(), 2);
}

TEST_F(DmBovantaTest, ListWindowComboFollowsTheOrdering)
{
    QWidget janela;
    auto *cbPES = new QComboBox(&janela);
    cbPES->setObjectName(u"cbPES"_qs);
    dm.localizarJanela = [&](const QString &classe) -> QWidget * {
        return classe == u"TfmLOTES"_qs ? &janela : nullptr;
    };
    dm.qrLOT->definirOrdenacoes({u"Código=CODIGO"_qs, u"Descrição=DESCRICAO"_qs, u"Id=ID_LOTE"_qs});
    ASSERT_EQ(cbPES->count(), 3);
    EXPECT_EQ(cbPES->itemText(2), u"Id"_qs);
    dm.qrLOT->selecionarOrdenacao(-2);
    EXPECT_EQ(cbPES->currentIndex(), 1);
    dm.qrLOT->selecionarOrdenacao(3);
    EXPECT_EQ(cbPES->currentIndex(), 2);
    // Another list's ordering leaves this combo alone.
    dm.qrLOC->selecionarOrdenacao(1);
    EXPECT_EQ(cbPES->currentIndex(), 2);
}

TEST_F(DmBovantaTest, ListWindowMadeAfterTheOrderingsFindsThemWhenItOpensTheList)
{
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
