// The reproduction windows on a farm database inside a work session: the
// covering and insemination entries and lists, the diagnoses and the
// gestation dialog, driven as the keys drive them, with the message boxes
// answered by a recorder.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "tests/support/gravadormensagens.h"
#include "repro/tfmcadcoberturas.h"
#include "repro/tfmcaddiagnosticos.h"
#include "repro/tfmcoberturas.h"
#include "repro/tfmdiagnosticos.h"
#include "repro/tfmtmpgestacao.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/regras/coberturas.h"
#include "core/regras/controlelista.h"
#include "core/regras/listaanimais.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Ids of the rows that SetUp writes by hand. Morta is the female whose covering the edit test
// expects to open for viewing only; Sessao is the work session that every covering written by
// cobertura() belongs to.
constexpr int Vaca = 501, Morta = 502, Touro = 601, Sessao = 11;

class JanelasReproducao : public ::testing::Test
{
protected:
    // Every test starts from the program prepared on a fresh test database, with three animals and
    // one work session. An ASSERT failing here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        teste::PrepararProgramaTeste(bd, dm);
        Pais = QStringLiteral("br");
        // Vaca's birth date, five years back, is the base of the IDADE check in the first test.
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, DATA_NASCIMENTO) "
                                "VALUES (?, 'V501', 'MIMOSA', 'F', 17, ?)"),
                 {Vaca, hoje.addYears(-5)});
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                                "VALUES (?, 'V502', 'ESTRELA', 'F', 5)"),
                 {Morta});
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                                "VALUES (?, 'T601', 'TROVAO', 'M', 7)"),
                 {Touro});
        executar(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                                "VALUES (?, CURRENT_DATE, CURRENT_TIME, 'REPRODUCAO')"),
                 {Sessao});
        // The work-session list's current row is the session the windows work in.
        ASSERT_TRUE(dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), Sessao));
    }
    void TearDown() override
    {
        // Closes what PrepararProgramaTeste opened in SetUp, so the next test starts clean.
        teste::FecharProgramaTeste();
    }

    // Runs on the test's own connection, binding the values in order to the "?" markers.
    void executar(const QString &sql, const QVariantList &valores = {}) { executarSql(bd.banco(), sql, valores); }

    // Writes a covering straight to the table, skipping the windows, in Sessao. The case names
    // further down use CONTROLE '0' for open, '1' for closed by a later covering, '2' for
    // pregnant, '3' for calved and '4' for aborted.
    int cobertura(int femea, const QDate &data, int numero, char controle, char tipo = '0')
    {
        // The first id is 8001, because ultimo starts at 8000 and is incremented before use.
        const int id = ++ultimo;
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO, "
                                "FG_ID_SESSAO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, femea, data, numero, QString(QLatin1Char(controle)), QString(QLatin1Char(tipo)), Sessao});
        return id;
    }
    // "number state type" of the female's coverings by date.
    QStringList coberturas(int femea = Vaca)
    {
        QSqlQuery q(bd.banco());
        q.prepare(QStringLiteral("SELECT NROCOBERTURA, CONTROLE, TIPO FROM COBERTURAS WHERE FG_ID_ANIMAL = ? ORDER BY DATA"));
        q.addBindValue(femea);
        // A failed query is recorded as a failure, but the test goes on with the rows read so far,
        // possibly none.
        EXPECT_TRUE(q.exec());
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r;
    }

    // An entry driven as a user fills it: the female, the date left, the bull, F1.
    static std::function<int(TfmCADCOBERTURAS *)> preencher(int femea, const QDate &data, bool *saiu = nullptr)
    {
        // The lambda captures by copy, so it outlives preencher. The flag that saiu points to must
        // live until the entry runs.
        return [=](TfmCADCOBERTURAS *e) {
            e->show();
            e->qrCOB->definirValor(QStringLiteral("FG_ID_ANIMAL"), femea);
            // Setting the female's field does not run the entry's reaction to a new female. This
            // call does that, as a choice in the window would.
            e->femeaEscolhida();
            e->qrCOB->definirValor(QStringLiteral("DATA"), data);
            // Leaving the date is where the entry numbers the covering and asks questions 53 and
            // 1074. When sairData refuses, no bull is set and nothing is saved.
            const bool ok = e->sairData();
            if (saiu)
                *saiu = ok;
            if (ok) {
                e->qrCOB->definirValor(QStringLiteral("FG_ID_TOURO"), Touro);
                e->gravar();
            }
            // Read before hiding. The list reads this value back from mostrarEntrada.
            const int r = e->result();
            e->hide();
            return r;
        };
    }

    // Read once, so every date that a test derives from it falls on the same day.
    QDate hoje = QDate::currentDate();
    BancoTeste bd;
    // bd is declared before dm, and members are built in the order they are declared. So the
    // connection name exists before the data module uses it.
    TdmBovanta dm{bd.nomeConexao()};
    // Tests queue answers in respostas before the action that asks, then compare the numbers of
    // the messages shown. limpar clears what was recorded between steps.
    GravadorMensagens gravador;
    // Ids from cobertura() stay far below the fixed ids 9801, 9901 and 9999 that some tests write
    // by hand.
    int ultimo = 8000;
};

// Finds the column whose header is text number titulo in the current language, then returns the
// text in row linha.
QString textoDaColuna(TfmListaReproducao &lista, int linha, int titulo)
{
    QAbstractItemModel *m = lista.gdGRID->model();
    // The model may load its rows lazily. Fetching all of them first lets linha reach any row.
    while (m->canFetchMore({}))
        m->fetchMore({});
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == TextoIdioma(titulo))
            return m->data(m->index(linha, c)).toString();
    // A title that matches no header gives a value that no expected text equals, so the comparison
    // fails and the test does not crash. A row past the end gives an empty string.
    return QStringLiteral("<no column>");
}

TEST_F(JanelasReproducao, MatingInseminationAndDiagnosisInOneSession)
{
    // A controlled mating from the coverings list.
    TfmCOBERTURAS listaCoberturas(dm.qrCOB);
    listaCoberturas.show();
    // incluir hands its entry to mostrarEntrada, so the lambda plays the user and the test needs
    // no event loop.
    listaCoberturas.mostrarEntrada = preencher(Vaca, hoje.addDays(-100));
    listaCoberturas.incluir();
    // The first covering: number 1, open, type '0'.
    EXPECT_EQ(coberturas(), QStringList{"1 0 0"});
    EXPECT_FALSE(listaCoberturas.btIMP->isEnabled());   // no report filter registered

    // An insemination from the inseminations list repeats the service: Yes to 53.
    TfmINSEMINACOES listaInseminacoes(dm.qrCOB);
    listaInseminacoes.show();
    // The answer is queued before incluir, because question 53 (repeat service) comes up when the
    // date is left.
    gravador.respostas = {RespostaSim};
    listaInseminacoes.mostrarEntrada = preencher(Vaca, hoje.addDays(-80));
    listaInseminacoes.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{53});
    // Saving the insemination closed the mating ('1') and opened covering number 2 of type '1'.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "2 0 1"}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_SESSAO = %1").arg(Sessao))
                  .toInt(), 2);
    // Age at the covering in months of 30 days and the remaining days. For example, 1745 days
    // gives 1745 / 30 = 58 and 1745 % 30 = 5, so "58m 5d".
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT IDADE FROM COBERTURAS WHERE TIPO = '1'")).toString(),
              QStringLiteral("%1m %2d").arg(hoje.addYears(-5).daysTo(hoje.addDays(-80)) / 30)
                  .arg(hoje.addYears(-5).daysTo(hoje.addDays(-80)) % 30));

    // The diagnosis judges the latest covering: pregnant.
    gravador.limpar();
    TfmDIAGNOSTICOS diagnosticos(dm.qrDIA, dm.qrSPE);
    diagnosticos.show();
    // With the female chosen, the date the entry proposes must pass verificarData; choosing
    // pregnant must then enable the save button.
    diagnosticos.mostrarEntrada = [](TfmCADDIAGNOSTICOS *e) {
        e->show();
        e->qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        EXPECT_TRUE(e->verificarData());
        e->escolherPrenha(true);
        EXPECT_TRUE(e->btGRA->isEnabled());
        e->gravar();
        return e->result();
    };
    diagnosticos.incluir();
    EXPECT_TRUE(gravador.numeros().empty());
    // Only the latest covering, the insemination, becomes pregnant ('2'). The mating closed
    // earlier stays '1'.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "2 2 1"}));
    // The diagnosis keeps the date of the covering it judged, the insemination of -80 days.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA_COBERTURA FROM DIAGNOSTICOS")).toDate(), hoje.addDays(-80));

    // The coverings list shows the states; ordered by date, latest first.
    listaCoberturas.mudarOrdenacao(1);
    listaCoberturas.pesquisa()->inicio->setDate(hoje.addDays(-100));
    listaCoberturas.pesquisar();
    // Latest first, so row 0 is the insemination of -80 days and row 1 the mating of -100 days.
    EXPECT_EQ(textoDaColuna(listaCoberturas, 0, 38), TextoIdioma(358));
    EXPECT_EQ(textoDaColuna(listaCoberturas, 1, 38), TextoIdioma(215));
    EXPECT_EQ(textoDaColuna(listaCoberturas, 0, 130), TextoIdioma(213));
    EXPECT_EQ(textoDaColuna(listaCoberturas, 1, 130), TextoIdioma(212));
    // The inseminations list, not searched again here, shows "IA" in that column for its first
    // row.
    EXPECT_EQ(textoDaColuna(listaInseminacoes, 0, 130), QStringLiteral("IA"));

    // The main window's reproduction legend: pregnant.
    ListaAnimaisControle legenda(&dm);
    // The state comes back as text that may be padded, hence trimmed before the comparison.
    EXPECT_EQ(legenda.estadoCobertura(Vaca).trimmed(), QStringLiteral("2"));
    // The pregnant state '2' paints the animal's row red in the reproduction legend.
    EXPECT_EQ(CorDaLinha(ModoLegenda::Reprodutivo, {}, legenda.estadoCobertura(Vaca), {}), Vermelho);
}

TEST_F(JanelasReproducao, RepeatClosesTheOpenCoveringOnlyWhenSaved)
{
    // An open first covering, 30 days before the new one typed below.
    cobertura(Vaca, hoje.addDays(-30), 1, '0');
    TfmCOBERTURAS lista(dm.qrCOB);
    lista.show();

    // No to 53: the female is dropped and nothing is written.
    bool saiu = true;
    gravador.respostas = {RespostaNao};
    lista.mostrarEntrada = preencher(Vaca, hoje.addDays(-9), &saiu);
    lista.incluir();
    // sairData refused, so no bull was set and gravar was never called.
    EXPECT_FALSE(saiu);
    EXPECT_EQ(coberturas(), QStringList{"1 0 0"});

    // Yes, but the row cannot be posted: the open covering stays open.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE 'falha provocada'"));
    // A trigger that raises on every insert into COBERTURAS makes the entry's save fail inside the
    // database.
    executar(QStringLiteral("CREATE TRIGGER T_TESTE FOR COBERTURAS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"));
    gravador.respostas = {RespostaSim};
    lista.mostrarEntrada = [this](TfmCADCOBERTURAS *e) {
        // With Yes to 53, preencher numbers the repeat and tries to save. The save fails, and the
        // entry stays open and still editing.
        preencher(Vaca, hoje.addDays(-9))(e);
        EXPECT_EQ(e->qrCOB->valor(QStringLiteral("NROCOBERTURA")).toInt(), 2);
        EXPECT_EQ(e->result(), 0);
        EXPECT_TRUE(e->qrCOB->editando());
        EXPECT_FALSE(gravador.textos.empty());   // the database error was shown
        // The database accepts rows again: the same entry saves.
        executar(QStringLiteral("DROP TRIGGER T_TESTE"));
        // The same entry, still editing, saves on its second try once the trigger is gone.
        e->gravar();
        return e->result();
    };
    lista.incluir();
    // The first covering was closed only by the save that succeeded. The failed one left it open.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "2 0 0"}));
}

TEST_F(JanelasReproducao, SameDateAsTheOpenCoveringIsRefused)
{
    cobertura(Vaca, hoje.addDays(-30), 1, '0');
    TfmCOBERTURAS lista(dm.qrCOB);
    lista.show();
    gravador.respostas = {RespostaSim};
    lista.mostrarEntrada = preencher(Vaca, hoje.addDays(-30));
    lista.incluir();
    // Yes to the repeat question (53), then refused (42) because the date equals the open
    // covering's date.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{53, 42}));
    EXPECT_EQ(coberturas(), QStringList{"1 0 0"});
}

// Two desks inseminate the same cow the same day, each answering Yes to the
// repeat question. The other desk saves first, after this entry numbered its
// insemination when the date was left: this save reads the open covering
// again, finds the other desk's of the same day and is refused with 42,
// nothing written; one open covering stays. A repeat whose open covering
// another desk closed on another day is refused with 1022, and the date
// typed again numbers afresh.
TEST_F(JanelasReproducao, TwoDesksInseminatingOneCowLeaveOneOpenCovering)
{
    cobertura(Vaca, hoje.addDays(-30), 1, '0');
    // A second connection to the same database plays the other desk. It is closed at the end of
    // the test.
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());
    // The other desk goes through ServicoCoberturas on its own connection: it numbers, then saves.
    // An ASSERT inside the lambda returns only from the lambda, and the failure is still recorded.
    const auto inseminarNaOutraMesa = [&outra](const QDate &data) {
        ServicoCoberturas s(outra);
        const auto n = s.NumerarNovaCobertura(Vaca);
        ASSERT_TRUE(n.has_value());
        DadosCobertura d;
        d.animal = Vaca;
        d.data = data;
        d.tipo = TipoInseminacao;
        d.touro = Touro;
        ASSERT_TRUE(s.GravarNovaCobertura(d, *n).has_value()) << s.ultimoErro().toStdString();
    };
    // Typed as keystrokes so that the entry's own date handling runs. Select all and Backspace
    // empty the field, Home puts the cursor at the start, the digits go in as ddMMyyyy, and Tab
    // leaves the field, which runs the date check.
    const auto digitarData = [](TfmCADCOBERTURAS *e, const QDate &data) {
        QTest::mouseClick(e->edDTCOB1, Qt::LeftButton);
        QTest::keyClick(e->edDTCOB1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e->edDTCOB1, Qt::Key_Backspace);
        QTest::keyClick(e->edDTCOB1, Qt::Key_Home);
        QTest::keyClicks(e->edDTCOB1, data.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(e->edDTCOB1, Qt::Key_Tab);   // leaves the date
    };
    TfmINSEMINACOES lista(dm.qrCOB);
    lista.show();

    gravador.respostas = {RespostaSim};
    // The entry must be the active window, or the key clicks sent to it are not delivered.
    lista.mostrarEntrada = [&](TfmCADCOBERTURAS *e) {
        e->show();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        e->qrCOB->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        digitarData(e, hoje.addDays(-3));
        // The number was taken when the date was left: 2, after the open covering 1.
        EXPECT_EQ(e->qrCOB->valor(QStringLiteral("NROCOBERTURA")).toInt(), 2);
        // The other desk saves its own insemination on the same day, also numbered 2, before this
        // entry saves.
        inseminarNaOutraMesa(hoje.addDays(-3));
        // F1 saves: the save reads the open covering again, is refused, and the entry stays open,
        // so it is cancelled.
        QTest::keyClick(e, Qt::Key_F1);
        EXPECT_TRUE(e->isVisible());
        e->cancelar();
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{53, 42}));
    // Only the other desk's insemination was written. It closed covering 1 and is now the only
    // open one.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "2 0 1"}));

    // The other desk serves her again the next day while this desk types a
    // repeat of the open covering for the day after: refused (1022), and the
    // date checked again at the next F1 numbers it after the new open one.
    gravador.limpar();
    // Three answers in order: Yes to 53 when the date is left, OK to the message that the
    // coverings changed, and Yes to 53 again when F1 checks the date a second time.
    gravador.respostas = {RespostaSim, RespostaOK, RespostaSim};
    lista.mostrarEntrada = [&](TfmCADCOBERTURAS *e) {
        e->show();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        e->qrCOB->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        digitarData(e, hoje.addDays(-1));
        // Numbered 3, after the other desk's open covering 2.
        EXPECT_EQ(e->qrCOB->valor(QStringLiteral("NROCOBERTURA")).toInt(), 3);
        // The other desk's service at -2 days closes covering 2 and opens its own covering 3.
        inseminarNaOutraMesa(hoje.addDays(-2));
        // The first F1 is refused because the open covering it repeated was closed by another
        // desk. The second F1 checks the date again, numbers 4 and saves.
        QTest::keyClick(e, Qt::Key_F1);
        EXPECT_TRUE(e->isVisible());
        QTest::keyClick(e, Qt::Key_F1);
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{53, MensagemCoberturasAlteradas, 53}));
    // Coverings 2 and 3 were closed by the next service. The covering typed here is number 4,
    // open.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "2 1 1", "3 1 1", "4 0 1"}));
    outra.close();
}

TEST_F(JanelasReproducao, CoveringsListDelete)
{
    // Each case gives the state of the covering to delete, whether a later open covering exists,
    // the answer queued, the messages expected, and whether the row must be gone.
    struct Caso
    {
        const char *nome;
        char controle;
        bool abertaPosterior;
        int resposta;
        std::vector<unsigned> mensagens;
        bool excluida;
    } casos[] = {
        {"a later open covering", '1', true, RespostaSim, {32}, false},
        {"pregnant", '2', false, RespostaSim, {224}, false},
        {"calved", '3', false, RespostaSim, {44}, false},
        {"aborted, No to the question", '4', false, RespostaNao, {3}, false},
        {"aborted", '4', false, RespostaSim, {3}, true},
    };
    TfmCOBERTURAS lista(dm.qrCOB);
    lista.show();
    for (const Caso &c : casos) {
        // Each case starts from an empty table, so no case sees rows from the one before it.
        executar(QStringLiteral("DELETE FROM COBERTURAS"));
        const int id = cobertura(Vaca, hoje.addDays(-60), 1, c.controle);
        if (c.abertaPosterior)
            cobertura(Vaca, hoje.addDays(-10), 1, '0');
        // The data set is refreshed so the rows written by hand are in it. excluir deletes the
        // data set's current row, which localizar sets.
        dm.qrCOB->atualizar();
        ASSERT_TRUE(dm.qrCOB->localizar(QStringLiteral("ID_COBERTURA"), id)) << c.nome;
        gravador.limpar();
        gravador.respostas = {c.resposta};
        lista.excluir();
        // 32, 224 and 44 refuse the delete and write nothing. An aborted covering asks question 3
        // and is deleted only on Yes.
        EXPECT_EQ(gravador.numeros(), c.mensagens) << c.nome;
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE ID_COBERTURA = %1").arg(id))
                      .toInt(), c.excluida ? 0 : 1) << c.nome;
    }

    // Deleting a repeat reopens the covering it closed, in the same series only.
    executar(QStringLiteral("DELETE FROM COBERTURAS"));
    // Two series: a covering at -400 days and one at -60 days, both number 1 and closed, then
    // repeat number 2 at -39 days, open.
    cobertura(Vaca, hoje.addDays(-400), 1, '1');
    cobertura(Vaca, hoje.addDays(-60), 1, '1');
    const int repeticao = cobertura(Vaca, hoje.addDays(-39), 2, '0');
    dm.qrCOB->atualizar();
    ASSERT_TRUE(dm.qrCOB->localizar(QStringLiteral("ID_COBERTURA"), repeticao));
    gravador.respostas = {RespostaSim};
    lista.excluir();
    // Deleting the repeat reopened the covering at -60 days, the number 1 of its own series. The
    // one at -400 days stays closed.
    EXPECT_EQ(coberturas(), (QStringList{"1 1 0", "1 0 0"}));

    // No row: 62.
    executar(QStringLiteral("DELETE FROM COBERTURAS"));
    dm.qrCOB->atualizar();
    gravador.limpar();
    lista.excluir();
    // With no row to delete, excluir shows only 62 and asks nothing.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{62});
}

TEST_F(JanelasReproducao, EditFromTheInseminationsList)
{
    // A controlled mating edited there becomes an insemination; its state stays.
    const int id = cobertura(Vaca, hoje.addDays(-90), 1, '2');
    TfmINSEMINACOES lista(dm.qrCOB);
    lista.show();
    ASSERT_TRUE(dm.qrCOB->localizar(QStringLiteral("ID_COBERTURA"), id));
    lista.mostrarEntrada = [](TfmCADCOBERTURAS *e) {
        e->show();
        // Editing this covering leaves its date field disabled.
        EXPECT_FALSE(e->edDTCOB1->isEnabled());
        e->gravar();
        return e->result();
    };
    lista.editar();
    // Saving from the inseminations list changed the type to '1' and kept the state '2'.
    EXPECT_EQ(coberturas(), QStringList{"1 2 1"});

    // A dead female's covering opens for viewing only (222), nothing is written.
    const int morta = cobertura(Morta, hoje.addDays(-90), 1, '0');
    dm.qrCOB->atualizar();
    ASSERT_TRUE(dm.qrCOB->localizar(QStringLiteral("ID_COBERTURA"), morta));
    gravador.limpar();
    bool somenteConsulta = false;
    lista.mostrarEntrada = [&](TfmCADCOBERTURAS *e) {
        e->show();
        // Viewing only means the close button shows, the save button does not, and the female's
        // code is filled in.
        somenteConsulta = !e->btGRA->isVisible() && e->btFEC->isVisible() && e->edCOD->text() == QLatin1String("V502");
        EXPECT_FALSE(e->qrCOB->editando());
        return 0;
    };
    lista.editar();
    // 222 is shown before the entry opens.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{222});
    EXPECT_TRUE(somenteConsulta);
    EXPECT_EQ(coberturas(Morta), QStringList{"1 0 0"});
}

TEST_F(JanelasReproducao, DiagnosisWithAnEstimatedCovering)
{
    TfmDIAGNOSTICOS lista(dm.qrDIA, dm.qrSPE);
    lista.show();
    gravador.respostas = {RespostaSim};   // 43: estimate the covering
    lista.mostrarEntrada = [this](TfmCADDIAGNOSTICOS *e) {
        // The request for the gestation is answered at once: 90 days, the text "90", and Touro as
        // the bull.
        e->pedirGestacao = [](const QDate &) { return std::optional<RespostaGestacao>({90, QStringLiteral("90"), Touro}); };
        e->show();
        e->qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        EXPECT_TRUE(e->verificarData());
        // With no covering on record, the estimated covering is the diagnosis date, today, minus
        // 90 days.
        EXPECT_EQ(e->edULTCOB->text(), hoje.addDays(-90).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(e->edTEMPO->text(), QStringLiteral("90"));
        e->escolherPrenha(true);
        e->gravar();
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{43});
    // The estimate wrote covering number 1, pregnant ('2'), of type '2'.
    EXPECT_EQ(coberturas(), QStringList{"1 2 2"});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA FROM COBERTURAS")).toDate(), hoje.addDays(-90));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS")).toInt(), Touro);
    // The estimated covering belongs to the current work session, like any covering saved from the
    // windows.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_SESSAO FROM COBERTURAS")).toInt(), Sessao);

    // Deleting the only diagnosis opens the covering again.
    lista.pesquisar();
    ASSERT_FALSE(dm.qrDIA->vazia());
    dm.qrDIA->primeiro();
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    lista.excluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    // Deleting the only diagnosis put the covering back to open ('0'). Its type stays '2'.
    EXPECT_EQ(coberturas(), QStringList{"1 0 2"});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(), 0);
}

TEST_F(JanelasReproducao, DiagnosisDateIsCheckedAgainAfterARefusal)
{
    // The farm's DIAGNOSTICO_GESTACAO goes to 30. The test below takes a date ten days after the
    // covering as too early and sixty days as accepted.
    executar(QStringLiteral("UPDATE FAZENDAS SET DIAGNOSTICO_GESTACAO = 30"));
    cobertura(Vaca, hoje.addDays(-60), 1, '0');
    TfmDIAGNOSTICOS lista(dm.qrDIA, dm.qrSPE);
    lista.show();
    lista.mostrarEntrada = [this](TfmCADDIAGNOSTICOS *e) {
        e->show();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        e->qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        // The date is left by a click in the notes field, which also checks that focus can move
        // there after the date is accepted.
        const auto digitarData = [e](const QDate &data) {
            QTest::mouseClick(e->edDATA, Qt::LeftButton);
            QTest::keyClick(e->edDATA, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e->edDATA, Qt::Key_Backspace);
            QTest::keyClick(e->edDATA, Qt::Key_Home);
            QTest::keyClicks(e->edDATA, data.toString(QStringLiteral("ddMMyyyy")));
            QTest::mouseClick(e->edOBS->viewport(), Qt::LeftButton);   // leaves the date
        };
        digitarData(hoje.addDays(-50));   // ten days after the covering: too early (7)
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{7});
        EXPECT_FALSE(e->btGRA->isEnabled());
        // Sixty days after the covering: accepted with no new message, the data set takes the
        // date, and focus reaches edOBS.
        digitarData(hoje);
        EXPECT_EQ(e->edDATA->text(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(e->qrDIA->valor(QStringLiteral("DATA")).toDate(), hoje);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(e->edOBS));
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{7});
        // on the button's circle: a radio button takes a click only on its
        // circle and its text, not on the rest of its width
        QTest::mouseClick(e->rbPRENHE, Qt::LeftButton, {}, QPoint(8, e->rbPRENHE->height() / 2));
        EXPECT_TRUE(e->btGRA->isEnabled());
        // The key goes to the radio button, which has focus after the click, so F1 is handled as
        // it is while typing.
        QTest::keyClick(e->rbPRENHE, Qt::Key_F1);
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA FROM DIAGNOSTICOS")).toDate(), hoje);
    // The diagnosis of today judged the open covering and made it pregnant.
    EXPECT_EQ(coberturas(), QStringList{"1 2 0"});
}

// A diagnosis typed while another desk records the birth of the covering it
// judges: its save reads the covering again, finds it calved and is refused
// (1024), nothing written.
TEST_F(JanelasReproducao, ADiagnosisOfACoveringAnotherDeskClosedIsRefused)
{
    cobertura(Vaca, hoje.addDays(-60), 1, '0');
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());
    TfmDIAGNOSTICOS lista(dm.qrDIA, dm.qrSPE);
    lista.show();
    lista.mostrarEntrada = [&](TfmCADDIAGNOSTICOS *e) {
        e->show();
        e->qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        EXPECT_TRUE(e->verificarData());
        QTest::mouseClick(e->rbPRENHE, Qt::LeftButton, {}, QPoint(8, e->rbPRENHE->height() / 2));
        // Between the pregnant choice and F1, the other desk records the covering as calved ('3').
        executarSql(outra, QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '3' WHERE FG_ID_ANIMAL = ?"), {Vaca});
        QTest::keyClick(e->rbPRENHE, Qt::Key_F1);
        // After the refusal the entry stays open, so it is cancelled.
        EXPECT_TRUE(e->isVisible());
        e->cancelar();
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemCoberturaEncerrada});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(), 0);
    // The other desk's state stays. The refused diagnosis changed nothing.
    EXPECT_EQ(coberturas(), QStringList{"1 3 0"});
    outra.close();
}

// A diagnosis typed while another desk deletes the covering it judges: F1
// reads the covering again, finds it gone and is refused (1070), nothing
// written. Typed again after the other desk recorded the cow's diagnosis of
// that day: refused (1071).
TEST_F(JanelasReproducao, ADiagnosisOfACoveringAnotherDeskDeletedIsRefused)
{
    const int id = cobertura(Vaca, hoje.addDays(-60), 1, '0');
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());
    TfmDIAGNOSTICOS lista(dm.qrDIA, dm.qrSPE);
    lista.show();
    // Declared before the entry's lambda, which captures it by reference, so each round sets what
    // the other desk does before F1.
    std::function<void()> outraMesa;
    lista.mostrarEntrada = [&](TfmCADDIAGNOSTICOS *e) {
        e->show();
        e->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e));
        e->qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), Vaca);
        e->femeaEscolhida();
        QTest::mouseClick(e->edDATA, Qt::LeftButton);
        QTest::keyClick(e->edDATA, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e->edDATA, Qt::Key_Backspace);
        QTest::keyClick(e->edDATA, Qt::Key_Home);
        QTest::keyClicks(e->edDATA, hoje.toString(QStringLiteral("ddMMyyyy")));
        QTest::mouseClick(e->edOBS->viewport(), Qt::LeftButton);   // leaves the date
        QTest::mouseClick(e->rbPRENHE, Qt::LeftButton, {}, QPoint(8, e->rbPRENHE->height() / 2));
        outraMesa();
        QTest::keyClick(e->rbPRENHE, Qt::Key_F1);
        EXPECT_TRUE(e->isVisible());
        e->cancelar();
        return e->result();
    };
    // The other desk deletes the covering through ServicoCoberturas, which reports whether it
    // deleted it.
    outraMesa = [&] { ASSERT_TRUE(ServicoCoberturas(outra).ExcluirCobertura(id).excluido); };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemCoberturaExcluida});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(), 0);
    // The deleted covering is gone and the refused diagnosis wrote nothing in its place.
    EXPECT_EQ(coberturas(), QStringList{});

    // A new open covering for the second round, again 60 days back.
    cobertura(Vaca, hoje.addDays(-60), 1, '0');
    gravador.limpar();
    outraMesa = [&] {
        // The other desk records a diagnosis for the same cow, today, judging the same covering.
        executarSql(outra, QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, "
                                          "PRENHA) VALUES (9901, ?, ?, ?, 'N')"),
                    {Vaca, hoje, hoje.addDays(-60)});
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemDiagnosticoDeOutraMesa});
    // The one diagnosis left is the other desk's row 9901.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(), 1);
    outra.close();
}

// Serving a cow diagnosed pregnant is asked first (1074): No drops her and
// writes nothing; Yes saves the new covering and her pregnant covering stays
// pregnant.
TEST_F(JanelasReproducao, ServingAPregnantCowAsksFirstAndKeepsHerPregnancy)
{
    // A pregnant covering at -90 days, with the cow's pregnant ('S') diagnosis at -40 days.
    cobertura(Vaca, hoje.addDays(-90), 1, '2');
    executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                            "VALUES (9801, ?, ?, ?, 'S')"),
             {Vaca, hoje.addDays(-40), hoje.addDays(-90)});
    TfmCOBERTURAS lista(dm.qrCOB);
    lista.show();
    bool saiu = true;
    gravador.respostas = {RespostaNao};
    lista.mostrarEntrada = preencher(Vaca, hoje.addDays(-2), &saiu);
    lista.incluir();
    // No to 1074: sairData refused, so nothing was saved.
    EXPECT_FALSE(saiu);
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{1074});
    EXPECT_EQ(coberturas(), QStringList{"1 2 0"});

    gravador.limpar();
    gravador.respostas = {RespostaSim};
    // The same scripted entry runs again, now with Yes queued.
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{1074});
    // The new covering starts its own series at number 1, open. The pregnant covering keeps its
    // state '2'.
    EXPECT_EQ(coberturas(), (QStringList{"1 2 0", "1 0 0"}));
}

TEST_F(JanelasReproducao, GestationDialog)
{
    TfmTMPGESTACAO dialogo(dm.nomeConexao());
    // The dialog reads its inputs from globals and writes its outputs to them, so each case sets
    // the ones it relies on.
    TipoChamada = 2;
    DataAuxiliar = QStringLiteral("10/05/2024");
    TouroEscolhido = 0;
    dialogo.show();
    dialogo.edTEMPO->setText(QStringLiteral("000"));
    dialogo.confirmar();
    // "000" days is refused with 46, and the dialog stays open.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{46});
    EXPECT_TRUE(dialogo.isVisible());
    dialogo.edTEMPO->setText(QStringLiteral("90"));
    dialogo.cbANI->setCurrentIndex(dialogo.cbANI->findData(Touro));
    dialogo.confirmar();
    EXPECT_EQ(RetornoDialogo, 1);
    // 10/05/2024 minus 90 days: 30 days back to 10/04, 31 back to 10/03, and 29 back to 10/02 in
    // the leap year 2024, which makes 90.
    EXPECT_EQ(DataAuxiliar, QStringLiteral("10/02/2024"));
    EXPECT_EQ(DiasGestacaoTexto, QStringLiteral("90"));
    EXPECT_EQ(TouroEscolhido, Touro);

    // Bull only: no days needed; without a bull the caller's 0 stays.
    TfmTMPGESTACAO soTouro(dm.nomeConexao());
    // TipoChamada 1 asks for the bull only, so the days field is hidden.
    TipoChamada = 1;
    TouroEscolhido = 0;
    soTouro.show();
    EXPECT_FALSE(soTouro.edTEMPO->isVisible());
    soTouro.confirmar();
    EXPECT_EQ(RetornoDialogo, 1);
    // Confirmed without a bull: RetornoDialogo is 1 and the caller's 0 is left as it was.
    EXPECT_EQ(TouroEscolhido, 0);

    // Closed any other way: no choice.
    TfmTMPGESTACAO fechado(dm.nomeConexao());
    fechado.show();
    fechado.close();
    // TipoChamada is still 1 from the case before. Closing without confirming leaves
    // RetornoDialogo at 0.
    EXPECT_EQ(RetornoDialogo, 0);
}

TEST_F(JanelasReproducao, SearchStaysWithinTheWorkSession)
{
    // A second session with a covering of its own (9999) that no search from this session may
    // show.
    executar(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (12, CURRENT_DATE, 'OUTRA')"));
    executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                            "VALUES (777, 'V777', 'BONECA', 'F', 17)"));
    // Session 11 holds two coverings: Vaca's, closed, and BONECA's open one at -10 days.
    cobertura(Vaca, hoje.addDays(-60), 1, '1');
    cobertura(777, hoje.addDays(-10), 1, '0');
    executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, FG_ID_SESSAO) "
                            "VALUES (9999, ?, ?, 2, '0', 12)"),
             {Vaca, hoje.addDays(-10)});
    TfmCOBERTURAS lista(dm.qrCOB);
    lista.show();
    // buscarTudo loads every row first, so the count is not cut off by a partial fetch.
    auto linhas = [this] {
        dm.qrCOB->buscarTudo();
        return dm.qrCOB->quantidadeCarregada();
    };
    // Before any search the list shows only this session's two coverings. The other session's row
    // is left out.
    EXPECT_EQ(linhas(), 2);
    struct Caso
    {
        const char *nome;
        int ordenacao;   // 0 code, 2 name
        bool contendo;
        const char *texto;
        int linhas;
    } casos[] = {
        {"code starting with", 0, false, "V5", 1},
        {"code containing", 0, true, "77", 1},
        {"empty: the whole session", 0, false, "", 2},
        {"name starting with", 2, false, "BON", 1},
        {"a quote is only text", 2, true, "O'B", 0},
    };
    for (const Caso &c : casos) {
        lista.mudarOrdenacao(c.ordenacao);
        (c.contendo ? lista.pesquisa()->contem : lista.pesquisa()->comeca)->setChecked(true);
        lista.pesquisa()->texto->setText(QString::fromLatin1(c.texto));
        lista.pesquisar();
        // "V5" matches V501 only, "77" finds V777, empty shows the whole session, and "BON" finds
        // BONECA. "O'B" matches nothing and causes no database error.
        EXPECT_EQ(linhas(), c.linhas) << c.nome;
    }
    lista.mudarOrdenacao(1);
    lista.pesquisa()->inicio->setDate(hoje.addDays(-10));
    lista.pesquisa()->fim->setDate(hoje.addDays(-10));
    lista.pesquisar();
    // Both dates at -10 days: BONECA's covering matches. Row 9999 falls on the same day but
    // belongs to session 12.
    EXPECT_EQ(linhas(), 1);
    lista.hide();
    // qrCOB belongs to dm and outlives the list, so hiding the list must drop the search filter it
    // set.
    EXPECT_TRUE(dm.qrCOB->filtro().isEmpty());
}

} // namespace
