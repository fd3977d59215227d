/*
 * Locks a folder with flock() on a descriptor that stays open as long as the lock is held; a
 * stored -1 means nothing is held.
 */
#include "platform/system/FolderLock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
SystemError Failed(const char *call, const QString &folder, int error)
{
    const QString reason = SystemErrorText(error);
    return SystemError(QString::fromLatin1(call), folder, reason, folder + QStringLiteral(": ") + reason);
}
} // namespace

SystemError FolderLock::Take(const QString &folder, bool &owned)
{
    // A lock already held here is given up first, even if the new one is then refused.
    Release();
    owned = false;
    // Without O_CLOEXEC a program started from here would inherit the descriptor and keep the lock
    // after Release().
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Failed("open", folder, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may change errno, so the reason is kept first.
        const int error = errno;
        ::close(fd);
        // Held by another run: that is an answer, not a failure.
        return error == EWOULDBLOCK ? SystemError() : Failed("flock", folder, error);
    }
    m_handle = fd;
    owned = true;
    return SystemError();
}

void FolderLock::Release() noexcept
{
    if (m_handle < 0)
        return;
    // Closing the only descriptor drops the lock.
    ::close(static_cast<int>(m_handle));
    m_handle = -1;
}
