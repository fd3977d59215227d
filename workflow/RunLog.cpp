#include "workflow/RunLog.h"

#include "platform/system/CodePage.h"
#include "platform/system/Exceptions.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"

#include <QDir>
#include <QFileInfo>

TRunLog *LogList = nullptr;

namespace {
const QByteArray LineEnd("\r\n");
const QString SpoolSuffix = QStringLiteral(".unfinished");

QString SpoolPrefix()
{
    return QStringLiteral("Sorvik_") + FileDateTimeStamp() + QLatin1Char('_');
}

// A new unfinished file in the fallback folder, for the user's eyes only.
bool OpenInFallback(QFile &file)
{
    const QString folder = PrivateStateFolder(QStringLiteral("Sorvik"));
    return !folder.isEmpty() && CreateUniqueFile(file, folder, SpoolPrefix(), SpoolSuffix,
                                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                    .Ok();
}

// Whole or not at all: a write the disk takes only part of is taken back,
// so the file keeps whole entries.
bool WriteWhole(QFile &file, qint64 &written, QByteArrayView bytes)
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

TRunLog::TRunLog(const QString &folder) : m_folder(folder) {}

void TRunLog::LeaveUnfinished()
{
    if (m_spool && m_spoolFailed && !m_held.isEmpty() && m_spool->seek(m_written) &&
        WriteWhole(*m_spool, m_written, m_held))
        m_held.clear();
}

bool TRunLog::OpenSpool()
{
    auto spool = std::make_unique<QFile>();
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder) &&
        CreateUniqueFile(*spool, m_folder, SpoolPrefix(), SpoolSuffix, std::nullopt).Ok()) {
        m_spool = std::move(spool);
        return true;
    }
    // No log folder to write to (something is in its way).
    if (!OpenInFallback(*spool))
        return false;
    m_spool = std::move(spool);
    m_inFallback = true;
    return true;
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
        error = SystemError(QStringLiteral("read"), m_spool->fileName(),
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
    if (!OpenInFallback(*moved))
        return false;
    qint64 written = m_written;
    if (!CopySpool(*moved).Ok() || !WriteWhole(*moved, written, bytes)) {
        RemoveIfStillOpenFile(*moved);
        return false;
    }
    // An unfinished file that took nothing says nothing: it goes. One that
    // holds entries stays until the save, as a record of its own.
    if (m_written == 0)
        RemoveIfStillOpenFile(*m_spool);
    else
        m_left = std::move(m_spool);
    m_spool = std::move(moved);
    m_written = written;
    m_inFallback = true;
    return true;
}

void TRunLog::Append(std::initializer_list<QStringView> parts)
{
    // A repair logs 17 entries for every update: each is encoded straight
    // into the one buffer that is written, CR LF included.
    const QByteArray bytes = ToCodePageMarked(parts, LineEnd);
    ++m_count;

    if (!m_spoolFailed && !m_spool && !OpenSpool())
        m_spoolFailed = true;
    if (!m_spoolFailed) {
        if (WriteWhole(*m_spool, m_written, bytes) || MoveToFallback(bytes))
            return;
        m_spoolFailed = true;
    }
    m_held += bytes;
}

void TRunLog::SaveTo(const QString &path)
{
    const auto fail = [&](const SystemError &error) {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, error.Text()));
    };

    bool saved = false;
    const bool spoolIsWhole = m_spool && !m_spoolFailed && !m_inFallback;
    if (spoolIsWhole && QFileInfo(m_spool->fileName()).absolutePath() == QFileInfo(path).absolutePath() &&
        NameIsOpenFile(m_spool->fileName(), *m_spool)) {
        // The unfinished file holds every entry already: it becomes the run log.
        if (const SystemError error = SyncToDisk(*m_spool); !error.Ok())
            fail(error);
        if (const SystemError error = MoveOpenFile(*m_spool, path, saved); !error.Ok()) {
            if (!m_spool->isOpen())
                m_spoolFailed = true;
            fail(error);
        }
    }
    if (!saved) {
        // The finished log from the descriptor's contents, whatever became
        // of the unfinished file's name.
        ReplacingFile out(path);
        SystemError error = out.Open(std::nullopt);
        if (error.Ok())
            error = CopySpool(out.File());
        if (error.Ok())
            error = out.Write(m_held);
        if (error.Ok())
            error = out.Commit(m_written + m_held.size());
        if (!error.Ok())
            fail(error);
        if (m_spool)
            RemoveIfStillOpenFile(*m_spool);
    }
    if (m_left)
        RemoveIfStillOpenFile(*m_left);
    // Saved: what follows is a new run log.
    m_spool.reset();
    m_left.reset();
    m_inFallback = false;
    m_spoolFailed = false;
    m_written = 0;
    m_held.clear();
    m_count = 0;
}

void CreateRunLog(const QString &programFolder)
{
    if (!LogList)
        LogList = new TRunLog(RunLogFolder(programFolder));
}

void AppendToRunLog(const QString &message)
{
    if (!LogList)
        return;
    const QString stamp = LogTimeStamp(CurrentLocalTime());
    LogList->Append({u"[", stamp, u"] ", message});
}

QString RunLogFolder(const QString &programFolder)
{
    return programFolder + QStringLiteral("log") + QDir::separator();
}

QString RunLogFileName()
{
    return QStringLiteral("Sorvik_") + FileDateTimeStamp() + QStringLiteral(".log");
}

void SaveRunLog(const QString &programFolder)
{
    if (!LogList)
        return;
    if (!LogList->isEmpty()) {
        const QString folder = RunLogFolder(programFolder);
        if (!QDir().mkpath(folder)) {
            const QFileInfo inTheWay(QDir::cleanPath(folder));
            throw EFCreateError(QStringLiteral("Cannot create the folder \"%1\".%2")
                                    .arg(folder, inTheWay.exists() && !inTheWay.isDir()
                                                     ? QStringLiteral(" A file of that name is in the way.")
                                                     : QString()));
        }
        LogList->SaveTo(folder + RunLogFileName());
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
