// The SISBOV communications: which kind a subkind prints, the grid columns
// each notice takes, the age class at death, the notice counter of
// CTRL.INI, and the selection window as a user works it, from the report
// filter to the exit and death notices.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelasteste.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/comunicados/comunicadosisbov.h"
#include "reports/comunicados/notascomunicado.h"
#include "reports/comunicados/tfmfiltro_gta.h"
#include "reports/comunicados/tfmseleciona_destino.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/impressao/renderizador.h"
#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "tests/support/janelamodal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::executarSql;

namespace {

// Reads the raw CTRL value of the counter file in `pasta`, exactly as stored (e.g. "1", not
// "000001"), so the tests can see what NumerarComunicado wrote back and can tell that a bad value
// such as "doze" was left untouched.
QString lerContador(const QString &pasta)
{
    return ArquivoIni(ArquivoContadorComunicados(pasta)).readString(QStringLiteral("PRADELINKO"), QStringLiteral("CTRL"));
}

// The values of a notice's rows, field by field.
QStringList linhaNotificacao(const TabelaDados &t, int linha)
{
    QStringList v;
    // Walks the columns in the table's own order, so comparing against an expected list checks the
    // field order of the notice as well as each value.
    for (const QString &c : t.colunas())
        v << c + QLatin1Char('=') + t.valor(linha, t.indiceColuna(c)).toString();
    return v;
}

TEST(ComunicadosSisbov, SubkindChoosesTheNoticeAndBothSpellingsOfExitTakeTheExitLayout)
{
    // Each case pairs a subkind text with the kind it classifies to and the filter window's title;
    // both spellings of exit give Saida, and the empty subkind classifies as Morte while its title
    // is the imported one.
    struct Caso
    {
        const char *subtipo;
        TipoComunicado tipo;
        const char *titulo;
    };
    const Caso casos[] = {
        {"Entrada", TipoComunicado::Entrada, "Comunicado de Entrada de Animais (filtro)"},
        {"Saída", TipoComunicado::Saida, "Comunicado de Saída de Animais (filtro)"},
        {"Saida", TipoComunicado::Saida, "Comunicado de Saída de Animais (filtro)"},
        {"Importados", TipoComunicado::Importados, "Identificação de Animais Importados (filtro)"},
        {"Morte", TipoComunicado::Morte, "Comunicado de Morte de Animais (filtro)"},
        {"", TipoComunicado::Morte, "Identificação de Animais Importados (filtro)"},
    };
    // The subkind is passed through QString::fromUtf8 because the literals carry accented
    // characters such as "Saída".
    for (const Caso &c : casos) {
        const QString s = QString::fromUtf8(c.subtipo);
        EXPECT_EQ(ClassificarComunicado(s), c.tipo) << c.subtipo;
        EXPECT_EQ(TituloFiltroGTA(s), QString::fromUtf8(c.titulo)) << c.subtipo;
    }
    // Spot checks of the column tables by index: column 8 of the exit grid is 85 wide, column 2 of
    // the death grid is titled "Manejo", and column 7 of the imported grid is "Dt. Identif.".
    EXPECT_EQ(ColunasGradeGTA(TipoComunicado::Saida)[8].largura, 85);
    EXPECT_EQ(ColunasGradeGTA(TipoComunicado::Morte)[2].titulo, QStringLiteral("Manejo"));
    EXPECT_EQ(ColunasGradeGTA(TipoComunicado::Importados)[7].titulo, QStringLiteral("Dt. Identif."));
}

// The classes step at 30-day months: 1080 days (36×30) or more gives "+36", 720 (24×30) to 1079
// gives "24-36", 360 to 719 gives "12-24", and below 360, including 0, gives "0-12"; each boundary
// is tested on both sides.
TEST(ComunicadosSisbov, AgeClassAtDeathByDays)
{
    const QDate morte(2024, 6, 30);
    const struct
    {
        qint64 dias;
        const char *classe;
    } casos[] = {{1080, "+36"}, {1079, "24-36"}, {720, "24-36"}, {719, "12-24"},
                 {360, "12-24"}, {359, "0-12"}, {0, "0-12"}};
    for (const auto &c : casos)
        EXPECT_EQ(ClasseIdadeMorte(morte.addDays(-c.dias).toString(QStringLiteral("dd/MM/yyyy")),
                                   QStringLiteral("30/06/2024")),
                  QLatin1String(c.classe))
            << c.dias;
    // An empty birth date or an empty death date gives an empty class instead of one of the four
    // classes.
    EXPECT_EQ(ClasseIdadeMorte(QString(), QStringLiteral("30/06/2024")), QString());
    EXPECT_EQ(ClasseIdadeMorte(QStringLiteral("01/01/2020"), QString()), QString());
}

// One animal through the grid of each kind and into its notice's rows.
TEST(ComunicadosSisbov, GridColumnsBecomeTheNoticeFieldsOfEachKind)
{
    // The keys are the upper-case column names, the same form that the fixture's animais() builds
    // from a query.
    const QVariantMap animal{{"CODIGO", "BR0000000000042"},
                             {"NOME", "105320000123456"},
                             {"SEXO", "F"},
                             {"CATEGORIA", "NOVILHA DE REPOSICAO"},
                             {"DATA_NASCIMENTO", QDate(2021, 3, 1)},
                             {"TAG", "982000123456789"},
                             {"RACA", "NELORE"},
                             {"DATA_ATUALIZACAO", QDate(2024, 5, 2)}};
    // The note is longer than the death grid keeps, so it comes out as its first 15 characters,
    // "Achado no pasto".
    const DadosMorte morte{QStringLiteral("RAIO"), QDate(2024, 4, 10), QStringLiteral("Achado no pasto do fundo")};
    // The reference date for the imported age: from 01/03/2021 to 01/06/2024 is 1188 days, and
    // 1188/30 = 39.6 is printed as 39.
    const QDate hoje(2024, 6, 1);

    // Each case holds the expected grid row for the kind, the function that turns marked rows into
    // notice rows, and the expected "field=value" list of that notice.
    const struct
    {
        TipoComunicado tipo;
        QStringList grade;
        TabelaDados (*notificacao)(const QVector<QStringList> &marcadas);
        QStringList campos;
    } casos[] = {
        {TipoComunicado::Saida,
         {"S", "BR0000000000042", "105320000123456", "F", "NOVILHA DE REPOSICAO", "01/03/2021", "982000123456789",
          "NELORE", "02/05/2024"},
         LinhasComunicadoSaida,
         {"BRINCO=BR0000000000042", "SEXO=F", "CATEGORIA=NOVILHA DE REPO", "DTNASC=01/03/2021",
          "MICROCHIP=982000123456789", "RACA=NELORE", "SISBOV=105320000123456"}},
        // 1188 days: 39 months of 30 days.
        {TipoComunicado::Importados,
         {"S", "BR0000000000042", "105320000123456", "NELORE", "39", "01/03/2021", "F", "99/99/9999", "Brinco e Botton"},
         LinhasIdentificacaoImportados,
         {"SISBOV=105320000123456", "MANEJO=012345", "RACA=NE", "IDADE=39", "DTNASC=01/03/2021", "SEXO=F",
          "DATAID=99/99/9999", "TIPOID=Brinco e Botton", "NInterno=BR0000000000042"}},
        {TipoComunicado::Morte,
         {"S", "BR0000000000042", "105320000123456", "NELORE", "F", "01/03/2021", "10/04/2024", "RAIO",
          "Achado no pasto"},
         LinhasComunicadoMorte,
         {"NInterno=", "SISBOV=105320000123456", "Manejo=012345", "Raca=NELORE", "Sexo=F", "DtMorte=10/04/2024",
          "TipoMorte=RAIO", "Obs=Achado no pasto", "Era=+36"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        // Every grid row starts with the mark "S", and its dates are printed as dd/MM/yyyy. The
        // exit notice cuts the category to 15 characters ("NOVILHA DE REPO"), the imported notice
        // keeps two letters of the breed ("NE"), and both the imported and death notices take
        // MANEJO as six digits from inside the SISBOV number (012345 from 105320000123456).
        const QStringList linha = LinhaGradeGTA(c.tipo, animal, morte, hoje);
        EXPECT_EQ(linha, c.grade);
        // The row just built is passed as the only marked row, so row 0 of the notice is this
        // animal.
        EXPECT_EQ(linhaNotificacao(c.notificacao({linha}), 0), c.campos);
    }
    // An entry notice builds the same grid row as an exit notice.
    EXPECT_EQ(LinhaGradeGTA(TipoComunicado::Entrada, animal, morte, hoje), casos[0].grade);

    // With no DATA_NASCIMENTO the imported age column (index 4) is "0" rather than empty.
    QVariantMap semNascimento = animal;
    semNascimento.remove(QStringLiteral("DATA_NASCIMENTO"));
    EXPECT_EQ(LinhaGradeGTA(TipoComunicado::Importados, semNascimento, morte, hoje).value(4), QStringLiteral("0"));

    // Without a death record: no date, kind or note, and no age class.
    const QStringList semMorte = LinhaGradeGTA(TipoComunicado::Morte, animal, DadosMorte{}, hoje);
    // mid(5) skips NInterno, SISBOV, Manejo, Raca and Sexo, leaving the four fields that come from
    // the death record or are derived from it.
    EXPECT_EQ(linhaNotificacao(LinhasComunicadoMorte({semMorte}), 0).mid(5),
              (QStringList{"DtMorte=", "TipoMorte=", "Obs=", "Era="}));
}

TEST(ComunicadosSisbov, MarksFlipByRowAndAllAtOnce)
{
    // Each added row has the nine columns of a death grid: the mark, then two identifiers, then
    // six empty cells.
    SelecaoComunicado s(QStringLiteral("Morte"));
    for (const char *n : {"1", "2", "3"})
        s.adicionar({"S", n, n, "", "", "", "", "", ""});
    // marcarTodos toggles: this first call marks every row, and the button text then offers the
    // opposite action.
    s.marcarTodos();   // as the window shows
    EXPECT_EQ(s.textoMarcarTodos(), QStringLiteral("Desmarcar todos"));
    // Unmarking the middle row leaves rows 0 and 2 marked, so the second marked row is the one
    // holding "3".
    s.alternar(1);
    ASSERT_EQ(s.marcadas().size(), 2);
    EXPECT_EQ(s.marcadas()[1].value(1), QStringLiteral("3"));
    // The second call unmarks every row, after which algumMarcado is false. A single row can then
    // be marked again on its own with alternar.
    s.marcarTodos();
    EXPECT_EQ(s.textoMarcarTodos(), QStringLiteral("Marcar todos"));
    EXPECT_FALSE(s.algumMarcado());
    s.alternar(2);
    EXPECT_TRUE(s.marcado(2));
}

TEST(ComunicadosSisbov, GuideBoxesPassSixCharacters)
{
    // Shorter text is padded on the right with spaces, so empty text gives six spaces and "1234"
    // gives "1234  ".
    EXPECT_EQ(TextoGuia(QString()), QStringLiteral("      "));
    EXPECT_EQ(TextoGuia(QStringLiteral("1234")), QStringLiteral("1234  "));
    EXPECT_EQ(TextoGuia(QStringLiteral("123456")), QStringLiteral("123456"));
}

TEST(ComunicadosSisbov, CounterOfNotices)
{
    // The folder ends in a separator, like PastaPrograma in the fixture, because
    // ArquivoContadorComunicados is handed a folder and not a file path.
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    // No file: number 1, the file made.
    EXPECT_EQ(NumerarComunicado(pasta), QStringLiteral("000001"));
    // The stored count has no padding; only the returned number is zero-filled to six digits.
    EXPECT_EQ(lerContador(pasta), QStringLiteral("1"));
    EXPECT_EQ(NumerarComunicado(pasta), QStringLiteral("000002"));
    EXPECT_EQ(lerContador(pasta), QStringLiteral("2"));
    // At 999999 the next has seven digits; nothing wraps.
    ArquivoIni(ArquivoContadorComunicados(pasta)).writeString(QStringLiteral("PRADELINKO"), QStringLiteral("CTRL"),
                                                              QStringLiteral("999999"));
    // Six digits is a minimum width, not a limit: 999999 + 1 comes out as "1000000" and is stored
    // in full.
    EXPECT_EQ(NumerarComunicado(pasta), QStringLiteral("1000000"));
    EXPECT_EQ(lerContador(pasta), QStringLiteral("1000000"));
    // Not a whole number: the conversion error, the file as it was.
    ArquivoIni(ArquivoContadorComunicados(pasta)).writeString(QStringLiteral("PRADELINKO"), QStringLiteral("CTRL"),
                                                              QStringLiteral("doze"));
    // A value that is not a number throws ErroConversao, and nothing is written back.
    EXPECT_THROW(NumerarComunicado(pasta), ErroConversao);
    EXPECT_EQ(lerContador(pasta), QStringLiteral("doze"));
}

// A farm with three animals that left, one that died, and a neighbour.
class Comunicados : public teste::TesteRelatoriosModulo
{
protected:
    // The fixture updates origin-destination 1 with owner, address and registration data, which
    // the exit notice prints as the producer, and adds 2 as a possible destination. Animal 4 has
    // an empty NOME, animal 5 has no TAG but has a death record with cause 101, and the other
    // three are live.
    void preparar() override
    {
        // The temporary folder must exist before PastaPrograma points at it, since the notice
        // counter file is written there.
        ASSERT_TRUE(pasta.isValid());
        // PastaPrograma is a process-wide setting, so its previous value is kept here and restored
        // in TearDown.
        pastaAnterior = PastaPrograma;
        PastaPrograma = pasta.path() + QLatin1Char('/');
        CodigoFazenda = QStringLiteral("TAG");
        const char *linhas[] = {
            "UPDATE ORIGEM_DESTINOS SET PROPRIETARIO = 'JOAO DA SILVA', CPF = '123.456.789-00', CIDADE = 'CAMPO GRANDE',"
            " UF = 'MS', NIRF = 'N-77', INCRA = 'I-88', PR = 'PR-99', ENDERECO = 'ESTRADA 5' WHERE ID_ORIGEM_DESTINO = 1",
            "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, PROPRIETARIO, CIDADE, UF, CNPJ, MOSTRAR_DADOS)"
            " VALUES (2, 'FRIGO', 'FRIGORIFICO BOM', 'FRIGO S/A', 'DOURADOS', 'MS', '11.222.333/0001-44', 'N')",
            "INSERT INTO CAUSAS_MORTIS (ID_CAUSAS_MORTIS, CODIGO, DESCRICAO) VALUES (101, 'RAIO', 'DESCARGA ELETRICA')",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
            " DATA_NASCIMENTO, TAG, DATA_ATUALIZACAO) VALUES (1, 'A1', '105320000000011', 'M', 1, 8, 1, '2022-01-10',"
            " '982000000000011', CURRENT_DATE)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
            " DATA_NASCIMENTO, TAG, DATA_ATUALIZACAO) VALUES (2, 'A2', '105320000000022', 'M', 1, 8, 1, '2022-02-10',"
            " '982000000000022', CURRENT_DATE)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
            " DATA_NASCIMENTO, TAG, DATA_ATUALIZACAO) VALUES (3, 'A3', '105320000000033', 'F', 1, 4, 1, '2022-03-10',"
            " '982000000000033', CURRENT_DATE)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
            " DATA_NASCIMENTO, TAG, DATA_ATUALIZACAO) VALUES (4, 'A4', '', 'F', 1, 6, 1, '2022-03-10',"
            " '982000000000044', CURRENT_DATE)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
            " DATA_NASCIMENTO, DATA_ATUALIZACAO) VALUES (5, 'A5', '105320000000055', 'F', 1, 5, 1, '2020-01-01',"
            " CURRENT_DATE)",
            "INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_CAUSA_MORTIS, DATA, OBSERVACAO)"
            " VALUES (1, 5, '0', 101, '2023-01-01', 'TEMPESTADE DE VERAO NA INVERNADA')",
        };
        for (const char *l : linhas)
            executar(l);
        // The window factories capture the connection name, so when these windows are opened by
        // name they read this test's database.
        const QString conexao = bd.nomeConexao();
        janelas.registrar(QStringLiteral("TfmFILTRO_GTA"),
                          [conexao](QWidget *pai) -> QDialog * { return new TfmFILTRO_GTA(conexao, pai); });
        janelas.registrar(QStringLiteral("TfmSELECIONA_DESTINO"),
                          [conexao](QWidget *pai) -> QDialog * { return new TfmSELECIONA_DESTINO(conexao, pai); });
    }
    void TearDown() override
    {
        // The base teardown runs first; PastaPrograma is restored after it.
        TesteRelatoriosModulo::TearDown();
        PastaPrograma = pastaAnterior;
    }

    // The animals as the report kind "GTA" hands them.
    QVariantList animais(std::initializer_list<int> ids)
    {
        // Runs one query per id, in the order given, and returns the rows in that order; this
        // order is the order of the grid rows.
        QVariantList l;
        QSqlQuery q(bd.banco());
        for (int id : ids) {
            // The category and breed come through subqueries as their descriptions (e.g. category
            // 8 as "BOI"), which is what the notices print.
            q.exec(QStringLiteral("SELECT a.COD_ANIMAL AS CODIGO, a.NOME, a.SEXO, a.DATA_NASCIMENTO, a.TAG, a.DATA_ATUALIZACAO,"
                                  " (SELECT DESCRICAO FROM CATEGORIAS WHERE ID_CATEGORIA = a.FG_ID_CATEGORIA) AS CATEGORIA,"
                                  " (SELECT DESCRICAO FROM RACAS WHERE ID_RACA = a.FG_ID_RACA) AS RACA"
                                  " FROM ANIMAIS a WHERE ID_ANIMAL = %1")
                       .arg(id));
            q.next();
            QVariantMap m;
            // Field names are upper-cased so the map keys match what LinhaGradeGTA looks up,
            // whatever case the driver reports.
            for (int c = 0; c < q.record().count(); ++c)
                m.insert(q.record().fieldName(c).toUpper(), q.value(c));
            l << m;
        }
        return l;
    }

    // Clicks the centre of the mark cell in column 0, so the mark changes through the view's own
    // handling, as it would for a user.
    void clicarMarca(TfmFILTRO_GTA &j, int linha)
    {
        const QRect r = j.gdGTA->visualRect(j.gdGTA->model()->index(linha, 0));
        QTest::mouseClick(j.gdGTA->viewport(), Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir pasta;
    QString pastaAnterior;
    // Records the message boxes shown during a test; the test where nothing is marked reads its
    // only text.
    GravadorMensagens mensagens;
    JanelasDoTeste janelas; // gone before the database
};

TEST_F(Comunicados, DeathRecordOfTheAnimalFillsTheDeathColumns)
{
    SelecaoComunicado s(QStringLiteral("Morte"));
    // Animals are given in the order 5, 1, 4; the rows keep that order, with 4 dropped, so row 0
    // is the dead animal and row 1 the live one.
    ASSERT_TRUE(s.preencher(animais({5, 1, 4}), bd.nomeConexao(), QDate::currentDate()));
    ASSERT_EQ(s.quantidade(), 2);   // the animal without a management number is left out
    // The death columns start at index 6. They hold the date of the death record, the cause's
    // description rather than its code, and the note cut to 15 characters ("TEMPESTADE DE V").
    EXPECT_EQ(s.linha(0).mid(6), (QStringList{"01/01/2023", "DESCARGA ELETRICA", "TEMPESTADE DE V"}));
    EXPECT_EQ(s.linha(1).mid(6), (QStringList{"", "", ""}));

    // An animal sold on its card: the card's write-off (cause 1, no death
    // event) is not a death to notify.
    executarSql(bd.banco(), QStringLiteral(
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_RACA,"
        " DATA_NASCIMENTO, DATA_ATUALIZACAO) VALUES (6, 'A6', '105320000000066', 'M', 1, 14, 1, '2021-01-01', CURRENT_DATE)"));
    // A record with cause 1 and no note, like the card's write-off, must not fill the death
    // columns.
    executarSql(bd.banco(), QStringLiteral(
        "INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_CAUSA_MORTIS, DATA)"
        " VALUES (2, 6, '0', 1, '2023-02-01')"));
    SelecaoComunicado vendido(QStringLiteral("Morte"));
    ASSERT_TRUE(vendido.preencher(animais({6}), bd.nomeConexao(), QDate::currentDate()));
    // The sold animal still has a management number, so it stays in the grid, only with blank
    // death columns.
    ASSERT_EQ(vendido.quantidade(), 1);
    EXPECT_EQ(vendido.linha(0).mid(6), (QStringList{"", "", ""}));
}

TEST_F(Comunicados, NothingMarkedPrintsNothingAndKeepsTheCounter)
{
    // Captures the page models the print preview would show, so the test can check that nothing
    // was printed.
    GravadorVisualizacoes previas;
    SubtipoListagem = QStringLiteral("Saída");
    // The window opens with every row marked, as the button text and the first row's state show.
    auto *j = new TfmFILTRO_GTA(bd.nomeConexao());
    j->setProperty("LinhasGTA", animais({1, 2}));
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    EXPECT_EQ(j->btSEL->text(), QStringLiteral("Desmarcar todos"));
    EXPECT_EQ(j->gdGTA->item(0, 0)->checkState(), Qt::Checked);
    QTest::mouseClick(j->btSEL, Qt::LeftButton);
    EXPECT_EQ(j->btSEL->text(), QStringLiteral("Marcar todos"));
    EXPECT_EQ(j->gdGTA->item(1, 0)->checkState(), Qt::Unchecked);
    // F1 with no marked row only shows the message. There is no preview and no counter file, and
    // both buttons stay enabled.
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(mensagens.textos.size(), 1u);
    EXPECT_EQ(mensagens.textos[0].texto, QStringLiteral("Nenhum animal foi selecionado"));
    EXPECT_TRUE(previas.modelos.empty());
    EXPECT_FALSE(QFile::exists(ArquivoContadorComunicados(PastaPrograma)));
    EXPECT_TRUE(j->btCON->isEnabled());
    EXPECT_TRUE(j->btFEC->isEnabled());
    QTest::keyClick(j, Qt::Key_F2);
}

// From the report filter: three exits of the farm marked, guides typed, the
// neighbour chosen, the notice numbered and saved as PDF; then a death notice.
TEST_F(Comunicados, ExitNoticeNumberedThenDeathNotice)
{
    GravadorVisualizacoes previas;
    // The report kind and subkind are globals read when the filter window opens, so they must be
    // set first.
    TipoListagem = QStringLiteral("GTA");
    SubtipoListagem = QStringLiteral("Saída");
    auto *filtro = new TfmLSTANI(bd.nomeConexao());
    filtro->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(filtro));
    ASSERT_TRUE(filtro->btIMP->isEnabled());

    QStringList linhasVistas, titulosVistos;
    bool destinoVisto = false;
    // The callback runs while the GTA window is open modally; what it sees is stored in outer
    // variables and checked after the filter's F1 returns.
    auto esperaJ = teste::AoAbrirJanela<TfmFILTRO_GTA>([&](TfmFILTRO_GTA &aberta) {
        auto *j = &aberta;
        EXPECT_EQ(j->windowTitle(), QStringLiteral("Comunicado de Saída de Animais (filtro)"));
        EXPECT_TRUE(j->pnGTA->isVisible());
        // Column 1 holds COD_ANIMAL. A4 never shows because it has no SISBOV number, while the
        // dead A5 does show, as row 3.
        for (int l = 0; l < j->gdGTA->rowCount(); ++l)
            linhasVistas << j->gdGTA->item(l, 1)->text();
        titulosVistos << j->gdGTA->horizontalHeaderItem(3)->text() << j->gdGTA->horizontalHeaderItem(6)->text();
        // The dead animal is no exit: the user unmarks it.
        clicarMarca(*j, 3);
        EXPECT_EQ(j->gdGTA->item(3, 0)->checkState(), Qt::Unchecked);
        // Only guide boxes 0 and 2 are typed into; the print turns every box into six characters.
        j->meGTA[0]->setFocus();
        QTest::keyClicks(j->meGTA[0], QStringLiteral("123456"));
        j->meGTA[2]->setFocus();
        QTest::keyClicks(j->meGTA[2], QStringLiteral("42"));
        // The destination window lists both origin-destinations. Row 1 is FRIGORIFICO BOM, which
        // the notice then prints as the destination, with its CNPJ.
        auto esperaDestino = teste::AoAbrirJanela<TfmSELECIONA_DESTINO>([&](TfmSELECIONA_DESTINO &aberta) {
            auto *destino = &aberta;
            destinoVisto = true;
            ASSERT_EQ(destino->gdGRID->model()->rowCount(), 2);
            const QRect r = destino->gdGRID->visualRect(destino->gdGRID->model()->index(1, 0));
            QTest::mouseClick(destino->gdGRID->viewport(), Qt::LeftButton, {}, r.center());
            QTest::keyClick(destino, Qt::Key_F1);
        });
        // F1 asks for the destination, numbers the notice and hands its pages to the preview.
        QTest::keyClick(j, Qt::Key_F1);
        EXPECT_EQ(j->GTA, (QStringList{"123456", "      ", "42    ", "      ", "      ", "      "}));
        EXPECT_TRUE(j->isVisible());   // stays open for another print
        QTest::keyClick(j, Qt::Key_F2);
    });
    QTest::keyClick(filtro, Qt::Key_F1);
    EXPECT_TRUE(destinoVisto);
    EXPECT_EQ(linhasVistas, (QStringList{"A1", "A2", "A3", "A5"}));
    EXPECT_EQ(titulosVistos, (QStringList{TextoIdioma(128), TextoIdioma(72)}));
    ASSERT_EQ(previas.modelos.size(), 1u);
    // One exit notice has been numbered, so the counter in the program folder is 1.
    EXPECT_EQ(lerContador(PastaPrograma), QStringLiteral("1"));

    const ModeloPaginas saida = previas.modelos[0];   // a copy: more notices follow
    const FaixaImpressa *titulo = saida.faixasDoTipo(TipoFaixa::Titulo).at(0);
    // The title band carries the number from the counter, the producer from origin-destination 1,
    // the chosen destination and the first guide box. Its count is 3 because only the marked rows
    // are printed.
    EXPECT_EQ(titulo->texto(QStringLiteral("lbCTRL")), QStringLiteral("000001"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lboPROD")), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lboPR")), QStringLiteral("PR-99"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lbdPROP")), QStringLiteral("FRIGORIFICO BOM"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lbdCNPJ")), QStringLiteral("11.222.333/0001-44"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lbGTA1")), QStringLiteral("123456"));
    EXPECT_EQ(titulo->texto(QStringLiteral("lbQTD_ANI")), QStringLiteral("3"));
    EXPECT_EQ(TextosDe(saida, TipoFaixa::Detalhe, QStringLiteral("lbSISBOV")),
              (QStringList{"105320000000011", "105320000000022", "105320000000033"}));
    // Animals 1 and 2 have category 8 and animal 3 has category 4; the descriptions are printed.
    EXPECT_EQ(TextosDe(saida, TipoFaixa::Detalhe, QStringLiteral("lbCATEGORIA")),
              (QStringList{"BOI", "BOI", "NOVILHA"}));
    const QString pdf = pasta.filePath(QStringLiteral("saida.pdf"));
    // The size check only shows that the PDF is not empty of drawing; the file stays in the
    // temporary folder.
    ASSERT_TRUE(GravarPDF(saida, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The death notice of the same period: only the dead animal marked.
    SubtipoListagem = QStringLiteral("Morte");
    // The same filter is run again with the subkind switched to Morte.
    auto esperaMorte = teste::AoAbrirJanela<TfmFILTRO_GTA>([&](TfmFILTRO_GTA &aberta) {
        auto *j = &aberta;
        // The guide boxes are hidden for death notices.
        EXPECT_FALSE(j->pnGTA->isVisible());
        // The window opens with all rows marked, so the button first unmarks them all, and then
        // only row 3, A5, is marked again.
        QTest::mouseClick(j->btSEL, Qt::LeftButton);
        clicarMarca(*j, 3);
        QTest::keyClick(j, Qt::Key_F1);
        QTest::keyClick(j, Qt::Key_F2);
    });
    QTest::keyClick(filtro, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 2u);
    const ModeloPaginas &morte = previas.modelos[1];
    // A5 was born on 01/01/2020 and died on 01/01/2023, 1096 days later, which is at least 1080,
    // so its age class is "+36". Its cause is printed as the description of cause 101.
    EXPECT_EQ(TextosDe(morte, TipoFaixa::Detalhe, QStringLiteral("lbSISBOV")), QStringList{"105320000000055"});
    EXPECT_EQ(TextosDe(morte, TipoFaixa::Detalhe, QStringLiteral("lbEra")), QStringList{"+36"});
    EXPECT_EQ(TextosDe(morte, TipoFaixa::Detalhe, QStringLiteral("lbTipoMorte")), QStringList{"DESCARGA ELETRICA"});
    EXPECT_EQ(TextosDe(morte, TipoFaixa::Resumo, QStringLiteral("lboTOT")), QStringList{"1"});
    EXPECT_EQ(TextosDe(morte, TipoFaixa::Resumo, QStringLiteral("lboRESP")), QStringList{"JOAO DA SILVA"});
    // The death notice also takes the producer's address from origin-destination 1.
    EXPECT_EQ(morte.faixasDoTipo(TipoFaixa::Titulo).at(0)->texto(QStringLiteral("lboENDE")), QStringLiteral("ESTRADA 5"));
    // Nothing the farm typed is cut short on either notice.
    for (const ModeloPaginas *m : {&saida, &morte})
        for (const PaginaImpressa &pg : m->paginas)
            for (const FaixaImpressa &f : pg.faixas)
                for (const ItemImpresso &i : f.itens)
                    EXPECT_FALSE(i.texto.contains(QChar(0x2026))) << i.nome.toStdString() << " " << i.texto.toStdString();
    // Only entries and exits are numbered.
    EXPECT_EQ(lerContador(PastaPrograma), QStringLiteral("1"));
    // F2 is sent to the filter window once both notices are done.
    QTest::keyClick(filtro, Qt::Key_F2);
}

} // namespace
