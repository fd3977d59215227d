#include "platform/system/InstanceGuard.h"

#include <windows.h>

SystemError CreateNamedGuard(const QString &name, GuardHandle &handle, bool &owned)
{
    handle = 0;
    owned = false;
    // A product started in another session (a service, another user logged
    // on) may hold the guard in the global namespace. Only looked at: a
    // guard created there by this tool would need a right it may not have.
    const QString global = QStringLiteral("Global\\") + name;
    if (HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, reinterpret_cast<LPCWSTR>(global.utf16()))) {
        CloseHandle(other);
        return SystemError();
    }
    // It exists, but is not ours to open: somebody holds it all the same.
    if (GetLastError() == ERROR_ACCESS_DENIED)
        return SystemError();

    HANDLE h = CreateMutexW(nullptr, TRUE, reinterpret_cast<LPCWSTR>(name.utf16()));
    const DWORD error = GetLastError();
    handle = reinterpret_cast<GuardHandle>(h);
    if (h == nullptr)
        return SystemError(QStringLiteral("CreateMutexW"), name, SystemErrorText(static_cast<int>(error)));
    owned = error == ERROR_SUCCESS;
    return SystemError();
}

void ReleaseNamedGuard(GuardHandle handle) noexcept
{
    if (handle == 0)
        return;
    ReleaseMutex(reinterpret_cast<HANDLE>(handle));
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}
