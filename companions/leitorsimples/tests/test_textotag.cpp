/*
 * Table-checks the tag helpers without any reader: TextoTagDaResposta for ISO and hex payloads,
 * short and missing replies and the no-tag value; LinhasArquivoTag for accumulation and
 * replacement; and NomeArquivoTag for the default, trimming and refused names.
 */
#include "companions/leitorsimples/textotag.h"

#include <gtest/gtest.h>

using namespace bovanta;

TEST(TextoTag, TagTextFromTheReply)
{
    // carga is the payload after the length byte; std::nullopt is a reader that never answered.
    struct Caso { std::optional<QByteArray> carga; bool iso; const char *texto; };
    // fromHex skips the blanks, which only separate country from id bytes. ISO needs seven bytes
    // and hex five; 0037 is country 55, so an all-zero id gives "-1" while id 1 gives a normal
    // padded text.
    const Caso casos[] = {
        {QByteArray::fromHex("03D6 00075BCD15"), true, "982000123456789"},
        {QByteArray::fromHex("004C 0000003039"), true, "076000000012345"},
        {QByteArray::fromHex("0037 0000000000"), true, "-1"},        // the reader's no-tag value
        {QByteArray::fromHex("0037 0000000001"), true, "055000000000001"},
        {QByteArray::fromHex("5500000000"), false, "-1"},
        {QByteArray::fromHex("0037ABCDEF99"), false, "0037ABCDEF"},
        {QByteArray::fromHex("00"), true, "0"},                       // empty reply (length 2)
        {QByteArray(), true, "0"},                                    // length 0 or 1
        {QByteArray::fromHex("03D6000000"), true, "0"},              // too short for an ISO tag
        {QByteArray::fromHex("0037AB"), false, "0"},
        {std::nullopt, true, "0"},                                    // silence
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoTagDaResposta(c.carga, c.iso), QString::fromLatin1(c.texto))
            << (c.carga ? c.carga->toHex().constData() : "none");
}

TEST(TextoTag, AccumulateKeepsEachTextOnce)
{
    // Repeated texts are kept once in first-seen order; without acumular the result holds only the
    // new text.
    QStringList linhas = LinhasArquivoTag({}, QStringLiteral("982000123456789"), true);
    linhas = LinhasArquivoTag(linhas, QStringLiteral("982000123456789"), true);
    linhas = LinhasArquivoTag(linhas, QStringLiteral("0"), true);
    linhas = LinhasArquivoTag(linhas, QStringLiteral("0"), true);
    EXPECT_EQ(linhas, (QStringList{"982000123456789", "0"}));
    EXPECT_EQ(LinhasArquivoTag(linhas, QStringLiteral("-1"), false), QStringList{"-1"});
}

TEST(TextoTag, TagFileName)
{
    EXPECT_EQ(NomeArquivoTag(QString()), QStringLiteral("TAG.TXT"));
    EXPECT_EQ(NomeArquivoTag(QStringLiteral("   ")), QStringLiteral("TAG.TXT"));
    EXPECT_EQ(NomeArquivoTag(QStringLiteral(" brinco.txt ")), QStringLiteral("brinco.txt"));
    // A slash, backslash, ".." or colon anywhere refuses the name.
    for (const char *ruim : {"../TAG.TXT", "/tmp/x", "sub/TAG.TXT", "sub\\TAG.TXT", "..", "C:TAG.TXT"})
        EXPECT_TRUE(NomeArquivoTag(QString::fromLatin1(ruim)).isEmpty()) << ruim;
}
