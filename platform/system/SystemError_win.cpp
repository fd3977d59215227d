#include "platform/system/SystemError.h"

#include <windows.h>

SystemError LastSystemError(const QString &call, const QString &path)
{
    return SystemError(call, path, qt_error_string(static_cast<int>(GetLastError())));
}
