/*
 * Tests settings loading from configuracoes.ini into global variables, the parsing of colour
 * texts, and the country-setting shell script run against a folder that cannot be written.
 * CarregarConfiguracoes fills shared globals such as Pais, PastaMensagens, the colours and
 * Formatos, so each loading test reloads before checking and sees only its own file. The helper
 * pastaCom writes an ini into a temporary folder and returns that folder for loading. The last
 * test runs scripts/pais.sh in a subprocess on a small file system from teste::DiscoCheio, made
 * read-only or full.
 */
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/variaveis.h"

#include "tests/support/impressaoqt.h"
#include "tests/support/meiocheio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>

using namespace bovanta;

namespace {

// QFile's WriteOnly truncates, so each call replaces the earlier file and one folder can serve a
// whole loop of cases; the path returned ends in a slash, the form PastaPrograma takes.
QString pastaCom(const QTemporaryDir &dir, const QByteArray &ini)
{
    const QString pasta = dir.path() + '/';
    QFile f(pasta + "configuracoes.ini");
    f.open(QIODevice::WriteOnly);
    f.write(ini);
    return pasta;
}

} // namespace

TEST(CarregarConfiguracoes, NoFileGivesTheDefaults)
{
    QTemporaryDir dir;
    // Without an argument the folder comes from BOVANTA_PASTA, as the check on PastaPrograma
    // shows; it is unset right after so later tests are not steered by it.
    qputenv("BOVANTA_PASTA", dir.path().toUtf8());
    CarregarConfiguracoes();
    qunsetenv("BOVANTA_PASTA");

    EXPECT_EQ(PastaPrograma, dir.path() + '/');
    EXPECT_EQ(Pais, "br");
    EXPECT_EQ(PastaMensagens, dir.path() + "/MSG_PT/");
    EXPECT_EQ(ModoTouro, "e");
    EXPECT_TRUE(PrefixoTag.isEmpty());
    // Document lines default to empty, here checked at index 8.
    EXPECT_TRUE(LinhasDocumento[8].isEmpty());
    EXPECT_EQ(CorFuncoes, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(CorPainelSuperior, QColor(0xD3, 0xEB, 0xBC));
    EXPECT_EQ(CorObrigatorio, QColor(0xFF, 0xFF, 0x80));
    EXPECT_EQ(CorGrade, QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(CorCadastro, QColor(0xC0, 0xDC, 0xC0));
    // This default follows the running palette rather than a fixed value, so it is compared
    // against Midlight.
    EXPECT_EQ(CorPadrao, QGuiApplication::palette().color(QPalette::Midlight));
    EXPECT_EQ(Formatos.simboloMoeda, "R$");
    EXPECT_EQ(FormatarData(QDate(2023, 2, 1)), "01/02/2023");
    EXPECT_DOUBLE_EQ(TextoParaReal("1.234,5"), 1234.5);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), "1.234,5");  // Qt's widgets read and show the same
    EXPECT_EQ(FormatoDataQt(), "dd/MM/yyyy");
}

TEST(CarregarConfiguracoes, ReadsTheFileAndPicksTheMessageFolderByCountry)
{
    QTemporaryDir dir;
    struct Caso { const char *pais; const char *pasta; };
    // Only "br" selects MSG_PT; any other country, including an empty one, falls back to MSG_ES.
    // Upper-case names and CRLF endings here against lower-case and LF below show both are read.
    for (const Caso &c : {Caso{"br", "MSG_PT/"}, Caso{"co", "MSG_ES/"}, Caso{"us", "MSG_ES/"}, Caso{"", "MSG_ES/"}}) {
        CarregarConfiguracoes(pastaCom(dir, QByteArray("[IDIOMA]\r\nPAIS=") + c.pais + "\r\n"));
        EXPECT_EQ(Pais, c.pais);
        EXPECT_EQ(PastaMensagens, dir.path() + '/' + c.pasta) << c.pais;
    }

    // The comma in doc8 must stay part of the value. pfuncoes is 00BBGGRR, so FF in the low byte
    // is red.
    CarregarConfiguracoes(pastaCom(dir,
        "[doctos]\ndoc0=Linha zero\ndoc8=Linha, oito\n[tag]\ncodigo=076\n[tarefa]\ntouro=m\n"
        "[cores]\npfuncoes=$000000FF\ncadastro=clWhite\n"
        "[regionais]\ncurrencystring=$\nshortdateformat=yyyy/mm/dd\n"));
    EXPECT_EQ(LinhasDocumento[0], "Linha zero");
    EXPECT_EQ(LinhasDocumento[8], "Linha, oito");
    EXPECT_EQ(PrefixoTag, "076");
    EXPECT_EQ(ModoTouro, "m");
    EXPECT_EQ(CorFuncoes, QColor(Qt::red));
    EXPECT_EQ(CorCadastro, QColor(Qt::white));
    EXPECT_EQ(Formatos.simboloMoeda, "$");
    // The file's lower-case mm is taken as month, giving Qt's "yyyy/MM/dd" for both formatting and
    // parsing.
    EXPECT_EQ(FormatarData(QDate(2023, 2, 1)), "2023/02/01");
    EXPECT_EQ(TextoParaData("2023/02/01"), QDate(2023, 2, 1));
    EXPECT_EQ(FormatoDataQt(), "yyyy/MM/dd");
    // Decimal comma and thousands dot whatever the file says.
    EXPECT_DOUBLE_EQ(TextoParaReal("1.234,5"), 1234.5);
}

TEST(CarregarConfiguracoes, BadColourThrowsAfterLoadingTheRest)
{
    QTemporaryDir dir;
    // psuperio holds an unparsable colour while colorgri after it is valid, to show that one bad
    // entry does not stop the rest.
    const QString pasta = pastaCom(dir, "[idioma]\npais=co\n[cores]\npsuperio=verde\ncolorgri=$0000FF00\n");
    try {
        CarregarConfiguracoes(pasta);
        FAIL() << "no error";
    } catch (const ErroConversao &e) {
        EXPECT_EQ(e.tipo(), ErroConversao::EntradaInvalida);
        // The error carries the offending text so the user can find the entry.
        EXPECT_TRUE(e.texto().contains("verde"));
    }
    // Settings read before the failure, and the folder derived from them, are kept.
    EXPECT_EQ(Pais, "co");
    EXPECT_EQ(PastaMensagens, pasta + "MSG_ES/");
    EXPECT_EQ(CorPainelSuperior, QColor(0xD3, 0xEB, 0xBC));  // its default
    EXPECT_EQ(CorGrade, QColor(0, 0xFF, 0));                 // the colours after it still load
}

TEST(TextoParaCor, ColourTexts)
{
    const QPalette p = QGuiApplication::palette();
    struct Caso { const char *texto; QColor esperada; };
    // A value with FF in the top byte is a system colour index mapped to a palette role. For
    // example, -16777201 is 0xFF00000F read as a signed 32-bit number, which is Button.
    const Caso casos[] = {
        {"$00BCEBD3", QColor(0xD3, 0xEB, 0xBC)},  // 00BBGGRR
        {"$808080", QColor(0x80, 0x80, 0x80)},
        {"$F0CAA6", QColor(0xA6, 0xCA, 0xF0)},
        {" $0000ff ", QColor(0xFF, 0, 0)},
        {"255", QColor(0xFF, 0, 0)},             // decimal
        {"clNavy", QColor(0, 0, 0x80)},
        {"$FF000016", p.color(QPalette::Midlight)},  // system colours
        {"$FF00000F", p.color(QPalette::Button)},
        {"clBtnFace", p.color(QPalette::Button)},
        {"-16777201", p.color(QPalette::Button)},    // $FF00000F written in decimal
        {"$FF000018", p.color(QPalette::ToolTipBase)},
        {"$FF000005", p.color(QPalette::Base)},
        {"$FF000008", p.color(QPalette::Text)},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoParaCor(c.texto), c.esperada) << c.texto;

    // Rejected are empty text, a bare $, non-hex digits, unknown names, more than eight hex
    // digits, a decimal comma and the # notation.
    for (const char *ruim : {"", "$", "$GG0000", "verde", "$123456789", "12,5", "#FF0000"}) {
        try {
            TextoParaCor(ruim);
            ADD_FAILURE() << "accepted " << ruim;
        } catch (const ErroConversao &e) {
            EXPECT_EQ(e.tipo(), ErroConversao::EntradaInvalida);
        }
    }
}

// The start command's country (scripts/start.sh --pais=co hands it to
// scripts/pais.sh) written into a program folder that cannot take it: a
// read-only disk or a full one. The user is told which file and why in the
// country's language, in the program's own words and never a command's
// English line; the settings stay as they were and nothing is left beside
// them.
TEST(PaisDoInicio, AFolderThatCannotBeWrittenIsToldInTheCountrysLanguageAndLeftAsItWas)
{
    const QString script = QDir(qEnvironmentVariable("BOVANTA_SOURCE_DIR")).filePath(QStringLiteral("scripts/pais.sh"));
    // CRLF lines and backslashes make a byte-for-byte comparison afterwards catch any rewrite.
    const QByteArray antes = "[bdbanco]\r\ndatabasename=C:\\Bovanta\\bd\\BOVANTA.FDB\r\n[idioma]\r\npais=br\r\n";
    struct Caso
    {
        const char *meio, *pais, *frase, *motivo;
    };
    const Caso casos[] = {
        {"read-only", "co", "No fue posible grabar el archivo %1: %2.", "el disco o la carpeta es solamente para lectura"},
        {"read-only", "br", "Não foi possível gravar o arquivo %1: %2.", "o disco ou a pasta é somente para leitura"},
        {"full", "co", "No fue posible grabar el archivo %1: %2.", "el disco está lleno"},
        {"full", "br", "Não foi possível gravar o arquivo %1: %2.", "o disco está cheio"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.meio) + " " + c.pais);
        // A fresh mount per case keeps one case's fullness or read-only state from leaking into
        // the next.
        teste::DiscoCheio disco;
        if (!disco.montado())
            GTEST_SKIP() << "mounting a small file system needs the right to mount";
        const QString ini = QDir(disco.pasta()).filePath(QStringLiteral("configuracoes.ini"));
        {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antes);
        }
        // Only the ini is expected to remain, plus the filler file in the full case, so a
        // temporary file left beside it would fail.
        QStringList esperados{QStringLiteral("configuracoes.ini")};
        if (QByteArray(c.meio) == "full") {
            disco.encher();
            esperados << QStringLiteral("enchimento");
        } else {
            ASSERT_TRUE(disco.somenteLeitura());
        }
        QProcess pais;
        pais.start(QStringLiteral("bash"), {script, disco.pasta(), QLatin1String(c.pais)});
        ASSERT_TRUE(pais.waitForFinished(60000));
        EXPECT_EQ(pais.exitStatus(), QProcess::NormalExit);
        // The script must fail but exit normally, not crash.
        EXPECT_NE(pais.exitCode(), 0);
        const QString erro = QString::fromUtf8(pais.readAllStandardError()).trimmed();
        // Standard error must be exactly the localized sentence with the ini path and reason, with
        // no other tool's output.
        EXPECT_EQ(erro, QString::fromUtf8(c.frase).arg(ini, QString::fromUtf8(c.motivo)));
        // Write access is restored before the ini is read back for the comparison.
        disco.somenteLeitura(false);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes);
        EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperados);
    }
}
