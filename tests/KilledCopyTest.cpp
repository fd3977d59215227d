// A backup copy stopped in the middle, as a kill -9 or a power cut stops the
// program: what stays in the folder, and what the next start clears away.
#include "platform/system/ReplacingFile.h"
#include "tests/support/Files.h"
#include "workflow/ProductPaths.h"
#include "workflow/umain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Whether process `pid` has a file in `folder` open for writing (a named
// one, or a nameless one: "/folder/#1234 (deleted)") and holds it as its
// writer does (its flock, in /proc/locks). A copy stopped before it holds the
// file is one that a sweep may take, and that makes another file.
bool HoldsFileIn(qint64 pid, const QString &folder)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray held = locks.readAll();
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray link = QFile::encodeName(fds + QLatin1Char('/') + fd);
        char target[4096];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        const QString path = n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
        if (!path.startsWith(folder + QLatin1Char('/')) || path.endsWith(QStringLiteral("/Updatecache.fdb")))
            continue;
        struct stat file {};
        if (::stat(link.constData(), &file) != 0)
            continue;
        // "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"
        const QByteArray mine = " " + QByteArray::number(pid) + " ";
        const QByteArray inode = ":" + QByteArray::number(static_cast<qulonglong>(file.st_ino)) + " ";
        for (const QByteArray &line : held.split('\n')) {
            if (line.contains(" FLOCK ") && line.contains(mine) && line.contains(inode))
                return true;
        }
    }
    return false;
}

bool SameBytes(const QString &a, const QString &b)
{
    QFile one(a), other(b);
    if (!one.open(QIODevice::ReadOnly) || !other.open(QIODevice::ReadOnly) || one.size() != other.size())
        return false;
    while (!one.atEnd())
        if (one.read(1 << 20) != other.read(1 << 20))
            return false;
    return true;
}

class KilledCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Large enough that the copy is caught well inside it.
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i) {
            block.fill(static_cast<char>(i));
            ASSERT_EQ(file.write(block), block.size());
        }
    }

    // Starts the copy of the cache to the backup, as the program makes it,
    // and stops it once it has its temporary file open.
    void StartAndStop(QProcess &copy, bool nameless)
    {
        QStringList arguments{QStringLiteral("copy"), cache, backup};
        if (!nameless)
            arguments << QStringLiteral("named");
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QStringLiteral(SORVIK_HOLDER), arguments);
        ASSERT_TRUE(copy.waitForStarted());
        const QDeadlineTimer deadline(10000);
        while (!HoldsFileIn(copy.processId(), dir.path())) {
            ASSERT_FALSE(deadline.hasExpired() || copy.waitForFinished(0))
                << "the copy never opened and held its temporary file: " << copy.readAll().toStdString();
            QThread::usleep(200);
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(copy.processId()), SIGSTOP), 0);
        ASSERT_FALSE(QFile::exists(backup)) << "the copy was done before it could be stopped: nothing is tested";
    }

    QString Entries() const { return FolderEntries(dir.path()).join(QLatin1Char('|')); }
    void Sweep() const { RemoveAbandonedReplacements(dir.path(), UpdateCacheBackupNamePattern(cache)); }

    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("Updatecache.fdb"));
    const QString backup = dir.filePath(BackupName(QStringLiteral("2016-01-15_12-22-17")));
};

TEST_F(KilledCopyTest, CopyStoppedInTheMiddleIsLeftAloneAndLeavesNothingOnceKilled)
{
    // Nameless: nothing to see at any moment. Named (a file system without
    // nameless files): the temporary file is there, left alone by the next
    // start while its writer lives, removed once the writer is gone.
    const QString cacheOnly = QStringLiteral("Updatecache.fdb");
    for (const bool nameless : {true, false}) {
        for (const bool killed : {true, false}) {
            SCOPED_TRACE(std::string(nameless ? "nameless" : "named") + (killed ? ", killed" : ", continued"));
            QProcess copy;
            StartAndStop(copy, nameless);
            if (HasFatalFailure())
                return;
            const QString whileStopped = Entries();
            EXPECT_EQ(whileStopped.count(QLatin1Char('|')), nameless ? 0 : 1) << whileStopped.toStdString();
            Sweep();
            EXPECT_EQ(Entries(), whileStopped) << "the sweep took the file of a copy under way";

            if (killed) {
                copy.kill();
                ASSERT_TRUE(copy.waitForFinished(10000));
                if (nameless)
                    EXPECT_EQ(Entries(), cacheOnly);
                Sweep();
                EXPECT_EQ(Entries(), cacheOnly);
            } else {
                ASSERT_EQ(::kill(static_cast<pid_t>(copy.processId()), SIGCONT), 0);
                ASSERT_TRUE(copy.waitForFinished(30000));
                EXPECT_EQ(copy.readAll(), QByteArray("copied\n"));
                EXPECT_TRUE(SameBytes(backup, cache));
                EXPECT_EQ(Entries(), QFileInfo(backup).fileName() + QLatin1Char('|') + cacheOnly);
                QFile::remove(backup);
            }
        }
    }
}

} // namespace
