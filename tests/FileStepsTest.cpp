#include "platform/system/FileSteps.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The run log's unfinished file moved to where it is saved: the whole file
// under the new name, closed, and nothing left under the old one.
TEST(FileStepsTest, OpenFileMovedIsTheWholeFileUnderItsNewName)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile file(folder.filePath(".Sorvik.unfinished"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    ASSERT_TRUE(WriteAll(file, "entry 1\r\nentry 2\r\n").Ok());
    EXPECT_TRUE(NameIsOpenFile(file.fileName(), file));
    EXPECT_FALSE(NameIsOpenFile(folder.filePath("Sorvik.log"), file));
    {
        QFile older(folder.filePath("Sorvik.log"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("an older file of this run's own, written over");
    }
    bool moved = false;
    const SystemError error = MoveOpenFile(file, folder.filePath("Sorvik.log"), moved);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_TRUE(moved);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{"Sorvik.log"});
    EXPECT_EQ(ReadAll(folder.filePath("Sorvik.log")), QByteArray("entry 1\r\nentry 2\r\n"));
}

} // namespace
