#include "platform/system/FileSteps.h"

#include "platform/system/Win32Path.h"

#include <QFileInfo>

#include <windows.h>

SystemError SyncToDisk(QFile &file)
{
    if (!file.flush())
        return FileError(QStringLiteral("flush"), file);
    // A QFile opened by name gives no native handle; a second one on the
    // same file flushes the same data.
    const QString native = Win32LongPath(file.fileName());
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastSystemError(QStringLiteral("CreateFileW"), file.fileName());
    SystemError error;
    if (!FlushFileBuffers(h))
        error = LastSystemError(QStringLiteral("FlushFileBuffers"), file.fileName());
    CloseHandle(h);
    return error;
}

SystemError RenameReplacing(const QString &from, const QString &to)
{
    const QString nativeFrom = Win32LongPath(from), nativeTo = Win32LongPath(to);
    // A virus scanner or an indexer opens a new file for a moment and the
    // rename is refused meanwhile.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<LPCWSTR>(nativeFrom.utf16()), reinterpret_cast<LPCWSTR>(nativeTo.utf16()),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return SystemError();
        const DWORD error = GetLastError();
        if (attempt == 9 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return SystemError(QStringLiteral("MoveFileExW"), from, SystemErrorText(static_cast<int>(error)));
        Sleep(50);
    }
}

SystemError RenameNoReplace(const QString &from, const QString &to, bool &taken)
{
    taken = false;
    const QString nativeFrom = Win32LongPath(from), nativeTo = Win32LongPath(to);
    // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is
    // taken, in the same step as the rename.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<LPCWSTR>(nativeFrom.utf16()), reinterpret_cast<LPCWSTR>(nativeTo.utf16()),
                        MOVEFILE_WRITE_THROUGH))
            return SystemError();
        const DWORD error = GetLastError();
        // A folder at the name is refused as access denied, which is also
        // what a scanner holding the new file gives for a moment.
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
            (error == ERROR_ACCESS_DENIED &&
             GetFileAttributesW(reinterpret_cast<LPCWSTR>(nativeTo.utf16())) != INVALID_FILE_ATTRIBUTES)) {
            taken = true;
            return SystemError();
        }
        if (attempt == 9 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED))
            return SystemError(QStringLiteral("MoveFileExW"), from, SystemErrorText(static_cast<int>(error)));
        Sleep(50);
    }
}

SystemError MoveOpenFile(QFile &file, const QString &to, bool &moved)
{
    // Only this moment is it closed, and so open to others.
    file.close();
    moved = RenameReplacing(file.fileName(), to).Ok();
    if (moved)
        return SystemError();
    // Another program that reads the file as it grows (PowerShell's
    // Get-Content -Wait) shares reading and writing but not deleting, and so
    // no rename can succeed while it looks: the caller writes `to` whole
    // from the file's contents instead.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return FileError(QStringLiteral("open"), file);
    return SystemError();
}

bool NameIsOpenFile(const QString &name, QFile &)
{
    return QFileInfo::exists(name);
}
