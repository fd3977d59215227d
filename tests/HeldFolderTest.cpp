/*
 * Writes small files into a temporary folder through HeldFolder and checks the names they get and
 * what is left on disk. Open comes first and decides whether a missing folder is made; WriteWhole
 * then takes a naming rule, a callback that fills the file and the size expected, and hands back
 * the name used. The cases of the first test build on each other, since each finds the files of
 * those before it.
 */
#include "platform/system/FileSteps.h"
#include "platform/system/HeldFolder.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The run log's folder: each whole file takes the first name nothing has
// (a file, a folder), and replaces only when the caller asks it to.
TEST(HeldFolderTest, WholeFilesTakeTheFirstFreeNameAndReplaceOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("log/runs");
    HeldFolder folder;
    SystemError error = folder.Open(path, true);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    ASSERT_TRUE(QDir(path).exists());
    const auto writeWhole = [&](HeldFolder::Naming naming, const QByteArray &bytes, qint64 size, QString &named) {
        return folder.WriteWhole("Sorvik.log", naming, Readers(), [&](QFile &f) { return WriteAll(f, bytes); }, size,
                                 named);
    };
    struct Case {
        HeldFolder::Naming naming;
        QByteArray bytes;
        QString named;
    };
    QString named;
    for (const Case &c : {Case{HeldFolder::Naming::Free, "one", "Sorvik.log"},
                          Case{HeldFolder::Naming::Free, "two", "Sorvik_2.log"},
                          Case{HeldFolder::Naming::Free, "three", "Sorvik_4.log"},
                          Case{HeldFolder::Naming::Replacing, "four", "Sorvik.log"}}) {
        // By now "one" and "two" have Sorvik.log and Sorvik_2.log, so a folder at Sorvik_3.log
        // pushes "three" on to Sorvik_4.log.
        if (c.bytes == "three")
            ASSERT_TRUE(QDir(path).mkdir("Sorvik_3.log"));
        error = writeWhole(c.naming, c.bytes, c.bytes.size(), named);
        ASSERT_TRUE(error.Ok()) << c.bytes.data() << ": " << error.Text().toStdString();
        EXPECT_EQ(named, c.named) << c.bytes.data();
        EXPECT_EQ(ReadAll(QDir(path).filePath(c.named)), c.bytes);
    }
    // Replacing Sorvik.log must leave the numbered files as they were.
    EXPECT_EQ(ReadAll(QDir(path).filePath("Sorvik_2.log")), QByteArray("two"));

    // A file that is not the size it should be is named nothing.
    error = writeWhole(HeldFolder::Naming::Free, "cut", 10, named);
    // "cut" is 3 bytes against an expected 10, and that mismatch alone must fail the write.
    EXPECT_FALSE(error.Ok());
    EXPECT_EQ(FolderEntries(path), (QStringList{"Sorvik.log", "Sorvik_2.log", "Sorvik_3.log", "Sorvik_4.log"}))
        << "no temporary file left";
}

TEST(HeldFolderTest, FolderThatIsNotThereIsNotMadeUnlessAsked)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("missing");
    HeldFolder folder;
    EXPECT_FALSE(folder.Open(path, false).Ok());
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_FALSE(QDir(path).exists());
}

} // namespace
