#include "platform/ib/ClientLoader.h"

#include "platform/ib/IBErrors.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/SystemError.h"
#include "platform/system/Win32Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <windows.h>

const char *const DefaultClientLibraryName = "gds32.dll";

namespace {

// What the PE header of `path` says it was built for, in bits; 0 when it
// cannot tell.
int LibraryBits(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(4096);
    if (head.size() < 0x40 || !head.startsWith("MZ"))
        return 0;
    const quint32 pe = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    if (pe > static_cast<quint32>(head.size()) - 6 || head.mid(pe, 4) != QByteArray("PE\0\0", 4))
        return 0;
    switch (qFromLittleEndian<quint16>(head.constData() + pe + 4)) {
    case IMAGE_FILE_MACHINE_I386:
        return 32;
    case IMAGE_FILE_MACHINE_AMD64:
    case 0xAA64: // ARM64
        return 64;
    default:
        return 0;
    }
}

} // namespace

ClientModule OpenClientModule(const QString &name)
{
    QString path;
    if (QDir::isAbsolutePath(name))
        path = name;
    else if (const QString beside = ProgramFolder() + name; QFileInfo(beside).isFile())
        path = beside;

    // Its own dependencies come from its folder, as the client's installer
    // puts them there, then from the system's.
    HMODULE module = path.isEmpty()
                         ? LoadLibraryExW(reinterpret_cast<const wchar_t *>(name.utf16()), nullptr,
                                          LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)
                         : LoadLibraryExW(reinterpret_cast<const wchar_t *>(Win32LongPath(path).utf16()), nullptr,
                                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    const QString shown = path.isEmpty() ? name : QDir::toNativeSeparators(path);
    if (!module) {
        const DWORD error = GetLastError();
        constexpr int ours = QT_POINTER_SIZE * 8;
        const int theirs = path.isEmpty() ? 0 : LibraryBits(path);
        // Windows' own text ("%1 is not a valid Win32 application") names nothing.
        const QString reason = error == ERROR_BAD_EXE_FORMAT && theirs != 0 && theirs != ours
                                   ? QStringLiteral("%1 is not a %2-bit library (it is a %3-bit one).")
                                         .arg(shown).arg(ours).arg(theirs)
                                   : SystemErrorText(static_cast<int>(error));
        throw EIBClientError(
            QStringLiteral("The database client library \"%1\" could not be loaded: %2").arg(shown, reason));
    }
    return {module, shown};
}

void *ResolveClientEntryPoint(const ClientModule &module, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module.handle), name));
}

void CloseClientModule(const ClientModule &module)
{
    FreeLibrary(static_cast<HMODULE>(module.handle));
}

// Windows has no such signals to lose.
void KeepQuitSignalsAcrossAttach(decltype(&::isc_attach_database) &) {}

void RestrictLibrarySearch()
{
    // The program's folder, System32 and folders added on purpose; never the
    // working directory or PATH, where anyone may have put a gds32.dll.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}
