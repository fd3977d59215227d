#pragma once

#include "platform/system/FileCopy.h"

#include <optional>

// Which files this process has open. The embedded engine attaches in the
// process that calls the client, so once it has attached, the database it
// opened is among the process's own descriptors: that, not the path, tells
// which file it holds. The path names a file only for the moment it is
// looked at, and the engine opens it more than once while it attaches.

// Whether this process has the file of `identity` open. None where that
// cannot be told: on systems that do not list a process's descriptors
// (elsewhere than Linux), and where the engine does not run in the process
// (a client that reaches a server), which holds the database itself.
std::optional<bool> ProcessHoldsFile(const FileIdentity &identity);
