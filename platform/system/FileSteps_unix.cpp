#include "platform/system/FileSteps.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
