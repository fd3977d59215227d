/*
 * Compares the device and inode of the regular files open in this process with `identity`, ending
 * at the first match. Finding none answers false only if the engine is mapped here; otherwise the
 * question stays open.
 */
#include "platform/system/OpenFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {
// The engine is a plugin of the client, loaded where it attaches.
bool EngineInProcess()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libEngine");
}
} // namespace

std::optional<bool> ProcessHoldsFile(const FileIdentity &identity)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return std::nullopt;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat s {};
        // stat follows the entry to the open file itself, even one renamed since.
        if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &s) == 0 && S_ISREG(s.st_mode) &&
            quint64(s.st_dev) == identity.Device && quint64(s.st_ino) == identity.File)
            return true;
    }
    if (!EngineInProcess())
        return std::nullopt;
    return false;
}
