#include "platform/ib/IBClientLibrary.h"

#include "platform/TestSeams.h"
#include "platform/ib/ClientLoader.h"
#include "platform/ib/IBErrors.h"

#include <memory>

// Resolving isc_interprete names its type, which Firebird's header marks
// deprecated: see IBClientLibrary.h.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#endif

namespace {

#ifdef Q_OS_WIN
const char *const DefaultLibraryName = "gds32.dll";
#else
const char *const DefaultLibraryName = "libfbclient.so.2";
#endif

QString &LibraryName()
{
    static QString name = QString::fromLatin1(DefaultLibraryName);
    return name;
}

std::unique_ptr<IBClientLibrary> &Loaded()
{
    static std::unique_ptr<IBClientLibrary> loaded;
    return loaded;
}

// The library IBClient() loaded; never unloaded (see the header).
ClientModule &LoadedModule()
{
    static ClientModule module;
    return module;
}

void *RequiredEntryPoint(const ClientModule &module, const char *name)
{
    void *address = ResolveClientEntryPoint(module, name);
    if (!address)
        throw EIBClientError(QStringLiteral("The database client library \"%1\" has no entry point %2.")
                                 .arg(module.fileName, QString::fromLatin1(name)));
    return address;
}

#ifdef Q_OS_UNIX
decltype(&::isc_attach_database) EngineAttach = nullptr;

// On its first attach the client installs its own handlers for SIGINT and
// SIGTERM, which detach every attachment and leave the program running on a
// dead connection. The program ends on those signals itself, in order: each
// attach gives them back to whoever had them before. Blocked meanwhile, they
// reach no handler but that one; the engine's threads started by the attach
// inherit the mask and never take them at all.
ISC_STATUS ISC_EXPORT AttachKeepingSignals(ISC_STATUS *status, short nameLength, const ISC_SCHAR *name,
                                           isc_db_handle *db, short dpbLength, const ISC_SCHAR *dpb)
{
    sigset_t quit, mask;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &quit, &mask);
    struct sigaction onInt, onTerm;
    sigaction(SIGINT, nullptr, &onInt);
    sigaction(SIGTERM, nullptr, &onTerm);
    const ISC_STATUS result = EngineAttach(status, nameLength, name, db, dpbLength, dpb);
    sigaction(SIGINT, &onInt, nullptr);
    sigaction(SIGTERM, &onTerm, nullptr);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    return result;
}
#endif

} // namespace

QString ClientLibraryName()
{
    return LibraryName();
}

bool SetClientLibraryNameForTesting(const QString &fileName)
{
    if (Loaded())
        return false;
    LibraryName() = fileName;
    return true;
}

const IBClientLibrary &IBClient()
{
    if (Loaded())
        return *Loaded();

    const ClientModule module = OpenClientModule(LibraryName());
    auto client = std::make_unique<IBClientLibrary>();
    try {
#define SORVIK_IB_RESOLVE(name) client->name = reinterpret_cast<decltype(&::name)>(RequiredEntryPoint(module, #name));
        SORVIK_IB_ENTRY_POINTS(SORVIK_IB_RESOLVE)
#undef SORVIK_IB_RESOLVE
    } catch (...) {
        CloseClientModule(module);
        throw;
    }
#define SORVIK_IB_RESOLVE(name) client->name = reinterpret_cast<decltype(&::name)>(ResolveClientEntryPoint(module, #name));
    SORVIK_IB_OPTIONAL_ENTRY_POINTS(SORVIK_IB_RESOLVE)
#undef SORVIK_IB_RESOLVE
#ifdef Q_OS_UNIX
    EngineAttach = client->isc_attach_database;
    client->isc_attach_database = AttachKeepingSignals;
#endif
    Loaded() = std::move(client);
    LoadedModule() = module;
    return *Loaded();
}

void *IBClientEntryPoint(const char *name)
{
    IBClient();
    return RequiredEntryPoint(LoadedModule(), name);
}
