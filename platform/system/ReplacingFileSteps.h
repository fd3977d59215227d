#pragma once

#include "platform/system/SystemError.h"

#include <QFile>
#include <QString>

#include <optional>

// The steps of ReplacingFile that each system takes its own way: the file
// with no name (NamelessFile_linux.cpp; NamelessFile_other.cpp where there
// is none) and how a temporary file is kept from the leftover sweep while
// it is written (ReplacingFile_unix.cpp, ReplacingFile_win.cpp).

// Opens a new file in `folder` that has no name yet (Linux: O_TMPFILE), for
// unbuffered writing, with `permissions` at most (the umask may take more
// away; none: the platform's default). A process that dies before naming
// it leaves nothing behind. `created` stays false, with nothing made and no
// error, where the system or the folder's file system cannot make one.
SystemError CreateNamelessFile(QFile &file, const QString &folder,
                               std::optional<QFileDevice::Permissions> permissions, bool &created);

// Gives the nameless open `file` the name `name` (in the folder it was made
// in), which must name nothing yet: `taken` is set instead of an error when
// something is there. The folder's entry is flushed to the disk.
SystemError NameNamelessFile(QFile &file, const QString &name, bool &taken);

// Marks the open temporary `file` as being written, for as long as it stays
// open, so that RemoveIfAbandoned leaves it alone. On Unix an exclusive
// flock; false when somebody else holds one already (the sweep of another
// run is about to remove it). On Windows an open file cannot be removed by
// others anyway: always true.
bool HoldWhileWriting(QFile &file);

// Removes the temporary file `path` unless its writer still has it (see
// HoldWhileWriting); a link or anything but a plain file is left alone.
void RemoveIfAbandoned(const QString &path);
