#include "platform/system/ReplacingFile.h"
#include "tests/support/Files.h"
#include "tests/support/Seams.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The sweep at start-up removes what killed writers left, and nothing that
// a writer still has open (another run's save), nothing that only looks
// alike and nothing of another target.
TEST(ReplacingFileTest, SweepRemovesOnlyTheTemporaryFilesNoWriterHolds)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Updatecache.fdb", "the cache");
    write(".Updatecache.fdb.Ab3dEf.tmp", "left by a killed run");
    write(".Updatecache.fdb.notes.tmp", "a user's own");
    write(".Updatecache.fdb.Ab3dEf.tmp.old", "a user's own");
    write(".Other.fdb.Ab3dEf.tmp", "another target's");
    // A named temporary file, as where files cannot be nameless.
    NamelessFileSeam named(false);
    ReplacingFile writing(folder.filePath("Updatecache.fdb"));
    SystemError error = writing.Open(std::nullopt);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    const QString held = QFileInfo(writing.File().fileName()).fileName();
    ASSERT_TRUE(writing.Write("being written").Ok());

    RemoveAbandonedReplacements(folder.path(), QRegularExpression::escape("Updatecache.fdb"));
    QStringList expected{".Other.fdb.Ab3dEf.tmp", ".Updatecache.fdb.Ab3dEf.tmp.old", ".Updatecache.fdb.notes.tmp",
                         "Updatecache.fdb", held};
    expected.sort();
    EXPECT_EQ(FolderEntries(folder.path()), expected);

    error = writing.Commit(13);
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_EQ(ReadAll(folder.filePath("Updatecache.fdb")), QByteArray("being written"));
}

} // namespace
