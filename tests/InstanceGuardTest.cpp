/*
 * Takes and releases a named guard and checks who owns it, with the lock file placed in a
 * temporary folder through XDG_RUNTIME_DIR. TakeGuard answers "owned", "held" or "failed: " with a
 * reason, and fills a handle that goes back through ReleaseNamedGuard. Each test ends with its
 * handles released or never given.
 */
#include "platform/system/InstanceGuard.h"
#include "tests/support/Guard.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The guard where it is a lock file in the runtime folder (not on Windows:
// tests/windows/InstanceGuardWindowsTest.cpp).
namespace {

class InstanceGuardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        old = qgetenv("XDG_RUNTIME_DIR");
        // Set before any guard is taken, so the tests never meet the lock of a program running in
        // the user's own session.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", old); }
    QTemporaryDir dir;
    QByteArray old;
};

TEST_F(InstanceGuardTest, SecondHolderFailsAtOnceAndKeepsItsHandle)
{
    EXPECT_EQ(GuardLockFilePath("Brindle.Vestrel"), dir.filePath("Brindle.Vestrel.lock"));
    GuardHandle first = 0, second = 0, third = 0;
    ASSERT_EQ(TakeGuard("Brindle.Vestrel", first), "owned");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(TakeGuard("Brindle.Vestrel", second), "held");
    // A refused taker gets a handle as well and has to release it.
    EXPECT_NE(second, 0u);
    ReleaseNamedGuard(second); // not the owner: changes nothing
    EXPECT_EQ(TakeGuard("Brindle.Vestrel", third), "held");
    ReleaseNamedGuard(third);
    ReleaseNamedGuard(first);
    ASSERT_EQ(TakeGuard("Brindle.Vestrel", third), "owned");
    ReleaseNamedGuard(third);
}

TEST_F(InstanceGuardTest, HolderThatDiesLeavesNoStaleGuard)
{
    QProcess holder;
    holder.start(QStringLiteral(SORVIK_HOLDER), {"guard", "Brindle.Vestrel"});
    // The holder's first output is awaited so that it has the guard before this process tries.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    GuardHandle h = 0;
    EXPECT_EQ(TakeGuard("Brindle.Vestrel", h), "held");
    ReleaseNamedGuard(h);
    holder.kill(); // SIGKILL: no chance to clean up
    ASSERT_TRUE(holder.waitForFinished(10000));
    // Ownership has to end with the process, even though the holder never ran its release.
    EXPECT_EQ(TakeGuard("Brindle.Vestrel", h), "owned");
    ReleaseNamedGuard(h);
}

TEST_F(InstanceGuardTest, LinkAtTheLockPathIsNotFollowed)
{
    const QString victim = dir.filePath("victim");
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(victim, GuardLockFilePath("Brindle.Vestrel")));
    GuardHandle h = 0;
    // This is the system's text for ELOOP, which opening a link gives when links must not be
    // followed.
    EXPECT_EQ(TakeGuard("Brindle.Vestrel", h),
              "failed: " + GuardLockFilePath("Brindle.Vestrel").toStdString() + ": Too many levels of symbolic links");
    // Unlike "held", a failure leaves no handle to release.
    EXPECT_EQ(h, 0u);
}

} // namespace
