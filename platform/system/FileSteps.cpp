#include "platform/system/FileSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

QString FreeNameCandidate(const QString &name, int attempt)
{
    return attempt <= 1 ? name : name + QLatin1Char('_') + QString::number(attempt);
}

QString RandomNamePart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return part;
}

SystemError CreateUniqueFile(QFile &file, const QString &folder, const QString &prefix, const QString &suffix,
                             std::optional<QFileDevice::Permissions> permissions)
{
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(QDir(folder).filePath(prefix + RandomNamePart() + suffix));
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
