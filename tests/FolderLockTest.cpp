#include "platform/system/FolderLock.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two runs on one product folder: the second is told at once, without an
// error, and takes the lock once the first has given it up.
TEST(FolderLockTest, SecondTakerIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir dir;
    FolderLock first, second;
    bool owned = false;
    SystemError error = first.Take(dir.path(), owned);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_TRUE(owned);
    error = second.Take(dir.path(), owned);
    EXPECT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_FALSE(owned);
    first.Release();
    error = second.Take(dir.path(), owned);
    EXPECT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_TRUE(owned);
}

TEST(FolderLockTest, FolderThatIsNotThereIsAnErrorThatNamesIt)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath("missing");
    FolderLock lock;
    bool owned = true;
    const SystemError error = lock.Take(missing, owned);
    EXPECT_FALSE(error.Ok());
    EXPECT_FALSE(owned);
    EXPECT_TRUE(QDir::fromNativeSeparators(error.Text()).startsWith(missing + "/") ||
                QDir::fromNativeSeparators(error.Text()).startsWith(missing + ":"))
        << error.Text().toStdString();
    EXPECT_FALSE(QDir(missing).exists()) << "nothing is made in its place";
}

} // namespace
