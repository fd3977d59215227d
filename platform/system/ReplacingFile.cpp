#include "platform/system/ReplacingFile.h"

#include "platform/TestSeams.h"
#include "platform/system/ReplacingFileSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool NamelessFilesAllowed = true;

const QString TemporarySuffix = QStringLiteral(".tmp");

} // namespace

void SetNamelessFilesForTesting(bool allowed)
{
    NamelessFilesAllowed = allowed;
}

void RemoveAbandonedReplacements(const QString &folder, const QString &targetName)
{
    // Exactly the names TemporaryPrefix and RandomNamePart make.
    const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.(?:%1)\\.[A-Za-z0-9]{6}%2").arg(targetName, QRegularExpression::escape(TemporarySuffix))));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (temporary.match(name).hasMatch())
            RemoveIfAbandoned(dir.filePath(name));
    }
}

ReplacingFile::ReplacingFile(const QString &target) : m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    // A nameless file goes with its descriptor.
    if (m_committed || m_nameless || m_file.fileName().isEmpty())
        return;
    // After a failed rename NameWholeFile has already closed the file: no descriptor is left to
    // compare, and it is removed by name alone.
    if (m_file.isOpen())
        RemoveIfStillOpenFile(m_file);
    else
        QFile::remove(m_file.fileName());
}

QString ReplacingFile::TemporaryPrefix() const
{
    return QLatin1Char('.') + QFileInfo(m_target).fileName() + QLatin1Char('.');
}

SystemError ReplacingFile::Open(std::optional<QFileDevice::Permissions> permissions)
{
    const QString folder = QFileInfo(m_target).absolutePath();
    if (NamelessFilesAllowed) {
        if (SystemError error = CreateNamelessFile(m_file, folder, permissions, m_nameless); !error.Ok())
            return error;
        if (m_nameless) {
            // Held, for the moment it may have a temporary name in Commit.
            HoldWhileWriting(m_file);
            return SystemError();
        }
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        SystemError error = CreateUniqueFile(m_file, folder, TemporaryPrefix(), TemporarySuffix, permissions);
        if (!error.Ok()) {
            // The last name tried may be somebody else's file; with the name cleared, the
            // destructor does not remove it.
            m_file.setFileName(QString());
            return error;
        }
        // The hold alone proves too little: a sweep may have removed the name and let go just
        // before, and the lock would then be on a file no name leads to.
        if (HoldWhileWriting(m_file) && NameIsOpenFile(m_file.fileName(), m_file))
            return SystemError();
        // Another run's sweep took it between its creation and the hold,
        // and removes it: another name.
        m_file.close();
    }
    const QString name = m_file.fileName();
    m_file.setFileName(QString());
    return SystemError(QStringLiteral("flock"), name,
                       QStringLiteral("Every temporary file was taken by another process"));
}

SystemError ReplacingFile::Flush(qint64 expectedSize)
{
    if (SystemError error = SyncToDisk(m_file); !error.Ok())
        return error;
    const qint64 written = m_file.size();
    if (expectedSize >= 0 && written != expectedSize)
        return SystemError(QStringLiteral("write"), m_nameless ? m_target : m_file.fileName(),
                           QStringLiteral("%1 of %2 bytes were written").arg(written).arg(expectedSize));
    return SystemError();
}

SystemError ReplacingFile::Commit(qint64 expectedSize)
{
    if (SystemError error = Flush(expectedSize); !error.Ok())
        return error;
    if (SystemError error = NameWholeFile(); !error.Ok())
        return error;
    m_committed = true;
    return SystemError();
}

SystemError ReplacingFile::CommitToFreeName(qint64 expectedSize, QString &named)
{
    if (SystemError error = Flush(expectedSize); !error.Ok())
        return error;
    if (SystemError error = NameWholeFileFree(named); !error.Ok())
        return error;
    m_committed = true;
    return SystemError();
}

SystemError ReplacingFile::NameWholeFileFree(QString &named)
{
    // A named temporary file is closed for its rename (Windows renames no
    // file its writer has open); a nameless one is named while open.
    if (!m_nameless)
        m_file.close();
    for (int attempt = 1; attempt <= FreeNameTries; ++attempt) {
        const QString candidate = FreeNameCandidate(m_target, attempt);
        bool taken = false;
        const SystemError error = m_nameless ? NameNamelessFile(m_file, candidate, taken)
                                             : RenameNoReplace(m_file.fileName(), candidate, taken);
        if (!error.Ok() || !taken) {
            m_file.close();
            if (error.Ok())
                named = candidate;
            return error;
        }
    }
    m_file.close();
    return SystemError(m_nameless ? QStringLiteral("linkat") : QStringLiteral("rename"), m_target,
                       QStringLiteral("Every free name tried is taken"));
}

SystemError ReplacingFile::NameWholeFile()
{
    if (!m_nameless) {
        m_file.close();
        return RenameReplacing(m_file.fileName(), m_target);
    }
    bool taken = false;
    if (SystemError error = NameNamelessFile(m_file, m_target, taken); !error.Ok() || !taken) {
        m_file.close();
        return error;
    }
    // Something has the name already (an older file, a link): the file gets
    // a temporary name beside it first and is then renamed over it.
    const QDir folder = QFileInfo(m_target).absoluteDir();
    QString temporary;
    // Attempts 0 to 99 each try a fresh name; the error after them reports the last one tried.
    for (int attempt = 0; taken; ++attempt) {
        if (attempt == 100)
            return SystemError(QStringLiteral("linkat"), temporary, QStringLiteral("File exists"));
        temporary = folder.filePath(TemporaryPrefix() + RandomNamePart() + TemporarySuffix);
        if (SystemError error = NameNamelessFile(m_file, temporary, taken); !error.Ok())
            return error;
    }
    // Renamed while still held (this is Linux, where an open file can be).
    SystemError error = RenameReplacing(temporary, m_target);
    // The destructor skips nameless files, so the temporary name given above has to be removed
    // here.
    if (!error.Ok())
        QFile::remove(temporary);
    m_file.close();
    return error;
}
