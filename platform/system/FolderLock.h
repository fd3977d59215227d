#pragma once

#include "platform/system/SystemError.h"

#include <QString>
#include <cstdint>

// An exclusive lock held on a folder itself, beside the named guard: two
// runs on one product folder exclude each other whatever their environment,
// user or session, since the lock is found through the folder and nothing
// else (the named guard is found through its name, which lives in a runtime
// folder on Unix and in a session's namespace on Windows).
//
// On Unix it is flock() on a descriptor of the folder, opened read-only: no
// file is made, nothing is left behind, and whoever may read the folder can
// take it. The kernel drops it when its holder dies. A folder reached through
// a link is locked as the folder the link leads to.
//
// On Windows it is the hidden file "Sorvik.lock" in the folder, opened with
// no sharing (a second open fails with a sharing violation) and deleted when
// its handle is closed, so nothing stays once the holder has ended, however it
// ended. A link at that name is opened (and deleted) as the link, never
// followed.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock on `folder`; never waits. `owned` says whether it is now
    // held here: false at once when somebody else holds it. When it cannot be
    // taken at all (no such folder, one that may not be read, a file system
    // that cannot lock) `owned` is false and the error says why, naming what
    // it was taken on ("<folder>: <reason>").
    SystemError Take(const QString &folder, bool &owned);

    // Gives the lock up, if it is held here.
    void Release() noexcept;

private:
    std::intptr_t m_handle = -1;
};
