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
// The room is written, as zero bytes, before it is mapped: a full disk shows
// as a failed Put, never as a fault in the middle of a copy. Until Cut, the
// file therefore ends in the zero bytes of the room not used yet, and that
// is what a killed run leaves. Only on Linux, where a flush of the file
// takes what was copied into its mapping too; elsewhere Put always fails,
// and the caller writes as it would without it.
class MappedAppend
{
public:
    MappedAppend() = default;
    // Unmaps; the file keeps its room.
    ~MappedAppend();
    MappedAppend(const MappedAppend &) = delete;
    MappedAppend &operator=(const MappedAppend &) = delete;

    // Copies `bytes` to `at` in `file`, the end of what it holds, making
    // room there first where there is not enough. False, with the file as it
    // was up to `at` and nothing after it, when no room could be made.
    bool Put(QFile &file, qint64 at, QByteArrayView bytes);
    // Unmaps and cuts `file` back to `at`, if room was made in it; false
    // when the cut failed (the room stays, and the next Cut tries again).
    bool Cut(QFile &file, qint64 at);

private:
    void Unmap();

    char *m_map = nullptr;
    qint64 m_from = 0; // the bytes of the file mapped: from m_from to m_to
    qint64 m_to = 0;
    bool m_hasRoom = false;
};
