#pragma once

#include "platform/system/HeldFolder.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/SystemError.h"
#include "platform/system/UnfinishedFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

// The run's one record of what it did: time-stamped entries, kept in the
// order they were added and written to "log/Sorvik_<date>_<time>.log" beside
// the program when it ends. Entries are added through AppendToRunLog only.
//
// After a repair it is the only record of what was deleted, so no entry may
// be lost to a killed run, a power loss, a full disk, a failed save, or
// somebody who can write the log folder and swaps, removes or moves what is
// in it. Each entry is written at once, already in the file's encoding, to
// the run's unfinished file "Sorvik_<date>_<time>_XXXXXX.unfinished" in the
// log folder, which keeps it (UnfinishedFile: created by the first entry or
// by PutOnDisk, on the disk a quarter of a second after each entry, moved
// to the fallback folder "$XDG_STATE_HOME/Sorvik/" (on Windows the user's
// own temporary folder) when the log folder cannot take it).
//
// Who may read it: it quotes the list, so it is made readable by no more
// than may read the list (`quoted`).
//
// The save makes the finished log from the descriptor's contents, beside the
// unfinished file while the log folder it was made in is still there
// (wherever it went): the unfinished file is renamed to the run log's name
// while its own name still is that very file (same device and inode), and
// otherwise the run log is written whole as a new file. Either way it never
// replaces anything: where the name is taken (another run's log of the same
// second, a folder, a link), it takes the first free one of
// "Sorvik_<date>_<time>_2.log", "_3.log", ..., in one step of the system's,
// so that two runs never take one name. Afterwards the unfinished files are
// removed, each only while its name still is that file. A save that fails
// writes the finished log to the fallback folder instead, under a free name
// (and says so by its error); the program's end (LeaveRunLogUnfinished)
// writes that same file of its own again with the entries logged since, so
// that the only copy is never closed away with its descriptor; only when that
// fails too are the unfinished files left. Nothing is written when a run log
// is destroyed; only the room not used goes.
class RunLog
{
public:
    // `folder`: where the unfinished file goes; empty: the fallback folder.
    // `quoted`: the file whose contents the entries quote (empty: none).
    explicit RunLog(const QString &folder = QString(), const QString &quoted = QString());
    ~RunLog();
    RunLog(const RunLog &) = delete;
    RunLog &operator=(const RunLog &) = delete;

    qsizetype Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // Writes every entry followed by CR LF to `path`, or where anything has
    // that name already (another run's log, a folder, a link), to the first
    // free one of its numbered names (NumberedName), never replacing anything;
    // answers the path written. The unfinished file is gone afterwards.
    // Where `path` is in the log folder the unfinished file was made in,
    // that folder is the one written, wherever it is now. Throws
    // EFCreateError naming the file and the reason; the run log then goes
    // on as before, its unfinished file stays, and the finished log is in
    // the fallback folder when it could be written there. `makeFolder`: a
    // missing folder of `path` is made (the log folder itself is never
    // made again where it was held and is there still, wherever it went).
    QString SaveTo(const QString &path, bool makeFolder = false);

    // Creates the unfinished file if there is none yet, and puts it and its
    // folder entry on the disk. Best effort: a run log that cannot go
    // anywhere goes on in memory, as Append does.
    void PutOnDisk();

    // For a run that ends without a save: the entries, those held in memory
    // included, go to a finished log in the fallback folder, and the
    // unfinished files then go; where that cannot be written, the
    // unfinished file gets the entries held in memory, if there is room for
    // them by now.
    void LeaveUnfinished();

    // The unfinished file, or empty while there is none. For people and
    // tests to look at: the run itself never opens it by this name.
    QString UnfinishedFilePath() const { return m_unfinished.Path(); }

private:
    friend void AppendToRunLog(const QString &message);
    // Adds "[hh:nn:ss:zzz] <message>", stamped now; an entry holding line
    // breaks stays one.
    void Append(const QString &message);

    // Removes what earlier runs' saves, killed in the middle, left in the log
    // folder and in the fallback folder: once, when the unfinished file is made.
    void Sweep();
    // Writes `name` in `folder` whole: every entry, those held in memory too.
    SystemError WriteEntries(HeldFolder &folder, const QString &name, HeldFolder::Naming naming, const Readers &readers,
                             QString &named);
    QString SaveHere(const QString &path, bool makeFolder);
    // The finished log in the fallback folder; whether it is there.
    bool SaveInFallback();

    Readers m_readers;     // who may read it
    QByteArray m_entry;    // the entry being written, its room kept for the next
    qsizetype m_count = 0; // entries since the run log began or was last saved
    bool m_swept = false;
    QString m_fallbackLog; // the finished log a failed save wrote to the fallback folder
    UnfinishedFile m_unfinished;
};

// Absent until start-up creates it; until then appending does nothing.
extern RunLog *LogList;

// Creates the run log of a program whose folder (with its trailing separator)
// is `programFolder`; its unfinished file goes to that folder's log folder,
// or with no folder, to the fallback folder. Does nothing where there is one.
// `listPath`: the list its entries quote.
void CreateRunLog(const QString &programFolder, const QString &listPath = QString());

// RunLog::PutOnDisk of the run log, if there is one.
void PutRunLogOnDisk();

// Adds "[hh:nn:ss:zzz] <message>", or nothing while the run log is absent.
void AppendToRunLog(const QString &message);

// Writes the run log below `programFolder` (with its trailing separator) when it
// holds anything, then destroys it. Throws EFCreateError when the folder or the
// file cannot be made; the run log then still exists, so the failure can be
// recorded in it.
void SaveRunLog(const QString &programFolder);

// For the program's end, after SaveRunLog and the report of its failure: a
// run log still there is left in its unfinished file (LeaveUnfinished) and
// destroyed. Does nothing without a run log.
void LeaveRunLogUnfinished();
