#include "platform/system/InstanceGuard.h"

#include "platform/system/HomeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString GuardLockFilePath(const QString &name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // One that names no folder (carried over from another environment) is
    // as good as none: the lock file could not be made there.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        // Not a shared folder such as /tmp: there another user could create
        // the file first and so block everybody, or plant a link at its name.
        // The home folder as the password database has it where HOME is
        // unset: never "/.cache" at the file system's root.
        folder = qEnvironmentVariable("XDG_CACHE_HOME");
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
            const QString home = HomeFolder();
            folder = home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
        }
        // No home at all: no lock file, rather than one in the working directory.
        if (folder.isEmpty())
            return QString();
        QDir().mkpath(folder);
    }
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

namespace {
// The handle is the address of this record: it stays non-zero even for
// descriptor 0, and it remembers whether the lock was taken.
struct LockRecord {
    int fd;
    bool owned;
};
} // namespace

SystemError CreateNamedGuard(const QString &name, GuardHandle &handle, bool &owned)
{
    handle = 0;
    owned = false;
    const QByteArray path = QFile::encodeName(GuardLockFilePath(name));
    // Every user who can reach the file can take the lock: whoever runs the
    // tool (root included, in a user's runtime folder as su leaves it) must
    // exclude, and never lock out, everybody else. It is created readable by
    // all, whatever the umask, and opened read-only where it cannot be opened
    // for writing: flock needs no write access.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::fchmod(fd, 0644);
    else if (errno == EEXIST)
        fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const QString file = QFile::decodeName(path);
        const QString reason = SystemErrorText(errno);
        return SystemError(QStringLiteral("open"), file, reason, file + QStringLiteral(": ") + reason);
    }
    auto *record = new LockRecord{fd, false};
    handle = reinterpret_cast<GuardHandle>(record);
    record->owned = owned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    return SystemError();
}

void ReleaseNamedGuard(GuardHandle handle) noexcept
{
    if (handle == 0)
        return;
    auto *record = reinterpret_cast<LockRecord *>(handle);
    if (record->owned)
        ::flock(record->fd, LOCK_UN);
    ::close(record->fd);
    delete record;
}
