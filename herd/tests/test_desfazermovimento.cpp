// Undoing a movement: only the animal's strict latest of the kind, the
// animal put back in the same transaction as the delete.
#include "tests/support/bancoteste.h"
#include "herd/desfazermovimento.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

class Desfazer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // Animal 1 starts at category 8 and location 22, the values the undo steps walk back from;
        // animal 2 only shows that another animal is left alone.
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA, FG_ID_LOCAL) VALUES (1, 'A', 8, 22)"_qs);
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA) VALUES (2, 'B', 4)"_qs);
    }
    void executar(const QString &sql, const QVariantList &v = {}) { executarSql(bd.banco(), sql, v); }
    QVariant valor(const QString &sql) { return valorUnico(bd.banco(), sql); }

    // A category (or other kind's) movement written as a writer left it.
    void movimento(int id, int animal, const char *data, const char *hora, int tipo, QVariant anterior, int atual)
    {
        // Kind 1 fills the category columns and every other kind the location columns; TIPO is
        // bound as text, and a missing time or previous value as a typed null.
        const char *par = tipo == 1 ? "CATEGORIA" : "LOCAL";
        executar(u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_%1_ANTERIOR, "
                 "FG_ID_%1_ATUAL) VALUES (?, ?, ?, ?, ?, ?, ?)"_qs.arg(QLatin1String(par)),
                 {id, animal, QDate::fromString(QLatin1String(data), Qt::ISODate),
                  hora ? QVariant(QTime::fromString(QLatin1String(hora), u"HH:mm"_qs)) : QVariant(QMetaType(QMetaType::QTime)),
                  QString::number(tipo), anterior.isNull() ? QVariant(QMetaType(QMetaType::Int)) : anterior, atual});
    }
    int categoria(int animal)
    {
        const QVariant v = valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(animal));
        // -1 stands for a null category, the state after the animal's first movement is undone.
        return v.isNull() ? -1 : v.toInt();
    }

    BancoTeste bd;
};

TEST_F(Desfazer, OnlyTheStrictLatestOfTheAnimalAndKindIsUndone)
{
    movimento(10, 1, "2026-01-01", "08:00", 1, {}, 6);
    movimento(11, 1, "2026-02-01", "08:00", 1, 6, 7);
    movimento(12, 1, "2026-02-01", "09:00", 1, 7, 9);
    movimento(13, 1, "2026-02-01", "09:00", 1, 9, 8);   // same moment: the later key is the latest
    movimento(20, 2, "2026-05-01", "08:00", 1, 2, 4);   // another animal, later
    movimento(30, 1, "2026-06-01", "08:00", 4, 21, 22); // another kind, later

    // Each step undoes one movement and expects its refusal (0 for undone), then animal 1's
    // category. 52 refuses any movement but the latest and 62 refuses the unknown 99. 13 beats 12
    // at the same date and time by its key, so undoing 13 puts back its previous 9, then 12 gives
    // 7, 11 gives 6 and 10 a null.
    struct Passo { int movimento; unsigned recusa; int categoria; };
    const Passo passos[] = {
        {10, 52, 8}, {11, 52, 8}, {12, 52, 8}, {99, 62, 8},
        {13, 0, 9},  {11, 52, 9}, {12, 0, 7},  {11, 0, 6}, {10, 0, -1},   // the first had no previous value
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.movimento);
        const ResultadoDesfazerMovimento r = DesfazerMovimento(bd.banco(), p.movimento);
        EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
        EXPECT_EQ(r.recusa, p.recusa);
        EXPECT_EQ(r.desfeito, p.recusa == 0);
        EXPECT_EQ(categoria(1), p.categoria);
        // The row survives only a 52 refusal; an undone movement and the unknown 99 both count 0.
        EXPECT_EQ(valor(u"SELECT COUNT(*) FROM MOVIMENTACOES WHERE ID_MOVIMENTO = %1"_qs.arg(p.movimento)).toInt(), 0 + (p.recusa == 52));
    }
    EXPECT_EQ(categoria(2), 4);
    EXPECT_EQ(valor(u"SELECT FG_ID_LOCAL FROM ANIMAIS WHERE ID_ANIMAL = 1"_qs).toInt(), 22);
    // The location movement was never blocked by the category ones: undoing it puts back 21.
    EXPECT_EQ(DesfazerMovimento(bd.banco(), 30).desfeito, true);
    EXPECT_EQ(valor(u"SELECT FG_ID_LOCAL FROM ANIMAIS WHERE ID_ANIMAL = 1"_qs).toInt(), 21);
}

TEST_F(Desfazer, AFailedDeleteLeavesTheAnimalAsItWas)
{
    movimento(10, 1, "2026-01-01", "08:00", 1, 6, 8);
    executar(u"CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"_qs);
    // The trigger makes every delete fail, so an unchanged category 8 and the surviving row show
    // that the put-back and the delete stand or fall together.
    executar(u"CREATE TRIGGER T_FALHA_TESTE FOR MOVIMENTACOES BEFORE DELETE AS BEGIN EXCEPTION E_FALHA_TESTE; END"_qs);
    const ResultadoDesfazerMovimento r = DesfazerMovimento(bd.banco(), 10);
    EXPECT_FALSE(r.desfeito);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(categoria(1), 8);
    EXPECT_EQ(valor(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs).toInt(), 1);
}

} // namespace

namespace {

// The movement editors open read-only for an animal that left the herd.
TEST_F(Desfazer, EditingAMovementOfAnInactiveAnimalIsRefused)
{
    struct Caso { int categoria; unsigned recusa; };
    // Categories 5 and 14 are refused with 222 and 8 is not; an animal that does not exist gives
    // 0.
    for (const Caso c : {Caso{8, 0}, Caso{5, 222}, Caso{14, 222}}) {
        executar(u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = ? WHERE ID_ANIMAL = 1"_qs, {c.categoria});
        EXPECT_EQ(RecusaEditarMovimento(bd.banco(), 1), c.recusa) << c.categoria;
    }
    EXPECT_EQ(RecusaEditarMovimento(bd.banco(), 999), 0u);
}

} // namespace
