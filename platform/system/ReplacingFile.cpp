#include "platform/system/ReplacingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

QString RandomPart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return part;
}

} // namespace

SystemError CreateUniqueFile(QFile &file, const QString &folder, const QString &prefix, const QString &suffix,
                             std::optional<QFileDevice::Permissions> permissions)
{
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(QDir(folder).filePath(prefix + RandomPart() + suffix));
        if (permissions ? file.open(mode, *permissions) : file.open(mode))
            return SystemError();
        // Only a name that is taken is worth another try.
        if (!QFileInfo(file.fileName()).isSymLink() && !QFileInfo::exists(file.fileName()))
            break;
    }
    return FileError(QStringLiteral("open"), file);
}

SystemError WriteAll(QFile &file, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return FileError(QStringLiteral("write"), file);
        done += n;
    }
    return SystemError();
}

SystemError CopyData(QFile &in, QFile &out, qint64 limit, qint64 &copied)
{
    const qint64 chunk = 1 << 20;
    QByteArray buffer(limit < 0 ? chunk : std::min(chunk, limit), Qt::Uninitialized);
    copied = 0;
    while (limit < 0 || copied < limit) {
        const qint64 wanted = limit < 0 ? buffer.size() : std::min<qint64>(buffer.size(), limit - copied);
        const qint64 n = in.read(buffer.data(), wanted);
        if (n < 0)
            return FileError(QStringLiteral("read"), in);
        if (n == 0)
            break;
        if (SystemError error = WriteAll(out, QByteArrayView(buffer.constData(), n)); !error.Ok())
            return error;
        copied += n;
    }
    return SystemError();
}

void RemoveIfStillOpenFile(QFile &file)
{
    const bool same = NameIsOpenFile(file.fileName(), file);
    file.close();
    if (same)
        QFile::remove(file.fileName());
}

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed && !m_file.fileName().isEmpty()) {
        m_file.close();
        m_file.remove();
    }
}

SystemError ReplacingFile::Open(std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(m_target);
    SystemError error = CreateUniqueFile(m_file, target.absolutePath(),
                                         QLatin1Char('.') + target.fileName() + QLatin1Char('.'),
                                         QStringLiteral(".tmp"), permissions);
    if (!error.Ok())
        m_file.setFileName(QString());
    return error;
}

SystemError ReplacingFile::Commit(qint64 expectedSize)
{
    if (SystemError error = SyncToDisk(m_file); !error.Ok())
        return error;
    const qint64 written = m_file.size();
    if (expectedSize >= 0 && written != expectedSize)
        return SystemError(QStringLiteral("write"), m_file.fileName(),
                           QStringLiteral("%1 of %2 bytes were written").arg(written).arg(expectedSize));
    m_file.close();
    if (SystemError error = RenameReplacing(m_file.fileName(), m_target); !error.Ok())
        return error;
    m_committed = true;
    return SystemError();
}
