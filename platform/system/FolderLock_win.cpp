#include "platform/system/FolderLock.h"

#include "platform/system/Win32Path.h"

#include <QDir>

#include <windows.h>

SystemError FolderLock::Take(const QString &folder, bool &owned)
{
    Release();
    owned = false;
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("Sorvik.lock")));
    // No sharing at all: a second open, by anybody, fails while this handle
    // lives. Deleted on close, so it goes with its holder, who may have been
    // killed; a link at the name is the file opened and deleted, never its target.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(Win32LongPath(path).utf16()), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Held by another run: that is an answer, not a failure.
        if (error == ERROR_SHARING_VIOLATION)
            return SystemError();
        SetLastError(error);
        const SystemError failed = LastSystemError(QStringLiteral("CreateFileW"), path);
        return SystemError(failed.Call(), path, failed.Reason(), path + QStringLiteral(": ") + failed.Reason());
    }
    m_handle = reinterpret_cast<std::intptr_t>(h);
    owned = true;
    return SystemError();
}

void FolderLock::Release() noexcept
{
    if (m_handle == -1)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}
