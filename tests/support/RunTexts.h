#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts a run shows and logs, written out here once rather than taken
// from the program, so that a test fails when the program's texts change.

extern const QString Repaired;      // the box after a repair that went well
extern const QString NotRepaired;   // the box after one that failed
extern const QString AlreadyRunning; // the guard is held elsewhere

// The run log's error report line.
QString ErrorLine(const QString &className, const QString &message);
// The entries that removing one update from every table logs, four a table.
QStringList RemoveUpdateLines(const QString &id);
// The entry that follows them for the n-th update of the list.
QString UpdateLine(int n, const QString &id);

// The text of each run log entry without its "[time] " stamp.
QStringList WithoutStamps(const QStringList &entries);
// The whole entries of a run log file ("[stamp] text" CR LF each, an entry
// holding line breaks spanning several lines), stamps cut off.
QStringList EntriesOf(const QByteArray &bytes);
// An unfinished file's bytes without the room made for entries still to
// come (the zero bytes it ends in while its run goes on, or after a kill).
QByteArray WithoutRoom(const QByteArray &unfinished);
// EntriesOf an unfinished file's bytes.
QStringList EntriesOfUnfinished(const QByteArray &bytes);
// What the run log has written so far, read from its unfinished file, stamps
// cut off; empty while there is no run log.
QStringList LoggedSoFar();
