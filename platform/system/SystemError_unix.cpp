/*
 * Puts errno into words; ask right after the failure, before another call overwrites it.
 */
#include "platform/system/SystemError.h"

#include <cerrno>
#include <cstring>

QString SystemErrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

SystemError LastSystemError(const QString &call, const QString &path)
{
    return SystemError(call, path, SystemErrorText(errno));
}
