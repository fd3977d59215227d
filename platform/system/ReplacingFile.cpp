#include "platform/system/ReplacingFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString SystemReason()
{
#ifdef Q_OS_WIN
    return qt_error_string(static_cast<int>(GetLastError()));
#else
    return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

QString RandomPart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString part;
    for (int i = 0; i < 6; ++i)
        part += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
    return part;
}

#ifndef Q_OS_WIN
// The folder's entry of a renamed file is only durable once the folder is.
bool SyncFolder(const QString &folder, QString *reason)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        *reason = SystemReason();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
#endif

} // namespace

bool CreateUniqueFile(QFile &file, const QString &folder, const QString &prefix, const QString &suffix,
                      std::optional<QFileDevice::Permissions> permissions, QString *reason)
{
    const QIODevice::OpenMode mode = QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(QDir(folder).filePath(prefix + RandomPart() + suffix));
        if (permissions ? file.open(mode, *permissions) : file.open(mode))
            return true;
        // Only a name that is taken is worth another try.
        if (!QFileInfo(file.fileName()).isSymLink() && !QFileInfo::exists(file.fileName()))
            break;
    }
    *reason = file.errorString();
    return false;
}

bool SyncToDisk(QFile &file, QString *reason)
{
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    // A QFile opened by name gives no native handle; a second one on the
    // same file flushes the same data.
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file.fileName()).utf16()),
                                 GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool ok = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (!ok)
        *reason = SystemReason();
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return ok;
#else
    if (::fsync(file.handle()) != 0) {
        *reason = SystemReason();
        return false;
    }
    return true;
#endif
}

bool RenameReplacing(const QString &from, const QString &to, QString *reason)
{
#ifdef Q_OS_WIN
    // A virus scanner or an indexer opens a new file for a moment and the
    // rename is refused meanwhile: tried again for about half a second.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                        reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if (attempt == 9 || (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)) {
            *reason = qt_error_string(static_cast<int>(error));
            return false;
        }
        Sleep(50);
    }
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *reason = SystemReason();
        return false;
    }
    return SyncFolder(QFileInfo(to).absolutePath(), reason);
#endif
}

bool NameIsOpenFile(const QString &name, QFile &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file)
    return QFileInfo::exists(name);
#else
    struct stat open {}, named {};
    if (!file.isOpen() || ::fstat(file.handle(), &open) != 0 ||
        ::lstat(QFile::encodeName(name).constData(), &named) != 0)
        return false;
    return S_ISREG(named.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
#endif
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

bool ReplacingFile::Open(std::optional<QFileDevice::Permissions> permissions, QString *reason)
{
    const QFileInfo target(m_target);
    if (!CreateUniqueFile(m_file, target.absolutePath(), QLatin1Char('.') + target.fileName() + QLatin1Char('.'),
                          QStringLiteral(".tmp"), permissions, reason)) {
        m_file.setFileName(QString());
        return false;
    }
    return true;
}

bool ReplacingFile::Write(QByteArrayView bytes, QString *reason)
{
    // A disk that fills takes part of a write without an error; the write
    // of the rest is the one that names the reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = m_file.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            *reason = m_file.errorString();
            return false;
        }
        done += n;
    }
    return true;
}

bool ReplacingFile::Commit(qint64 expectedSize, QString *reason)
{
    if (!SyncToDisk(m_file, reason))
        return false;
    const qint64 written = m_file.size();
    if (expectedSize >= 0 && written != expectedSize) {
        *reason = QStringLiteral("%1 of %2 bytes were written").arg(written).arg(expectedSize);
        return false;
    }
    m_file.close();
    if (!RenameReplacing(m_file.fileName(), m_target, reason))
        return false;
    m_committed = true;
    return true;
}
