/*
 * Tests how numbered messages are found, built and shown. Each test gets its own temporary program
 * folder with a Portuguese and a Spanish message folder of RTF files. The tests check which file a
 * number resolves to: the number's own file with the name's case ignored, or OBS0.RTF of the same
 * language folder. They check the text and highlighting MontarMensagem gives yes/no and OK boxes
 * when an extra text is passed, which keys answer the two box windows, and that MostrarMensagem
 * goes through whichever presenter is installed. Tests that install a presenter put the previous
 * one back before they end.
 */
#include "core/janelas/caixasmensagem.h"
#include "core/mensagens/documentomensagem.h"
#include "core/base/erros.h"
#include "tests/support/gravadormensagens.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include "tests/support/impressaoqt.h"
#include "tests/support/janelamodal.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace bovanta;

namespace {

// A program folder of its own with MSG_PT/ and MSG_ES/ and a few messages.
class PastaMensagensTeste : public ::testing::Test
{
protected:
    // Runs before every test. It points PastaPrograma at a fresh temporary directory, so files
    // written by one test never reach another. It creates both language folders, even if they stay
    // empty, and starts with the country "br".
    void SetUp() override
    {
        // If the temporary directory could not be made, the test stops here instead of writing
        // under an unusable path.
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash is needed because every path below is built by plain concatenation,
        // e.g. PastaPrograma + "MSG_PT/OBS12.RTF".
        PastaPrograma = dir_.path() + '/';
        QDir(dir_.path()).mkpath("MSG_PT");
        QDir(dir_.path()).mkpath("MSG_ES");
        usar("br");
    }
    // Keeps Pais and PastaMensagens in step. "br" maps to MSG_PT/, and every other country, such
    // as "co", maps to MSG_ES/.
    void usar(const QString &pais)
    {
        Pais = pais;
        PastaMensagens = PastaPrograma + (pais == "br" ? "MSG_PT/" : "MSG_ES/");
    }
    // Writes the raw bytes to PastaPrograma/pasta/nome; the QFile closes the file when it goes out
    // of scope.
    void gravar(const QString &pasta, const QString &nome, const QByteArray &rtf)
    {
        QFile f(PastaPrograma + pasta + '/' + nome);
        // Inside a void helper, a failed open records a fatal failure and returns from gravar
        // without writing anything; the calling test itself carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    // Wraps a body in a minimal RTF group that ends with a paragraph break. This is why most texts
    // read back end in "\n": rtf("Mensagem zero") reads back as "Mensagem zero\n".
    static QByteArray rtf(const QByteArray &corpo) { return "{\\rtf1\\ansi " + corpo + "\\par}"; }

    // By default it is removed with its contents when the fixture is destroyed after each test.
    QTemporaryDir dir_;
};

// Returns the character format of the ocorrencia-th case-sensitive match of trecho, counting from
// 0.
QTextCharFormat formatoDe(const QTextDocument &doc, const QString &trecho, int ocorrencia = 0)
{
    QTextCursor c = doc.find(trecho, 0, QTextDocument::FindCaseSensitively);
    // Each further search starts at the end of the previous match and stops early once a search
    // comes back empty.
    for (int i = 0; i < ocorrencia && !c.isNull(); ++i)
        c = doc.find(trecho, c.selectionEnd(), QTextDocument::FindCaseSensitively);
    // The searched text is printed with the failure, so a missing match says which one.
    EXPECT_FALSE(c.isNull()) << trecho.toStdString();
    QTextCursor dentro(c);
    // A cursor's charFormat is that of the character before its position. Moving one step past the
    // start reads the match's first character, not the character before the match.
    dentro.setPosition(c.selectionStart() + 1);
    return dentro.charFormat();
}

// Checks the highlight the message code gives: red, bold, and the given point size (10 or 8 in
// these tests).
void esperarRealce(const QTextCharFormat &f, qreal pontos)
{
    EXPECT_EQ(f.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(f.fontPointSize(), pontos);
}

} // namespace

// A number with a file in the current language folder uses that file. A number without one falls
// back to OBS0.RTF of that same folder.
TEST_F(PastaMensagensTeste, FileOfTheLanguageOrTheFallback)
{
    gravar("MSG_PT", "OBS0.RTF", rtf("Mensagem zero"));
    gravar("MSG_PT", "OBS12.RTF", rtf("Data invalida"));
    gravar("MSG_PT", "obs13.rtf", rtf("Minusculas"));
    gravar("MSG_ES", "OBS0.RTF", rtf("Mensaje cero"));
    gravar("MSG_ES", "OBS12.RTF", rtf("Fecha invalida"));

    EXPECT_EQ(ArquivoMensagem(12), PastaPrograma + "MSG_PT/OBS12.RTF");
    EXPECT_EQ(ArquivoMensagem(13), PastaPrograma + "MSG_PT/obs13.rtf");  // case of the name ignored
    // MSG_PT has no OBS62.RTF, so the number resolves to OBS0.RTF.
    EXPECT_EQ(ArquivoMensagem(62), PastaPrograma + "MSG_PT/OBS0.RTF");
    EXPECT_EQ(MontarMensagem(false, 62, "").documento->toPlainText(), "Mensagem zero\n");
    // A question with an empty extra text reads the file unchanged.
    EXPECT_EQ(MontarMensagem(true, 12, "").documento->toPlainText(), "Data invalida\n");

    // After switching to "co", the same numbers resolve in MSG_ES.
    usar("co");
    EXPECT_EQ(ArquivoMensagem(12), PastaPrograma + "MSG_ES/OBS12.RTF");
    EXPECT_EQ(MontarMensagem(false, 12, "").documento->toPlainText(), "Fecha invalida\n");
    // obs13.rtf exists only in MSG_PT, so in Spanish number 13 falls back to MSG_ES's OBS0.RTF.
    EXPECT_EQ(MontarMensagem(false, 13, "").documento->toPlainText(), "Mensaje cero\n");
}

// MSG_PT has no OBS0.RTF, so a number without its own file cannot fall back. Loading, building and
// showing then all throw ErroArquivo.
TEST_F(PastaMensagensTeste, MissingFallbackIsAFileError)
{
    gravar("MSG_ES", "OBS0.RTF", rtf("Mensaje cero"));  // the other language's folder does not count
    EXPECT_THROW(CarregarArquivoMensagem(62), ErroArquivo);
    EXPECT_THROW(MontarMensagem(false, 62, ""), ErroArquivo);
    EXPECT_THROW(MontarMensagem(true, 112, "x"), ErroArquivo);
    // The real boxes report it before any box is shown.
    ApresentadorCaixas caixas;
    try {
        caixas.mostrar(false, 62, "");
        FAIL() << "no error";
    } catch (const ErroArquivo &e) {
        // The reported path is the fallback file in the current language folder, not the numbered
        // file that was looked for first.
        EXPECT_EQ(e.caminho(), PastaMensagens + "OBS0.RTF");
    }
    // Shown from an event handler, the file error reaches the application-wide handler.
    {
        // The recorder collects what reaches the error handler. Exactly one error-box text naming
        // the missing file is expected.
        GravadorMensagens gravador;
        // InstalarApresentador returns the presenter it replaces, which is put back two lines
        // below.
        const auto anterior = InstalarApresentador(std::make_shared<ApresentadorCaixas>());
        EntregarProtegido([] { return MostrarMensagem(false, 62) == RespostaOK; });
        InstalarApresentador(anterior);
        ASSERT_EQ(gravador.textos.size(), 1u);
        EXPECT_EQ(gravador.textos[0].tipo, AcaoErro::CaixaErro);
        EXPECT_TRUE(gravador.textos[0].texto.contains("OBS0.RTF"));
    }
    // A yes/no question with an extra text shows the text alone and needs no file.
    EXPECT_EQ(MontarMensagem(true, 50, "Excluir o lote 3?").documento->toPlainText(), "Excluir o lote 3?");
}

// For 112 and 158, the extra text replaces every "@@@@@" mark. The file is then rebuilt as plain
// text, so its own bold is lost, and the first word gets the red, bold, 10-point highlight.
TEST_F(PastaMensagensTeste, QuestionTexts)
{
    gravar("MSG_PT", "OBS112.RTF",
           rtf("{\\b Aviso:} o animal @@@@@ ser\\'e1 exclu\\'eddo.\\par Confirma @@@@@?"));
    gravar("MSG_PT", "OBS40.RTF", rtf("{\\b Confirma} a exclus\\'e3o?"));

    // The file has two marks, and both are replaced: "BR-17" appears twice in the expected text.
    const auto c112 = MontarMensagem(true, 112, "BR-17");
    const QTextDocument &d112 = *c112.documento;
    EXPECT_EQ(d112.toPlainText(), QStringLiteral("Aviso: o animal BR-17 será excluído.\nConfirma BR-17?\n"));
    esperarRealce(formatoDe(d112, "Aviso"), 10);
    // Put back as plain text: the file's own bold is gone.
    EXPECT_NE(formatoDe(d112, "animal").fontWeight(), QFont::Bold);

    // No extra text: the file as it is, with its formatting.
    const auto c40 = MontarMensagem(true, 40, "");
    // With no extra text, the file keeps its own formatting, so "Confirma" stays bold.
    EXPECT_EQ(c40.documento->toPlainText(), QStringLiteral("Confirma a exclusão?\n"));
    EXPECT_EQ(formatoDe(*c40.documento, "Confirma").fontWeight(), QFont::Bold);
    // Another number with an extra text: that text alone, one line per line.
    EXPECT_EQ(MontarMensagem(true, 40, "Linha 1\r\nLinha 2").documento->toPlainText(), "Linha 1\nLinha 2");
    // 112 with no extra text keeps its placeholder.
    EXPECT_TRUE(MontarMensagem(true, 112, "").documento->toPlainText().contains("@@@@@"));

    // 158 places its extra text in the file's mark as 112 does.
    gravar("MSG_PT", "OBS158.RTF", rtf("{\\b Aviso:} a tarefa @@@@@ n\\'e3o existe. Cadastrar @@@@@?"));
    // The file has two marks, and both take the extra text.
    const auto c158 = MontarMensagem(true, 158, "VACINA 3");
    EXPECT_EQ(c158.documento->toPlainText(),
              QStringLiteral("Aviso: a tarefa VACINA 3 não existe. Cadastrar VACINA 3?\n"));
    esperarRealce(formatoDe(*c158.documento, "Aviso"), 10);
}

// For an OK box, the extra text is added after the file's text. Its "\r" separators become line
// breaks, and numbers 38 and 117 highlight parts of the result.
TEST_F(PastaMensagensTeste, OkBoxTexts)
{
    gravar("MSG_PT", "OBS38.RTF", rtf("Dados incompletos\\par\\par Verifique:"));
    gravar("MSG_PT", "OBS117.RTF", rtf("Leitura conclu\\'edda.\\par"));
    gravar("MSG_PT", "OBS5.RTF", rtf("Linha 1\\par Linha 2"));

    // The leading "\r" ends the file's last line "Verifique:". The "\r\r" in the middle gives the
    // empty line between the two texts.
    const QString faltantes = "\r    Os seguintes dados devem ser informados:\r\r    - " + QStringLiteral("Campo A");
    const auto c38 = MontarMensagem(false, 38, faltantes);
    EXPECT_EQ(c38.documento->toPlainText(),
              "Dados incompletos\n\nVerifique:\n    Os seguintes dados devem ser informados:\n\n    - Campo A\n");
    // In number 38, the file's first line gets the 10-point highlight.
    esperarRealce(formatoDe(*c38.documento, "Dados incompletos"), 10);
    // These text-table entries are field names. A field name listed in 38's extra text is
    // highlighted at 8 points. An entry that is empty in the current table is skipped, because an
    // empty string cannot be searched for.
    for (int n : {64, 84, 274}) {
        const QString campo = TextoIdioma(n);
        if (campo.isEmpty())
            continue;
        const auto c = MontarMensagem(false, 38, "\r    - " + campo);
        esperarRealce(formatoDe(*c.documento, campo), 8);
    }

    // Without a "\r", the extra text goes at the end of the last line of the file, not on a new
    // line.
    EXPECT_EQ(MontarMensagem(false, 5, " (lote 7)").documento->toPlainText(), "Linha 1\nLinha 2 (lote 7)\n");
    EXPECT_EQ(MontarMensagem(false, 5, "").documento->toPlainText(), "Linha 1\nLinha 2\n");

    // For number 117, three empty lines separate the file's text from the extra text. Only "Aviso"
    // is highlighted (8 points); the rest of the extra text stays black.
    const auto c117 = MontarMensagem(false, 117, "Aviso: 3 registros ignorados");
    EXPECT_TRUE(c117.fundoDica);
    EXPECT_EQ(c117.documento->toPlainText(),
              QStringLiteral("Leitura concluída.\n\n\n\nAviso: 3 registros ignorados"));
    esperarRealce(formatoDe(*c117.documento, "Aviso"), 8);
    EXPECT_EQ(formatoDe(*c117.documento, "registros").foreground().color(), QColor(Qt::black));
    // Of the numbers checked here, only 117 asks for the tip background.
    EXPECT_FALSE(MontarMensagem(false, 5, "x").fundoDica);
}

// In the yes/no box, F1 answers yes and F2 answers no, and both close the box. F3, Ctrl+F1 and
// Enter leave it open with result 0. An empty title is replaced by text 174 when the box is shown.
// In the OK box, F1 answers OK and closes it.
TEST(CaixasMensagem, KeysAnswerTheBoxes)
{
    TfmSIMNAO simnao;
    EXPECT_EQ(simnao.btSIM->objectName(), "btSIM");
    EXPECT_EQ(simnao.btNAO->text(), "F2 - " + TextoIdioma(246));
    struct Caso { int tecla; Qt::KeyboardModifiers mod; int resultado; bool fecha; };
    const Caso casos[] = {
        {Qt::Key_F2, Qt::NoModifier, RespostaNao, true},
        {Qt::Key_F1, Qt::NoModifier, RespostaSim, true},
        {Qt::Key_F3, Qt::NoModifier, 0, false},
        {Qt::Key_F1, Qt::ControlModifier, 0, false},
        {Qt::Key_Return, Qt::NoModifier, 0, false},  // Enter answers nothing
    };
    for (const Caso &c : casos) {
        // Before each case the result is cleared and the box shown again, so every case starts
        // from an open box with no answer.
        simnao.setResult(0);
        simnao.show();
        QKeyEvent tecla(QEvent::KeyPress, c.tecla, c.mod);
        // The key goes to the text area, not to the dialog itself.
        QApplication::sendEvent(simnao.reMSG, &tecla);  // the box sees keys typed anywhere in it
        EXPECT_EQ(simnao.result(), c.resultado) << c.tecla;
        EXPECT_EQ(simnao.isVisible(), !c.fecha) << c.tecla;
        simnao.hide();
    }
    simnao.setWindowTitle("");
    simnao.show();
    EXPECT_EQ(simnao.windowTitle(), TextoIdioma(174));
    simnao.hide();

    TfmOK ok;
    EXPECT_EQ(ok.btOK->text(), TextoIdioma(152));
    ok.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(ok.reMSG, &f1);
    EXPECT_EQ(ok.result(), RespostaOK);
    EXPECT_FALSE(ok.isVisible());
}

// Runs the real boxes as the installed presenter. Each message is shown through a real box,
// answered with a key, and its displayed text is captured.
TEST_F(PastaMensagensTeste, RealBoxesShowTheFileAndReturnTheAnswer)
{
    gravar("MSG_PT", "OBS0.RTF", rtf("Mensagem zero"));
    gravar("MSG_PT", "OBS7.RTF", rtf("Excluir?"));
    auto caixas = std::make_shared<ApresentadorCaixas>();
    const auto anterior = InstalarApresentador(caixas);

    // Shows a message through `mostrar` and answers its box with a key; gives
    // the answer the message returned.
    QString mostrado;
    auto responder = [&](int tecla, const std::function<int()> &mostrar) {
        // Waits for an active modal widget that contains a QTextEdit named reMSG. It then copies
        // that editor's text into mostrado and sends the key to the widget. The mostrar call that
        // follows stays inside the box until the key answers it.
        const teste::RespostaJanela caixa(
            QStringLiteral("the message box"),
            [] {
                QWidget *w = QApplication::activeModalWidget();
                return w && w->findChild<QTextEdit *>("reMSG") ? w : nullptr;
            },
            [&mostrado, tecla](QWidget &w) {
                mostrado = w.findChild<QTextEdit *>("reMSG")->toPlainText();
                QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
                QApplication::sendEvent(&w, &e);
            });
        return mostrar();
    };

    // OBS62.RTF absent: OBS0.RTF
    EXPECT_EQ(responder(Qt::Key_F1, [] { return MostrarMensagem(false, 62); }), RespostaOK);
    // The box shows the OBS0.RTF text because OBS62.RTF is absent.
    EXPECT_EQ(mostrado, "Mensagem zero\n");

    EXPECT_EQ(responder(Qt::Key_F2, [] { return MostrarMensagem(true, 7); }), RespostaNao);
    EXPECT_EQ(mostrado, "Excluir?\n");

    // The kept yes/no box shows nothing of the previous message.
    EXPECT_EQ(responder(Qt::Key_F1, [] { return MostrarMensagem(true, 9, "Outra pergunta"); }), RespostaSim);
    EXPECT_EQ(mostrado, "Outra pergunta");

    // Puts back the presenter that was installed before this test.
    InstalarApresentador(anterior);
}

// With the recorder installed, answers come from its script: the first question gets RespostaSim.
// A later question with the script used up gets RespostaNao, and an OK message gets RespostaOK.
// Every call is recorded with its question flag, extra text and number.
TEST(MostrarMensagem, GoesThroughTheInstalledPresenter)
{
    {
        GravadorMensagens gravador;
        gravador.respostas = {RespostaSim};
        EXPECT_EQ(MostrarMensagem(true, 112, "x"), RespostaSim);
        EXPECT_EQ(MostrarMensagem(true, 113), RespostaNao);  // script used up: "no"
        EXPECT_EQ(MostrarMensagem(false, 12), RespostaOK);
        ASSERT_EQ(gravador.chamadas.size(), 3u);
        EXPECT_TRUE(gravador.chamadas[0].pergunta);
        EXPECT_EQ(gravador.chamadas[0].extra, "x");
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{112, 113, 12}));
    }
    // Nothing installed: no box, the answer that changes nothing.
    EXPECT_EQ(MostrarMensagem(true, 1), RespostaNao);
    // With no presenter, an OK message returns RespostaOK without showing anything.
    EXPECT_EQ(MostrarMensagem(false, 1), RespostaOK);
}
