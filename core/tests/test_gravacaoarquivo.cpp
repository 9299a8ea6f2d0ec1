#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/regras/controlelista.h"

#include "tests/support/arquivoteste.h"
#include "tests/support/impressaoqt.h"
#include "tests/support/meiocheio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// What a failed write must leave: the earlier file as it was, no stray file
// beside it, and the system's reason.
void verificarFalha(const MeioCheio &meio, const QString &caminho, const QByteArray &antes, const QString &erro)
{
    EXPECT_EQ(ler(caminho), antes);
    EXPECT_EQ(erro, meio.motivo());
    QStringList sobras = QDir(meio.pasta()).entryList(QDir::Files);
    sobras.removeAll(QStringLiteral("enchimento"));
    EXPECT_EQ(sobras, QStringList{QFileInfo(caminho).fileName()});
}

// The texts of a Brazilian farm while it lives, the language found put back.
class IdiomaBrasil
{
public:
    IdiomaBrasil() : m_antes(std::exchange(Pais, QStringLiteral("br"))) {}
    ~IdiomaBrasil() { Pais = m_antes; }

private:
    QString m_antes;
};

void exercitar(MeioCheio &meio)
{
    const IdiomaBrasil idioma;
    const QString caminho = QDir(meio.pasta()).filePath(QStringLiteral("configuracoes.ini"));
    const QByteArray antes = "[bdbanco]\r\ndatabasename=/srv/fazenda\r\n[janelas]\r\nlegenda=2\r\n";
    EscreverArquivoTeste(caminho, antes);
    meio.encher();

    // Small enough to stay in the buffer until the flush, and large enough
    // for the first write itself to stop short.
    for (const qsizetype tamanho : {qsizetype(100), qsizetype(200 * 1024)}) {
        SCOPED_TRACE(tamanho);
        QString erro;
        EXPECT_FALSE(GravarArquivo(caminho, QByteArray(tamanho, 'x'), &erro));
        verificarFalha(meio, caminho, antes, erro);

        // A writer that ignores the counts of its own writes is caught as well.
        EXPECT_FALSE(GravarArquivo(
            caminho,
            [tamanho](QIODevice &saida, QString &) {
                saida.write(QByteArray(tamanho, 'y'));
                return true;
            },
            &erro));
        verificarFalha(meio, caminho, antes, erro);
    }

    // A writer that gives up with a reason of its own after the disk refused
    // a block: the system's reason is the one told.
    QString erro;
    EXPECT_FALSE(GravarArquivo(
        caminho,
        [](QIODevice &saida, QString &falha) {
            if (saida.write(QByteArray(200 * 1024, 'w')) < 0) {
                falha = QStringLiteral("Unknown error");
                return false;
            }
            return true;
        },
        &erro));
    verificarFalha(meio, caminho, antes, erro);

    // The settings written at closing time: the file stays as it was.
    ArquivoIni ini(caminho);
    try {
        ini.writeInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), 0);
        ADD_FAILURE() << "the settings file was written on a full medium";
    } catch (const ErroArquivo &e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                                 .arg(QDir::toNativeSeparators(caminho), meio.motivoDoUsuario()));
    }
    EXPECT_EQ(ler(caminho), antes);

    // The main list's layout written at closing: the box names the file
    // as well as the reason.
    try {
        GravarListaArquivo(caminho, {QStringLiteral("COD_ANIMAL"), QStringLiteral("NOME")});
        ADD_FAILURE() << "the layout was written on a full medium";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + meio.motivoDoUsuario()))
            << e.texto().toStdString();
    }
    EXPECT_EQ(ler(caminho), antes);
}

} // namespace

TEST(GravacaoArquivo, DiscoCheioMantemArquivoAnterior)
{
    DiscoCheio disco;
    if (!disco.montado())
        GTEST_SKIP() << "this machine does not let the test mount a small filesystem";
    exercitar(disco);
}

TEST(GravacaoArquivo, DispositivoQueRecusaGravacaoMantemArquivoAnterior)
{
    LimiteTamanho limite;
    exercitar(limite);
}

TEST(GravacaoArquivo, GravaPorInteiroComPermissoesPedidas)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("copia.log"));
    EscreverArquivoTeste(caminho, "velho");
    QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther);
    QString erro = QStringLiteral("antes");
    ASSERT_TRUE(GravarArquivo(caminho, QByteArray("novo\r\n"), &erro, PermissoesDadosFazenda));
    EXPECT_TRUE(erro.isEmpty());
    EXPECT_EQ(ler(caminho), QByteArray("novo\r\n"));
    EXPECT_EQ(QFileInfo(caminho).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              PermissoesDadosFazenda);

    // A folder that does not exist: nothing written, and the reason.
    const QString ausente = dir.filePath(QStringLiteral("nao/existe.csv"));
    EXPECT_FALSE(GravarArquivo(ausente, QByteArray("a"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ausente));
}

// The reasons a write fails for, as the system gives them, reach the user in
// his language: each case makes the real failure, then reads what the box
// would say and what the log keeps. A reason the program has no words of
// its own for is shown as the system gave it.
TEST(GravacaoArquivo, TheCommonReasonsAreToldInTheUsersLanguageAndTheSystemsWordsLogged)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString paisAntes = Pais;
    const QString pastaAntes = PastaPrograma;
    PastaPrograma = pasta.path() + QLatin1Char('/');
    EscreverArquivoTeste(pasta.filePath(QStringLiteral("arquivo")), "a");
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("pasta")));
    DiscoCheio cheio;
    DiscoCheio somenteLeitura;
    const bool montados = cheio.montado() && somenteLeitura.montado()
                          && ::mount("tmpfs", QFile::encodeName(somenteLeitura.pasta()).constData(), "tmpfs",
                                     MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (montados)
        cheio.encher();

    struct Caso
    {
        const char *nome;
        QString caminho;       // where the write is tried
        bool precisaMontar;
        const char *br, *co;   // what the user reads
    };
    const Caso casos[] = {
        {"disco_cheio", cheio.pasta() + QStringLiteral("/a.txt"), true, "o disco está cheio", "el disco está lleno"},
        {"somente_leitura", somenteLeitura.pasta() + QStringLiteral("/a.txt"), true,
         "o disco ou a pasta é somente para leitura", "el disco o la carpeta es solamente para lectura"},
        {"nao_e_pasta", pasta.filePath(QStringLiteral("arquivo/a.txt")), false, "uma parte do caminho não é uma pasta",
         "una parte de la ruta no es una carpeta"},
        {"pasta_inexistente", pasta.filePath(QStringLiteral("nao/existe/a.txt")), false, "a pasta não existe",
         "la carpeta no existe"},
        {"nome_de_pasta", pasta.filePath(QStringLiteral("pasta")), false, "o nome é de uma pasta, não de um arquivo",
         "el nombre es de una carpeta, no de un archivo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.precisaMontar && !montados)
            continue;
        QString motivo;
        ASSERT_FALSE(GravarArquivo(c.caminho, QByteArray(8192, 'x'), &motivo));
        QFile::remove(pasta.filePath(QStringLiteral("logs/arquivos.log")));
        Pais = QStringLiteral("br");
        EXPECT_EQ(TextoArquivoNaoGravado(c.caminho, motivo),
                  QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                      .arg(QDir::toNativeSeparators(c.caminho), QString::fromUtf8(c.br)));
        Pais = QStringLiteral("co");
        EXPECT_EQ(TextoArquivoEMotivo(c.caminho, motivo),
                  QDir::toNativeSeparators(c.caminho) + QStringLiteral(": ") + QString::fromUtf8(c.co));
        QFile log(pasta.filePath(QStringLiteral("logs/arquivos.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(linhas.size(), 2);
        for (const QString &linha : linhas)
            EXPECT_TRUE(linha.endsWith(QDir::toNativeSeparators(c.caminho) + QStringLiteral(": ") + motivo))
                << linha.toStdString();
    }

    // No permission (root writes anywhere, so as another program reports
    // it), and a companion's "<file>: <reason>" split at its last ": ".
    Pais = QStringLiteral("br");
    EXPECT_EQ(TextoArquivoEMotivoInformado(QStringLiteral("/srv/a: b/c.txt: Permission denied")),
              QStringLiteral("/srv/a: b/c.txt: não há permissão para gravar neste arquivo ou nesta pasta"));
    EXPECT_EQ(MotivoArquivo(QStringLiteral("Operation not permitted")),
              QStringLiteral("não há permissão para gravar neste arquivo ou nesta pasta"));
    // What the program has no words for is shown as it came.
    EXPECT_EQ(MotivoArquivo(QStringLiteral("Input/output error")), QStringLiteral("Input/output error"));
    EXPECT_EQ(TextoArquivoEMotivoInformado(QStringLiteral("sem arquivo")), QStringLiteral("sem arquivo"));
    Pais = paisAntes;
    PastaPrograma = pastaAntes;
}
