/*
 * Unit tests of the reader download's formatting helpers: Dados.txt lines built from 'G' reply
 * frames, event ids, task type names, service ids, and eventos.csv parsing and matching. quadroDe
 * wraps a record built by the simulator's registroLeitura in a Quadro, so MontarLinhaDados is
 * checked without any serial port. Each case compares the whole result, and an optional compares
 * both presence and value.
 */
#include "companions/readerpull/recebimento.h"
#include "tests/simuladores/simuladorleitor.h"

#include <gtest/gtest.h>

using namespace bovanta::readerpull;
using bovanta::serial::Quadro;
using bovanta::simulador::registroEvento;
using bovanta::simulador::registroLeitura;

namespace {

// Both leading bytes are set to the payload size plus one and the payload is copied from bytes[2]
// on; a 23-byte record gives 24, 24, then its data.
Quadro quadroDe(const QByteArray &payload)
{
    Quadro q;
    q.bytes[0] = static_cast<std::uint8_t>(payload.size() + 1);
    q.bytes[1] = static_cast<std::uint8_t>(payload.size() + 1);
    for (int i = 0; i < payload.size(); ++i)
        q.bytes[static_cast<std::size_t>(i) + 2] = static_cast<std::uint8_t>(payload[i]);
    return q;
}

// The two-byte task type field passed to registroLeitura: the type byte, then a zero.
QByteArray tipos(std::uint8_t t)
{
    QByteArray b;
    b.append(static_cast<char>(t));
    b.append('\0');
    return b;
}

} // namespace

// Non-ISO case worked through: country 55 is hex 0037 and id 456 is 00000001C8, so the 14 hex
// digits start 0037000000 and those first ten are the tag.
TEST(Recebimento, LinhasDeDados)
{
    struct Caso
    {
        const char *nome;
        QByteArray payload;
        bool iso;
        std::optional<QByteArray> linha;
    };
    const QByteArray oito("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);
    // The type byte sets the text width: 0x03 keeps 6 characters and 0x12 keeps 2, padded with
    // spaces to 10. 0x4F gives 15 hex digits of the 8 bytes, and 23 bytes of FF give no line.
    const Caso casos[] = {
        {"ISO, alfanumerico", registroLeitura(15, 6, 9, 30, 76, 123, "AB", tipos(0x3A)), true,
         QByteArray("15/06;09:30;076000000000123;AB        ")},
        {"hexadecimal (tipo F): 15 digitos", registroLeitura(1, 12, 23, 59, 76, 5, oito, tipos(0x4F)),
         true, QByteArray("01/12;23:59;076000000000005;0123456789ABCDE")},
        {"nao ISO: dez primeiros digitos hex", registroLeitura(2, 3, 4, 5, 55, 456, "12", tipos(0x12)),
         false, QByteArray("02/03;04:05;0037000000;12        ")},
        {"tipo 03 le 6 caracteres", registroLeitura(2, 3, 4, 5, 55, 456, "1234567890", tipos(0x03)),
         true, QByteArray("02/03;04:05;055000000000456;123456    ")},
        {"tipo 12 le 2 caracteres", registroLeitura(2, 3, 4, 5, 55, 456, "1234567890", tipos(0x12)),
         true, QByteArray("02/03;04:05;055000000000456;12        ")},
        {"byte zero vira branco", registroLeitura(2, 3, 4, 5, 1, 1, QByteArray("A\0C", 3), tipos(0x35)),
         true, QByteArray("02/03;04:05;001000000000001;A C       ")},
        {"registro vazio", QByteArray(23, '\xFF'), true, std::nullopt},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(MontarLinhaDados(quadroDe(c.payload), c.iso), c.linha);
    }
}

TEST(Recebimento, EventosTiposECodigos)
{
    // Country 999 becomes "999" and id 90000000055 is zero-padded to 12 digits, "090000000055".
    EXPECT_EQ(FormatarIdEvento(registroEvento(999, 90000000055ull, 0x80, "x")), "999090000000055");
    EXPECT_TRUE(EventoDeServico("999090000000060"));
    EXPECT_FALSE(EventoDeServico("999090000000062"));

    // 0x23 and 0x2F share NUMERO; 0x05 and 0x80 have no name and give an empty result.
    const std::pair<std::uint8_t, const char *> nomes[] = {
        {0x02, "NORMAL"}, {0x15, "DATA"}, {0x23, "NUMERO"}, {0x2F, "NUMERO"}, {0x3A, "ALFANUM"},
        {0x03, "PESAELE"}, {0x4F, "SISBOV"}, {0x05, ""}, {0x80, ""}};
    for (const auto &[tipo, nome] : nomes)
        EXPECT_EQ(NomeTipo(tipo), QByteArray(nome)) << int(tipo);

    // Quotes are stripped from the fields. These three input lines give four entries, and the one
    // from "curta" has an empty nome1.
    const auto codigos = LerCodigosEventos("\"001\";\"004\";\"Lote:\";\"Lote:\";\r\n"
                                           "\"002\";\"111\";\"Vacina:\";\"Vacuna:\";\r\n"
                                           "curta\r\n");
    ASSERT_EQ(codigos.size(), 4u);
    EXPECT_EQ(codigos[1].codigo1, "002");
    EXPECT_EQ(codigos[1].codigo2, "111");
    EXPECT_EQ(codigos[1].nome1, "Vacina:");
    EXPECT_EQ(codigos[1].nome2, "Vacuna:");
    EXPECT_TRUE(codigos[2].nome1.isEmpty());

    std::vector<QByteArray> linhas = {"076000000000001;Vacuna: AFTOSA;NORMAL",
                                      "076000000000002;Lote: 3;NORMAL", "076000000000003;Outro;DATA"};
    AplicarCodigos(linhas, codigos);
    EXPECT_EQ(linhas[0], "076000000000001;Vacuna: AFTOSA;NORMAL;002;111");
    EXPECT_EQ(linhas[1], "076000000000002;Lote: 3;NORMAL;001;004");
    EXPECT_EQ(linhas[2], "076000000000003;Outro;DATA");
}
