/*
 * Builds the paths and names of the update cache, its backups and the run logs, and the patterns
 * that recognise those names again. A name and its pattern must change together, or existing files
 * are no longer matched.
 */
#include "workflow/ProductPaths.h"

#include "platform/system/ProgramFile.h"
#include "platform/system/TimeStamps.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// FileDateTimeStamp's form.
const QString StampPattern = QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}");
const QString RunLogPrefix = QStringLiteral("Sorvik_");

} // namespace

QString UpdateCachePathIn(const QString &programFolder)
{
    // Appended as it stands, so programFolder must already end with a separator.
    return programFolder + QDir::toNativeSeparators(QStringLiteral("db/Updatecache.fdb"));
}

QString UpdateCacheBackupPathFor(const QString &cachePath, const QString &stamp)
{
    return ChangeFileExt(cachePath, QStringLiteral(".before_repair_on_") + stamp);
}

QString UpdateCacheBackupNamePattern(const QString &cachePath)
{
    // The empty stamp leaves just the fixed part of the name, escaped so that its dots match only
    // dots.
    return QRegularExpression::escape(QFileInfo(UpdateCacheBackupPathFor(cachePath, QString())).fileName()) +
           StampPattern;
}

QString RunLogFolder(const QString &programFolder)
{
    return programFolder + QStringLiteral("log") + QDir::separator();
}

QString RunLogFileName()
{
    return RunLogPrefix + FileDateTimeStamp() + QStringLiteral(".log");
}

QString RunLogNamePattern()
{
    // The optional number takes "_1" or "_12", but not "_0" or "_01".
    return RunLogPrefix + StampPattern + QStringLiteral("(?:_[1-9][0-9]*)?\\.log");
}

QString UnfinishedRunLogPrefix()
{
    return RunLogPrefix + FileDateTimeStamp() + QLatin1Char('_');
}
