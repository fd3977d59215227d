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

    // How MoveOpenFile and WriteWhole name what they make.
    enum class Naming {
        // `name`, or where anything has that name (another run's file, a
        // folder, a link, which is never followed), the first free one of
        // its numbered names (NumberedName): never replacing anything. Each
        // name is taken in one step that nobody can come between (Linux:
        // renameat2 with RENAME_NOREPLACE, else a hard link; Windows:
        // MoveFileExW without MOVEFILE_REPLACE_EXISTING), so that of two
        // runs that want one name, one gets it and the other the next.
        Free,
        // `name`, replacing whatever has it: only for a file of the
        // caller's own, made with Free before.
        Replacing,
    };

    // Gives the open, whole `file`, named `from` in the folder, the name
    // `to` in the folder, or the first free one of its numbered names
    // (as Naming::Free); `moved` says whether that name now is that file (it
    // is closed then), `named` gets the name. A rename that cannot be made
    // (on Windows, another program holding the file), or a file swapped in
    // at the last moment, is no error: `moved` stays false, for the caller
    // to write the file whole instead. On Windows the file is closed for the
    // rename and open again for appending where it stays; only a file that
    // could not be reopened is an error, and it is then closed.
    SystemError MoveOpenFile(QFile &file, const QString &from, const QString &to, bool &moved, QString &named);

    // Writes a file in the folder whole, named as `naming` says (`named`
    // gets the name): `write` fills a new temporary file, which must then
    // hold `expectedSize` bytes, is flushed to the disk and given the name.
    // The temporary file is "." + `name` + "." + six random characters +
    // ".tmp", held by its writer while it is written.
    SystemError WriteWhole(const QString &name, Naming naming, const Readers &readers,
                           const std::function<SystemError(QFile &)> &write, qint64 expectedSize, QString &named);

    // Removes `name` from the folder, closing `file`, only while that name
    // still is `file`.
    void RemoveIfStillOpenFile(QFile &file, const QString &name);

    // Flushes the folder's entries (new names, renames) to the disk.
    SystemError Sync();

private:
    // Gives the whole temporary file `from` its name, as `naming` says.
    SystemError NameWholeFile(const QString &from, const QString &name, Naming naming, QString &named);

    QString m_path;
    int m_handle = -1;
};

// Something another thread may call to push what has been written to the
// open `file` through to the disk, for as long as `file` stays open; it
// answers whether that worked.
std::function<bool()> DataSyncOf(QFile &file);
