/*
 * Tests the health rules end to end: which vaccine, medication and measure definitions may be
 * edited or deleted, how the definition lists filter, the ordered checks before a sanitary record
 * is saved, how saving moves an animal's withdrawal date, what a failed post leaves behind,
 * deleting write-offs, measure and milk rules, and the CSV export. The SaudeTeste fixture extends
 * CadastroTeste with five animals, work session 1 and events 500 and 501. Its helpers either
 * insert rows straight by SQL or, through salvar, save on the shared session data set dm.qrDAD_SAN
 * as the entry does. The RegrasSaude tests call pure functions and need no fixture.
 */
#include "register/tests/apoiocadastro.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/consulta.h"
#include "repro/definicoessanitarias.h"
#include "repro/medidas.h"
#include "repro/producaoleite.h"
#include "repro/registrossanitarios.h"

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Fixture for the database tests. Most helpers write rows by plain SQL so each test states its own
// starting data; salvar alone goes through GravarRegistroSanitario.
class SaudeTeste : public CadastroTeste
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the inserts below go into the database it prepares.
        CadastroTeste::SetUp();
        // 10 cow, 11 bull, 12 dead cow, 13 sold cow, 14 cow born 10/03/2024
        animal(10, "076000000000010", "F", 6, QDate(2020, 1, 1));
        animal(11, "076000000000011", "M", 7, QDate(2019, 1, 1));
        animal(12, "076000000000012", "F", 5, QDate(2020, 1, 1));
        animal(13, "076000000000013", "F", 14, QDate(2020, 1, 1));
        animal(14, "076000000000014", "F", 2, QDate(2024, 3, 10));
        // Session 1 is the session that registro and salvar attach every record to.
        executar(u"INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, '2024-03-01', 'S1')"_qs);
        // vaccines 2 (0 days, fixed row) and 500 (30 days); medications 1 (30 days, fixed row) and 501 (no period)
        executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA) VALUES (500, 'AFT', 'AFTOSA', 'S', 30)"_qs);
        // The NULL CARENCIA on 501 lets the withdrawal test cover an event with no period.
        executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA, CARENCIA) VALUES (501, 'VRM', 'VERMIFUGO', 'N', NULL)"_qs);
    }
    // Inserts an animal of origin 'N' on farm 1 whose name is its id as text; the Latin-1 code and
    // sex are converted to QString before binding.
    void animal(int id, const char *cod, const char *sexo, int categoria, const QDate &nascimento)
    {
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA, DATA_NASCIMENTO) "
                 "VALUES (?, ?, ?, ?, ?, 'N', 1, ?)"_qs,
                 {id, QString::fromLatin1(cod), QString::number(id), QString::fromLatin1(sexo), categoria, nascimento});
    }
    // Adds a task card row linking a task id to an option id; the tests use it to put a definition
    // on a task card. The key comes from generator GEN_TABELA_PEAO.
    void tarefa(int tarefa, int opcao)
    {
        executar(u"INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) "
                 "VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'T', ?, ?)"_qs, {tarefa, opcao});
    }
    // Writes a sanitary record by plain SQL in session 1, without calling GravarRegistroSanitario;
    // tipo is bound as text and defaults to 2.
    void registro(int animal, int evento, const QDate &data, int tipo = 2)
    {
        executar(u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, DATA) "
                 "VALUES (GEN_ID(GEN_DADO_SANITARIO, 1), ?, 1, ?, ?, ?)"_qs,
                 {animal, QString::number(tipo), evento, data});
    }
    // A NULL DATA_CARENCIA reads back as an invalid QDate, which is how the tests express "no
    // withdrawal".
    QDate carencia(int animal)
    {
        return valor(QStringLiteral("SELECT DATA_CARENCIA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(animal)).toDate();
    }
    // A record saved as the entry saves it, on the shared data set of the work session.
    bool salvar(int tipo, int animal, int evento, const QDate &data, QSqlError *erro = nullptr)
    {
        // Every call in a test shares the one data set, so records from earlier calls stay loaded
        // in it.
        Consulta &q = *dm.qrDAD_SAN;
        // The data set is opened only once: qrSPE is opened and placed on session 1 before the
        // records condition and P01 are set. P01 therefore keeps the tipo of the first call, and
        // later calls of another kind still insert into that same data set.
        if (!q.ativa()) {
            if (!dm.qrSPE->ativa()) {
                EXPECT_TRUE(dm.qrSPE->abrir());
            }
            EXPECT_TRUE(dm.qrSPE->localizar(u"ID_SESSAO"_qs, 1));
            q.substituirCondicao(CondicaoRegistrosSessao());
            q.definirParametro(u"P01"_qs, QString::number(tipo));
            EXPECT_TRUE(q.abrir()) << q.ultimoErro().text().toStdString();
        }
        // Only animal, event and date are filled here; the kind and session 1 are passed to
        // GravarRegistroSanitario.
        EXPECT_TRUE(q.inserir());
        q.definirValor(u"FG_ID_ANIMAL"_qs, animal);
        q.definirValor(u"FG_ID_EVENTO"_qs, evento);
        q.definirValor(u"DATA"_qs, data);
        QSqlError e;
        const bool ok = GravarRegistroSanitario(q, tipo, 1, &e);
        // The error is copied out only when the caller passes a pointer.
        if (erro)
            *erro = e;
        // A refused row is cancelled so that the next call starts from a browsing data set and not
        // from a pending insert.
        if (!ok)
            q.cancelar();
        return ok;
    }
};

} // namespace

// Each case gives the refusal number expected for editing and for deleting, with 0 where the
// definition is free. Task cards block both editing and deleting, while records or measure values
// block deleting only. Vaccine 601 is named only by task 112, the medication task, so it counts as
// unused: only a card of its own kind blocks a definition. The death event may be edited but never
// deleted.
TEST_F(SaudeTeste, DefinitionsInUseAreNeitherChangedNorDeleted)
{
    // Vaccine 500 on a record, vaccine 600 on a vaccine task card, vaccine 601
    // named by the medication task only, medication 501 on a medication card,
    // medication 602 unused; measure 700 with values, 701 on its task card, 702 unused.
    executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, VACINA) VALUES (600, 'V6', 'S')"_qs);
    executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, VACINA) VALUES (601, 'V7', 'S')"_qs);
    executar(u"INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, VACINA) VALUES (602, 'M6', 'N')"_qs);
    registro(10, 500, QDate(2024, 3, 1));
    tarefa(111, 600);
    tarefa(112, 601);
    tarefa(112, 501);
    for (int id : {700, 701, 702})
        executar(u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (?, ?)"_qs, {id, QStringLiteral("M%1").arg(id)});
    // Gives measure 700 a stored value, so it is in use without any task card.
    executar(u"INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, RESPOSTA) VALUES (1, 10, 700, '3')"_qs);
    tarefa(114, 701);

    using T = TipoDefinicaoSanitaria;
    struct Caso { const char *nome; T tipo; QVariant id; unsigned editar, excluir; };
    // With no current row (a null id), both checks refuse with the same number for either kind.
    const Caso sanitarios[] = {
        {"no current row", T::Vacina, QVariant(), 62, 62},
        {"vaccine on a record", T::Vacina, 500, 0, 215},
        {"vaccine on its task card", T::Vacina, 600, 239, 215},
        {"vaccine named by the other kind's task", T::Vacina, 601, 0, 0},
        {"medication on its task card", T::Medicamento, 501, 239, 215},
        {"unused medication", T::Medicamento, 602, 0, 0},
        {"the death event", T::Medicamento, EventoMorte, 0, 215},
    };
    for (const Caso &c : sanitarios) {
        SCOPED_TRACE(c.nome);
        // banco.banco() is the test database connection; the id alone picks the row.
        EXPECT_EQ(RecusaEditarDefinicaoSanitaria(banco.banco(), c.tipo, c.id), c.editar);
        EXPECT_EQ(RecusaExcluirDefinicaoSanitaria(banco.banco(), c.tipo, c.id), c.excluir);
    }
    struct CasoMedida { const char *nome; QVariant id; unsigned editar, excluir; };
    // Measures follow the same pattern, but a card or a value blocks deletion with a number of its
    // own.
    const CasoMedida medidas[] = {
        {"no current row", QVariant(), 62, 62},
        {"measure with values", 700, 0, 204},
        {"measure on its task card", 701, 239, 219},
        {"unused measure", 702, 0, 0},
    };
    for (const CasoMedida &c : medidas) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(RecusaEditarDefinicaoMedida(banco.banco(), c.id), c.editar);
        EXPECT_EQ(RecusaExcluirDefinicaoMedida(banco.banco(), c.id), c.excluir);
    }
}

TEST_F(SaudeTeste, TheDefinitionListsNeverShowTheDeathEventAndSearchWithinTheirKind)
{
    Consulta &q = *dm.qrEVE_SAN;
    // Loads every row with buscarTudo before reading, then sorts the codes so the test does not
    // depend on the query's order.
    auto codigos = [&q] {
        q.buscarTudo();
        QStringList r;
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            r << q.valorEm(i, q.indiceColuna(u"CODIGO"_qs)).toString();
        r.sort();
        return r;
    };
    ASSERT_TRUE(q.substituirCondicao(CondicaoDefinicoesSanitarias()));
    // MarcaVacina turns the kind into the VACINA flag value the condition filters on.
    q.definirParametro(u"P00"_qs, MarcaVacina(TipoDefinicaoSanitaria::Medicamento));
    ASSERT_TRUE(q.abrir()) << q.ultimoErro().text().toStdString();
    // ANT is not inserted here; the expected list shows the death event left out of the medication
    // list.
    EXPECT_EQ(codigos(), QStringList({u"ANT"_qs, u"VRM"_qs}));
    ASSERT_TRUE(q.substituirCondicao(CondicaoBuscaDefinicoes(TipoBusca::Contem, 2, true)));
    q.definirParametro(u"P00"_qs, u"O"_qs);   // MORTE and AFTOSA hold it too, and are not listed
    // P01 keeps the search inside medications, so vaccines holding "O" stay out as well.
    q.definirParametro(u"P01"_qs, u"N"_qs);
    ASSERT_TRUE(q.abrir());
    EXPECT_EQ(codigos(), QStringList({u"ANT"_qs, u"VRM"_qs}));
    ASSERT_TRUE(q.substituirCondicao(CondicaoBuscaDefinicoes(TipoBusca::ComecaPor, 1, false)));
    q.definirParametro(u"P01"_qs, u"S"_qs);
    ASSERT_TRUE(q.abrir());
    // With P01 'S' only vaccines come back: AFT from SetUp and RAV, which this test does not
    // insert.
    EXPECT_EQ(codigos(), QStringList({u"AFT"_qs, u"RAV"_qs}));
}

// Each case leaves the later fields null, so the first check that fails wins. For example, "no
// date" names animal 10 but no date, and the refusal points at Data before any event check. An
// empty RecusaSanitaria means the record is accepted.
TEST_F(SaudeTeste, TheEntryChecksComeInOrderAndTheSameEventTwiceOnADayIsRefused)
{
    // Vaccine 500 on animal 10 on 1 March is the record that the duplicate cases collide with.
    registro(10, 500, QDate(2024, 3, 1));
    // A fixed today makes "after today" exactly one day later (21 March), while animal 14's birth
    // on 10 March refuses 9 March and accepts 10 March.
    const QDate hoje(2024, 3, 20);
    using C = CampoSanitario;
    // A null id means a new record; a set id means an existing record being changed.
    struct Caso { const char *nome; int tipo; QVariant animal, data, evento, id; RecusaSanitaria recusa; };
    const QVariant nulo;
    const Caso casos[] = {
        {"no animal", 2, nulo, nulo, nulo, nulo, {11, C::Animal}},
        {"no date", 2, 10, nulo, nulo, nulo, {12, C::Data}},
        {"dead animal", 2, 12, QDate(2024, 3, 1), nulo, nulo, {51, C::Animal}},
        {"sold animal", 2, 13, QDate(2024, 3, 1), nulo, nulo, {23, C::Animal}},
        {"before the birth", 2, 14, QDate(2024, 3, 9), nulo, nulo, {6, C::Data}},
        {"on the birth date", 2, 14, QDate(2024, 3, 10), 500, nulo, {}},
        {"after today", 2, 10, QDate(2024, 3, 21), nulo, nulo, {9, C::Data}},
        {"no medication", 1, 10, QDate(2024, 3, 1), nulo, nulo, {54, C::Evento}},
        {"no vaccine", 2, 10, QDate(2024, 3, 1), nulo, nulo, {30, C::Evento}},
        {"same vaccine, same date", 2, 10, QDate(2024, 3, 1), 500, nulo, {66, C::Animal}},
        {"same vaccine, another date", 2, 10, QDate(2024, 3, 2), 500, nulo, {}},
        {"another vaccine, same date", 2, 10, QDate(2024, 3, 1), 2, nulo, {}},
        {"same vaccine on another animal", 2, 11, QDate(2024, 3, 1), 500, nulo, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The braced list fills the request as kind, id, animal, date, event.
        EXPECT_EQ(RecusaGravarRegistroSanitario(banco.banco(), {c.tipo, c.id, c.animal, c.data, c.evento}, hoje), c.recusa);
    }
    // A record changed onto its own date and event is no duplicate of itself,
    // but changing another record onto it is.
    registro(10, 2, QDate(2024, 3, 5));
    const QVariant proprio = valor(u"SELECT ID_DADO_SANITARIO FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 500"_qs);
    const QVariant outro = valor(u"SELECT ID_DADO_SANITARIO FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 2"_qs);
    // Moving record 500 onto its own date and event still matches only itself, so nothing is
    // refused.
    EXPECT_EQ(RecusaGravarRegistroSanitario(banco.banco(), {2, proprio, 10, QDate(2024, 3, 1), 500}, hoje), RecusaSanitaria{});
    // Moving the 5 March event-2 record onto 1 March with event 500 collides with the first
    // record.
    EXPECT_EQ(RecusaGravarRegistroSanitario(banco.banco(), {2, outro, 10, QDate(2024, 3, 1), 500}, hoje).mensagem, 66u);
}

// Each case sets DATA_CARENCIA to antes, saves one record through salvar and reads the result.
// Worked numbers: 1 March plus 30 days is 31 March, later than 15 March, so the date moves. Event
// 1 on 3 March ends on 2 April, earlier than 1 May, so the date stays. With no date yet, event 1
// on 4 March gives 3 April.
TEST_F(SaudeTeste, TheWithdrawalEndOnlyEverMovesLater)
{
    struct Caso { const char *nome; QDate antes; int evento; QDate data; QDate depois; };
    const Caso casos[] = {
        {"30 days from 1 March over 15 March", QDate(2024, 3, 15), 500, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {"a later record with 0 days keeps it", QDate(2024, 3, 31), 2, QDate(2024, 3, 2), QDate(2024, 3, 31)},
        {"a shorter end never shortens it", QDate(2024, 5, 1), 1, QDate(2024, 3, 3), QDate(2024, 5, 1)},
        {"no end yet: the date plus the days", QDate(), 1, QDate(2024, 3, 4), QDate(2024, 4, 3)},
        {"no end yet and no period: the date", QDate(), 501, QDate(2024, 3, 5), QDate(2024, 3, 5)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executar(u"UPDATE ANIMAIS SET DATA_CARENCIA = ? WHERE ID_ANIMAL = 10"_qs,
                 {c.antes.isValid() ? QVariant(c.antes) : QVariant(QMetaType(QMetaType::QDate))});
        // Events 2 and 500 are vaccines and are saved as kind 2; events 1 and 501 are medications
        // and are saved as kind 1.
        const int tipo = c.evento == 2 || c.evento == 500 ? 2 : 1;
        ASSERT_TRUE(salvar(tipo, 10, c.evento, c.data));
        EXPECT_EQ(carencia(10), c.depois);
    }
    // Each record is of the work session, of its kind, with the animal's age.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_SESSAO = 1"_qs), 5);
    // The event's VACINA flag is copied onto the record, and the medication keeps kind '1'.
    EXPECT_EQ(valor(u"SELECT VACINA FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 500"_qs).toString(), u"S"_qs);
    EXPECT_EQ(valor(u"SELECT TIPO FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 501"_qs).toString(), u"1"_qs);
    EXPECT_FALSE(valor(u"SELECT RESPOSTA FROM DADOS_SANITARIOS WHERE FG_ID_EVENTO = 500"_qs).toString().isEmpty());
}

TEST_F(SaudeTeste, ARecordThatCannotBePostedLeavesTheAnimalAsItWas)
{
    // Sets a withdrawal of 10 March; a successful save of vaccine 500 on 1 March would move it to
    // 31 March.
    executar(u"UPDATE ANIMAIS SET DATA_CARENCIA = '2024-03-10' WHERE ID_ANIMAL = 10"_qs);
    // A series longer than its column: the database refuses the row.
    Consulta &q = *dm.qrDAD_SAN;
    // A valid first save opens the shared data set, so the failing insert below runs on an open
    // set.
    ASSERT_TRUE(salvar(2, 11, 2, QDate(2024, 3, 1)));
    ASSERT_TRUE(q.inserir());
    q.definirValor(u"FG_ID_ANIMAL"_qs, 10);
    q.definirValor(u"FG_ID_EVENTO"_qs, 500);
    q.definirValor(u"DATA"_qs, QDate(2024, 3, 1));
    // 40 characters are more than the SERIE column holds, so the database refuses the row.
    q.definirValor(u"SERIE"_qs, QString(40, QLatin1Char('X')));
    QSqlError erro;
    EXPECT_FALSE(GravarRegistroSanitario(q, 2, 1, &erro));
    EXPECT_TRUE(erro.isValid());
    EXPECT_EQ(q.estado(), Consulta::Inserindo);   // the row stays for the user
    // The withdrawal is unchanged and no record exists for animal 10, so the animal update did not
    // survive the failed post.
    EXPECT_EQ(carencia(10), QDate(2024, 3, 10));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = 10"_qs), 0);
    // Drops the pending row the save left for the user.
    q.cancelar();
}

TEST_F(SaudeTeste, DeletingAWriteOffLeavesTheAnimalNotClassified)
{
    // A write-off of the dead cow 12 with the death event, next to an ordinary vaccination on cow
    // 10.
    registro(12, EventoMorte, QDate(2024, 3, 1), RegistroBaixa);
    registro(10, 500, QDate(2024, 3, 1));
    Consulta &q = *dm.qrDAD_SAN;
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrSPE->localizar(u"ID_SESSAO"_qs, 1));
    ASSERT_TRUE(q.substituirCondicao(CondicaoRegistrosSessao()));
    // P01 "2" loads the vaccination records, so the current row is the one on animal 10.
    q.definirParametro(u"P01"_qs, u"2"_qs);
    ASSERT_TRUE(q.abrir());
    ASSERT_FALSE(q.vazia());
    QSqlError erro;
    // Deleting an ordinary record leaves the cow's category at 6.
    ASSERT_TRUE(ExcluirRegistroSanitario(q, RegistroVacinacao, &erro));
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 10"_qs).toInt(), 6);

    // P01 "0" followed by atualizar reloads the set with the write-off, which becomes the current
    // row.
    q.definirParametro(u"P01"_qs, u"0"_qs);
    ASSERT_TRUE(q.atualizar());
    ASSERT_FALSE(q.vazia());
    ASSERT_TRUE(ExcluirRegistroSanitario(q, RegistroBaixa, &erro));
    // Deleting the write-off sets category CategoriaAposExcluirBaixa in place of the 5 it had.
    EXPECT_EQ(valor(u"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 12"_qs).toInt(), CategoriaAposExcluirBaixa);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_SANITARIOS"_qs), 0);
}

// A number is freed only when asked to (pedido), when it is 15 characters long and when it starts
// with the maker's prefix given ("982"). The 14-character code and the 15-character code with
// another prefix are both kept.
TEST(RegrasSaude, AWriteOffFreesOnlyFifteenCharacterNumbersOfTheMaker)
{
    struct Caso { bool pedido; const char *codigo; bool libera; };
    const Caso casos[] = {
        {true, "982000000000123", true},
        {false, "982000000000123", false},
        {true, "076000000000123", false},
        {true, "98200000000012", false},
        {true, "(A)000000000123", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(LiberaNumeroAposBaixa(c.pedido, QString::fromLatin1(c.codigo), u"982"_qs), c.libera) << c.codigo;
}

TEST(RegrasSaude, AnEmptyTimeMaskIsStoredEmptyAndABadTimeIsRefused)
{
    // An empty or untouched mask gives a null QVariant, which is stored as empty. A well-formed
    // time gives its QTime. An impossible hour or a half-filled mask gives no value at all, which
    // means refused.
    EXPECT_EQ(HoraDaMascara(u"  :  "_qs), QVariant());
    EXPECT_EQ(HoraDaMascara(u""_qs), QVariant());
    EXPECT_EQ(HoraDaMascara(u"08:30"_qs), QVariant(QTime(8, 30)));
    EXPECT_FALSE(HoraDaMascara(u"25:00"_qs).has_value());
    EXPECT_FALSE(HoraDaMascara(u"12:  "_qs).has_value());
    // Only requires that "12:7 " is not accepted as an empty time.
    EXPECT_FALSE(HoraDaMascara(u"12:7 "_qs).has_value() && HoraDaMascara(u"12:7 "_qs)->isNull());
}

// Only non-blank values are written, and all rows are written in one go. Rows 0, 3 and 4 are
// filled; row 2 holds only spaces and row 1 is left untouched, so 3 rows go in. They share the
// animal, date and time and have distinct events. The return value is the count written.
TEST_F(SaudeTeste, MeasureValuesAreWrittenTogetherOrNotAtAll)
{
    for (int id : {700, 701, 702, 703, 704})
        executar(u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (?, ?)"_qs, {id, QStringLiteral("M%1").arg(id)});
    // Returns one row per measure definition, five here.
    QList<LinhaMedida> linhas = DefinicoesMedidas(banco.banco());
    ASSERT_EQ(linhas.size(), 5);
    linhas[0].valor = u"3"_qs;
    linhas[2].valor = u"  "_qs;   // blank counts as empty
    linhas[3].valor = u"7,5"_qs;
    linhas[4].valor = u"10"_qs;
    QSqlError erro;
    EXPECT_EQ(GravarMedidas(banco.banco(), 10, QDate(2024, 3, 1), QTime(9, 15), linhas, &erro), 3);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS"_qs), 3);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = 10 AND DATA = '2024-03-01' AND HORA = '09:15'"_qs), 3);
    EXPECT_EQ(contar(u"SELECT COUNT(DISTINCT FG_ID_EVENTO) FROM DADOS_MEDIDAS"_qs), 3);

    // No time: stored empty.
    QList<LinhaMedida> uma = {linhas[1]};
    uma[0].valor = u"2"_qs;
    // A null time stores HORA as NULL.
    EXPECT_EQ(GravarMedidas(banco.banco(), 11, QDate(2024, 3, 2), QVariant(), uma, &erro), 1);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = 11 AND HORA IS NULL"_qs), 1);

    // The last row fails (a value longer than the column): none is written.
    linhas[4].valor = QString(101, QLatin1Char('9'));
    EXPECT_FALSE(GravarMedidas(banco.banco(), 14, QDate(2024, 3, 11), QVariant(), linhas, &erro).has_value());
    EXPECT_TRUE(erro.isValid());
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = 14"_qs), 0);
}

TEST_F(SaudeTeste, AMeasureNameIsRequiredAndUniqueButNotAgainstItself)
{
    executar(u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (700, 'ESCORE')"_qs);
    // A null name gives 38. A blank name is refused with text in extra. A name already held by
    // another definition gives 218, whether the row is new or is 701. Saving 700 under its own
    // name, or saving a new name, is accepted.
    EXPECT_EQ(RecusaGravarDefinicaoMedida(banco.banco(), QVariant(), QVariant()).mensagem, 38u);
    EXPECT_FALSE(RecusaGravarDefinicaoMedida(banco.banco(), u" "_qs, QVariant()).extra.isEmpty());
    EXPECT_EQ(RecusaGravarDefinicaoMedida(banco.banco(), u"ESCORE"_qs, QVariant()).mensagem, 218u);
    EXPECT_EQ(RecusaGravarDefinicaoMedida(banco.banco(), u"ESCORE"_qs, 701).mensagem, 218u);
    EXPECT_EQ(RecusaGravarDefinicaoMedida(banco.banco(), u"ESCORE"_qs, 700).mensagem, 0u);
    EXPECT_EQ(RecusaGravarDefinicaoMedida(banco.banco(), u"ALTURA"_qs, QVariant()).mensagem, 0u);
}

TEST_F(SaudeTeste, ThePreviousMilkProductionIsTheLatestByDateThenTime)
{
    // With no production rows there is no previous value.
    EXPECT_FALSE(UltimaProducao(banco.banco(), 10).has_value());
    struct Linha { int id; QDate data; QVariant hora; double producao; };
    const Linha linhas[] = {
        {1, QDate(2024, 3, 2), QTime(6, 0), 11.0},
        {2, QDate(2024, 3, 3), QTime(6, 0), 12.0},
        {3, QDate(2024, 3, 3), QTime(17, 0), 13.5},   // the latest
        {4, QDate(2024, 3, 3), QVariant(QMetaType(QMetaType::QTime)), 9.0},
        {5, QDate(2024, 3, 1), QTime(23, 0), 8.0},
    };
    for (const Linha &l : linhas)
        executar(u"INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO) VALUES (?, 10, ?, ?, ?)"_qs,
                 {l.id, l.data, l.hora, l.producao});
    // Date first, then time: 3 March 17:00 beats 06:00 and the NULL-time row of the same day, and
    // 1 March 23:00 loses on date.
    auto ultima = UltimaProducao(banco.banco(), 10);
    ASSERT_TRUE(ultima.has_value());
    EXPECT_EQ(ultima->data, QDate(2024, 3, 3));
    EXPECT_DOUBLE_EQ(ultima->producao, 13.5);
    // Changing that record shows the one before it.
    ultima = UltimaProducao(banco.banco(), 10, 3);
    ASSERT_TRUE(ultima.has_value());
    EXPECT_DOUBLE_EQ(ultima->producao, 12.0);
    EXPECT_FALSE(UltimaProducao(banco.banco(), 11).has_value());
}

TEST_F(SaudeTeste, MilkIsRecordedOnlyForLiveFemales)
{
    // The cows offered: the picker's condition for milk, and the code typed.
    const CondicaoPesquisaAnimal leite = CondicaoDoChamador(ChamadorPesquisaAnimal::Leite);
    EXPECT_TRUE(LocalizarAnimalOferecido(banco.banco(), u"076000000000010"_qs, leite).has_value());
    EXPECT_FALSE(LocalizarAnimalOferecido(banco.banco(), u"076000000000011"_qs, leite).has_value());   // bull
    EXPECT_FALSE(LocalizarAnimalOferecido(banco.banco(), u"076000000000012"_qs, leite).has_value());   // dead
    EXPECT_FALSE(LocalizarAnimalOferecido(banco.banco(), u"076000000000013"_qs, leite).has_value());   // sold

    const QVariant nulo;
    struct Caso { const char *nome; QVariant vaca, data, producao; unsigned recusa; };
    // A missing cow, date or production all give 240; a dead or sold cow gives 51.
    const Caso casos[] = {
        {"complete", 10, QDate(2024, 3, 1), 12.5, 0},
        {"no cow", nulo, QDate(2024, 3, 1), 12.5, 240},
        {"no date", 10, nulo, 12.5, 240},
        {"no production", 10, QDate(2024, 3, 1), nulo, 240},
        {"nothing", nulo, nulo, nulo, 240},
        {"dead cow", 12, QDate(2024, 3, 1), 12.5, 51},
        {"sold cow", 13, QDate(2024, 3, 1), 12.5, 51},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RecusaGravarProducao(banco.banco(), c.vaca, c.data, c.producao), c.recusa) << c.nome;
    // The second argument is the category. No current row gives 62; categories 5 and 14, those of
    // the dead and the sold cow in SetUp, give 51; 6 is accepted.
    EXPECT_EQ(RecusaEditarProducao(QVariant(), 6), 62u);
    EXPECT_EQ(RecusaEditarProducao(1, 5), 51u);
    EXPECT_EQ(RecusaEditarProducao(1, 14), 51u);
    EXPECT_EQ(RecusaEditarProducao(1, 6), 0u);
}

TEST_F(SaudeTeste, TheCsvExportQuotesEveryFieldSoSeparatorsAndQuotesReadBack)
{
    // The name holds the separator ';' and double quotes, which the export must escape.
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) VALUES (20, 'X1', 'MIMOSA; \"A\"', 'F', 6)"_qs);
    executar(u"INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO) VALUES (1, 20, '2024-03-01', '06:30', 12.5)"_qs);
    // A standalone query on the test connection, opened with the milk production SQL.
    Consulta q(banco.nomeConexao());
    q.definirSQL(SqlProducaoLeite());
    ASSERT_TRUE(q.abrir()) << q.ultimoErro().text().toStdString();
    // Only the five columns made visible are exported, in the query's order.
    for (const QString &c : q.colunas())
        q.definirVisivel(c, c == u"COD_ANIMAL"_qs || c == u"NOME"_qs || c == u"DATA"_qs || c == u"HORA"_qs || c == u"PRODUCAO"_qs);
    q.definirTitulo(u"NOME"_qs, u"Nome"_qs);
    // Every field is quoted with inner quotes doubled, and each field is followed by ';' including
    // the last. Rows end in CRLF, the header uses a title where one is set ("Nome"), the date
    // reads as 01/03/2024 and the decimal uses a comma.
    const QByteArray csv = LinhasCSV(q);
    EXPECT_EQ(csv, QByteArray("\"COD_ANIMAL\";\"Nome\";\"DATA\";\"HORA\";\"PRODUCAO\";\r\n"
                              "\"X1\";\"MIMOSA; \"\"A\"\"\";\"01/03/2024\";\"06:30\";\"12,5\";\r\n"));
}
