#include "platform/system/SystemError.h"

#include <cerrno>
#include <cstring>

SystemError LastSystemError(const QString &call, const QString &path)
{
    return SystemError(call, path, QString::fromLocal8Bit(std::strerror(errno)));
}
