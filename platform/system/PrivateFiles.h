#pragma once

#include <QFileDevice>
#include <QString>

// What the user keeps from others: the folder for files that cannot go where
// they belong, and the check that a file holding a secret is the owner's.

// A folder that only the user can write, with its trailing separator, for
// what `program` keeps when the folder it belongs in cannot take it. On
// Unix "$XDG_STATE_HOME/<program>/" (without an absolute XDG_STATE_HOME,
// "<home>/.local/state/<program>/", the home folder as HomeFolder gives it), made with mode 0700 where missing; empty
// when it cannot be made, or is a link, or others may write it. Never the
// working directory, never a shared temporary folder. On Windows the user's
// own temporary folder (%TEMP%, below the profile), as it is. With `make`
// false nothing is made: empty where the folder is not there yet.
QString PrivateStateFolder(const QString &program, bool make = true);

// Whether others than the file's owner may read `path` (its group or other
// read bits), as a client refuses a password file that others can read.
// False on Windows, which has no mode bits: there a file's readers are its
// folder's access rules, which this does not judge.
bool OthersMayRead(const QString &path);

// Who may read a file made of what another file holds: at most those who
// may read that file. `Permissions` are its read and write bits; `Group`
// its group, or -1 where there is none to keep (Windows). A file made with
// these gets no group bits unless it has that very group.
struct Readers {
    QFileDevice::Permissions Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    qint64 Group = -1;
};

// The readers of the file `path` leads to (through links), as they are now;
// the owner alone when it cannot be looked at. On Windows every reader the
// folder's access rules allow.
Readers ReadersOf(const QString &path);

// The readers both `a` and `b` allow.
Readers CommonReaders(const Readers &a, const Readers &b);

// Of the readers `readers` allow, the owner alone: for the user's eyes only.
inline Readers OwnerOnly(const Readers &readers)
{
    Readers owner;
    owner.Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return CommonReaders(readers, owner);
}
