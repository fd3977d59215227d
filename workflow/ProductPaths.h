#pragma once

#include <QString>

// Where a run finds and leaves its files in the product folder. Every name a
// run makes is a fixed prefix and the local time's stamp in
// FileDateTimeStamp's form ("yyyy-MM-dd_hh-mm-ss"); where that name is taken,
// a free one after it (the backup "…_2", "…_3": FreeNameCandidate; a run log
// "Sorvik_<stamp>_2.log": NumberedName). The leftover sweeps
// rely on that rule: they remove only what matches it exactly.

// The update cache below `programFolder` (with its trailing separator):
// "db/Updatecache.fdb".
QString UpdateCachePathIn(const QString &programFolder);

// The backup of the update cache at `cachePath` made at `stamp`:
// "Updatecache.before_repair_on_<stamp>" beside it. With an empty stamp, the
// prefix that every backup's name shares.
QString UpdateCacheBackupPathFor(const QString &cachePath, const QString &stamp);
// The names UpdateCacheBackupPathFor gives the cache at `cachePath` with any
// stamp, as a regular expression matched whole.
QString UpdateCacheBackupNamePattern(const QString &cachePath);

// The run log's folder below `programFolder` ("log/", with its trailing
// separator), and the name of a run log saved now: "Sorvik_<stamp>.log".
QString RunLogFolder(const QString &programFolder);
QString RunLogFileName();
// The names RunLogFileName gives at any stamp, or a free one after it, as a
// regular expression matched whole.
QString RunLogNamePattern();
// How the unfinished file of a run started now begins: "Sorvik_<stamp>_".
QString UnfinishedRunLogPrefix();
