#include "platform/system/UnfinishedFile.h"

#include "platform/system/FileSteps.h"

#include <QDir>

namespace {

const QByteArray LineEnd("\r\n");
const QString Suffix = QStringLiteral(".unfinished");

// Whole or not at all: a write the disk takes only part of is taken back,
// so the file keeps whole lines.
bool AppendWhole(QFile &file, qint64 &written, QByteArrayView bytes)
{
    if (WriteAll(file, bytes).Ok()) {
        written += bytes.size();
        return true;
    }
    file.resize(written);
    file.seek(written);
    return false;
}

} // namespace

UnfinishedFile::UnfinishedFile(const QString &folder, const QString &fallbackName, const Readers &readers,
                               std::function<QString()> prefix,
                               std::function<QByteArray(const QString &path, qint64 lost)> lostNote)
    : m_folderPath(folder), m_fallbackName(fallbackName), m_readers(readers), m_prefix(std::move(prefix)),
      m_lostNote(std::move(lostNote))
{
}

UnfinishedFile::~UnfinishedFile()
{
    Cut();
    Watch(nullptr);
}

void UnfinishedFile::Append(QByteArrayView lines)
{
    if (!m_failed && !m_file && !Open())
        m_failed = true;
    if (m_failed) {
        m_held += lines;
        return;
    }
    if (!Put(lines))
        LeaveFile(lines.toByteArray());
    if (!m_failed)
        m_flush.Written();
}

void UnfinishedFile::PutOnDisk()
{
    if (!m_failed && !m_file && !Open())
        m_failed = true;
    if (m_file && SyncToDisk(*m_file).Ok())
        m_in->Sync();
}

bool UnfinishedFile::Open()
{
    auto file = std::make_unique<QFile>();
    if (!m_folderPath.isEmpty() && (m_folder.IsOpen() || m_folder.Open(m_folderPath, true).Ok()) &&
        m_folder.CreateUniqueFile(*file, m_name, m_prefix(), Suffix, m_readers).Ok()) {
        m_file = std::move(file);
        m_in = &m_folder;
    } else {
        // No folder to write to (something is in its way, or a link).
        if (!OpenInFallback(*file, m_name))
            return false;
        m_file = std::move(file);
        m_in = &m_fallbackFolder;
        m_inFallback = true;
    }
    Watch(m_file.get());
    return true;
}

bool UnfinishedFile::OpenFallbackFolder()
{
    if (m_fallbackFolder.IsOpen())
        return true;
    const QString folder = PrivateStateFolder(m_fallbackName);
    return !folder.isEmpty() && m_fallbackFolder.Open(folder, false).Ok();
}

bool UnfinishedFile::OpenInFallback(QFile &file, QString &name)
{
    return OpenFallbackFolder() &&
           m_fallbackFolder.CreateUniqueFile(file, name, m_prefix(), Suffix, OwnerOnly(m_readers)).Ok();
}

bool UnfinishedFile::Put(QByteArrayView bytes)
{
    switch (m_room.Put(*m_file, m_written, bytes)) {
    case MappedAppend::Outcome::Copied:
        m_written += bytes.size();
        break;
    case MappedAppend::Outcome::NoRoom:
        // Written as it is, after the last whole line.
        if (!m_file->seek(m_written) || !AppendWhole(*m_file, m_written, bytes))
            return false;
        break;
    case MappedAppend::Outcome::Faulted:
        // Not to be written on as if it were whole: its room, with whatever
        // part of the lines got there, goes when it is left.
        return false;
    }
    // A copy past the end of a file that somebody cut short faults only
    // where no page is left; in the page the cut ends in it is lost without
    // a word. So what went in since the file's length was last seen stays
    // here too, a page at most, until it is seen again.
    m_unseen += bytes;
    if (m_unseen.size() >= 4096 && !IsCut())
        Seen();
    return true;
}

void UnfinishedFile::Seen()
{
    m_seen = m_written;
    m_unseen.resize(0); // its room kept for the next page
}

bool UnfinishedFile::IsCut() const
{
    return m_file && m_file->size() < m_written;
}

qint64 UnfinishedFile::WholeLinesIn(qint64 size)
{
    // What is left up to its last line end, read from the end back (the
    // start may be megabytes away).
    const qint64 chunk = 64 * 1024;
    for (qint64 end = size; end > 0;) {
        const qint64 from = qMax<qint64>(0, end - chunk);
        if (!m_file->seek(from))
            return 0;
        const QByteArray part = m_file->read(end - from);
        if (part.size() != end - from)
            return 0;
        if (const qsizetype at = part.lastIndexOf(LineEnd); at >= 0)
            return from + at + LineEnd.size();
        if (from == 0)
            break;
        end = from + 1; // a CR LF across the two parts
    }
    return 0;
}

QByteArray UnfinishedFile::TakeBackWhatWasCut()
{
    const qint64 size = m_file->size();
    if (size >= m_written) {
        Seen();
        return QByteArray();
    }
    // Cut short by somebody else. What it held beyond the length last seen
    // is here still; what it lost before that is gone, and the line that
    // takes its place says so.
    QByteArray back;
    if (size < m_seen) {
        const qint64 left = WholeLinesIn(size);
        back = m_lostNote(Path(), m_seen - left);
        m_seen = left;
    }
    back += m_unseen;
    m_written = m_seen;
    m_unseen.resize(0); // its room kept for the next page
    return back;
}

void UnfinishedFile::LeaveFile(const QByteArray &bytes)
{
    const QByteArray moved = TakeBackWhatWasCut() + bytes;
    if (MoveToFallback(moved))
        return;
    m_failed = true;
    m_held += moved;
}

void UnfinishedFile::LookAt()
{
    // Cut short by somebody since its last line: not to be used as it is.
    if (!m_failed && IsCut())
        LeaveFile(QByteArray());
}

bool UnfinishedFile::Cut()
{
    return !m_file || m_room.Cut(*m_file, m_written);
}

void UnfinishedFile::Watch(QFile *file)
{
    m_flush.Watch(file ? DataSyncOf(*file) : std::function<bool()>());
}

SystemError UnfinishedFile::CopyFile(QFile &out)
{
    if (!m_file)
        return SystemError();
    if (!m_file->seek(0))
        return FileError(QStringLiteral("seek"), *m_file);
    qint64 copied = 0;
    SystemError error = CopyData(*m_file, out, m_written, copied);
    if (error.Ok() && copied < m_written)
        error = SystemError(QStringLiteral("read"), Path(), QStringLiteral("the unfinished file is shorter than was written"));
    // The next line goes after the last whole one.
    if (!m_file->seek(m_written) && error.Ok())
        error = FileError(QStringLiteral("seek"), *m_file);
    return error;
}

SystemError UnfinishedFile::CopyTo(QFile &out)
{
    SystemError error = CopyFile(out);
    return error.Ok() ? WriteAll(out, m_held) : error;
}

bool UnfinishedFile::MoveToFallback(const QByteArray &bytes)
{
    if (m_inFallback)
        return false;
    auto moved = std::make_unique<QFile>();
    QString movedName;
    if (!OpenInFallback(*moved, movedName))
        return false;
    qint64 written = m_written;
    if (!CopyFile(*moved).Ok() || !AppendWhole(*moved, written, bytes)) {
        m_fallbackFolder.RemoveIfStillOpenFile(*moved, movedName);
        return false;
    }
    Cut();
    Watch(moved.get());
    // A file that took nothing says nothing: it goes. One that holds lines
    // stays until Remove, as a record of its own.
    if (m_written == 0) {
        m_in->RemoveIfStillOpenFile(*m_file, m_name);
    } else {
        m_left = std::move(m_file);
        m_leftName = m_name;
    }
    m_file = std::move(moved);
    m_name = movedName;
    m_in = &m_fallbackFolder;
    m_written = written;
    Seen();
    m_inFallback = true;
    return true;
}

bool UnfinishedFile::MadeIn(const QString &folder) const
{
    return m_folder.IsOpen() && !m_folder.Removed() && QDir::cleanPath(m_folder.Path()) == QDir::cleanPath(folder);
}

SystemError UnfinishedFile::MoveTo(const QString &name, bool &moved, QString &named)
{
    moved = false;
    // Only a file that holds every line, in its own folder, under its own name.
    if (!m_file || m_failed || m_inFallback || !m_folder.Names(m_name, *m_file) || !Cut())
        return SystemError();
    if (const SystemError error = SyncToDisk(*m_file); !error.Ok())
        return error;
    Watch(nullptr);
    const SystemError error = m_folder.MoveOpenFile(*m_file, m_name, name, moved, named);
    if (m_file->isOpen())
        Watch(m_file.get());
    else if (!moved)
        m_failed = true;
    return error;
}

void UnfinishedFile::Remove()
{
    // Cut even so: a file whose name is another's now stays.
    Cut();
    Watch(nullptr);
    if (m_file && m_file->isOpen())
        m_in->RemoveIfStillOpenFile(*m_file, m_name);
    if (m_left)
        m_folder.RemoveIfStillOpenFile(*m_left, m_leftName);
    m_file.reset();
    m_left.reset();
    m_inFallback = false;
    m_failed = false;
    m_written = 0;
    Seen();
    m_held.clear();
}

void UnfinishedFile::Leave()
{
    Cut();
    if (m_file && m_failed && !m_held.isEmpty() && m_file->seek(m_written) && AppendWhole(*m_file, m_written, m_held))
        m_held.clear();
    if (m_file)
        SyncToDisk(*m_file);
}
