#pragma once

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
// be lost to a killed run, a full disk, a failed save, or somebody who can
// write the log folder and swaps, removes or moves what is in it. Each entry
// is written at once, already in the file's encoding, to the run's
// unfinished file "Sorvik_<date>_<time>_XXXXXX.unfinished", created new
// (never through a link) in the log folder by the first entry. From then on
// the run reaches its entries only through the descriptor opened then; no
// file is ever opened again by its name, so a replaced, deleted or moved
// unfinished file loses nothing, and nothing is written through a link.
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
// The save makes the finished log from the descriptor's contents: the
// unfinished file is renamed to the run log's name only while that name
// still is that very file (same device and inode), and otherwise the run log
// is written whole as a new file (ReplacingFile). Afterwards the unfinished
// files are removed, each only while its name still is that file. A failed
// save leaves them in place, and says so; the program's end then leaves the
// run log unfinished (LeaveRunLogUnfinished). Nothing is written when a run
// log is destroyed.
class TRunLog
{
public:
    // `folder`: where the unfinished file goes; empty: the fallback folder.
    explicit TRunLog(const QString &folder = QString());
    TRunLog(const TRunLog &) = delete;
    TRunLog &operator=(const TRunLog &) = delete;

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Writes every entry followed by CR LF to `path`, replacing a file (or a
    // link) of that name as a whole; the unfinished file is gone afterwards.
    // Throws EFCreateError naming the file and the reason; the run log then
    // goes on as before, and its unfinished file stays.
    void SaveTo(const QString &path);

    // For a run that ends without a save: gives the unfinished file the
    // entries that were held in memory, if there is room for them by now.
    void LeaveUnfinished();

    // The unfinished file, or empty while there is none. For people and
    // tests to look at: the run itself never opens it by this name.
    QString UnfinishedFilePath() const { return m_spool ? m_spool->fileName() : QString(); }

private:
    friend void AppendToRunLog(const QString &message);
    // Adds one entry made of `parts` one after the other, without first
    // joining them into one string; an entry holding line breaks stays one.
    void Append(std::initializer_list<QStringView> parts);

    bool OpenSpool();
    // Moves the run to the fallback folder, with every entry written so far
    // and `bytes`; false when it cannot.
    bool MoveToFallback(const QByteArray &bytes);
    // Copies the unfinished file's whole entries, read through its
    // descriptor, to where `out` stands.
    SystemError CopySpool(QFile &out);

    QString m_folder;
    std::unique_ptr<QFile> m_spool;
    std::unique_ptr<QFile> m_left; // the log folder's unfinished file, left for the fallback
    bool m_inFallback = false;
    bool m_spoolFailed = false;
    qint64 m_written = 0;  // bytes in the unfinished file, whole entries only
    QByteArray m_held;     // entries no unfinished file could take
    qsizetype m_count = 0; // entries since the run log began or was last saved
};

// Absent until start-up creates it; until then appending does nothing.
extern TRunLog *LogList;

// Creates the run log of a program whose folder (with its trailing separator)
// is `programFolder`; its unfinished file goes to that folder's log folder.
void CreateRunLog(const QString &programFolder);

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

// The folder and the file name that a save now would use.
QString RunLogFolder(const QString &programFolder);
QString RunLogFileName();
