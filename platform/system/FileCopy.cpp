#include "platform/system/FileCopy.h"

#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace {

// In-kernel copy: no round trip of the data through this process.
// Answers false when the kernel cannot do it for these files (then nothing
// has been written yet and the caller falls back to plain reads and writes).
bool KernelCopy(QFile &in, QSaveFile &out, qint64 &copied, QString *reason)
{
#ifdef Q_OS_LINUX
    copied = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
        if (n > 0) {
            copied += n;
            continue;
        }
        if (n == 0)
            return true;
        if (copied == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            return false;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        copied = -1;
        return true;
    }
#else
    Q_UNUSED(in) Q_UNUSED(out) Q_UNUSED(copied) Q_UNUSED(reason)
    return false;
#endif
}

bool StreamCopy(QFile &in, QSaveFile &out, QString *reason)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            *reason = in.errorString();
            return false;
        }
        if (n == 0)
            return true;
        if (out.write(buffer.constData(), n) != n) {
            *reason = out.errorString();
            return false;
        }
    }
}

} // namespace

bool CopyFileReplacing(const QString &source, const QString &target, QString *reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *reason = out.errorString();
        return false;
    }

    qint64 copied = 0;
    bool ok;
    if (KernelCopy(in, out, copied, reason))
        ok = copied >= 0;
    else
        ok = StreamCopy(in, out, reason);
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *reason = out.errorString();
        return false;
    }
    return true;
}
