/*
 * Tests ArquivoIni, a reader and writer of INI files that follows Windows profile rules. Section
 * and key names ignore case and the first match wins, values are trimmed and unquoted, and missing
 * or unparsable entries give the default. A write changes only the touched line and keeps
 * comments, line endings and the file's single-byte code page. Each test writes its input with
 * gravar and compares the whole file afterwards with ler, so the expected bytes fix the exact
 * layout.
 */
#include "core/base/arquivoini.h"
#include "core/base/erros.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using bovanta::ArquivoIni;

namespace {

// Writes the bytes as given, with no newline conversion, so CRLF and LF inputs reach ArquivoIni
// unchanged; opening WriteOnly truncates an existing file of the same name, which lets a loop
// reuse one name.
QString gravar(const QTemporaryDir &dir, const QByteArray &conteudo, const QString &nome = QStringLiteral("t.ini"))
{
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The sample holds a comment, a value with blanks around it, a raw path with backslashes, a comma
// and a percent sign, an empty value, a quoted value containing ';', a line without '=', a
// $-prefixed hex value, and a second section named like the first in other case.
const QByteArray kExemplo =
    "; settings of the farm office\r\n"
    "[Idioma]\r\n"
    "Pais=co\r\n"
    "padrao = 2 \r\n"
    "\r\n"
    "[bdbanco]\r\n"
    "databasename=\\\\srv\\Bovanta\\dados,v2 100%\r\n"
    "server=\r\n"
    "password=\"a;b\"\r\n"
    "nada\r\n"
    "\r\n"
    "[cores]\r\n"
    "pfuncoes=$808080\r\n"
    "[IDIOMA]\r\n"
    "pais=xx\r\n";

} // namespace

TEST(ArquivoIni, ReadsLikeWindows)
{
    QTemporaryDir dir;
    // Every check runs once on the CRLF sample and once with each CRLF turned into LF; both must
    // read the same.
    for (const bool crlf : {true, false}) {
        QByteArray conteudo = kExemplo;
        if (!crlf)
            conteudo.replace("\r\n", "\n");
        const ArquivoIni ini(gravar(dir, conteudo));
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        struct Caso { const char *secao, *chave, *padrao, *esperado; };
        const Caso casos[] = {
            {"idioma", "pais", "br", "co"},            // names ignore case; first section wins
            {"IDIOMA", "PAIS", "br", "co"},
            {"idioma", "padrao", "1", "2"},            // blanks around the value removed
            {"bdbanco", "databasename", "", "\\\\srv\\Bovanta\\dados,v2 100%"},  // raw text
            {"bdbanco", "server", "local", ""},        // present and empty: empty, not the default
            {"bdbanco", "username", "sysdba", "sysdba"},  // missing key: default
            {"bdbanco", "password", "", "a;b"},        // enclosing quotes removed
            {"bdbanco", "nada", "d", "d"},             // a line without '=' is no key
            {"semsecao", "pais", "br", "br"},          // missing section: default
            {"cores", "pfuncoes", "", "$808080"},
        };
        for (const Caso &c : casos) {
            EXPECT_EQ(ini.readString(c.secao, c.chave, c.padrao), QString::fromUtf8(c.esperado))
                << c.secao << "/" << c.chave;
        }
        // An empty value is returned as an empty, non-null QString rather than as the default "x".
        EXPECT_TRUE(ini.readString("bdbanco", "server", "x").isEmpty());
        EXPECT_FALSE(ini.readString("bdbanco", "server", "x").isNull());
        EXPECT_EQ(ini.readInteger("idioma", "padrao", 1), 2);
        EXPECT_EQ(ini.readInteger("cores", "pfuncoes", 0), 0x808080);  // $hex
        EXPECT_EQ(ini.readInteger("idioma", "pais", 7), 7);            // not an integer: default
        EXPECT_EQ(ini.readInteger("bdbanco", "server", 7), 7);         // empty: default
        EXPECT_TRUE(ini.readBool("idioma", "padrao", false));          // non-zero is true
        EXPECT_TRUE(ini.readBool("idioma", "pais", true));             // text: default
        EXPECT_FALSE(ini.readBool("idioma", "pais", false));
        // The duplicate [IDIOMA] is not listed again and names keep their first spelling;
        // readSection gives the keys in file order and leaves out the line nada.
        EXPECT_EQ(ini.sections(), QStringList({"Idioma", "bdbanco", "cores"}));
        EXPECT_EQ(ini.readSection("BDBANCO"), QStringList({"databasename", "server", "password"}));
    }
}

TEST(ArquivoIni, MissingFileGivesDefaultsAndWritingCreatesIt)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath("novo.ini");
    {
        ArquivoIni ini(caminho);
        EXPECT_FALSE(ini.existe());
        EXPECT_EQ(ini.readString("login", "Fazenda", "TAG"), "TAG");
        EXPECT_EQ(ini.readInteger("janelas", "legenda", 0), 0);
        ini.writeString("login", "Fazenda", "F01");
        ini.writeBool("ocultar_inativos", "id_01", true);
    }
    // A file that did not exist gets CRLF line ends, its sections in the order they were first
    // written, and true stored as 1.
    EXPECT_EQ(ler(caminho), QByteArray("[login]\r\nFazenda=F01\r\n[ocultar_inativos]\r\nid_01=1\r\n"));
    const ArquivoIni relido(caminho);
    EXPECT_TRUE(relido.readBool("OCULTAR_INATIVOS", "ID_01", false));
}

TEST(ArquivoIni, WritingAKeyKeepsTheRestOfTheFile)
{
    QTemporaryDir dir;
    struct Caso { const char *nome; const char *secao, *chave, *valor; QByteArray esperado; };
    // The last line has no final newline, which the third and fourth cases depend on.
    const QByteArray base = "; comment\r\n[a]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n[b]\r\nz=3";
    const Caso casos[] = {
        {"existing key, other case", "A", "Y", "novo\\valor,%1",
         "; comment\r\n[a]\r\nx=1\r\n; inside\r\ny=novo\\valor,%1\r\n\r\n[b]\r\nz=3"},
        {"new key goes after the section's last line", "a", "w", "9",
         "; comment\r\n[a]\r\nx=1\r\n; inside\r\ny = 2\r\nw=9\r\n\r\n[b]\r\nz=3"},
        {"new key in the last section without final newline", "b", "k", "",
         "; comment\r\n[a]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n[b]\r\nz=3\r\nk=\r\n"},
        {"new section at the end", "c", "q", "v",
         "; comment\r\n[a]\r\nx=1\r\n; inside\r\ny = 2\r\n\r\n[b]\r\nz=3\r\n[c]\r\nq=v\r\n"},
        {"line breaks in a value", "a", "x", "um\r\ndois",
         "; comment\r\n[a]\r\nx=um dois\r\n; inside\r\ny = 2\r\n\r\n[b]\r\nz=3"},
    };
    // Each case starts from a fresh copy of base, so no case sees another's write.
    for (const Caso &c : casos) {
        const QString caminho = gravar(dir, base);
        ArquivoIni ini(caminho);
        ini.writeString(c.secao, c.chave, c.valor);
        EXPECT_EQ(ler(caminho), c.esperado) << c.nome;
    }
    // An LF file stays LF.
    QByteArray lf = base;
    lf.replace("\r\n", "\n");
    const QString caminho = gravar(dir, lf);
    ArquivoIni(caminho).writeInteger("b", "z", 4);
    EXPECT_EQ(ler(caminho), QByteArray("; comment\n[a]\nx=1\n; inside\ny = 2\n\n[b]\nz=4"));
}

TEST(ArquivoIni, TheEmptySectionIsTheLinesBeforeTheFirstSection)
{
    QTemporaryDir dir;
    // A file of name=value lines only, as the device settings are.
    const QString caminho = gravar(dir, "PORTASERIAL=2\r\nCOM5=/dev/pts/7\r\n");
    ArquivoIni ini(caminho);
    EXPECT_EQ(ini.readInteger(QString(), QStringLiteral("portaserial"), 1), 2);
    ini.writeInteger(QString(), QStringLiteral("PortaSerial"), 3);
    ini.writeInteger(QString(), QStringLiteral("INDICADOR_BALANCA"), 1);
    // The rewritten key keeps its stored spelling PORTASERIAL, and the new key is appended after
    // the last line of the sectionless file.
    EXPECT_EQ(ler(caminho), QByteArray("PORTASERIAL=3\r\nCOM5=/dev/pts/7\r\nINDICADOR_BALANCA=1\r\n"));

    // New keys go before the first section; a key of a section is not one of them.
    const QString comSecao = gravar(dir, "[a]\r\nx=1\r\n", QStringLiteral("s.ini"));
    ArquivoIni outro(comSecao);
    EXPECT_EQ(outro.readInteger(QString(), QStringLiteral("x"), 7), 7);
    outro.writeString(QString(), QStringLiteral("y"), QStringLiteral("2"));
    // The new key goes to the top, ahead of [a], because x under [a] is not a key of the empty
    // section.
    EXPECT_EQ(ler(comSecao), QByteArray("y=2\r\n[a]\r\nx=1\r\n"));

    QFile::remove(caminho);
    ArquivoIni novo(caminho);
    novo.writeInteger(QString(), QStringLiteral("PortaSerial"), 4);
    EXPECT_EQ(ler(caminho), QByteArray("PortaSerial=4\r\n"));
}

TEST(ArquivoIni, KeepsTheWindowsCodePageOfTheFile)
{
    QTemporaryDir dir;
    // The input is single-byte, not UTF-8; it reads back as accented text, and a later write
    // encodes new text in the same single-byte form.
    const QString caminho = gravar(dir, QByteArray("[login]\r\nFazenda=S\xE3o Jo\xE3o\r\n"));
    ArquivoIni ini(caminho);
    EXPECT_EQ(ini.readString("login", "fazenda"), QStringLiteral("São João"));
    ini.writeString("Terminal", "nome", QStringLiteral("JOSÉ"));
    EXPECT_EQ(ler(caminho), QByteArray("[login]\r\nFazenda=S\xE3o Jo\xE3o\r\n[Terminal]\r\nnome=JOS\xC9\r\n"));
}

TEST(ArquivoIni, DeletesKeysAndSectionsAndReportsAFailedWrite)
{
    QTemporaryDir dir;
    const QString caminho = gravar(dir, "[a]\nx=1\ny=2\n[b]\nz=3\n");
    ArquivoIni ini(caminho);
    ini.deleteKey("A", "X");
    ini.eraseSection("b");
    // deleteKey matches names whatever their case, and eraseSection removes the header together
    // with every key under it.
    EXPECT_EQ(ler(caminho), QByteArray("[a]\ny=2\n"));
    EXPECT_FALSE(ini.valueExists("a", "x"));
    EXPECT_FALSE(ini.sectionExists("b"));

    // Two writers of the same file: the second keeps what the first wrote.
    ArquivoIni outro(caminho);
    // Both objects were opened before either write, yet the file ends with both keys, so outro's
    // write does not drop p=1.
    ini.writeString("a", "p", "1");
    outro.writeString("a", "q", "2");
    EXPECT_EQ(ler(caminho), QByteArray("[a]\ny=2\np=1\nq=2\n"));

    ArquivoIni semPasta(dir.filePath("nao/existe/x.ini"));
    // A path whose folder does not exist makes the write throw ErroArquivo.
    EXPECT_THROW(semPasta.writeString("a", "b", "c"), bovanta::ErroArquivo);
}
