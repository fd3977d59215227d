#include "platform/ib/ClientLoader.h"

#include "platform/ib/IBErrors.h"

#include <QLibrary>

#include <csignal>
#include <pthread.h>

const char *const DefaultClientLibraryName = "libfbclient.so.2";

namespace {

decltype(&::isc_attach_database) EngineAttach = nullptr;

// Each attach gives SIGINT and SIGTERM back to whoever had them before: the
// program ends on those signals itself, in order. Blocked meanwhile, they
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

} // namespace

void KeepQuitSignalsAcrossAttach(decltype(&::isc_attach_database) &attach)
{
    EngineAttach = attach;
    attach = AttachKeepingSignals;
}

ClientModule OpenClientModule(const QString &name)
{
    // Never unloaded: see the header.
    auto *library = new QLibrary(name);
    if (!library->load()) {
        const QString reason = library->errorString();
        delete library;
        throw EIBClientError(
            QStringLiteral("The database client library \"%1\" could not be loaded: %2").arg(name, reason));
    }
    return {library, name};
}

void *ResolveClientEntryPoint(const ClientModule &module, const char *name)
{
    return reinterpret_cast<void *>(static_cast<QLibrary *>(module.handle)->resolve(name));
}

void CloseClientModule(const ClientModule &module)
{
    auto *library = static_cast<QLibrary *>(module.handle);
    library->unload();
    delete library;
}

void RestrictLibrarySearch() {}
