#pragma once
// Test helper: a folder whose writes fail as on a full disk, for the tests of
// every program that writes a file (the earlier file must stay as it was and
// the user must be told why).
//
//   LimiteTamanho meio;                 // or DiscoCheio, where it can be mounted
//   ... write the earlier file into meio.pasta() ...
//   meio.encher();                      // from here on, writes fail
//   ... the program's write ...
//   EXPECT_TRUE(erro.contains(meio.motivo()));
//
// DiscoCheio is a small filesystem of its own (a 64 KB tmpfs unless told), filled up by
// encher(): the system says "No space left on device". It needs the right to
// mount, which a test run by an ordinary user lacks: montado() tells.
// LimiteTamanho works anywhere: encher() limits the size of the files this
// process writes (RLIMIT_FSIZE, the signal it sends ignored), so the system
// cuts every write short and then refuses it: "File too large". The limit
// holds for every file of the process until esvaziar() or the helper's end,
// so nothing else may write meanwhile: a test on a farm database of the
// embedded engine reads it in read-only transactions while the limit holds
// (LeituraCurta), which the engine serves without writing.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace bovanta::teste {

class MeioCheio
{
public:
    virtual ~MeioCheio() = default;
    virtual QString pasta() const = 0;
    // From here on, new writes fail.
    virtual void encher() = 0;
    // Until here they work again (for what the test checks afterwards).
    virtual void esvaziar() = 0;
    // The system's reason for the refused write, as the file routine reports it.
    virtual QString motivo() const = 0;
    // The same reason as a user of a Brazilian farm reads it.
    virtual QString motivoDoUsuario() const = 0;
};

class DiscoCheio : public MeioCheio
{
public:
    // tamanho: the filesystem's size as mount takes it ("64k", "48m"), for a
    // test that puts a larger file there before filling it.
    explicit DiscoCheio(const char *tamanho = "64k")
    {
        const QByteArray opcoes = QByteArray("size=") + tamanho;
        m_montado = m_dir.isValid()
                    && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, opcoes.constData()) == 0;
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
        QFile f(enchimento());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray bloco(1024, 'z');
        while (f.write(bloco) == bloco.size()) {
        }
    }
    void esvaziar() override { QFile::remove(enchimento()); }
    // Mounted again read-only (or, with false, writable again): every write
    // is refused with "Read-only file system", whoever the writer is.
    bool somenteLeitura(bool sim = true)
    {
        return m_montado
               && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                          MS_REMOUNT | (sim ? MS_RDONLY : 0), nullptr) == 0;
    }
    QString motivo() const override { return QStringLiteral("No space left on device"); }
    QString motivoDoUsuario() const override { return QStringLiteral("o disco está cheio"); }
    // The file that fills the disk (left out of what a test compares).
    QString enchimento() const { return QDir(m_dir.path()).filePath(QStringLiteral("enchimento")); }

private:
    QTemporaryDir m_dir;
    bool m_montado = false;
};

class LimiteTamanho : public MeioCheio
{
public:
    explicit LimiteTamanho(rlim_t bytes = 8) : m_bytes(bytes)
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
        limite.rlim_cur = m_bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    }
    void esvaziar() override { setrlimit(RLIMIT_FSIZE, &m_antes); }
    QString motivo() const override { return QStringLiteral("File too large"); }
    QString motivoDoUsuario() const override { return QStringLiteral("o arquivo passou do tamanho máximo permitido"); }

private:
    QTemporaryDir m_dir;
    rlim_t m_bytes;
    rlimit m_antes{};
    void (*m_sinal)(int) = SIG_DFL;
};

} // namespace bovanta::teste
