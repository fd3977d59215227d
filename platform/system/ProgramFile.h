#pragma once

#include <QString>

// The full path of the running program file, in the system's own form
// (backslashes on Windows).
QString ProgramFilePath();

// The program file's folder, in the same form, with a trailing separator.
QString ProgramFolder();

// `path` with the extension of its file name (the last dot and what follows,
// if any) replaced by `extension`, which brings its own dot or none at all.
QString ChangeFileExt(const QString &path, const QString &extension);

