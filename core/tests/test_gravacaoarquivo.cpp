#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/gravacaoarquivo.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace bovanta;

namespace {

QByteArray ler(const QString &caminho)
{
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void escrever(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteudo), conteudo.size());
}

// A folder whose writes fail as on a full disk. A small filesystem of its own
// where the machine lets the test mount one; otherwise a limit on the size of
// the files this process writes, which makes the device refuse the write too.
class MeioCheio
{
public:
    virtual ~MeioCheio() = default;
    virtual QString pasta() const = 0;
    // From here on, new writes fail.
    virtual void encher() = 0;
};

class DiscoCheio : public MeioCheio
{
public:
    DiscoCheio()
    {
        m_montado = m_dir.isValid()
            && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~DiscoCheio() override
    {
        if (m_montado)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool montado() const { return m_montado; }
    QString pasta() const override { return m_dir.path(); }
    void encher() override
    {
        QFile f(m_dir.filePath(QStringLiteral("enchimento")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloco(1024, 'z');
        while (f.write(bloco) == bloco.size()) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_montado = false;
};

class LimiteTamanho : public MeioCheio
{
public:
    LimiteTamanho()
    {
        getrlimit(RLIMIT_FSIZE, &m_antes);
        m_sinal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~LimiteTamanho() override
    {
        setrlimit(RLIMIT_FSIZE, &m_antes);
        std::signal(SIGXFSZ, m_sinal);
    }
    QString pasta() const override { return m_dir.path(); }
    void encher() override
    {
        rlimit limite = m_antes;
        limite.rlim_cur = 8;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    }

private:
    QTemporaryDir m_dir;
    rlimit m_antes{};
    void (*m_sinal)(int) = SIG_DFL;
};

// What a failed write must leave: the earlier file as it was, no stray file
// beside it, and a reason.
void verificarFalha(const MeioCheio &meio, const QString &caminho, const QByteArray &antes, const QString &erro)
{
    EXPECT_EQ(ler(caminho), antes);
    EXPECT_FALSE(erro.isEmpty());
    QStringList sobras = QDir(meio.pasta()).entryList(QDir::Files);
    sobras.removeAll(QStringLiteral("enchimento"));
    EXPECT_EQ(sobras, QStringList{QFileInfo(caminho).fileName()});
}

void exercitar(MeioCheio &meio)
{
    const QString caminho = QDir(meio.pasta()).filePath(QStringLiteral("configuracoes.ini"));
    const QByteArray antes = "[bdbanco]\r\ndatabasename=/srv/fazenda\r\n[janelas]\r\nlegenda=2\r\n";
    escrever(caminho, antes);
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

    // The settings written at closing time: the file stays as it was.
    ArquivoIni ini(caminho);
    EXPECT_THROW(ini.writeInteger(QStringLiteral("janelas"), QStringLiteral("legenda"), 0), ErroArquivo);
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
    escrever(caminho, "velho");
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
