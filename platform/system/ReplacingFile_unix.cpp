#include "platform/system/ReplacingFile.h"
#include "platform/system/ReplacingFileSteps.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The folder's entry of a renamed file is only durable once the folder is.
SystemError SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastSystemError(QStringLiteral("open"), folder);
    SystemError error;
    if (::fsync(fd) != 0)
        error = LastSystemError(QStringLiteral("fsync"), folder);
    ::close(fd);
    return error;
}

SystemError SyncToDisk(QFile &file)
{
    if (!file.flush())
        return FileError(QStringLiteral("flush"), file);
    if (::fsync(file.handle()) != 0)
        return LastSystemError(QStringLiteral("fsync"), file.fileName());
    return SystemError();
}

SystemError RenameReplacing(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return LastSystemError(QStringLiteral("rename"), from);
    return SyncFolder(QFileInfo(to).absolutePath());
}

SystemError RenameNoReplace(const QString &from, const QString &to, bool &taken)
{
    taken = false;
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) {
            taken = true;
            return SystemError();
        }
        if (errno != EINVAL && errno != ENOSYS)
            return LastSystemError(QStringLiteral("rename"), from);
        // A file system that cannot rename so: a new link fails just as
        // surely where the name is taken, and the old name then goes.
        if (::link(source.constData(), target.constData()) != 0) {
            taken = errno == EEXIST;
            return taken ? SystemError() : LastSystemError(QStringLiteral("link"), to);
        }
        ::unlink(source.constData());
    }
    return SyncFolder(QFileInfo(to).absolutePath());
}

SystemError MoveOpenFile(QFile &file, const QString &to, bool &moved)
{
    // Renamed only as long as it is that file, and checked afterwards: a
    // file swapped in at the last moment is the caller's to write over.
    moved = RenameReplacing(file.fileName(), to).Ok() && NameIsOpenFile(to, file);
    if (moved)
        file.close();
    return SystemError();
}

bool NameIsOpenFile(const QString &name, QFile &file)
{
    struct stat open {}, named {};
    if (!file.isOpen() || ::fstat(file.handle(), &open) != 0 ||
        ::lstat(QFile::encodeName(name).constData(), &named) != 0)
        return false;
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool HoldWhileWriting(QFile &file)
{
    // Released by the kernel when the writer closes the file or dies.
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

void RemoveIfAbandoned(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat open {}, named {};
    // Held while removed: a writer that opened it just now cannot take it
    // then, and makes another.
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(name.constData(), &named) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino)
        ::unlink(name.constData());
    ::close(fd);
}
