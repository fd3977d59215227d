#include "workflow/RunLog.h"

#include "platform/system/Exceptions.h"
#include "platform/system/TextFiles.h"
#include "platform/system/TimeStamps.h"

#include <QDir>
#include <QFileInfo>

QStringList *LogList = nullptr;

void CreateRunLog()
{
    if (!LogList)
        LogList = new QStringList;
}

void AppendToRunLog(const QString &message)
{
    if (!LogList)
        return;
    LogList->append(QLatin1Char('[') + LogTimeStamp(QTime::currentTime()) + QStringLiteral("] ") + message);
}

QString RunLogFolder(const QString &programFolder)
{
    return programFolder + QStringLiteral("log") + QDir::separator();
}

QString RunLogFileName()
{
    return QStringLiteral("Sorvik_") + FileDateTimeStamp() + QStringLiteral(".log");
}

void SaveRunLog(const QString &programFolder)
{
    if (!LogList)
        return;
    if (!LogList->isEmpty()) {
        const QString folder = RunLogFolder(programFolder);
        if (!QDir().mkpath(folder)) {
            const QFileInfo inTheWay(QDir::cleanPath(folder));
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\".%2")
                                    .arg(folder, inTheWay.exists() && !inTheWay.isDir()
                                                     ? QStringLiteral(" A file of that name is in the way.")
                                                     : QString()));
        }
        SaveTextFileLines(folder + RunLogFileName(), *LogList);
    }
    delete LogList;
    LogList = nullptr;
}
