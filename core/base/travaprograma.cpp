#include "core/base/travaprograma.h"

#include <QDir>
#include <QLockFile>

namespace bovanta {

CopiaUnica::CopiaUnica(const QString &pasta, const QString &programa)
    : m_arquivo(QDir(pasta).filePath(programa + QLatin1String(".lock")))
    , m_trava(std::make_unique<QLockFile>(m_arquivo))
{
    // A lock is never taken over because of its age while its process lives:
    // the programs run for hours. A lock left by a process that no longer
    // exists is taken over.
    m_trava->setStaleLockTime(0);
}

CopiaUnica::~CopiaUnica()
{
    liberar();
}

bool CopiaUnica::adquirir()
{
    if (m_adquirida)
        return true;
    m_adquirida = m_trava->tryLock(0);
    return m_adquirida;
}

bool CopiaUnica::adquirida() const
{
    return m_adquirida;
}

void CopiaUnica::liberar()
{
    if (m_adquirida)
        m_trava->unlock();
    m_adquirida = false;
}

static QString nomeDaCopia(const QString &programa, int n)
{
    return n == 1 ? programa : programa + QLatin1Char('.') + QString::number(n);
}

MarcaExecucao::MarcaExecucao(const QString &pasta, const QString &programa)
{
    constexpr int maximoCopias = 64;
    for (int n = 1; n <= maximoCopias && !m_copia; ++n) {
        auto copia = std::make_unique<CopiaUnica>(pasta, nomeDaCopia(programa, n));
        if (copia->adquirir())
            m_copia = std::move(copia);
    }
}

static bool travaEmUso(const QString &pasta, const QString &nome)
{
    CopiaUnica teste(pasta, nome);
    return !teste.adquirir() && QFile::exists(teste.arquivo());
}

bool ProgramaEmExecucao(const QString &pasta, const QString &programa)
{
    if (travaEmUso(pasta, programa))
        return true;
    // Locks of further copies: "<program>.<n>.lock".
    const QString prefixo = programa + QLatin1Char('.');
    const QStringList arquivos = QDir(pasta).entryList({prefixo + QLatin1String("*.lock")}, QDir::Files);
    for (const QString &arquivo : arquivos) {
        const QString meio = arquivo.mid(prefixo.size()).chopped(5);
        bool numero = false;
        meio.toInt(&numero);
        if (numero && travaEmUso(pasta, prefixo + meio))
            return true;
    }
    return false;
}

} // namespace bovanta
