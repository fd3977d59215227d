#include "workflow/RunLog.h"

#include "platform/system/CodePage.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

TRunLog *LogList = nullptr;

namespace {
// A run log whose save failed outlives the window; ending it at the
// program's end gives its unfinished file what it still holds.
struct RunLogAtExit {
    ~RunLogAtExit()
    {
        delete LogList;
        LogList = nullptr;
    }
} runLogAtExit;
} // namespace

namespace {
const QByteArray LineEnd("\r\n");
const qint64 ChunkSize = 1 << 20;
const QString SpoolSuffix = QStringLiteral(".unfinished");

QString SpoolPrefix()
{
    return QStringLiteral("Sorvik_") + FileDateTimeStamp() + QLatin1Char('_');
}

// Whole or not at all: a write the disk takes only part of is taken back,
// so the file keeps whole entries.
bool WriteWhole(QFile &file, qint64 &written, QByteArrayView bytes)
{
    if (file.write(bytes.data(), bytes.size()) == bytes.size()) {
        written += bytes.size();
        return true;
    }
    file.resize(written);
    file.seek(written);
    return false;
}

#ifndef Q_OS_WIN
// One folder level made private to the user; an existing one must be a real
// folder (not a link) that nobody else may write.
bool PrivateFolderLevel(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat s {};
    return ::lstat(name.constData(), &s) == 0 && S_ISDIR(s.st_mode);
}
#endif
} // namespace

QString FallbackLogFolder()
{
#ifdef Q_OS_WIN
    // The user's own temporary folder (%TEMP% below the profile).
    return QDir::tempPath() + QLatin1Char('/');
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = QDir::homePath();
        if (home.isEmpty() || QDir(home).isRoot())
            return QString();
        if (!PrivateFolderLevel(home + QStringLiteral("/.local")))
            return QString();
        base = home + QStringLiteral("/.local/state");
    }
    base = QDir::cleanPath(base);
    const QString folder = base + QStringLiteral("/Sorvik");
    if (!PrivateFolderLevel(base) || !PrivateFolderLevel(folder))
        return QString();
    struct stat s {};
    if (::lstat(QFile::encodeName(folder).constData(), &s) != 0 || (s.st_mode & 022) != 0)
        return QString();
    return folder + QLatin1Char('/');
#endif
}

TRunLog::TRunLog(const QString &folder) : m_folder(folder) {}

TRunLog::~TRunLog()
{
    // A run that ends without a save (its save failed) keeps its unfinished
    // file; give it what a full disk made us hold back, if there is room now.
    if (m_spool && m_spoolFailed && !m_held.isEmpty() && m_spool->seek(m_written))
        WriteWhole(*m_spool, m_written, m_held);
}

bool TRunLog::OpenSpool()
{
    QString reason;
    auto spool = std::make_unique<QFile>();
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder) &&
        CreateUniqueFile(*spool, m_folder, SpoolPrefix(), SpoolSuffix, std::nullopt, &reason)) {
        m_spool = std::move(spool);
        return true;
    }
    // No log folder to write to (something is in its way).
    const QString fallback = FallbackLogFolder();
    if (fallback.isEmpty() || !CreateUniqueFile(*spool, fallback, SpoolPrefix(), SpoolSuffix,
                                                QFileDevice::ReadOwner | QFileDevice::WriteOwner, &reason))
        return false;
    m_spool = std::move(spool);
    m_inFallback = true;
    return true;
}

bool TRunLog::ReadSpool(QByteArray *bytes, QString *reason)
{
    bytes->clear();
    if (!m_spool)
        return true;
    if (!m_spool->seek(0)) {
        *reason = m_spool->errorString();
        return false;
    }
    bytes->resize(m_written);
    qint64 done = 0;
    while (done < m_written) {
        const qint64 n = m_spool->read(bytes->data() + done, std::min(ChunkSize, m_written - done));
        if (n <= 0) {
            *reason = n < 0 ? m_spool->errorString() : QStringLiteral("the unfinished file is shorter than was written");
            m_spool->seek(m_written);
            return false;
        }
        done += n;
    }
    return m_spool->seek(m_written);
}

bool TRunLog::MoveToFallback(const QByteArray &bytes)
{
    if (m_inFallback)
        return false;
    const QString fallback = FallbackLogFolder();
    QByteArray sofar;
    QString reason;
    auto moved = std::make_unique<QFile>();
    qint64 written = 0;
    if (fallback.isEmpty() || !ReadSpool(&sofar, &reason) ||
        !CreateUniqueFile(*moved, fallback, SpoolPrefix(), SpoolSuffix,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner, &reason))
        return false;
    if (!WriteWhole(*moved, written, sofar) || !WriteWhole(*moved, written, bytes)) {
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

void TRunLog::append(std::initializer_list<QStringView> parts)
{
    // A repair logs 17 entries for every update: each is encoded straight
    // into the one buffer that is written, CR LF included.
#ifdef Q_OS_WIN
    // The ANSI code page would write a look-alike for a character it lacks,
    // and the log would name an update that was never in the list.
    QString text;
    for (QStringView part : parts)
        text += part;
    QByteArray bytes = ToCodePageMarked(text) + LineEnd;
#else
    qsizetype length = 0;
    for (QStringView part : parts)
        length += part.size();
    QByteArray bytes(m_encoder.requiredSpace(length) + LineEnd.size(), Qt::Uninitialized);
    char *end = bytes.data();
    for (QStringView part : parts)
        end = m_encoder.appendToBuffer(end, part);
    end = std::copy(LineEnd.cbegin(), LineEnd.cend(), end);
    bytes.truncate(end - bytes.constData());
#endif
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
    QString reason;
    const auto fail = [&] {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
    };

    bool saved = false;
    const bool spoolIsWhole = m_spool && !m_spoolFailed && !m_inFallback;
    if (spoolIsWhole && QFileInfo(m_spool->fileName()).absolutePath() == QFileInfo(path).absolutePath() &&
        NameIsOpenFile(m_spool->fileName(), *m_spool)) {
        // The unfinished file holds every entry already: it becomes the run log.
        if (!SyncToDisk(*m_spool, &reason))
            fail();
#ifdef Q_OS_WIN
        // An open file cannot be renamed here; nobody else can rename or
        // remove it while it is open, and only this moment is it not.
        m_spool->close();
        if (!RenameReplacing(m_spool->fileName(), path, &reason)) {
            if (!m_spool->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
                m_spoolFailed = true;
            fail();
        }
        saved = true;
#else
        // Renamed only as long as it is that file, and checked afterwards:
        // a file swapped in at the last moment is written over below.
        QString ignored;
        saved = RenameReplacing(m_spool->fileName(), path, &ignored) && NameIsOpenFile(path, *m_spool);
        if (saved)
            m_spool->close();
#endif
    }
    if (!saved) {
        // The finished log from the descriptor's contents, whatever became
        // of the unfinished file's name.
        ReplacingFile out(path);
        if (!out.Open(std::nullopt, &reason))
            fail();
        QByteArray contents;
        if (!ReadSpool(&contents, &reason) || !out.Write(contents, &reason) || !out.Write(m_held, &reason) ||
            !out.Commit(m_written + m_held.size(), &reason))
            fail();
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
    LogList->append({u"[", stamp, u"] ", message});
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
