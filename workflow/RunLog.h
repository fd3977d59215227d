#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <initializer_list>
#include <memory>

// The run's one record of what it did: time-stamped entries, kept in the
// order they were added and written to "log/Sorvik_<date>_<time>.log" beside
// the program when it ends.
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
// disk), the run moves to a fallback file of the same name pattern in a
// folder private to the user, "$XDG_STATE_HOME/Sorvik/" (without
// XDG_STATE_HOME, "~/.local/state/Sorvik/"), made with mode 0700, the file
// itself 0600; every entry written so far goes with it. (On Windows: the
// user's own temporary folder.) Never the working directory, never a shared
// temporary folder. Only when that fails too are the rest of the run's
// entries held in memory, and the save writes them too.
//
// The save makes the finished log from the descriptor's contents: the
// unfinished file is renamed to the run log's name only while that name
// still is that very file (same device and inode), and otherwise the run log
// is written whole as a new file (ReplacingFile). Afterwards the unfinished
// files are removed, each only while its name still is that file. A failed
// save leaves them in place, and says so.
class TRunLog
{
public:
    // `folder`: where the unfinished file goes; empty: the fallback folder.
    explicit TRunLog(const QString &folder = QString());
    ~TRunLog();
    TRunLog(const TRunLog &) = delete;
    TRunLog &operator=(const TRunLog &) = delete;

    // Adds one entry as it stands; an entry holding line breaks stays one entry.
    void append(const QString &entry) { append({QStringView(entry)}); }
    // Adds one entry made of `parts` one after the other, without first
    // joining them into one string.
    void append(std::initializer_list<QStringView> parts);
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Writes every entry followed by CR LF to `path`, replacing a file (or a
    // link) of that name as a whole; the unfinished file is gone afterwards.
    // Throws EFCreateError naming the file and the reason; the run log then
    // goes on as before, and its unfinished file stays.
    void SaveTo(const QString &path);

    // The unfinished file, or empty while there is none. For people and
    // tests to look at: the run itself never opens it by this name.
    QString UnfinishedFilePath() const { return m_spool ? m_spool->fileName() : QString(); }

private:
    bool OpenSpool();
    // Moves the run to the fallback folder, with every entry written so far
    // and `bytes`; false when it cannot.
    bool MoveToFallback(const QByteArray &bytes);
    // The unfinished file's whole contents, read through its descriptor.
    bool ReadSpool(QByteArray *bytes, QString *reason);

    QString m_folder;
    std::unique_ptr<QFile> m_spool;
    std::unique_ptr<QFile> m_left; // the log folder's unfinished file, left for the fallback
    bool m_inFallback = false;
    bool m_spoolFailed = false;
    qint64 m_written = 0;  // bytes in the unfinished file, whole entries only
    QByteArray m_held;     // entries no unfinished file could take
    qsizetype m_count = 0; // entries since the run log began or was last saved
#ifndef Q_OS_WIN
    // The file's encoding, the system's, made once: every entry goes through
    // it. Qt's system encoding on Unix is UTF-8, but its System encoder goes
    // through a temporary copy for every piece it encodes; the UTF-8 one
    // writes straight into the entry's buffer. (On Windows each entry is
    // checked against the ANSI code page instead: see append.)
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
#endif
};

// Absent until start-up creates it; until then appending does nothing.
extern TRunLog *LogList;

// Creates the run log of a program whose folder (with its trailing separator)
// is `programFolder`; its unfinished file goes to that folder's log folder.
void CreateRunLog(const QString &programFolder);

// "[hh:nn:ss:zzz] <message>", or nothing while the run log is absent.
void AppendToRunLog(const QString &message);

// Writes the run log below `programFolder` (with its trailing separator) when it
// holds anything, then destroys it. Throws EFCreateError when the folder or the
// file cannot be made; the run log then still exists, so the failure can be
// recorded in it.
void SaveRunLog(const QString &programFolder);

// The folder and the file name that a save now would use.
QString RunLogFolder(const QString &programFolder);
QString RunLogFileName();

// Where a run's entries go when the log folder cannot take them (see
// TRunLog), with its trailing separator. Made (mode 0700) when missing;
// empty when it cannot be made, or is a link, or others may write it.
QString FallbackLogFolder();
