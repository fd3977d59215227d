#include "workflow/RunLog.h"

#include "platform/system/CodePage.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"
#include "workflow/ProductPaths.h"

#include <QDir>
#include <QFileInfo>

TRunLog *LogList = nullptr;

namespace {
const QByteArray LineEnd("\r\n");
const QString SpoolSuffix = QStringLiteral(".unfinished");

// What a save killed while it wrote its temporary file left behind: exactly
// the names HeldFolder::WriteWhole gives the temporary file of a run log,
// and only those that no writer holds.
void RemoveAbandonedSaves(const QString &folder)
{
    RemoveAbandonedReplacements(folder, RunLogNamePattern());
}

// For the user's eyes only, whatever the list allows.
Readers Private(const Readers &readers)
{
    Readers owner;
    owner.Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return CommonReaders(readers, owner);
}

// Whole or not at all: a write the disk takes only part of is taken back,
// so the file keeps whole entries.
bool AppendWholeEntries(QFile &file, qint64 &written, QByteArrayView bytes)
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

TRunLog::TRunLog(const QString &folder, const QString &quoted)
    : m_folder(folder), m_readers(quoted.isEmpty() ? Readers() : ReadersOf(quoted))
{
}

TRunLog::~TRunLog()
{
    CutSpool();
    Watch(nullptr);
}

bool TRunLog::PutInSpool(QByteArrayView bytes)
{
    switch (m_spoolRoom.Put(*m_spool, m_written, bytes)) {
    case MappedAppend::Outcome::Copied:
        m_written += bytes.size();
        break;
    case MappedAppend::Outcome::NoRoom:
        // Written as it is, after the last whole entry.
        if (!m_spool->seek(m_written) || !AppendWholeEntries(*m_spool, m_written, bytes))
            return false;
        break;
    case MappedAppend::Outcome::Faulted:
        // Not to be written on as if it were whole: its room, with whatever
        // part of the entry got there, goes when it is left.
        return false;
    }
    // A copy past the end of a file that somebody cut short faults only
    // where no page is left; in the page the cut ends in it is lost without
    // a word. So what went in since the file's length was last seen stays
    // here too, a page of entries at most, until it is seen again.
    m_unseen += bytes;
    if (m_unseen.size() >= 4096 && !SpoolCut())
        Seen();
    return true;
}

void TRunLog::Seen()
{
    m_seen = m_written;
    m_unseen.resize(0); // its room kept for the next page
}

bool TRunLog::SpoolCut() const
{
    return m_spool && m_spool->size() < m_written;
}

qint64 TRunLog::WholeEntriesIn(qint64 size)
{
    // What is left up to its last line end, read from the end back (the
    // start may be megabytes away).
    const qint64 chunk = 64 * 1024;
    for (qint64 end = size; end > 0;) {
        const qint64 from = qMax<qint64>(0, end - chunk);
        if (!m_spool->seek(from))
            return 0;
        const QByteArray part = m_spool->read(end - from);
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

QByteArray TRunLog::TakeBackWhatWasCut()
{
    const qint64 size = m_spool->size();
    if (size >= m_written) {
        Seen();
        return QByteArray();
    }
    // Cut short by somebody else. What it held beyond the length last seen
    // is here still; what it lost before that is gone, and the entry that
    // takes its place says so.
    QByteArray back;
    if (size < m_seen) {
        const qint64 left = WholeEntriesIn(size);
        const QString note = QStringLiteral("The unfinished run log [%1] was cut short by another program: %2 bytes "
                                            "of the entries written to it were lost.")
                                 .arg(UnfinishedFilePath())
                                 .arg(m_seen - left);
        QChar stamp[LogTimeStampMaxLength];
        const qsizetype length = PutLogTimeStamp(CurrentLocalTime(), stamp);
        ToCodePageMarked({u"[", QStringView(stamp, length), u"] ", note}, LineEnd, back);
        ++m_count;
        m_seen = left;
    }
    back += m_unseen;
    m_written = m_seen;
    m_unseen.resize(0); // its room kept for the next page
    return back;
}

void TRunLog::LeaveSpool(const QByteArray &bytes)
{
    const QByteArray moved = TakeBackWhatWasCut() + bytes;
    if (MoveToFallback(moved))
        return;
    m_spoolFailed = true;
    m_held += moved;
}

void TRunLog::LookAtSpool()
{
    // Cut short by somebody since its last entry: not to be used as it is.
    if (!m_spoolFailed && SpoolCut())
        LeaveSpool(QByteArray());
}

bool TRunLog::CutSpool()
{
    return !m_spool || m_spoolRoom.Cut(*m_spool, m_written);
}

void TRunLog::Watch(QFile *file)
{
    m_flush.Watch(file ? DataSyncOf(*file) : std::function<bool()>());
}

bool TRunLog::OpenFallbackFolder()
{
    if (m_fallbackFolder.IsOpen())
        return true;
    const QString folder = PrivateStateFolder(QStringLiteral("Sorvik"));
    return !folder.isEmpty() && m_fallbackFolder.Open(folder, false).Ok();
}

bool TRunLog::OpenInFallback(QFile &file, QString &name)
{
    return OpenFallbackFolder() && m_fallbackFolder.CreateUniqueFile(file, name, UnfinishedRunLogPrefix(), SpoolSuffix, Private(m_readers)).Ok();
}

void TRunLog::Sweep()
{
    // Once a run, at its start, as the backup's leftovers are swept.
    if (m_swept)
        return;
    m_swept = true;
    if (m_logFolder.IsOpen())
        RemoveAbandonedSaves(m_logFolder.Path());
    if (const QString fallback = PrivateStateFolder(QStringLiteral("Sorvik"), false); !fallback.isEmpty())
        RemoveAbandonedSaves(fallback);
}

bool TRunLog::OpenSpool()
{
    auto spool = std::make_unique<QFile>();
    if (!m_folder.isEmpty() && (m_logFolder.IsOpen() || m_logFolder.Open(m_folder, true).Ok()) &&
        m_logFolder.CreateUniqueFile(*spool, m_spoolName, UnfinishedRunLogPrefix(), SpoolSuffix, m_readers).Ok()) {
        m_spool = std::move(spool);
        m_spoolIn = &m_logFolder;
    } else {
        // No log folder to write to (something is in its way, or a link).
        if (!OpenInFallback(*spool, m_spoolName))
            return false;
        m_spool = std::move(spool);
        m_spoolIn = &m_fallbackFolder;
        m_inFallback = true;
    }
    Sweep();
    Watch(m_spool.get());
    return true;
}

void TRunLog::PutOnDisk()
{
    if (!m_spoolFailed && !m_spool && !OpenSpool())
        m_spoolFailed = true;
    if (m_spool && SyncToDisk(*m_spool).Ok())
        m_spoolIn->Sync();
}

SystemError TRunLog::CopySpool(QFile &out)
{
    if (!m_spool)
        return SystemError();
    if (!m_spool->seek(0))
        return FileError(QStringLiteral("seek"), *m_spool);
    qint64 copied = 0;
    SystemError error = CopyData(*m_spool, out, m_written, copied);
    if (error.Ok() && copied < m_written)
        error = SystemError(QStringLiteral("read"), UnfinishedFilePath(),
                            QStringLiteral("the unfinished file is shorter than was written"));
    // The next entry goes after the last whole one.
    if (!m_spool->seek(m_written) && error.Ok())
        error = FileError(QStringLiteral("seek"), *m_spool);
    return error;
}

bool TRunLog::MoveToFallback(const QByteArray &bytes)
{
    if (m_inFallback)
        return false;
    auto moved = std::make_unique<QFile>();
    QString movedName;
    if (!OpenInFallback(*moved, movedName))
        return false;
    qint64 written = m_written;
    if (!CopySpool(*moved).Ok() || !AppendWholeEntries(*moved, written, bytes)) {
        m_fallbackFolder.RemoveIfStillOpenFile(*moved, movedName);
        return false;
    }
    CutSpool();
    Watch(moved.get());
    // An unfinished file that took nothing says nothing: it goes. One that
    // holds entries stays until the save, as a record of its own.
    if (m_written == 0) {
        m_spoolIn->RemoveIfStillOpenFile(*m_spool, m_spoolName);
    } else {
        m_left = std::move(m_spool);
        m_leftName = m_spoolName;
    }
    m_spool = std::move(moved);
    m_spoolName = movedName;
    m_spoolIn = &m_fallbackFolder;
    m_written = written;
    Seen();
    m_inFallback = true;
    return true;
}

void TRunLog::Append(std::initializer_list<QStringView> parts)
{
    // A repair logs 17 entries for every update: each is encoded straight
    // into the one buffer that is written, CR LF included, the same buffer
    // every time.
    ToCodePageMarked(parts, LineEnd, m_entry);
    const QByteArray &bytes = m_entry;
    ++m_count;

    if (!m_spoolFailed && !m_spool && !OpenSpool())
        m_spoolFailed = true;
    if (m_spoolFailed) {
        m_held += bytes;
        return;
    }
    if (!PutInSpool(bytes))
        LeaveSpool(bytes);
    if (!m_spoolFailed)
        m_flush.Written();
}

SystemError TRunLog::WriteEntries(HeldFolder &folder, const QString &name, HeldFolder::Naming naming,
                                  const Readers &readers, QString &named)
{
    return folder.WriteWhole(
        name, naming, readers,
        [this](QFile &out) {
            SystemError error = CopySpool(out);
            return error.Ok() ? WriteAll(out, m_held) : error;
        },
        m_written + m_held.size(), named);
}

QString TRunLog::SaveHere(const QString &path, bool makeFolder)
{
    const auto fail = [&](const SystemError &error) {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error.Text()));
    };
    const QFileInfo target(path);
    const QString name = target.fileName();

    // Beside the unfinished file while its folder is there, wherever it went.
    HeldFolder elsewhere;
    HeldFolder *folder = &m_logFolder;
    const bool inLogFolder = m_logFolder.IsOpen() && !m_logFolder.Removed() &&
                             QDir::cleanPath(m_logFolder.Path()) == QDir::cleanPath(target.absolutePath());
    if (!inLogFolder) {
        if (makeFolder && !QDir().mkpath(target.absolutePath())) {
            const QFileInfo inTheWay(target.absolutePath());
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\".%2")
                                    .arg(QDir::toNativeSeparators(target.absolutePath() + QLatin1Char('/')),
                                         inTheWay.exists() && !inTheWay.isDir()
                                             ? QStringLiteral(" A file of that name is in the way.")
                                             : QString()));
        }
        if (const SystemError error = elsewhere.Open(target.absolutePath(), false); !error.Ok())
            fail(error);
        folder = &elsewhere;
    }

    LookAtSpool();

    bool saved = false;
    QString named;
    const bool spoolIsWhole = m_spool && !m_spoolFailed && !m_inFallback;
    if (spoolIsWhole && inLogFolder && m_logFolder.Names(m_spoolName, *m_spool) && CutSpool()) {
        // The unfinished file holds every entry already: it becomes the run log.
        if (const SystemError error = SyncToDisk(*m_spool); !error.Ok())
            fail(error);
        Watch(nullptr);
        const SystemError error = m_logFolder.MoveOpenFile(*m_spool, m_spoolName, name, saved, named);
        if (m_spool->isOpen())
            Watch(m_spool.get());
        else if (!saved)
            m_spoolFailed = true;
        if (!error.Ok())
            fail(error);
    }
    if (!saved) {
        // The finished log from the descriptor's contents, whatever became
        // of the unfinished file's name.
        if (const SystemError error = WriteEntries(*folder, name, HeldFolder::Naming::Free, m_readers, named);
            !error.Ok())
            fail(error);
    }
    return folder->Path() + named;
}

void TRunLog::RemoveUnfinished()
{
    // Cut even so: a file whose name is another's now stays.
    CutSpool();
    Watch(nullptr);
    if (m_spool && m_spool->isOpen())
        m_spoolIn->RemoveIfStillOpenFile(*m_spool, m_spoolName);
    if (m_left)
        m_logFolder.RemoveIfStillOpenFile(*m_left, m_leftName);
    m_spool.reset();
    m_left.reset();
}

bool TRunLog::SaveInFallback()
{
    if (!OpenFallbackFolder())
        return false;
    // A free name the first time; then the same file, the run's own, each
    // time: the program's end adds what came since.
    if (!m_fallbackLog.isEmpty()) {
        QString named;
        return WriteEntries(m_fallbackFolder, m_fallbackLog, HeldFolder::Naming::Replacing, Private(m_readers), named)
            .Ok();
    }
    QString named;
    if (!WriteEntries(m_fallbackFolder, RunLogFileName(), HeldFolder::Naming::Free, Private(m_readers), named).Ok())
        return false;
    m_fallbackLog = named;
    return true;
}

QString TRunLog::SaveTo(const QString &path, bool makeFolder)
{
    QString saved;
    try {
        saved = SaveHere(path, makeFolder);
    } catch (const EFCreateError &) {
        // Not where it belongs, but whole and where the user can find it.
        SaveInFallback();
        throw;
    }
    RemoveUnfinished();
    // The copy an earlier failed save left is in the run log now. The
    // fallback folder is the user's own: its names are not swapped.
    if (!m_fallbackLog.isEmpty())
        QFile::remove(m_fallbackFolder.Path() + m_fallbackLog);
    // Saved: what follows is a new run log.
    m_inFallback = false;
    m_spoolFailed = false;
    m_written = 0;
    Seen();
    m_held.clear();
    m_count = 0;
    m_fallbackLog.clear();
    return saved;
}

void TRunLog::LeaveUnfinished()
{
    LookAtSpool();
    if (m_count > 0 && SaveInFallback()) {
        RemoveUnfinished();
        return;
    }
    CutSpool();
    if (m_spool && m_spoolFailed && !m_held.isEmpty() && m_spool->seek(m_written) &&
        AppendWholeEntries(*m_spool, m_written, m_held))
        m_held.clear();
    if (m_spool)
        SyncToDisk(*m_spool);
}

void CreateRunLog(const QString &programFolder, const QString &listPath)
{
    if (!LogList)
        LogList = new TRunLog(RunLogFolder(programFolder), listPath);
}

void PutRunLogOnDisk()
{
    if (LogList)
        LogList->PutOnDisk();
}

void AppendToRunLog(const QString &message)
{
    if (!LogList)
        return;
    QChar stamp[LogTimeStampMaxLength];
    const qsizetype length = PutLogTimeStamp(CurrentLocalTime(), stamp);
    LogList->Append({u"[", QStringView(stamp, length), u"] ", message});
}

void SaveRunLog(const QString &programFolder)
{
    if (!LogList)
        return;
    if (!LogList->isEmpty()) {
        LogList->SaveTo(RunLogFolder(programFolder) + RunLogFileName(), true);
    }
    delete LogList;
    LogList = nullptr;
}

void LeaveRunLogUnfinished()
{
    if (!LogList)
        return;
    LogList->LeaveUnfinished();
    delete LogList;
    LogList = nullptr;
}
