/*
 * Checks the decoding and formatting functions on hand-built payloads, with no port and no files.
 */
#include "companions/scalepull/pesagens.h"

#include <gtest/gtest.h>

using namespace bovanta;

TEST(Pesagens, WeightFormat)
{
    struct Caso { unsigned bruto; int precisao; const char *texto; };
    // Around the cut: with precisao 100, 999 keeps ,90, but 1000 and 1005 drop to ,00. 65535, the
    // largest two-byte raw value, gives 6553,00.
    const Caso casos[] = {
        {567, 100, "56,70"},   {1234, 100, "123,00"}, {5, 100, ",50"},     {0, 100, ",00"},
        {999, 100, "99,90"},   {1000, 100, "100,00"}, {1005, 100, "100,00"},
        {1234, 1000, "123,40"}, {9999, 1000, "999,90"}, {10005, 1000, "1000,00"},
        {65535, 100, "6553,00"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FormatarPeso(c.bruto, c.precisao), QString::fromLatin1(c.texto)) << c.bruto << " " << c.precisao;
}

TEST(Pesagens, WeighingRecordLines)
{
    // After 4 stamp bytes and 15 tag bytes come 0x01 (byte 19, not read) and 0x37 0x02, which are
    // read low byte first as 567.
    QByteArray carga = QByteArray::fromHex("2512 0907") + QByteArray("982000123456789") + QByteArray::fromHex("01 3702 0000 00");
    const auto p = DecodificarPesagem(carga);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->linhaPesagens(100), QStringLiteral("25/12;09:07;982000123456789;56,70;"));
    EXPECT_EQ(p->linhasDados(100), (QStringList{"25/12;09:07;982000123456789;**********",
                                                "25/12;09:07;EVE_PESA_ELETRO;56,70"}));

    // Overwrites the first three tag bytes.
    carga.replace(4, 3, QByteArray(3, '\0'));   // zero bytes stand for "0"
    EXPECT_EQ(DecodificarPesagem(carga)->tag, QStringLiteral("000000123456789"));
}

TEST(Pesagens, RecordsThatDoNotDecodeAreRefused)
{
    const QByteArray resto = QByteArray("982000123456789") + QByteArray::fromHex("01 3702 0000 00");
    // Refused in turn: day 32, month 13, 30 February, a nibble A in the day, hour 24, minute 60,
    // and a nibble A in the hour.
    for (const char *cabeca : {"3212 0907", "2513 0907", "3002 0907", "2A12 0907", "2512 2400", "2512 0960", "2512 0A00"})
        EXPECT_FALSE(DecodificarPesagem(QByteArray::fromHex(cabeca) + resto)) << cabeca;
    // 29 February passes because the check uses the leap year 2000.
    EXPECT_TRUE(DecodificarPesagem(QByteArray::fromHex("2902 2359") + resto));
    EXPECT_FALSE(DecodificarPesagem(QByteArray::fromHex("2512 0907") + QByteArray("98200")));

    // The first-index bytes 0x02 0x01 give 0x0102; the count bytes 0x03 0x00 give 3.
    const auto arq = DecodificarArquivo(QByteArray::fromHex("0101 1000") + QByteArray("LT01") + QByteArray::fromHex("0201 0300"));
    ASSERT_TRUE(arq);
    EXPECT_EQ(arq->nome, QStringLiteral("LT01"));
    EXPECT_EQ(arq->primeira, 0x0102);
    EXPECT_EQ(arq->quantidade, 3);
    // Four bytes fall short of the 12 that a file record needs.
    EXPECT_FALSE(DecodificarArquivo(QByteArray::fromHex("0101 1000")));
}

TEST(Pesagens, TextsAndCopyName)
{
    EXPECT_EQ(TextoIndicador(7, 1), QStringLiteral("Porta serial não funciona!"));
    EXPECT_EQ(TextoIndicador(2, 2), QStringLiteral("Recepción archivos..."));
    EXPECT_TRUE(TextoIndicador(9, 1).isEmpty());
    EXPECT_EQ(NomeCopiaDatada(QDateTime(QDate(2026, 3, 4), QTime(5, 6))),
              QStringLiteral("2026 03 04 05 06 pesagens_balanca.txt"));
}
