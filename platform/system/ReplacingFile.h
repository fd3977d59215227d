#pragma once

#include "platform/system/FileSteps.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// Files that must be whole. leveldb's rule: write a temporary file in the
// target's folder, flush it to the disk, then rename it over the target.
// Every step (FileSteps.h) is checked: a write that the disk cannot take, a
// flush that fails, a size that is not the one expected all fail the file,
// and the target is then left as it was.

// Removes what replacements of files whose whole names match `targetName`
// (a regular expression, matched whole) left behind in `folder` when their
// writers died: the named temporary files "." + name + "." + six letters or
// digits + ".tmp" of ReplacingFile::Open, and nothing else of that look
// (a user's own ".<name>.notes.tmp" stays), that no writer holds any more.
// Quiet: whatever cannot be removed stays.
void RemoveAbandonedReplacements(const QString &folder, const QString &targetName);

class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &target);
    ~ReplacingFile(); // an uncommitted temporary file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Creates the temporary file in the target's folder, with `permissions`
    // at most (see CreateUniqueFile). Where the system can (Linux), the file
    // has no name until Commit: killed before, the process leaves nothing
    // behind. Elsewhere it is named "." + the target's name + "." + six
    // random characters + ".tmp" and held by its writer for as long as it
    // is open, for RemoveAbandonedReplacements to tell from a leftover.
    SystemError Open(std::optional<QFileDevice::Permissions> permissions);
    SystemError Write(QByteArrayView bytes) { return WriteAll(m_file, bytes); }
    // The temporary file, for writers that need its descriptor. Its
    // fileName() is empty while it has no name.
    QFile &File() { return m_file; }

    // Flushes the temporary file to the disk, checks its size when
    // `expectedSize` is not negative, and gives it the target's name,
    // replacing whatever had it; the file is closed.
    SystemError Commit(qint64 expectedSize);

    // As Commit, but nothing is ever replaced: the file takes the first
    // free name of FreeNameCandidate(target, 1, 2, ...), each tried as one
    // step (see RenameNoReplace), so that two writers never take one name.
    // `named` gets the name it took.
    SystemError CommitToFreeName(qint64 expectedSize, QString &named);

private:
    SystemError Flush(qint64 expectedSize);
    SystemError NameWholeFile();
    SystemError NameWholeFileFree(QString &named);
    QString TemporaryPrefix() const;

    QString m_target;
    QFile m_file;
    bool m_nameless = false;
    bool m_committed = false;
};
