/*
 * Tests DocumentoDeRtf, which turns RTF bytes into a QTextDocument. It checks the plain text
 * produced by code page escapes, unicode with skipped fallback, escaped characters, line and
 * paragraph breaks, skipped destinations, and input that is not RTF. It then checks character and
 * paragraph formatting, reading each word's format through formatoDe.
 */
#include "core/mensagens/leitorrtf.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace bovanta;

namespace {

// The character format at the first occurrence of 'trecho'.
QTextCharFormat formatoDe(const QTextDocument &doc, const QString &trecho)
{
    const QTextCursor c = doc.find(trecho, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(c.isNull()) << trecho.toStdString();
    QTextCursor dentro(c);
    // A cursor's charFormat is that of the character before its position, so moving one past the
    // match start reads the first character of the word itself.
    dentro.setPosition(c.selectionStart() + 1);
    return dentro.charFormat();
}

} // namespace

TEST(LeitorRtf, TextAndCharacters)
{
    struct Caso { const char *nome; QByteArray rtf; const char *texto; };
    const Caso casos[] = {
        {"escapes of the code page", R"({\rtf1\ansi\ansicpg1252 A\'e7\'e3o \'93x\'94\par})", "Ação “x”\n"},
        {"unicode with fallback skipped", R"({\rtf1\ansi Cora\u231?\u227?o\par})", "Coração\n"},
        {"unicode with two fallback bytes", R"({\rtf1\ansi\uc2 a\u8364\'80\'80b})", "a€b"},
        {"unicode fallback as escape", R"({\rtf1 S\u227\'e3o})", "São"},
        {"negative unicode", R"({\rtf1 \u-4064?})", "\xEF\x80\xA0"},
        {"escaped specials", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"line and tab", R"({\rtf1 um\line dois\tab tres})", "um\ndois\ttres"},
        {"file line breaks mean nothing", "{\\rtf1 um\r\ndois\\par\r\ntres}", "umdois\ntres"},
        {"skipped destinations",
         R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\*\generator Editor 1.0;}{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\unknown x}Texto})",
         "Texto"},
        {"picture skipped", R"({\rtf1 a{\pict\pngblip 89504e47}b})", "ab"},
        {"editor output",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang22 N\\'e3o {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt veja}}"
         "{\\*\\bkmkstart m}\\bin2 {}x\\par\r\n}\r\n",
         "Não vejax\n"},
        {"not rtf is plain text", "Linha 1\nLinha 2", "Linha 1\nLinha 2"},
        {"unterminated file", R"({\rtf1 abc\par def)", "abc\ndef"},
    };
    for (const Caso &c : casos) {
        // A trailing \par shows in toPlainText as a final newline.
        const auto doc = DocumentoDeRtf(c.rtf);
        QString texto = doc->toPlainText();
        EXPECT_EQ(texto, QString::fromUtf8(c.texto)) << c.nome;
    }
    // \line is a line break within the paragraph, \par a new paragraph.
    const auto doc = DocumentoDeRtf(R"({\rtf1 um\line dois\par tres})");
    EXPECT_EQ(doc->blockCount(), 2);
}

TEST(LeitorRtf, Formatting)
{
    // The colour table starts with an empty entry, so \cf1 is red, \cf2 is navy and \cf0 goes back
    // to no colour.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
        "\\pard\\qc\\fs20 Normal {\\b Negrito} {\\i Italico} {\\ul Sublinhado\\ulnone  fim} "
        "{\\cf1 Vermelho} \\cf2 Azul\\cf0  Auto {\\fs32 Grande} \\b1 On\\b0  Off\\par"
        "\\pard\\plain Esquerda\\par}";
    const auto doc = DocumentoDeRtf(rtf);
    EXPECT_EQ(doc->toPlainText(),
              "Normal Negrito Italico Sublinhado fim Vermelho Azul Auto Grande On Off\nEsquerda\n");

    EXPECT_EQ(formatoDe(*doc, "Normal").fontWeight(), QFont::Normal);
    // \fs counts half points: \fs20 gives 10 points and \fs32 gives 16.
    EXPECT_DOUBLE_EQ(formatoDe(*doc, "Normal").fontPointSize(), 10.0);
    EXPECT_EQ(formatoDe(*doc, "Negrito").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatoDe(*doc, "Italico").fontItalic());
    EXPECT_FALSE(formatoDe(*doc, "Negrito").fontItalic());
    EXPECT_TRUE(formatoDe(*doc, "Sublinhado").fontUnderline());
    EXPECT_FALSE(formatoDe(*doc, "fim").fontUnderline());
    EXPECT_EQ(formatoDe(*doc, "Vermelho").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatoDe(*doc, "Azul").foreground().color(), QColor(0, 0, 128));
    EXPECT_EQ(formatoDe(*doc, "Auto").foreground().style(), Qt::NoBrush);
    EXPECT_DOUBLE_EQ(formatoDe(*doc, "Grande").fontPointSize(), 16.0);
    EXPECT_EQ(formatoDe(*doc, "On").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatoDe(*doc, "Off").fontWeight(), QFont::Normal);
    // \plain drops the earlier \fs20 and leaves 12 points.
    EXPECT_DOUBLE_EQ(formatoDe(*doc, "Esquerda").fontPointSize(), 12.0);  // \plain
    // \qc centres the first paragraph; the second \pard sets the alignment back to left.
    EXPECT_EQ(doc->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc->firstBlock().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}
