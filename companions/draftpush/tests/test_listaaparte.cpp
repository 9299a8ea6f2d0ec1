/*
 * Checks the flag byte, the record bytes and the building of the list without a reader, including
 * the record limit and how one bad line discards the whole list.
 */
#include "companions/envio/arquivopedido.h"
#include "companions/draftpush/listaaparte.h"

#include <gtest/gtest.h>

using namespace bovanta;

TEST(ListaAparte, DraftedAndMarkedAnimalRecord)
{
    const QStringList campos = DividirCampos(QStringLiteral("1;3;1;076000000012345;MIMOSA#"));
    QString erro;
    const int marcacao = ByteMarcacao(campos, erro);
    EXPECT_EQ(marcacao, 128 + 2 + 64);
    const QByteArray r = RegistroAparte(TextoEnvioAparte(campos, marcacao));
    EXPECT_EQ(r, QByteArray::fromHex("004C0000003039C2") + QByteArray("MIMOSA    "));
}

TEST(ListaAparte, FlagByte)
{
    struct Caso { const char *linha; int marcacao; bool erro; };
    // Fields are trimmed before they are compared, and group 64 with the mark fills the byte at
    // 255. Groups 0 and 65 and a letter are errors only when field 0 is "1".
    const Caso casos[] = {
        {"0;0;1;1;A#", 64, false},
        {"0;0;0;1;A#", 0, false},
        {" 1 ; 1 ; 0 ;1;A#", 128, false},
        {"1;64;1;1;A#", 255, false},
        {"1;65;0;1;A#", 0, true},
        {"1;0;0;1;A#", 0, true},
        {"1;x;0;1;A#", 0, true},
        {"2;9;0;1;A#", 0, false},   // not drafted: the group is not looked at
    };
    for (const Caso &c : casos) {
        QString erro;
        EXPECT_EQ(ByteMarcacao(DividirCampos(QString::fromLatin1(c.linha)), erro), c.marcacao) << c.linha;
        EXPECT_EQ(!erro.isEmpty(), c.erro) << c.linha;
    }
}

TEST(ListaAparte, ListSkipsUnsentLinesAndCountsOnlySentMarks)
{
    const ListaAparte l = MontarListaAparte({
        QStringLiteral("1;3;1;076000000012345;MIMOSA#"),
        QStringLiteral("0;0;0;076000000012346;NADA#"),        // flag 0: not sent
        QStringLiteral("0;0;1;76000000X;RUIM#"),               // tag not a whole number
        QStringLiteral("0;0;1;12;ESTRELA DALVA#"),              // short tag, long name
    });
    ASSERT_TRUE(l.erro.isEmpty());
    EXPECT_EQ(l.linhas, 4);
    ASSERT_EQ(l.textos.size(), 2);
    EXPECT_EQ(l.segundaMarca, 2);
    // Tag 12 pads to country 0 and id 12, so the id ends in 0C. The flag is 0x40, and the long
    // name is cut to ten characters.
    EXPECT_EQ(RegistroAparte(l.textos.at(1)), QByteArray::fromHex("0000000000000C40") + QByteArray("ESTRELA DA"));
}

TEST(ListaAparte, ListsTheReaderCannotTakeAreRefused)
{
    QStringList linhas;
    // The loop runs 1025 times, one past MaximoRegistrosAparte; removing the last line leaves
    // exactly 1024, which is accepted.
    for (int i = 0; i <= MaximoRegistrosAparte; ++i)
        linhas << QStringLiteral("1;1;0;%1;A#").arg(i + 1);
    const ListaAparte demais = MontarListaAparte(linhas);
    EXPECT_FALSE(demais.erro.isEmpty());
    EXPECT_TRUE(demais.textos.isEmpty());
    linhas.removeLast();
    EXPECT_EQ(MontarListaAparte(linhas).textos.size(), MaximoRegistrosAparte);

    // The first line is valid, yet group 65 on the second line empties the whole list.
    const ListaAparte grupo = MontarListaAparte({QStringLiteral("1;1;0;1;A#"), QStringLiteral("1;65;0;2;B#")});
    EXPECT_FALSE(grupo.erro.isEmpty());
    EXPECT_TRUE(grupo.textos.isEmpty());
}
