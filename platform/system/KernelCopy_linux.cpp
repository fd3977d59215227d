#include "platform/system/FileCopySteps.h"

#include <cerrno>
#include <unistd.h>

SystemError KernelCopy(QFile &in, QFile &out, bool &done)
{
    done = false;
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0) {
            done = true;
            return SystemError();
        }
        // Not for these files (another file system, no support): the plain
        // reads and writes take over, as long as nothing has been written.
        if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            return SystemError();
        return LastSystemError(QStringLiteral("copy_file_range"), in.fileName());
    }
}
