#include "platform/system/FileSteps.h"
#include "platform/system/HeldFolder.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Another program that follows the file as it grows (PowerShell's
// Get-Content -Wait) shares reading and writing but not deleting: on
// Windows no rename can be made while it looks. That is no error: the file
// stays where it was, open again for the next entries, for the caller to
// write the new name whole. Both ways of moving the run log's unfinished
// file: by its path, and within its held folder.
TEST(FileStepsWindowsTest, OpenFileThatAnotherProgramReadsStaysOpenWhereItWas)
{
    QTemporaryDir dir;
    HeldFolder folder;
    ASSERT_TRUE(folder.Open(dir.path(), false).Ok());
    const QString unfinished = QDir(dir.path()).filePath(".Sorvik.unfinished");
    struct Way {
        const char *what;
        std::function<SystemError(QFile &, bool &)> move;
    };
    const Way ways[] = {
        {"by its path",
         [&](QFile &file, bool &moved) { return MoveOpenFile(file, QDir(dir.path()).filePath("Sorvik.log"), moved); }},
        {"in its held folder",
         [&](QFile &file, bool &moved) {
             QString named;
             return folder.MoveOpenFile(file, ".Sorvik.unfinished", "Sorvik.log", moved, named);
         }},
    };
    for (const Way &way : ways) {
        QFile file(unfinished), follower(unfinished);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) << way.what;
        ASSERT_TRUE(WriteAll(file, "entry 1\r\n").Ok());
        ASSERT_TRUE(follower.open(QIODevice::ReadOnly)) << way.what;
        bool moved = true;
        const SystemError error = way.move(file, moved);
        ASSERT_TRUE(error.Ok()) << way.what << ": " << error.Text().toStdString();
        EXPECT_FALSE(moved) << way.what;
        ASSERT_TRUE(file.isOpen()) << way.what;
        ASSERT_TRUE(WriteAll(file, "entry 2\r\n").Ok());
        EXPECT_EQ(follower.readAll(), QByteArray("entry 1\r\nentry 2\r\n")) << way.what;
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{".Sorvik.unfinished"}) << way.what;
        // Where nobody else can take or swap an open file's name, the name
        // is that file while it exists.
        EXPECT_TRUE(NameIsOpenFile(unfinished, file)) << way.what;
    }
}

} // namespace
