/*
 * Puts GetLastError() codes into words through Qt; ask before another system call replaces the
 * code.
 */
#include "platform/system/SystemError.h"

#include <windows.h>

QString SystemErrorText(int code)
{
    return qt_error_string(code);
}

SystemError LastSystemError(const QString &call, const QString &path)
{
    return SystemError(call, path, SystemErrorText(static_cast<int>(GetLastError())));
}
