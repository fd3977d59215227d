#pragma once

#include "platform/system/SystemError.h"

#include <QString>
#include <QtGlobal>

// Which file a path named when it was opened: its device and inode (on
// Windows its volume and file index), so that a later look at the path can
// tell whether it still names the same file.
struct FileIdentity {
    quint64 Device = 0;
    quint64 File = 0;
    bool operator==(const FileIdentity &other) const { return Device == other.Device && File == other.File; }
};

// Copies `source` to `target`, replacing a file of that name (a link at that
// name is replaced, never written through). The bytes go to a temporary file
// created new in the target's folder (see ReplacingFile), readable by its
// owner alone while it is written; once whole it gets the source's group and
// then its permission bits (where the system does not let the copy have that
// group, no group or other bits at all), is flushed to the disk and named
// `target` only when it holds as many bytes as the source: a failed copy (a
// full disk, a kill included) never leaves a partial target behind and never
// damages an older one. Streams: memory use does not grow
// with the file. The error reads as the operating system's reason. `copied`,
// when given, gets the identity of the file that was copied.
SystemError CopyFileReplacing(const QString &source, const QString &target, FileIdentity *copied = nullptr);

// Copies as CopyFileReplacing does, but never over anything: the whole copy
// takes the first free name of `target`, `target` + "_2", "_3", ...
// (FreeNameCandidate), each claimed in one step of the system's, so that
// two copies at once never take one name and nothing that has a name, a
// link included, is replaced or written through. `named` gets the name.
SystemError CopyFileToFreeName(const QString &source, const QString &target, QString &named,
                               FileIdentity *copied = nullptr);

// Whether `path` names the file of `identity` now (following a link, as an
// open would); false when it names another file or nothing.
bool PathNamesFile(const QString &path, const FileIdentity &identity);
