#include "platform/system/ReplacingFile.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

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
