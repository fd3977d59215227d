#pragma once

#include "platform/system/SystemError.h"

#include <QString>
#include <cstdint>

// A system-wide guard found by its name, shared with the product, which holds
// the same guard while it runs. On Windows it is the named mutex of that name
// in the session's own namespace (what the product creates when run by the
// user who is logged on); a mutex of that name in the global namespace
// ("Global\<name>", the product started in another session, as a service or
// by another user) is looked at too, never created, and counts as held when
// it exists or cannot be opened for lack of rights.
// Elsewhere it is an exclusive flock() on "<name>.lock" in $XDG_RUNTIME_DIR,
// else (unset, or naming no folder) in the user's own cache folder
// (~/.cache), never in a folder that other users can write; the file is
// opened without following links. It is created with mode 0644 and opened
// read-only where it cannot be opened for writing, so every user who can
// reach it can take the lock: root in a user's runtime folder and that user
// exclude each other, and neither locks the other out for good. The kernel
// drops the lock when its holder dies, so a crashed holder never leaves a
// stale guard behind.
using GuardHandle = std::uintptr_t;

// Takes the guard; never waits. `owned` says whether this process now owns
// it; when somebody else holds it, it is false at once. `handle` is set
// either way, except for a guard held in Windows' global namespace (0), and
// goes back to ReleaseNamedGuard. When the guard cannot be opened at all the
// error says why and `handle` is 0; it names the lock file ("<lock file>:
// <reason>"), which its caller never named.
SystemError CreateNamedGuard(const QString &name, GuardHandle &handle, bool &owned);

// Gives up ownership if this handle owns the guard (a handle that does not own
// it fails quietly) and closes the handle.
void ReleaseNamedGuard(GuardHandle handle) noexcept;

// The file that stands for the guard where there are no named mutexes (not
// on Windows); empty where the user has no folder for it.
QString GuardLockFilePath(const QString &name);
