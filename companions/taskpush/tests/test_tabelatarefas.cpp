/*
 * Checks the byte layout of task records built from task-file rows, the type-code table, label
 * folding and "$" escapes. It also checks how the table is assembled and limited, and the
 * request-file helpers that strip and add the "#OK#" mark. Most cases go through Registro, which
 * builds one row's record in ISO mode unless told otherwise.
 */
#include "companions/envio/arquivopedido.h"
#include "companions/taskpush/tabelatarefas.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta;

namespace {

QByteArray Hex(const char *texto)
{
    return QByteArray::fromHex(texto);
}

// A row that reports an error fails the test but still returns the record of an empty text, so
// later checks keep running.
QByteArray Registro(const QString &linha, bool iso = true)
{
    QString erro;
    const QString texto = TextoEnvioTarefa(DividirCampos(linha), iso, erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    return RegistroTarefa(texto);
}

} // namespace

TEST(TabelaTarefas, LoteCardMakesTheFiveBlocksOfItsRecord)
{
    const QByteArray r = Registro(QStringLiteral("076000000000123;Lote:Lote 12;NORMAL;;19#"));
    ASSERT_EQ(r.size(), 40);
    // fromHex skips the spaces. Bytes 0-1 are country 76, bytes 2-6 are id 123, and byte 7 is the
    // NORMAL code 02.
    EXPECT_EQ(r.mid(0, 8), Hex("004C0000 00007B02"));
    // Column 19 becomes byte 0x13, followed by the zero byte; the label starts at byte 10.
    EXPECT_EQ(r.mid(8, 8), QByteArray("\x13\x00Lote:L", 8));
    // The 12-character label ends at byte 21, and the rest of the 40 bytes are spaces.
    EXPECT_EQ(r.mid(16, 8), QByteArray("ote 12  "));
    EXPECT_EQ(r.mid(24, 8), QByteArray(8, ' '));
    EXPECT_EQ(r.mid(32, 8), QByteArray(8, ' '));
}

TEST(TabelaTarefas, TypeCodes)
{
    struct Caso { const char *tipo, *tamanho, *codigo; };
    const Caso casos[] = {
        {"NORMAL", "", "02"},      {"NORMAL", "10", "02"},   {"DATA", "DD/MM", "15"},
        {"DATA", "DD/MM/AAAA", "18"}, {"DATA", "AA", "12"},  {"NUMERO", "3", "23"},
        {"NUMERO", "10", "2A"},    {"ALFANUM", "10", "3A"},  {"ALFANUM", "15", "31"},
        {"PESAELE", "", "03"},     {"SISBOV", "", "4F"},     {"EMBARQUE", "", "05"},
        {"PESAMAN", "", "2F"},     {"PRENHEZ", "", "04"},    {"!A1", "", "A1"},
        {"!84", "5", "84"},
    };
    // "!84" keeps its two characters even when a width is given.
    for (const Caso &c : casos)
        EXPECT_EQ(CodigoTipo(QString::fromLatin1(c.tipo), QString::fromLatin1(c.tamanho)),
                  QString::fromLatin1(c.codigo))
            << c.tipo << " " << c.tamanho;
}

TEST(TabelaTarefas, LabelFoldingAndEscapes)
{
    struct Caso { const char16_t *rotulo; QByteArray inicio; };
    const Caso casos[] = {
        {u"çã", QByteArray("\x02\x01", 2)},
        {u"ÃÇõÕ", QByteArray("\xC3\xC7\xF5\xD5")},
        {u"ÀÁÂÄ ÈÉÊË ÌÍÎÏ ÒÓÔÖ ÙÚÛÜ", QByteArray("AAAA EEEE IIII OOOO UUUU")},
        {u"àáâä èéêë ìíîï òóôö ùúûü", QByteArray("aaaa eeee iiii oooo uuuu")},
        {u"Vacinação", QByteArray("Vacina\x02\x01o")},
        {u"Custo$41x", QByteArray("CustoAx")},   // "$" + two hex digits is one byte
        {u"US$ 5", QByteArray("US$ 5")},         // without two hex digits it is a "$"
    };
    for (const Caso &c : casos) {
        const QString rotulo = QString::fromUtf16(c.rotulo);
        const QByteArray r = Registro(QStringLiteral("076000000000123;") + rotulo + QStringLiteral(";NORMAL;;00#"));
        // Labels start after the ten-byte ISO header, and every case must still come out at
        // exactly 40 bytes.
        EXPECT_EQ(r.mid(10, c.inicio.size()), c.inicio) << rotulo.toStdString();
        EXPECT_EQ(r.size(), 40);
    }
}

TEST(TabelaTarefas, LabelIsTrimmedAndCutToTheRecord)
{
    const QByteArray r = Registro(QStringLiteral("076000000000123;   ") + QString(40, u'x') + QStringLiteral(";NORMAL;;00#"));
    // Leading spaces are trimmed, and only 30 of the 40 characters fit after the header.
    EXPECT_EQ(r.mid(10), QByteArray(30, 'x'));
}

TEST(TabelaTarefas, ShortIsoTagIsZeroFilled)
{
    const QByteArray r = Registro(QStringLiteral("76;Peso:;PESAELE;;18#"));
    // Country 000 and id 76 (4C), PESAELE code 03, column 18 as 12, then the zero byte.
    EXPECT_EQ(r.left(10), Hex("0000 000000004C 03 12 00"));
}

TEST(TabelaTarefas, HexTagRecord)
{
    const QByteArray r = Registro(QStringLiteral("0037ABCDEF;Lote:;DATA;DD/MM;19#"), false);
    EXPECT_EQ(r.left(8), Hex("0037ABCDEF 0000 15"));
    // In hex mode the header is eight bytes, so the label starts at byte 8 and is padded with
    // spaces.
    EXPECT_EQ(r.mid(8, 6), QByteArray("Lote: "));
}

TEST(TabelaTarefas, TableHoldsFileRowsThenServiceRows)
{
    const TabelaTarefas t = MontarTabelaTarefas(
        {QStringLiteral("076000000000123;Lote:Lote 12;NORMAL;;19#"),
         QStringLiteral(";Sem tag:;NORMAL;;00#"),            // empty tag: not sent
         QStringLiteral("076000000000124;   ;NORMAL;;00#")},  // blank label: not sent
        true);
    ASSERT_TRUE(t.erro.isEmpty());
    // Only the first file row is sent; adding the 11 service rows makes 12.
    ASSERT_EQ(t.textos.size(), 12);
    EXPECT_EQ(RegistroTarefa(t.textos.at(0)).left(2), Hex("004C"));
    const QByteArray contagem = RegistroTarefa(t.textos.at(1));
    EXPECT_EQ(contagem.left(10), Hex("03E7 14F46B0437 80 00 00"));   // 999 / 090000000055
    EXPECT_EQ(contagem.mid(10, 9), QByteArray("Contagem:"));
    // In the ISO header the code is byte 7, and the last service row's code is 84.
    EXPECT_EQ(RegistroTarefa(t.textos.last()).mid(7, 1), Hex("84"));
}

TEST(TabelaTarefas, TablesTheReaderCannotTakeAreRefused)
{
    QStringList muitas;
    // 245 file rows plus the 11 service rows make 256, one over the limit. The next case drops one
    // row to reach exactly 255.
    for (int i = 0; i < MaximoTarefas - 11 + 1; ++i)
        muitas << QStringLiteral("0760000000%1;Lote:%2;NORMAL;;19#").arg(i, 5, 10, QLatin1Char('0')).arg(i);
    const TabelaTarefas demais = MontarTabelaTarefas(muitas, true);
    EXPECT_TRUE(demais.textos.isEmpty());
    EXPECT_FALSE(demais.erro.isEmpty());

    muitas.removeLast();
    EXPECT_EQ(MontarTabelaTarefas(muitas, true).textos.size(), MaximoTarefas);

    const char *ruins[] = {
        "076000000000123;Lote:;NORMAL;;300#",   // column code above a byte
        "076000000000123;Lote:;NORMAL;;x#",     // column code not a number
        "076000000000123;Lote:;DATA;;00#",      // no width: not two hex digits
        "ABC000000000123;Lote:;NORMAL;;00#",    // country not a number
    };
    for (const char *r : ruins) {
        const TabelaTarefas t = MontarTabelaTarefas({QString::fromLatin1(r)}, true);
        EXPECT_FALSE(t.erro.isEmpty()) << r;
        EXPECT_TRUE(t.textos.isEmpty()) << r;
    }
    // In hex mode a tag shorter than ten hex digits is refused.
    EXPECT_FALSE(MontarTabelaTarefas({QStringLiteral("12XY;Lote:;NORMAL;;00#")}, false).erro.isEmpty());
}

TEST(ArquivoPedido, SplitOkMarkAndRewrite)
{
    // '#' separates fields like ';', and in both cases the piece after the last separator is
    // dropped.
    EXPECT_EQ(DividirCampos(QStringLiteral("a;b;;c#resto")), (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(DividirCampos(QStringLiteral("1;2#3;x")), (QStringList{"1", "2", "3"}));

    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("eventos.txt"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("linha 1\r\nlinha \xE7\n#OK#\r\n");
    f.close();

    QList<QByteArray> linhas;
    // Mixed CRLF and LF endings come back without their line ends and with the \xE7 byte
    // untouched. The file is rewritten with CRLF endings and no mark.
    ASSERT_TRUE(RemoverOkFinal(caminho, linhas));
    EXPECT_EQ(linhas, (QList<QByteArray>{"linha 1", "linha \xE7"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\nlinha \xE7\r\n"));
    f.close();

    // Marking appends "#OK#" with a CRLF ending after the existing lines.
    ASSERT_TRUE(MarcarEnviado(caminho));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\nlinha \xE7\r\n#OK#\r\n"));
}
