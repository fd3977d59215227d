/*
 * Judges and narrows access by Unix mode bits and group ids. PrivateStateFolder goes down its path
 * one level at a time, as mkdir makes only the last part of a path, and a level that fails ends it
 * with an empty answer. What ReadersOf finds can be combined by CommonReaders, which only ever
 * takes permissions away.
 */
#include "platform/system/PrivateFiles.h"

#include "platform/system/HomeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// One folder level made private to the user (where `make`); an existing
// one must be a real folder (not a link).
bool PrivateFolderLevel(const QString &path, bool make)
{
    const QByteArray name = QFile::encodeName(path);
    // EEXIST passes because lstat below still has to find a real folder there.
    if (make && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat s {};
    return ::lstat(name.constData(), &s) == 0 && S_ISDIR(s.st_mode);
}

} // namespace

QString PrivateStateFolder(const QString &program, bool make)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = HomeFolder();
        if (home.isEmpty() || QDir(home).isRoot())
            return QString();
        if (!PrivateFolderLevel(home + QStringLiteral("/.local"), make))
            return QString();
        base = home + QStringLiteral("/.local/state");
    }
    base = QDir::cleanPath(base);
    const QString folder = base + QLatin1Char('/') + program;
    if (!PrivateFolderLevel(base, make) || !PrivateFolderLevel(folder, make))
        return QString();
    struct stat s {};
    // An existing folder keeps its own mode, so the 0700 given to mkdir proves nothing: 0755
    // passes here, 0775 does not.
    if (::lstat(QFile::encodeName(folder).constData(), &s) != 0 || (s.st_mode & 022) != 0)
        return QString();
    return folder + QLatin1Char('/');
}

bool OthersMayRead(const QString &path)
{
    return QFile::permissions(path).testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

Readers ReadersOf(const QString &path)
{
    Readers readers;
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0) {
        readers.Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        return readers;
    }
    readers.Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Write goes along with read, whatever the file's own write bits: 0640 gives owner and group
    // both, others none.
    if (s.st_mode & S_IRGRP)
        readers.Permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    if (s.st_mode & S_IROTH)
        readers.Permissions |= QFileDevice::ReadOther | QFileDevice::WriteOther;
    readers.Group = s.st_gid;
    return readers;
}

Readers CommonReaders(const Readers &a, const Readers &b)
{
    Readers common;
    common.Permissions = a.Permissions & b.Permissions;
    // Groups 100 and 200 leave no group access; a group of -1 sets no condition, and the known one
    // is kept.
    if (a.Group >= 0 && b.Group >= 0 && a.Group != b.Group)
        common.Permissions &= ~(QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    common.Group = a.Group >= 0 ? a.Group : b.Group;
    return common;
}
