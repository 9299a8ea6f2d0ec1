#include "copiaunica.h"

#include <QDir>
#include <QLockFile>

namespace bovanta::serial {

CopiaUnica::CopiaUnica(const QString &pasta, const QString &programa)
    : m_arquivo(QDir(pasta).filePath(programa + QStringLiteral(".lock"))),
      m_trava(std::make_unique<QLockFile>(m_arquivo))
{
    m_trava->setStaleLockTime(0); // only a dead owner makes the lock stale
}

CopiaUnica::~CopiaUnica() = default;

bool CopiaUnica::adquirir()
{
    return m_trava->isLocked() || m_trava->tryLock(0);
}

} // namespace bovanta::serial
