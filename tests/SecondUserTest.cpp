// Faults that need a second user: who may read the backup, from its first
// byte on, and whether the instance guard that one user took shuts another
// out.
#include "platform/system/FileCopy.h"
#include "platform/system/InstanceGuard.h"
#include "tests/support/Guard.h"
#include "tests/support/Environment.h"
#include "tests/support/Files.h"
#include "tests/support/ProductFolder.h"
#include "tests/support/Seams.h"
#include "tests/support/SecondUser.h"
#include "tests/support/WindowRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat StatOf(const QString &path)
{
    struct stat s {};
    ::lstat(QFile::encodeName(path).constData(), &s);
    return s;
}

void Chown(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The helper program, where the second user may run it.
class SecondUserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NEED_SECOND_USER();
        ASSERT_EQ(::chmod(QFile::encodeName(tools.path()).constData(), 0755), 0);
        ASSERT_TRUE(QFile::copy(QStringLiteral(SORVIK_HOLDER), Holder()));
    }
    QString Holder() const { return tools.filePath(QStringLiteral("sorvik_holder")); }
    const SecondUser &peer = SecondUser::Get();
    QTemporaryDir tools;
};

TEST_F(SecondUserTest, BackupOfAGroupPrivateCacheCannotBeReadByTheCreatorsGroup)
{
    // The cache is readable by its own group only; the db folder hands new
    // files the peer's group (setgid), as a shared product folder might.
    ProductFolder product;
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    Chown(product.Path(), 0, 0, 0755);
    Chown(product.Path(QStringLiteral("db")), 0, peer.Gid(), 02775);
    Chown(product.CachePath(), 0, peer.PrivateGid(), 0640);
    {
        WindowRun run;
        run->Start();
        ASSERT_FALSE(run->TerminateApplication()) << LoggedSoFar().join('\n').toStdString();
    }
    const struct stat backup = StatOf(UpdateCacheBackupPath);
    EXPECT_EQ(backup.st_gid, peer.PrivateGid()) << "the cache's group";
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    const SecondUser::Result read = peer.Run(QStringLiteral("cat"), {UpdateCacheBackupPath});
    EXPECT_NE(read.ExitCode, 0) << "a member of the creator's group read the backup";
    EXPECT_TRUE(read.Output.contains("Permission denied")) << read.Output.toStdString();
}

TEST_F(SecondUserTest, BackupThatCannotHaveTheCachesGroupHasNoGroupOrOtherBits)
{
    // The peer's own cache, in a group the peer is not a member of and so
    // cannot give its copy.
    QTemporaryDir dir;
    Chown(dir.path(), peer.Uid(), peer.Gid(), 0755);
    const QString cache = dir.filePath(QStringLiteral("cache")), backup = dir.filePath(QStringLiteral("backup"));
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the cache") == 9);
    file.close();
    for (const mode_t mode : {0640, 0644, 0660}) {
        Chown(cache, peer.Uid(), peer.PrivateGid(), mode);
        const SecondUser::Result copy = peer.Run(Holder(), {QStringLiteral("copy"), cache, backup});
        ASSERT_EQ(copy.ExitCode, 0) << copy.Output.toStdString();
        EXPECT_EQ(StatOf(backup).st_mode & 077, 0u) << std::oct << mode << " gave " << (StatOf(backup).st_mode & 07777);
        EXPECT_EQ(ReadAll(backup), QByteArray("the cache"));
    }
}

TEST_F(SecondUserTest, TemporaryBackupCannotBeOpenedByTheCreatorsGroupWhileItIsWritten)
{
    // As above: the cache for its own group only, a folder that hands new
    // files the peer's group. The peer opens every file the moment it
    // appears; an open descriptor would keep its access after any narrowing.
    QTemporaryDir dir;
    Chown(dir.path(), 0, 0, 0755);
    const QString db = dir.filePath(QStringLiteral("db"));
    ASSERT_TRUE(QDir().mkdir(db));
    Chown(db, 0, peer.Gid(), 02775);
    const QString cache = db + QStringLiteral("/Updatecache.fdb");
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(1 << 20, 'c')), 1 << 20);
    }
    Chown(cache, 0, peer.PrivateGid(), 0640);
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless" : "named");
        NamelessFileSeam seam(nameless);
        QProcess racer;
        racer.setProcessChannelMode(QProcess::MergedChannels);
        racer.start(QStringLiteral("setpriv"), peer.Command(Holder(), {QStringLiteral("peek"), db}));
        ASSERT_TRUE(racer.waitForReadyRead(10000));
        ASSERT_EQ(racer.readLine(), QByteArray("ready\n"));
        for (int i = 0; i < 40; ++i) {
            const QString backup = db + QLatin1Char('/') + BackupName(QString::number(i));
            ASSERT_TRUE(CopyFileReplacing(cache, backup).Ok());
            EXPECT_EQ(StatOf(backup).st_gid, peer.PrivateGid());
            EXPECT_EQ(StatOf(backup).st_mode & 07777, 0640u);
            QFile::remove(backup);
        }
        racer.closeWriteChannel();
        ASSERT_TRUE(racer.waitForFinished(10000));
        EXPECT_EQ(racer.readAll(), QByteArray()) << "the peer opened these and read so many bytes";
    }
}

TEST_F(SecondUserTest, GuardTakenByRootInAUsersRuntimeFolderNeitherLocksThatUserOutNorLetsItIn)
{
    // su leaves the user's runtime folder in root's environment.
    QTemporaryDir runtime;
    Chown(runtime.path(), peer.Uid(), peer.Gid(), 0700);
    ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A private umask, as root's often is: the lock file is still for everybody.
    const mode_t oldMask = ::umask(077);
    GuardHandle root = 0;
    const std::string taken = TakeGuard(AppMutexName, root);
    ::umask(oldMask);
    ASSERT_EQ(taken, "owned");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const SecondUser::Result whileRootHolds = peer.Run(Holder(), {QStringLiteral("guard"), AppMutexName}, environment);
    EXPECT_EQ(whileRootHolds.ExitCode, 1) << whileRootHolds.Output.toStdString();
    ReleaseNamedGuard(root);

    const SecondUser::Result afterwards = peer.Run(Holder(), {QStringLiteral("guard"), AppMutexName}, environment);
    EXPECT_EQ(afterwards.ExitCode, 0) << afterwards.Output.toStdString();
    EXPECT_TRUE(afterwards.Output.startsWith("ready")) << afterwards.Output.toStdString();

    // And the other way round: the user holds it, root is kept out.
    QProcess holder;
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral("setpriv"), peer.Command(Holder(), {QStringLiteral("guard"), AppMutexName}));
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_TRUE(holder.readAll().startsWith("ready"));
    GuardHandle second = 0;
    EXPECT_EQ(TakeGuard(AppMutexName, second), "held");
    ReleaseNamedGuard(second);
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

} // namespace
