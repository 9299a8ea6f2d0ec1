#include "core/janelas/executar.h"
#include "core/janelas/desktop.h"
#include "core/tests/mensagens_registro.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <vector>

using namespace bovanta;

namespace {

// A program folder holding a copy of the test helper under the given name.
class PastaComPrograma : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        anterior = PastaPrograma;
        PastaPrograma = pasta.path() + "/";
        ASSERT_TRUE(QFile::copy(QStringLiteral(BOVANTA_AJUDANTE), pasta.filePath("Readerprobe")));
        QFile::setPermissions(pasta.filePath("Readerprobe"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { PastaPrograma = anterior; }

    QString ler(const QString &nome)
    {
        QFile f(pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir pasta;
    QString anterior;
};

} // namespace

TEST_F(PastaComPrograma, StartsFromTheProgramFolderAndWaitsForTheEnd)
{
    // The ".Exe" the callers write is dropped; the program runs in its own folder.
    ASSERT_TRUE(ExecutarEEsperar(PastaPrograma + "Readerprobe.Exe"));
    EXPECT_EQ(ler("pasta_trabalho.txt"), QDir(pasta.path()).canonicalPath());

    // Arguments reach the program as they are: no shell interprets them.
    const QStringList argumentos{"dois nomes", "$HOME;echo x", "\"aspas\"", ""};
    ASSERT_TRUE(ExecutarEEsperar("Readerprobe", argumentos));
    EXPECT_EQ(ler("argumentos.txt"), "dois nomes\n$HOME;echo x\n\"aspas\"\n\n");
}

TEST_F(PastaComPrograma, MissingProgramIsNotStarted)
{
    EXPECT_FALSE(ExecutarEEsperar(PastaPrograma + "Readerpull.Exe"));
    EXPECT_FALSE(ExecutarEEsperar("/nao/existe/Readerpull"));
}

// While the program runs, timers run and windows paint, but what the user
// types is dropped instead of reaching the windows.
TEST_F(PastaComPrograma, WindowsKeepRunningButIgnoreInputWhileWaiting)
{
    QLineEdit campo;
    campo.show();
    int disparos = 0;
    QTimer::singleShot(20, [&] {
        ++disparos;
        QCoreApplication::postEvent(&campo, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    });
    ASSERT_TRUE(ExecutarEEsperar("Readerprobe", {"--esperar", "300"}));
    EXPECT_EQ(disparos, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.text(), "");

    // The same key after the wait is typed normally.
    QCoreApplication::postEvent(&campo, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.text(), "a");
}

TEST_F(PastaComPrograma, CompanionDeletesAnswerFilesAndNamesAMissingProgram)
{
    teste::Gravadores gravadores;
    QFile velho(pasta.filePath("dados.txt"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("resposta antiga\n");
    velho.close();

    EXPECT_TRUE(ExecutarCompanheiro("Readerprobe.Exe", {"dados.txt"}));
    EXPECT_FALSE(QFile::exists(pasta.filePath("dados.txt")));
    EXPECT_TRUE(gravadores.desktop->textos.isEmpty());

    EXPECT_FALSE(ExecutarCompanheiro("Readerpull.Exe"));
    ASSERT_EQ(gravadores.desktop->textos.size(), 1);
    EXPECT_EQ(gravadores.desktop->textos[0], TextoIdioma(928) + "\n" + pasta.filePath("Readerpull"));
}

// How a companion ended, read from its exit status and its standard error:
// the caller that takes the reason gets it, one that does not has it told
// in a box in the user's words and is answered false; a good end says nothing.
TEST_F(PastaComPrograma, CompanionEndIsReadAndItsReasonToldInTheUsersWords)
{
    const QString programa = QDir::toNativeSeparators(pasta.filePath("Readerprobe"));
    const QString tag = QDir::toNativeSeparators(pasta.filePath("TAG.TXT"));
    struct Caso
    {
        const char *nome;
        QStringList argumentos;
        QString motivo;   // what the caller gets
        QString caixa;    // what the box says when nobody takes it; empty: no box
    };
    const Caso casos[] = {
        {"ended well", {}, QString(), QString()},
        {"a file not written", {"--terminar", "3", "Readerprobe: " + tag + ": No space left on device"},
         tag + ": No space left on device", "Não foi possível gravar o arquivo " + tag + ": o disco está cheio."},
        {"another code", {"--terminar", "7", "algo"}, programa + ": o programa terminou com o código 7",
         programa + ": o programa terminou com o código 7"},
        {"crashed", {"--abortar"}, programa + ": o programa terminou de forma inesperada",
         programa + ": o programa terminou de forma inesperada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Gravadores gravadores;
        QString motivo = QStringLiteral("antes");
        EXPECT_TRUE(ExecutarCompanheiro("Readerprobe", {}, c.argumentos, &motivo));
        EXPECT_EQ(motivo, c.motivo);
        EXPECT_TRUE(gravadores.mensagens.textos.empty());

        EXPECT_EQ(ExecutarCompanheiro("Readerprobe", {}, c.argumentos), c.caixa.isEmpty());
        if (c.caixa.isEmpty()) {
            EXPECT_TRUE(gravadores.mensagens.textos.empty());
        } else {
            ASSERT_EQ(gravadores.mensagens.textos.size(), 1u);
            EXPECT_EQ(gravadores.mensagens.textos[0].texto, c.caixa);
        }
        EXPECT_TRUE(gravadores.desktop->textos.isEmpty());
    }
}

TEST(AbrirPaginaWeb, OpensTheAddressAsHttp)
{
    teste::Gravadores gravadores;
    AbrirPaginaWeb("www.exemplo.com.br/suporte");
    ASSERT_EQ(gravadores.desktop->abertos.size(), 1);
    EXPECT_EQ(gravadores.desktop->abertos[0], QUrl("http://www.exemplo.com.br/suporte"));
}

namespace {

// The desktop's opener replaced, through PATH, by a script that records the
// file it was given, waits until the test lets it go and ends with the code
// it was made with.
class AbridorFalso : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        caminhoAnterior = qgetenv("PATH");
        qputenv("PATH", pasta.path().toLocal8Bit() + ":" + caminhoAnterior);
    }
    void TearDown() override { qputenv("PATH", caminhoAnterior); }

    void fazerAbridor(int codigo)
    {
        QFile script(pasta.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "printf '%s' \"$1\" > '%1/arquivo.tmp' && mv '%1/arquivo.tmp' '%1/arquivo.txt'\n"
                                    "while [ ! -e '%1/seguir' ]; do sleep 0.05; done\n"
                                    "exit %2\n")
                         .arg(pasta.path())
                         .arg(codigo)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Opens through the desktop's services with a deadline no opener here
    // reaches, so the answer is the opener's own.
    static void abrir(const QString &arquivo, std::function<void(bool)> resposta)
    {
        ServicosDesktop desktop;
        desktop.definirPrazoVisualizador(600000);
        desktop.abrirArquivo(arquivo, std::move(resposta));
    }

    // Waits, with a deadline a loaded machine meets, until the answer came.
    static bool esperar(const std::optional<bool> &resposta)
    {
        QDeadlineTimer prazo(60000);
        while (!resposta && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return resposta.has_value();
    }

    QTemporaryDir pasta;
    QByteArray caminhoAnterior;
};

} // namespace

// The answer is the opener's own exit status, given later: the window is
// not held while the opener looks for a program.
TEST_F(AbridorFalso, AnswersWhetherTheOpenerFoundAProgram)
{
    const QString manual = pasta.filePath("manuais/manual bovanta.pdf");
    struct Caso
    {
        int codigo;
        bool aberto;
    };
    for (const Caso c : {Caso{0, true}, Caso{3, false}, Caso{4, false}}) {
        QFile::remove(pasta.filePath("seguir"));
        QFile::remove(pasta.filePath("arquivo.txt"));
        fazerAbridor(c.codigo);
        std::optional<bool> resposta;
        abrir(manual, [&resposta](bool aberto) { resposta = aberto; });
        QDeadlineTimer prazo(60000);
        while (!QFile::exists(pasta.filePath("arquivo.txt")) && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QFile recebido(pasta.filePath("arquivo.txt"));
        ASSERT_TRUE(recebido.open(QIODevice::ReadOnly)) << "exit " << c.codigo;
        EXPECT_EQ(QString::fromUtf8(recebido.readAll()), manual) << "one argument, blanks kept";
        EXPECT_FALSE(resposta.has_value()) << "answered before the opener ended";

        QFile(pasta.filePath("seguir")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(esperar(resposta)) << "exit " << c.codigo;
        EXPECT_EQ(*resposta, c.aberto) << "exit " << c.codigo;
    }
}

TEST_F(AbridorFalso, NoOpenerOnTheDesktopAnswersNotOpened)
{
    qputenv("PATH", pasta.path().toLocal8Bit());
    std::optional<bool> resposta;
    abrir(pasta.filePath("manual.pdf"), [&resposta](bool aberto) { resposta = aberto; });
    ASSERT_TRUE(esperar(resposta));
    EXPECT_FALSE(*resposta);
}

// Openings one after the other while the earlier openers still run (a user
// pressing Sobre > Manual again): each gets its own answer, once.
TEST_F(AbridorFalso, OpeningsWhileOthersRunAnswerEachOnce)
{
    fazerAbridor(3);
    constexpr int Vezes = 20;
    std::vector<int> respostas(Vezes, 0);
    for (int i = 0; i < Vezes; ++i)
        abrir(pasta.filePath(QStringLiteral("manual%1.pdf").arg(i)),
              [&respostas, i](bool aberto) { respostas[i] += aberto ? 100 : 1; });
    QFile(pasta.filePath("seguir")).open(QIODevice::WriteOnly);
    QDeadlineTimer prazo(120000);
    const auto todas = [&respostas] {
        return std::all_of(respostas.begin(), respostas.end(), [](int r) { return r != 0; });
    };
    while (!todas() && !prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(respostas, std::vector<int>(Vezes, 1)) << "every opening answered once, not opened";
}
