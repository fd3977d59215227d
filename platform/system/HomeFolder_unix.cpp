/*
 * Tries HOME first, then the password entry of the effective user.
 */
#include "platform/system/HomeFolder.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    // sysconf answers -1 when it has no figure; 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    // A user without an entry gives result 0 with a null `found`, so both are tested.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return QString();
    const QString recorded = QFile::decodeName(found->pw_dir);
    return QDir::isAbsolutePath(recorded) ? QDir::cleanPath(recorded) : QString();
}
