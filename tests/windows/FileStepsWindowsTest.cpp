#include "platform/system/FileSteps.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Another program that follows the file as it grows (PowerShell's
// Get-Content -Wait) shares reading and writing but not deleting: on
// Windows no rename can be made while it looks. That is no error: the file
// stays where it was, open again for the next entries, for the caller to
// write the new name whole.
TEST(FileStepsWindowsTest, OpenFileThatAnotherProgramReadsStaysOpenWhereItWas)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile file(folder.filePath(".Sorvik.unfinished"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_TRUE(WriteAll(file, "entry 1\r\n").Ok());
    QFile follower(file.fileName());
    ASSERT_TRUE(follower.open(QIODevice::ReadOnly));
    bool moved = true;
    const SystemError error = MoveOpenFile(file, folder.filePath("Sorvik.log"), moved);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_FALSE(moved);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(WriteAll(file, "entry 2\r\n").Ok());
    EXPECT_EQ(follower.readAll(), QByteArray("entry 1\r\nentry 2\r\n"));
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{".Sorvik.unfinished"});
    // Where nobody else can take or swap an open file's name, the name is
    // that file while it exists.
    EXPECT_TRUE(NameIsOpenFile(file.fileName(), file));
}

} // namespace
