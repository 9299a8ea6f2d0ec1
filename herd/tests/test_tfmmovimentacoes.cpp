// The movements list of one kind: its searches and the undo from F3.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "tests/support/gravadormensagens.h"
#include "herd/tfmmovimentacoes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Three animals on lots 11 to 13, three lot movements of kind 5 and one local movement of kind 4.
// dm serves as the program's data module during each test.
class ListaMovimentos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        Pais = QStringLiteral("br");
        // Points the program-wide dmBovanta at this fixture's dm. TearDown clears it before dm is
        // destroyed.
        dmBovanta = &dm;
        teste::ExecutarSqls(bd.banco(), {
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE) VALUES (1, 'BR001', '0001', 12)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE) VALUES (2, 'BR002', '0002', 13)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE) VALUES (3, 'XX003', '0103', 11)",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'UM')",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'DOIS')",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (13, 'L3', 'TRES')",
            "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
            "VALUES (10, 1, '2026-03-01', '08:00', '5', 11, 12)",
            "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
            "VALUES (11, 2, '2026-03-05', '08:00', '5', 11, 12)",
            "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
            "VALUES (12, 2, '2026-03-09', '08:00', '5', 12, 13)",
            "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOCAL_ANTERIOR, FG_ID_LOCAL_ATUAL) "
            "VALUES (13, 3, '2026-03-05', '08:00', '4', 21, 22)",
        });
    }
    void TearDown() override { dmBovanta = nullptr; }

    // Loads every row and then sorts the ids, so the result does not depend on the list's current
    // ordering.
    QList<int> ids(const TfmMOVIMENTACOES &j)
    {
        QList<int> r;
        j.qrMOV->buscarTudo();
        for (int i = 0; i < j.qrMOV->quantidadeCarregada(); ++i)
            r << j.qrMOV->valorEm(i, j.qrMOV->indiceColuna(u"ID_MOVIMENTO"_qs)).toInt();
        std::sort(r.begin(), r.end());
        return r;
    }

    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens gravador;
};

TEST_F(ListaMovimentos, SearchesByNumberNameAndDateWithinTheKind)
{
    // Only kind 5 is listed, so movement 13 (kind 4) never shows.
    auto *j = new TfmMOVIMENTACOES(dm.qrMOV, 5);
    EXPECT_EQ(ids(*j), (QList<int>{10, 11, 12}));   // the empty box lists the whole kind
    j->pesquisa()->texto->setText(u"BR002"_qs);
    j->pesquisar();
    EXPECT_EQ(ids(*j), (QList<int>{11, 12}));
    // "002" finds nothing with the begins-with option, but with "contains" it finds BR002's two
    // movements.
    j->pesquisa()->texto->setText(u"002"_qs);
    j->pesquisar();
    EXPECT_TRUE(ids(*j).isEmpty());
    j->pesquisa()->contem->setChecked(true);
    j->pesquisar();
    EXPECT_EQ(ids(*j), (QList<int>{11, 12}));
    j->mudarOrdenacao(2);   // management number
    j->pesquisa()->comeca->setChecked(true);
    // The names are "0001", "0002" and "0103", and only animal 1's name starts with "0001".
    j->pesquisa()->texto->setText(u"0001"_qs);
    j->pesquisar();
    EXPECT_EQ(ids(*j), (QList<int>{10}));

    j->mudarOrdenacao(1);   // by date: both ends included
    EXPECT_FALSE(j->pesquisa()->texto->isVisibleTo(j));
    j->pesquisa()->inicio->setDate(QDate(2026, 3, 1));
    // Both ends of the range count: 03-01 and 03-05 give movements 10 and 11, while 12 on 03-09 is
    // left out.
    j->pesquisa()->fim->setDate(QDate(2026, 3, 5));
    j->pesquisar();
    EXPECT_EQ(ids(*j), (QList<int>{10, 11}));
    j->pesquisarData();
    EXPECT_EQ(ids(*j), (QList<int>{10}));
    delete j;
}

TEST_F(ListaMovimentos, F3UndoesOnlyTheAnimalsLatestMovement)
{
    auto *j = new TfmMOVIMENTACOES(dm.qrMOV, 5);
    ASSERT_TRUE(j->qrMOV->localizar(u"ID_MOVIMENTO"_qs, 11));
    // Movement 11 is older than animal 2's movement 12, so F3 refuses with message 52 and asks
    // nothing.
    j->excluir();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{52}));
    ASSERT_TRUE(j->qrMOV->localizar(u"ID_MOVIMENTO"_qs, 12));
    gravador.limpar();
    // Answering no to message 3 keeps all four movements.
    gravador.respostas = {RespostaNao};
    j->excluir();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{3}));
    EXPECT_EQ(valorUnico(bd.banco(), u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs).toInt(), 4);
    ASSERT_TRUE(j->qrMOV->localizar(u"ID_MOVIMENTO"_qs, 12));
    gravador.respostas = {RespostaSim};
    j->excluir();
    // Undoing movement 12 puts animal 2 back on lot 12, the lot it held before that movement.
    EXPECT_EQ(valorUnico(bd.banco(), u"SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 2"_qs).toInt(), 12);
    EXPECT_EQ(ids(*j), (QList<int>{10, 11}));
    delete j;
}

TEST_F(ListaMovimentos, F2OnHerdsStillRefusesWithoutARowOrForASoldAnimal)
{
    // Animal 1 gets category 14 and a herd movement of kind 8, which the window below lists.
    executarSql(bd.banco(), u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = 14 WHERE ID_ANIMAL = 1"_qs);
    executarSql(bd.banco(), u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_REBANHO_ATUAL) "
                            "VALUES (20, 1, '2026-03-01', '8', 31)"_qs);
    auto *j = new TfmMOVIMENTACOES(dm.qrMOV, 8);
    j->show();
    struct Caso { const char *busca; unsigned mensagem; };
    // An empty search lists movement 20, and F2 gives 222. "NINGUEM" empties the list, and F2
    // gives 62. Neither case leaves qrMOV editing.
    for (const Caso &c : {Caso{"", 222}, Caso{"NINGUEM", 62}}) {
        SCOPED_TRACE(c.busca);
        j->pesquisa()->texto->setText(QLatin1String(c.busca));
        j->pesquisar();
        gravador.limpar();
        QTest::keyClick(j->gdGRID, Qt::Key_F2);
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{c.mensagem});
        EXPECT_FALSE(dm.qrMOV->editando());
    }
    delete j;
}

} // namespace
