#include "platform/system/HeldFolder.h"

#include "platform/system/FileSteps.h"
#include "platform/system/Win32Path.h"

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

SystemError HeldFolder::MoveOpenFile(QFile &file, const QString &from, const QString &to, bool &moved, QString &named)
{
    moved = false;
    // An open file cannot be renamed here: closed for the rename, and only
    // for that moment open to others.
    file.close();
    for (int number = 1; number <= FreeNameTries; ++number) {
        named = NumberedName(to, number);
        bool taken = false;
        if (!RenameNoReplace(m_path + from, m_path + named, taken).Ok())
            break;
        if (!taken) {
            moved = true;
            return SystemError();
        }
    }
    // Another program that reads the file as it grows (PowerShell's
    // Get-Content -Wait) shares reading and writing but not deleting, and so
    // no rename can succeed while it looks: the caller writes the file whole
    // from its contents instead.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return FileError(QStringLiteral("open"), file);
    return SystemError();
}

SystemError HeldFolder::WriteWhole(const QString &name, Naming naming, const Readers &readers,
                                   const std::function<SystemError(QFile &)> &write, qint64 expectedSize,
                                   QString &named)
{
    // Opened without delete sharing, as Qt opens files: while it is
    // written, nobody else (no sweep of another run's start) can remove it.
    QFile temporary;
    SystemError error = ::CreateUniqueFile(temporary, m_path, QLatin1Char('.') + name + QLatin1Char('.'),
                                           QStringLiteral(".tmp"), PermissionsOf(readers));
    if (!error.Ok())
        return error;
    const QString temporaryName = QFileInfo(temporary.fileName()).fileName();
    error = write(temporary);
    if (error.Ok())
        error = SyncToDisk(temporary);
    if (error.Ok() && temporary.size() != expectedSize)
        error = SystemError(QStringLiteral("write"), m_path + temporaryName,
                            QStringLiteral("%1 of %2 bytes were written").arg(temporary.size()).arg(expectedSize));
    temporary.close();
    if (error.Ok())
        error = NameWholeFile(temporaryName, name, naming, named);
    if (!error.Ok())
        QFile::remove(m_path + temporaryName);
    return error;
}

SystemError HeldFolder::NameWholeFile(const QString &from, const QString &name, Naming naming, QString &named)
{
    if (naming == Naming::Replacing) {
        named = name;
        return RenameReplacing(m_path + from, m_path + name);
    }
    for (int number = 1; number <= FreeNameTries; ++number) {
        named = NumberedName(name, number);
        bool taken = false;
        if (const SystemError error = RenameNoReplace(m_path + from, m_path + named, taken); !error.Ok() || !taken)
            return error;
    }
    return SystemError(QStringLiteral("MoveFileExW"), m_path + name, QStringLiteral("every free name tried is taken"));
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
