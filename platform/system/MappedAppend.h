#pragma once

#include <QByteArrayView>
#include <QFile>

// Appends to an open file by copying into a shared mapping of room made
// after its end, instead of a write per append: a repair appends 17 run-log
// entries an update, and their system calls were about a twentieth of its
// time. What is copied is in the file at once (in the system's cache of it,
// as a write is), so a killed process loses none of it, and a flush of the
// file puts it on the disk.
//
// The room is written, as zero bytes, before it is mapped, so that a disk
// that is full already shows as NoRoom. That is not enough everywhere: on a
// copy-on-write file system (btrfs) a copy into a page that was flushed
// since needs new room on the disk, and a copy past the end of a file that
// somebody else cut short has no page at all; the system then faults the
// copy (SIGBUS). A copy is therefore guarded: its fault ends the copy, not
// the process, and Put answers Faulted. Only a fault inside the mapping
// during one of its copies is taken so; any other SIGBUS goes on to the
// handler that was there before, or ends the process as it always did.
//
// Until Cut, the file ends in the zero bytes of the room not used yet, and
// that is what a killed run leaves. Only on Linux, where a flush of the file
// takes what was copied into its mapping too; elsewhere Put always answers
// NoRoom, and the caller writes as it would without it.
class MappedAppend
{
public:
    enum class Outcome {
        Copied,  // `bytes` are in the file
        NoRoom,  // no room could be made: the file is as it was up to `at`, with nothing after it
        Faulted, // the copy faulted part way: the file is no longer to be written through
                 // the mapping; what it holds from `at` on is not whole, and before
                 // `at` it may be shorter than it was (cut by somebody else)
    };

    MappedAppend() = default;
    // Unmaps; the file keeps its room.
    ~MappedAppend();
    MappedAppend(const MappedAppend &) = delete;
    MappedAppend &operator=(const MappedAppend &) = delete;

    // Copies `bytes` to `at` in `file`, the end of what it holds, making
    // room there first where there is not enough.
    Outcome Put(QFile &file, qint64 at, QByteArrayView bytes);
    // Unmaps and cuts `file` back to `at`, if room was made in it; false
    // when the cut failed (the room stays, and the next Cut tries again). A
    // file shorter than `at` already is left as it is: a cut never makes a
    // file longer.
    bool Cut(QFile &file, qint64 at);

private:
    void Unmap();

    char *m_map = nullptr;
    qint64 m_from = 0; // the bytes of the file mapped: from m_from to m_to
    qint64 m_to = 0;
    bool m_hasRoom = false;
};
