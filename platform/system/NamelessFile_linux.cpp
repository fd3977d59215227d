/*
 * Makes a file that has no name in any folder and links it to one later. Both steps reach the file
 * through its descriptor, so it must stay open until NameNamelessFile has run: closed before that,
 * it is gone. No error with `created` false tells the caller to use a named temporary file.
 */
#include "platform/system/FileSteps.h"
#include "platform/system/ReplacingFileSteps.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(QFileDevice::Permissions p)
{
    const struct {
        QFileDevice::Permission permission;
        mode_t bit;
    } bits[] = {{QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR},
                {QFileDevice::ExeOwner, S_IXUSR}, {QFileDevice::ReadGroup, S_IRGRP},
                {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
                {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH},
                {QFileDevice::ExeOther, S_IXOTH}};
    // Owner read and write with group read give 0400 | 0200 | 0040 = 0640; a flag without a row
    // adds nothing.
    mode_t mode = 0;
    for (const auto &b : bits)
        if (p.testFlag(b.permission))
            mode |= b.bit;
    return mode;
}

QByteArray ProcPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

} // namespace

SystemError CreateNamelessFile(QFile &file, const QString &folder, std::optional<QFileDevice::Permissions> permissions,
                               bool &created)
{
    created = false;
    const mode_t mode = permissions ? ModeOf(*permissions) : 0666;
    // The umask still takes bits from `mode`. O_EXCL stays out: with O_TMPFILE it would forbid
    // naming the file later.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        // A file system without nameless files (or a kernel before 3.11):
        // the named temporary file does instead.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return SystemError();
        return LastSystemError(QStringLiteral("open"), folder);
    }
    // Named later through /proc, which only a process with the capability
    // to link any descriptor can do without: none, and the file could not
    // be named at all.
    if (::access(ProcPath(fd).constData(), F_OK) != 0) {
        ::close(fd);
        return SystemError();
    }
    // Once this succeeds `file` owns the descriptor; until then it has to be closed here.
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileError(QStringLiteral("open"), file);
    }
    created = true;
    return SystemError();
}

SystemError NameNamelessFile(QFile &file, const QString &name, bool &taken)
{
    taken = false;
    const QByteArray to = QFile::encodeName(name);
    // The /proc entry is a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open file
    // itself. linkat never replaces an existing name: that sets `taken` without an error.
    if (::linkat(AT_FDCWD, ProcPath(file.handle()).constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) != 0) {
        taken = errno == EEXIST;
        return taken ? SystemError() : LastSystemError(QStringLiteral("linkat"), name);
    }
    return SyncFolder(QFileInfo(name).absolutePath());
}
