#pragma once

#include <ibase.h>

#include <QString>

// How the database client library file is found and opened, which differs
// by operating system. The library is never closed once its entry points
// were taken (see IBClientLibrary.h).

// The client library's file when none is set: the product's "gds32.dll" on
// Windows, Firebird's "libfbclient.so.2" elsewhere.
extern const char *const DefaultClientLibraryName;

// An opened library.
struct ClientModule
{
    void *handle = nullptr;
    QString fileName; // the file that was opened, as the user would name it
};

// Opens the client library `name`. On Windows a bare name is taken from the
// program's own folder by its full path when it is there, else from the
// system's folders; never from the working directory or PATH. A path is
// opened as it is. Throws EIBClientError naming the file and the system's
// reason ("is not a 32-bit library" when its architecture is not the
// program's).
ClientModule OpenClientModule(const QString &name);

// The entry point `name`, or null when the library lacks it.
void *ResolveClientEntryPoint(const ClientModule &module, const char *name);

// For a library whose required entry points are missing.
void CloseClientModule(const ClientModule &module);

// Puts a wrapper in front of the client's attach where the client takes the
// quit signals for itself on its first attach (Firebird's Unix client: it
// installs handlers for SIGINT and SIGTERM that detach every attachment and
// leave the program running on a dead connection). Elsewhere leaves it be.
void KeepQuitSignalsAcrossAttach(decltype(&::isc_attach_database) &attach);

// Keeps every library that the process loads from here on out of the
// working directory and PATH (Windows; elsewhere the loader never looks
// there). Called first thing in main, before any library is loaded.
void RestrictLibrarySearch();
