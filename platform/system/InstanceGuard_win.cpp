#include "platform/system/InstanceGuard.h"

#include <windows.h>

GuardResult CreateNamedGuard(const QString &name, GuardHandle &handle, QString *reason)
{
    // A product started in another session (a service, another user logged
    // on) may hold the guard in the global namespace. Only looked at: a
    // guard created there by this tool would need a right it may not have.
    const QString global = QStringLiteral("Global\\") + name;
    if (HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, reinterpret_cast<LPCWSTR>(global.utf16()))) {
        CloseHandle(other);
        handle = 0;
        return GuardResult::AlreadyHeld;
    }
    // It exists, but is not ours to open: somebody holds it all the same.
    if (GetLastError() == ERROR_ACCESS_DENIED) {
        handle = 0;
        return GuardResult::AlreadyHeld;
    }

    HANDLE h = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name.utf16()));
    const DWORD error = GetLastError();
    handle = reinterpret_cast<GuardHandle>(h);
    if (h == nullptr) {
        if (reason)
            *reason = QStringLiteral("error %1").arg(error);
        return GuardResult::Failed;
    }
    return error == ERROR_SUCCESS ? GuardResult::Owned : GuardResult::AlreadyHeld;
}

void ReleaseNamedGuard(GuardHandle handle) noexcept
{
    if (handle == 0)
        return;
    ReleaseMutex(reinterpret_cast<HANDLE>(handle));
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}
