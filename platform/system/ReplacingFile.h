#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// Files that must be whole. leveldb's rule: write a temporary file in the
// target's folder, flush it to the disk, then rename it over the target.
// Every step is checked: a write that the disk cannot take, a flush that
// fails, a size that is not the one expected all fail the file, and the
// target is then left as it was.

// Creates a new file named `prefix` + six random characters + `suffix` in
// `folder` and opens it for unbuffered writing, so every write reaches the
// system at once and its error is seen at once. The name is created new
// (O_EXCL): never an existing file, never through a link planted at it.
// `permissions` are the most the file gets (the umask may take more away);
// none given: the platform's default for new files. On failure answers false
// and puts the reason into `reason`.
bool CreateUniqueFile(QFile &file, const QString &folder, const QString &prefix, const QString &suffix,
                      std::optional<QFileDevice::Permissions> permissions, QString *reason);

// Pushes an open file's data and size through to the disk.
bool SyncToDisk(QFile &file, QString *reason);

// Renames `from` to `to`, replacing whatever has the name `to`: a file, or a
// link, which is replaced itself and never written through.
bool RenameReplacing(const QString &from, const QString &to, QString *reason);

// Whether `name` still names the very file that `file` has open: the same
// device and inode, and not a link to it. False when the name is gone or
// names something else (a file swapped in by whoever can write the folder).
// On Windows, where an open file cannot be renamed or removed by others,
// whether the name exists.
bool NameIsOpenFile(const QString &name, QFile &file);

// Removes the name of the open `file` (closing it) only while that name
// still is that file; something else standing at the name is left alone.
void RemoveIfStillOpenFile(QFile &file);

class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile(); // an uncommitted temporary file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file beside the target (see CreateUniqueFile).
    bool Open(std::optional<QFileDevice::Permissions> permissions, QString *reason);
    bool Write(QByteArrayView bytes, QString *reason);
    // The temporary file, for writers that need its descriptor.
    QFile &File() { return m_file; }

    // Flushes the temporary file to the disk, checks its size when
    // `expectedSize` is not negative, and renames it over the target.
    bool Commit(qint64 expectedSize, QString *reason);

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};
