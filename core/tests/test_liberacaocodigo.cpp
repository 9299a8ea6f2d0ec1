// Freeing an internal number: the first free "(A)".."(Z)" against the whole
// herd, nothing changed when all 26 are taken, never twice for one animal,
// and only the animal named is renamed.
#include "tests/support/testebanco.h"
#include "core/dados/transacao.h"
#include "tests/support/gravadormensagens.h"
#include "core/regras/liberacaocodigo.h"

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

constexpr int Morto = 1001;

class Liberacao : public TesteBanco
{
protected:
    void animal(int id, const QString &codigo, const QString &tag)
    {
        executarSql(bd.banco(), u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, FG_ID_CATEGORIA) VALUES (?, ?, ?, 5)"_qs,
                    {id, codigo, tag});
    }
    QString codigo(int id, const char *coluna = "COD_ANIMAL")
    {
        return valorUnico(bd.banco(), u"SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = %2"_qs.arg(QLatin1String(coluna)).arg(id))
            .toString();
    }
};

TEST_F(Liberacao, FirstFreeLetterAgainstTheWholeHerd)
{
    struct Caso
    {
        const char *nome;
        QString numero;
        QStringList tomadosNumero;   // internal numbers other animals hold
        QStringList tomadosTag;      // tags other animals hold
        ResultadoLiberacao::Situacao situacao;
        QString esperado;            // the animal's number afterwards
    };
    QStringList todas;
    for (char l = 'A'; l <= 'Z'; ++l)
        todas << u"(%1)456789012345"_qs.arg(QLatin1Char(l));
    const Caso casos[] = {
        {"nothing taken", u"123456789012345"_qs, {}, {}, ResultadoLiberacao::Liberado, u"(A)456789012345"_qs},
        {"(A) taken", u"123456789012345"_qs, {u"(A)456789012345"_qs}, {}, ResultadoLiberacao::Liberado,
         u"(B)456789012345"_qs},
        {"(A) and (B) taken, (C) free", u"123456789012345"_qs, {u"(A)456789012345"_qs, u"(B)456789012345"_qs}, {},
         ResultadoLiberacao::Liberado, u"(C)456789012345"_qs},
        {"(A) taken as a tag only", u"123456789012345"_qs, {}, {u"(A)456789012345"_qs},
         ResultadoLiberacao::Liberado, u"(B)456789012345"_qs},
        {"another tail does not count", u"123456789012345"_qs, {u"(A)456789012399"_qs}, {},
         ResultadoLiberacao::Liberado, u"(A)456789012345"_qs},
        {"all 26 taken", u"123456789012345"_qs, todas, {}, ResultadoLiberacao::LimiteAtingido,
         u"123456789012345"_qs},
        {"short number", u"12"_qs, {}, {}, ResultadoLiberacao::Liberado, u"(A)"_qs},
        {"seven characters", u"ABC1234"_qs, {}, {}, ResultadoLiberacao::Liberado, u"(A)1234"_qs},
        {"already freed", u"(A)456789012345"_qs, {}, {}, ResultadoLiberacao::JaLiberado, u"(A)456789012345"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executarSql(bd.banco(), u"DELETE FROM ANIMAIS"_qs);
        animal(Morto, c.numero, c.numero);
        int id = 2000;
        for (const QString &n : c.tomadosNumero) {
            ++id;
            animal(id, n, u"T%1"_qs.arg(id));
        }
        for (const QString &t : c.tomadosTag) {
            ++id;
            animal(id, u"N%1"_qs.arg(id), t);
        }

        Transacao t(bd.nomeConexao());
        const ResultadoLiberacao r = LiberarCodigoAnimal(bd.banco(), Morto);
        ASSERT_TRUE(t.confirmar());
        EXPECT_EQ(r.situacao, c.situacao) << r.erro.toStdString();
        EXPECT_EQ(r.codigoAnterior, c.numero);
        EXPECT_EQ(codigo(Morto), c.esperado);
        // The tag keeps the whole number behind the same letter.
        const bool liberado = c.situacao == ResultadoLiberacao::Liberado;
        EXPECT_EQ(codigo(Morto, "TAG"), liberado ? c.esperado.left(3) + c.numero : c.esperado);
        EXPECT_EQ(r.codigoNovo, liberado ? c.esperado : QString());
        EXPECT_EQ(r.tagNova, liberado ? c.esperado.left(3) + c.numero : QString());
        if (liberado) {
            EXPECT_EQ(NumeroAntesDaLiberacao(codigo(Morto), codigo(Morto, "TAG")), c.numero);
        }
    }
}

TEST_F(Liberacao, NeverTwiceForOneAnimalAndOnlyThatAnimal)
{
    animal(Morto, u"123456789012345"_qs, u"123456789012345"_qs);
    animal(Morto + 1, u"123456789012345"_qs, u"123456789012345"_qs);   // a duplicate left by old data
    EXPECT_EQ(LiberarCodigoAnimal(bd.banco(), Morto).codigoNovo, u"(A)456789012345"_qs);
    EXPECT_EQ(codigo(Morto + 1), u"123456789012345"_qs);
    const ResultadoLiberacao segunda = LiberarCodigoAnimal(bd.banco(), Morto);
    EXPECT_EQ(segunda.situacao, ResultadoLiberacao::JaLiberado);
    EXPECT_EQ(codigo(Morto), u"(A)456789012345"_qs);
    // The duplicate frees its own number next to the first one.
    EXPECT_EQ(LiberarCodigoAnimal(bd.banco(), Morto + 1).codigoNovo, u"(B)456789012345"_qs);
    EXPECT_EQ(LiberarCodigoAnimal(bd.banco(), 4242).situacao, ResultadoLiberacao::SemAnimal);
}

// Which number a freed animal wore: the whole number its tag keeps, so two
// numbers with the same last twelve characters are told apart; a number
// freed before tags kept it (its tag is the freed number) is known by those
// twelve characters only.
TEST(LiberacaoNumero, TheWholeNumberTellsTwoTagsApart)
{
    struct Caso
    {
        const char *codigo, *tag, *numero;
        bool dele;
    };
    const Caso casos[] = {
        {"(A)000000000005", "(A)999000000000005", "999000000000005", true},
        {"(A)000000000005", "(A)999000000000005", "982000000000005", false},
        {"(B)000000000005", "(B)982000000000005", "982000000000005", true},
        {"(A)7000005", "(A)0AB7000005", "0AB7000005", true},        // 10 hexadecimal digits
        {"(A)7000005", "(A)0AB7000005", "0CD7000005", false},
        {"(A)000000000005", "(A)000000000005", "982000000000005", true},   // the older form: the tail only
        {"(A)000000000005", "(A)000000000005", "999000000000006", false},
        {"(A)000000000005", "(B)999000000000005", "982000000000005", true},  // a tag of another letter: the older form
        {"999000000000005", "999000000000005", "999000000000005", false},    // not freed
        {"(A)000000000005", "(A)999000000000005", "(A)000000000005", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.tag + " " + c.numero);
        EXPECT_EQ(LiberadoDoNumero(QLatin1String(c.codigo), QLatin1String(c.tag), QLatin1String(c.numero)), c.dele);
    }
}

TEST_F(Liberacao, TheLimitIsToldInAPlainBox)
{
    GravadorMensagens gravador;
    ResultadoLiberacao r;
    r.situacao = ResultadoLiberacao::LimiteAtingido;
    r.codigoAnterior = u"123456789012345"_qs;
    AvisarResultadoLiberacao(r);
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].tipo, AcaoErro::TextoSimples);
    EXPECT_EQ(gravador.textos[0].texto, u"Limite máximo de remarcações atingida! =>123456789012345"_qs);
    r.situacao = ResultadoLiberacao::Liberado;
    AvisarResultadoLiberacao(r);
    EXPECT_EQ(gravador.textos.size(), 1u);
    EXPECT_TRUE(CodigoJaLiberado(u"(Z)1"_qs));
    EXPECT_FALSE(CodigoJaLiberado(u"(1)1"_qs));
    EXPECT_FALSE(CodigoJaLiberado(u"A(B)"_qs));
}

} // namespace
