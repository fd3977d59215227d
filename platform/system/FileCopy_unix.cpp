/*
 * Does the Unix steps of a copy, working on open descriptors so that a file swapped in at a path
 * midway does not change what is read or given access. CopyFileReplacing opens the source, creates
 * its temporary file with the owner's bits, moves the data, and calls TakeSourceGroup last.
 */
#include "platform/system/FileCopySteps.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity IdentityOf(const struct stat &s)
{
    FileIdentity identity;
    identity.Device = static_cast<quint64>(s.st_dev);
    identity.File = static_cast<quint64>(s.st_ino);
    return identity;
}

// The process's umask, which narrows the copy as it narrows every file the
// process makes. Linux shows it; elsewhere it is read by setting it for a
// moment, to a value that could only narrow a file made meanwhile.
mode_t CreationMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // A blank line still holds its newline, so an empty result means the end of the file.
        for (QByteArray line; !(line = status.readLine()).isEmpty();) {
            bool ok = false;
            if (line.startsWith("Umask:")) {
                // The mask is written in octal: "0022" is read as 18, which is 022.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

} // namespace

SystemError OpenCopySource(QFile &in, FileIdentity &identity)
{
    if (!in.open(QIODevice::ReadOnly))
        return FileError(QStringLiteral("open"), in);
    struct stat opened {};
    if (::fstat(in.handle(), &opened) != 0)
        return LastSystemError(QStringLiteral("fstat"), in.fileName());
    identity = IdentityOf(opened);
    return SystemError();
}

std::optional<FileIdentity> IdentityOfPath(const QString &path)
{
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return std::nullopt;
    return IdentityOf(s);
}

std::optional<QFileDevice::Permissions> CopyPermissions(const QFile &)
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

SystemError TakeSourceGroup(QFile &in, QFile &out)
{
    struct stat source {}, copy {};
    if (::fstat(in.handle(), &source) != 0 || ::fstat(out.handle(), &copy) != 0)
        return LastSystemError(QStringLiteral("fstat"), in.fileName());
    // An owner of -1 leaves the owner as it is; fchown() is tried only where the groups differ.
    const bool sameGroup =
        copy.st_gid == source.st_gid || ::fchown(out.handle(), static_cast<uid_t>(-1), source.st_gid) == 0;
    // A source of 0664 under a umask of 022 gives 0644 with the source's group and 0600 without
    // it. Set-ID and sticky bits are masked off either way.
    const mode_t bits = source.st_mode & (sameGroup ? 0777 : 0700) & ~CreationMask();
    if (::fchmod(out.handle(), bits) != 0)
        return LastSystemError(QStringLiteral("fchmod"), in.fileName());
    return SystemError();
}
