/*
 * Takes and drops a non-blocking exclusive flock() on the database file through a descriptor kept
 * in m_fd, where -1 means no lock is held; the destructor releases it.
 */
#include "maintenance/herdsafe/travabanco.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bovanta::herdsafe {

TravaBanco::~TravaBanco()
{
    liberar();
}

bool TravaBanco::adquirir()
{
    if (m_fd >= 0)
        return true;
    const QByteArray caminho = QFile::encodeName(m_arquivo);
    const int fd = ::open(caminho.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int r;
    // A signal that interrupts flock() makes it retry; any other failure, such as the lock being
    // held elsewhere, is a refusal.
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void TravaBanco::liberar()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace bovanta::herdsafe
