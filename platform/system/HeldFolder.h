#pragma once

#include "platform/system/PrivateFiles.h"
#include "platform/system/SystemError.h"

#include <QFile>
#include <QString>

#include <functional>

// A folder kept hold of by an open handle, so that what the program makes
// in it stays in that folder whatever becomes of the folder's path: moved
// with its parent, the files stay beside each other; a link put at the
// path later leads nowhere new. Every file is named relative to the
// handle. On Windows, where a folder holding an open file cannot be moved
// or removed by others, the folder is reached by its path.
class HeldFolder
{
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    // Opens the folder `path` (with or without its trailing separator),
    // never through a link at its last part: that is refused ("Too many
    // levels of symbolic links"). With `create`, a missing folder is made,
    // the folders above it too, and its new entry is flushed to the disk.
    SystemError Open(const QString &path, bool create);
    bool IsOpen() const;
    // The path it was opened by, with its trailing separator; where it is
    // now may differ.
    const QString &Path() const { return m_path; }
    // Whether the folder was removed since it was opened (nothing new can
    // be made in it then).
    bool Removed() const;

    // Creates a new file `prefix` + six random characters + `suffix` in the
    // folder, as CreateUniqueFile does, readable by no more than `readers`
    // (the umask may take more away); `name` gets the file's name.
    SystemError CreateUniqueFile(QFile &file, QString &name, const QString &prefix, const QString &suffix,
                                 const Readers &readers);

    // Whether `name` in the folder is the very file `file` has open.
    bool Names(const QString &name, QFile &file) const;

    // Gives the open, whole `file`, named `from` in the folder, the name
    // `to` in the folder, as MoveOpenFile does; `moved` says whether `to`
    // now is that file (it is closed then).
    SystemError MoveOpenFile(QFile &file, const QString &from, const QString &to, bool &moved);

    // Writes the file `name` in the folder whole, as ReplacingFile does:
    // `write` fills a new temporary file, which must then hold
    // `expectedSize` bytes, is flushed to the disk and renamed over `name`.
    SystemError WriteWhole(const QString &name, const Readers &readers, const std::function<SystemError(QFile &)> &write,
                           qint64 expectedSize);

    // Removes `name` from the folder, closing `file`, only while that name
    // still is `file`.
    void RemoveIfStillOpenFile(QFile &file, const QString &name);

    // Flushes the folder's entries (new names, renames) to the disk.
    SystemError Sync();

private:
    QString m_path;
    int m_handle = -1;
};

// Something another thread may call to push what has been written to the
// open `file` through to the disk, for as long as `file` stays open; it
// answers whether that worked.
std::function<bool()> DataSyncOf(QFile &file);
