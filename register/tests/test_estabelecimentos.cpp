// Establishments and transit guides on a small farm database, driven as a
// user drives them: typing in the search box and the editors, the function
// keys, the message boxes answered by the recorder.
#include "register/tests/apoiocadastro.h"
#include "core/mensagens/documentomensagem.h"
#include "register/estabelecimentos.h"
#include "register/tfmgtas.h"
#include "register/tfmorigem_destinos.h"

#include "core/janelas/botoes.h"
#include "core/janelas/janelaanimais.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/regras/login.h"
#include "tests/support/janelamodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Farm 1 (TAG) comes with the template and is the login farm.
constexpr int Retiro = 2, Vizinho = 3, Frigo = 4;

// Fixture for the establishment and guide windows: it adds three establishments beside farm 1 and
// sets the login globals that the windows read.
class EstabelecimentosTeste : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Retiro gets 'S' in MOSTRAR_DADOS and the other two get 'N'. The tests treat 'S' as an
        // own farm, so farm 1 and Retiro are the two own farms.
        const std::tuple<int, const char *, const char *> linhas[] = {
            {Retiro, "RETIRO", "S"}, {Vizinho, "VIZINHO", "N"}, {Frigo, "FRIGO", "N"}};
        for (const auto &[id, codigo, propria] : linhas)
            executar(u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (?, ?, ?, ?)"_qs,
                     {id, QLatin1String(codigo), QLatin1String(codigo), QLatin1String(propria)});
        // The login globals match those rows. Farm 1 is the login farm, and ListaIdFazendas holds
        // the ids of both own farms in the order the main window's combo lists them.
        IdFazenda = 1;
        CodigoFazenda = u"TAG"_qs;
        ListaIdFazendas = {u"1"_qs, u"2"_qs};
        // An empty ModoOperacao opens the list in its plain mode; the pick test sets it for each
        // case.
        ModoOperacao.clear();
    }

    // Opens a window by class name through the global registry. The pointer is null when the
    // registry has nothing under that name or the object is not a T, and the QPointer also turns
    // null if the window is deleted later.
    template <typename T>
    QPointer<T> abrir(const char *classe, int tag = 0)
    {
        QPointer<T> janela(qobject_cast<T *>(RegistroJanelas::global().obter(QLatin1String(classe))));
        if (janela) {
            // Tag is set before the window is shown; the pick test uses it to choose where the
            // selection goes.
            janela->setProperty("Tag", tag);
            janela->show();
        }
        return janela;
    }

    // Types the text into the search box (starts with) and presses Enter.
    static void buscar(TfmListaReferencia *janela, const QString &texto)
    {
        // Clearing first makes the typed text replace the previous search instead of extending it.
        janela->pesquisa()->texto->clear();
        QTest::keyClicks(janela->pesquisa()->texto, texto);
        QTest::keyClick(janela->pesquisa()->texto, Qt::Key_Return);
    }

    // Runs `passos` on the modal editor that the key opens.
    template <typename T>
    void noEditor(QWidget *janela, Qt::Key tecla, const std::function<void(T *)> &passos)
    {
        bool rodou = false;
        // The hook runs the steps while the modal editor is open, inside the key press below. It
        // captures locals by reference, which holds because keyClick returns only after the modal
        // loop ends.
        auto esperaEditor = teste::AoAbrirJanela<T>([&](T &aberta) {
            auto *editor = &aberta;
            rodou = true;
            passos(editor);
            // An editor that the steps left open is rejected so its modal loop ends and keyClick
            // can return.
            if (editor->isVisible())
                editor->reject();
        });
        QTest::keyClick(janela, tecla);
        // Fails when the key did not open an editor of type T.
        EXPECT_TRUE(rodou);
    }

    static void digitar(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        // A line edit's text is selected so typing replaces it; other widgets receive the keys as
        // they are.
        if (auto *e = qobject_cast<QLineEdit *>(campo))
            e->selectAll();
        QTest::keyClicks(campo, texto);
    }

    bool existe(int id)
    {
        // True only when exactly one row has that id.
        return contar(QStringLiteral("SELECT COUNT(*) FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = %1").arg(id)) == 1;
    }
};

// ---- delete refusals ----------------------------------------------------------------

struct CasoExclusao
{
    const char *nome;
    // SQL run after the fixture's rows and before the window opens.
    std::vector<const char *> preparar;
    const char *busca;   // typed in the search box; the row found is deleted
    // Value given to IdFazenda for the case.
    int loginFazenda;
    // Message numbers the recorder must hold, in order.
    std::vector<unsigned> mensagens;
    int alvo;            // the establishment that must still be there (or gone)
    // Whether alvo must be gone; when true, its head-count history must be gone as well.
    bool excluido;
};

class ExclusaoEstabelecimento : public EstabelecimentosTeste, public ::testing::WithParamInterface<CasoExclusao>
{
};

TEST_P(ExclusaoEstabelecimento, RefusesInOrderOrDeletesWithItsHistory)
{
    const CasoExclusao &c = GetParam();
    // Animal 900 sits on farm 1 and a history row belongs to Vizinho, so the farm checks have
    // something to find and a free deletion has history to remove.
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (900, 'BASE', 1)"_qs);
    executar(u"INSERT INTO HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) VALUES (3, CURRENT_DATE - 5, 7)"_qs);
    for (const char *sql : c.preparar)
        executar(QString::fromUtf8(sql));
    IdFazenda = c.loginFazenda;
    // Every question is answered Yes, so a row survives only through a refusal.
    gravador.respostas = {RespostaSim};

    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    ASSERT_TRUE(janela);
    buscar(janela, QString::fromUtf8(c.busca));
    // F3 is the list's delete key.
    QTest::keyClick(janela, Qt::Key_F3);

    EXPECT_EQ(gravador.numeros(), c.mensagens);
    // Any message shown as free text fails the test. gtest builds the streamed text only on
    // failure, so front() is read only when the list is not empty.
    EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
    EXPECT_EQ(existe(c.alvo), !c.excluido);
    if (c.excluido) {
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM HIST_QTD WHERE FG_ID_FAZENDA = %1").arg(c.alvo)), 0);
    }
    // The delete key stays available after a refusal and after a deletion.
    EXPECT_TRUE(janela->btEXC->isEnabled());
    janela->close();
}

// Each case names the numbers shown and the row that must remain or go. In
// AnimalFarmBeforeLoginFarm, farm 1 is both the login farm and the farm of animal 900, and only
// 136 is recorded, not 119. The animal check therefore comes first and stops the ones after it.
// The last argument turns nome into the test name.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ExclusaoEstabelecimento,
    ::testing::Values(
        CasoExclusao{"NoRow", {}, "NADA", 1, {62}, Vizinho, false},
        // An animal on the login farm: the animals come before the login farm.
        CasoExclusao{"AnimalFarmBeforeLoginFarm", {}, "FAZENDA", 1, {136}, 1, false},
        CasoExclusao{"AnimalOrigin", {"UPDATE ANIMAIS SET FG_ID_ORIGEM_DESTINO = 3"}, "VIZ", 1, {136}, Vizinho, false},
        CasoExclusao{"SiresFarm", {"UPDATE ANIMAIS SET FG_ID_FAZENDA_PAI = 3"}, "VIZ", 1, {136}, Vizinho, false},
        CasoExclusao{"ExitDestinationOnly",
                     {"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, FG_ID_DESTINO) VALUES (1, 900, 'S', 4)"},
                     "FRI", 1, {136}, Frigo, false},
        CasoExclusao{"EntryOrigin",
                     {"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, FG_ID_ORIGEM) VALUES (1, 900, 'E', 3)"},
                     "VIZ", 1, {136}, Vizinho, false},
        CasoExclusao{"FarmMove",
                     {"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, TIPO, FG_ID_ORIGEM_DESTINO_ATUAL) VALUES (1, 900, '7', 2)"},
                     "RET", 1, {136}, Retiro, false},
        CasoExclusao{"OnlyEstablishment",
                     {"DELETE FROM ANIMAIS", "UPDATE GRAUS_DE_SANGUE SET FG_ID_FAZENDA = NULL",
                      "DELETE FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO <> 2"},
                     "RET", 1, {114}, Retiro, false},
        CasoExclusao{"LastOwnFarm", {"UPDATE ORIGEM_DESTINOS SET MOSTRAR_DADOS = 'N' WHERE ID_ORIGEM_DESTINO = 1"},
                     "RET", 1, {135}, Retiro, false},
        CasoExclusao{"LoginFarm", {}, "RET", Retiro, {119}, Retiro, false},
        // Its head-count history goes with it.
        CasoExclusao{"FreeNeighbour", {}, "VIZ", 1, {59}, Vizinho, true},
        CasoExclusao{"FreeOwnFarm", {}, "RET", 1, {59}, Retiro, true}),
    [](const ::testing::TestParamInfo<CasoExclusao> &i) { return std::string(i.param.nome); });

// Answering No to the question recorded as 59 keeps the row, and no other message follows.
TEST_F(EstabelecimentosTeste, DeleteAnsweredNoKeepsTheRow)
{
    gravador.respostas = {RespostaNao};
    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    buscar(janela, u"VIZ"_qs);
    QTest::keyClick(janela, Qt::Key_F3);
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{59});
    EXPECT_TRUE(existe(Vizinho));
    janela->close();
}

// ---- own farms and the farm lists ---------------------------------------------------

TEST_F(EstabelecimentosTeste, OwnFarmsJoinAndLeaveTheFarmListsInStep)
{
    // A main window is registered so that saving an own farm can update its combo.
    TfmANIMAIS principal;
    DefinirJanelaPrincipal(&principal);
    principal.preencherFazendas({u"TAG"_qs, u"RETIRO"_qs});
    // Reads the combo's texts in order so whole lists can be compared.
    const auto combo = [&principal] {
        QStringList r;
        for (int i = 0; i < principal.cbFAZ->count(); ++i)
            r << principal.cbFAZ->itemText(i);
        return r;
    };

    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    QString titulo;
    bool marcadaPropria = false;
    // F1 on the list opens the editor for a new establishment; inside the editor, F1 saves.
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F1, [&](TfmCADORIGEM *e) {
        titulo = e->windowTitle();
        marcadaPropria = e->ckFAZ->isChecked();
        QTest::keyClick(e, Qt::Key_F1);   // no code yet
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{21});
        EXPECT_TRUE(e->isVisible());
        // The code and name are stored in capitals and the e-mail in lower case, as the query
        // below shows.
        digitar(e->edCOD, u"novo"_qs);
        digitar(e->edNOME, u"fazenda nova"_qs);
        digitar(e->edEMAIL, u"Contato@Fazenda.COM"_qs);
        QTest::keyClick(e, Qt::Key_F1);
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(titulo, u"Cadastro de Estabelecimentos - INCLUSÃO"_qs);
    EXPECT_TRUE(marcadaPropria);
    const int nova = valor(u"SELECT ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS WHERE CODIGO = 'NOVO'"_qs).toInt();
    ASSERT_GT(nova, 0);
    EXPECT_EQ(valor(u"SELECT NOME || '|' || EMAIL || '|' || MOSTRAR_DADOS FROM ORIGEM_DESTINOS WHERE CODIGO = 'NOVO'"_qs).toString(),
              u"FAZENDA NOVA|contato@fazenda.com|S"_qs);
    // The new own farm goes before "Todas" and its id is appended, so code and id share position
    // 2.
    EXPECT_EQ(combo(), (QStringList{u"TAG"_qs, u"RETIRO"_qs, u"NOVO"_qs, u"Todas"_qs}));
    EXPECT_EQ(ListaIdFazendas, (QStringList{u"1"_qs, u"2"_qs, QString::number(nova)}));
    // The login offers it as well.
    QStringList login;
    for (const FazendaPropria &f : ServicoLogin(banco.banco()).fazendas())
        login << f.codigo;
    EXPECT_TRUE(login.contains(u"NOVO"_qs));

    // A neighbour is no own farm: the lists stay as they are.
    gravador.limpar();
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F1, [&](TfmCADORIGEM *e) {
        digitar(e->edCOD, u"OUTRO"_qs);
        e->ckFAZ->setFocus();
        // Space unchecks the own-farm box, which starts checked, so OUTRO is saved with 'N'.
        QTest::keyClick(e->ckFAZ, Qt::Key_Space);
        QTest::keyClick(e, Qt::Key_F1);
    });
    EXPECT_EQ(valor(u"SELECT MOSTRAR_DADOS FROM ORIGEM_DESTINOS WHERE CODIGO = 'OUTRO'"_qs).toString(), u"N"_qs);
    // The sizes stay at 4 and 3: a neighbour joins neither list.
    EXPECT_EQ(combo().size(), 4);
    EXPECT_EQ(ListaIdFazendas.size(), 3);

    // Deleting an own farm takes its code and its id from the same position.
    gravador.respostas = {RespostaSim};
    buscar(janela, u"RETIRO"_qs);
    // RETIRO sits at position 1 in both lists, so that position takes "RETIRO" from the combo and
    // "2" from the ids.
    QTest::keyClick(janela, Qt::Key_F3);
    EXPECT_FALSE(existe(Retiro));
    EXPECT_EQ(combo(), (QStringList{u"TAG"_qs, u"NOVO"_qs, u"Todas"_qs}));
    EXPECT_EQ(ListaIdFazendas, (QStringList{u"1"_qs, QString::number(nova)}));
    janela->close();
    // The main window is unregistered before the local one is destroyed.
    DefinirJanelaPrincipal(nullptr);
}

TEST(ListasFazendas, KeptInStepWithOrWithoutTheCombo)
{
    // Without a main window only the ids are kept.
    QStringList semCombo, ids{u"1"_qs, u"2"_qs};
    // With an empty combo both calls answer -1, yet the ids still change: "9" is appended and "2"
    // removed.
    EXPECT_EQ(IncluirFazendaPropria(semCombo, ids, u"NOVA"_qs, 9), -1);
    EXPECT_EQ(RetirarFazendaPropria(semCombo, ids, u"RETIRO"_qs, 2), -1);
    EXPECT_EQ(ids, (QStringList{u"1"_qs, u"9"_qs}));
    EXPECT_TRUE(semCombo.isEmpty());

    // A farm whose id the list does not hold leaves by its code; "Todas" never leaves.
    QStringList combo{u"TAG"_qs, u"RETIRO"_qs, u"Todas"_qs};
    ids = {u"1"_qs, u"2"_qs};
    // Id 77 is not in the list, yet RETIRO is found at position 1 of the combo. The id at that
    // same position, "2", goes too, and the call answers the position, 1.
    EXPECT_EQ(RetirarFazendaPropria(combo, ids, u"RETIRO"_qs, 77), 1);
    // "Todas" is never removed, so the call answers -1.
    EXPECT_EQ(RetirarFazendaPropria(combo, ids, u"Todas"_qs, QVariant()), -1);
    EXPECT_EQ(combo, (QStringList{u"TAG"_qs, u"Todas"_qs}));
    EXPECT_EQ(ids, QStringList{u"1"_qs});
}

TEST_F(EstabelecimentosTeste, TheLastOwnFarmStaysAnOwnFarm)
{
    // Farm 2 becomes a neighbour, which leaves farm 1 as the only own farm.
    executar(u"UPDATE ORIGEM_DESTINOS SET MOSTRAR_DADOS = 'N' WHERE ID_ORIGEM_DESTINO = 2"_qs);
    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    buscar(janela, u"FAZENDA"_qs);   // the name of farm 1 (TAG)
    // F2 opens the editor on the found row, where the code can no longer change.
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F2, [&](TfmCADORIGEM *e) {
        EXPECT_FALSE(e->edCOD->isEnabled());
        EXPECT_EQ(e->focusWidget(), e->edNOME);
        e->ckFAZ->setFocus();
        QTest::keyClick(e->ckFAZ, Qt::Key_Space);
        EXPECT_FALSE(e->ckFAZ->isChecked());
        // Unchecking the last own farm is refused on save, and the box comes back checked.
        QTest::keyClick(e, Qt::Key_F1);
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{134});
        EXPECT_TRUE(e->isVisible());
        EXPECT_TRUE(e->ckFAZ->isChecked());
        // F2 leaves the editor; the 'S' read below shows nothing was stored.
        QTest::keyClick(e, Qt::Key_F2);
    });
    EXPECT_EQ(valor(u"SELECT MOSTRAR_DADOS FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = 1"_qs).toString(), u"S"_qs);

    // With another own farm it may become a neighbour.
    executar(u"UPDATE ORIGEM_DESTINOS SET MOSTRAR_DADOS = 'S' WHERE ID_ORIGEM_DESTINO = 2"_qs);
    gravador.limpar();
    // Farm 2 is now own too, so the same change saves without any message.
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F2, [&](TfmCADORIGEM *e) {
        e->ckFAZ->setFocus();
        QTest::keyClick(e->ckFAZ, Qt::Key_Space);
        QTest::keyClick(e, Qt::Key_F1);
    });
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_EQ(valor(u"SELECT MOSTRAR_DADOS FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = 1"_qs).toString(), u"N"_qs);
    janela->close();
}

// ---- costs --------------------------------------------------------------------------

TEST(CustoDiario, AnnualCostSpreadOverTheAverageHeadCount)
{
    // Each case is an annual cost, an average head count and the expected daily text; a null
    // QVariant stands for an empty field.
    struct Caso { QVariant custo, media; const char *esperado; };
    // 3650 / 10 / 365 gives 1,00, and 1000000 / 2 / 365 = 1369,863… is shown as "1.369,86". With
    // no average, or an average of 0, the annual cost is shown unchanged.
    const Caso casos[] = {
        {QVariant(), 10.0, "0,00"},              // no annual cost
        {3650.0, QVariant(), "3.650,00"},        // no average: the annual cost itself
        {3650.0, 0.0, "3.650,00"},
        {3650.0, 10.0, "1,00"},
        {0.0, 10.0, "0,00"},
        {1000000.0, 2.0, "1.369,86"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoCustoDiario(c.custo, c.media), QString::fromLatin1(c.esperado)) << c.esperado;
}

TEST_F(EstabelecimentosTeste, AutomaticAverageIsTimeWeightedAndClearingKeepsToday)
{
    const QDate hoje = QDate::currentDate();
    // Head counts of 10, 20 and 30 on Retiro, taken 10, 6 and 2 days ago.
    for (const auto &[dias, quantidade] : {std::pair{10, 10}, std::pair{6, 20}, std::pair{2, 30}})
        executar(u"INSERT INTO HIST_QTD (FG_ID_FAZENDA, DATA, QUANTIDADE) VALUES (2, ?, ?)"_qs,
                 {hoje.addDays(-dias), quantidade});
    // Two live animals and a dead one on the farm.
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) VALUES (1, 'A1', 2, 6)"_qs);
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) VALUES (2, 'A2', 2, 1)"_qs);
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) VALUES (3, 'A3', 2, 5)"_qs);

    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    buscar(janela, u"RET"_qs);
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F2, [&](TfmCADORIGEM *e) {
        // With no annual cost the daily cost is 0,00, and the average can be typed while automatic
        // calculation is off.
        EXPECT_EQ(e->edCustoDiario->text(), u"0,00"_qs);
        EXPECT_FALSE(e->edMEDIA->isReadOnly());
        digitar(e->edCUSTO, u"6570"_qs);
        // With no average yet, the daily cost equals the annual cost.
        EXPECT_EQ(e->edCustoDiario->text(), u"6.570,00"_qs);
        e->ckCalcularAuto->setFocus();
        // Checking automatic calculation fills the average from the history and writes today's
        // count.
        QTest::keyClick(e->ckCalcularAuto, Qt::Key_Space);
        // (10 x 4 days + 20 x 4 days + 30 x 2 days) / 10 days; today's count adds no days.
        EXPECT_EQ(e->edMEDIA->text(), u"18,00"_qs);
        EXPECT_TRUE(e->edMEDIA->isReadOnly());
        // 6570 / 18 / 365 = 1,00.
        EXPECT_EQ(e->edCustoDiario->text(), u"1,00"_qs);
        // contar returns the single value read, here today's QUANTIDADE of 2.
        EXPECT_EQ(contar(u"SELECT QUANTIDADE FROM HIST_QTD WHERE FG_ID_FAZENDA = 2 AND DATA = CURRENT_DATE"_qs), 2);

        QTest::mouseClick(e->btLimparHist, Qt::LeftButton);
        // Clearing leaves only today's row, so the average is that count, 2, and 6570 / 2 / 365 =
        // 9,00.
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM HIST_QTD WHERE FG_ID_FAZENDA = 2"_qs), 1);
        EXPECT_EQ(e->edMEDIA->text(), u"2,00"_qs);
        EXPECT_EQ(e->edCustoDiario->text(), u"9,00"_qs);
        QTest::keyClick(e, Qt::Key_F1);
    });
    // After F1 saved the editor, the flag, the average and the annual cost are stored as shown.
    EXPECT_EQ(valor(u"SELECT AUTO_CALC_MEDIA || '|' || CAST(MEDIA_ANIMAIS AS INTEGER) || '|' || CUSTO_ANUAL "
                    "FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = 2"_qs).toString(),
              u"T|2|6570.00"_qs);
    EXPECT_TRUE(gravador.textos.empty());
    janela->close();
}

// ---- transit guides -----------------------------------------------------------------

TEST_F(EstabelecimentosTeste, GuidesAreTypedSearchedAndKeptWhileAMovementNamesThem)
{
    QPointer<TfmGTAS> janela = abrir<TfmGTAS>("TfmGTAS");
    ASSERT_TRUE(janela);
    // The list opens searching by guide number.
    EXPECT_EQ(janela->cbPES->currentText(), u"GTA"_qs);
    for (const auto &[guia, nota] : {std::pair{"A-100", "NF-771"}, std::pair{"B-200", "NF-880"}}) {
        noEditor<TfmCAD_GTAS>(janela, Qt::Key_F1, [&](TfmCAD_GTAS *e) {
            // A new guide editor opens with the guide number focused.
            EXPECT_EQ(e->focusWidget(), e->edNR_GTA);
            gravador.limpar();
            digitar(e->edNR_NFS, QLatin1String(nota));
            QTest::keyClick(e, Qt::Key_F1);   // no guide number
            EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{256});
            EXPECT_TRUE(e->isVisible());
            digitar(e->edNR_GTA, QLatin1String(guia));
            // The date digits are typed day first and the time as four digits; the stored values
            // below show how they were read.
            digitar(e->edDT_GTA, u"01022026"_qs);
            digitar(e->edHR_GTA, u"0730"_qs);
            // The save button closes the editor, as F1 would after a valid entry.
            QTest::mouseClick(e->btGRA, Qt::LeftButton);
            EXPECT_FALSE(e->isVisible());
        });
    }
    EXPECT_EQ(valor(u"SELECT NR_NFS || '|' || DT_GTA || '|' || HR_GTA FROM GTAS WHERE NR_GTA = 'A-100'"_qs).toString(),
              u"NF-771|2026-02-01|07:30:00.0000"_qs);
    // Guide A-100 is then named by an exit movement.
    const int usada = valor(u"SELECT ID_GTA FROM GTAS WHERE NR_GTA = 'A-100'"_qs).toInt();
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (1, 'A1', 1)"_qs);
    executar(u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, TIPO, FG_ID_DESTINO, FG_ID_GTA) "
             "VALUES (1, 1, 'S', 3, ?)"_qs, {usada});

    // By invoice number, containing: only the guide whose invoice holds "77".
    janela->cbPES->setFocus();
    // Down moves the search field to the invoice number.
    QTest::keyClick(janela->cbPES, Qt::Key_Down);
    EXPECT_EQ(janela->cbPES->currentText(), u"NF"_qs);
    janela->pesquisa()->contem->setFocus();
    // Space turns on the contains option, so "77" also matches inside "NF-771".
    QTest::keyClick(janela->pesquisa()->contem, Qt::Key_Space);
    buscar(janela, u"77"_qs);
    Consulta *q = janela->consulta();
    // buscarTudo loads every matching row, so quantidadeCarregada is the full count.
    q->buscarTudo();
    ASSERT_EQ(q->quantidadeCarregada(), 1);
    EXPECT_EQ(q->valor(u"NR_GTA"_qs).toString(), u"A-100"_qs);

    // Named by the exit: refused, and never asked.
    gravador.limpar();
    // F3 on A-100 is refused with 204 before any question is asked.
    QTest::keyClick(janela, Qt::Key_F3);
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{204});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM GTAS"_qs), 2);

    // An empty search lists every guide; the free one goes after Yes.
    buscar(janela, QString());
    q->buscarTudo();
    EXPECT_EQ(q->quantidadeCarregada(), 2);
    // With contains still on, "880" matches only NF-880, so B-200 is the row deleted after the
    // Yes.
    buscar(janela, u"880"_qs);
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    QTest::keyClick(janela, Qt::Key_F3);
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    // LIST joins the remaining numbers, and only A-100 is left.
    EXPECT_EQ(valor(u"SELECT LIST(NR_GTA) FROM GTAS"_qs).toString(), u"A-100"_qs);
    janela->close();
}

TEST_F(EstabelecimentosTeste, PickModesWriteTheChoiceWhereTheCallerNeedsIt)
{
    executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (1, 'A1', 1)"_qs);
    // qrANI is placed on the animal whose columns the first two cases write.
    ASSERT_TRUE(dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1));
    struct Caso { int tag; const char *modo; const char *consulta; const char *coluna; };
    // Tags 1 and 2 write into the animal being edited. Tag 3 writes into a new external movement,
    // with ModoOperacao choosing the origin for Entrada and the destination for Saida.
    const Caso casos[] = {
        {1, "", "qrANI", "FG_ID_ORIGEM_DESTINO"},
        {2, "", "qrANI", "FG_ID_FAZENDA"},
        {3, "Entrada", "qrEXT", "FG_ID_ORIGEM"},
        {3, "Saida", "qrEXT", "FG_ID_DESTINO"},
    };
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrEXT->ativa() || dm.qrEXT->abrir());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        Consulta *alvo = dm.consulta(QLatin1String(c.consulta));
        // Each target must be back to browsing, since the previous case cancelled its edit.
        ASSERT_TRUE(alvo->estado() == Consulta::Navegando);
        // The animal is edited and the external movement is inserted.
        ASSERT_TRUE(alvo == dm.qrANI ? alvo->editar() : alvo->inserir());
        ModoOperacao = QLatin1String(c.modo);
        QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS", c.tag);
        EXPECT_TRUE(janela->btSEL->isVisible());
        buscar(janela, u"VIZ"_qs);
        // F5 selects the found row.
        QTest::keyClick(janela, Qt::Key_F5);
        // The window may already be gone after the selection; a null pointer counts as accepted.
        EXPECT_EQ(janela ? janela->result() : QDialog::Accepted, QDialog::Accepted);
        // The chosen id comes back through RetornoDialogo and is also written to the target
        // column.
        EXPECT_EQ(RetornoDialogo, Vizinho);
        EXPECT_EQ(alvo->valor(QLatin1String(c.coluna)).toInt(), Vizinho);
        alvo->cancelar();
        // Pending deferred deletions run now, so a window the selection closed is destroyed before
        // the next case opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // From the menu: no select key.
    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS", 0);
    // Opened with tag 0, as from the menu, the select key is hidden and F5 returns nothing.
    EXPECT_FALSE(janela->btSEL->isVisible());
    RetornoDialogo = 0;
    QTest::keyClick(janela, Qt::Key_F5);
    EXPECT_EQ(RetornoDialogo, 0);
    janela->close();
}

TEST_F(EstabelecimentosTeste, TheRegistersMenuOpensBothLists)
{
    QMenuBar barra;
    MenuPrincipal menu(&barra);
    menu.construir();
    for (const char *item : {"imORI", "imGTA"}) {
        // Each item must exist before its enabled state is read.
        ASSERT_NE(menu.acao(QLatin1String(item)), nullptr) << item;
        EXPECT_TRUE(menu.acao(QLatin1String(item))->isEnabled()) << item;
    }
}

} // namespace

TEST_F(EstabelecimentosTeste, TheEditorsNoticeIsShownWhole)
{
    // The notice as the program folder's message file gives it.
    const QString pastaAntes = PastaMensagens;
    // The message folder points at the program folder named by BOVANTA_PROGRAM_DIR only for this
    // load and is restored right after.
    PastaMensagens = qEnvironmentVariable("BOVANTA_PROGRAM_DIR") + QStringLiteral("/MSG_PT/");
    const QString aviso = CarregarArquivoMensagem(266)->toPlainText().trimmed();
    PastaMensagens = pastaAntes;
    // More than one newline means at least three lines, which a label sized for one line would
    // clip.
    ASSERT_GT(aviso.count(QLatin1Char('\n')), 1);
    QPointer<TfmORIGEM_DESTINOS> janela = abrir<TfmORIGEM_DESTINOS>("TfmORIGEM_DESTINOS");
    noEditor<TfmCADORIGEM>(janela, Qt::Key_F1, [&](TfmCADORIGEM *e) {
        e->lbINFO->setText(aviso);
        // The loop below waits up to 100 × 20 ms, stopping as soon as the label is as tall as its
        // text needs at its width.
        const QLabel *l = e->lbINFO;
        // The window lays itself out again once the events of the new text are
        // handled; give it that time on a busy machine.
        for (int i = 0; i < 100 && l->height() < l->heightForWidth(l->width()); ++i)
            QTest::qWait(20);
        EXPECT_EQ(l->text(), aviso);
        // Tall enough for every line at its width, and inside the window.
        EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        // The label's rectangle, mapped into the editor, must lie inside the editor.
        EXPECT_TRUE(e->rect().contains(QRect(l->mapTo(e, QPoint(0, 0)), l->size())));
        QTest::keyClick(e, Qt::Key_F2);
    });
}
