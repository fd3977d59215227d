#pragma once

#include "platform/system/BackgroundFlush.h"
#include "platform/system/HeldFolder.h"
#include "platform/system/MappedAppend.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/SystemError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <initializer_list>
#include <memory>

// The run's one record of what it did: time-stamped entries, kept in the
// order they were added and written to "log/Sorvik_<date>_<time>.log" beside
// the program when it ends. Entries are added through AppendToRunLog only.
//
// After a repair it is the only record of what was deleted, so no entry may
// be lost to a killed run, a power loss, a full disk, a failed save, or
// somebody who can write the log folder and swaps, removes or moves what is
// in it. Each entry is written at once, already in the file's encoding, to
// the run's unfinished file "Sorvik_<date>_<time>_XXXXXX.unfinished", created
// new (never through a link) in the log folder by the first entry (or by
// PutOnDisk), through a shared mapping of room made ahead of the entries
// (MappedAppend): until the run log is saved, left or destroyed, the file
// ends in the zero bytes of the room not used yet, and a killed run leaves
// them there. A copy into the mapping that the system faults (a full
// copy-on-write disk, a file somebody else cut short) is a failed write,
// never the run's end. What went into the file since its length was last seen (a page
// of entries at most) is held here too: a cut loses no entry the run still
// holds, and one in the place of those lost for good says how many bytes of
// entries went. The log folder itself is held by a handle opened then, never
// through a link at its name; from then on the run reaches the folder and its
// entries only through those handles, so a replaced, deleted or moved
// unfinished file or product folder loses nothing, and nothing is written
// through a link.
//
// On the disk: PutOnDisk puts the unfinished file and its folder entry on
// the disk (before the backup, so that a power loss after the first
// deletion still finds them); from then on every entry is on the disk about
// a quarter of a second after it was logged (BackgroundFlush), whatever the
// run is waiting for, without a flush per entry.
//
// Who may read it: it quotes the list, so it is made readable by no more
// than may read the list (`quoted`).
//
// Where the entries go when the log folder cannot take them: when the
// unfinished file cannot be created there, or a write to it fails (a full
// disk), the run moves to a fallback file of the same name pattern in the
// user's private folder (PrivateStateFolder: "$XDG_STATE_HOME/Sorvik/",
// mode 0700, on Windows the user's own temporary folder), the file itself
// 0600; every entry written so far goes with it. Never the working
// directory, never a shared temporary folder. Only when that fails too are
// the rest of the run's entries held in memory, and the save writes them too.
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
class TRunLog
{
public:
    // `folder`: where the unfinished file goes; empty: the fallback folder.
    // `quoted`: the file whose contents the entries quote (empty: none).
    explicit TRunLog(const QString &folder = QString(), const QString &quoted = QString());
    ~TRunLog();
    TRunLog(const TRunLog &) = delete;
    TRunLog &operator=(const TRunLog &) = delete;

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Writes every entry followed by CR LF to `path`, or where anything has
    // that name already (another run's log, a folder, a link), to the first
    // free one of its numbered names (FreeName.h), never replacing anything;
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
    QString UnfinishedFilePath() const { return m_spool ? m_spoolIn->Path() + m_spoolName : QString(); }

private:
    friend void AppendToRunLog(const QString &message);
    // Adds one entry made of `parts` one after the other, without first
    // joining them into one string; an entry holding line breaks stays one.
    void Append(std::initializer_list<QStringView> parts);

    bool OpenSpool();
    // Removes what earlier runs' saves, killed in the middle, left in the log
    // folder and in the fallback folder.
    void Sweep();
    // The unfinished file takes `bytes` after its last whole entry, whole or not at all.
    bool PutInSpool(QByteArrayView bytes);
    // The room made in the unfinished file goes; false when it could not.
    bool CutSpool();
    // What the unfinished file held was seen to be there up to m_written.
    void Seen();
    // Whether the unfinished file is shorter than what was written to it.
    bool SpoolCut() const;
    // The length of the whole entries in the first `size` bytes of the unfinished file.
    qint64 WholeEntriesIn(qint64 size);
    // Where somebody cut the unfinished file short, it is taken to hold the
    // whole entries left of what was seen in it; answered: the entries it
    // lost that are still held here, after one that says what was lost
    // for good, if anything was.
    QByteArray TakeBackWhatWasCut();
    // The unfinished file takes no more: the run goes on in the fallback
    // folder with the entries it holds and `bytes`, else in memory.
    void LeaveSpool(const QByteArray &bytes);
    // LeaveSpool, where the unfinished file was cut short since its last entry.
    void LookAtSpool();
    bool OpenFallbackFolder();
    bool OpenInFallback(QFile &file, QString &name);
    // Moves the run to the fallback folder, with every entry written so far
    // and `bytes`; false when it cannot.
    bool MoveToFallback(const QByteArray &bytes);
    // Copies the unfinished file's whole entries, read through its
    // descriptor, to where `out` stands.
    SystemError CopySpool(QFile &out);
    // Writes `name` in `folder` whole: every entry, those held in memory too.
    SystemError WriteEntries(HeldFolder &folder, const QString &name, HeldFolder::Naming naming, const Readers &readers,
                             QString &named);
    QString SaveHere(const QString &path, bool makeFolder);
    // The finished log in the fallback folder; whether it is there.
    bool SaveInFallback();
    void RemoveUnfinished();
    void Watch(QFile *file);

    QString m_folder;
    Readers m_readers;     // who may read it
    HeldFolder m_logFolder;
    HeldFolder m_fallbackFolder;
    HeldFolder *m_spoolIn = nullptr; // the folder of the unfinished file
    QString m_spoolName;
    std::unique_ptr<QFile> m_spool;
    MappedAppend m_spoolRoom;
    QString m_leftName;
    std::unique_ptr<QFile> m_left; // the log folder's unfinished file, left for the fallback
    bool m_inFallback = false;
    bool m_spoolFailed = false;
    bool m_swept = false;
    qint64 m_written = 0;  // bytes in the unfinished file, whole entries only
    qint64 m_seen = 0;     // of those, the bytes it was last seen to hold
    QByteArray m_unseen;   // and the entries after them
    QByteArray m_held;     // entries no unfinished file could take
    QByteArray m_entry;    // the entry being written, its room kept for the next
    qsizetype m_count = 0; // entries since the run log began or was last saved
    QString m_fallbackLog; // the finished log a failed save wrote to the fallback folder
    // Last, so that it stops before the files it flushes are closed.
    BackgroundFlush m_flush{std::chrono::milliseconds(250)};
};

// Absent until start-up creates it; until then appending does nothing.
extern TRunLog *LogList;

// Creates the run log of a program whose folder (with its trailing separator)
// is `programFolder`; its unfinished file goes to that folder's log folder.
// `listPath`: the list its entries quote.
void CreateRunLog(const QString &programFolder, const QString &listPath = QString());

// TRunLog::PutOnDisk of the run log, if there is one.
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
