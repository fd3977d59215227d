#include "workflow/RunLog.h"

#include "platform/system/CodePage.h"
#include "platform/system/Exceptions.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <algorithm>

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
}

TRunLog::TRunLog(const QString &folder) : m_folder(folder) {}

TRunLog::~TRunLog()
{
    // A run that ends without a save (its save failed) keeps its unfinished
    // file; give it what a full disk made us hold back, if there is room now.
    if (m_spool.isOpen() && m_spoolFailed && !m_held.isEmpty()) {
        const qint64 whole = m_spool.size();
        if (m_spool.seek(whole) && m_spool.write(m_held) != m_held.size())
            m_spool.resize(whole);
    }
}

bool TRunLog::OpenSpool()
{
    const QString name = QStringLiteral("Sorvik_") + FileDateTimeStamp() + QLatin1Char('_');
    const QString suffix = QStringLiteral(".unfinished");
    QString reason;
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder) &&
        CreateUniqueFile(m_spool, m_folder, name, suffix, std::nullopt, &reason))
        return true;
    // No log folder to write to (something is in its way): the temporary
    // folder keeps the entries until the save reports that failure.
    return CreateUniqueFile(m_spool, QDir::tempPath(), name, suffix, std::nullopt, &reason);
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

    if (!m_spoolFailed && !m_spool.isOpen() && !OpenSpool())
        m_spoolFailed = true;
    if (!m_spoolFailed) {
        const qint64 whole = m_spool.pos();
        if (m_spool.write(bytes) == bytes.size())
            return;
        // Part of an entry is no entry: the file keeps the whole ones.
        m_spool.resize(whole);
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

    const bool spoolIsWhole = m_spool.isOpen() && !m_spoolFailed;
    if (spoolIsWhole && QFileInfo(m_spool.fileName()).absolutePath() == QFileInfo(path).absolutePath()) {
        // The unfinished file holds every entry already: it becomes the run log.
        if (!SyncToDisk(m_spool, &reason))
            fail();
        m_spool.close();
        if (!RenameReplacing(m_spool.fileName(), path, &reason)) {
            if (!m_spool.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
                m_spoolFailed = true;
            fail();
        }
    } else {
        ReplacingFile out(path);
        if (!out.Open(std::nullopt, &reason))
            fail();
        qint64 expected = m_held.size();
        if (m_spool.isOpen()) {
            QFile spool(m_spool.fileName());
            if (!spool.open(QIODevice::ReadOnly)) {
                reason = spool.errorString();
                fail();
            }
            expected += spool.size();
            QByteArray chunk(ChunkSize, Qt::Uninitialized);
            for (qint64 n; (n = spool.read(chunk.data(), chunk.size())) != 0;) {
                if (n < 0) {
                    reason = spool.errorString();
                    fail();
                }
                if (!out.Write(QByteArrayView(chunk.constData(), n), &reason))
                    fail();
            }
        }
        if (!out.Write(m_held, &reason) || !out.Commit(expected, &reason))
            fail();
        if (m_spool.isOpen()) {
            m_spool.close();
            m_spool.remove();
        }
    }
    // Saved: what follows is a new run log.
    m_spool.setFileName(QString());
    m_spoolFailed = false;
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
