#pragma once

#include "platform/system/SystemError.h"

// Open files: Qt's event loop takes a pipe for every thread that waits on
// it, the engine its database and lock files, the run log its files. Where
// they run out, GLib aborts the process in the middle of the run (a pipe it
// cannot make is fatal to it), so the program raises its limit first and
// makes sure of a reserve before it changes anything.

// Raises the soft limit on open files to the hard one, which a shell's
// `ulimit -S -n` or a service's settings may have left below it. Nothing to
// do on Windows, which has no such limit for a process.
void RaiseOpenFileLimit() noexcept;

// Whether `count` more files can still be opened now; the error says how
// many could, and the limit. Always true on Windows.
SystemError RequireFreeFiles(int count);
