#include "workflow/RunLog.h"

#include "platform/system/Exceptions.h"
#include "platform/system/TimeStamps.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryFile>

TRunLog *LogList = nullptr;

namespace {
const QByteArray LineEnd("\r\n");
}

TRunLog::TRunLog()
{
    auto spool = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/Sorvik-run-XXXXXX.log"));
    if (spool->open()) {
        m_spool = std::move(spool);
    } else {
        // No temporary folder to write to: the run log still works, in memory.
        auto buffer = std::make_unique<QBuffer>();
        buffer->open(QIODevice::ReadWrite);
        m_spool = std::move(buffer);
    }
}

TRunLog::~TRunLog() = default;

void TRunLog::append(const QString &entry)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(entry);
    m_lengths.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += LineEnd;
    m_spool->write(bytes);
}

QStringList TRunLog::Entries() const
{
    const qint64 end = m_spool->pos();
    m_spool->seek(0);
    const QByteArray bytes = m_spool->read(end);
    m_spool->seek(end);

    QStringList entries;
    entries.reserve(size());
    qsizetype at = 0;
    for (const std::uint32_t length : m_lengths) {
        QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
        entries << decoder.decode(QByteArrayView(bytes).sliced(at, length));
        at += length + LineEnd.size();
    }
    return entries;
}

void TRunLog::SaveTo(const QString &path) const
{
    const qint64 end = m_spool->pos();
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly) && m_spool->seek(0);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 left = end; ok && left > 0;) {
        const qint64 n = m_spool->read(chunk.data(), std::min<qint64>(chunk.size(), left));
        ok = n > 0 && file.write(chunk.constData(), n) == n;
        left -= n;
    }
    m_spool->seek(end);
    if (!ok || !file.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
}

void CreateRunLog()
{
    if (!LogList)
        LogList = new TRunLog;
}

void AppendToRunLog(const QString &message)
{
    if (!LogList)
        return;
    LogList->append(QLatin1Char('[') + LogTimeStamp(QTime::currentTime()) + QStringLiteral("] ") + message);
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
