// The main window's animal commands on a farm database: a new animal's
// number and the copy of the last one, the delete with its refusals and its
// one transaction, the print button that waits for its window, and the CSV
// export of a list.
#include "tests/support/bancoteste.h"
#include "core/tests/mensagens_registro.h"
#include "tests/support/meiocheio.h"

#include "core/base/codificacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/exportacaocsv.h"
#include "core/dados/motorbd.h"
#include "core/janelas/botoes.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/exportarcsv.h"
#include "core/janelas/janelaanimais.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/regras/exclusaoanimal.h"
#include "core/regras/ultimocadastro.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QDialog>
#include <QKeyEvent>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Stands in for the register's animal card: shows nothing, lets the test
// fill the row, then saves it as F1 does (true) or drops it as F2 does.
class CartaoFalso : public QDialog
{
    Q_OBJECT
public:
    CartaoFalso(Consulta *animais, QWidget *pai) : QDialog(pai), m_ani(animais) {}

    // Called once per exec with the card's query, and its return value chooses between saving and
    // cancelling. When no callback is set, exec never saves.
    std::function<bool(Consulta &)> aoMostrar;
    // Each HabilitarCamposAnimal call appends its argument, so a test sees both how many times and
    // in what order the fields were switched; an insert expects {true}, and viewing animal 1 then
    // 2 expects {false, true}.
    std::vector<bool> habilitacoes;
    // The row as the default composition found it, once per call.
    std::vector<std::pair<QDate, int>> composicoes;

    // Replaces the modal loop. Rejected comes back both when the callback declines and when
    // GravarRegistro fails; in both cases a row still being edited is cancelled, so the query
    // never stays in an edit state after the card closes.
    int exec() override
    {
        // The && short-circuits, so an empty std::function is never called; it just counts as "do
        // not save".
        const bool gravar = aoMostrar && aoMostrar(*m_ani);
        if (gravar && GravarRegistro(*m_ani)) {
            // Set only after GravarRegistro succeeds, before Accepted is returned.
            AnimalGravado = true;
            return Accepted;
        }
        // Cancels only while the query is editing, so a query that has already left the edit state
        // is not touched.
        if (m_ani->editando())
            CancelarRegistro(*m_ani);
        return Rejected;
    }

public slots:
    void HabilitarCamposAnimal(bool habilitar) { habilitacoes.push_back(habilitar); }
    // Reads the two columns when the slot runs, not when the card opens, so the pair holds
    // whatever the copy wrote into the row; the copy test expects (2024-05-01, 3).
    void AplicarComposicaoPadrao()
    {
        composicoes.emplace_back(m_ani->valor(u"DATA_NASCIMENTO"_qs).toDate(),
                                 m_ani->valor(u"FG_ID_CATEGORIA"_qs).toInt());
    }

private:
    // Not owned: the query belongs to the fixture's dm, and TearDown deletes the card before the
    // fixture's members are destroyed.
    Consulta *m_ani;
};

// Stands in for the reports' filter window.
class FiltroFalso : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Counts the exec calls; staying at 0 shows the filter was built but never shown.
    int exibicoes = 0;
    QString tipoListagem;
    // Copies the global TipoListagem at show time, so the test sees the value the print command
    // set just before opening the filter, not the value the test set earlier.
    int exec() override
    {
        ++exibicoes;
        tipoListagem = TipoListagem;
        return Rejected;
    }
};

// Each test gets a fresh test database, farm 1, the fake card registered under the animal card's
// class name, lots 11 and 12, and place 21.
class ComandosAnimais : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any SQL runs if the test database could not be prepared, and
        // prints its error.
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        PastaPrograma = banco.pasta();
        IdFazenda = 1;
        // The factory captures this, so whenever the registry builds the card class it gets a
        // CartaoFalso bound to this test's dm.qrANI.
        RegistroJanelas::global().registrar(QLatin1String(ClasseCartaoAnimal),
                                            [this](QWidget *p) { return new CartaoFalso(dm.qrANI, p); });
        // Lot 11, lot 12 and place 21 are the ids the copy test writes into the card and expects
        // to see again.
        executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'LOTE UM')"_qs);
        executar(u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'LOTE DOIS')"_qs);
        executar(u"INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (21, 'P1', 'PASTO UM')"_qs);
    }
    void TearDown() override
    {
        // Deletes the card instance the registry holds (deleting a null pointer is a no-op in
        // C++), so no card tied to this test's query carries over into the next test.
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        // The print and menu tests register a window that lives on their own stack, so the global
        // pointer is cleared before that window is gone.
        DefinirJanelaPrincipal(nullptr);
    }

    void executar(const QString &sql) { executarSql(banco.banco(), sql); }
    // Reads the first column of the first row as an int; the callers pass COUNT(*) queries.
    int contar(const QString &sql) { return valorUnico(banco.banco(), sql).toInt(); }
    CartaoFalso *cartao()
    {
        // qobject_cast gives nullptr if the registry hands back something other than a
        // CartaoFalso.
        return qobject_cast<CartaoFalso *>(RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal)));
    }
    // Inserts an animal with code 'C<id>' and name 'N<id>'. Extra columns and values are joined
    // with a leading comma only when they are not empty, and the values must be SQL literals:
    // animal(8, "FG_ID_PAI", "7") runs "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME,
    // FG_ID_PAI) VALUES (8, 'C8', 'N8', 7)", and a string needs its own quotes, as in "'S'".
    void animal(int id, const QString &extras = QString(), const QString &valores = QString())
    {
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME%1) VALUES (%2, 'C%2', 'N%2'%3)"_qs.arg(
            extras.isEmpty() ? QString() : u", "_qs + extras, QString::number(id),
            valores.isEmpty() ? QString() : u", "_qs + valores));
    }

    // Declared before dm because members are initialized in declaration order, and dm is built
    // from banco's connection name.
    BancoTeste banco;
    TdmBovanta dm{banco.nomeConexao()};
    // Captures the messages and dialogs the commands raise; gravador is a shortcut to its message
    // recorder.
    Gravadores gravadores;
    GravadorMensagens &gravador = gravadores.mensagens;
};

TEST_F(ComandosAnimais, ANewAnimalWithoutANumberIsSavedWithItsKeyInFifteenDigits)
{
    // Puts the generator's current value at 122, so the next key it issues is 123. The animal has
    // no number of its own, so its code becomes that key padded to 15 digits: 123 gives
    // "000000000000123".
    executar(u"SET GENERATOR GEN_ANIMAL TO 122"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    cartao()->aoMostrar = [](Consulta &a) {
        EXPECT_EQ(a.estado(), Consulta::Inserindo);
        return true;
    };
    // The callback returns true, so the card saves the row and the command reports success.
    EXPECT_TRUE(IncluirAnimal(*dm.qrANI, banco.banco(), 1));
    EXPECT_EQ(valorUnico(banco.banco(), u"SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 123"_qs).toString(),
              u"000000000000123"_qs);
    EXPECT_EQ(cartao()->habilitacoes, (std::vector<bool>{true}));
    // The title is text 170 followed by text 190 in parentheses, which is the form an insert uses;
    // viewing and editing use other texts in the next test.
    EXPECT_EQ(cartao()->windowTitle(), TextoIdioma(170) + u" ("_qs + TextoIdioma(190) + u")"_qs);
}

TEST_F(ComandosAnimais, TheLastSavedAnimalIsCopiedIntoTheNextWhenTheFarmAsks)
{
    // Sets the copy flag on every farm row, including farm 1.
    executar(u"UPDATE FAZENDAS SET USAR_ULTIMO_CAD = 'S'"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    // Kept across the three IncluirAnimal calls; it holds what the last saved animal left behind.
    DadosUltimoCadastro ultimo;
    // Fetched once, so its composicoes vector piles up across all three calls.
    CartaoFalso *c = cartao();

    // The first animal: nothing to copy yet, no default composition.
    c->aoMostrar = [](Consulta &a) {
        EXPECT_TRUE(a.nulo(u"FG_ID_LOTE"_qs));
        a.definirValor(u"FG_ID_LOTE"_qs, 11);
        a.definirValor(u"FG_ID_LOCAL"_qs, 21);
        a.definirValor(u"FG_ID_CATEGORIA"_qs, 3);
        a.definirValor(u"DATA_NASCIMENTO"_qs, QDate(2024, 5, 1));
        a.definirValor(u"SEXO"_qs, u"F"_qs);
        a.definirValor(u"ORIGEM"_qs, u"C"_qs);
        a.definirValor(u"DATA_COMPRA"_qs, QDate(2024, 6, 2));
        a.definirValor(u"VALOR_COMPRA"_qs, 1500.5);
        a.definirValor(u"APARTE"_qs, u"S"_qs);
        a.definirValor(u"FG_ID_MOTIVO_APARTE"_qs, 1);
        return true;
    };
    // The first insert: nothing has been remembered yet, so no default composition is requested
    // and the saved lot and farm become the remembered values.
    ASSERT_TRUE(IncluirAnimal(*dm.qrANI, banco.banco(), 1, &ultimo));
    EXPECT_TRUE(c->composicoes.empty());
    EXPECT_EQ(ultimo.lote, 11);
    EXPECT_EQ(ultimo.fazenda, 1);

    // The next one starts as the first was saved, and gets the default
    // composition for that birth date and category. It is cancelled after
    // a change: what is remembered stays.
    QVariantMap visto;
    c->aoMostrar = [&visto](Consulta &a) {
        for (const char *coluna : {"FG_ID_LOTE", "FG_ID_LOCAL", "FG_ID_CATEGORIA", "DATA_NASCIMENTO", "SEXO", "ORIGEM",
                                   "DATA_COMPRA", "VALOR_COMPRA", "APARTE", "FG_ID_MOTIVO_APARTE", "FG_ID_FAZENDA",
                                   "FG_ID_REBANHO", "COD_ANIMAL"})
            visto.insert(QLatin1String(coluna), a.valor(QLatin1String(coluna)));
        a.definirValor(u"FG_ID_LOTE"_qs, 12);
        return false;
    };
    EXPECT_FALSE(IncluirAnimal(*dm.qrANI, banco.banco(), 1, &ultimo));
    EXPECT_EQ(visto.value(u"FG_ID_LOTE"_qs).toInt(), 11);
    EXPECT_EQ(visto.value(u"FG_ID_LOCAL"_qs).toInt(), 21);
    EXPECT_EQ(visto.value(u"FG_ID_CATEGORIA"_qs).toInt(), 3);
    EXPECT_EQ(visto.value(u"DATA_NASCIMENTO"_qs).toDate(), QDate(2024, 5, 1));
    EXPECT_EQ(visto.value(u"SEXO"_qs).toString(), u"F"_qs);
    EXPECT_EQ(visto.value(u"ORIGEM"_qs).toString(), u"C"_qs);
    EXPECT_EQ(visto.value(u"DATA_COMPRA"_qs).toDate(), QDate(2024, 6, 2));
    EXPECT_DOUBLE_EQ(visto.value(u"VALOR_COMPRA"_qs).toDouble(), 1500.5);
    EXPECT_EQ(visto.value(u"APARTE"_qs).toString(), u"S"_qs);
    EXPECT_EQ(visto.value(u"FG_ID_MOTIVO_APARTE"_qs).toInt(), 1);
    EXPECT_EQ(visto.value(u"FG_ID_FAZENDA"_qs).toInt(), 1);
    EXPECT_TRUE(visto.value(u"FG_ID_REBANHO"_qs).isNull());   // none remembered, none written
    // The code is still generated, so the copy does not carry COD_ANIMAL over.
    EXPECT_EQ(visto.value(u"COD_ANIMAL"_qs).toString().size(), 15);
    // Exactly one composition request: this one, made with the copied birth date and category.
    ASSERT_EQ(c->composicoes.size(), 1u);
    EXPECT_EQ(c->composicoes[0], std::make_pair(QDate(2024, 5, 1), 3));
    EXPECT_EQ(ultimo.lote, 11);
    // Only the first animal was ever saved.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS"_qs), 1);

    // A farm that does not ask: the new animal starts with the defaults only.
    executar(u"UPDATE FAZENDAS SET USAR_ULTIMO_CAD = 'N'"_qs);
    // Cleared so nothing from the copy run can satisfy the checks below.
    visto.clear();
    c->aoMostrar = [&visto](Consulta &a) {
        visto.insert(u"FG_ID_LOTE"_qs, a.valor(u"FG_ID_LOTE"_qs));
        visto.insert(u"APARTE"_qs, a.valor(u"APARTE"_qs));
        visto.insert(u"DATA_NASCIMENTO"_qs, a.valor(u"DATA_NASCIMENTO"_qs));
        return false;
    };
    EXPECT_FALSE(IncluirAnimal(*dm.qrANI, banco.banco(), 1, &ultimo));
    // With the flag set to 'N' the row has no lot, APARTE keeps its 'N' default, the birth date
    // defaults to today, and no further composition request is added.
    EXPECT_TRUE(visto.value(u"FG_ID_LOTE"_qs).isNull());
    EXPECT_EQ(visto.value(u"APARTE"_qs).toString(), u"N"_qs);
    EXPECT_EQ(visto.value(u"DATA_NASCIMENTO"_qs).toDate(), QDate::currentDate());
    EXPECT_EQ(c->composicoes.size(), 1u);
}

TEST_F(ComandosAnimais, TheCopyWritesOnlyWhatWasRememberedAndAsksForTheCompositionWithBirthAndCategory)
{
    ASSERT_TRUE(dm.qrANI->abrir());
    struct Caso
    {
        const char *nome;
        QDate nascimento;
        int categoria;
        bool composicao;
    };
    // A composition is requested only when the remembered birth date is valid and the category is
    // not 0; missing either one returns false.
    const Caso casos[] = {
        {"birth date and category", QDate(2023, 1, 9), 2, true},
        {"no birth date", QDate(), 2, false},
        {"no category", QDate(2023, 1, 9), 0, false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // A fresh record per case, with only the birth date and category filled in.
        DadosUltimoCadastro u;
        u.dataNascimento = k.nascimento;
        u.categoria = k.categoria;
        ASSERT_TRUE(dm.qrANI->inserir());
        // A known date is put in first, so the case with an invalid remembered date can show that
        // the existing date is left alone.
        dm.qrANI->definirValor(u"DATA_NASCIMENTO"_qs, QDate(2020, 1, 1));
        // Mode 1 writes the remembered values into the current row and returns whether a
        // composition should be requested.
        EXPECT_EQ(LembrarUltimoCadastro(1, u, *dm.qrANI), k.composicao);
        EXPECT_EQ(dm.qrANI->valor(u"DATA_NASCIMENTO"_qs).toDate(), k.nascimento.isValid() ? k.nascimento : QDate(2020, 1, 1));
        // Category 0 is written as no value, so the column stays null.
        EXPECT_EQ(dm.qrANI->valor(u"FG_ID_CATEGORIA"_qs).isNull(), k.categoria == 0);
        // Nothing else was remembered: the table's defaults stay, the rest empty.
        EXPECT_EQ(dm.qrANI->valor(u"SEXO"_qs).toString(), u"M"_qs);
        EXPECT_EQ(dm.qrANI->valor(u"APARTE"_qs).toString(), u"N"_qs);
        EXPECT_TRUE(dm.qrANI->nulo(u"FG_ID_LOTE"_qs));
        EXPECT_TRUE(dm.qrANI->nulo(u"VALOR_COMPRA"_qs));
        EXPECT_TRUE(dm.qrANI->nulo(u"DATA_COMPRA"_qs));
        // Each case is cancelled, so nothing is saved and the next case starts a fresh insert.
        dm.qrANI->cancelar();
    }

    // Mode 0 reads nulls as none.
    animal(40);
    // Animal 40 was inserted with plain SQL, so the query is refreshed before locating it.
    ASSERT_TRUE(dm.qrANI->atualizar());
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 40));
    DadosUltimoCadastro lido;
    // Seeded with 99 to show that reading overwrites the field: a null lot column becomes 0.
    lido.lote = 99;
    EXPECT_FALSE(LembrarUltimoCadastro(0, lido, *dm.qrANI));
    EXPECT_EQ(lido.lote, 0);
    EXPECT_FALSE(lido.dataNascimento.isValid());
    EXPECT_FALSE(lido.aparte);
}

TEST_F(ComandosAnimais, ViewingADeadOrSoldAnimalOpensTheCardReadOnly)
{
    // Animal 1 gets category 5 and animal 2 category 3; the checks below expect animal 1's card to
    // be the read-only one.
    animal(1, u"FG_ID_CATEGORIA"_qs, u"5"_qs);
    animal(2, u"FG_ID_CATEGORIA"_qs, u"3"_qs);
    ASSERT_TRUE(dm.qrANI->abrir());
    QStringList titulos;
    cartao()->aoMostrar = [this, &titulos](Consulta &a) {
        // Both cards open with the query editing, the read-only one included; only the field
        // switching and the title differ.
        EXPECT_EQ(a.estado(), Consulta::Editando);
        titulos << cartao()->windowTitle();
        return false;
    };
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    EditarAnimal(*dm.qrANI);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 2));
    EditarAnimal(*dm.qrANI);
    EXPECT_EQ(cartao()->habilitacoes, (std::vector<bool>{false, true}));
    // The dead animal's card is a view, the other an edit.
    EXPECT_EQ(titulos, (QStringList{TextoIdioma(170) + u" ("_qs + TextoIdioma(632) + u")"_qs,
                                    TextoIdioma(170) + u" ("_qs + TextoIdioma(289) + u")"_qs}));
    // Exactly one message, number 2, is recorded across the two views.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{2}));
    // The rejected card cancelled the edit, so the query is back to browsing.
    EXPECT_EQ(dm.qrANI->estado(), Consulta::Navegando);
}

// Deleting: who is refused (and never asked), and what goes with the animal.
class ExclusaoAnimal : public ComandosAnimais
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database, the farm and the card registration exist
        // before the animals are added.
        ComandosAnimais::SetUp();
        // 1: registered through the card (its entry row) with a composition.
        animal(1);
        executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, FG_ID_DESTINO) VALUES (1, 1, 'E', 1)"_qs);
        executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (1, 1, 1, 0.5)"_qs);
        executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (2, 1, 2, 0.5)"_qs);
        // Composition 3 belongs to animal 2, so deleting animal 1 leaves one composition row in
        // the table.
        executar(u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (3, 2, 1, 1)"_qs);
        animal(2, u"TEM_MOVIMENTO"_qs, u"'S'"_qs);
        animal(3);
        // Animal 3 has a weighing, and animal 4 has a milk record whose key column is FG_ANIMAL
        // rather than FG_ID_ANIMAL.
        executar(u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, PESO) VALUES (1, 3, 250)"_qs);
        animal(4);
        executar(u"INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, PRODUCAO) VALUES (1, 4, 12)"_qs);
        animal(5);
        // Animal 5 has an entry and an exit, and animal 6's entry carries a session.
        executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO) VALUES (5, 5, 'E')"_qs);
        executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO) VALUES (6, 5, 'S')"_qs);
        animal(6);
        executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, FG_ID_SESSAO) VALUES (7, 6, 'E', 1)"_qs);
        animal(7);
        // Animal 7 is the sire of animal 8; in the covering, 10 is the animal and 9 the bull.
        // Animal 11 has nothing and stays, which makes 11 animals in all.
        animal(8, u"FG_ID_PAI"_qs, u"7"_qs);
        animal(9);
        animal(10);
        executar(u"INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, FG_ID_TOURO) VALUES (1, 10, 9)"_qs);
        animal(11);
        // The query is opened after every insert, so it holds all 11 animals.
        ASSERT_TRUE(dm.qrANI->abrir());
    }
    bool existe(int id) { return contar(u"SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(id)) == 1; }
};

TEST_F(ExclusaoAnimal, AnAnimalWithRecordsOrOffspringIsRefusedWithoutAQuestion)
{
    struct Caso
    {
        const char *nome;
        int id;
        unsigned mensagem;
    };
    const Caso casos[] = {
        {"marked as having movements", 2, 3},
        {"a weighing", 3, 3},
        {"a milk record", 4, 3},
        {"an exit besides its entry", 5, 3},
        {"an entry within a work session", 6, 3},
        {"sire of another animal", 7, 204},
        {"bull of a covering", 9, 204},
        {"a covering of her own", 10, 3},
    };
    // Every question defaults to Yes, so any refusal below comes from the rules and not from a No.
    gravador.respostaPadraoPergunta = RespostaSim;
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // Cleared per case, so the check sees that case's messages alone.
        gravador.limpar();
        ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, k.id));
        EXPECT_FALSE(ExcluirAnimal(*dm.qrANI));
        // Only the refusal message is recorded: no question number appears, so the user was never
        // asked. Cases expect message 3 or 204.
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{k.mensagem}));
        EXPECT_TRUE(existe(k.id));
    }
    // No current animal.
    gravador.limpar();
    // A filter that matches no animal leaves the query with no current row, which gives message 62
    // and deletes nothing.
    ASSERT_TRUE(dm.qrANI->definirFiltro(u"ANIMAIS.ID_ANIMAL = -1"_qs));
    ASSERT_TRUE(dm.qrANI->atualizar());
    EXPECT_FALSE(ExcluirAnimal(*dm.qrANI));
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{62}));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS"_qs), 11);
}

TEST_F(ExclusaoAnimal, TheAnimalGoesWithItsCompositionAndEntryRowOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    gravador.respostas = {RespostaNao};
    // The No answer comes first: the command returns false and animal 1 stays.
    EXPECT_FALSE(ExcluirAnimal(*dm.qrANI));
    EXPECT_TRUE(existe(1));

    gravador.respostas = {RespostaSim};
    EXPECT_TRUE(ExcluirAnimal(*dm.qrANI));
    // 116 appears twice, once for each attempt, because the recorder is not cleared between them.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{116, 116}));
    EXPECT_FALSE(existe(1));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = 1"_qs), 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = 1"_qs), 0);
    // Another animal's rows are untouched.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS"_qs), 1);
    // Rows 5, 6 and 7 of animals 5 and 6 remain, and the composition count counts animal 2's row.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS"_qs), 3);
    // The deleted key no longer maps to any row of the open query.
    EXPECT_EQ(dm.qrANI->linhaDaChave(1), -1);
}

TEST_F(ExclusaoAnimal, AFailedAnimalDeleteKeepsItsCompositionAndShowsTheError)
{
    executar(u"CREATE EXCEPTION E_FALHA_TESTE 'falha injetada'"_qs);
    // The trigger raises before the delete, so the animal delete fails after the user has agreed.
    executar(u"CREATE TRIGGER T_FALHA_TESTE FOR ANIMAIS BEFORE DELETE AS BEGIN EXCEPTION E_FALHA_TESTE; END"_qs);
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    gravador.respostas = {RespostaSim};
    EXPECT_FALSE(ExcluirAnimal(*dm.qrANI));
    ASSERT_EQ(gravador.textos.size(), 1u);
    // The database's exception text reaches the one message shown.
    EXPECT_TRUE(gravador.textos[0].texto.contains(u"falha injetada"_qs));
    EXPECT_TRUE(existe(1));
    // The composition and entry rows are still there, so they were removed in the same transaction
    // as the animal and rolled back with it.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = 1"_qs), 2);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = 1"_qs), 1);
    EXPECT_GE(dm.qrANI->linhaDaChave(1), 0);
}

TEST_F(ExclusaoAnimal, AnAnimalAnotherUserHoldsIsNotDeletedAndSaysSo)
{
    // A second connection under another name, standing in for another user's session.
    QSqlDatabase outro = QSqlDatabase::cloneDatabase(banco.banco(), u"outro_usuario"_qs);
    // A server database needs credentials, which come from the environment; otherwise the clone
    // keeps the original's settings.
    if (BancoTeste::modoServidor()) {
        outro.setUserName(qEnvironmentVariable("BOVANTA_TEST_FB_USER"));
        outro.setPassword(qEnvironmentVariable("BOVANTA_TEST_FB_PASSWORD"));
    }
    ASSERT_TRUE(outro.open()) << outro.lastError().text().toStdString();
    DefinirEsperaBloqueio(1);
    ASSERT_TRUE(outro.transaction());
    // The uncommitted update inside an open transaction keeps animal 1 locked against this
    // session.
    executarSql(outro, u"UPDATE ANIMAIS SET NOME = 'DELE' WHERE ID_ANIMAL = 1"_qs);

    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    gravador.respostas = {RespostaSim};
    EXPECT_FALSE(ExcluirAnimal(*dm.qrANI));
    // The user is asked (116) and the delete is then reported as in use.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{116, MensagemExclusaoEmUso}));
    ASSERT_TRUE(outro.rollback());
    DefinirEsperaBloqueio(5);
    EXPECT_TRUE(existe(1));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = 1"_qs), 2);
    outro.close();
    // The handle is dropped before removeDatabase, because Qt expects no QSqlDatabase object to
    // still refer to a connection when it is removed.
    outro = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"outro_usuario"_qs);
}

TEST_F(ComandosAnimais, PrintWaitsForTheReportFilterAndNeedsACurrentAnimal)
{
    // (Run once in this program: the filter, once registered, stays.)
    TfmANIMAIS janela;
    DefinirJanelaPrincipal(&janela);
    janela.show();
    // No report filter is registered yet, so print starts disabled while include and delete do
    // not.
    EXPECT_FALSE(janela.btIMP->isEnabled());
    EXPECT_TRUE(janela.btINC->isEnabled());
    EXPECT_TRUE(janela.btEXC->isEnabled());
    // Unlocking the buttons after another window does not wake it up.
    BloquearBotoesPrincipais(true);
    BloquearBotoesPrincipais(false);
    HabilitarBotoes(&janela, false);
    HabilitarBotoes(&janela, true);
    EXPECT_FALSE(janela.btIMP->isEnabled());
    EXPECT_TRUE(janela.btEDT->isEnabled());
    EXPECT_FALSE(ImprimirAnimais(*dm.qrANI));
    // Its key does nothing either; the others still run their command.
    std::vector<int> comandos;
    QObject::connect(&janela, &TfmANIMAIS::comandoAnimal, [&comandos](int n) { comandos.push_back(n); });
    // F4 and then F3 are sent to the close button; only command 3 is emitted, so one of the two
    // keys is ignored like the print button.
    for (int t : {int(Qt::Key_F4), int(Qt::Key_F3)}) {
        QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
        QApplication::sendEvent(janela.btFEC, &e);
    }
    EXPECT_EQ(comandos, (std::vector<int>{3}));

    FiltroFalso *filtro = nullptr;
    // The factory keeps a pointer to the filter it builds, so the test can inspect the instance
    // the print command creates.
    RegistroJanelas::global().registrar(QLatin1String(ClasseFiltroRelatorio), [&filtro](QWidget *p) {
        filtro = new FiltroFalso(p);
        return filtro;
    });
    // Availability is checked again now that a filter exists, which enables print.
    janela.atualizarDisponibilidade();
    EXPECT_TRUE(janela.btIMP->isEnabled());

    ASSERT_TRUE(dm.qrANI->abrir());
    EXPECT_FALSE(ImprimirAnimais(*dm.qrANI));   // an empty list
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{118}));
    // The filter was created even for the empty list, yet never shown.
    ASSERT_NE(filtro, nullptr);
    EXPECT_EQ(filtro->exibicoes, 0);

    animal(1);
    ASSERT_TRUE(dm.qrANI->atualizar());
    TipoListagem = u"PESAGENS"_qs;
    EXPECT_TRUE(ImprimirAnimais(*dm.qrANI));
    EXPECT_EQ(filtro->exibicoes, 1);
    EXPECT_EQ(filtro->tipoListagem, u"ANIMAIS"_qs);
    // The filter's title is text 309.
    EXPECT_EQ(filtro->windowTitle(), TextoIdioma(309));
    EXPECT_TRUE(janela.btIMP->isEnabled());
    EXPECT_TRUE(janela.btEXC->isEnabled());
}

// ---- CSV export --------------------------------------------------------------

class ExportacaoCSV : public ComandosAnimais
{
protected:
    void SetUp() override
    {
        ComandosAnimais::SetUp();
        // Animal 1 gets a date and a fractional value so their CSV formats can be checked; its
        // name is then given quotes and a semicolon to test escaping.
        animal(1, u"DATA_NASCIMENTO, VALOR_COMPRA"_qs, u"'2024-03-01', 1500.5"_qs);
        executar(u"UPDATE ANIMAIS SET NOME = 'MIMOSA \"A\"; B' WHERE ID_ANIMAL = 1"_qs);
        animal(2);
        // Animal 2's name is made null so an empty field can be checked.
        executar(u"UPDATE ANIMAIS SET NOME = NULL WHERE ID_ANIMAL = 2"_qs);
        lista.definirSQL({u"SELECT ID_ANIMAL, COD_ANIMAL, NOME, DATA_NASCIMENTO, VALOR_COMPRA"_qs, u"FROM ANIMAIS"_qs,
                          u"WHERE 1 = 1"_qs, u"ORDER BY ID_ANIMAL"_qs});
        ASSERT_TRUE(lista.abrir()) << lista.ultimoErro().text().toStdString();
        // Hiding ID_ANIMAL leaves four columns in the CSV.
        lista.definirVisivel(u"ID_ANIMAL"_qs, false);
        // Titles replace the column names in the header; columns without a title keep their names.
        lista.definirTitulo(u"COD_ANIMAL"_qs, u"Número Interno"_qs);
        lista.definirTitulo(u"NOME"_qs, u"Brinco"_qs);
    }
    QByteArray lerArquivo(const QString &caminho)
    {
        QFile f(caminho);
        // An empty array when the file cannot be opened, so a missing file compares as empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Consulta lista{banco.nomeConexao()};
    // The temporary folder and its files go away when the fixture is destroyed.
    QTemporaryDir pasta;
    // The expected header: each title quoted and followed by ';', the line ending in CRLF, and the
    // accented title in the single-byte Windows-1252 form the test name refers to.
    const QByteArray cabecalho = "\"N\xFAmero Interno\";\"Brinco\";\"DATA_NASCIMENTO\";\"VALOR_COMPRA\";\r\n";
};

TEST_F(ExportacaoCSV, EveryFieldIsQuotedWithItsQuotesDoubledInTheWindowsCodePage)
{
    // Inner quotes are doubled and the ';' inside the name stays inside its quotes. The date is
    // written dd/MM/yyyy and the decimal uses a comma, so 1500.5 becomes "1500,5". A null becomes
    // "".
    EXPECT_EQ(LinhasCSV(lista), cabecalho
                                    + "\"C1\";\"MIMOSA \"\"A\"\"; B\";\"01/03/2024\";\"1500,5\";\r\n"
                                      "\"C2\";\"\";\"\";\"\";\r\n");
    ASSERT_TRUE(lista.definirFiltro(u"ID_ANIMAL = -1"_qs));
    ASSERT_TRUE(lista.atualizar());
    // With no rows only the header is written; the text stays non-empty.
    EXPECT_EQ(LinhasCSV(lista), cabecalho);   // an empty list: the header alone
}

TEST_F(ExportacaoCSV, TheChosenFileIsWrittenWholeOrNotAtAll)
{
    const QString arquivo = pasta.filePath(u"animais.csv"_qs);
    // The fake desktop returns this path as the user's choice in the save dialog.
    gravadores.desktop->arquivoGravar = arquivo;
    EXPECT_TRUE(ExportarCSV(lista));
    // One save dialog, titled "Arquivo/archivo".
    EXPECT_EQ(gravadores.desktop->dialogosGravar, QStringList{u"Arquivo/archivo"_qs});
    // Success is reported with message 945, and the file holds the same bytes LinhasCSV returns.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{945}));
    EXPECT_EQ(lerArquivo(arquivo), LinhasCSV(lista));

    // Cancelled: nothing written, nothing said.
    gravador.limpar();
    // An empty chosen path counts as a cancelled dialog.
    gravadores.desktop->arquivoGravar.clear();
    EXPECT_FALSE(ExportarCSV(lista));
    EXPECT_TRUE(gravador.numeros().empty());

    // A folder that is not there: the reason is shown, no file appears.
    const QString semPasta = pasta.filePath(u"nao_existe/animais.csv"_qs);
    gravadores.desktop->arquivoGravar = semPasta;
    EXPECT_FALSE(ExportarCSV(lista));
    ASSERT_EQ(gravador.chamadas.size(), 1u);
    // Message 946 carries the system's reason in its extra text.
    EXPECT_EQ(gravador.chamadas[0].numero, 946u);
    EXPECT_FALSE(gravador.chamadas[0].extra.isEmpty());
    EXPECT_FALSE(QFile::exists(semPasta));

    // A full disk: the earlier file stays, the file and the system's reason
    // follow the message's last sentence.
    {
        const QByteArray anterior = lerArquivo(arquivo);
        gravador.limpar();
        gravadores.desktop->arquivoGravar = arquivo;
        // The disk limit is lifted again before the file is read back, so the read is not limited.
        LimiteTamanho disco;
        disco.encher();
        {
            LeituraCurta soLeitura;
            EXPECT_FALSE(ExportarCSV(lista));
        }
        disco.esvaziar();
        // The failed write left the earlier file exactly as it was.
        EXPECT_EQ(lerArquivo(arquivo), anterior);
        ASSERT_EQ(gravador.numeros(), (std::vector<unsigned>{946}));
        // The extra text is a space, the path with native separators, then the reason.
        EXPECT_EQ(gravador.chamadas[0].extra, u' ' + QDir::toNativeSeparators(arquivo) + u": o arquivo passou do tamanho máximo permitido"_qs);
    }

    // Rows that cannot be read: the earlier file stays as it was.
    Consulta falha(banco.nomeConexao());
    // RAZAO divides by ID_ANIMAL - 4, so fetching animal 4 fails with a division by zero. With a
    // batch size of 2, animals 1 and 2 read fine when the query opens, and the error only comes
    // while the export reads on.
    falha.definirSQL({u"SELECT I.ID_ANIMAL, I.COD_ANIMAL, 100 / (I.ID_ANIMAL - 4) AS RAZAO"_qs, u"FROM ANIMAIS I"_qs,
                      u"WHERE 1 = 1"_qs});
    falha.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
    falha.definirOrdenacoes({u"Id=I.ID_ANIMAL"_qs});
    falha.selecionarOrdenacao(1);
    falha.definirTamanhoLote(2);
    // Animals 3 to 6 are added after the list fixture opened, so only the failing query sees them,
    // which puts animal 4 in its rows.
    for (int id = 3; id <= 6; ++id)
        animal(id);
    ASSERT_TRUE(falha.abrir()) << falha.ultimoErro().text().toStdString();
    const QByteArray antes = lerArquivo(arquivo);
    gravador.limpar();
    gravadores.desktop->arquivoGravar = arquivo;
    EXPECT_FALSE(ExportarCSV(falha));
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{946}));
    // Rows that failed to read leave the earlier file untouched and show message 946.
    EXPECT_EQ(lerArquivo(arquivo), antes);
}

TEST_F(ExportacaoCSV, TheMenuExportsTheAnimalList)
{
    TfmANIMAIS janela;
    // The window is bound to dm and its list is opened before the menu exists.
    janela.ligarDados(&dm);
    ASSERT_TRUE(janela.abrirLista());
    // The program's order: the menu is built, then the main window's commands register their routine.
    MenuPrincipal menu(janela.menuBar());
    menu.construir();
    // Registers the routine behind miEXP; without it the export item would not count as available.
    LigarComandosAnimais(janela, dm);
    ASSERT_TRUE(RegistroJanelas::global().acaoDisponivel(u"miEXP"_qs));
    // Every item whose window or routine exists is usable, without opening a menu first.
    for (const ItemMenu &item : TabelaMenuPrincipal()) {
        // An item counts only if its window is registered or its routine exists; any other item is
        // skipped.
        const bool existe = (item.tipo == TipoItem::Janela && RegistroJanelas::global().disponivel(item.janela))
                            || (item.tipo == TipoItem::Acao && RegistroJanelas::global().acaoDisponivel(item.acao));
        if (!existe)
            continue;
        // Actions are looked up by the item's name, and a missing one fails with that name
        // printed.
        QAction *acao = menu.acao(item.nome);
        ASSERT_NE(acao, nullptr) << item.nome.toStdString();
        EXPECT_TRUE(acao->isEnabled()) << item.nome.toStdString();
    }
    EXPECT_TRUE(menu.acao(u"miEXP"_qs)->isEnabled());
    const QString arquivo = pasta.filePath(u"lista.csv"_qs);
    gravadores.desktop->arquivoGravar = arquivo;
    // Running the action by name goes through the same routine the menu item triggers.
    EXPECT_TRUE(RegistroJanelas::global().executarAcao(u"miEXP"_qs, u"miEXP"_qs));
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{945}));
    // Splitting on '\n' after the final CRLF leaves a last empty piece, hence four pieces for a
    // header and two animals.
    const QList<QByteArray> linhas = lerArquivo(arquivo).split('\n');
    ASSERT_EQ(linhas.size(), 4);   // header, two animals, nothing after the last line end
    // Text 64 appears quoted in the header in the Windows-1252 encoding.
    EXPECT_TRUE(linhas[0].contains("\"" + CodificarWindows1252(TextoIdioma(64)) + "\";"));
    // C1 may come on either data line, so both are checked.
    EXPECT_TRUE(linhas[1].contains("\"C1\";") || linhas[2].contains("\"C1\";")) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[3].isEmpty());
}

} // namespace

#include "test_comandosanimais.moc"
