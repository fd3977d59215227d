/*
 * Works on files in one folder through the descriptor that Open takes, which the other methods
 * need first; after that the path serves error texts and Path(), not lookups. WriteWhole is the
 * long route: CreateUniqueFile makes a temporary file, the caller's function fills it, and flush,
 * size check, NameWholeFile and Sync follow in that order. MoveOpenFile is the short one, giving a
 * file that is already written its new name. Both find a free name through RenameWithoutReplacing,
 * and both rely on Names to tell whether a name still belongs to the open file.
 */
#include "platform/system/HeldFolder.h"

#include "platform/system/FileSteps.h"
#include "platform/system/ReplacingFileSteps.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Encoded(const QString &name) { return QFile::encodeName(name); }

// Execute bits and Qt's ReadUser and WriteUser flags are not carried over. ReadOwner, WriteOwner
// and ReadGroup together give 0640, from which a umask of 077 leaves 0600.
mode_t ModeOf(const Readers &readers)
{
    mode_t mode = 0;
    const QFileDevice::Permissions p = readers.Permissions;
    if (p & QFileDevice::ReadOwner) mode |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) mode |= S_IWUSR;
    if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (p & QFileDevice::ReadOther) mode |= S_IROTH;
    if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
    return mode;
}

// Gives `from` the name `to`, both in the folder `handle`, only where nothing
// has that name: `taken` is set where something has it, with nothing changed.
SystemError RenameWithoutReplacing(int handle, const QString &folderPath, const QString &from, const QString &to,
                                   bool &taken)
{
    taken = false;
    const QByteArray source = Encoded(from), target = Encoded(to);
    if (::renameat2(handle, source.constData(), handle, target.constData(), RENAME_NOREPLACE) == 0)
        return SystemError();
    if (errno == EEXIST) {
        taken = true;
        return SystemError();
    }
    if (errno != EINVAL && errno != ENOSYS)
        return LastSystemError(QStringLiteral("rename"), folderPath + from);
    // A file system that cannot rename so (some network and FUSE ones): a
    // new link fails just as surely where the name is taken.
    if (::linkat(handle, source.constData(), handle, target.constData(), 0) != 0) {
        taken = errno == EEXIST;
        return taken ? SystemError() : LastSystemError(QStringLiteral("link"), folderPath + to);
    }
    // The old name goes last, so the file has at least one name throughout. If this step fails, it
    // is left with both.
    if (::unlinkat(handle, source.constData(), 0) != 0)
        return LastSystemError(QStringLiteral("unlink"), folderPath + from);
    return SystemError();
}

} // namespace

HeldFolder::~HeldFolder()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

SystemError HeldFolder::Open(const QString &path, bool create)
{
    // cleanPath drops a trailing separator, which matters for the open below: with "link/" the
    // system would follow the link in spite of O_NOFOLLOW.
    const QString clean = QDir::cleanPath(path);
    m_path = clean + QLatin1Char('/');
    if (create) {
        QDir().mkpath(QFileInfo(clean).absolutePath());
        // A failure here is not reported by itself: the folder often exists already, and where it
        // could not be made the open below fails and gives the reason.
        if (::mkdir(Encoded(clean).constData(), 0777) == 0) {
            // A folder made new is only there after a power loss once its
            // parent's entry is on the disk.
            if (SystemError error = SyncFolder(QFileInfo(clean).absolutePath()); !error.Ok())
                return error;
        }
    }
    const int handle = ::open(Encoded(clean).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
        struct stat s {};
        // ENOTDIR comes for a plain file at the path as well as for a link, so lstat decides which
        // message fits.
        if ((errno == ENOTDIR || errno == ELOOP) && ::lstat(Encoded(clean).constData(), &s) == 0 && S_ISLNK(s.st_mode))
            return SystemError(QStringLiteral("open"), clean, QStringLiteral("The folder is a link, which is never followed."));
        return LastSystemError(QStringLiteral("open"), clean);
    }
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = handle;
    return SystemError();
}

bool HeldFolder::IsOpen() const { return m_handle >= 0; }

// A removed folder that is still open has no links left. A folder never opened, or one that cannot
// be queried, counts as removed too.
bool HeldFolder::Removed() const
{
    struct stat s {};
    return m_handle < 0 || ::fstat(m_handle, &s) != 0 || s.st_nlink == 0;
}

SystemError HeldFolder::CreateUniqueFile(QFile &file, QString &name, const QString &prefix, const QString &suffix,
                                         const Readers &readers)
{
    const mode_t mode = ModeOf(readers);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + RandomNamePart() + suffix;
        // O_EXCL refuses a name that exists in any form, a dangling link included, so the file is
        // new. Just that refusal leads to another random name; other errors end the search at
        // once.
        const int fd = ::openat(m_handle, Encoded(name).constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return LastSystemError(QStringLiteral("open"), m_path + name);
        }
        // A negative Group means there is no group to compare. Otherwise the mask 0707 clears the
        // group's bits: 0640 becomes 0600, and 0664 becomes 0604.
        struct stat s {};
        // The creator's group is not the group that may read the source:
        // that group's bits go.
        if (readers.Group >= 0 && ::fstat(fd, &s) == 0 && qint64(s.st_gid) != readers.Group &&
            (s.st_mode & (S_IRGRP | S_IWGRP)) != 0)
            ::fchmod(fd, s.st_mode & 0707);
        // The QFile owns the descriptor only once this open succeeds, hence the close by hand on
        // failure. Opened this way it knows no file name, so `name` has to travel beside it.
        if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlinkat(m_handle, Encoded(name).constData(), 0);
            return FileError(QStringLiteral("open"), file);
        }
        return SystemError();
    }
    return SystemError(QStringLiteral("open"), m_path + prefix, QStringLiteral("every name tried is taken"));
}

bool HeldFolder::Names(const QString &name, QFile &file) const
{
    struct stat open {}, named {};
    if (!file.isOpen() || ::fstat(file.handle(), &open) != 0 ||
        ::fstatat(m_handle, Encoded(name).constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // Device and inode together identify a file, and an inode number is not reused while the file
    // is open, so a match cannot be a later file. A link at the name is not followed and fails the
    // regular-file test.
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

SystemError HeldFolder::MoveOpenFile(QFile &file, const QString &from, const QString &to, bool &moved, QString &named)
{
    // On this system each return is a success, also when the names run out; the caller has to look
    // at `moved`.
    moved = false;
    for (int number = 1; number <= FreeNameTries; ++number) {
        named = NumberedName(to, number);
        bool taken = false;
        // A rename that fails is the caller's to write over.
        if (!RenameWithoutReplacing(m_handle, m_path, from, named, taken).Ok())
            return SystemError();
        if (taken)
            continue;
        // Renamed while open, and checked afterwards: a file swapped in at
        // the last moment is the caller's to write over too.
        moved = Sync().Ok() && Names(named, file);
        // Where the move did not count, the file stays open, so that the caller can still read its
        // contents.
        if (moved)
            file.close();
        return SystemError();
    }
    return SystemError();
}

SystemError HeldFolder::WriteWhole(const QString &name, Naming naming, const Readers &readers,
                                   const std::function<SystemError(QFile &)> &write, qint64 expectedSize,
                                   QString &named)
{
    QFile temporary;
    QString temporaryName;
    SystemError error;
    // Held while it is written, so that a sweep of another run's start
    // leaves it alone; one that such a sweep took just before is another's.
    for (int attempt = 0; attempt < 10; ++attempt) {
        error = CreateUniqueFile(temporary, temporaryName, QLatin1Char('.') + name + QLatin1Char('.'),
                                 QStringLiteral(".tmp"), readers);
        if (!error.Ok())
            return error;
        // The hold comes before the check: a name checked first could still be swept away before
        // the hold was taken.
        if (HoldWhileWriting(temporary) && Names(temporaryName, temporary))
            break;
        temporary.close();
        // Set for the case that this was the last round. A later round overwrites it, and the
        // break leaves the success of CreateUniqueFile.
        error = SystemError(QStringLiteral("flock"), m_path + temporaryName,
                            QStringLiteral("Every temporary file was taken by another process"));
    }
    if (!error.Ok())
        return error;
    error = write(temporary);
    // The contents go to the disk before the rename, so that a power loss does not leave the final
    // name on a file whose data never arrived.
    if (error.Ok())
        error = SyncToDisk(temporary);
    if (error.Ok() && temporary.size() != expectedSize)
        error = SystemError(QStringLiteral("write"), m_path + temporaryName,
                            QStringLiteral("%1 of %2 bytes were written").arg(temporary.size()).arg(expectedSize));
    if (error.Ok())
        error = NameWholeFile(temporaryName, name, naming, named);
    // The temporary name is gone by now, so there is nothing to remove. If this flush fails, the
    // file still stands under `named` although an error is returned.
    if (error.Ok())
        return Sync();
    RemoveIfStillOpenFile(temporary, temporaryName);
    return error;
}

SystemError HeldFolder::NameWholeFile(const QString &from, const QString &name, Naming naming, QString &named)
{
    if (naming == Naming::Replacing) {
        named = name;
        if (::renameat(m_handle, Encoded(from).constData(), m_handle, Encoded(name).constData()) != 0)
            return LastSystemError(QStringLiteral("rename"), m_path + from);
        return SystemError();
    }
    for (int number = 1; number <= FreeNameTries; ++number) {
        named = NumberedName(name, number);
        bool taken = false;
        // Only a taken name goes on to the next number: with the first two taken, the third pass
        // returns and `named` holds the third name.
        if (const SystemError error = RenameWithoutReplacing(m_handle, m_path, from, named, taken); !error.Ok() || !taken)
            return error;
    }
    return SystemError(QStringLiteral("rename"), m_path + name, QStringLiteral("every free name tried is taken"));
}

void HeldFolder::RemoveIfStillOpenFile(QFile &file, const QString &name)
{
    // Asked before the close, since Names needs the open descriptor and answers false for a closed
    // file.
    const bool same = Names(name, file);
    file.close();
    if (same)
        ::unlinkat(m_handle, Encoded(name).constData(), 0);
}

SystemError HeldFolder::Sync()
{
    if (::fsync(m_handle) != 0)
        return LastSystemError(QStringLiteral("fsync"), m_path);
    return SystemError();
}

std::function<bool()> DataSyncOf(QFile &file)
{
    // Only the descriptor's number is kept. After `file` is closed the system may give that number
    // to another file, which a late call would then flush instead.
    const int fd = file.handle();
    return [fd] { return ::fdatasync(fd) == 0; };
}
