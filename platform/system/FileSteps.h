#pragma once

#include "platform/system/SystemError.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// The steps a file that must be whole is made of, each checked, each
// answering a SystemError that reads as the system's reason: ReplacingFile
// puts them together, and the run log and the backup's copy take some of
// them on their own.

// Creates a new file named `prefix` + six random characters + `suffix` in
// `folder` and opens it for unbuffered writing, so every write reaches the
// system at once and its error is seen at once. The name is created new
// (O_EXCL): never an existing file, never through a link planted at it.
// `permissions` are the most the file gets (the umask may take more away);
// none given: the platform's default for new files.
SystemError CreateUniqueFile(QFile &file, const QString &folder, const QString &prefix, const QString &suffix,
                             std::optional<QFileDevice::Permissions> permissions);

// Writes all of `bytes` where `file` stands. A disk that fills takes part of
// a write without an error; the write of the rest is the one that names the
// reason.
SystemError WriteAll(QFile &file, QByteArrayView bytes);

// Copies what `in` holds from where it stands to where `out` stands, a
// megabyte at a time (memory does not grow with the file), up to the end of
// `in` or `limit` bytes when `limit` is not negative. `copied` gets how many
// were copied: fewer than `limit` when `in` ended first.
SystemError CopyData(QFile &in, QFile &out, qint64 limit, qint64 &copied);

// Pushes an open file's data and size through to the disk.
SystemError SyncToDisk(QFile &file);

// Renames `from` to `to`, replacing whatever has the name `to`: a file, or a
// link, which is replaced itself and never written through. On Windows a
// rename refused for a moment (a virus scanner has the file open) is tried
// again for about half a second.
SystemError RenameReplacing(const QString &from, const QString &to);

// Renames `from` to `to` only while nothing at all has the name `to` (a
// file, a folder, a link, even one that leads nowhere): when something has,
// `taken` is set instead of an error and both names stay as they were. The
// check and the rename are one step of the system's, so of two processes
// that give two files one name, one gets it and the other is told it is
// taken. The folder's entry is flushed to the disk.
SystemError RenameNoReplace(const QString &from, const QString &to, bool &taken);

// The names a file that must never replace another takes, in turn: `name`
// itself, then `name` + "_2", "_3" and so on. FreeNameCandidate(name, 1) is
// `name`.
QString FreeNameCandidate(const QString &name, int attempt);

// The `number`th name that `name` gives, for a file that must not replace
// another: `name` itself for 1, else `name` with "_<number>" before its
// extension ("Sorvik_<stamp>.log", "Sorvik_<stamp>_2.log", ...).
inline QString NumberedName(const QString &name, int number)
{
    if (number <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > 0 ? dot : name.size();
    return name.left(at) + QLatin1Char('_') + QString::number(number) + name.mid(at);
}

// How many of either's names are tried before the file is given up on: far
// more than runs in one second can want.
constexpr int FreeNameTries = 1000;

// Gives the open `file`, which is whole, the name `to` as RenameReplacing
// does; `moved` says whether `to` now names that very file, which is then
// closed. A rename that fails, or a file swapped in at `to` at the last
// moment, is no error and leaves `moved` false, for the caller to write `to`
// whole instead. Elsewhere than on Windows it is renamed while open and
// checked afterwards. On Windows, where an open file cannot be renamed (and
// nobody else can rename or remove it while it is open), it is closed for
// the rename and, when that fails, open again for appending; only a file
// that could not be reopened is an error, and it is then closed.
SystemError MoveOpenFile(QFile &file, const QString &to, bool &moved);

// Whether `name` still names the very file that `file` has open: the same
// device and inode, and not a link to it. False when the name is gone or
// names something else (a file swapped in by whoever can write the folder).
// On Windows, where an open file cannot be renamed or removed by others,
// whether the name exists.
bool NameIsOpenFile(const QString &name, QFile &file);

// Removes the name of the open `file` (closing it) only while that name
// still is that file; something else standing at the name is left alone.
void RemoveIfStillOpenFile(QFile &file);

// Six letters or digits at random, for a name no other file has yet.
QString RandomNamePart();

// Unix: flushes the folder's entries (a new or renamed name) to the disk.
SystemError SyncFolder(const QString &folder);
