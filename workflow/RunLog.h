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
// be lost to a killed run, a full disk or a failed save. Each entry is
// written at once, already in the file's encoding, to the run's unfinished
// file "Sorvik_<date>_<time>_XXXXXX.unfinished" in the log folder (created
// by the first entry; where it cannot be, the temporary folder takes the
// file). The system has every entry the moment it is logged, so a kill loses
// nothing. Once a write fails (a full disk), the file keeps the whole entries
// it took and the rest of the run is held in memory; the save writes both.
// A normal end renames the unfinished file to the run log's name, or, when
// entries are held in memory, writes the run log whole and then removes the
// unfinished file. A failed save leaves the unfinished file in place.
class TRunLog
{
public:
    // `folder`: where the unfinished file goes; empty: the temporary folder.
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

    // The unfinished file, or empty while there is none.
    QString UnfinishedFilePath() const { return m_spool.isOpen() ? m_spool.fileName() : QString(); }

private:
    bool OpenSpool();

    QString m_folder;
    QFile m_spool;
    bool m_spoolFailed = false;
    QByteArray m_held; // entries the unfinished file could not take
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
