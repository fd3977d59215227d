#pragma once

#include <QString>

// The form of `path` to hand to a Win32 file call, so that it works past
// MAX_PATH (260 characters) on a Windows without the long-paths setting,
// the default. Only text is worked on, the same on every platform, so that
// it can be checked anywhere.
//
// An absolute path (`C:\…`, or `\\server\share\…`) gets the extended-length
// prefix (`\\?\C:\…`, `\\?\UNC\server\share\…`). The prefix turns off
// Windows' own reading of the path, so that reading is done here: both
// separators are taken and backslashes given, repeated separators merged,
// `.` dropped and `..` resolved, never above the drive's root or the share.
// A path already in a device form (`\\?\…`, `\\.\…`) only gets backslashes.
// Anything else (relative, `C:name`, `\name` without its drive) cannot take
// the prefix and only gets backslashes: Windows resolves it against the
// current folder, within MAX_PATH.
QString Win32LongPath(const QString &path);
