#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// The run's one record of what it did: time-stamped entries, kept in the
// order they were added and written to "log/Sorvik_<date>_<time>.log" beside
// the program when it ends. The entries are spooled, already in the file's
// encoding, to a temporary file (memory, where none can be made), so a long
// run's log costs no memory to speak of.
class TRunLog
{
public:
    TRunLog();
    ~TRunLog();
    TRunLog(const TRunLog &) = delete;
    TRunLog &operator=(const TRunLog &) = delete;

    // Adds one entry as it stands; an entry holding line breaks stays one entry.
    void append(const QString &entry);
    qsizetype size() const { return static_cast<qsizetype>(m_lengths.size()); }
    bool isEmpty() const { return m_lengths.empty(); }

    // The entries, read back from the spool, with the list's usual views of them.
    QStringList Entries() const;
    operator QStringList() const { return Entries(); }
    QString first() const { return Entries().first(); }
    QString last() const { return Entries().last(); }
    QStringList mid(qsizetype pos, qsizetype length = -1) const { return Entries().mid(pos, length); }
    template <typename Separator>
    QString join(const Separator &separator) const { return Entries().join(separator); }

    // Writes every entry followed by CR LF to `path`, replacing a file of that
    // name as a whole. Throws EFCreateError naming the file and the reason.
    void SaveTo(const QString &path) const;

private:
    std::unique_ptr<QIODevice> m_spool;
    std::vector<std::uint32_t> m_lengths; // encoded bytes of each entry, without its CR LF
};

// Absent until start-up creates it; until then appending does nothing.
extern TRunLog *LogList;

void CreateRunLog();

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
