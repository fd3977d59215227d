/*
 * Leaves a file's readers to its folder's access rules: ReadersOf allows all, and CommonReaders
 * narrows by permissions alone.
 */
#include "platform/system/PrivateFiles.h"

#include <QDir>

QString PrivateStateFolder(const QString &, bool)
{
    // Below the user's profile, which others cannot write.
    return QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/'));
}

bool OthersMayRead(const QString &)
{
    return false;
}

Readers ReadersOf(const QString &)
{
    return Readers();
}

Readers CommonReaders(const Readers &a, const Readers &b)
{
    // `Group` stays -1, whatever `a` and `b` hold.
    Readers common;
    common.Permissions = a.Permissions & b.Permissions;
    return common;
}
