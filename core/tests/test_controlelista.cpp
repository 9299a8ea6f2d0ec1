/*
 * Tests ListaAnimaisControle, which builds and filters the animal list held in TdmBovanta's qrANI,
 * and the TfmANIMAIS window that shows that list in a grid. The fixture adds a second farm and a
 * nine-animal herd. It also sets the globals PastaPrograma, to the test database's folder, and
 * Pais, to "br". Each test then calls definirOrdenacoes and abrir, or opens the window through
 * abrirJanela, before filtering or reading rows. The checks cover search text and options,
 * orderings and column titles by country, and right-click toggles that write to the database. They
 * also cover row colours by legend mode, configuration files written on close, and the grid's
 * widths and toolbar at different fonts.
 */
#include "tests/support/bancoteste.h"
#include "core/dados/errobd.h"
#include "core/regras/controlelista.h"
#include "core/base/arquivoini.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/janelaanimais.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/modeloconsulta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// A small herd on two own farms: TAG (id 1, the template's) and F2.
//  id  COD   NOME      farm cat   APARTE SEXO
struct Animal { int id; const char *cod; const char *nome; int fazenda; const char *categoria; const char *aparte; const char *sexo; };
// The herd. Names mix plain text, characters that LIKE treats specially, and numbers that serve as
// management numbers. Categories 5 and 14 mark the dead and the sold animals. Only animals 1, 2, 4
// and 8 are marked for drafting.
const Animal rebanho[] = {
    {1, "0012", "A1", 1, "1", "S", "F"},
    {2, "0100", "12", 1, "5", "S", "F"},      // dead
    {3, "0200", "2", 1, "14", "N", "M"},      // sold
    {4, "0300", "O'BRIEN", 2, "1", "S", "M"},
    {5, "0400", "50%", 2, "2", "N", "F"},
    {6, "0500", "A_B", 1, "1", "N", "M"},
    {7, "0600", "10", 1, "1", "N", "F"},
    {8, "0700", "9", 2, "1", "S", "M"},
    {9, "0800", "AXB", 1, "1", "N", "F"},
};

class ListaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        // PastaPrograma and Pais are globals, so SetUp sets them again for each test. Tests that
        // switch Pais rely on this to start the next test from "br".
        PastaPrograma = banco.pasta();
        Pais = QStringLiteral("br");
        // Farm 1 comes with the database. F2 is added with id 2 so animals can be placed on either
        // farm.
        executar(u"insert into ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) values (2, 'F2', 'OUTRA', 'S')"_qs);
        for (const Animal &a : rebanho) {
            QSqlQuery q(banco.banco());
            q.prepare(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA, FG_ID_CATEGORIA, APARTE, SEXO)"
                      " values (?, ?, ?, ?, ?, ?, ?)"_qs);
            // Positional bindings in column order. The category text is turned into an integer for
            // FG_ID_CATEGORIA.
            for (const QVariant &v : {QVariant(a.id), QVariant(QString::fromUtf8(a.cod)), QVariant(QString::fromUtf8(a.nome)),
                                      QVariant(a.fazenda), QVariant(QString::fromLatin1(a.categoria).toInt()),
                                      QVariant(QString::fromLatin1(a.aparte)), QVariant(QString::fromLatin1(a.sexo))})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    void executar(const QString &sql)
    {
        QSqlQuery q(banco.banco());
        // A fatal assertion inside a void helper leaves only the helper. The test goes on after a
        // failed statement but is already marked as failed.
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << " " << q.lastError().text().toStdString();
    }
    // Ids of every row of the list, in list order.
    QList<int> ids()
    {
        Consulta &q = *dm.qrANI;
        // Every row is fetched first, and the values are read by index through valorEm, so qrANI's
        // current row stays where it was.
        q.buscarTudo();
        QList<int> r;
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            r << q.valorEm(i, q.indiceColuna(u"ID_ANIMAL"_qs)).toInt();
        return r;
    }
    // Gives the position of an animal in the list, or -1 when it is not listed. It fetches the
    // whole list on each call.
    int linhaDo(int id)
    {
        const QList<int> todos = ids();
        return int(todos.indexOf(id));
    }

    // The main window on this farm's list, opened as the start-up opens it.
    void abrirJanela(TfmANIMAIS &janela)
    {
        janela.ligarDados(&dm);
        janela.preencherFazendas({u"TAG"_qs, u"F2"_qs});
        janela.selecionarFazenda(u"Todas"_qs);
        ASSERT_TRUE(janela.abrirLista()) << dm.qrANI->ultimoErro().text().toStdString();
    }
    // The grid column showing a column of qrANI.
    static int colunaDaGrade(const TfmANIMAIS &janela, const char *nome)
    {
        // The model can hide query columns, so grid column numbers are mapped through
        // colunaConsulta. Returns -1 when the column is not shown.
        const auto *modelo = static_cast<const ModeloConsulta *>(janela.gdGRID->model());
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->consulta()->colunas().value(modelo->colunaConsulta(c)) == QLatin1String(nome))
                return c;
        return -1;
    }

    // Members are built in declaration order, so banco exists before dm takes its connection name.
    BancoTeste banco;
    TdmBovanta dm{banco.nomeConexao()};
};

// Compares ids without regard to order.
QSet<int> conjunto(const QList<int> &l) { return QSet<int>(l.begin(), l.end()); }

} // namespace

TEST_F(ListaTest, HidingInactiveAnimalsKeepsAnimalsWithoutCategory)
{
    // Animal 10 has no category. With inactive animals hidden it still shows on F2, next to 4, 5
    // and 8.
    executar(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA) values (10, '0900', 'SEMCAT', 2)"_qs);
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir()) << dm.qrANI->ultimoErro().text().toStdString();
    lista.definirOcultarInativos(true);
    lista.definirFazenda(u"F2"_qs);
    ASSERT_TRUE(lista.aplicarFiltro()) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(conjunto(ids()), (QSet<int>{4, 5, 8, 10}));
}

TEST_F(ListaTest, FilterOnTheFixtureHerd)
{
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir()) << dm.qrANI->ultimoErro().text().toStdString();
    struct Caso { const char *busca; bool inativos; bool aparte; const char *fazenda; QSet<int> esperado; };
    // Every case sets all four options, so nothing carries over from the case before. "12" finds
    // animal 1 by its code 0012 and animal 2 by its name 12. Hiding inactive animals with drafting
    // only leaves 1, 4 and 8, because drafting marks are on 1, 2, 4 and 8 and animal 2 is dead.
    // "0" on F2 matches every code there.
    const Caso casos[] = {
        {"", false, false, "", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"12", false, false, "", {1, 2}},            // internal number or management number
        {"'", false, false, "", {4}},                // a quote is plain text
        {"%", false, false, "", {5}},                // wildcards match only themselves
        {"_", false, false, "", {6}},
        {"", true, true, "", {1, 4, 8}},             // living animals marked for drafting
        {"", false, false, "TAG", {1, 2, 3, 6, 7, 9}},
        {"", false, false, "F2", {4, 5, 8}},
        {"12", false, false, "F2", {}},
        {"0", true, false, "F2", {4, 5, 8}},
    };
    for (const Caso &k : casos) {
        lista.definirBusca(QString::fromUtf8(k.busca));
        lista.definirOcultarInativos(k.inativos);
        lista.definirSomenteAparte(k.aparte);
        lista.definirFazenda(QString::fromLatin1(k.fazenda));
        ASSERT_TRUE(lista.aplicarFiltro()) << dm.qrANI->ultimoErro().text().toStdString();
        EXPECT_EQ(conjunto(ids()), k.esperado) << "busca '" << k.busca << "' fazenda " << k.fazenda;
    }
}

TEST_F(ListaTest, OrderingsTitlesAndSearchColumns)
{
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    // Four orderings, with the second as the default. Its title is the same text as the NOME
    // column's title.
    EXPECT_EQ(dm.qrANI->nomesOrdenacoes(),
              (QStringList{TextoIdioma(64), TextoIdioma(304), TextoIdioma(400), TextoIdioma(84)}));
    EXPECT_EQ(dm.qrANI->ordenacao(), 2);
    ASSERT_TRUE(lista.abrir());
    lista.rotularColunas();

    // Names of listed animals that read as positive integers, in list order. "A1", "O'BRIEN" and
    // the other text names read as 0 and are left out.
    const auto numericos = [&] {
        QStringList r;
        for (int id : ids())
            for (const Animal &a : rebanho)
                if (a.id == id && QString::fromUtf8(a.nome).toInt() > 0)
                    r << QString::fromUtf8(a.nome);
        return r;
    };
    // Management numbers compare as numbers.
    EXPECT_EQ(numericos(), (QStringList{"2", "9", "10", "12"}));
    // The same title again reverses; the column's search mark toggles.
    lista.CamposPesquisa.clear();
    // NOME is already the selected ordering, so clicking its title reverses it to -2 and adds NOME
    // to the emptied search list.
    ASSERT_TRUE(lista.cliqueTitulo(u"NOME"_qs));
    EXPECT_EQ(dm.qrANI->ordenacao(), -2);
    EXPECT_EQ(numericos(), (QStringList{"12", "10", "9", "2"}));
    EXPECT_EQ(lista.CamposPesquisa, QStringList{"ANIMAIS.NOME"});
    ASSERT_TRUE(lista.cliqueTitulo(u"COD_ANIMAL"_qs));
    // A different title selects its ordering ascending, and code 0012 comes first.
    EXPECT_EQ(dm.qrANI->ordenacao(), 1);
    EXPECT_EQ(ids().first(), 1);
    // Coming back to NOME selects 2, ascending, and its second click takes NOME out of the search
    // columns. That is why only COD_ANIMAL and LT.CODIGO remain.
    ASSERT_TRUE(lista.cliqueTitulo(u"NOME"_qs));
    EXPECT_EQ(dm.qrANI->ordenacao(), 2);
    // A column without an ordering only toggles its mark; joined columns
    // carry the statement's qualifier.
    ASSERT_TRUE(lista.cliqueTitulo(u"LOTE"_qs));
    EXPECT_EQ(dm.qrANI->ordenacao(), 2);
    EXPECT_EQ(lista.CamposPesquisa, (QStringList{"ANIMAIS.COD_ANIMAL", "LT.CODIGO"}));

    // Titles and hidden columns, with the "br" rule.
    EXPECT_EQ(dm.qrANI->titulo(u"NOME"_qs), TextoIdioma(304));
    EXPECT_EQ(dm.qrANI->titulo(u"FAZENDA"_qs), TextoIdioma(457));
    EXPECT_EQ(dm.qrANI->titulo(u"SISBOV_ANTERIOR"_qs), "SISBOV Anterior");
    EXPECT_TRUE(dm.qrANI->visivel(u"DATA_REIDENTIFICACAO"_qs));
    for (const char *c : {"NRO_MANEJO", "FG_ID_FAZENDA", "TAG_ANTERIOR", "TAG"})
        EXPECT_FALSE(dm.qrANI->visivel(QString::fromLatin1(c))) << c;
    // A change of Pais shows only after rotularColunas runs again. With "co", both columns are
    // hidden.
    Pais = QStringLiteral("co");
    lista.rotularColunas();
    EXPECT_FALSE(dm.qrANI->visivel(u"DATA_REIDENTIFICACAO"_qs));
    EXPECT_FALSE(dm.qrANI->visivel(u"SISBOV_ANTERIOR"_qs));
}

TEST_F(ListaTest, RightClickTogglesDraftingAndListing)
{
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir());
    // Reads the stored row with valorUnico, so every check below looks at the database, not the
    // list buffer.
    const auto valor = [&](const char *coluna) {
        return valorUnico(banco.banco(), QStringLiteral("select %1 from ANIMAIS where ID_ANIMAL = 6").arg(QLatin1String(coluna)));
    };
    // Marking animal 6 for drafting also sets FG_ID_MOTIVO_APARTE to 1, and unmarking it clears
    // that column to null.
    ASSERT_TRUE(lista.cliqueDireito(linhaDo(6), u"APARTE"_qs)) << dm.qrANI->ultimoErro().text().toStdString();
    EXPECT_EQ(valor("APARTE").toString(), "S");
    EXPECT_EQ(valor("FG_ID_MOTIVO_APARTE").toInt(), 1);
    ASSERT_TRUE(lista.cliqueDireito(linhaDo(6), u"APARTE"_qs));
    EXPECT_EQ(valor("APARTE").toString(), "N");
    EXPECT_TRUE(valor("FG_ID_MOTIVO_APARTE").isNull());
    ASSERT_TRUE(lista.cliqueDireito(linhaDo(6), u"LISTAR"_qs));
    EXPECT_EQ(valor("LISTAR").toString(), "S");
    // Other columns and rows past the list do nothing.
    EXPECT_FALSE(lista.cliqueDireito(linhaDo(6), u"NOME"_qs));
    // Row 99 is past the nine listed rows.
    EXPECT_FALSE(lista.cliqueDireito(99, u"APARTE"_qs));
    EXPECT_EQ(valor("NOME").toString(), "A_B");
}

TEST_F(ListaTest, RightClickActsOnTheRowAsStoredNeverOverAnotherUsersChangeUnseen)
{
    // A second connection plays the other user.
    QSqlDatabase outro = banco.segundaConexao(u"outro_lista"_qs);
    ASSERT_TRUE(outro.isOpen()) << outro.lastError().text().toStdString();
    Consulta &q = *dm.qrANI;
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    lista.definirSomenteAparte(true);
    q.definirTamanhoLote(1);
    ASSERT_TRUE(lista.abrir());
    // With a batch of 1 and only drafting animals shown, the keys are those of 1, 2, 4 and 8, and
    // row 0 is the animal counted as shown.
    q.buscarTudo();   // the keys of the animals marked for drafting; the first row alone read
    const int aparte = q.indiceColuna(u"APARTE"_qs);
    const int mostrado = q.valorEm(0, q.indiceColuna(u"ID_ANIMAL"_qs)).toInt();
    QList<int> outros;
    // The drafting animals other than the shown one. The second and third cases use the first two
    // of them.
    for (int id : {1, 2, 4, 8})
        if (id != mostrado)
            outros << id;
    const auto guardado = [&](int id) {
        // APARTE and NOME joined, as stored. For the deleted animal the case expects an empty
        // text.
        return valorUnico(banco.banco(), u"select APARTE || NOME from ANIMAIS where ID_ANIMAL = %1"_qs.arg(id)).toString();
    };

    struct Caso
    {
        const char *nome;
        int id;
        const char *outroUsuario;   // %1: the animal
        bool marca;                 // the click saves
        const char *depois;         // APARTE || NOME stored afterwards; empty: no row
    };
    const Caso casos[] = {
        // shown before the other user's change: refused (907), theirs kept
        {"changed after it was shown", mostrado, "update ANIMAIS set APARTE = 'N', NOME = 'DELE' where ID_ANIMAL = %1",
         false, "NDELE"},
        // taken out of the list before it was shown: it shows and toggles as it is now
        {"taken out of the list", outros.at(0), "update ANIMAIS set APARTE = 'N', NOME = 'DELE' where ID_ANIMAL = %1",
         true, "SDELE"},
        // deleted: no row to toggle
        {"deleted", outros.at(1), "delete from ANIMAIS where ID_ANIMAL = %1", false, ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        QSqlQuery o(outro);
        ASSERT_TRUE(o.exec(QString::fromLatin1(k.outroUsuario).arg(k.id))) << o.lastError().text().toStdString();
        // linhaDaChave finds the list row by key even for a row whose values have not been read.
        const int linha = q.linhaDaChave(k.id);
        ASSERT_GE(linha, 0);
        EXPECT_EQ(lista.cliqueDireito(linha, u"APARTE"_qs), k.marca);
        EXPECT_EQ(guardado(k.id), QString::fromLatin1(k.depois));
        // Runs only when the click was refused and the row still exists. The error is then
        // classified as a changed record, and the list row shows the other user's N.
        if (!k.marca && k.depois[0]) {
            EXPECT_EQ(ClassificarErroBD(q.ultimoErro()), TipoErroBD::RegistroAlterado);
            EXPECT_EQ(q.valorEm(linha, aparte).toString(), u"N"_qs);   // the row shows what is stored now
        }
        // Every outcome leaves qrANI out of edit mode.
        EXPECT_FALSE(q.editando());
    }
    // Qt's removeDatabase warns while any QSqlDatabase handle still refers to the connection, so
    // the handle is closed and emptied first.
    outro.close();
    outro = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"outro_lista"_qs);
}

TEST_F(ListaTest, ReproductionLegendReadsTheLatestCoveringOnce)
{
    // Coverings with CONTROLE states. Animal 1 has two on different days, and the later one, state
    // 1, decides its colour. Animal 7 has two on the same day, and the higher id 4, state 3,
    // decides. Animal 6 has state 4, and animal 9 has none.
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (1, 1, '2026-01-01', '2')"_qs);
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (2, 1, '2026-03-01', '1')"_qs);
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (4, 7, '2026-02-01', '3')"_qs);
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (3, 7, '2026-02-01', '0')"_qs);
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (5, 6, '2026-02-01', '4')"_qs);
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir());
    // The list is already open when mode 2 is chosen, and the rows are coloured from the coverings
    // in the database at that point.
    lista.definirModoLegenda(2);
    EXPECT_EQ(lista.corDaLinha(linhaDo(1)), Azul);     // the later covering counts
    EXPECT_EQ(lista.corDaLinha(linhaDo(7)), Verde);    // same day: the later covering id
    EXPECT_EQ(lista.corDaLinha(linhaDo(6)), SemCor);   // state 4 has no colour
    EXPECT_EQ(lista.corDaLinha(linhaDo(9)), SemCor);   // never covered
    // The one-animal statement agrees with the screen-at-once reading.
    ListaAnimaisControle outra(&dm);
    EXPECT_EQ(outra.estadoCobertura(1), "1");
    EXPECT_EQ(outra.estadoCobertura(7), "3");
    EXPECT_EQ(outra.estadoCobertura(9), "");

    // Repaints use the state read once; a refreshed list reads it again.
    executar(u"insert into COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, CONTROLE) values (6, 9, '2026-04-01', '2')"_qs);
    // The new covering, state 2, is not seen until aplicarFiltro reads the list again. After that,
    // animal 9 is Vermelho.
    EXPECT_EQ(lista.corDaLinha(linhaDo(9)), SemCor);
    ASSERT_TRUE(lista.aplicarFiltro());
    EXPECT_EQ(lista.corDaLinha(linhaDo(9)), Vermelho);
}

TEST_F(ListaTest, CustomLegendFromCustomfilterIni)
{
    const QString arquivo = banco.pasta() + u"customfilter.ini"_qs;
    // customfilter.ini is read from the given folder. Without the file, the title is "Filtro" and
    // each filter is "?", hidden, on fg_id_animal with an empty value.
    const LegendaPersonalizada padrao = LerLegendaPersonalizada(arquivo);   // no file
    EXPECT_EQ(padrao.titulo, "Filtro");
    for (const FiltroLegenda &f : padrao.filtros) {
        EXPECT_EQ(f.nome, "?");
        EXPECT_FALSE(f.mostrar);
        EXPECT_EQ(f.campo, "fg_id_animal");
        EXPECT_EQ(f.valor, "");
    }
    {
        // Written in its own block, so the file is closed before the controller reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[geral]\r\nnome=Lote\r\n[filtro1]\r\nnome=Fêmeas\r\nshow=1\r\ncampo=sexo\r\nvalor=F\r\n"
                "[filtro2]\r\nnome=Sem coluna\r\nshow=1\r\ncampo=NAO_EXISTE\r\nvalor=X\r\n"
                "[filtro3]\r\nnome=Oculto\r\ncampo=SEXO\r\nvalor=M\r\n");
    }
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir());
    lista.carregarLegendaPersonalizada(banco.pasta());
    lista.definirModoLegenda(4);
    const TextosLegenda t = lista.textosLegenda();
    // The [geral] name gets a colon. Of the four slots, filtro1 and filtro2 have show=1, filtro3
    // has no show key and a fourth section is absent, hence true, true, false, false.
    EXPECT_EQ(t.titulo, "Lote:");
    EXPECT_EQ(t.rotulos[0], QStringLiteral("Fêmeas"));
    EXPECT_EQ(t.visiveis, (std::array<bool, 4>{true, true, false, false}));
    // Animal 1 is female. The filter's field, written lowercase as sexo, matches SEXO, so the row
    // takes the first filter's colour.
    EXPECT_EQ(lista.corDaLinha(linhaDo(1)), Vermelho);
    // A male: the unknown column gives no colour and the hidden filter is skipped.
    EXPECT_EQ(lista.corDaLinha(linhaDo(3)), SemCor);
}

TEST_F(ListaTest, CloseSavesAndStartReadsTheSearchColumnsBack)
{
    {
        // The controller lives in this block, so its saves are done and it is gone before the
        // files are read back.
        ListaAnimaisControle lista(&dm);
        lista.definirOrdenacoes();
        ASSERT_TRUE(lista.abrir());
        lista.rotularColunas();
        // No file yet: every visible column is a search column.
        lista.carregarCamposPesquisa(banco.pasta());
        // The joined column C.CODIGO is included with its qualifier. TAG, which rotularColunas
        // hides, is not.
        EXPECT_TRUE(lista.CamposPesquisa.contains("ANIMAIS.COD_ANIMAL"));
        EXPECT_TRUE(lista.CamposPesquisa.contains("C.CODIGO"));
        EXPECT_FALSE(lista.CamposPesquisa.contains("ANIMAIS.TAG"));

        lista.definirOcultarInativos(true);
        lista.definirModoLegenda(3);
        lista.CamposPesquisa = QStringList{"ANIMAIS.NOME", "LT.CODIGO"};
        // salvarConfiguracoes writes configuracoes.ini. salvarLayout writes the order, width and
        // visibility files under cfg_grids.
        lista.salvarConfiguracoes(banco.pasta());
        lista.salvarLayout(banco.pasta(), {"NOME", "COD_ANIMAL"}, {{"NOME", 120}, {"COD_ANIMAL", 70}});
    }
    const ArquivoIni ini(banco.pasta() + u"configuracoes.ini"_qs);
    EXPECT_TRUE(ini.readBool(u"ocultar_inativos"_qs, u"id_01"_qs, false));
    EXPECT_EQ(ini.readInteger(u"janelas"_qs, u"legenda"_qs, 0), 3);
    EXPECT_EQ(LerListaArquivo(banco.pasta() + u"cfg_grids/fmanimais_fieldsinsearch_grid.cfg"_qs),
              (QStringList{"ANIMAIS.NOME", "LT.CODIGO"}));
    EXPECT_EQ(LerListaArquivo(banco.pasta() + u"cfg_grids/fmanimais_fieldsindex_grid.cfg"_qs),
              (QStringList{"NOME", "COD_ANIMAL"}));
    EXPECT_TRUE(LerListaArquivo(banco.pasta() + u"cfg_grids/fmanimais_fieldsdisplaywidth_grid.cfg"_qs).contains("NOME=120"));
    EXPECT_TRUE(LerListaArquivo(banco.pasta() + u"cfg_grids/fmanimais_fieldsvisible_grid.cfg"_qs).contains("TAG=0"));

    ListaAnimaisControle outra(&dm);
    // A new controller takes the saved list from the folder instead of every visible column.
    outra.carregarCamposPesquisa(banco.pasta());
    EXPECT_EQ(outra.CamposPesquisa, (QStringList{"ANIMAIS.NOME", "LT.CODIGO"}));
}

TEST_F(ListaTest, WindowFiltersByFarmAndSearchBox)
{
    TfmANIMAIS janela;
    // The legend mode is set before the data are linked. In mode 1, the third legend label stays
    // hidden.
    janela.definirModoLegenda(1);
    janela.ligarDados(&dm);
    janela.preencherFazendas({"TAG", "F2"});
    // preencherFazendas puts "Todas" after the two farms, and choosing it lists every farm's
    // animals.
    EXPECT_EQ(janela.cbFAZ->itemText(2), "Todas");
    janela.selecionarFazenda("TAG");
    ASSERT_TRUE(janela.abrirLista());
    auto *modelo = janela.gdGRID->model();
    // Farm TAG has six animals.
    EXPECT_EQ(modelo->rowCount(), 6);
    EXPECT_EQ(janela.lbStatus->text(), TextoIdioma(128) + ":     ");
    EXPECT_FALSE(janela.lbLeg[2]->isVisibleTo(&janela));

    // Changing the farm refilters at once and puts the focus in the search box.
    janela.cbFAZ->setCurrentIndex(1);   // F2
    EXPECT_EQ(modelo->rowCount(), 3);
    EXPECT_EQ(janela.focusWidget(), janela.editBusca);
    janela.cbFAZ->setCurrentIndex(2);   // Todas
    EXPECT_EQ(modelo->rowCount(), 9);

    // "%" is dropped as typed.
    const std::pair<int, const char *> teclas[] = {{Qt::Key_1, "1"}, {Qt::Key_Percent, "%"}, {Qt::Key_2, "2"}};
    for (const auto &[k, c] : teclas) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString::fromLatin1(c));
        QApplication::sendEvent(janela.editBusca, &e);
    }
    // The percent key leaves no character, so "12" finds animals 1 and 2, as in the filter cases.
    EXPECT_EQ(janela.editBusca->text(), "12");
    EXPECT_EQ(modelo->rowCount(), 2);
    // Matching cells of the internal and management numbers are bold.
    int negritos = 0;
    for (int r = 0; r < modelo->rowCount(); ++r)
        for (int c = 0; c < modelo->columnCount(); ++c)
            negritos += modelo->data(modelo->index(r, c), Qt::FontRole).value<QFont>().bold() ? 1 : 0;
    // One bold cell per row: the code 0012 for animal 1 and the name 12 for animal 2.
    EXPECT_EQ(negritos, 2);

    // The grid follows the list's current animal; a post refreshes panel 4.
    EXPECT_EQ(janela.gdGRID->currentIndex().row(), dm.qrANI->linhaAtual());
    EXPECT_TRUE(janela.painel(4)->text().isEmpty());
    // The click toggles LISTAR on grid row 1. After the post, panel 4 shows the animal count from
    // dm, and the grid keeps row 1 current.
    ASSERT_TRUE(janela.controle()->cliqueDireito(1, u"LISTAR"_qs));
    EXPECT_EQ(janela.painel(4)->text(), TextoQuantidadeAnimais(dm.quantidadeAnimais()));
    EXPECT_EQ(janela.gdGRID->currentIndex().row(), 1);

    // The close saves run as the window's first close steps.
    janela.ckINA->setChecked(true);
    // These settings are saved only by the close, as configuracoes.ini then shows.
    janela.definirModoLegenda(2);
    janela.close();
    const ArquivoIni ini(banco.pasta() + u"configuracoes.ini"_qs);
    EXPECT_TRUE(ini.readBool(u"ocultar_inativos"_qs, u"id_01"_qs, false));
    EXPECT_EQ(ini.readInteger(u"janelas"_qs, u"legenda"_qs, 0), 2);
    EXPECT_TRUE(QFile::exists(banco.pasta() + u"cfg_grids/fmanimais_fieldsinsearch_grid.cfg"_qs));
    EXPECT_TRUE(QFile::exists(banco.pasta() + u"cfg_grids/fmanimais_fieldsdisplaywidth_grid.cfg"_qs));
}

TEST_F(ListaTest, LongSearchTextsFindManagementNumbers)
{
    // Texts longer than the internal number's 15 characters, and backslashes
    // (each escaped to two in the pattern), must still be searched in both columns.
    executar(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA) "
             "values (20, '000000000000020', 'BR-0123456789ABCDEFGHIJ-XYZ', 1)"_qs);
    // Its NOME holds the seven backslashes that the third case searches for.
    executar(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA) "
             "values (21, '000000000000021', 'X\\\\\\\\\\\\\\Y', 1)"_qs);
    executar(u"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_FAZENDA) "
             "values (22, '123456789012345', 'CURTO', 1)"_qs);
    // The third animal's code is fifteen characters long, the whole internal number the fourth
    // case searches for.
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir()) << dm.qrANI->ultimoErro().text().toStdString();
    QList<QSqlError> erros;
    // Connected after abrir, so only the fetches made by each filter are watched. erros is never
    // cleared, so a single fetch error also fails every later case.
    QObject::connect(dm.qrANI, &Consulta::erroAoBuscar, [&erros](const QSqlError &e) { erros << e; });
    struct Caso { QString busca; QSet<int> esperado; };
    const Caso casos[] = {
        {u"0123456789ABCDEFGHIJ"_qs, {20}},                            // 20 characters of a management number
        {u"BR-0123456789ABCDEFGHIJ-XYZ"_qs, {20}},                     // the whole of it
        {u"\\\\\\\\\\\\\\"_qs, {21}},                                  // seven backslashes
        {u"123456789012345"_qs, {22}},                                 // a whole internal number
        {u"0123456789ABCDEFGHIJ-XYZ-NADA-MAIS"_qs.left(30), {}},       // the box's 30 characters, no match
    };
    for (const Caso &k : casos) {
        lista.definirBusca(k.busca);
        ASSERT_TRUE(lista.aplicarFiltro()) << dm.qrANI->ultimoErro().text().toStdString();
        EXPECT_EQ(conjunto(ids()), k.esperado) << k.busca.toStdString();
        EXPECT_TRUE(erros.isEmpty()) << k.busca.toStdString() << ": " << erros.value(0).text().toStdString();
    }
}

TEST_F(ListaTest, ErasLegendColoursTheTemplatesEras)
{
    // The age classes the farm database starts with, whatever their codes.
    const QList<std::pair<int, QString>> eras = [&] {
        QList<std::pair<int, QString>> r;
        QSqlQuery q(banco.banco());
        EXPECT_TRUE(q.exec(u"SELECT ID_ERAS, CODIGO FROM ERAS ORDER BY ID_ERAS"_qs));
        while (q.next())
            r.append({q.value(0).toInt(), q.value(1).toString()});
        return r;
    }();
    ASSERT_EQ(eras.size(), 4);
    // Each era's id is also used as an animal id, so era N goes to animal N, and
    // linhaDo(eras[i].first) finds that animal.
    for (const auto &[id, codigo] : eras)
        executar(u"update ANIMAIS set FG_ID_ERAS = %1 where ID_ANIMAL = %2"_qs.arg(id).arg(id));
    // A farm's own era (not one of the four) gives no colour.
    executar(u"insert into ERAS (ID_ERAS, CODIGO, DESCRICAO) values (1001, 'X', 'OUTRA')"_qs);
    executar(u"update ANIMAIS set FG_ID_ERAS = 1001 where ID_ANIMAL = 5"_qs);

    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir()) << dm.qrANI->ultimoErro().text().toStdString();
    lista.definirModoLegenda(int(ModoLegenda::Eras));
    // Colours follow the eras' id order, not their codes.
    const CorLegenda esperadas[] = {Vermelho, Azul, Amarelo, Verde};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lista.corDaLinha(linhaDo(eras[i].first)), esperadas[i]) << eras[i].second.toStdString();
    EXPECT_EQ(lista.corDaLinha(linhaDo(5)), SemCor);
    EXPECT_EQ(lista.corDaLinha(linhaDo(6)), SemCor);   // no era
}

TEST_F(ListaTest, FirstOpeningFitsEachColumnToItsTitleAndItsFirstScreenValues)
{
    // A management number wider than its title, and an observation longer
    // than a list column should ever be.
    executar(u"update ANIMAIS set NOME = 'NUMERO DE MANEJO BEM COMPRIDO' where ID_ANIMAL = 9"_qs);
    // Animal 1 gets 400 X in OBSERVACAO.
    executar(u"update ANIMAIS set OBSERVACAO = '%1' where ID_ANIMAL = 1"_qs.arg(QString(400, u'X')));
    // A fresh window for each country, because titles and hidden columns depend on Pais.
    for (const char *pais : {"br", "co"}) {
        SCOPED_TRACE(pais);
        Pais = QString::fromLatin1(pais);
        TfmANIMAIS janela;
        abrirJanela(janela);
        QHeaderView *h = janela.gdGRID->horizontalHeader();
        // A title longer than its column is cut at its end, never at both.
        EXPECT_EQ(h->textElideMode(), Qt::ElideRight);
        const auto *modelo = janela.gdGRID->model();
        const QRect tela = janela.screen()->availableGeometry();
        ASSERT_GT(modelo->columnCount(), 0);
        for (int c = 0; c < modelo->columnCount(); ++c) {
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
            // The header's own measure of the title, with the order mark's room.
            EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << titulo.toStdString();
            EXPECT_GE(h->sectionSize(c), QFontMetrics(h->font()).horizontalAdvance(titulo)) << titulo.toStdString();
            // Each column is at least as wide as its content's hint, unless that hint is more than
            // a third of the screen's width.
            EXPECT_GE(h->sectionSize(c), qMin(static_cast<const QAbstractItemView *>(janela.gdGRID)->sizeHintForColumn(c), tela.width() / 3))
                << titulo.toStdString();
        }
        const int nome = colunaDaGrade(janela, "NOME"), observacao = colunaDaGrade(janela, "OBSERVACAO");
        // NOME is wide enough for the long name in the grid's font.
        EXPECT_GE(h->sectionSize(nome),
                  QFontMetrics(janela.gdGRID->font()).horizontalAdvance(u"NUMERO DE MANEJO BEM COMPRIDO"_qs));
        // OBSERVACAO is capped at the larger of its header hint and a third of the screen, so the
        // 400 X do not stretch it.
        EXPECT_LE(h->sectionSize(observacao), qMax(h->sectionSizeHint(observacao), tela.width() / 3));
    }
}

TEST_F(ListaTest, TheLayoutSavedAtCloseWinsAtTheNextOpening)
{
    // Logical column numbers found in the first window are reused in the second, which opens the
    // same query.
    int nome = -1, raca = -1, categoria = -1, larguraCategoria = 0;
    {
        TfmANIMAIS janela;
        abrirJanela(janela);
        nome = colunaDaGrade(janela, "NOME");
        raca = colunaDaGrade(janela, "RACA");
        categoria = colunaDaGrade(janela, "CATEGORIA");
        QHeaderView *h = janela.gdGRID->horizontalHeader();
        h->resizeSection(nome, 211);
        // moveSection takes visual positions, so RACA's current visual index is moved to position
        // 0.
        h->moveSection(h->visualIndex(raca), 0);
        // The category column is left as it is, and its width is recorded so the reopened window
        // can be compared with it.
        larguraCategoria = h->sectionSize(categoria);
        janela.close();   // its close steps save the layout
    }
    TfmANIMAIS janela;
    abrirJanela(janela);
    QHeaderView *h = janela.gdGRID->horizontalHeader();
    EXPECT_EQ(h->sectionSize(nome), 211);
    EXPECT_EQ(h->visualIndex(raca), 0);
    EXPECT_EQ(h->sectionSize(categoria), larguraCategoria);
}

TEST_F(ListaTest, TheToolbarFitsTheSmallestWindowWhichOpensMaximised)
{
    // Each language, with the desktop's font and a larger one: the window
    // at its smallest shows every widget of its top panel whole.
    const QFont fonte = QApplication::font();
    for (const char *pais : {"br", "co"}) {
        // Each country at the desktop's font and at 1.3 times its point size.
        for (const qreal pontos : {fonte.pointSizeF(), fonte.pointSizeF() * 1.3}) {
            SCOPED_TRACE(std::string(pais) + " " + std::to_string(pontos));
            Pais = QString::fromLatin1(pais);
            QFont f = fonte;
            f.setPointSizeF(pontos);
            // The application font applies to the window built next. It is put back after the
            // loops, so later tests run at the desktop's font.
            QApplication::setFont(f);
            TfmANIMAIS janela;
            abrirJanela(janela);
            janela.mostrarMaximizada();
            // Processes pending events so the show and the maximise take effect before the
            // geometry is checked.
            QApplication::processEvents();
            EXPECT_TRUE(janela.isMaximized());
            EXPECT_EQ(janela.frameGeometry().size(), janela.screen()->availableGeometry().size());

            janela.showNormal();
            // Shrinks the window to the smallest size its layout allows.
            janela.resize(janela.minimumSize());
            QApplication::processEvents();
            // "Ordenar por:" was cut at the window's right edge.
            for (QWidget *w : std::initializer_list<QWidget *>{janela.lbFAZ, janela.cbFAZ, janela.lbBusca,
                                                              janela.editBusca, janela.butnPesq, janela.ckINA,
                                                              janela.ckAPA, janela.lbREF}) {
                SCOPED_TRACE(w->objectName().toStdString());
                // Each widget's right edge stays inside the top panel's contents.
                EXPECT_LE(w->geometry().right(), janela.pnTOP->contentsRect().right());
                // The least width the layout gives it: its own minimum, or its hint's.
                EXPECT_GE(w->width(), w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width());
            }
        }
    }
    // Restores the desktop font for the tests that follow.
    QApplication::setFont(fonte);
}
