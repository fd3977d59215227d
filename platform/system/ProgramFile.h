#pragma once

#include <QString>

// The full path of the running program file.
QString ProgramFilePath();

// The program file's folder, with a trailing separator.
QString ProgramFolder();

// `path` with the extension of its file name (the last dot and what follows,
// if any) replaced by `extension`, which brings its own dot or none at all.
QString ChangeFileExt(const QString &path, const QString &extension);

