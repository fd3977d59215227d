/*
 * Reads back what a run left on disk, and works out the stamped names to look for there. A file
 * that cannot be read gives empty bytes, not an error; Digest still tells it from an empty file,
 * whose hash is 32 bytes.
 */
#include "tests/support/Files.h"

#include "workflow/ProductPaths.h"
#include "workflow/umain.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString BackupName(const QString &stamp)
{
    return QFileInfo(UpdateCacheBackupPathFor(QStringLiteral("Updatecache.fdb"), stamp)).fileName();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList NamesOfTheNextSeconds(const QString &prefix, const QString &suffix, int seconds)
{
    // Read once, so the names are consecutive: 3 seconds from 10:00:59 give 10-00-59, 10-01-00 and
    // 10-01-01.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    for (int s = 0; s < seconds; ++s)
        names << prefix + now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + suffix;
    return names;
}
