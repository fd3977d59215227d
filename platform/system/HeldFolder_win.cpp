/*
 * Works on the files of one folder by full path: Open checks the folder and stores its path with a
 * trailing slash, and the later calls put a bare file name behind that prefix. No system handle to
 * the folder is taken, so the path is looked up afresh each time and m_handle serves only as a
 * mark that Open succeeded. DataSyncOf stands apart: it needs just a file's name.
 */
#include "platform/system/HeldFolder.h"

#include "platform/system/Win32Path.h"
#include "platform/system/ReplacingFile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace {

QFileDevice::Permissions PermissionsOf(const Readers &readers) { return readers.Permissions; }

} // namespace

HeldFolder::~HeldFolder() = default;

SystemError HeldFolder::Open(const QString &path, bool create)
{
    const QString clean = QDir::cleanPath(path);
    m_path = clean + QLatin1Char('/');
    // Tested before the folder is made or accepted, because isDir() below follows links and would
    // take a link to a folder for the folder itself.
    if (QFileInfo(clean).isSymLink() || QFileInfo(clean).isJunction())
        return SystemError(QStringLiteral("open"), clean, QStringLiteral("it is a link"));
    if (create && !QDir().mkpath(clean))
        return SystemError(QStringLiteral("CreateDirectoryW"), clean, QStringLiteral("the folder cannot be made"));
    if (!QFileInfo(clean).isDir())
        return SystemError(QStringLiteral("open"), clean, QStringLiteral("no such folder"));
    // Not a real handle: 0 is just enough to make IsOpen() true.
    m_handle = 0;
    return SystemError();
}

bool HeldFolder::IsOpen() const { return m_handle >= 0; }

// A folder deleted and made again under the same path counts as present, since only the path is
// looked at.
bool HeldFolder::Removed() const { return m_handle < 0 || !QFileInfo(m_path).isDir(); }

SystemError HeldFolder::CreateUniqueFile(QFile &file, QString &name, const QString &prefix, const QString &suffix,
                                         const Readers &readers)
{
    // The leading :: is needed: without it the name would find this member instead of the free
    // function.
    SystemError error = ::CreateUniqueFile(file, m_path, prefix, suffix, PermissionsOf(readers));
    name = QFileInfo(file.fileName()).fileName();
    return error;
}

bool HeldFolder::Names(const QString &name, QFile &file) const { return NameIsOpenFile(m_path + name, file); }

SystemError HeldFolder::MoveOpenFile(QFile &file, const QString &, const QString &to, bool &moved)
{
    return ::MoveOpenFile(file, m_path + to, moved);
}

// The first error ends the sequence and is the one returned; Commit is reached only when both
// opening and writing went well.
SystemError HeldFolder::WriteWhole(const QString &name, const Readers &readers,
                                   const std::function<SystemError(QFile &)> &write, qint64 expectedSize)
{
    ReplacingFile out(m_path + name);
    SystemError error = out.Open(PermissionsOf(readers));
    if (error.Ok())
        error = write(out.File());
    if (error.Ok())
        error = out.Commit(expectedSize);
    return error;
}

void HeldFolder::RemoveIfStillOpenFile(QFile &file, const QString &) { ::RemoveIfStillOpenFile(file); }

SystemError HeldFolder::Sync() { return SystemError(); }

std::function<bool()> DataSyncOf(QFile &file)
{
    // A QFile opened by name has no native handle to share: a second handle
    // on the same file flushes the same data.
    const std::wstring native = Win32LongPath(file.fileName()).toStdWString();
    // The path is captured by value, so the function can still be called after the QFile is gone.
    return [native] {
        // FlushFileBuffers needs write access, and the full sharing mode lets this second open
        // succeed beside handles that already read or write the file.
        const HANDLE h = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = FlushFileBuffers(h) != 0;
        CloseHandle(h);
        return ok;
    };
}
