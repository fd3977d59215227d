/*
 * Does the Windows steps of a copy. The source is opened with CreateFileW, which lets the share
 * mode be chosen, and the handle is then wrapped in a C descriptor and passed to the QFile, which
 * closes it in the end. Identities are read from handles, and the two access steps have nothing to
 * do.
 */
#include "platform/system/FileCopySteps.h"

#include "platform/system/Win32Path.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Takes an invalid handle as a failure, so IdentityOfPath can pass on what CreateFileW gave it
// unchecked.
bool IdentityOf(HANDLE handle, FileIdentity &identity)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return false;
    identity.Device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 2 give
    // 0x100000002.
    identity.File = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

} // namespace

SystemError OpenCopySource(QFile &in, FileIdentity &identity)
{
    const QString native = Win32LongPath(in.fileName());
    HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastSystemError(QStringLiteral("CreateFileW"), in.fileName());
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        // No descriptor has taken the handle over yet, so it is closed directly; further down,
        // _close() closes both.
        CloseHandle(handle);
        return SystemError(QStringLiteral("_open_osfhandle"), in.fileName(), QStringLiteral("_open_osfhandle failed"));
    }
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return FileError(QStringLiteral("open"), in);
    }
    if (!IdentityOf(handle, identity))
        return LastSystemError(QStringLiteral("GetFileInformationByHandle"), in.fileName());
    return SystemError();
}

std::optional<FileIdentity> IdentityOfPath(const QString &path)
{
    const QString native = Win32LongPath(path);
    // Asking for no access and sharing everything lets the identity be read while others have the
    // file open. Backup semantics let a folder be opened too.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FileIdentity identity;
    const bool known = IdentityOf(handle, identity);
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return known ? std::optional<FileIdentity>(identity) : std::nullopt;
}

std::optional<QFileDevice::Permissions> CopyPermissions(const QFile &)
{
    return std::nullopt;
}

SystemError TakeSourceGroup(QFile &, QFile &)
{
    return SystemError();
}
