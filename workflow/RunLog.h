#pragma once

#include <QString>
#include <QStringList>

// The run's one record of what it did: time-stamped lines kept in memory and
// written to "log/Sorvik_<date>_<time>.log" beside the program when it ends.
// Absent until start-up creates it; until then appending does nothing.
extern QStringList *LogList;

void CreateRunLog();

// "[hh:nn:ss:zzz] <message>", or nothing while the run log is absent.
void AppendToRunLog(const QString &message);

// Writes the run log below `programFolder` (with its trailing separator) when it
// holds anything, then destroys it. Throws EFCreateError when the folder or the
// file cannot be made; the run log then still exists, so the failure can be
// recorded in it.
void SaveRunLog(const QString &programFolder);

// The folder and the file name that a save now would use.
QString RunLogFolder(const QString &programFolder);
QString RunLogFileName();
