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

// The permission bits a copy of `in` is created with, while it is being
// written: its owner's read and write alone. None on Windows, which has no
// mode bits: there the copy takes its folder's access rules.
std::optional<QFileDevice::Permissions> CopyPermissions(const QFile &in);

// Gives the whole copy `out` the access of `in`: first its group, then its
// permission bits, so that the bits never meet a group they were not meant
// for (a new file has its creator's group, or a setgid folder's). Where the
// system does not let the copy have that group (the creator is not a
// member), it gets the owner's bits only. The umask narrows the bits as it
// would have at the file's creation. Nothing to do on Windows.
SystemError TakeSourceGroup(QFile &in, QFile &out);

// Copies all of `in` to `out` in the kernel, with no round trip of the data
// through this process. `done` stays false where the kernel cannot do it for
// these files (on systems other than Linux, always); nothing has been
// written then.
SystemError KernelCopy(QFile &in, QFile &out, bool &done);
