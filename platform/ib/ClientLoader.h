#pragma once

#include <QString>

// How the database client library file is found and opened, which differs
// by operating system. The library is never closed once its entry points
// were taken (see IBClientLibrary.h).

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

// Keeps every library that the process loads from here on out of the
// working directory and PATH (Windows; elsewhere the loader never looks
// there). Called first thing in main, before any library is loaded.
void RestrictLibrarySearch();
