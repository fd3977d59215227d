/*
 * Runs file copies against real files in temporary folders. One test makes a copy fail at opening
 * the source, then at moving onto the target, and checks the call and reason in the returned
 * SystemError. The other copies one file twice to the same wished name. Both end by listing the
 * folder, so a stray file fails them.
 */
#include "platform/system/FileCopy.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A failed assertion leaves only this helper, and the calling test goes on. The bytes are flushed
// when f closes on return.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// tests/SystemTest.cpp's failed copies, with the reasons Windows gives.
TEST(FileCopyWindowsTest, FailedCopyLeavesNoPartialTargetAndSaysWhy)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    Write(folder.filePath("target"), "older backup");
    const SystemError missing = CopyFileReplacing(folder.filePath("missing"), folder.filePath("target"));
    EXPECT_EQ(missing.Call(), QStringLiteral("CreateFileW"));
    EXPECT_EQ(missing.Path(), folder.filePath("missing"));
    EXPECT_EQ(missing.Reason(), SystemErrorText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing.Text(), missing.Reason());
    EXPECT_EQ(ReadAll(folder.filePath("target")), QByteArray("older backup"));

    Write(folder.filePath("source"), "data");
    ASSERT_TRUE(folder.mkdir("folder-in-the-way"));
    const SystemError inTheWay = CopyFileReplacing(folder.filePath("source"), folder.filePath("folder-in-the-way"));
    EXPECT_EQ(inTheWay.Call(), QStringLiteral("MoveFileExW"));
    EXPECT_EQ(inTheWay.Reason(), SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(FolderEntries(folder.path()), (QStringList{"folder-in-the-way", "source", "target"}));
}

// A product folder deep enough that the backup's names pass MAX_PATH (260):
// every step reaches the files by their long form. (Wine has no such limit:
// there this shows the names and the steps, Windows alone the limit.)
TEST(FileCopyWindowsTest, BackupPastTheOldPathLimitTakesFreeNamesThere)
{
    QTemporaryDir dir;
    QString deep = dir.path();
    // Each pass adds 61 characters: from 40 the path grows to 101, 162, 223, then 284, while each
    // folder name stays within the 255 allowed for one component.
    while (deep.size() < 280)
        deep += QStringLiteral("/") + QString(60, QLatin1Char('v'));
    deep += QStringLiteral("/db");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString cache = deep + QStringLiteral("/Updatecache.fdb");
    Write(cache, "the cache");
    const QString backup = deep + QStringLiteral("/Updatecache.before_repair_on_2024-05-01_10-00-00");
    // The first pass finds the name free; the second finds it taken by the first and must get
    // "_2".
    for (const QString &expected : {backup, backup + "_2"}) {
        QString named;
        const SystemError error = CopyFileToFreeName(cache, backup, named);
        ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
        EXPECT_EQ(named, expected);
        EXPECT_EQ(ReadAll(named), QByteArray("the cache"));
    }
    // The cache and its two backups.
    EXPECT_EQ(FolderEntries(deep).size(), 3) << FolderEntries(deep).join(' ').toStdString() << ": nothing else left";
}

} // namespace
