#include "platform/ib/ClientLoader.h"

#include "platform/ib/IBErrors.h"

#include <QLibrary>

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
