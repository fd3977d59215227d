/*
 * Opens the database client library on the first call of IBClient() and resolves its entry points
 * into one table, which later calls return as it is. The table, the module it came from and the
 * file name to open are function-local statics, each built on first use. IBClientEntryPoint()
 * calls IBClient() first because it looks names up in the module which that call stores.
 */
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

namespace {

QString &LibraryName()
{
    static QString name = QString::fromLatin1(DefaultClientLibraryName);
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

} // namespace

QString ClientLibraryName()
{
    return LibraryName();
}

bool SetClientLibraryNameForTesting(const QString &fileName)
{
    // The name counts only until the load, so a change after it is refused.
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
        // The half-filled table goes with `client` and Loaded() is still empty, so the next
        // IBClient() starts over.
        CloseClientModule(module);
        throw;
    }
#define SORVIK_IB_RESOLVE(name) client->name = reinterpret_cast<decltype(&::name)>(ResolveClientEntryPoint(module, #name));
    SORVIK_IB_OPTIONAL_ENTRY_POINTS(SORVIK_IB_RESOLVE)
#undef SORVIK_IB_RESOLVE
    KeepQuitSignalsAcrossAttach(client->isc_attach_database);
    // Stored only once the required fields are filled: the early return above takes a non-null
    // Loaded() as ready for use.
    Loaded() = std::move(client);
    LoadedModule() = module;
    return *Loaded();
}

void *IBClientEntryPoint(const char *name)
{
    IBClient();
    return RequiredEntryPoint(LoadedModule(), name);
}
