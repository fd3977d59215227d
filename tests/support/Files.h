#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// What several suites ask of the files a run leaves behind.

// SHA-256 of a file's bytes; empty when it cannot be read.
QByteArray Digest(const QString &path);
QByteArray ReadAll(const QString &path);
// Every name in a folder, hidden ones included, sorted.
QStringList FolderEntries(const QString &folder);
// The file names a stamp of the next `seconds` seconds can give:
// prefix + "yyyy-mm-dd_hh-nn-ss" + suffix, starting with this second.
QStringList NamesOfTheNextSeconds(const QString &prefix, const QString &suffix, int seconds);

// The name of the update cache's backup made at `stamp`, as the program names
// it; with no stamp, the start that every backup's name shares.
QString BackupName(const QString &stamp = QString());

// Lets GoogleTest print a QString as text in its failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
