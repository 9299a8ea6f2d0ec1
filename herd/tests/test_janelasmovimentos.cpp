// The movement, entry and exit, and death windows on a farm database, as a
// user drives them: choosing in the combos, saving, and what the movements
// list and the animal show afterwards.
#include "tests/support/bancoteste.h"
#include "tests/support/digitacao.h"
#include "tests/support/gravadormensagens.h"
#include "herd/janelasmovimentos.h"
#include "herd/tfmcad_mov_interna.h"
#include "herd/tfmcadmortes.h"
#include "herd/tfmmovimentacao_curral.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/transacao.h"
#include "core/regras/saidarebanho.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "register/registrarjanelascadastro.h"
#include "register/tfmgtas.h"
#include "register/tfmorigem_destinos.h"
#include "tests/support/janelamodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

constexpr int Fazenda = 1, OutraFazenda = 102, Frigorifico = 103;   // farm 1 comes with the template
// Four animals inserted in SetUp, all in lot 11 and location 21. Vaca and Novilha are on farm 1
// with category 3, Morta is on farm 1 with category 5, and DaOutra is on OutraFazenda with
// category 3. Morta appears in none of the combo lists checked below.
constexpr int Vaca = 501, Novilha = 502, Morta = 503, DaOutra = 504;

// Matches the whole text exactly, case included, since those are findText's default flags. When
// the text is absent it returns false and leaves the current choice as it was, so callers wrap it
// in ASSERT_TRUE.
bool escolher(QComboBox *cb, const QString &texto)
{
    const int i = cb->findText(texto);
    if (i < 0)
        return false;
    cb->setCurrentIndex(i);
    return true;
}

// Skips empty item texts, so lists compare with only the real choices.
QStringList itens(QComboBox *cb)
{
    QStringList r;
    for (int i = 0; i < cb->count(); ++i)
        if (!cb->itemText(i).isEmpty())
            r << cb->itemText(i);
    return r;
}

class JanelasMovimentos : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // Sets the globals the windows read; TearDown resets them, since globals outlive the
        // fixture.
        dmBovanta = &dm;
        IdFazenda = Fazenda;
        // Farms appear in combos by CODIGO: OutraFazenda as RETIRO and Frigorifico as FRIGO.
        for (const auto &[id, cod] : {std::pair{OutraFazenda, "RETIRO"}, std::pair{Frigorifico, "FRIGO"}})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (?, ?, ?)"),
                        {id, QString::fromLatin1(cod), QString::fromLatin1(cod)});
        // Lot 11 is L1 with description "LOTE L1" and lot 12 is L2. Every animal starts in lot 11,
        // which is why the previous group reads L1.
        for (const auto &[id, cod] : {std::pair{11, "L1"}, std::pair{12, "L2"}})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                        {id, QString::fromLatin1(cod), QStringLiteral("LOTE ") + QString::fromLatin1(cod)});
        for (const auto &[id, cod] : {std::pair{21, "PASTO1"}, std::pair{22, "PASTO2"}})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
                        {id, QString::fromLatin1(cod), QString::fromLatin1(cod)});
        // The cause the death test picks by its code RAIO; its description fills edDESC_CAU.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO CAUSAS_MORTIS (ID_CAUSAS_MORTIS, CODIGO, DESCRICAO) "
                                               "VALUES (50, 'RAIO', 'DESCARGA ELETRICA')"));
        // Work session 1, dated today, which the external movements written in the last test point
        // to.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) "
                                               "VALUES (1, CURRENT_DATE, 'EMBARQUE')"));
        animal(Vaca, "076000000000501", Fazenda, 3);
        animal(Novilha, "076000000000502", Fazenda, 3);
        animal(Morta, "076000000000503", Fazenda, 5);
        animal(DaOutra, "076000000000504", OutraFazenda, 3);
        // Puts the movement windows in the global registry, so obter can build them by name.
        RegistrarJanelasMovimentos();
    }
    void TearDown() override
    {
        dmBovanta = nullptr;
        IdFazenda = 0;
        // Tests set ModoOperacao to "Saida" or "Entrada"; it is cleared so a later test does not
        // inherit it.
        ModoOperacao.clear();
    }
    void animal(int id, const char *codigo, int fazenda, int categoria)
    {
        // TAG repeats the code and NOME is its last three digits; SEXO 'F', ORIGEM 'N', lot 11 and
        // location 21 are fixed.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, ORIGEM, "
                                               "FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_FAZENDA) "
                                               "VALUES (?, ?, ?, ?, 'F', 'N', ?, 11, 21, ?)"),
                    {id, QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromLatin1(codigo).right(3),
                     categoria, fazenda});
    }
    QVariant doAnimal(int id, const char *coluna)
    {
        // The column name is pasted into the SQL text, so only literal column names are passed
        // here.
        return valorUnico(bd.banco(), QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = %2")
                                          .arg(QLatin1String(coluna)).arg(id));
    }
    // The movements list of a kind, as the movements list opens it.
    void listaDoTipo(int tipo)
    {
        // The kind goes in as text through P01. The tests use 1 for categories, 4 for locations
        // and 5 for groups.
        dm.qrMOV->definirParametro(QStringLiteral("P01"), QString::number(tipo));
        // The query is refreshed when already open and opened otherwise, so the helper can be
        // called several times in one test. A failing ASSERT here returns only from this helper.
        ASSERT_TRUE(dm.qrMOV->ativa() ? dm.qrMOV->atualizar() : dm.qrMOV->abrir());
    }

    // Declared before dm so it is constructed first and dm can take its connection name.
    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens gravador;
};

} // namespace

TEST_F(JanelasMovimentos, MudaLoteELocalPelosEditores)
{
    // Group: the combo offers the farm's live own animals; the previous
    // group follows the chosen animal.
    listaDoTipo(5);
    // The list is put into insertion first, so the editor opens on a new row and its title says
    // INCLUSÃO.
    ASSERT_TRUE(dm.qrMOV->inserir());
    TfmCad_Mov_Interna lotes(EditorMovimentoInterno(u"TfmCADMOVIMENTACOES_LOTES"), dm.qrMOV);
    // The editor is a stack object; delete-on-close would free it a second time when it closes
    // itself after saving.
    lotes.setAttribute(Qt::WA_DeleteOnClose, false);
    lotes.preparar();
    // Of the four animals, 503 is left out, and 504 is offered even though it is on OutraFazenda.
    EXPECT_EQ(itens(lotes.cbANI), (QStringList{"076000000000501", "076000000000502", "076000000000504"}));
    EXPECT_TRUE(lotes.windowTitle().contains(QStringLiteral("INCLUSÃO")));
    ASSERT_TRUE(escolher(lotes.cbANI, QStringLiteral("076000000000501")));
    // Choosing the animal copies its lot 11 into the row as the previous lot and shows that lot's
    // description.
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("FG_ID_LOTE_ANTERIOR")).toInt(), 11);
    EXPECT_EQ(lotes.edDESC_ANT->text(), QStringLiteral("LOTE L1"));
    lotes.gravar();   // no new group yet
    // The refused save records exactly one message, 76.
    ASSERT_EQ(gravador.chamadas.size(), 1u);
    EXPECT_EQ(gravador.chamadas[0].numero, 76u);
    ASSERT_TRUE(escolher(lotes.cbATU, QStringLiteral("L2")));
    lotes.edHORA->setText(QStringLiteral("14:30"));
    // With L2 and 14:30 set, the save is accepted. The row leaves edit mode, the animal's lot
    // becomes 12, and the list row shows L1 to L2 at 14:30.
    lotes.gravar();
    EXPECT_EQ(lotes.result(), QDialog::Accepted);
    EXPECT_FALSE(dm.qrMOV->editando());
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_LOTE").toInt(), 12);
    ASSERT_TRUE(dm.qrMOV->localizar(QStringLiteral("FG_ID_ANIMAL"), Vaca));   // the list shows it
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("LOTE_ANTERIOR")).toString(), QStringLiteral("L1"));
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("LOTE_ATUAL")).toString(), QStringLiteral("L2"));
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("HORA")).toTime(), QTime(14, 30));

    // Location, added in its own editor.
    listaDoTipo(4);
    ASSERT_TRUE(dm.qrMOV->inserir());
    // The second locations name opens the same kind 4 editor. Choosing PASTO2 moves the animal
    // from location 21 to 22.
    TfmCad_Mov_Interna locais(EditorMovimentoInterno(u"TfmCad_Mov_Interna_Locais"), dm.qrMOV);
    locais.setAttribute(Qt::WA_DeleteOnClose, false);
    locais.preparar();
    ASSERT_TRUE(escolher(locais.cbANI, QStringLiteral("076000000000501")));
    ASSERT_TRUE(escolher(locais.cbATU, QStringLiteral("PASTO2")));
    locais.gravar();
    EXPECT_EQ(locais.result(), QDialog::Accepted);
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_LOCAL").toInt(), 22);
    ASSERT_TRUE(dm.qrMOV->localizar(QStringLiteral("FG_ID_ANIMAL"), Vaca));
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("LOCAL_ATUAL")).toString(), QStringLiteral("PASTO2"));

    // Viewing a movement of a dead animal: no save, no cancel, Ctrl+F closes.
    TfmCad_Mov_Interna vista(EditorMovimentoInterno(u"TfmCADMOVIMENTACOES_LOCAIS"), dm.qrMOV);
    vista.setAttribute(Qt::WA_DeleteOnClose, false);
    vista.setProperty("EdicaoPermitida", false);
    vista.preparar();
    // isVisibleTo is used because the dialog itself is never shown; it tells whether each button
    // would appear once the dialog is.
    EXPECT_FALSE(vista.btGRA->isVisibleTo(&vista));
    EXPECT_TRUE(vista.btFEC->isVisibleTo(&vista));
    EXPECT_FALSE(vista.cbANI->isEnabled());
    // The animal combo holds only the row's animal and cannot be changed.
    EXPECT_EQ(itens(vista.cbANI), QStringList{"076000000000501"});
    // preparar did not put the list into edit or insert.
    EXPECT_EQ(dm.qrMOV->estado(), Consulta::Navegando);
}

// The movements list opens each editor by its own name: each name gives the
// window of its kind, table and caption.
TEST_F(JanelasMovimentos, CadaNomeAbreOEditorDoSeuTipo)
{
    struct Caso
    {
        const char *nome, *objeto, *tabela;
        int tipo;
    };
    // Both locations names give table LOCAIS and kind 4, each with a window of its own object
    // name.
    const Caso casos[] = {
        {"TfmCADMOVIMENTACOES_CATEGORIAS", "fmCADMOVIMENTACOES_CATEGORIAS", "CATEGORIAS", 1},
        {"TfmCADMOVIMENTACOES_LOTES", "fmCADMOVIMENTACOES_LOTES", "LOTES", 5},
        {"TfmCADMOVIMENTACOES_LOCAIS", "fmCADMOVIMENTACOES_LOCAIS", "LOCAIS", 4},
        {"TfmCad_Mov_Interna_Locais", "fmCad_Mov_Interna_Locais", "LOCAIS", 4},
        {"TfmCad_Mov_Interna_Rebanhos", "fmCad_Mov_Interna_Rebanhos", "REBANHOS", 8},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // QPointer follows the window, so the delete below acts on what obter made; each case
        // builds and frees its own window.
        QPointer<QDialog> janela = RegistroJanelas::global().obter(QLatin1String(c.nome));
        auto *editor = qobject_cast<TfmCad_Mov_Interna *>(janela.data());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), QLatin1String(c.objeto));
        EXPECT_EQ(editor->configuracao().tipo, c.tipo);
        EXPECT_STREQ(editor->configuracao().tabela, c.tabela);
        // Every editor works on the data module's qrMOV.
        EXPECT_EQ(editor->qrMOV, dm.qrMOV);
        delete janela;
    }
}

TEST_F(JanelasMovimentos, NovoMovimentoComecaNaHoraAtualEMudaOAnimal)
{
    // A timed group movement of today, at the first minute of the day.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, "
                                           "FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
                                           "VALUES (1, ?, CURRENT_DATE, '00:00', '5', 11, 12)"),
                {Vaca});
    // The animal's own lot is set to 12 to agree with the movement just written.
    executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET FG_ID_LOTE = 12 WHERE ID_ANIMAL = ?"), {Vaca});
    listaDoTipo(5);
    ASSERT_TRUE(dm.qrMOV->inserir());
    TfmCad_Mov_Interna lotes(EditorMovimentoInterno(u"TfmCADMOVIMENTACOES_LOTES"), dm.qrMOV);
    lotes.setAttribute(Qt::WA_DeleteOnClose, false);
    lotes.preparar();
    // The editor fills in HH:mm and drops the seconds, so 120 seconds of slack covers that plus a
    // minute changing while the test runs.
    const QTime hora = QTime::fromString(lotes.edHORA->text(), QStringLiteral("HH:mm"));
    ASSERT_TRUE(hora.isValid()) << lotes.edHORA->text().toStdString();
    EXPECT_LE(std::abs(hora.secsTo(QTime::currentTime())), 120);
    ASSERT_TRUE(escolher(lotes.cbANI, QStringLiteral("076000000000501")));
    // Moving back to L1 after today's 00:00 movement is accepted, and the animal's lot returns to
    // 11.
    ASSERT_TRUE(escolher(lotes.cbATU, QStringLiteral("L1")));
    lotes.gravar();
    EXPECT_EQ(lotes.result(), QDialog::Accepted);
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_LOTE").toInt(), 11);
}

TEST_F(JanelasMovimentos, SaidaEEntradaPelaListaDaSessao)
{
    ASSERT_TRUE(dm.qrSPE->abrir());
    // ModoOperacao picks the direction: the same list and editor serve exits under "Saida" and
    // entries under "Entrada".
    ModoOperacao = QStringLiteral("Saida");
    auto *lista = qobject_cast<TfmMOVIMENTACAO_CURRAL *>(RegistroJanelas::global().obter(QStringLiteral("TfmMOVIMENTACAO_CURRAL")));
    ASSERT_TRUE(lista);
    QStringList oferecidos;
    QString titulo;
    // Runs in place of showing the editor. It picks 502 when offered and 504 otherwise. The first
    // save has no destination and is refused; then the destination is chosen by direction, FRIGO
    // for an exit and RETIRO for an entry.
    lista->mostrarEditor = [&](TfmCAD_MOV_ENT_SAI *e) {
        e->preparar();
        oferecidos = itens(e->cbANI);
        titulo = e->windowTitle();
        if (!escolher(e->cbANI, QStringLiteral("076000000000502")) && !escolher(e->cbANI, QStringLiteral("076000000000504")))
            return;
        e->gravar();   // no destination yet: refused
        escolher(e->cbATU, e->entrada() ? QStringLiteral("RETIRO") : QStringLiteral("FRIGO"));
        e->gravar();
    };
    lista->incluir();
    EXPECT_EQ(oferecidos, (QStringList{"076000000000501", "076000000000502"}));   // the login farm's live animals
    EXPECT_TRUE(titulo.contains(QStringLiteral("Saídas"))) << titulo.toStdString();
    ASSERT_GE(gravador.chamadas.size(), 1u);
    // The first message recorded, 255, comes from the save refused for lack of a destination.
    EXPECT_EQ(gravador.chamadas[0].numero, 255u);
    // After the exit, Novilha belongs to Frigorifico, and DATA_REIDENTIFICACAO is set to 30 days
    // from today.
    EXPECT_EQ(doAnimal(Novilha, "FG_ID_FAZENDA").toInt(), Frigorifico);
    EXPECT_EQ(doAnimal(Novilha, "DATA_REIDENTIFICACAO").toDate(), QDate::currentDate().addDays(30));
    // The exit row in qrEXT names FRIGO as destination and farm 1 as origin.
    ASSERT_TRUE(dm.qrEXT->localizar(QStringLiteral("FG_ID_ANIMAL"), Novilha));
    EXPECT_EQ(dm.qrEXT->valor(QStringLiteral("DESTINO")).toString(), QStringLiteral("FRIGO"));
    EXPECT_EQ(dm.qrEXT->valor(QStringLiteral("FG_ID_ORIGEM")).toInt(), Fazenda);

    // Entries offer the animals of other farms.
    ModoOperacao = QStringLiteral("Entrada");
    lista->incluir();
    // Under "Entrada" the offer is the animals off farm 1: 502, now at Frigorifico, and 504. 502
    // is chosen and comes back to farm 1.
    EXPECT_EQ(oferecidos, (QStringList{"076000000000502", "076000000000504"}));
    EXPECT_TRUE(titulo.contains(QStringLiteral("Entradas"))) << titulo.toStdString();
    EXPECT_EQ(doAnimal(Novilha, "FG_ID_FAZENDA").toInt(), Fazenda);

    // The exit may not go while the entry after it rests on it; deleting
    // the entry leaves the animal where the exit took it. A refused delete
    // says why.
    ASSERT_TRUE(dm.qrEXT->localizar(QStringLiteral("TIPO"), QStringLiteral("S")));
    gravador.respostas = {RespostaSim};
    // Even with yes answered, the exit under the entry is refused with MensagemMovimentoPosterior,
    // and both rows remain.
    lista->excluir();
    EXPECT_EQ(gravador.numeros().back(), MensagemMovimentoPosterior);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 2);
    ASSERT_TRUE(dm.qrEXT->localizar(QStringLiteral("TIPO"), QStringLiteral("E")));
    gravador.respostas = {RespostaSim};
    // Deleting the entry is allowed: one row remains, and the animal stays at Frigorifico.
    lista->excluir();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 1);
    EXPECT_EQ(doAnimal(Novilha, "FG_ID_FAZENDA").toInt(), Frigorifico);
    // An exception and a BEFORE DELETE trigger make the database refuse every delete from
    // MOVIMENTACOES_EXTERNAS, so the remaining exit can only be refused by the database itself.
    executarSql(bd.banco(), QStringLiteral("CREATE EXCEPTION E_SEM_EXCLUSAO 'exclusao recusada'"));
    executarSql(bd.banco(), QStringLiteral("CREATE TRIGGER TR_SEM_EXCLUSAO FOR MOVIMENTACOES_EXTERNAS BEFORE DELETE AS "
                                           "BEGIN EXCEPTION E_SEM_EXCLUSAO; END"));
    ASSERT_TRUE(dm.qrEXT->primeiro());
    const size_t textosAntes = gravador.textos.size();
    const size_t mensagensAntes = gravador.chamadas.size();
    gravador.respostas = {RespostaSim};
    lista->excluir();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 1);
    // Either a text was recorded or more than one new numbered message, so the database's refusal
    // reached the user.
    EXPECT_TRUE(gravador.textos.size() > textosAntes || gravador.chamadas.size() > mensagensAntes + 1);
    // The test frees the list it obtained from the registry.
    delete lista;
}

TEST_F(JanelasMovimentos, MorteLiberaONumeroEApareceNosMovimentos)
{
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrDAD_SAN->abrir());
    ASSERT_TRUE(dm.qrDAD_SAN->inserir());
    TfmCADMORTES morte(dm.qrDAD_SAN);
    morte.preparar();
    EXPECT_EQ(itens(morte.cbANI), (QStringList{"076000000000501", "076000000000502", "076000000000504"}));
    // Freeing the number is checked from the start.
    EXPECT_TRUE(morte.ckLIBERA->isChecked());
    // Saving with no animal is refused with a single text, "Informe o animal".
    morte.gravar();
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].texto, QStringLiteral("Informe o animal"));
    ASSERT_TRUE(escolher(morte.cbANI, QStringLiteral("076000000000501")));
    ASSERT_TRUE(escolher(morte.cbCAU, QStringLiteral("RAIO")));
    EXPECT_EQ(morte.edDESC_CAU->text(), QStringLiteral("DESCARGA ELETRICA"));
    QTableWidget *grade = morte.findChild<QTableWidget *>(QStringLiteral("gdInfoAnimal"));
    ASSERT_TRUE(grade);
    ASSERT_TRUE(morte.qrANI_MORTE->localizar(QStringLiteral("ID_ANIMAL"), Vaca));
    // Filled directly from the death query's current row. Row 3 holds the lot code L1 in column 1,
    // and row 4 holds the sex label in column 0.
    PreencherGradeAnimal(*morte.qrANI_MORTE, grade);
    EXPECT_EQ(grade->item(3, 1)->text(), QStringLiteral("L1"));
    EXPECT_EQ(grade->item(4, 0)->text(), QStringLiteral("Sexo.......:"));
    morte.edHORA->setText(QStringLiteral("05:10"));
    // The save is accepted. Vaca gets category 5, like Morta, and her code 076000000000501 has its
    // first three characters replaced by "(A)", giving (A)000000000501.
    morte.gravar();
    EXPECT_EQ(morte.result(), QDialog::Accepted);
    // The save button stays enabled after an accepted save.
    EXPECT_TRUE(morte.btGRA->isEnabled());
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_CATEGORIA").toInt(), 5);
    EXPECT_EQ(doAnimal(Vaca, "COD_ANIMAL").toString(), QStringLiteral("(A)000000000501"));
    // The categories list (kind 1) shows the death as a movement, under the new code and at 05:10.
    listaDoTipo(1);
    ASSERT_TRUE(dm.qrMOV->localizar(QStringLiteral("FG_ID_ANIMAL"), Vaca));
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("ANIMAL")).toString(), QStringLiteral("(A)000000000501"));
    EXPECT_EQ(dm.qrMOV->valor(QStringLiteral("HORA")).toTime(), QTime(5, 10));
}

TEST_F(JanelasMovimentos, UmaSaidaComVizinhoEGuiaImpedeExcluirAmbos)
{
    // Adds the register windows, including the origins and guides lists, to the registry next to
    // the movement windows.
    RegistrarJanelasCadastro();
    RegistroJanelas &registro = RegistroJanelas::global();
    // Runs `passos` on the modal window of that class that `acao` opens.
    const auto naJanelaModal = [](const QMetaObject &classe, const std::function<void(QWidget *)> &passos,
                                  const std::function<void()> &acao) {
        // The watcher is made before acao opens the modal. It finds the active modal widget of
        // that class and runs passos on it. Its lambdas hold classe and passos by reference, which
        // stays valid because the watcher is destroyed at the end of this call.
        const teste::RespostaJanela resposta(
            QLatin1String(classe.className()),
            [&classe]() -> QWidget * {
                QWidget *modal = QApplication::activeModalWidget();
                return modal && modal->metaObject()->inherits(&classe) ? modal : nullptr;
            },
            [&](QWidget &modal) { passos(&modal); });
        acao();
    };
    // Focus comes first and then keyClicks, so the text arrives as typed keys through the field's
    // own handlers. A missing field fails the assertion and returns only from this lambda.
    const auto digitar = [](QWidget *janela, const char *campo, const QString &texto) {
        auto *e = janela->findChild<QLineEdit *>(QLatin1String(campo));
        ASSERT_NE(e, nullptr) << campo;
        e->setFocus();
        QTest::keyClicks(e, texto);
    };

    // The neighbour farm and the guide, registered from their lists.
    auto *estabelecimentos = qobject_cast<TfmORIGEM_DESTINOS *>(registro.obter(QStringLiteral("TfmORIGEM_DESTINOS")));
    ASSERT_NE(estabelecimentos, nullptr);
    estabelecimentos->show();
    // F1 on the list opens the origin editor. Code and name are typed, ckFAZ is toggled with
    // Space, and F1 saves.
    naJanelaModal(TfmCADORIGEM::staticMetaObject, [&](QWidget *e) {
        digitar(e, "edCOD", QStringLiteral("VIZ"));
        digitar(e, "edNOME", QStringLiteral("SITIO VIZINHO"));
        auto *propria = e->findChild<QCheckBox *>(QStringLiteral("ckFAZ"));
        propria->setFocus();
        QTest::keyClick(propria, Qt::Key_Space);
        QTest::keyClick(e, Qt::Key_F1);
    }, [&] { QTest::keyClick(estabelecimentos, Qt::Key_F1); });
    estabelecimentos->close();
    // Processes the deleteLater that closing posts, so the list is really destroyed before the
    // next window is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Found only if the row has code VIZ and MOSTRAR_DADOS 'N'; a positive id shows it was
    // written.
    const int vizinho = valorUnico(bd.banco(), QStringLiteral("SELECT ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS "
                                                               "WHERE CODIGO = 'VIZ' AND MOSTRAR_DADOS = 'N'")).toInt();
    ASSERT_GT(vizinho, 0);
    auto *guias = qobject_cast<TfmGTAS *>(registro.obter(QStringLiteral("TfmGTAS")));
    ASSERT_NE(guias, nullptr);
    guias->show();
    // The guide takes the same route: F1 on the guides list opens its editor, G-1 is typed, and F1
    // saves.
    naJanelaModal(TfmCAD_GTAS::staticMetaObject, [&](QWidget *e) {
        digitar(e, "edNR_GTA", QStringLiteral("G-1"));
        QTest::keyClick(e, Qt::Key_F1);
    }, [&] { QTest::keyClick(guias, Qt::Key_F1); });
    guias->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int guia = valorUnico(bd.banco(), QStringLiteral("SELECT ID_GTA FROM GTAS WHERE NR_GTA = 'G-1'")).toInt();
    ASSERT_GT(guia, 0);

    // An exit of two animals to that farm with that guide, both picked in their lists.
    const auto escolherNaLista = [&](QPushButton *botao, const QMetaObject &classe, const QString &busca) {
        naJanelaModal(classe, [&](QWidget *lista) {
            digitar(lista, "edBus", busca);
            QTest::keyClick(lista->findChild<QLineEdit *>(QStringLiteral("edBus")), Qt::Key_Return);
            QTest::keyClick(lista, Qt::Key_F5);
        }, [&] { QTest::mouseClick(botao, Qt::LeftButton); });
    };
    ASSERT_TRUE(dm.qrSPE->abrir());
    ModoOperacao = QStringLiteral("Saida");
    auto *saidas = qobject_cast<TfmMOVIMENTACAO_CURRAL *>(registro.obter(QStringLiteral("TfmMOVIMENTACAO_CURRAL")));
    ASSERT_TRUE(saidas);
    QString animal;
    // Each call types the current animal into the combo, picks SITIO VIZINHO through btLOT and G-1
    // through btGTA, checks the guide combo, and saves with F1.
    saidas->mostrarEditor = [&](TfmCAD_MOV_ENT_SAI *e) {
        e->show();
        e->cbANI->setFocus();
        teste::DigitarNaLista(e->cbANI, animal);   // a new search in the combo
        escolherNaLista(e->btLOT, TfmORIGEM_DESTINOS::staticMetaObject, QStringLiteral("SITIO"));
        escolherNaLista(e->btGTA, TfmGTAS::staticMetaObject, QStringLiteral("G-1"));
        EXPECT_EQ(e->cbGTA->currentText(), QStringLiteral("G-1"));
        QTest::keyClick(e, Qt::Key_F1);
    };
    for (const char *codigo : {"076000000000501", "076000000000502"}) {
        // The editor hook reads this variable, so it is set before each incluir.
        animal = QLatin1String(codigo);
        saidas->incluir();
    }
    // Two exits, both to the neighbour and both under the guide.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS "
                                                    "WHERE TIPO = 'S' AND FG_ID_DESTINO = %1 AND FG_ID_GTA = %2")
                                          .arg(vizinho).arg(guia)).toInt(), 2);
    delete saidas;

    // Neither can be deleted while the exit names them.
    gravador.chamadas.clear();
    // One yes per list, for the two deletions attempted.
    gravador.respostas = {RespostaSim, RespostaSim};
    // Each list is opened and searched down to the row, and F3 tries to delete it; the list is
    // closed and flushed before the next one.
    for (const auto &[classe, busca] : {std::pair{"TfmORIGEM_DESTINOS", "SITIO"}, std::pair{"TfmGTAS", "G-1"}}) {
        QDialog *lista = registro.obter(QLatin1String(classe));
        ASSERT_NE(lista, nullptr);
        lista->show();
        digitar(lista, "edBus", QLatin1String(busca));
        QTest::keyClick(lista->findChild<QLineEdit *>(QStringLiteral("edBus")), Qt::Key_Return);
        QTest::keyClick(lista, Qt::Key_F3);
        lista->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only messages 136 and 204 are recorded, one per list, and both rows are still there.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{136, 204}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = %1")
                                          .arg(vizinho)).toInt(), 1);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM GTAS")).toInt(), 1);
    // Flushes any window still pending deletion before the fixture goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two desks at the entries and exits. This desk types an entry of a cow that
// left for RETIRO while the other desk undoes her exit: F1 reads her again,
// finds her on this farm and is refused (1072) naming her, nothing written.
// F3 on an exit that a later entry rests on is refused (1073) naming that
// entry; the exit stays and so does the cow's farm.
TEST_F(JanelasMovimentos, EntradaESaidaReleemAVacaQueOutraMesaMudou)
{
    ASSERT_TRUE(dm.qrSPE->abrir());
    const QDate hoje = QDate::currentDate();
    // Writes an external movement in session 1 for Vaca and puts her on the destination farm, as a
    // saved movement leaves her.
    const auto movimento = [&](int id, const char *tipo, const QDate &data, int origem, int destino) {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, "
                                               "DATA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) VALUES (?, 1, ?, ?, ?, ?, ?)"),
                    {id, Vaca, data, QString::fromLatin1(tipo), origem, destino});
        executarSql(bd.banco(), QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = ? WHERE ID_ANIMAL = ?"), {destino, Vaca});
    };
    // Ten days ago she left for OutraFazenda, so she starts the test off farm 1.
    movimento(71, "S", hoje.addDays(-10), Fazenda, OutraFazenda);
    // A second connection to the same database stands for the other desk.
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());

    ModoOperacao = QStringLiteral("Entrada");
    auto *lista = qobject_cast<TfmMOVIMENTACAO_CURRAL *>(RegistroJanelas::global().obter(QStringLiteral("TfmMOVIMENTACAO_CURRAL")));
    ASSERT_TRUE(lista);
    lista->show();
    bool visivelAposF1 = false;
    // After cow and origin are typed, the other connection undoes exit 71 and returns her to farm
    // 1 in its own transaction before F1 runs.
    lista->mostrarEditor = [&](TfmCAD_MOV_ENT_SAI *e) {
        e->show();
        e->cbANI->setFocus();
        teste::DigitarNaLista(e->cbANI, QStringLiteral("076000000000501"));
        e->cbATU->setFocus();
        teste::DigitarNaLista(e->cbATU, QStringLiteral("RETIRO"));
        {
            // The braces end the transaction object right after the commit, before F1 reads the
            // cow again.
            Transacao t(outra.connectionName());
            ASSERT_TRUE(ServicoSaidaRebanho(outra).desfazerMovimentoExterno(71, Fazenda).ok());
            ASSERT_TRUE(t.confirmar());
        }
        QTest::keyClick(e, Qt::Key_F1);
        visivelAposF1 = e->isVisible();
    };
    QTest::keyClick(lista, Qt::Key_F1);
    // The editor stays open after the refusal.
    EXPECT_TRUE(visivelAposF1);
    ASSERT_FALSE(gravador.chamadas.empty());
    EXPECT_EQ(gravador.chamadas.back().numero, MensagemJaNaFazenda);
    EXPECT_EQ(gravador.chamadas.back().extra, QStringLiteral("076000000000501"));
    // None: the other desk removed exit 71, and this desk wrote nothing.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 0);
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_FAZENDA").toInt(), Fazenda);

    // Sold to the slaughterhouse after she came back from RETIRO: the
    // return may not be deleted from under the sale.
    movimento(72, "S", hoje.addDays(-8), Fazenda, OutraFazenda);
    // With the exit at -8 to OutraFazenda, the entry at -4 back, and the exit at -1 to
    // Frigorifico, she ends at Frigorifico.
    movimento(73, "E", hoje.addDays(-4), OutraFazenda, Fazenda);
    movimento(74, "S", hoje.addDays(-1), Fazenda, Frigorifico);
    // Refreshed so qrEXT sees the rows written directly into the database.
    ASSERT_TRUE(dm.qrEXT->atualizar());
    ASSERT_TRUE(dm.qrEXT->localizar(QStringLiteral("ID_MOV"), 73));
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    QTest::keyClick(lista, Qt::Key_F3);
    // Message 3 is recorded first, then the refusal. The refusal's extra is text 857 followed by
    // the later exit's date, yesterday, as dd/MM/yyyy.
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{3, MensagemMovimentoPosterior}));
    ASSERT_EQ(gravador.chamadas.size(), 2u);
    EXPECT_EQ(gravador.chamadas.back().extra,
              TextoIdioma(857) + QStringLiteral(" ") + hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    // All three rows remain, and the cow stays at Frigorifico.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS")).toInt(), 3);
    EXPECT_EQ(doAnimal(Vaca, "FG_ID_FAZENDA").toInt(), Frigorifico);
    delete lista;
    outra.close();
}
