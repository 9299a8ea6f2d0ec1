// The animal card's save without a screen: the checks in their order, the
// parent check through four generations, and the rows one save writes, all
// or nothing.
#include "register/tests/apoiocadastro.h"
#include "core/dados/errobd.h"
#include "register/gravacaoanimal.h"

#include <QDate>
#include <QTime>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Fixed "today" handed to every save through gravar; the new movement, exit, write-off and
// weighing-copy rows the tests expect carry this date.
const QDate Hoje(2026, 6, 15);
// Time handed to every save with Hoje; the movement and exit rows are checked for exactly this
// HORA.
const QTime Agora(10, 20, 30);

// Fixture for the save tests: a test seeds rows with animal and executar, puts qrANI into editing
// with editar, changes fields, calls gravar and then reads the tables back.
class GravacaoAnimal : public CadastroTeste
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database, dm and the executar helper exist before the
        // rows below are added.
        CadastroTeste::SetUp();
        // Farm 1 is set as the current farm; the seeded animals sit on it, and the farm-change
        // test below calls it the login farm.
        IdFazenda = 1;
        // Origin/destination 2 is the "other" farm that the exit and farm-change tests move
        // animals to and from.
        executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'F2', 'OUTRA', 'S')"_qs);
    }

    // An animal as an earlier save left it (initial group and category set).
    void animal(int id, const QString &codigo, QVariant mae = {}, QVariant pai = {}, int categoria = 3)
    {
        // A null that carries the Int type; an omitted dam or sire (an untyped QVariant) is
        // swapped for it so the bound parameter still has a type.
        const QVariant nulo(QMetaType(QMetaType::Int));
        // Every seeded animal is male, on farm 1, in group 11 and location 21, with the same birth
        // date and ORIGEM 'N'; the current and initial category both take categoria, so a later
        // change has a previous value (3 in the death test's '3>5').
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_MAE_GENETICA, FG_ID_PAI, "
                 "FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_CATEGORIA_INICIAL, FG_ID_LOTE, FG_ID_LOTE_INICIAL, FG_ID_LOCAL, "
                 "DATA_NASCIMENTO, ORIGEM) VALUES (?, ?, ?, ?, 'M', ?, ?, 1, ?, ?, 11, 11, 21, '2025-01-10', 'N')"_qs,
                 {id, codigo, codigo, codigo, mae.isNull() ? nulo : mae, pai.isNull() ? nulo : pai, categoria,
                  categoria});
    }

    // qrANI editing the animal, with the values at opening.
    ValoresAbertura editar(int id)
    {
        // Opens qrANI only when it is not already active, so calling editar several times in one
        // test reuses the same query.
        EXPECT_TRUE(dm.qrANI->ativa() || dm.qrANI->abrir());
        // A failed lookup is reported but does not stop the test; the following steps then fail on
        // their own.
        EXPECT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, id));
        EXPECT_TRUE(dm.qrANI->editar());
        // Read after editar() and before any definirValor, so the opening values are the stored
        // ones (group 11, location 21, category 3 for a seeded animal).
        return LerValoresAbertura(*dm.qrANI);
    }
    bool gravar(const ValoresAbertura &abertura, bool liberar = false)
    {
        // A new service for each call; its error text is copied into erro before it goes out of
        // scope, so a failed ASSERT can print it.
        ServicoGravacaoAnimal s(banco.banco());
        // The middle argument bundles farm 1, Hoje and Agora; liberar is passed through and is
        // true only in the death and failed-exit tests.
        const bool ok = s.gravar(*dm.qrANI, abertura, {1, Hoje, Agora}, liberar);
        erro = s.erro();
        return ok;
    }

    // Error text of the last gravar, printed by the ASSERT messages after a failed save.
    QString erro;
};

// Calls VerificarGravacaoAnimal directly with a row read through a lambda, so each case changes
// only the columns it lists over a valid base and the check order can be seen without saving.
TEST_F(GravacaoAnimal, ChecksRefuseInOrderWithTheirMessage)
{
    animal(1001, u"000000000001001"_qs);
    // 1002 has 1001 as its dam, which makes it the calf used by the "sire is its calf" case.
    animal(1002, u"000000000001002"_qs, 1001);
    // 1002 holds SISBOV 'BR123' and number 000000000001002, the duplicates the 149 and 236 cases
    // copy.
    executar(u"UPDATE ANIMAIS SET CODSISBOV = 'BR123' WHERE ID_ANIMAL = 1002"_qs);

    // A case with mensagem 0 and foco Nenhum is an accepted row; edicao false checks the row as a
    // new animal.
    struct Caso
    {
        const char *nome;
        QVariantMap mudancas;
        bool edicao;
        unsigned mensagem;
        RecusaAnimal::Foco foco;
    };
    // Each refusal appears alone first; the last three cases combine two faults and expect the one
    // checked first (38 before 188, 236 before 149, 149 before 258).
    const Caso casos[] = {
        {"valid", {}, true, 0, RecusaAnimal::Nenhum},
        {"no internal number", {{"COD_ANIMAL", QVariant()}}, true, 38, RecusaAnimal::Categoria},
        {"no farm", {{"FG_ID_FAZENDA", QVariant()}}, true, 38, RecusaAnimal::Categoria},
        {"number of another animal", {{"COD_ANIMAL", u"000000000001002"_qs}}, true, 236, RecusaAnimal::Nenhum},
        {"drafting without reason", {{"APARTE", u"S"_qs}}, true, 188, RecusaAnimal::Nenhum},
        {"drafting with reason", {{"APARTE", u"S"_qs}, {"FG_ID_MOTIVO_APARTE", 1}}, true, 0, RecusaAnimal::Nenhum},
        {"SISBOV of another animal", {{"CODSISBOV", u"BR123"_qs}}, true, 149, RecusaAnimal::Nenhum},
        {"empty SISBOV", {{"CODSISBOV", u""_qs}}, true, 0, RecusaAnimal::Nenhum},
        {"dam is the animal", {{"FG_ID_MAE_GENETICA", 1001}}, true, 258, RecusaAnimal::Mae},
        {"sire is its calf", {{"FG_ID_PAI", 1002}}, true, 258, RecusaAnimal::Pai},
        {"a new animal skips the parents", {{"FG_ID_PAI", 1002}}, false, 0, RecusaAnimal::Nenhum},
        {"first refusal wins: 38 before 188", {{"COD_ANIMAL", QVariant()}, {"APARTE", u"S"_qs}}, true, 38,
         RecusaAnimal::Categoria},
        {"first refusal wins: 236 before 149",
         {{"COD_ANIMAL", u"000000000001002"_qs}, {"CODSISBOV", u"BR123"_qs}}, true, 236, RecusaAnimal::Nenhum},
        {"first refusal wins: 149 before 258", {{"CODSISBOV", u"BR123"_qs}, {"FG_ID_MAE_GENETICA", 1001}}, true,
         149, RecusaAnimal::Nenhum},
    };
    // A valid row of 1001: its own number, farm 1 and not drafted, so the first case with no
    // changes expects no refusal.
    const QVariantMap base{{"ID_ANIMAL", 1001}, {"COD_ANIMAL", u"000000000001001"_qs}, {"FG_ID_FAZENDA", 1},
                           {"APARTE", u"N"_qs}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh copy for each case, so one case's changes never leak into the next.
        QVariantMap linha = base;
        for (auto i = c.mudancas.cbegin(); i != c.mudancas.cend(); ++i)
            linha[i.key()] = i.value();
        QString erroBanco;
        // Any column absent from linha reads as an invalid QVariant, so CODSISBOV, the parents and
        // the draft reason are null unless a case sets them.
        const RecusaAnimal r = VerificarGravacaoAnimal(
            banco.banco(), [&](const QString &col) { return linha.value(col); }, c.edicao, &erroBanco);
        // Database errors come back through erroBanco, apart from the refusal; no case expects
        // one.
        EXPECT_TRUE(erroBanco.isEmpty()) << erroBanco.toStdString();
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.foco, c.foco);
        // Only the 38 refusals also require extra text; the other refusals are compared by number
        // and focus alone.
        if (c.mensagem == 38) {
            EXPECT_FALSE(r.extra.isEmpty());
        }
    }
}

TEST_F(GravacaoAnimal, AParentMayNotBeTheAnimalOrADescendantWithinFourGenerations)
{
    // 1001 <- 1002 (dam) <- 1003 (sire) <- 1004 (dam) <- 1005 (sire) <- 1006 (dam): 1006 is five below.
    animal(1001, u"A1"_qs);
    // Traced below 1001: 1002 is one generation down, 1003 two, 1004 three, 1005 four and 1006
    // five.
    animal(1002, u"A2"_qs, 1001);
    animal(1003, u"A3"_qs, {}, 1002);
    animal(1004, u"A4"_qs, 1003);
    animal(1005, u"A5"_qs, 2000, 1004);   // a dam unknown to the herd on the way
    animal(1006, u"A6"_qs, 1005);
    animal(1007, u"A7"_qs, 1002, 1008);   // a grandchild through the dam, sire elsewhere
    animal(1008, u"A8"_qs);
    // Parent links are read from the database once and reused by every VerificarAncestral call
    // below.
    const LeitorParentes parentes = ParentesDoBanco(banco.banco());
    struct Caso { int candidato; bool aceito; };
    // 1001 itself and the animals one to four generations below are refused; 1006 (five below),
    // the unrelated 1008 and the ids 0 and -1, which match no animal, are accepted. 1007 is
    // refused through its dam 1002 even though its sire is 1008.
    const Caso casos[] = {{1001, false}, {1002, false}, {1003, false}, {1004, false}, {1005, false},
                          {1006, true},  {1007, false}, {1008, true},  {0, true},     {-1, true}};
    for (const Caso &c : casos)
        EXPECT_EQ(VerificarAncestral(parentes, 1001, c.candidato), c.aceito) << c.candidato;
}

TEST_F(GravacaoAnimal, GroupAndLocationTogetherWriteTwoRowsInOrderWithTheWeighingCopy)
{
    animal(1001, u"000000000001001"_qs);
    // Two weighings of 1001; the copy must carry the later one (260), not the earlier 200.
    executar(u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (1, 1001, '2026-01-01', 200)"_qs);
    executar(u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (2, 1001, '2026-05-01', 260)"_qs);
    // Opening values are read before the changes, so 11 and 21 become the previous group and
    // location.
    const ValoresAbertura abertura = editar(1001);
    dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 12);
    dm.qrANI->definirValor(u"FG_ID_LOCAL"_qs, 22);
    // ASSERT stops the test on a failed save and prints the service error.
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    // A successful save takes qrANI out of editing.
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Navegando);

    QSqlQuery q(banco.banco());
    // Ordered by id, so the order in which the save wrote the rows is checked.
    ASSERT_TRUE(q.exec(u"SELECT TIPO, DATA, HORA, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL, FG_ID_LOCAL_ANTERIOR, "
                       "FG_ID_LOCAL_ATUAL, FG_ID_CATEGORIA_ATUAL, FG_ID_FAZENDA FROM MOVIMENTACOES ORDER BY ID_MOVIMENTO"_qs));
    ASSERT_TRUE(q.next());
    // First row, TIPO '5': group 11 to 12 at Hoje/Agora on farm 1, with its previous location and
    // current category left null.
    EXPECT_EQ(q.value(0).toString(), u"5"_qs);
    EXPECT_EQ(q.value(1).toDate(), Hoje);
    EXPECT_EQ(q.value(2).toTime(), Agora);
    EXPECT_EQ(q.value(3).toInt(), 11);
    EXPECT_EQ(q.value(4).toInt(), 12);
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toInt(), 1);
    ASSERT_TRUE(q.next());
    // Second row, TIPO '4': location 21 to 22 with the same time and a null previous group, so the
    // group row is written before the location row.
    EXPECT_EQ(q.value(0).toString(), u"4"_qs);
    EXPECT_EQ(q.value(2).toTime(), Agora);
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(5).toInt(), 21);
    EXPECT_EQ(q.value(6).toInt(), 22);
    // No third row: the category and farm were not changed.
    EXPECT_FALSE(q.next());

    // The copy carries the weight the animal has today, under the new group.
    EXPECT_EQ(valor(u"SELECT PESO || '/' || FG_ID_LOTE || '/' || FG_ID_CATEGORIA FROM PESAGENS WHERE DATA = '2026-06-15'"_qs)
                  .toString(),
              u"260.0000/12/3"_qs);
    // The animal row itself now holds group 12 and location 22.
    EXPECT_EQ(valor(u"SELECT FG_ID_LOTE || '/' || FG_ID_LOCAL || '/' || TAG FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toString(),
              u"12/22/000000000001001"_qs);
    // Its entry row, made on this save.
    EXPECT_EQ(valor(u"SELECT TIPO || '/' || FG_ID_DESTINO || '/' || DATA FROM MOVIMENTACOES_EXTERNAS"_qs).toString(),
              u"E/1/2025-01-10"_qs);
}

TEST_F(GravacaoAnimal, ADeathWritesOneExitOneWriteOffAndFreesTheNumberOnce)
{
    // A fifteen-digit number: its last twelve digits become the freed COD_ANIMAL and the whole
    // number goes into the TAG.
    animal(1001, u"123456789012345"_qs);
    // 1500 already holds '(A)' with the same last twelve digits, and the expected result is '(B)',
    // so the save does not reuse the prefix 1500 has.
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG) VALUES (1500, '(A)456789012345', '(A)456789012345')"_qs);
    ValoresAbertura abertura = editar(1001);
    // The save is reached by setting category 5 with liberar true; the previous category is 3.
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
    ASSERT_TRUE(gravar(abertura, true)) << erro.toStdString();

    // Exactly one exit row 'S' is written.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S'"_qs), 1);
    // The exit leaves from farm 1 at Hoje and Agora.
    EXPECT_EQ(valor(u"SELECT FG_ID_ORIGEM || '/' || DATA || '/' || HORA FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S'"_qs)
                  .toString(),
              u"1/2026-06-15/10:20:30.0000"_qs);
    // One write-off row, TIPO 0, with cause 1 and previous category 3 taken from the opening
    // values.
    EXPECT_EQ(valor(u"SELECT TIPO || '/' || FG_ID_CAUSA_MORTIS || '/' || ID_CATEGORIA_ANTERIOR FROM DADOS_SANITARIOS"_qs)
                  .toString(),
              u"0/1/3"_qs);
    // COD_ANIMAL gets '(B)' plus the last twelve digits, TAG gets '(B)' plus the whole
    // fifteen-digit number.
    EXPECT_EQ(valor(u"SELECT COD_ANIMAL || '/' || TAG FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toString(),
              u"(B)456789012345/(B)123456789012345"_qs);
    // The freed number is also written back into qrANI, not only into the table.
    EXPECT_EQ(dm.qrANI->valor(u"COD_ANIMAL"_qs).toString(), u"(B)456789012345"_qs);
    // The category row: previous 3, new 5.
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA_ANTERIOR || '>' || FG_ID_CATEGORIA_ATUAL FROM MOVIMENTACOES"_qs).toString(),
              u"3>5"_qs);

    // Saving the dead animal again adds nothing.
    abertura = editar(1001);
    // Only the remark changes; category 5 is now both the opening and the current value.
    dm.qrANI->definirValor(u"OBSERVACAO"_qs, u"revisto"_qs);
    ASSERT_TRUE(gravar(abertura, true)) << erro.toStdString();
    // The counts stay at one: a dead animal saved again gets no second exit, write-off or category
    // row.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S'"_qs), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS"_qs), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs), 1);
    // The number is not freed again, so no further prefix is added.
    EXPECT_EQ(valor(u"SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toString(), u"(B)456789012345"_qs);
    // The tag still keeps the whole number the animal wore.
    EXPECT_EQ(valor(u"SELECT TAG FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs).toString(), u"(B)123456789012345"_qs);
}

// A cow the reader download took out (an exit to another farm: its move
// into 14, exit row, farm and exit date) set back on the card: every row of
// the exit goes, the farm and exit date come back; then set to dead there:
// one death, no exit of the sale left.
TEST_F(GravacaoAnimal, AnExitBroughtByADownloadCorrectedOnTheCard)
{
    // Seeded in category 6, current and initial.
    animal(1001, u"076000000001001"_qs, {}, {}, 6);
    // What the download left: a movement row from category 6 into 14 on farm 1.
    executar(u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_CATEGORIA_ANTERIOR, "
             "FG_ID_CATEGORIA_ATUAL, FG_ID_FAZENDA) VALUES (1, 1001, '2026-06-01', '09:03', '1', 6, 14, 1)"_qs);
    // Its exit row, from farm 1 to farm 2.
    executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) "
             "VALUES (1, 1001, '2026-06-01', '09:03', 'S', 1, 2)"_qs);
    // The animal itself in category 14 on farm 2 with an exit date.
    executar(u"UPDATE ANIMAIS SET FG_ID_CATEGORIA = 14, FG_ID_FAZENDA = 2, DATA_SAIDA = '2026-06-01' "
             "WHERE ID_ANIMAL = 1001"_qs);
    // One string of six fields: exit rows, write-off rows, category rows into 5 or 14, the current
    // category, the farm, and '-' when DATA_SAIDA is null or 'x' when it is set.
    const auto linhas = [this] {
        return valor(u"SELECT (SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'S') || ' ' || "
                     "(SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE TIPO = '0') || ' ' || "
                     "(SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_CATEGORIA_ATUAL IN (5, 14)) || ' ' || "
                     "FG_ID_CATEGORIA || ' ' || FG_ID_FAZENDA || ' ' || IIF(DATA_SAIDA IS NULL, '-', 'x') "
                     "FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs)
            .toString();
    };
    ValoresAbertura abertura = editar(1001);
    // Back to category 6 on the card.
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 6);
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    // "0 0 0 6 1 -": the exit row and the move into 14 are deleted, the farm is 1 again and the
    // exit date is cleared.
    EXPECT_EQ(linhas(), u"0 0 0 6 1 -"_qs);

    abertura = editar(1001);
    // Then category 5 on the same animal.
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    // "1 1 1 5 1 -": one exit, one write-off, one category row into 5; the farm stays 1 and
    // DATA_SAIDA stays null.
    EXPECT_EQ(linhas(), u"1 1 1 5 1 -"_qs);
}

TEST_F(GravacaoAnimal, AFailedExitRowLeavesTheAnimalAsItWasAndTheRowBeingEdited)
{
    animal(1001, u"123456789012345"_qs);
    // Any insert of an 'S' row into MOVIMENTACOES_EXTERNAS now raises an exception, so this save
    // fails inside its writes rather than in a check.
    executar(u"CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"_qs);
    executar(u"CREATE TRIGGER T_FALHA_TESTE FOR MOVIMENTACOES_EXTERNAS BEFORE INSERT AS "
             "BEGIN IF (NEW.TIPO = 'S') THEN EXCEPTION E_FALHA_TESTE; END"_qs);
    const ValoresAbertura abertura = editar(1001);
    dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 5);
    dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 12);
    // The save also changes group and category and frees the number, so several writes are
    // involved besides the failing exit row.
    EXPECT_FALSE(gravar(abertura, true));
    EXPECT_FALSE(erro.isEmpty());
    // qrANI stays in editing with the typed category 5, so what was entered is not lost.
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Editando);
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_CATEGORIA"_qs).toInt(), 5);
    // The stored animal is unchanged: category 3, group 11 and the original number, not a freed
    // one.
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA || '/' || FG_ID_LOTE || '/' || COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 1001"_qs)
                  .toString(),
              u"3/11/123456789012345"_qs);
    // None of the four tables keeps a row, so the writes made before the failure are rolled back
    // together with it.
    for (const char *tabela : {"MOVIMENTACOES", "MOVIMENTACOES_EXTERNAS", "DADOS_SANITARIOS", "PESAGENS"})
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM %1"_qs.arg(QLatin1String(tabela))), 0) << tabela;
    // Leaves the edit so qrANI is not left in editing when the test ends.
    dm.qrANI->cancelar();
}

TEST_F(GravacaoAnimal, EntryRowIsTheAnimalsOwnAndAFarmChangeIsAnExternalRow)
{
    animal(1001, u"000000000001001"_qs);
    // A purchased animal: origin 2 and a purchase date.
    executar(u"UPDATE ANIMAIS SET ORIGEM = 'C', DATA_COMPRA = '2026-02-02', FG_ID_ORIGEM_DESTINO = 2 WHERE ID_ANIMAL = 1001"_qs);
    // An exit row from older data: it never becomes the entry.
    executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, DATA, FG_ID_ORIGEM) VALUES (1, 1001, 'S', '2026-03-03', 1)"_qs);
    ValoresAbertura abertura = editar(1001);
    // The only change is the farm, from 1 to 2.
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 2);
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    QSqlQuery q(banco.banco());
    // Ordered by id: the seeded row (id 1) first, then the rows this save added.
    ASSERT_TRUE(q.exec(u"SELECT ID_MOV, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO, DATA FROM MOVIMENTACOES_EXTERNAS ORDER BY ID_MOV"_qs));
    QStringList linhas;
    // A null prints as empty text, so an exit without a destination reads "1>".
    auto texto = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    while (q.next())
        linhas << u"%1 %2 %3>%4 %5"_qs.arg(q.value(0).toInt() == 1 ? u"old"_qs : u"new"_qs, q.value(1).toString(),
                                          texto(q.value(2)), texto(q.value(3)),
                                          q.value(4).toDate().toString(Qt::ISODate));
    // The old exit is kept; the farm change is a new exit from 1 to 2 dated Hoje; the entry row is
    // new, with origin 2 from FG_ID_ORIGEM_DESTINO and the purchase date.
    EXPECT_EQ(linhas, (QStringList{u"old S 1> 2026-03-03"_qs, u"new S 1>2 2026-06-15"_qs, u"new E 2>2 2026-02-02"_qs}));
    // A farm change writes no internal movement row.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs), 0);

    // The next save updates that entry row instead of adding one.
    abertura = editar(1001);
    // Only the purchase date changes on the second save.
    dm.qrANI->definirValor(u"DATA_COMPRA"_qs, QDate(2026, 2, 3));
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    // Still one entry row, now holding the new date.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E'"_qs), 1);
    EXPECT_EQ(valor(u"SELECT DATA FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E'"_qs).toDate(), QDate(2026, 2, 3));
}

TEST_F(GravacaoAnimal, AFarmChangeIntoTheLoginFarmIsNeverTakenForTheEntryRow)
{
    // A purchased animal of the other farm, without any entry row yet.
    animal(1001, u"000000000001001"_qs);
    // The animal is on farm 2, was bought from origin 2 and has no entry row.
    executar(u"UPDATE ANIMAIS SET ORIGEM = 'C', DATA_COMPRA = '2026-02-02', FG_ID_ORIGEM_DESTINO = 2, "
             "FG_ID_FAZENDA = 2 WHERE ID_ANIMAL = 1001"_qs);
    ValoresAbertura abertura = editar(1001);
    // Moves it into farm 1.
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    abertura = editar(1001);
    // A second save changes only the purchase date.
    dm.qrANI->definirValor(u"DATA_COMPRA"_qs, QDate(2026, 2, 3));
    ASSERT_TRUE(gravar(abertura)) << erro.toStdString();
    QSqlQuery q(banco.banco());
    // Ordered by date, so the purchase-dated row comes before the Hoje row.
    ASSERT_TRUE(q.exec(u"SELECT TIPO, FG_ID_ORIGEM, FG_ID_DESTINO, DATA FROM MOVIMENTACOES_EXTERNAS ORDER BY DATA"_qs));
    QStringList linhas;
    while (q.next())
        linhas << u"%1 %2>%3 %4"_qs.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toDate().toString(Qt::ISODate));
    // The entry row takes the new purchase date, and the farm change into 1 stays as a separate
    // row dated Hoje; the second save did not change the farm-change row.
    EXPECT_EQ(linhas, (QStringList{u"E 2>1 2026-02-03"_qs, u"E 2>1 2026-06-15"_qs}));
}

TEST_F(GravacaoAnimal, ANewAnimalGetsItsEntryRowAndNoMovements)
{
    // qrANI is opened and then put into insert mode, so the save goes down the new-animal path.
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->inserir());
    // The id exists as soon as the row is inserted, so it can be read before saving.
    const int id = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
    dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"NOVO1"_qs);
    dm.qrANI->definirValor(u"FG_ID_FAZENDA"_qs, 1);
    dm.qrANI->definirValor(u"FG_ID_LOTE"_qs, 12);
    dm.qrANI->definirValor(u"ORIGEM"_qs, u"E"_qs);
    // Opening values are read after the fields are set, so they already hold the typed group and
    // number.
    ASSERT_TRUE(gravar(LerValoresAbertura(*dm.qrANI))) << erro.toStdString();
    // TAG copies COD_ANIMAL, the initial group is the chosen group 12 and DATA_ATUALIZACAO is
    // Hoje.
    EXPECT_EQ(valor(u"SELECT TAG || '/' || FG_ID_LOTE_INICIAL || '/' || DATA_ATUALIZACAO FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id))
                  .toString(),
              u"NOVO1/12/2026-06-15"_qs);
    // Even with group 12 set, a new animal writes no movement row.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES"_qs), 0);
    // One entry row with a null date, since the card set no purchase date.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E' AND DATA IS NULL"_qs), 1);
}

} // namespace

// Each case makes a second connection change or delete 1001 while qrANI edits it, then checks that
// the failed save is reported as one numbered message.
TEST_F(GravacaoAnimal, AnotherUsersRowIsToldInNumberedMessages)
{
    struct Caso
    {
        const char *nome;
        const char *sql;   // what the other user does
        bool confirma;     // and whether it is committed before the save
        unsigned mensagem;
    };
    // 'held' keeps the other transaction open during the save; 'changed' and 'deleted' commit it
    // first.
    const Caso casos[] = {
        {"held", "UPDATE ANIMAIS SET NOME = 'DELE' WHERE ID_ANIMAL = 1001", false, MensagemRegistroEmUso},
        {"changed", "UPDATE ANIMAIS SET NOME = 'DELE' WHERE ID_ANIMAL = 1001", true, MensagemRegistroAlterado},
        {"deleted", "DELETE FROM ANIMAIS WHERE ID_ANIMAL = 1001", true, MensagemAnimalExcluido},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Exit rows are cleared before animals so each case starts again from one fresh 1001.
        executar(u"DELETE FROM MOVIMENTACOES_EXTERNAS"_qs);
        executar(u"DELETE FROM ANIMAIS"_qs);
        animal(1001, u"123"_qs);
        // Refreshes qrANI when it is already open, so it sees the re-created row.
        ASSERT_TRUE(dm.qrANI->ativa() ? dm.qrANI->atualizar() : dm.qrANI->abrir());
        const ValoresAbertura abertura = editar(1001);
        dm.qrANI->definirValor(u"NOME"_qs, u"MEU"_qs);
        {
            QSqlDatabase outro = segundaConexao(banco, u"outro_usuario"_qs);
            ASSERT_TRUE(outro.isOpen()) << outro.lastError().text().toStdString();
            // An explicit transaction, so in the uncommitted case the other connection still holds
            // its change while the save runs.
            ASSERT_TRUE(outro.transaction());
            executarSql(outro, QString::fromLatin1(k.sql));
            if (k.confirma) {
                ASSERT_TRUE(outro.commit());
            }

            // The save runs on the test's own connection, not on outro.
            ServicoGravacaoAnimal s(banco.banco());
            EXPECT_FALSE(s.gravar(*dm.qrANI, abertura, {1, Hoje, Agora}, false));
            // Clears earlier messages, so only what AvisarFalhaGravacaoAnimal reports is compared.
            gravador.limpar();
            AvisarFalhaGravacaoAnimal(s, dm.qrANI);
            // Exactly one numbered message, the one for the case.
            EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{k.mensagem}) << s.erro().toStdString();
            // No free-text message is shown.
            EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
            EXPECT_EQ(dm.qrANI->estado(), Consulta::Editando);
            // The failed save keeps the typed name in the row being edited.
            EXPECT_EQ(dm.qrANI->valor(u"NOME"_qs).toString(), u"MEU"_qs);   // what was typed stays
            if (!k.confirma)
                outro.rollback();
            outro.close();
        }
        // Runs after the block has destroyed outro, since Qt warns when a connection is removed
        // while a QSqlDatabase still refers to it.
        QSqlDatabase::removeDatabase(u"outro_usuario"_qs);
        dm.qrANI->cancelar();
        // No failed save left an exit row.
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"_qs), 0);
    }
}

namespace {

// The card's draft and list marks exclude each other, and only in an edit.
TEST_F(GravacaoAnimal, DraftAndListMarksExcludeEachOther)
{
    animal(40, u"A40"_qs);
    // 40 starts marked for the list, not drafted and with no draft reason.
    executar(u"UPDATE ANIMAIS SET LISTAR = 'S', APARTE = 'N', FG_ID_MOTIVO_APARTE = NULL WHERE ID_ANIMAL = 40"_qs);
    editar(40);
    Consulta &q = *dm.qrANI;
    q.definirValor(u"APARTE"_qs, u"S"_qs);
    // Marking the draft clears the list mark.
    MarcarAparte(q, true);
    EXPECT_EQ(q.valor(u"LISTAR"_qs).toString(), u"N"_qs);
    // Marking the list clears the draft mark.
    MarcarListar(q, true);
    EXPECT_EQ(q.valor(u"APARTE"_qs).toString(), u"N"_qs);
    q.definirValor(u"FG_ID_MOTIVO_APARTE"_qs, 1);
    MarcarAparte(q, false);
    // Unmarking the draft also clears its reason.
    EXPECT_TRUE(q.valor(u"FG_ID_MOTIVO_APARTE"_qs).isNull());
    // Back to browsing; the edits above are discarded.
    q.cancelar();
    MarcarAparte(q, true);   // browsing: nothing is written
    // LISTAR still reads 'S' from the table.
    EXPECT_EQ(q.valor(u"LISTAR"_qs).toString(), u"S"_qs);
}

} // namespace
