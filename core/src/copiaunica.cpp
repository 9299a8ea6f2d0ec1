#include "copiaunica.h"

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

bool ProgramaEmExecucao(const QString &pasta, const QString &programa)
{
    CopiaUnica teste(pasta, programa);
    if (!teste.adquirir())
        return QFile::exists(teste.arquivo());
    return false;
}

} // namespace bovanta
