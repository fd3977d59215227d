#pragma once

#include "platform/system/FileCopy.h"
#include "platform/system/SystemError.h"

#include <QFile>
#include <optional>

// The steps of a copy that each system takes its own way (FileCopy_unix.cpp,
// FileCopy_win.cpp; the copy in the kernel in KernelCopy_*.cpp), put together
// by CopyFileReplacing.

// Opens `in`, already named, for reading and gives the identity of the file
// it opened. On Windows nobody may write the file while it is open (a writer
// that has it open makes the open fail, one that comes later is refused), so
// the copy is never torn; QFile would let writers in. Elsewhere there are no
// share modes, and writers are kept away by the instance guard.
SystemError OpenCopySource(QFile &in, FileIdentity &identity);

// The identity of the file that `path` names now (following a link, as an
// open would); none when it names nothing.
std::optional<FileIdentity> IdentityOfPath(const QString &path);

// The most permission bits a copy of the open `in` may have: its own. None
// on Windows, which has no mode bits: there the copy takes its folder's
// access rules.
std::optional<QFileDevice::Permissions> CopyPermissions(const QFile &in);

// The mode bits alone do not make the copy as private as the source: a new
// file takes its creator's group (or a setgid folder's), whose members the
// source's group bits were never meant for. The copy `out` takes the group
// of `in`; where the system does not allow that (the creator is not a
// member), it keeps its owner's bits only. Nothing to do on Windows.
SystemError TakeSourceGroup(QFile &in, QFile &out);

// Copies all of `in` to `out` in the kernel, with no round trip of the data
// through this process. `done` stays false where the kernel cannot do it for
// these files (on systems other than Linux, always); nothing has been
// written then.
SystemError KernelCopy(QFile &in, QFile &out, bool &done);
