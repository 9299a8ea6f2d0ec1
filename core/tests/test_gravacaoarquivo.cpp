#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/gravacaoarquivo.h"
#include "core/regras/controlelista.h"

#include "tests/support/arquivoteste.h"
#include "tests/support/impressaoqt.h"
#include "tests/support/meiocheio.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

void exercitar(MeioCheio &meio)
{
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
        EXPECT_TRUE(e.texto().contains(meio.motivo())) << e.texto().toStdString();
    }
    EXPECT_EQ(ler(caminho), antes);

    // The main list's layout written at closing: the box names the file
    // as well as the reason.
    try {
        GravarListaArquivo(caminho, {QStringLiteral("COD_ANIMAL"), QStringLiteral("NOME")});
        ADD_FAILURE() << "the layout was written on a full medium";
    } catch (const ErroArquivo &e) {
        EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + meio.motivo()))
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
