#include "platform/system/Descriptors.h"

#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

void RaiseOpenFileLimit() noexcept
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

SystemError RequireFreeFiles(int count)
{
    // Opened for real and closed again: what the run will meet, whatever
    // else has descriptors open.
    std::vector<int> opened;
    int error = 0;
    while (static_cast<int>(opened.size()) < count) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            break;
        }
        opened.push_back(fd);
    }
    for (const int fd : opened)
        ::close(fd);
    if (error == 0)
        return SystemError();
    struct rlimit limit {};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const QString reason = SystemErrorText(error);
    return SystemError(QStringLiteral("open"), QString(), reason,
                       QStringLiteral("%1: only %2 more files can be opened, the run needs %3 (the limit of open "
                                      "files is %4: ulimit -n)")
                           .arg(reason)
                           .arg(opened.size())
                           .arg(count)
                           .arg(limit.rlim_cur == RLIM_INFINITY ? QStringLiteral("unlimited")
                                                                : QString::number(limit.rlim_cur)));
}
