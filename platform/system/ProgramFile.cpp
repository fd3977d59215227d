/*
 * Derives the program's paths from one source, the override if set, else Qt's answer;
 * ProgramFolder builds on ProgramFilePath, so an override moves both.
 */
#include "platform/system/ProgramFile.h"

#include "platform/TestSeams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
QString &Override()
{
    static QString path;
    return path;
}
} // namespace

QString ProgramFilePath()
{
    // In the system's own form: every path the program shows is made from it.
    return QDir::toNativeSeparators(Override().isEmpty() ? QCoreApplication::applicationFilePath() : Override());
}

QString ProgramFolder()
{
    QString folder = QFileInfo(ProgramFilePath()).absolutePath();
    // A root folder already ends in a slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return QDir::toNativeSeparators(folder);
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    const qsizetype lastSeparator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name does not count: in "/a.b/c" the dot is at 2, the separator at 4, so
    // the extension is appended.
    const qsizetype cut = dot > lastSeparator ? dot : path.size();
    return path.left(cut) + extension;
}

void SetProgramFilePathForTesting(const QString &path)
{
    // An empty path brings back Qt's answer.
    Override() = path;
}
