#include "copiaunica.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

namespace bovanta::serial {

CopiaUnica::CopiaUnica(const QString &pasta, const QString &programa)
    : m_arquivo(QDir(pasta).filePath(programa + QStringLiteral(".lock"))),
      m_trava(std::make_unique<QLockFile>(m_arquivo))
{
    m_trava->setStaleLockTime(0); // only a dead owner makes the lock stale
    // The lock records the application name, which another copy compares with
    // the owner's executable name: without it a live owner would look dead.
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(programa);
}

CopiaUnica::~CopiaUnica() = default;

bool CopiaUnica::adquirir()
{
    return m_trava->isLocked() || m_trava->tryLock(0);
}

} // namespace bovanta::serial
