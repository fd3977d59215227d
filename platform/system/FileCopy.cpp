#include "platform/system/FileCopy.h"

#include "platform/TestSeams.h"
#include "platform/system/ReplacingFile.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif
#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool KernelCopyAllowed = true;

std::function<void()> &AfterCopy()
{
    static std::function<void()> hook;
    return hook;
}

#ifdef Q_OS_WIN
bool IdentityOf(HANDLE handle, FileIdentity *identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return false;
    identity->Device = info.dwVolumeSerialNumber;
    identity->File = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}
#else
bool IdentityOf(const struct stat &s, FileIdentity *identity)
{
    identity->Device = static_cast<quint64>(s.st_dev);
    identity->File = static_cast<quint64>(s.st_ino);
    return true;
}
#endif

enum class KernelCopyResult { Done, Failed, NotPossible };

// In-kernel copy: no round trip of the data through this process. Answers
// NotPossible when the kernel cannot do it for these files; nothing has been
// written then, and the caller falls back to plain reads and writes.
KernelCopyResult KernelCopy(QFile &in, QFile &out, QString *reason)
{
#ifdef Q_OS_LINUX
    if (!KernelCopyAllowed)
        return KernelCopyResult::NotPossible;
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0)
            return KernelCopyResult::Done;
        if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            return KernelCopyResult::NotPossible;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return KernelCopyResult::Failed;
    }
#else
    Q_UNUSED(in) Q_UNUSED(out) Q_UNUSED(reason)
    return KernelCopyResult::NotPossible;
#endif
}

bool StreamCopy(QFile &in, ReplacingFile &out, QString *reason)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *reason = in.errorString();
            return false;
        }
        if (n == 0)
            return true;
        if (!out.Write(QByteArrayView(buffer.constData(), n), reason))
            return false;
    }
}

#ifdef Q_OS_WIN
// Windows: nobody may write the file while it is copied (a writer that has
// it open makes the open fail; one that comes later is refused), so the copy
// is never torn. QFile would let writers in.
bool OpenSourceDenyingWriters(QFile &in, QString *reason)
{
    HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(in.fileName()).utf16()),
                                GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *reason = qt_error_string(static_cast<int>(GetLastError()));
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        *reason = QStringLiteral("_open_osfhandle failed");
        return false;
    }
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        *reason = in.errorString();
        return false;
    }
    return true;
}
#else
// Elsewhere there are no share modes; writers are kept away by the guard.
bool OpenSourceDenyingWriters(QFile &in, QString *reason)
{
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    return true;
}
#endif

#ifndef Q_OS_WIN
// The mode bits alone do not make the copy as private as the cache: a new
// file takes its creator's group (or a setgid folder's), whose members the
// cache's group bits were never meant for. The copy takes the cache's group;
// where the system does not allow that (the creator is not a member), it
// keeps its owner's bits only.
bool TakeSourceGroup(QFile &in, QFile &out, QString *reason)
{
    struct stat source {}, copy {};
    if (::fstat(in.handle(), &source) != 0 || ::fstat(out.handle(), &copy) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (copy.st_gid == source.st_gid || ::fchown(out.handle(), static_cast<uid_t>(-1), source.st_gid) == 0)
        return true;
    if (::fchmod(out.handle(), copy.st_mode & 0700) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
#endif

} // namespace

void SetKernelCopyForTesting(bool allowed)
{
    KernelCopyAllowed = allowed;
}

void SetAfterCopyHookForTesting(std::function<void()> hook)
{
    AfterCopy() = std::move(hook);
}

bool PathNamesFile(const QString &path, const FileIdentity &identity)
{
    FileIdentity now;
#ifdef Q_OS_WIN
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool known = IdentityOf(handle, &now);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return known && now == identity;
#else
    struct stat s {};
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 && IdentityOf(s, &now) && now == identity;
#endif
}

bool CopyFileReplacing(const QString &source, const QString &target, QString *reason, FileIdentity *copied)
{
    QString ignored;
    if (!reason)
        reason = &ignored;

    QFile in(source);
    if (!OpenSourceDenyingWriters(in, reason))
        return false;
    const qint64 size = in.size();
    FileIdentity identity;
#ifdef Q_OS_WIN
    if (!IdentityOf(reinterpret_cast<HANDLE>(_get_osfhandle(in.handle())), &identity)) {
        *reason = qt_error_string(static_cast<int>(GetLastError()));
        return false;
    }
#else
    struct stat opened {};
    if (::fstat(in.handle(), &opened) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    IdentityOf(opened, &identity);
#endif

    // The copy must not let anybody read what the cache keeps from them:
    // no more mode bits than the cache, and its group (TakeSourceGroup).
    // Windows has no mode bits; the copy takes its folder's access rules.
    std::optional<QFileDevice::Permissions> permissions;
#ifndef Q_OS_WIN
    permissions = in.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
#endif
    ReplacingFile out(target);
    if (!out.Open(permissions, reason))
        return false;
#ifndef Q_OS_WIN
    if (!TakeSourceGroup(in, out.File(), reason))
        return false;
#endif

    switch (KernelCopy(in, out.File(), reason)) {
    case KernelCopyResult::Done:
        break;
    case KernelCopyResult::Failed:
        return false;
    case KernelCopyResult::NotPossible:
        if (!StreamCopy(in, out, reason))
            return false;
        break;
    }
    if (!out.Commit(size, reason))
        return false;
    if (copied)
        *copied = identity;
    if (AfterCopy())
        AfterCopy()();
    return true;
}
