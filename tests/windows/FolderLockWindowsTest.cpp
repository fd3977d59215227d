#include "platform/system/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// On Windows the lock is a hidden file that nobody may open while it is
// held, and that goes with its handle.
TEST(FolderLockWindowsTest, LockIsAHiddenFileNobodyCanOpenThatGoesWithItsHolder)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Sorvik.lock");
    {
        FolderLock lock;
        bool owned = false;
        ASSERT_TRUE(lock.Take(dir.path(), owned).Ok());
        ASSERT_TRUE(owned);
        const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file).utf16()));
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
        QFile other(file);
        EXPECT_FALSE(other.open(QIODevice::ReadOnly)) << "another program opened the lock";
    }
    EXPECT_FALSE(QFileInfo::exists(file)) << "the lock stayed after its holder let go";
}

TEST(FolderLockWindowsTest, LockThatCannotBeMadeNamesTheLockFile)
{
    QTemporaryDir dir;
    // A folder at the lock's name, as in a folder the user may not write.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Sorvik.lock"));
    FolderLock lock;
    bool owned = true;
    const SystemError error = lock.Take(dir.path(), owned);
    EXPECT_FALSE(error.Ok());
    EXPECT_FALSE(owned);
    const QString file = QDir::toNativeSeparators(QDir(dir.path()).filePath("Sorvik.lock"));
    EXPECT_EQ(error.Text(), file + ": " + error.Reason());
    EXPECT_EQ(error.Reason(), SystemErrorText(ERROR_ACCESS_DENIED));
}

} // namespace
