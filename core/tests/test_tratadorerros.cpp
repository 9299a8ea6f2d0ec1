/*
 * Tests how a caught exception becomes what the user sees. ClassificarErro maps an exception_ptr
 * to an AcaoErro: either a numbered message or an error box carrying text. TratarExcecao shows
 * that action, and GravadorMensagens records the message numbers and box texts for the assertions.
 * When a numbered message cannot be shown, an error box holds the exception's own text and the
 * name of the missing file. EntregarProtegido wraps event delivery, so an exception thrown in a
 * signal handler is caught there.
 */
#include "core/base/erros.h"
#include "tests/support/gravadormensagens.h"
#include "core/mensagens/mensagens.h"
#include "core/janelas/caixasmensagem.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/variaveis.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <stdexcept>

using namespace bovanta;

// Date and date-time conversion errors map to 12, time errors to 132 and an invalid typed edit
// value to 168. Other known kinds give a box with their own text, and a thrown int gives "Erro
// desconhecido.".
TEST(TratadorErros, Classification)
{
    struct Caso
    {
        const char *nome;
        std::exception_ptr erro;
        AcaoErro::Tipo tipo;
        unsigned numero;
        QString texto;
    };
    const Caso casos[] = {
        {"invalid date", std::make_exception_ptr(ErroConversao(ErroConversao::DataInvalida, "'31/02/2023' x")),
         AcaoErro::MensagemNumerada, 12, ""},
        {"invalid date and time", std::make_exception_ptr(ErroConversao(ErroConversao::DataHoraInvalida, "d")),
         AcaoErro::MensagemNumerada, 12, ""},
        {"invalid time", std::make_exception_ptr(ErroConversao(ErroConversao::HoraInvalida, "h")),
         AcaoErro::MensagemNumerada, 132, ""},
        {"other conversion", std::make_exception_ptr(ErroConversao(ErroConversao::EntradaInvalida, "'abc' não é um número válido.")),
         AcaoErro::CaixaErro, 0, QStringLiteral("'abc' não é um número válido.")},
        {"edit: invalid typed value", std::make_exception_ptr(ErroEdicao(ErroEdicao::ValorInvalido, "v")),
         AcaoErro::MensagemNumerada, 168, ""},
        {"edit: other", std::make_exception_ptr(ErroEdicao(ErroEdicao::Outro, "Campo somente leitura")),
         AcaoErro::CaixaErro, 0, "Campo somente leitura"},
        {"file", std::make_exception_ptr(ErroArquivo("Sem OBS0", "/x/OBS0.RTF")),
         AcaoErro::CaixaErro, 0, "Sem OBS0"},
        {"standard", std::make_exception_ptr(std::runtime_error("falhou")), AcaoErro::CaixaErro, 0, "falhou"},
        {"anything", std::make_exception_ptr(42), AcaoErro::CaixaErro, 0, "Erro desconhecido."},
    };
    for (const Caso &c : casos) {
        const AcaoErro a = ClassificarErro(c.erro);
        EXPECT_EQ(a.tipo, c.tipo) << c.nome;
        EXPECT_EQ(a.numero, c.numero) << c.nome;
        // Text is compared only for boxes; a numbered message carries its meaning in the number.
        if (c.tipo != AcaoErro::MensagemNumerada) {
            EXPECT_EQ(a.texto, c.texto) << c.nome;
        }
    }
}

TEST(TratadorErros, ShowsWhatTheClassificationSays)
{
    GravadorMensagens gravador;
    // Numbered messages and box texts are recorded apart, so numeros() holds 132 and 168 while
    // textos holds only the runtime_error.
    TratarExcecao(std::make_exception_ptr(ErroConversao(ErroConversao::HoraInvalida, "h")));
    TratarExcecao(std::make_exception_ptr(ErroEdicao(ErroEdicao::ValorInvalido, "v")));
    TratarExcecao(std::make_exception_ptr(std::runtime_error("falhou")));
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{132, 168}));
    // The message for a time error is shown as a notice, not as a question.
    EXPECT_FALSE(gravador.chamadas[0].pergunta);
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].tipo, AcaoErro::CaixaErro);
    EXPECT_EQ(gravador.textos[0].texto, "falhou");
}

TEST(TratadorErros, MessageThatCannotBeShownBecomesItsText)
{
    QTemporaryDir dir;
    // An empty temporary folder, so the file for message 12 cannot be found.
    PastaMensagens = dir.path() + "/MSG_PT/";  // no OBS12.RTF, no OBS0.RTF
    GravadorMensagens gravador;
    // InstalarApresentador returns the presenter it replaces, and that one is put back right
    // after, so later tests keep the presenter they started with.
    const auto anterior = InstalarApresentador(std::make_shared<ApresentadorCaixas>());
    TratarExcecao(std::make_exception_ptr(ErroConversao(ErroConversao::DataInvalida, "'31/02/2023' não é uma data válida.")));
    InstalarApresentador(anterior);
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].tipo, AcaoErro::CaixaErro);
    // The box keeps both the date from the exception and the name of the file that was missing.
    EXPECT_TRUE(gravador.textos[0].texto.contains("31/02/2023"));
    EXPECT_TRUE(gravador.textos[0].texto.contains("OBS0.RTF"));
}

TEST(TratadorErros, ErrorOfAnEventHandlerStopsAtTheHandler)
{
    // A click whose handler throws: the error crosses the toolkit's own
    // frames, is caught where the application delivers events, and is shown.
    GravadorMensagens gravador;
    QPushButton botao("x");
    botao.resize(40, 20);
    botao.show();
    QObject::connect(&botao, &QPushButton::clicked, [] {
        throw ErroConversao(ErroConversao::DataInvalida, "'99/99/9999' não é uma data válida.");
    });
    const QPointF ponto(5, 5);
    // A click needs both press and release; the button emits clicked on the release, so the
    // handler throws during the second delivery.
    QMouseEvent aperta(QEvent::MouseButtonPress, ponto, botao.mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent solta(QEvent::MouseButtonRelease, ponto, botao.mapToGlobal(ponto), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EntregarProtegido([&] { return QApplication::instance()->notify(&botao, &aperta); });
    // Delivery reports false when the handler threw, and the DataInvalida error still reaches the
    // user as message 12.
    const bool tratado = EntregarProtegido([&] { return QApplication::instance()->notify(&botao, &solta); });
    EXPECT_FALSE(tratado);
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{12}));
}
