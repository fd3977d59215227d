#pragma once

#include "platform/system/BackgroundFlush.h"
#include "platform/system/HeldFolder.h"
#include "platform/system/MappedAppend.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/SystemError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

// A file that must lose nothing of what is appended to it while a program
// runs, however the program ends: the run log's record until it is saved.
// What it is given is whole lines (CR LF at the end); it keeps them whole.
//
// It is created new (never through a link) by the first Append or PutOnDisk,
// named the prefix given + six random characters + ".unfinished", in its
// folder, which is held by a handle opened then: from then on the file and
// its folder are reached only through their handles, so a replaced, deleted
// or moved file or folder loses nothing, and nothing is written through a
// link planted there.
//
// Appends are copies into a shared mapping of room made ahead (MappedAppend),
// so until the file is cut (Cut, Remove, Leave, destruction) it ends in the
// zero bytes of the room not used, and a killed process leaves them there.
// A copy that the system faults (a full copy-on-write disk, a file somebody
// else cut short) is a failed write, never the process's end. What went in
// since the file's length was last seen (a page at most) is held here too:
// a cut loses nothing still held, and where more was lost for good, a line
// made by `lostNote` takes its place.
//
// On the disk: PutOnDisk puts the file and its folder entry there; from then
// on every append is on the disk about a quarter of a second later
// (BackgroundFlush), without a flush per append.
//
// Where the folder cannot take it (the file cannot be made there, a write
// fails), the file moves to the fallback folder (the user's private state
// folder named `fallbackName`: PrivateStateFolder), the file there readable
// by the user alone, with everything appended so far; the one it leaves
// stays as a record of its own until Remove, unless it held nothing. Only
// when that fails too is the rest held in memory, and CopyTo copies it too.
class UnfinishedFile
{
public:
    // `folder`: where the file is made; empty: the fallback folder.
    // `readers`: who may read it. `prefix`: how its name begins, asked when
    // it is made. `lostNote`: the line (CR LF included) that stands for
    // `lost` bytes that another program cut from the file at `path`.
    UnfinishedFile(const QString &folder, const QString &fallbackName, const Readers &readers,
                   std::function<QString()> prefix, std::function<QByteArray(const QString &path, qint64 lost)> lostNote);
    // Cuts the room not used; nothing is removed.
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile &) = delete;
    UnfinishedFile &operator=(const UnfinishedFile &) = delete;

    // Appends whole lines, to the file if any can take them, else to memory.
    void Append(QByteArrayView lines);
    // Creates the file if there is none yet, and puts it and its folder
    // entry on the disk. Best effort, as Append is.
    void PutOnDisk();
    // Whether there is a file now (in its folder or in the fallback one).
    bool HasFile() const { return m_file != nullptr; }

    // The bytes CopyTo writes.
    qint64 Size() const { return m_written + m_held.size(); }
    // Writes what the file holds (read through its descriptor) and what
    // memory holds, to where `out` stands.
    SystemError CopyTo(QFile &out);

    // Where somebody cut the file short since its last line, it is left as
    // it is: what it held moves on as if a write had failed.
    void LookAt();
    // The folder it was made in, and whether `folder` (a path) is that
    // folder while it is there still, wherever it went.
    HeldFolder &Folder() { return m_folder; }
    bool MadeIn(const QString &folder) const;
    // Gives the file the free name after `name` (HeldFolder::MoveOpenFile)
    // in the folder it was made in, when it holds everything and still has
    // its own name there; `moved` says whether it did. An error is the
    // system's; the file is then no longer written to.
    SystemError MoveTo(const QString &name, bool &moved, QString &named);
    // The fallback folder, opened (not made again) the first time.
    bool OpenFallbackFolder();
    HeldFolder &FallbackFolder() { return m_fallbackFolder; }

    // Removes the file, and the one a move to the fallback left, each only
    // while its name still is that file; what comes next starts afresh.
    void Remove();
    // For a process that ends without its file saved elsewhere: the room
    // goes, what memory holds goes into the file if there is room by now,
    // and the file is flushed.
    void Leave();

    // The file's path, or empty while there is none. For people and tests
    // to look at: nothing here opens it by this name.
    QString Path() const { return m_file ? m_in->Path() + m_name : QString(); }

private:
    bool Open();
    bool OpenInFallback(QFile &file, QString &name);
    // What the file holds, read through its descriptor, to where `out` stands.
    SystemError CopyFile(QFile &out);
    // The file takes `bytes` after its last whole line, whole or not at all.
    bool Put(QByteArrayView bytes);
    bool Cut();
    void Seen();
    bool IsCut() const;
    qint64 WholeLinesIn(qint64 size);
    QByteArray TakeBackWhatWasCut();
    // The file takes no more: the rest goes to the fallback folder with
    // `bytes`, else to memory.
    void LeaveFile(const QByteArray &bytes);
    bool MoveToFallback(const QByteArray &bytes);
    void Watch(QFile *file);

    const QString m_folderPath;
    const QString m_fallbackName;
    const Readers m_readers;
    const std::function<QString()> m_prefix;
    const std::function<QByteArray(const QString &, qint64)> m_lostNote;
    HeldFolder m_folder;
    HeldFolder m_fallbackFolder;
    HeldFolder *m_in = nullptr; // the folder the file is in now
    QString m_name;
    std::unique_ptr<QFile> m_file;
    MappedAppend m_room;
    QString m_leftName;
    std::unique_ptr<QFile> m_left; // the folder's file, left for the fallback
    bool m_inFallback = false;
    bool m_failed = false; // no file takes anything: memory does
    qint64 m_written = 0;  // bytes in the file, whole lines only
    qint64 m_seen = 0;     // of those, the bytes it was last seen to hold
    QByteArray m_unseen;   // and the lines after them
    QByteArray m_held;     // lines no file could take
    // Last, so that it stops before the files it flushes are closed.
    BackgroundFlush m_flush{std::chrono::milliseconds(250)};
};
