/*
 * Tests the animal register's data module cad: its lookup queries open over the test database, and
 * the farm lookup lists only own farms. The lookups follow, and write back to, the animal in
 * dm.qrANI. The dam and sire ancestor queries carry two generations with their breeds, the racial
 * composition query follows the current animal, and the weighing command inserts a weighing
 * outside any session. The fixture's animal helper inserts rows straight into ANIMAIS, always on
 * farm 1.
 */
#include "register/tests/apoiocadastro.h"

#include <QDate>
#include <QTime>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class CadAnimalTeste : public CadastroTeste
{
protected:
    // Mother and father default to no animal and breed to 1; an empty QVariant is replaced by a
    // null typed as Int, so the bound parameter is a typed null.
    void animal(int id, const char *cod, const char *nome, const char *sexo, QVariant mae = {}, QVariant pai = {},
                int raca = 1)
    {
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_MAE_GENETICA, FG_ID_PAI, FG_ID_RACA, "
                 "FG_ID_FAZENDA) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"_qs,
                 {id, QString::fromLatin1(cod), QString::fromLatin1(nome), QString::fromLatin1(sexo),
                  mae.isNull() ? QVariant(QMetaType(QMetaType::Int)) : mae,
                  pai.isNull() ? QVariant(QMetaType(QMetaType::Int)) : pai, raca});
    }
};

} // namespace

TEST_F(CadAnimalTeste, LookupsOpenAndTheFarmLookupOffersOnlyOwnFarms)
{
    executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'VIZ', 'VIZINHO', 'N')"_qs);
    executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (3, 'F3', 'OUTRA', 'S')"_qs);
    // Opens every query of the module except sqlInserePesagem, a parameterised insert that the
    // weighing test runs with executarComando.
    for (Consulta *c : cad.consultas()) {
        if (c == cad.sqlInserePesagem)
            continue;
        EXPECT_TRUE(c->abrir()) << c->objectName().toStdString() << ": " << c->ultimoErro().text().toStdString();
    }
    QList<int> fazendas;
    // Walks qrFAZ from first to end collecting IDs: origin 2, marked MOSTRAR_DADOS 'N', is left
    // out, while 3 and the existing farm 1 remain.
    for (cad.qrFAZ->primeiro(); !cad.qrFAZ->fim(); cad.qrFAZ->proximo())
        fazendas << cad.qrFAZ->valor(u"ID_ORIGEM_DESTINO"_qs).toInt();
    EXPECT_EQ(fazendas, (QList<int>{3, 1}));   // by code: F3, TAG
    // qrORI lists every origin, own farm or not: the two added and the existing one make 3 once
    // buscarTudo has loaded them all.
    cad.qrORI->buscarTudo();
    EXPECT_EQ(cad.qrORI->quantidadeCarregada(), 3);

    // A lookup follows its column of the animal, and a choice goes back
    // into the animal only while it is being edited.
    animal(1, "0001", "UM", "F");
    executar(u"UPDATE ANIMAIS SET FG_ID_FAZENDA = 3 WHERE ID_ANIMAL = 1"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    // seguirFonte positions the lookup on the animal's FG_ID_FAZENDA, here 3, code F3.
    EXPECT_TRUE(cad.seguirFonte(cad.qrFAZ));
    EXPECT_EQ(cad.qrFAZ->valor(u"CODIGO"_qs).toString(), u"F3"_qs);
    ASSERT_TRUE(cad.qrFAZ->localizar(u"ID_ORIGEM_DESTINO"_qs, 1));
    // escolher refuses while qrANI is only browsing; once it is editing, the lookup's ID 1 is
    // written into FG_ID_FAZENDA.
    EXPECT_FALSE(cad.escolher(cad.qrFAZ));
    ASSERT_TRUE(dm.qrANI->editar());
    EXPECT_TRUE(cad.escolher(cad.qrFAZ));
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_FAZENDA"_qs).toInt(), 1);
    dm.qrANI->cancelar();
}

TEST_F(CadAnimalTeste, AncestorListsCarryParentsAndGrandparentsWithTheirBreeds)
{
    //            10 F (dam of 20)      11 M (sire of 20)
    //            12 F                   13 M             (parents of 10)
    //   20 F: dam 10, sire 11; 21 M: dam 20, sire 13
    animal(12, "0012", "BISAVO F", "F", {}, {}, 2);
    animal(13, "0013", "BISAVO M", "M", {}, {}, 3);
    animal(10, "0010", "AVO F", "F", 12, 13, 4);
    animal(11, "0011", "AVO M", "M");
    animal(20, "0020", "MAE", "F", 10, 11, 98);
    animal(21, "0021", "PAI", "M", 20, 13);

    // qrCMG has one row per dam, keyed by ID_MAE; dam 20's row is checked column by column.
    ASSERT_TRUE(cad.qrCMG->abrir()) << cad.qrCMG->ultimoErro().text().toStdString();
    ASSERT_TRUE(cad.qrCMG->localizar(u"ID_MAE"_qs, 20));
    struct Esperado { const char *coluna; QVariant valor; };
    // Breeds by ID in these values: 98 CRUZADO, 4 GIR, 2 ANGUS, 3 HOLANDESA; sire 11 has no
    // parents, so his side, ID_BISAFM and its code, is null.
    const Esperado mae[] = {
        {"COD_MAE", u"0020"_qs}, {"NOME_MAE", u"MAE"_qs}, {"RACA_MAE", u"CRUZADO"_qs},
        {"ID_AVOF", 10}, {"ID_AVOM", 11}, {"COD_AVO_FEMEA", u"0010"_qs}, {"NOME_AVO_MACHO", u"AVO M"_qs},
        {"RACA_AVO_FEMEA", u"GIR"_qs}, {"ID_BISAFF", 12}, {"ID_BISAMF", 13},
        {"COD_BISA_FEMEA_AVO_FEMEA", u"0012"_qs}, {"NOME_BISA_MACHO_AVO_FEMEA", u"BISAVO M"_qs},
        {"RACA_BISA_FEMEA_AVO_FEMEA", u"ANGUS"_qs}, {"RACA_BISA_MACHO_AVO_FEMEA", u"HOLANDESA"_qs},
        {"ID_BISAFM", QVariant()}, {"COD_BISA_MACHO_AVO_MACHO", QVariant()},
    };
    for (const Esperado &e : mae) {
        const QVariant v = cad.qrCMG->valor(QLatin1String(e.coluna));
        // A null expected value requires a null column; otherwise the column text is trimmed, so
        // padding does not break the comparison.
        EXPECT_EQ(v.isNull(), e.valor.isNull()) << e.coluna;
        if (!e.valor.isNull()) {
            EXPECT_EQ(v.toString().trimmed(), e.valor.toString()) << e.coluna;
        }
    }
    // Females only, by name.
    cad.qrCMG->buscarTudo();
    // Only the three females 12, 10 and 20 are rows, so male 21 is not found.
    EXPECT_EQ(cad.qrCMG->quantidadeCarregada(), 3);
    EXPECT_FALSE(cad.qrCMG->localizar(u"ID_MAE"_qs, 21));

    ASSERT_TRUE(cad.qrCPA->abrir());
    // For sire 21 the columns shift a generation: his dam 20 and sire 13 fill the AVO columns and
    // 20's parents 10 and 11 the BISA ones, while 13 has no mother, so ID_BISAFM is null.
    ASSERT_TRUE(cad.qrCPA->localizar(u"ID_PAI"_qs, 21));
    EXPECT_EQ(cad.qrCPA->valor(u"ID_AVOF"_qs).toInt(), 20);
    EXPECT_EQ(cad.qrCPA->valor(u"ID_AVOM"_qs).toInt(), 13);
    EXPECT_EQ(cad.qrCPA->valor(u"ID_BISAFF"_qs).toInt(), 10);
    EXPECT_EQ(cad.qrCPA->valor(u"ID_BISAMF"_qs).toInt(), 11);
    EXPECT_TRUE(cad.qrCPA->nulo(u"ID_BISAFM"_qs));
}

TEST_F(CadAnimalTeste, RacialCompositionFollowsTheCardsAnimalAndANewRowTakesIt)
{
    animal(1, "0001", "UM", "F");
    animal(2, "0002", "DOIS", "M");
    executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (1, 1, 1, 0.5)"_qs);
    executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (2, 1, 2, 0.5)"_qs);
    executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (3, 2, 3, 1)"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(cad.qrCPR->abrir());

    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    // qrCPR follows the current row of qrANI: after moving to animal 1, reloading gives its two
    // half shares with the animal's name.
    cad.qrCPR->buscarTudo();
    EXPECT_EQ(cad.qrCPR->quantidadeCarregada(), 2);
    EXPECT_EQ(cad.qrCPR->valor(u"ANIMAL"_qs).toString(), u"UM"_qs);

    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 2));
    cad.qrCPR->buscarTudo();
    ASSERT_EQ(cad.qrCPR->quantidadeCarregada(), 1);
    EXPECT_EQ(cad.qrCPR->valor(u"RACA"_qs).toString(), u"HOLANDESA"_qs);

    // A new row takes the current animal's ID 2 and a VALOR of 1.0; only the breed is set before
    // gravar.
    ASSERT_TRUE(cad.qrCPR->inserir());
    EXPECT_EQ(cad.qrCPR->valor(u"FG_ID_ANIMAL"_qs).toInt(), 2);
    EXPECT_DOUBLE_EQ(cad.qrCPR->valor(u"VALOR"_qs).toDouble(), 1.0);
    cad.qrCPR->definirValor(u"FG_ID_RACA"_qs, 4);
    ASSERT_TRUE(cad.qrCPR->gravar()) << cad.qrCPR->ultimoErro().text().toStdString();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = 2 AND FG_ID_RACA = 4"_qs), 1);
    // The generated key is expected at 1000 or above, clear of the IDs 1 to 3 inserted here.
    EXPECT_GE(valor(u"SELECT ID_COMPOSICAO FROM COMPOSICOES_RACIAIS WHERE FG_ID_RACA = 4"_qs).toInt(), 1000);
}

TEST_F(CadAnimalTeste, WeighingCopyOfTheCardInsertsOneWeighingWithoutSession)
{
    animal(1, "0001", "UM", "F");
    Consulta &s = *cad.sqlInserePesagem;
    // Pani is the animal and Pcat the category; Plote is bound as a null Int, so the weighing has
    // no group, and no parameter names a session.
    s.definirParametro(u"Pani"_qs, 1);
    s.definirParametro(u"Pdata"_qs, QDate(2026, 3, 2));
    s.definirParametro(u"Phora"_qs, QTime(8, 30));
    s.definirParametro(u"Ppeso"_qs, 312.5);
    s.definirParametro(u"Plote"_qs, QVariant(QMetaType(QMetaType::Int)));
    s.definirParametro(u"Pcat"_qs, 4);
    ASSERT_TRUE(s.executarComando()) << s.ultimoErro().text().toStdString();
    // Exactly one row must match every bound value, with FG_ID_SESSAO and FG_ID_LOTE null.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = 1 AND FG_ID_SESSAO IS NULL "
                     "AND DATA = '2026-03-02' AND PESO = 312.5 AND FG_ID_CATEGORIA = 4 AND FG_ID_LOTE IS NULL"_qs),
              1);
}
