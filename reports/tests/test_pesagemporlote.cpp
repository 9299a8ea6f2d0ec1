// The weighings-by-group report on a farm database: the buffer file the
// period window writes (byte for byte), "<0>" and message 237 for an empty
// period, the layout read back from the file, and a database error that
// leaves the window usable.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "tests/support/impressaoqt.h"
#include "reports/relatorios/pesagemporlote.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/relatorios/tfmpfpl.h"
#include "core/base/variaveis.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Parses an ISO yyyy-MM-dd string into a QDate; text that does not match gives an invalid date, so
// every fixture date is written in that form.
QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    // A missing or unreadable file yields the "<missing>" bytes rather than an empty array, so an
    // absent buffer never matches an expected content, not even "<0>".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The cases trace the rounding and layout: 999.999 rounds to 1000.00 before the thousands dot goes
// in, giving "1.000,00"; 0 and 0.5 lose the zero before the comma; -0.5 keeps its sign as "-,50".
TEST(PesagemPorLote, WeightsAreWrittenWithThousandsDotsAndNoZeroBeforeTheComma)
{
    const struct
    {
        double valor;
        const char *texto;
    } casos[] = {
        {1234.5, "1.234,50"}, {0.5, ",50"},         {0, ",00"},          {1, "1,00"},
        {999.999, "1.000,00"}, {1234567.891, "1.234.567,89"}, {310.1666, "310,17"}, {-0.5, "-,50"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(FormatarPesoBuffer(c.valor), QString::fromLatin1(c.texto)) << c.valor;
}

// Every line comes back as exactly six fields. Extra fields are dropped, as with "a;...;h".
// Missing ones are padded with empty strings. A lone space stays a field of its own.
TEST(PesagemPorLote, ABufferLineIsCutIntoSixFields)
{
    const struct
    {
        const char *linha;
        QStringList campos;
    } casos[] = {
        {"L01;3;300,00;320,00;310,17;930,50", {"L01", "3", "300,00", "320,00", "310,17", "930,50"}},
        {"a;b;c;d;e;f;g;h", {"a", "b", "c", "d", "e", "f"}},
        {"Macho", {"Macho", "", "", "", "", ""}},
        {" ", {" ", "", "", "", "", ""}},
        {"Total;5; ; ; ;2.165,50", {"Total", "5", " ", " ", " ", "2.165,50"}},
        // A value holding the separator, or starting with a quote, comes between quotes.
        {"\"L;01\";3;1,00;2,00;1,50;3,00", {"L;01", "3", "1,00", "2,00", "1,50", "3,00"}},
        {"\"\"\"A\"\";B\";1", {"\"A\";B", "1", "", "", "", ""}},
        {"L\"01;2", {"L\"01", "2", "", "", "", ""}},
    };
    // In the quoted cases a doubled quote inside quotes stands for one quote. A quote that does
    // not open the value, as in L"01, is kept as a plain character.
    for (const auto &c : casos)
        EXPECT_EQ(CamposLinhaBuffer(QString::fromLatin1(c.linha)), c.campos) << c.linha;
}

// The fixture seeds two groups and three animals in the test database. Each test then adds
// weighings and drives the period window or the print routine against the same connection.
class RelatorioPesagemLote : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        // Pointing PastaPrograma at the database folder makes the window write its buffer under
        // bd.pasta() + "tmp/", which is where the tests read it back.
        PastaPrograma = bd.pasta();
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L01', 'LOTE 1')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'L02', 'LOTE 2')");
        animal(101, "M");
        animal(102, "M");
        animal(201, "F");
    }

    void animal(int id, const char *sexo)
    {
        // Code and name are both the numeric id as text, so the animal's id alone identifies it.
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (?, ?, ?, ?)",
                 {id, QString::number(id), QString::number(id), QString::fromLatin1(sexo)});
    }
    // An invalid QVariant for group or entry type becomes a typed null (Int or QString), so the
    // column is stored as NULL. m_id gives each weighing a fresh key starting at 1.
    void pesagem(int animal, const char *data, double peso, QVariant lote, QVariant tipo = QStringLiteral("M"))
    {
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, FG_ID_LOTE, TIPO_LANCAMENTO) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {++m_id, animal, d(data), peso, lote.isValid() ? lote : QVariant(QMetaType(QMetaType::Int)),
                  tipo.isValid() ? tipo : QVariant(QMetaType(QMetaType::QString))});
    }

    // Two groups and weighings without a group in March, all of males; a
    // female weighed only before the period.
    void semearMarco()
    {
        // The L01 figures in March are 300, 310.5 and 320. That gives count 3, min 300, max 320,
        // sum 930.5 and mean 310.1666, written "310,17". The "E" entry type still counts.
        pesagem(101, "2024-03-01", 300, 1);
        pesagem(101, "2024-03-15", 310.5, 1, QStringLiteral("E"));
        pesagem(101, "2024-03-31", 320, 1);
        pesagem(102, "2024-03-10", 1234.5, 2);
        // A weighing with no group is reported on the "Ñ.Inf" line, here with count 1 and 0.5 for
        // min, max, mean and sum.
        pesagem(102, "2024-03-20", 0.5, QVariant());
        // Copies added by movements, and weighings outside the period, do not count.
        pesagem(101, "2024-03-20", 999, 1, QVariant());
        // The 1 April weighing and the female's 29 February weighing fall outside 1–31 March. That
        // is why the Fêmea block is empty.
        pesagem(101, "2024-04-01", 999, 1);
        pesagem(201, "2024-02-29", 999, 2);
    }

    // The period window, run as OK does, for March 2024.
    bool rodarJanela(TfmFPL &janela, bool porSexo)
    {
        // The dates and the sex-split box are set before executar, which plays the OK action.
        // Acceptance is read from result(), so a failure shows as a rejected dialog.
        janela.dtINI->setDate(d("2024-03-01"));
        janela.dtFIM->setDate(d("2024-03-31"));
        janela.cbSER->setChecked(porSexo);
        janela.executar();
        return janela.result() == QDialog::Accepted;
    }

    // Counter for weighing keys; each fixture instance starts again at 0.
    int m_id = 0;
};

// The totals trace as 1 + 3 + 1 = 5 weighings, and 0.5 + 930.5 + 1234.5 = 2165.5, written
// "2.165,50". The female total has count 0 and sum ",00", with blanks for min, max and mean.
TEST_F(RelatorioPesagemLote, TheBufferFileHoldsGroupsSexBlocksAndTotalsByteForByte)
{
    semearMarco();
    TfmFPL janela(bd.nomeConexao());
    ASSERT_TRUE(rodarJanela(janela, true));
    // CR LF lines in windows-1252 ("\xD1" is Ñ, "\xEA" ê); groups in the
    // statement's order, the weighings without a group first.
    const QByteArray esperado = "\xD1.Inf;1;,50;,50;,50;,50\r\n"
                                "L01;3;300,00;320,00;310,17;930,50\r\n"
                                "L02;1;1.234,50;1.234,50;1.234,50;1.234,50\r\n"
                                " \r\n"
                                "Macho\r\n"
                                "\xD1.Inf;1;,50;,50;,50;,50\r\n"
                                "L01;3;300,00;320,00;310,17;930,50\r\n"
                                "L02;1;1.234,50;1.234,50;1.234,50;1.234,50\r\n"
                                " \r\n"
                                "F\xEAmea\r\n"
                                " \r\n"
                                " \r\n"
                                "Total;5; ; ; ;2.165,50\r\n"
                                "Macho;5; ; ; ;2.165,50\r\n"
                                "F\xEAmea;0; ; ; ;,00\r\n";
    EXPECT_EQ(lerArquivo(bd.pasta() + QStringLiteral("tmp/fpl.buffer")), esperado);

    // Without the split: the group lines and the one total line.
    ASSERT_TRUE(rodarJanela(janela, false));
    EXPECT_EQ(lerArquivo(bd.pasta() + QStringLiteral("tmp/fpl.buffer")),
              QByteArray("\xD1.Inf;1;,50;,50;,50;,50\r\n"
                         "L01;3;300,00;320,00;310,17;930,50\r\n"
                         "L02;1;1.234,50;1.234,50;1.234,50;1.234,50\r\n"
                         " \r\n"
                         " \r\n"
                         "Total;5; ; ; ;2.165,50\r\n"));
}

TEST_F(RelatorioPesagemLote, APeriodWithoutWeighingsWritesTheEmptyMarkAndPrintsMessage237)
{
    semearMarco();
    TfmFPL janela(bd.nomeConexao());
    // No weighing falls in 2023, so the only thing written is the "<0>" mark line.
    janela.dtINI->setDate(d("2023-01-01"));
    janela.dtFIM->setDate(d("2023-12-31"));
    janela.cbSER->setChecked(true);
    janela.executar();
    ASSERT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(lerArquivo(bd.pasta() + QStringLiteral("tmp/fpl.buffer")), QByteArray("<0>\r\n"));

    // The recorders are created before the print call so they capture its message and preview
    // calls. An empty period must raise message 237 alone and open no preview.
    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    ImprimirBufferPesagemPorLote(bd.nomeConexao(), d("2023-01-01"), d("2023-12-31"));
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{237});
    EXPECT_TRUE(previas.modelos.empty());
}

TEST_F(RelatorioPesagemLote, TheLayoutPrintsEveryBufferLineAsADetailBand)
{
    semearMarco();
    TfmFPL janela(bd.nomeConexao());
    ASSERT_TRUE(rodarJanela(janela, true));

    // The report is printed once per weight unit of the farm. TIPO_PESO "K" or "L" selects the
    // unit shown in the title, Kg or Lb.
    for (const auto &[tipoPeso, unidade] : {std::pair{"K", "Kg"}, std::pair{"L", "Lb"}}) {
        executar("UPDATE FAZENDAS SET TIPO_PESO = ?", {QString::fromLatin1(tipoPeso)});
        GravadorMensagens mensagens;
        GravadorVisualizacoes previas;
        ImprimirBufferPesagemPorLote(bd.nomeConexao(), d("2024-03-01"), d("2024-03-31"));
        EXPECT_TRUE(mensagens.chamadas.empty());
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        EXPECT_EQ(m.orientacao, QPageLayout::Portrait);
        const FaixaImpressa *titulo = m.faixasDoTipo(TipoFaixa::Titulo).at(0);
        EXPECT_EQ(titulo->texto(QStringLiteral("lbTITULO")),
                  QStringLiteral("RELATÓRIO DE PESAGENS POR LOTE (%1)").arg(QLatin1String(unidade)));
        EXPECT_EQ(titulo->texto(QStringLiteral("lbLINHA1")), QStringLiteral("Período: 01/03/2024 a 31/03/2024"));
        EXPECT_EQ(m.faixasDoTipo(TipoFaixa::CabecalhoColunas).at(0)->textos(),
                  QStringList({"Lote", "Contagem", "Menor peso", "Maior peso", "Média", "Somatória"}));
        // The sex blocks' headings head their blocks; the total lines in bold.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDLOTE")),
                  QStringList({"Ñ.Inf", "L01", "L02", " ", "Ñ.Inf", "L01", "L02", " ", " ", " ", "Total", "Macho",
                               "Fêmea"}));
        EXPECT_EQ(TextosDe(m, TipoFaixa::CabecalhoGrupo, QStringLiteral("lbBLOCO")), QStringList({"Macho", "Fêmea"}));
        // Index 10 is the "Total" line, the first of the three total lines. It is checked for bold
        // against index 0, a plain group line.
        const FaixaImpressa *total = m.faixasDoTipo(TipoFaixa::Detalhe).at(10);
        EXPECT_TRUE(m.estilos.at(size_t(total->itens.at(0).estilo)).fonte.negrito);
        EXPECT_FALSE(m.estilos.at(size_t(m.faixasDoTipo(TipoFaixa::Detalhe).at(0)->itens.at(0).estilo)).fonte.negrito);
        const FaixaImpressa *l01 = m.faixasDoTipo(TipoFaixa::Detalhe).at(1);
        EXPECT_EQ(l01->textos(), QStringList({"L01", "3", "300,00", "320,00", "310,17", "930,50"}));
        // Only the horizontal part of the alignment is compared. The sum column must be
        // right-aligned, whatever its vertical alignment is.
        EXPECT_EQ(m.estilos.at(size_t(l01->itens.at(5).estilo)).alinhamento & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Detalhe).back()->textos(),
                  QStringList({"Fêmea", "0", " ", " ", " ", ",00"}));
        // Thirteen detail lines fit on one page, so the footer reads "Página: 1" once.
        EXPECT_EQ(TextosDe(m, TipoFaixa::RodapePagina, QStringLiteral("lbPAGINA")), QStringList({"Página: 1"}));
    }
}

TEST_F(RelatorioPesagemLote, AGroupCodeHoldingTheSeparatorIsReadBackWhole)
{
    // The group code is changed before seeding, so the file must quote it as "L;01" and the reader
    // must undo the quoting.
    executar("UPDATE LOTES SET CODIGO = 'L;01' WHERE ID_LOTE = 1");
    semearMarco();
    TfmFPL janela(bd.nomeConexao());
    ASSERT_TRUE(rodarJanela(janela, false));
    EXPECT_TRUE(lerArquivo(bd.pasta() + QStringLiteral("tmp/fpl.buffer")).contains("\"L;01\";3;300,00;320,00;310,17;930,50\r\n"));
    GravadorVisualizacoes previas;
    ImprimirBufferPesagemPorLote(bd.nomeConexao(), d("2024-03-01"), d("2024-03-31"));
    ASSERT_EQ(previas.modelos.size(), 1u);
    QStringList lido;
    // Without the split, the only line with count "3" is the L01 group. Picking the band by lbNPES
    // finds it whatever position it holds.
    for (const FaixaImpressa *f : previas.modelos[0].faixasDoTipo(TipoFaixa::Detalhe)) {
        if (f->texto(QStringLiteral("lbNPES")) == QLatin1String("3"))
            lido = f->textos();
    }
    EXPECT_EQ(lido, QStringList({"L;01", "3", "300,00", "320,00", "310,17", "930,50"}));
}

TEST_F(RelatorioPesagemLote, ADatabaseErrorLeavesTheWindowOpenWithItsButtonsWorking)
{
    semearMarco();
    const QString arquivo = bd.pasta() + QStringLiteral("tmp/fpl.buffer");
    QDir().mkpath(bd.pasta() + QStringLiteral("tmp"));
    QFile velho(arquivo);
    // A stale buffer is written first, so the test can check that a failed run removes it.
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("L01;1;1,00;1,00;1,00;1,00\r\n");
    velho.close();

    GravadorMensagens mensagens;
    // A connection name that does not exist makes the database work fail inside the window.
    TfmFPL janela(QStringLiteral("conexao_inexistente"));
    EXPECT_FALSE(rodarJanela(janela, true));
    // The error may arrive as free text or as a numbered message. Either kind being recorded
    // counts as shown.
    EXPECT_FALSE(mensagens.textos.empty() && mensagens.chamadas.empty()) << "the error is shown";
    EXPECT_TRUE(janela.btCON->isEnabled());
    EXPECT_TRUE(janela.btCAN->isEnabled());
    // The old file is gone: a later print cannot show stale figures.
    EXPECT_FALSE(QFile::exists(arquivo));

    // On the farm's own connection the same period writes its file.
    TfmFPL boa(bd.nomeConexao());
    // A second window on the real connection must still run the same period and create the file
    // that the failed run removed.
    EXPECT_TRUE(rodarJanela(boa, false));
    EXPECT_TRUE(QFile::exists(arquivo));
}

} // namespace
