// The handling module's rules on a farm database: tags that are cards and
// tags that are animals, the save of an animal with its movement rows, the
// new animals' management numbers, the corral, the events of the task cards
// and the weighing.
#include "chute/modulomanejo.h"

#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"

#include <QSqlQuery>

#include <array>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Work session that every fixture test opens. The module is built on it, and the session-scoped
// checks count rows carrying this ID in FG_ID_SESSAO.
constexpr int Sessao = 50;
// Each animal made by vaca starts in LoteA and LocalA. The LOTEB and LOCALB cards move it to LoteB
// and LocalB, so a changed lot or place shows up as a change between these two pairs of IDs.
constexpr int LoteA = 61, LoteB = 62, LocalA = 71, LocalB = 72;
constexpr int Vacina = 81;

} // namespace

// Each test starts with a fresh BancoTeste holding two lots, two places, one vaccine with a 20-day
// withdrawal, six task cards and one work session. A ModuloManejo is built on that database before
// the test body runs.
class ModuloManejoTeste : public ::testing::Test
{
protected:
    // The ASSERT comes first so a database that failed to open stops the test before any insert
    // runs against it.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        executarSql(bd.banco(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, 'MANEJO')",
                    {Sessao});
        for (int id : {LoteA, LoteB})
            executarSql(bd.banco(), "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)",
                        {id, QString::number(id), QStringLiteral("LOTE %1").arg(id)});
        for (int id : {LocalA, LocalB})
            executarSql(bd.banco(), "INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (?, ?, ?)",
                        {id, QString::number(id), QStringLiteral("PASTO %1").arg(id)});
        // CARENCIA 20 is the number behind the expected DATA_CARENCIA of today plus 20 days in the
        // global-card test.
        executarSql(bd.banco(), "INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA) "
                                "VALUES (?, 'AFT', 'AFTOSA', 'S', 20)",
                    {Vacina});
        // These six cards exist in every test. Cards that only some tests need (COB, DIAG, MORTE,
        // PARTO and others) are added inside those tests.
        cartao("VAC", tarefa::Vacina, Vacina);
        cartao("PESO", tarefa::PesagemManual);
        cartao("LOTEB", tarefa::Lote, LoteB);
        cartao("LOCALB", tarefa::Local, LocalB);
        cartao("PAI", tarefa::Pai);
        cartao("REMARCA", tarefa::Remarcacao);
    }

    // Inserts one TABELA_PEAO row linking a tag to a task and an optional option ID. The key comes
    // from the GEN_TABELA_PEAO generator, so repeated calls never collide.
    void cartao(const char *tag, int tarefa, const QVariant &opcao = QVariant())
    {
        // A missing option becomes a null QVariant typed as int. FG_ID_OPCAO is then bound as an
        // integer NULL instead of an invalid, untyped value.
        executarSql(bd.banco(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES "
                                "(GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?)",
                    {QString::fromLatin1(tag), tarefa, opcao.isValid() ? opcao : QVariant(QMetaType::fromType<int>())});
    }

    // The caller's extra list must give exactly five values, in this order: sex, category, lot,
    // place and birth date. FG_ID_FAZENDA is always written as 1.
    int animal(const QString &codigo, const QVariantList &extra = {})
    {
        // The ID is drawn from GEN_ANIMAL before the insert so the helper can return it without
        // reading the row back.
        const int id = valorUnico(bd.banco(), "SELECT GEN_ID(GEN_ANIMAL, 1) FROM RDB$DATABASE").toInt();
        executarSql(bd.banco(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, "
                                "FG_ID_LOCAL, FG_ID_FAZENDA, DATA_NASCIMENTO) VALUES (?, ?, ?, ?, ?, ?, 1, ?)",
                    QVariantList{id, codigo} + extra);
        return id;
    }
    int vaca(const QString &codigo)
    {
        // A female of category 6 in LoteA and LocalA, four years old today. It is the register
        // animal most tests read by tag.
        return animal(codigo, {QStringLiteral("F"), 6, LoteA, LocalA, QDate::currentDate().addYears(-4)});
    }

    // Reads the single value of a query as an int. It serves both for COUNT(*) and for single
    // columns such as FG_ID_LOTE. A NULL column reads as 0.
    int contar(const QString &sql)
    {
        return valorUnico(bd.banco(), sql).toInt();
    }

    // The corral panel on: each animal leaves the farm (1) for establishment
    // 90 with the animal transit document 91.
    void saidaDoCurral()
    {
        executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
                                "(90, 'VIZ', 'VIZINHO', 'N')");
        executarSql(bd.banco(), "INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (91, '12345')");
        // Later tests set the same five values with the brace form {true, 1, 91, 1, 90}.
        modulo.curral.ativo = true;
        modulo.curral.tipo = 1;
        modulo.curral.gta = 91;
        modulo.curral.origem = 1;
        modulo.curral.destino = 90;
    }

    // bd is declared before modulo, so it is built first. modulo's initializer calls bd.banco(),
    // so the two declarations must keep this order.
    BancoTeste bd;
    GravadorMensagens mensagens;
    // The third argument is 1, the same value the helper animals carry in FG_ID_FAZENDA. The
    // new-animal test also expects 1 in that column on a created animal.
    ModuloManejo modulo{bd.banco(), Sessao, 1};
};

// The cases trace the expected rule. The last digit run is increased by one and the text around it
// kept: "X12Y" becomes "X13Y" and "B-09" becomes "B-10", keeping the zero width. A name with no
// digits gets "1" in front. With sisbov on, "105350000000019" gives "105350000000023", whose final
// digit 3 is the value DigitoSisbov returns for it. With sisbov off, the same name just counts up
// to "...020".
TEST(NumeroManejo, ProximoNumero)
{
    struct Caso { const char *nome; bool sisbov; const char *esperado; };
    const Caso casos[] = {
        {"A9", true, "A10"},
        {"99", true, "100"},
        {"X12Y", false, "X13Y"},
        {"AB", false, "1AB"},
        {"B-09", false, "B-10"},
        {"105350000000019", true, "105350000000023"},
        {"105350000000019", false, "105350000000020"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ProximoNomeManejo(QString::fromLatin1(c.nome), c.sisbov), QString::fromLatin1(c.esperado)) << c.nome;
    EXPECT_EQ(DigitoSisbov(QStringLiteral("105350000000023")), 3);
}

TEST_F(ModuloManejoTeste, CartaoAntesDoAnimalValeParaCadaAnimalSeguinte)
{
    vaca(QStringLiteral("982000000000001"));
    // Reading the same card twice is expected to leave a single entry in globais, not a duplicate.
    EXPECT_EQ(modulo.processarTag(QStringLiteral("VAC")).acao, AcaoTag::EventoGlobal);
    EXPECT_EQ(modulo.processarTag(QStringLiteral("VAC")).acao, AcaoTag::EventoGlobal);
    EXPECT_EQ(modulo.globais(), QStringList{QStringLiteral("VAC")});
    // The second tag is not in ANIMAIS, so it becomes a new animal, and the global card is still
    // expected to reach it.
    for (const char *tag : {"982000000000001", "982000000000002"}) {
        const ResultadoTag r = modulo.processarTag(QString::fromLatin1(tag));
        EXPECT_EQ(r.acao, AcaoTag::Animal) << tag;
        EXPECT_TRUE(r.globaisAplicados.isEmpty()) << tag;
    }
    // Two rows are expected with no explicit gravarAnimal call. Reading the tags alone must have
    // put a row for each of the two animals into DADOS_SANITARIOS.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = %1 AND TIPO = '2' AND "
                                    "FG_ID_SESSAO = %2").arg(Vacina).arg(Sessao)), 2);
    // The withdrawal of the vaccine, 20 days from today.
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT DATA_CARENCIA FROM ANIMAIS WHERE COD_ANIMAL = '982000000000002'").toDate(),
              QDate::currentDate().addDays(20));
}

// An unknown tag creates an animal. The next unknown tag saves the previous one and creates
// another that copies the last created animal's sex, category, lot and birth date, with its name
// advanced by ProximoNomeManejo.
TEST_F(ModuloManejoTeste, NovoAnimalCopiaOUltimoCriadoEContaONumero)
{
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000010")).acao, AcaoTag::Animal);
    EXPECT_TRUE(modulo.animal().criado);
    // The columns are set on the current, unsaved animal. They are written only when the next tag
    // is read.
    modulo.definirColuna(QStringLiteral("NOME"), QStringLiteral("A9"));
    modulo.definirColuna(QStringLiteral("SEXO"), QStringLiteral("F"));
    modulo.definirColuna(QStringLiteral("FG_ID_CATEGORIA"), 4);
    modulo.definirColuna(QStringLiteral("FG_ID_LOTE"), LoteA);
    modulo.definirColuna(QStringLiteral("DATA_NASCIMENTO"), QDate(2024, 3, 1));
    // Reading the second tag both saves 982000000000010 and creates 982000000000011 from it. That
    // is why the row below already carries the copied columns and the name "A10" that follows
    // "A9".
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000011")).acao, AcaoTag::Animal);
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec("SELECT NOME, TAG, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, DATA_NASCIMENTO, FG_ID_FAZENDA FROM ANIMAIS "
                       "WHERE COD_ANIMAL = '982000000000011'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("A10"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("982000000000011"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_EQ(q.value(4).toInt(), LoteA);
    EXPECT_EQ(q.value(5).toDate(), QDate(2024, 3, 1));
    // The new animal's farm comes from the module, not from the template, since FG_ID_FAZENDA was
    // never set with definirColuna.
    EXPECT_EQ(q.value(6).toInt(), 1);
    // An animal found in the register feeds no template.
    vaca(QStringLiteral("982000000000012"));
    // The register animal comes in between the two created ones. The next created animal still
    // continues from "A10", giving "A11".
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000012")).acao, AcaoTag::Animal);
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000013")).acao, AcaoTag::Animal);
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT NOME FROM ANIMAIS WHERE COD_ANIMAL = '982000000000013'").toString(),
              QStringLiteral("A11"));
}

// Changing both lot and place on a register animal is expected to write two MOVIMENTACOES rows:
// one for the lot, with TIPO "5", and one for the place, with TIPO "4".
TEST_F(ModuloManejoTeste, LoteELocalMudadosDaoDuasMovimentacoes)
{
    const int id = vaca(QStringLiteral("982000000000020"));
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000020")).acao, AcaoTag::Animal);
    for (const char *tag : {"LOTEB", "LOCALB"}) {
        const ResultadoTag r = modulo.processarTag(QString::fromLatin1(tag));
        ASSERT_EQ(r.acao, AcaoTag::Evento) << tag;
        // processarTag only classifies the card as Evento. aplicarEvento is the call that records
        // the change on the current animal.
        EXPECT_TRUE(modulo.aplicarEvento(*r.cartao).aplicado) << tag;
    }
    // Nothing is written before the animal is saved.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1").arg(id)), 0);
    // Reading another tag is the save point for the current animal. This new tag forces the
    // pending movements to be written.
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000021")).acao, AcaoTag::Animal);
    QSqlQuery q(bd.banco());
    // ORDER BY TIPO DESC puts the lot row ("5") first and the place row ("4") second, which is the
    // order the checks below read them in.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL, FG_ID_LOCAL_ANTERIOR, "
                                      "FG_ID_LOCAL_ATUAL FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 ORDER BY TIPO DESC")
                           .arg(id)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("5"));
    EXPECT_EQ(q.value(1).toInt(), LoteA);
    EXPECT_EQ(q.value(2).toInt(), LoteB);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("4"));
    EXPECT_EQ(q.value(3).toInt(), LocalA);
    EXPECT_EQ(q.value(4).toInt(), LocalB);
    EXPECT_FALSE(q.next());
    // FG_ID_LOTE_INICIAL keeps the lot the animal had before the move. FG_ID_LOCAL takes the new
    // place.
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_LOTE_INICIAL FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)), LoteA);
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_LOCAL FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)), LocalB);
}

// A failure partway through the save must undo everything in it. That covers the movement, the new
// lot, the new name and the creation of the next tag's animal, while the module keeps the unsaved
// changes in memory.
TEST_F(ModuloManejoTeste, FalhaAoGravarNaoDeixaNadaDoAnimal)
{
    const int id = vaca(QStringLiteral("982000000000030"));
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000030")).acao, AcaoTag::Animal);
    modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QStringLiteral("LOTEB")));
    modulo.definirColuna(QStringLiteral("NOME"), QStringLiteral("NOVO NOME"));
    // The group movement fails in the database.
    executarSql(bd.banco(), "CREATE EXCEPTION E_TESTE_MODULO 'falha injetada'");
    // The trigger raises on every insert into MOVIMENTACOES. The lot change made by the LOTEB card
    // is what makes the save reach this table.
    executarSql(bd.banco(), "CREATE TRIGGER T_TESTE_MODULO FOR MOVIMENTACOES BEFORE INSERT AS BEGIN "
                            "EXCEPTION E_TESTE_MODULO; END");
    // This tag would first save 982000000000030 and then create 982000000000031. The expected Erro
    // means neither step may leave rows.
    const ResultadoTag r = modulo.processarTag(QStringLiteral("982000000000031"));
    EXPECT_EQ(r.acao, AcaoTag::Erro);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1").arg(id)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)), LoteA);
    // NOME must still be NULL even though it was set before the failure. The column update is
    // undone along with the movement.
    EXPECT_TRUE(valorUnico(bd.banco(), QStringLiteral("SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)).isNull());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = '982000000000031'"), 0);
    // The animal stays current with its changes; once the fault is gone the save goes through.
    EXPECT_EQ(modulo.animal().id, id);
    executarSql(bd.banco(), "DROP TRIGGER T_TESTE_MODULO");
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000031")).acao, AcaoTag::Animal);
    // Only the lot changed, so one movement row is expected once the trigger is gone.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1").arg(id)), 1);
}

// Global events and the corral exit must be written once per animal per session. This holds across
// repeated reads, across reiniciar and across a second ModuloManejo on the same database, and only
// a new session writes them again.
TEST_F(ModuloManejoTeste, TagLidaDeNovoNaoRepeteEventoGlobalNemSaida)
{
    // A global vaccination and a global covering, and a corral exit.
    cartao("COB", tarefa::Cobertura);
    saidaDoCurral();
    const int a = vaca(QStringLiteral("982000000000100"));
    const int b = vaca(QStringLiteral("982000000000101"));
    for (const char *tag : {"VAC", "COB"})
        ASSERT_EQ(modulo.processarTag(QString::fromLatin1(tag)).acao, AcaoTag::EventoGlobal);
    // Read twice in a row (the current animal), and again after the other.
    const std::pair<const char *, AcaoTag> leituras[] = {
        {"982000000000100", AcaoTag::Animal},      {"982000000000100", AcaoTag::MesmoAnimal},
        {"982000000000101", AcaoTag::Animal},      {"982000000000101", AcaoTag::MesmoAnimal},
        {"982000000000100", AcaoTag::Animal},      {"982000000000101", AcaoTag::Animal},
    };
    // Reading the current animal's tag again gives MesmoAnimal. Going back to an animal read
    // earlier gives Animal, yet no global may be applied to it a second time.
    for (const auto &[tag, acao] : leituras) {
        const ResultadoTag r = modulo.processarTag(QString::fromLatin1(tag));
        EXPECT_EQ(r.acao, acao) << tag;
        EXPECT_TRUE(r.globaisAplicados.isEmpty()) << tag;
    }
    // This saves the last current animal, so each of the two has been saved at least once before
    // the counts are checked.
    ASSERT_TRUE(modulo.gravarAnimal());
    for (int id : {a, b}) {
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_EVENTO = %2")
                             .arg(id).arg(Vacina)), 1) << id;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = %1").arg(id)), 1) << id;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S'")
                             .arg(id)), 1) << id;
    }
    // The module closed and opened again on the same session, and another
    // program run on it: the session's rows say what each animal has.
    const auto contagens = [&](int id) {
        return std::array<int, 3>{
            contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1").arg(id)),
            contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = %1").arg(id)),
            contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1").arg(id))};
    };
    const auto umDeCada = std::array<int, 3>{1, 1, 1};
    // After reiniciar the global list is not refilled and the corral is set again. What is already
    // written must still keep the counts at one.
    modulo.reiniciar();
    modulo.curral = {true, 1, 91, 1, 90};
    for (const char *tag : {"982000000000100", "982000000000101"})
        ASSERT_EQ(modulo.processarTag(QString::fromLatin1(tag)).acao, AcaoTag::Animal) << tag;
    ASSERT_TRUE(modulo.gravarAnimal());
    // A second module starts with no memory of what the first one wrote. Only the session's
    // database rows can stop it from repeating the vaccine, covering and exit.
    ModuloManejo outraExecucao{bd.banco(), Sessao, 1};
    outraExecucao.curral = {true, 1, 91, 1, 90};
    for (const char *tag : {"VAC", "COB", "982000000000100", "982000000000101"})
        outraExecucao.processarTag(QString::fromLatin1(tag));
    ASSERT_TRUE(outraExecucao.gravarAnimal());
    // Two module runs after the first pass and still one row of each kind per animal.
    for (int id : {a, b})
        EXPECT_EQ(contagens(id), umDeCada) << id;

    // Another session is another pass through the chute.
    executarSql(bd.banco(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, 'OUTRA')",
                {Sessao + 1});
    // definirSessao after reiniciar moves the module to the new session. The checks on session
    // rows then find nothing for animal a, so each kind is written a second time.
    modulo.reiniciar();
    modulo.definirSessao(Sessao + 1);
    modulo.curral = {true, 1, 91, 1, 90};
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000100")).acao, AcaoTag::Animal);
    ASSERT_TRUE(modulo.gravarAnimal());
    EXPECT_EQ(contagens(a), (std::array<int, 3>{2, 2, 2}));
}

// Dead, sold or gone animals take no event, males no female task: the card
// is refused as the office entries refuse it, and nothing is written.
TEST_F(ModuloManejoTeste, AnimalMortoOuMachoRecusaOCartaoSemGravarNada)
{
    // DIAG uses option 4 as its card option. Later refusals depend on the animal, not on this
    // value.
    cartao("COB", tarefa::Cobertura);
    cartao("DIAG", tarefa::Diagnostico, 4);
    cartao("PESOE", tarefa::PesagemEletronica);
    cartao("MORTE", tarefa::Morte);
    saidaDoCurral();
    // The male is category 7. The animal the test calls morto is category 5 and the one it calls
    // vendido is category 14. The semSexo animal has a typed NULL sex and category 6.
    const int macho = animal(QStringLiteral("982000000000200"), {QStringLiteral("M"), 7, LoteA, LocalA, QDate(2020, 1, 1)});
    const int morto = animal(QStringLiteral("982000000000201"), {QStringLiteral("F"), 5, LoteA, LocalA, QDate(2020, 1, 1)});
    const int vendido = animal(QStringLiteral("982000000000202"), {QStringLiteral("F"), 14, LoteA, LocalA, QDate(2020, 1, 1)});
    const int semSexo = animal(QStringLiteral("982000000000203"), {QVariant(QMetaType::fromType<QString>()), 6, LoteA,
                                                                  LocalA, QDate(2020, 1, 1)});
    // mensagem and texto are the two refusal codes the module is expected to return. A case is
    // refused when either is non-zero, and both zero means the card is accepted.
    struct Caso { const char *tag; int id; const char *cartao; unsigned mensagem; int texto; };
    const Caso casos[] = {
        {"982000000000200", macho, "COB", 0, 918},     {"982000000000200", macho, "DIAG", 0, 918},
        {"982000000000200", macho, "VAC", 0, 0},        {"982000000000201", morto, "VAC", 51, 0},
        {"982000000000201", morto, "PESO", 51, 0},      {"982000000000201", morto, "PESOE", 51, 0},
        {"982000000000201", morto, "LOTEB", 51, 0},     {"982000000000201", morto, "MORTE", 51, 0},
        {"982000000000202", vendido, "COB", 51, 0},     {"982000000000203", semSexo, "COB", 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.cartao);
        // The animal's tag is read only when it is not already current. Reading it again would
        // give MesmoAnimal instead of Animal and fail the ASSERT.
        if (modulo.animal().id != c.id) {
            ASSERT_EQ(modulo.processarTag(QString::fromLatin1(c.tag)).acao, AcaoTag::Animal);
        }
        const ResultadoTag r = modulo.processarTag(QString::fromLatin1(c.cartao));
        // Across the cases, the male is refused only for the female tasks (COB, DIAG) with texto
        // 918. Every card on morto and vendido gives mensagem 51.
        const bool recusado = c.mensagem || c.texto;
        EXPECT_EQ(r.acao == AcaoTag::Recusada, recusado);
        EXPECT_EQ(r.recusa.mensagem, c.mensagem);
        EXPECT_EQ(r.recusa.texto, c.texto);
        // Applied anyway (a dialog left open, a global): refused the same way.
        const ResultadoEvento e = modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QString::fromLatin1(c.cartao)));
        EXPECT_EQ(e.aplicado, !recusado);
        EXPECT_EQ(e.mensagem, c.mensagem);
        EXPECT_EQ(e.texto, c.texto);
    }
    // The current animal after the loop is semSexo, whose weighing is accepted.
    EXPECT_EQ(modulo.gravarPesagem(380, QVariant(), true).mensagem, 0u);   // the animal without sex
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000201")).acao, AcaoTag::Animal);
    // The weighing on morto is refused with mensagem 51, the same code as its cards.
    EXPECT_EQ(modulo.gravarPesagem(380, QVariant(), true).mensagem, 51u);

    // Global cards: the dead animal and the male are passed over, with the
    // refusal; what an animal has in the session already is not repeated.
    modulo.adicionarGlobal(QStringLiteral("COB"));
    modulo.adicionarGlobal(QStringLiteral("VAC"));
    const ResultadoTag rMacho = modulo.processarTag(QStringLiteral("982000000000200"));
    EXPECT_EQ(rMacho.recusa.texto, 918);
    EXPECT_EQ(rMacho.recusa.mensagem, 0u);
    const ResultadoTag rMorto = modulo.processarTag(QStringLiteral("982000000000201"));
    EXPECT_EQ(rMorto.recusa.mensagem, 51u);
    const ResultadoTag rSemSexo = modulo.processarTag(QStringLiteral("982000000000203"));
    // recusa is read in a boolean context here. For semSexo it must be false, and no global
    // appears in globaisAplicados.
    EXPECT_FALSE(rSemSexo.recusa);
    EXPECT_TRUE(rSemSexo.globaisAplicados.isEmpty());
    // This save ends the module's work on semSexo. The per-table counts below cover everything
    // written for the four animals during the test.
    ASSERT_TRUE(modulo.gravarAnimal());

    // Neither morto nor vendido may get a vaccine, weighing or corral exit row, even with the
    // corral active and globals added.
    for (int id : {morto, vendido}) {
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1").arg(id)), 0) << id;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = %1").arg(id)), 0) << id;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1").arg(id)), 0) << id;
    }
    // The LOTEB card refused on morto left its lot at LoteA.
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(morto)), LoteA);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL IN (%1, %2, %3)")
                         .arg(macho).arg(morto).arg(vendido)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1").arg(macho)), 0);
    // The male's one vaccination; the animal without sex's covering and
    // vaccination; one exit of each live animal.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1").arg(macho)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1").arg(semSexo)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = %1").arg(semSexo)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL IN (%1, %2)")
                         .arg(macho).arg(semSexo)), 2);
}

// With the corral active, each saved animal gets one MOVIMENTACOES_EXTERNAS row of TIPO "S" with
// the corral's GTA, origin, destination and the session. The animal's FG_ID_FAZENDA becomes the
// destination.
TEST_F(ModuloManejoTeste, CurralGravaUmaMovimentacaoExternaPorAnimal)
{
    saidaDoCurral();
    const int a = vaca(QStringLiteral("982000000000040"));
    const int b = vaca(QStringLiteral("982000000000041"));
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000040")).acao, AcaoTag::Animal);
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000041")).acao, AcaoTag::Animal);
    // The corral exit is expected on both animals after one explicit save. The first animal was
    // saved when the second tag was read.
    ASSERT_TRUE(modulo.gravarAnimal());
    for (int id : {a, b}) {
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S' "
                                        "AND FG_ID_GTA = 91 AND FG_ID_ORIGEM = 1 AND FG_ID_DESTINO = 90 AND FG_ID_SESSAO = %2")
                             .arg(id).arg(Sessao)), 1);
        // 90 is the corral's destination set in saidaDoCurral, now written as the animal's farm.
        EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)), 90);
    }
}

// A weight of zero is refused. A second weighing in the same session makes the PESO card ask
// first, and a confirmed weighing replaces the first row instead of adding one.
TEST_F(ModuloManejoTeste, RepesagemNaSessaoPerguntaESubstitui)
{
    const int id = vaca(QStringLiteral("982000000000050"));
    // Born 1735 days ago: the shared age text reads 4 years of 365 days, 9
    // months of 30 and 10 days (by the calendar it would be some 4a 9m 4d).
    executarSql(bd.banco(), "UPDATE ANIMAIS SET DATA_NASCIMENTO = ? WHERE ID_ANIMAL = ?",
                {QDate::currentDate().addDays(-(4 * 365 + 9 * 30 + 10)), id});
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000050")).acao, AcaoTag::Animal);
    ResultadoTag r = modulo.processarTag(QStringLiteral("PESO"));
    ASSERT_EQ(r.acao, AcaoTag::Pesagem);
    // Zero is refused with mensagem 24 and writes nothing. The 350.5 weighing that follows is then
    // the first one.
    EXPECT_EQ(modulo.gravarPesagem(0, QVariant(), false).mensagem, 24u);
    ASSERT_TRUE(modulo.gravarPesagem(350.5, QVariant(), false).aplicado);
    // The animal already has a weighing in this session, so the card gives PerguntarRepesagem
    // instead of Pesagem.
    EXPECT_EQ(modulo.processarTag(QStringLiteral("PESO")).acao, AcaoTag::PerguntarRepesagem);
    // The third argument true is the call that overwrites. The query below expects a single row
    // holding 352, not 350.5.
    ASSERT_TRUE(modulo.gravarPesagem(352, QVariant(), true).aplicado);
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT PESO, TIPO_LANCAMENTO, FG_ID_LOTE, FG_ID_SESSAO, IDADE FROM PESAGENS WHERE "
                                      "FG_ID_ANIMAL = %1").arg(id)));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 352.0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("E"));
    // The lot stored with the weighing is the animal's current lot, LoteA.
    EXPECT_EQ(q.value(2).toInt(), LoteA);
    EXPECT_EQ(q.value(3).toInt(), Sessao);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("4a 9m 10d"));
    EXPECT_FALSE(q.next());
}

// Worked numbers for the expected values. The last gain is (330 − 300) / 30 days = 1,00. The gain
// since the first weighing is (330 − 200) / 100 days = 1,30. The carcass is 330 × 50% = 165,
// divided by 15 = 11,00 arrobas. The estimate is 11 × 150 = 1650,00.
TEST(PesagemManejo, IndicesEEstimativa)
{
    const QDate hoje(2026, 6, 30);
    ReferenciasPesagemManejo r;
    r.anterior = ReferenciaPeso{hoje.addDays(-30), 300};
    r.primeira = ReferenciaPeso{hoje.addDays(-100), 200};
    r.parametros.rendimentoCarcaca = 50;
    r.parametros.pesoAbate = 450;
    r.valorArroba = 150;
    CalculoPesagemManejo c = CalcularPesagemManejo(330, hoje, r);
    EXPECT_EQ(c.ganho, QStringLiteral("1,00"));
    EXPECT_EQ(c.ganhoPrimeira, QStringLiteral("1,30"));
    EXPECT_EQ(c.carcaca, QStringLiteral("11,00"));
    // (450 − 330) / 1,30 = 92.3. The expected 92 uses the gain since the first weighing, not the
    // 1,00 last gain, which would give 120.
    EXPECT_EQ(c.diasAbate, QStringLiteral("92"));
    EXPECT_EQ(c.estimativa, QStringLiteral("1650,00"));
    // In pounds the arroba is the pound factor, not a fifteenth.
    r.parametros.libras = true;
    c = CalcularPesagemManejo(330, hoje, r);
    // The expected 748,43 equals 165 / (15 × 2.20462) × 150. The carcass is divided by about 33.07
    // instead of 15.
    EXPECT_EQ(c.estimativa, QStringLiteral("748,43"));
    // Without a yield: no carcass and no estimate.
    r.parametros.rendimentoCarcaca = 0;
    c = CalcularPesagemManejo(330, hoje, r);
    EXPECT_TRUE(c.carcaca.isEmpty());
    EXPECT_EQ(c.estimativa, QStringLiteral("0,00"));
}

// Diagnosing a pregnancy with a number of days in box 3 creates a covering dated that many days
// before today. It becomes the second covering (NROCOBERTURA 2), and the old one's CONTROLE goes
// from "0" to "1".
TEST_F(ModuloManejoTeste, DiagnosticoComDiasCriaACoberturaEstimada)
{
    const int id = vaca(QStringLiteral("982000000000060"));
    const QDate hoje = QDate::currentDate();
    executarSql(bd.banco(), "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, TIPO, CONTROLE) "
                            "VALUES (GEN_ID(GEN_COBERTURA, 1), ?, ?, 1, '2', '0')",
                {id, hoje.addDays(-200)});
    cartao("DG5", tarefa::Diagnostico, 5);
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000060")).acao, AcaoTag::Animal);
    const auto c = LerCartaoManejo(bd.banco(), QStringLiteral("DG5"));
    // Index 2 of editavel is expected to be true, meaning the third box (caixa3) can be edited for
    // a diagnosis card with option 5.
    EXPECT_TRUE(modulo.prepararEvento(*c).editavel[2]);
    EntradaEvento e;
    e.caixa3 = QStringLiteral("60");
    // "60" in caixa3 gives the covering date today − 60 and the same date in
    // DIAGNOSTICOS.DATA_COBERTURA.
    ASSERT_TRUE(modulo.aplicarEvento(*c, e).aplicado);
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, CONTROLE, PRENHA, NROCOBERTURA FROM COBERTURAS WHERE FG_ID_ANIMAL = %1 "
                                      "ORDER BY DATA").arg(id)));
    // ORDER BY DATA puts the existing covering (200 days ago) before the estimated one (60 days
    // ago).
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), hoje.addDays(-60));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA_COBERTURA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1 AND "
                                                    "PRENHA = 'S'").arg(id)).toDate(),
              hoje.addDays(-60));
    // Days that are not a number write nothing.
    e.caixa3 = QStringLiteral("6x");
    // "6x" is not a number, so the event is refused with an error text. The diagnosis count stays
    // at the single row of the first call.
    const ResultadoEvento r = modulo.aplicarEvento(*c, e);
    EXPECT_FALSE(r.aplicado);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1").arg(id)), 1);
}

// A calving with no covering on record is expected to estimate one 365 days before today, with
// CONTROLE "3" and PARIU "S". A PARTOS row numbered 1 is written with the card's option 2 as
// FG_ID_TIPO_PARTO.
TEST_F(ModuloManejoTeste, PartoSemCoberturaEstimaUmAnoAntes)
{
    const int id = vaca(QStringLiteral("982000000000070"));
    cartao("PARTO", tarefa::Parto, 2);
    cartao("ABORTO", tarefa::Aborto, 2);
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000070")).acao, AcaoTag::Animal);
    ASSERT_TRUE(modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QStringLiteral("PARTO"))).aplicado);
    const QDate hoje = QDate::currentDate();
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, CONTROLE, PARIU FROM COBERTURAS WHERE FG_ID_ANIMAL = %1").arg(id)));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), hoje.addDays(-365));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("3"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(contar(QStringLiteral("SELECT NROPARTO FROM PARTOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_TIPO_PARTO = 2").arg(id)), 1);
    // The calved covering is of the last cycle: the abortion estimates a new one.
    ASSERT_TRUE(modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QStringLiteral("ABORTO"))).aplicado);
    EXPECT_EQ(contar(QStringLiteral("SELECT NROPARTO FROM PARTOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_TIPO_PARTO = 8").arg(id)), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = %1 AND CONTROLE = '4'").arg(id)), 1);
}

// Choosing a sire is refused with mensagem 258 when the chosen animal is one of the current
// animal's descendants, or is the animal itself.
TEST_F(ModuloManejoTeste, DescendenteNaoPodeSerPai)
{
    const int avo = animal(QStringLiteral("AVO"), {QStringLiteral("M"), 7, LoteA, LocalA, QDate(2015, 1, 1)});
    const int filho = animal(QStringLiteral("FILHO"), {QStringLiteral("M"), 7, LoteA, LocalA, QDate(2019, 1, 1)});
    const int neto = animal(QStringLiteral("NETO"), {QStringLiteral("M"), 3, LoteA, LocalA, QDate(2023, 1, 1)});
    // These two updates build the chain AVO → FILHO → NETO through FG_ID_PAI. NETO is then two
    // generations below the current animal AVO.
    executarSql(bd.banco(), "UPDATE ANIMAIS SET FG_ID_PAI = ? WHERE ID_ANIMAL = ?", {avo, filho});
    executarSql(bd.banco(), "UPDATE ANIMAIS SET FG_ID_PAI = ? WHERE ID_ANIMAL = ?", {filho, neto});
    const int touro = animal(QStringLiteral("TOURO"), {QStringLiteral("M"), 7, LoteA, LocalA, QDate(2014, 1, 1)});
    ASSERT_EQ(modulo.processarTag(QStringLiteral("AVO")).acao, AcaoTag::Animal);
    const auto c = LerCartaoManejo(bd.banco(), QStringLiteral("PAI"));
    // NETO is refused even though it is not a direct son, so the check must follow FG_ID_PAI past
    // one level. AVO is refused as its own sire.
    for (int escolhido : {neto, avo}) {
        EntradaEvento e;
        e.escolhido = escolhido;
        const ResultadoEvento r = modulo.aplicarEvento(*c, e);
        EXPECT_EQ(r.mensagem, 258u) << escolhido;
        EXPECT_FALSE(r.aplicado) << escolhido;
    }
    EntradaEvento e;
    e.escolhido = touro;
    EXPECT_TRUE(modulo.aplicarEvento(*c, e).aplicado);
    // The accepted sire is read from the module's current animal, not from ANIMAIS: the event
    // changes the animal in memory until it is saved.
    EXPECT_EQ(modulo.animal().inteiro("FG_ID_PAI"), touro);
}

// Re-tagging is offered while the animal has no history. Once a weighing is recorded, the same
// card gives RemarcacaoRecusada.
TEST_F(ModuloManejoTeste, RemarcacaoDeAnimalComHistoricoRecusada)
{
    vaca(QStringLiteral("982000000000080"));
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000080")).acao, AcaoTag::Animal);
    EXPECT_EQ(modulo.processarTag(QStringLiteral("REMARCA")).acao, AcaoTag::Remarcacao);
    ASSERT_TRUE(modulo.gravarPesagem(300, QVariant(), false).aplicado);
    EXPECT_EQ(modulo.processarTag(QStringLiteral("REMARCA")).acao, AcaoTag::RemarcacaoRecusada);
}

// A death sets category 5, writes one movement of TIPO "1" to category 5 and one DADOS_SANITARIOS
// row of TIPO "0", event 84, from category 6. It also rewrites COD_ANIMAL, replacing the first
// three characters, "999", with "(A)" and keeping the length at 15. A farm-exit card then moves
// the animal to the card's option 90.
TEST_F(ModuloManejoTeste, MorteLiberaONumeroESaidaLevaAFazendaDoCartao)
{
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
                            "(90, 'VIZ', 'VIZINHO', 'N')");
    cartao("MORTE", tarefa::Morte);
    cartao("SAIDA", tarefa::SaidaFazenda, 90);
    const int morta = vaca(QStringLiteral("999000000000090"));
    ASSERT_EQ(modulo.processarTag(QStringLiteral("999000000000090")).acao, AcaoTag::Animal);
    // The death is written as soon as aplicarEvento succeeds; the checks below need no save or
    // further tag read.
    ASSERT_TRUE(modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QStringLiteral("MORTE"))).aplicado);
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(morta)), 5);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(morta)).toString(),
              QStringLiteral("(A)000000000090"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 AND TIPO = '1' AND "
                                    "FG_ID_CATEGORIA_ATUAL = 5").arg(morta)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '0' AND "
                                    "FG_ID_EVENTO = 84 AND ID_CATEGORIA_ANTERIOR = 6").arg(morta)), 1);

    const int vendida = vaca(QStringLiteral("982000000000091"));
    // Reading the next tag also saves the dead animal. Its movement count must still be one.
    ASSERT_EQ(modulo.processarTag(QStringLiteral("982000000000091")).acao, AcaoTag::Animal);
    // The saved death wrote no second category movement.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1").arg(morta)), 1);
    // The curral is not active in this test. The exit comes from the SAIDA card alone, with origin
    // 1 and the card's destination 90.
    ASSERT_TRUE(modulo.aplicarEvento(*LerCartaoManejo(bd.banco(), QStringLiteral("SAIDA"))).aplicado);
    ASSERT_TRUE(modulo.gravarAnimal());
    EXPECT_EQ(contar(QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(vendida)), 90);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S' "
                                    "AND FG_ID_ORIGEM = 1 AND FG_ID_DESTINO = 90").arg(vendida)), 1);
}
