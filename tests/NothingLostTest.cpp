// Full disks, links planted at the names the tool writes, and runs that end
// badly: the backup is whole or absent, nothing is written through a link,
// and no logged entry is lost.
#include "platform/system/FileCopy.h"
#include "platform/system/InstanceGuard.h"
#include "platform/system/PrivateFiles.h"
#include "platform/system/ReplacingFile.h"
#include "tests/support/Environment.h"
#include "tests/support/Guard.h"
#include "tests/support/Files.h"
#include "tests/support/ProductFolder.h"
#include "tests/support/SecondUser.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/WindowRun.h"
#include "workflow/Messages.h"
#include "workflow/ProductPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A macro and not a function, because GTEST_SKIP and FAIL return from the function they stand in:
// expanded in the test body, they end the test itself. Without root a disk that did not mount
// skips the test; with root it fails it, so a broken setup is not passed off as a skip.
#define NEED_SMALL_DISK(disk)                                                                                    \
    do {                                                                                                         \
        if (!(disk).Mounted()) {                                                                                 \
            if (geteuid() != 0)                                                                                  \
                GTEST_SKIP() << "a small disk needs root to mount: " << (disk).Reason().toStdString();           \
            FAIL() << (disk).Reason().toStdString();                                                             \
        }                                                                                                        \
    } while (0)

// Byte i is (i * 131 + i / 4096) % 251, so neighbouring pages differ: byte 0 is 0, byte 1 is 131,
// and byte 4096, the first of the second page, is 536577 % 251 = 190. A page that is dropped,
// zeroed or copied to a nearby place therefore shows when two files are compared. The pattern
// repeats after 251 pages.
QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4096) % 251);
    return bytes;
}

// The ASSERT returns from this helper and not from the test that called it, so a failed write
// marks the test as failed but its next lines still run.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

// Uses lstat, so a link answers with its own mode and not that of the file it leads to. A path
// that cannot be examined gives 0, which fails a comparison with any real mode the tests expect.
mode_t ModeOf(const QString &path)
{
    struct stat s {};
    return ::lstat(QFile::encodeName(path).constData(), &s) == 0 ? (s.st_mode & 07777) : 0;
}

// Both ways the copy can go: in the kernel (Linux) and by plain reads and
// writes (every other system, and Linux's fallback).
class CopyPathTest : public testing::TestWithParam<bool>
{
protected:
    // Set up as a member, the choice of copy path is in force before the test body starts and
    // lasts until the fixture is gone, so each test in the suite runs once per path.
    KernelCopySeam choice{GetParam()};
    QTemporaryDir dir;
};

// The copy has to fail late, after most bytes are written, because that is when a target written
// in place would already be ruined. The older target must still be whole and the folder must hold
// no remains of the attempt.
TEST_P(CopyPathTest, CopyThatTheDiskCannotHoldFailsAndLeavesTheOlderTargetAsItWas)
{
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), 8 << 20);
    NEED_SMALL_DISK(disk);
    const QString source = dir.filePath(QStringLiteral("disk/cache"));
    const QString target = dir.filePath(QStringLiteral("disk/backup"));
    WriteBytes(source, Pattern((2 << 20) + 8192));
    WriteBytes(target, "older backup");
    // The source takes 2 MiB + 8192 bytes and 2 MiB + 4096 are left, so the copy is one 4096-byte
    // page short. The space is set after both files are written, since they use the same disk.
    disk.LeaveFree((2 << 20) + 4096);

    const SystemError error = CopyFileReplacing(source, target);
    EXPECT_EQ(error.Text(), QStringLiteral("No space left on device"));
    EXPECT_EQ(ReadAll(target), QByteArray("older backup"));
    EXPECT_EQ(FolderEntries(dir.filePath(QStringLiteral("disk"))),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("backup"), QStringLiteral("cache")}))
        << "no temporary file left";

    // The same call with room again must succeed, which shows that the missing space alone caused
    // the failure and that the failed try left nothing that blocks a later one.
    disk.Unfill();
    const SystemError again = CopyFileReplacing(source, target);
    ASSERT_TRUE(again.Ok()) << again.Text().toStdString();
    EXPECT_EQ(ReadAll(target), ReadAll(source));
}

TEST_P(CopyPathTest, CopyHasNoMorePermissionBitsThanTheSource)
{
    const QString source = dir.filePath(QStringLiteral("cache"));
    const QString target = dir.filePath(QStringLiteral("backup"));
    WriteBytes(source, "cache");
    // From the second round on the target already exists with the mode of the round before, so the
    // loop also checks that old bits do not survive a replacement: after 0640 comes 0604, which
    // must lose the group's read bit. After 0400 the copy must replace a target that is read-only.
    for (const mode_t mode : {0600, 0640, 0604, 0400, 0644, 0664}) {
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), mode), 0);
        const SystemError error = CopyFileReplacing(source, target);
        ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
        // umask can only be read by setting it, so it is set to 0 and put back at once, before any
        // file is created. With a umask of 022 a source of 0664 must give a target of 0644, while
        // 0600 stays 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(ModeOf(target), mode & ~mask) << std::oct << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CopyPathTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Kernel" : "Stream"; });

class NothingLostTest : public testing::Test
{
protected:
    // Runs before the members are destroyed, so the product folder still exists while the run log
    // is deleted. The pointer is global: it is cleared so that the next test does not find a
    // dangling one. Where the run log is already gone, deleting null does nothing.
    void TearDown() override
    {
        delete LogList; // a run log that a test left unsaved
        LogList = nullptr;
    }
    // The file is written on the first call and left alone afterwards. That matters to the checks
    // at the end of the tests: were it written afresh each time, damage done through a link would
    // be repaired just before ReadAll looks for it.
    QString Victim()
    {
        const QString path = outside.filePath(QStringLiteral("private"));
        if (!QFileInfo::exists(path))
            WriteBytes(path, "another user's file");
        return path;
    }
    ProductFolder product;
    QTemporaryDir outside; // a folder of somebody else's, where the links point
};

// The parameter comes from WithParamInterface because NothingLostTest already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class FullDiskStartupTest : public NothingLostTest, public testing::WithParamInterface<bool>
{
};

TEST_P(FullDiskStartupTest, BackupThatDoesNotFitStopsTheRunBeforeTheDatabase)
{
    KernelCopySeam choice(GetParam());
    // Mounted on the database folder before the cache is created, so that the cache and its backup
    // share the small disk.
    SmallDisk disk(product.Path(QStringLiteral("db")), 16 << 20);
    NEED_SMALL_DISK(disk);
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    const qint64 cacheSize = QFileInfo(product.CachePath()).size();
    // The largest multiple of 4096 that is still below the cache's size, so the backup misses by
    // one page at most. A cache of 8192 bytes leaves 8191 / 4096 * 4096 = 4096 free, one of 10000
    // leaves 8192. Subtracting 1 first is what keeps an exact multiple from fitting.
    disk.LeaveFree((cacheSize - 1) / 4096 * 4096);

    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr) << "no repair without a whole backup";
    const QStringList log = LoggedSoFar();
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Could not copy [") + product.CachePath() + QStringLiteral("] to [") +
                          UpdateCacheBackupPath + QStringLiteral("]: No space left on device"));
    EXPECT_EQ(log[1], AccessFailureMessage);
    EXPECT_EQ(log[2], ErrorLine(QStringLiteral("ESorvikException"), AccessFailureMessage));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    // Only the cache and the disk's filler may be there: a partial backup could later be taken for
    // a whole one.
    EXPECT_EQ(FolderEntries(product.Path(QStringLiteral("db"))),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("Updatecache.fdb")}));
}

INSTANTIATE_TEST_SUITE_P(Paths, FullDiskStartupTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Kernel" : "Stream"; });

TEST_F(NothingLostTest, BackupOfAPrivateCacheIsPrivate)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    // The mode has to be narrowed before Start, since the backup is made there and takes its
    // permissions from the cache at that moment.
    ASSERT_EQ(::chmod(QFile::encodeName(product.CachePath()).constData(), 0600), 0);
    WindowRun run;
    run->Start();
    ASSERT_FALSE(run->TerminateApplication());
    EXPECT_EQ(ModeOf(UpdateCacheBackupPath), 0600u);
}

TEST_F(NothingLostTest, LinksAtTheBackupNamesAreLeftNeverWrittenThrough)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    const QStringList names =
        NamesOfTheNextSeconds(product.Path(QStringLiteral("db/") + BackupName()), QString(), 5);
    for (const QString &name : names)
        ASSERT_TRUE(QFile::link(Victim(), name));

    WindowRun run;
    run->Start();
    ASSERT_FALSE(run->TerminateApplication()) << LoggedSoFar().join('\n').toStdString();
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file"));
    // Its own name was taken (by the link): the next free one.
    ASSERT_TRUE(std::any_of(names.begin(), names.end(), [](const QString &name) {
        return UpdateCacheBackupPath == FreeNameCandidate(name, 2);
    })) << UpdateCacheBackupPath.toStdString();
    EXPECT_FALSE(QFileInfo(UpdateCacheBackupPath).isSymLink());
    EXPECT_EQ(Digest(UpdateCacheBackupPath), Digest(product.Path(QStringLiteral("db/Updatecache.fdb"))));
    for (const QString &name : names)
        EXPECT_EQ(QFileInfo(name).symLinkTarget(), Victim()) << "a link at a backup name is left as it was";
}

// The unfinished file of the run, in the log folder.
QString UnfinishedFile(const ProductFolder &product)
{
    const QStringList files =
        QDir(product.Path(QStringLiteral("log"))).entryList({QStringLiteral("Sorvik_*.unfinished")}, QDir::Files);
    // Empty when there is no such file, and also when there are several, so callers that check for
    // an empty path notice both.
    return files.size() == 1 ? product.Path(QStringLiteral("log/")) + files[0] : QString();
}

// What another run, or somebody who can write the folder, left at the names
// a run log may be given.
struct TakenNameCase {
    const char *name;
    // Puts something at `path` (another user's file is `victim`).
    void (*plant)(const QString &path, const QString &victim);
    // What is there afterwards must be the same as right after it was planted.
    int number; // the numbered name the run log takes
};

void PrintTo(const TakenNameCase &c, std::ostream *os) { *os << c.name; }

// A name and what stands there, as a test can compare it: its kind, where a
// link leads, what a file holds, what a folder holds.
QString StateOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    if (info.isDir())
        return QStringLiteral("folder of ") + FolderEntries(path).join(' ');
    if (info.exists())
        return QStringLiteral("file of ") + QString::fromLatin1(ReadAll(path));
    return QStringLiteral("nothing");
}

class TakenNameTest : public NothingLostTest, public testing::WithParamInterface<std::tuple<TakenNameCase, bool>>
{
};

TEST_P(TakenNameTest, RunLogTakesTheNextFreeNameAndLeavesWhatHadItAsItWas)
{
    const auto &[taken, renamed] = GetParam();
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("entry"));
    const QString unfinished = UnfinishedFile(product);
    // Without its name the unfinished file is written whole from its descriptor.
    if (!renamed)
        ASSERT_TRUE(QFile::remove(unfinished));
    const QStringList names = NamesOfTheNextSeconds(product.Path(QStringLiteral("log/Sorvik_")), QStringLiteral(".log"), 5);
    QMap<QString, QString> planted;
    for (const QString &name : names) {
        for (int number = 1; number < taken.number; ++number) {
            const QString path = product.Path(QStringLiteral("log/")) + NumberedName(QFileInfo(name).fileName(), number);
            taken.plant(path, Victim());
            planted[path] = StateOf(path);
        }
    }

    SaveRunLog(product.Path());
    for (auto it = planted.cbegin(); it != planted.cend(); ++it)
        EXPECT_EQ(StateOf(it.key()), it.value()) << "left as it was";
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file")) << "nothing written through a link";
    QStringList made = FolderEntries(product.Path(QStringLiteral("log")));
    for (const QString &path : planted.keys())
        made.removeOne(QFileInfo(path).fileName());
    ASSERT_EQ(made.size(), 1) << "the run log and nothing else: " << made.join(' ').toStdString();
    const QString log = product.Path(QStringLiteral("log/")) + made[0];
    bool numbered = false;
    for (const QString &name : names)
        numbered = numbered || log == product.Path(QStringLiteral("log/")) + NumberedName(QFileInfo(name).fileName(), taken.number);
    EXPECT_TRUE(numbered) << made[0].toStdString();
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    EXPECT_EQ(EntriesOf(ReadAll(log)), QStringList{QStringLiteral("entry")});
}

INSTANTIATE_TEST_SUITE_P(
    TakenName, TakenNameTest,
    testing::Combine(
        testing::Values(TakenNameCase{"AnotherRunsLog",
                                      [](const QString &path, const QString &) {
                                          WriteBytes(path, "[01:59:59:100] another run's entry\r\n");
                                      },
                                      2},
                        TakenNameCase{"TwoOtherRunsLogs",
                                      [](const QString &path, const QString &) {
                                          WriteBytes(path, "[01:59:59:100] another run's entry\r\n");
                                      },
                                      3},
                        TakenNameCase{"Folder",
                                      [](const QString &path, const QString &) {
                                          EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/in the way")));
                                      },
                                      2},
                        TakenNameCase{"LinkToAnotherUsersFile",
                                      [](const QString &path, const QString &victim) {
                                          EXPECT_TRUE(QFile::link(victim, path));
                                      },
                                      2},
                        TakenNameCase{"LinkThatLeadsNowhere",
                                      [](const QString &path, const QString &victim) {
                                          EXPECT_TRUE(QFile::link(victim + QStringLiteral(".none"), path));
                                      },
                                      2}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<TakenNameCase, bool>> &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Renamed" : "WrittenWhole");
    });

// A save that fails writes the finished log to the fallback folder, where
// other runs' logs may have its name: it takes a free one, and the program's
// end writes that same file of its own again, nothing else.
TEST_F(NothingLostTest, FailedSaveTakesAFreeNameInTheFallbackFolderAndRewritesOnlyItsOwn)
{
    product.WriteFile(QStringLiteral("log"), "in the way");
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("one"));
    const QString fallback = product.Path(QStringLiteral("state/Sorvik/"));
    const QStringList names = NamesOfTheNextSeconds(fallback + QStringLiteral("Sorvik_"), QStringLiteral(".log"), 5);
    for (const QString &name : names)
        WriteBytes(name, "[01:59:59:100] another run's entry\r\n");

    EXPECT_THROW(SaveRunLog(product.Path()), EFCreateError);
    TfrmSorvikMain::Log(QStringLiteral("the failed save"));
    LeaveRunLogUnfinished();

    QStringList made = FolderEntries(fallback);
    for (const QString &name : names) {
        EXPECT_EQ(ReadAll(name), QByteArray("[01:59:59:100] another run's entry\r\n")) << "left as it was";
        made.removeOne(QFileInfo(name).fileName());
    }
    ASSERT_EQ(made.size(), 1) << "one finished log, no unfinished file: " << made.join(' ').toStdString();
    bool numbered = false;
    for (const QString &name : names)
        numbered = numbered || made[0] == NumberedName(QFileInfo(name).fileName(), 2);
    EXPECT_TRUE(numbered) << made[0].toStdString();
    EXPECT_EQ(EntriesOf(ReadAll(fallback + made[0])),
              (QStringList{QStringLiteral("one"), QStringLiteral("the failed save")}));
}

// A save killed while it wrote its temporary file (a run log written whole:
// the unfinished file followed on Windows, or written in the fallback
// folder) leaves ".Sorvik_<stamp>.log.XXXXXX.tmp". The next run's start
// removes those, in log/ and in the fallback folder, and nothing else: not
// one a writer still holds, not a name of another look, not a folder or a link.
TEST_F(NothingLostTest, StartRemovesTheTemporaryFilesOfKilledSavesAndNothingElse)
{
    const QString log = product.Path(QStringLiteral("log/"));
    const QString fallback = product.Path(QStringLiteral("state/Sorvik/"));
    ASSERT_TRUE(QDir().mkpath(log));
    ASSERT_TRUE(QDir().mkpath(fallback));
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0700), 0);
    const QStringList abandoned{QStringLiteral(".Sorvik_2027-03-28_01-59-59.log.AbC123.tmp"),
                                QStringLiteral(".Sorvik_2027-03-28_01-59-59_2.log.zZ09aQ.tmp"),
                                QStringLiteral(".Sorvik_2027-03-28_01-59-59_17.log.q1w2e3.tmp")};
    const QStringList others{QStringLiteral(".Sorvik_notes.log.AbC123.tmp"),
                             QStringLiteral(".Sorvik_2027-03-28_01-59-59.log.AbC12.tmp"),
                             QStringLiteral(".Sorvik_2027-03-28_01-59-59.log.AbC123.tmp.bak"),
                             QStringLiteral(".Sorvik_2027-03-28_01-59-59_0.log.AbC123.tmp"),
                             QStringLiteral("Sorvik_2027-03-28_01-59-59.log.AbC123.tmp"),
                             QStringLiteral(".Sorvik_2027-03-28_01-59-59.unfinished.AbC123.tmp"),
                             QStringLiteral(".Updatecache.before_repair_on_2027-03-28_01-59-59.AbC123.tmp")};
    const QString held = QStringLiteral(".Sorvik_2027-03-28_01-59-58.log.Held01.tmp");
    const QString folder = QStringLiteral(".Sorvik_2027-03-28_01-59-58.log.Fold01.tmp");
    const QString link = QStringLiteral(".Sorvik_2027-03-28_01-59-58.log.Link01.tmp");
    std::vector<int> holders;
    for (const QString &in : {log, fallback}) {
        for (const QString &name : abandoned + others + QStringList{held})
            WriteBytes(in + name, "[01:59:59:100] an entry\r\n");
        ASSERT_TRUE(QDir().mkpath(in + folder));
        ASSERT_TRUE(QFile::link(Victim(), in + link));
        // As a writer holds its temporary file while it writes it.
        const int fd = ::open(QFile::encodeName(in + held).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        holders.push_back(fd);
    }

    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("the start"));
    for (const int fd : holders)
        ::close(fd);
    const QString unfinished = QFileInfo(UnfinishedFile(product)).fileName();
    ASSERT_FALSE(unfinished.isEmpty());

    QStringList left = others + QStringList{held, folder, link};
    left.sort();
    QStringList inLog = FolderEntries(log);
    inLog.removeOne(unfinished);
    EXPECT_EQ(inLog, left);
    EXPECT_EQ(FolderEntries(fallback), left);
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file"));
}

// Runs that save at once into one folder under one name: each takes a name
// of its own, none replaces another's, and none is lost (the check that a
// name is free and the rename are one step).
class SameNameAtOnceTest : public NothingLostTest, public testing::WithParamInterface<bool>
{
};

TEST_P(SameNameAtOnceTest, EveryRunLogKeepsANameOfItsOwn)
{
    constexpr int Runs = 40;
    std::vector<std::unique_ptr<RunLog>> runs;
    for (int i = 0; i < Runs; ++i) {
        LogList = new RunLog(RunLogFolder(product.Path()));
        TfrmSorvikMain::Log(QStringLiteral("run %1").arg(i));
        if (!GetParam())
            ASSERT_TRUE(QFile::remove(LogList->UnfinishedFilePath()));
        runs.emplace_back(LogList);
        LogList = nullptr;
    }
    const QString path = RunLogFolder(product.Path()) + QStringLiteral("Sorvik_2027-03-28_01-59-59.log");
    std::atomic<int> ready{0};
    QStringList saved[2];
    std::vector<std::thread> savers;
    for (int t = 0; t < 2; ++t)
        savers.emplace_back([&, t] {
            ++ready;
            while (ready < 2) {
            }
            for (int i = t; i < Runs; i += 2)
                saved[t] << runs[i]->SaveTo(path);
        });
    for (std::thread &saver : savers)
        saver.join();

    QSet<QString> names;
    for (const QStringList &list : saved)
        for (const QString &name : list)
            names.insert(name);
    EXPECT_EQ(names.size(), Runs) << "a name of its own each";
    QSet<QString> found;
    for (const QString &name : product.LogFiles()) {
        const QStringList entries = EntriesOf(ReadAll(product.Path(QStringLiteral("log/")) + name));
        ASSERT_EQ(entries.size(), 1) << name.toStdString();
        found.insert(entries[0]);
    }
    EXPECT_EQ(product.LogFiles().size(), Runs) << product.LogFiles().join(' ').toStdString();
    EXPECT_EQ(found.size(), Runs) << "every run's log, whole";
}

INSTANTIATE_TEST_SUITE_P(Race, SameNameAtOnceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Renamed" : "WrittenWhole"; });

TEST_F(NothingLostTest, EveryEntryIsInTheLogFolderTheMomentItIsLogged)
{
    CreateRunLog(product.Path());
    EXPECT_FALSE(QFileInfo::exists(product.Path(QStringLiteral("log")))) << "no entry, no folder";
    TfrmSorvikMain::Log(QStringLiteral("one"));
    TfrmSorvikMain::Log(AccessFailureMessage);
    const QString unfinished = UnfinishedFile(product);
    ASSERT_FALSE(unfinished.isEmpty()) << FolderEntries(product.Path(QStringLiteral("log"))).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(unfinished).fileName().contains(
        QRegularExpression(QStringLiteral("^Sorvik_\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_\\w{6}\\.unfinished$"))));
    // Read by another handle, as a person (or the next run) would after a kill.
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(unfinished)), (QStringList{QStringLiteral("one"), AccessFailureMessage}));

    const QByteArray bytes = WithoutRoom(ReadAll(unfinished));
    SaveRunLog(product.Path());
    EXPECT_EQ(product.LogFiles().size(), 1) << "the run log and nothing else";
    EXPECT_TRUE(product.LogFiles()[0].endsWith(QStringLiteral(".log")));
    EXPECT_EQ(ReadAll(product.Path(QStringLiteral("log/")) + product.LogFiles()[0]), bytes);
}

// Entries go into room made ahead of them in the file: while the run goes
// on, the file is its entries, across many rooms, then zero bytes only; a
// run log left unfinished keeps the entries and not the room.
TEST_F(NothingLostTest, TheUnfinishedFileIsItsEntriesThenOnlyTheRoomForMore)
{
    product.WriteFile(QStringLiteral("state"), "in the way"); // no fallback folder to leave it in
    CreateRunLog(product.Path());
    QStringList logged;
    for (int i = 0; i < 1500; ++i) {
        logged << QStringLiteral("entry %1").arg(i);
        TfrmSorvikMain::Log(logged.last());
    }
    const QString unfinished = UnfinishedFile(product);
    const QByteArray bytes = ReadAll(unfinished);
    const QByteArray entries = WithoutRoom(bytes);
    EXPECT_EQ(EntriesOf(entries), logged);
#ifdef Q_OS_LINUX
    EXPECT_GT(bytes.size(), entries.size());
    EXPECT_LE(bytes.size() - entries.size(), 16 * 1024 + 4096) << "a room at a time";
#endif
    LeaveRunLogUnfinished();
    EXPECT_EQ(ReadAll(unfinished), entries);
}

TEST_F(NothingLostTest, EntriesAFullDiskCannotTakeAreHeldAndSavedOnceThereIsRoom)
{
    SmallDisk disk(product.Path(QStringLiteral("log")), 1 << 20);
    NEED_SMALL_DISK(disk);
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("before"));
    disk.LeaveFree(0);
    const QString big(20000, QLatin1Char('b')); // more than the room made in the file has left
    TfrmSorvikMain::Log(big);
    TfrmSorvikMain::Log(QStringLiteral("after"));
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(UnfinishedFile(product))), QStringList{QStringLiteral("before")})
        << "the file keeps the whole entries it took";
    EXPECT_EQ(LogList->Count(), 3) << "and the run log the rest";

    EXPECT_THROW(SaveRunLog(product.Path()), EFCreateError);
    EXPECT_EQ(FolderEntries(product.Path(QStringLiteral("log"))),
              (QStringList{QStringLiteral(".filler"), QFileInfo(UnfinishedFile(product)).fileName()}))
        << "no short run log";

    disk.Unfill();
    SaveRunLog(product.Path());
    ASSERT_EQ(product.LogFiles().size(), 1) << FolderEntries(product.Path(QStringLiteral("log"))).join(' ').toStdString();
    EXPECT_EQ(WithoutStamps(product.LogFileLines()), (QStringList{QStringLiteral("before"), big, QStringLiteral("after")}));
}

TEST_F(NothingLostTest, EntriesHeldInMemoryReachTheUnfinishedFileWhenTheRunEndsUnsaved)
{
    SmallDisk disk(product.Path(QStringLiteral("log")), 1 << 20);
    NEED_SMALL_DISK(disk);
    product.WriteFile(QStringLiteral("state"), "in the way"); // no fallback folder either
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("before"));
    const QString unfinished = UnfinishedFile(product);
    disk.LeaveFree(0);
    const QString big(20000, QLatin1Char('b'));
    TfrmSorvikMain::Log(big);
    TfrmSorvikMain::Log(QStringLiteral("after"));
    EXPECT_THROW(SaveRunLog(product.Path()), EFCreateError);
    TfrmSorvikMain::Log(QStringLiteral("the failed save"));

    disk.Unfill();
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(unfinished)), QStringList{QStringLiteral("before")})
        << "nothing is written but by the run's end";
    LeaveRunLogUnfinished();
    EXPECT_EQ(LogList, nullptr);
    EXPECT_EQ(EntriesOf(ReadAll(unfinished)),
              (QStringList{QStringLiteral("before"), big, QStringLiteral("after"), QStringLiteral("the failed save")}));
    EXPECT_TRUE(QDir(product.Path(QStringLiteral("log"))).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
}

TEST_F(NothingLostTest, FailedSaveAtTheEndOfARepairKeepsEveryEntry)
{
    SmallDisk disk(product.Path(QStringLiteral("log")), 1 << 20);
    NEED_SMALL_DISK(disk);
    // Enough updates that their entries overflow the room made in the file.
    const QStringList ids = QStringLiteral("A B C D E F G H I J K L M N O P Q R S T U V W X Y Z").split(' ');
    product.CreateCache(ids);
    product.WriteList(ids);
    QStringList whole{QStringLiteral("Database connection opened to: [") + product.CachePath() + QStringLiteral("]."),
                      QStringLiteral("Database connection test passed."), QStringLiteral("Runing the application.")};
    for (int i = 0; i < ids.size(); ++i)
        whole << RemoveUpdateLines(ids[i]) << UpdateLine(i + 1, ids[i]);
    whole << QStringLiteral("Done.");
    {
        WindowRun run;
        run->Start();
        ASSERT_TRUE(run.ShowUntilTheTimerHasRun());
        const QString unfinished = UnfinishedFile(product);
        disk.LeaveFree(0);
        run.Repair()->click();
        ASSERT_EQ(LogList->Count(), whole.size());

        run->Finish();
        ASSERT_EQ(product.Boxes.size(), 2);
        EXPECT_EQ(product.Boxes[1].Text, AccessFailureMessage);
        ASSERT_EQ(LogList->Count(), whole.size() + 1) << "the failed save is recorded too";
        EXPECT_EQ(FolderEntries(product.Path(QStringLiteral("log"))),
                  (QStringList{QStringLiteral(".filler"), QFileInfo(unfinished).fileName()}))
            << "no short run log";
        const QStringList kept = EntriesOf(ReadAll(unfinished));
        EXPECT_EQ(kept, whole.mid(0, kept.size())) << "a prefix of whole entries";
        EXPECT_LT(kept.size(), whole.size()) << "the disk was full for the rest";

        // The write that failed moved the run to the fallback folder, every
        // entry with it, the failed save's own included.
        const QStringList fallback = product.FallbackFiles();
        ASSERT_EQ(fallback.size(), 1) << FolderEntries(product.Path(QStringLiteral("state/Sorvik"))).join(' ').toStdString();
        EXPECT_EQ(ModeOf(fallback[0]), 0600u);
        const QStringList all = EntriesOfUnfinished(ReadAll(fallback[0]));
        ASSERT_EQ(all.size(), whole.size() + 1);
        EXPECT_EQ(all.mid(0, whole.size()), whole);
        EXPECT_TRUE(all.last().startsWith(QStringLiteral("Application ERROR (EFCreateError) with message: [Cannot create file \"") +
                                          product.Path(QStringLiteral("log/Sorvik_"))))
            << all.last().toStdString();
        EXPECT_TRUE(all.last().endsWith(QStringLiteral("No space left on device].")));

        // Room again: a save writes everything and leaves no unfinished file.
        disk.Unfill();
        SaveRunLog(product.Path());
        EXPECT_EQ(WithoutStamps(product.LogFileLines()).size(), whole.size() + 1);
        EXPECT_TRUE(product.FallbackFiles().isEmpty());
        EXPECT_TRUE(QDir(product.Path(QStringLiteral("state/Sorvik"))).entryList({QStringLiteral("*.log")}).isEmpty())
            << "the finished copy the failed save left goes too";
        EXPECT_EQ(product.LogFiles().size(), 1) << product.LogFiles().join(' ').toStdString();
    }
}

// What somebody who can write the log folder (or a person tidying up) does to
// the run's unfinished file while the run goes on.
struct UnfinishedFileFault {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    // Does it to `unfinished` in `product`; answers the program folder the
    // run then ends in.
    std::function<QString(ProductFolder &, const QString &unfinished, const QString &victim)> act;
};

// GoogleTest finds this by the type's namespace and prints the case by name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const UnfinishedFileFault &fault, std::ostream *os) { *os << fault.name; }

class UnfinishedFileTest : public NothingLostTest, public testing::WithParamInterface<UnfinishedFileFault>
{
};

TEST_P(UnfinishedFileTest, LosesNoEntryAndWritesNothingThroughALink)
{
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("one"));
    TfrmSorvikMain::Log(QStringLiteral("two"));
    const QString unfinished = UnfinishedFile(product);
    ASSERT_FALSE(unfinished.isEmpty());
    // The fault strikes between two entries, so "one" and "two" were written to a file that is
    // then gone, replaced or moved, and "three" is the first entry to meet the change.
    const QString folder = GetParam().act(product, unfinished, Victim());
    TfrmSorvikMain::Log(QStringLiteral("three"));

    SaveRunLog(folder);
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file"));
    // "log" is appended with nothing between, so the folder that act answers must end in a slash,
    // as "moved/" does.
    const QStringList logs = QDir(folder + QStringLiteral("log")).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << FolderEntries(folder + QStringLiteral("log")).join(' ').toStdString();
    const QString log = folder + QStringLiteral("log/") + logs[0];
    EXPECT_FALSE(QFileInfo(log).isSymLink());
    // The comparison is exact, so it also fails if the save takes its content from whatever now
    // bears the unfinished file's name: the line "planted" would appear among the entries.
    EXPECT_EQ(EntriesOf(ReadAll(log)), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

INSTANTIATE_TEST_SUITE_P(
    Swapped, UnfinishedFileTest,
    testing::Values(
        UnfinishedFileFault{"ReplacedByALink",
                            [](ProductFolder &product, const QString &unfinished, const QString &victim) {
                                QFile::remove(unfinished);
                                // EXPECT and not ASSERT here and in the other cases: ASSERT needs
                                // a function that returns nothing, and these answer a folder.
                                EXPECT_TRUE(QFile::link(victim, unfinished));
                                return product.Path();
                            }},
        UnfinishedFileFault{"ReplacedByAnotherFile",
                            [](ProductFolder &product, const QString &unfinished, const QString &) {
                                QFile::remove(unfinished);
                                // WriteFile takes a path relative to the product folder, while
                                // unfinished is a full one, hence the conversion.
                                product.WriteFile(QDir(product.Path()).relativeFilePath(unfinished), "planted\r\n");
                                return product.Path();
                            }},
        UnfinishedFileFault{"LogFolderDeleted",
                            [](ProductFolder &product, const QString &, const QString &) {
                                // The run still has its file open at this point. On a POSIX system
                                // the deletion succeeds all the same, and what is written to the
                                // open file afterwards can no longer be reached by a name.
                                EXPECT_TRUE(QDir(product.Path(QStringLiteral("log"))).removeRecursively());
                                return product.Path();
                            }},
        UnfinishedFileFault{"LogFolderMovedAway",
                            [](ProductFolder &product, const QString &, const QString &) {
                                // Moved within the same folder, and moved back by the product folder's end.
                                const QString moved = product.Path(QStringLiteral("moved/"));
                                // The new parent has to exist first, since a rename does not
                                // create it. The open file moves along with its folder, and the
                                // save then goes to the new place.
                                EXPECT_TRUE(QDir().mkpath(moved));
                                EXPECT_TRUE(QDir().rename(product.Path(QStringLiteral("log")), moved + QStringLiteral("log")));
                                return moved;
                            }}),
    [](const testing::TestParamInfo<UnfinishedFileFault> &info) { return std::string(info.param.name); });

// Somebody else cuts the run's unfinished file short while the run goes on:
// its entries go into the file through a mapping of it, which faults past
// the file's new end, and past the end within the page the cut ends in takes
// a copy without a word. Nothing may kill the run or lose an entry that the
// run still holds: what was seen in the file before the cut and is left is
// kept, what the run wrote since is written again, and what is gone for good
// is said in an entry in its place.
struct CutCase {
    const char *name;
    int before; // entries logged before the cut
    // The file's new length, given the length of the entries in it.
    qint64 (*cutTo)(qint64 entries);
    bool entryAfter; // an entry is logged after the cut (else only the save comes)
    bool loses;      // some entries were seen in the file before the cut and are gone
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class CutUnfinishedFileTest : public NothingLostTest, public testing::WithParamInterface<CutCase>
{
};

void CutFile(const QString &path, qint64 size)
{
    // Through a descriptor of its own, as another program would.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST_P(CutUnfinishedFileTest, RunGoesOnAndItsLogSaysWhatWasLost)
{
    CreateRunLog(product.Path());
    QStringList logged;
    for (int i = 0; i < GetParam().before; ++i) {
        logged << QStringLiteral("entry %1").arg(i);
        TfrmSorvikMain::Log(logged.last());
    }
    const QString unfinished = UnfinishedFile(product);
    ASSERT_FALSE(unfinished.isEmpty());
    const QByteArray entries = WithoutRoom(ReadAll(unfinished));
    const qint64 cutTo = GetParam().cutTo(entries.size());
    CutFile(unfinished, cutTo);
    // Whole entries left in the file, and their bytes.
    const QList<QByteArray> lines = entries.left(cutTo).split('\n');
    const int whole = int(lines.size()) - 1;
    if (GetParam().entryAfter) {
        logged << QStringLiteral("after the cut");
        TfrmSorvikMain::Log(logged.last());
    }

    SaveRunLog(product.Path());
    EXPECT_EQ(LogList, nullptr);
    ASSERT_EQ(product.LogFiles().size(), 1) << product.LogFiles().join(' ').toStdString();
    const QByteArray saved = ReadAll(product.Path(QStringLiteral("log/")) + product.LogFiles()[0]);
    EXPECT_FALSE(saved.contains('\0')) << "no zero bytes in the run log";
    EXPECT_TRUE(product.FallbackFiles().isEmpty());
    const QStringList got = EntriesOf(saved);
    static const QRegularExpression note(
        QStringLiteral("^The unfinished run log \\[(.*)\\] was cut short by another program: (\\d+) bytes of the "
                       "entries written to it were lost\\.$"));
    qsizetype at = -1;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (note.match(got[i]).hasMatch())
            at = i;
    if (!GetParam().loses) {
        EXPECT_EQ(got, logged) << "everything is here";
        return;
    }
    ASSERT_GE(at, 0) << got.join('\n').toStdString();
    const auto match = note.match(got[at]);
    EXPECT_EQ(match.captured(1), unfinished);
    // The whole entries left, the note, then every entry from the first the
    // run still held on.
    EXPECT_EQ(got.mid(0, at), logged.mid(0, whole));
    const QStringList rest = got.mid(at + 1);
    ASSERT_FALSE(rest.isEmpty());
    const qsizetype resumed = logged.indexOf(rest.first());
    ASSERT_GE(resumed, whole);
    EXPECT_EQ(rest, logged.mid(resumed));
    // Each entry is one line here.
    const QList<QByteArray> all = entries.split('\n');
    qint64 lostBytes = 0, heldBytes = 0;
    for (qsizetype i = whole; i < all.size() - 1; ++i)
        (i < resumed ? lostBytes : heldBytes) += all[i].size() + 1;
    EXPECT_EQ(match.captured(2).toLongLong(), lostBytes) << "the bytes of the entries between, stamps included";
    EXPECT_LE(heldBytes, 4096 + 64) << "a page of entries at most is held";
}

INSTANTIATE_TEST_SUITE_P(
    Cut, CutUnfinishedFileTest,
    testing::Values(CutCase{"ToNothingEarly", 2, [](qint64) { return qint64(0); }, true, false},
                    CutCase{"JustTheRoomAway", 500, [](qint64 entries) { return entries; }, true, false},
                    CutCase{"InTheLastEntry", 500, [](qint64 entries) { return entries - 3; }, true, false},
                    CutCase{"ToNothingLate", 500, [](qint64) { return qint64(0); }, true, true},
                    CutCase{"ToHalfLate", 500, [](qint64 entries) { return entries / 2; }, true, true},
                    CutCase{"ToNothingRightBeforeTheSave", 500, [](qint64) { return qint64(0); }, false, true}),
    [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

// A fault of the run log's own copy is taken as a failed write; any other
// SIGBUS still ends the program, as it did before the run log took them.
TEST_F(NothingLostTest, OnlyTheRunLogsOwnFaultIsTakenAsAFailedWrite)
{
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("one"));
    const QString unfinished = UnfinishedFile(product);
    CutFile(unfinished, 0);
    TfrmSorvikMain::Log(QStringLiteral("two"));
    ASSERT_EQ(product.FallbackFiles().size(), 1);
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(product.FallbackFiles()[0])).last(), QStringLiteral("two"));

    const QString other = product.Path(QStringLiteral("other"));
    product.WriteFile(QStringLiteral("other"), QByteArray(8192, 'x'));
    const auto faultElsewhere = [&] {
        const int fd = ::open(QFile::encodeName(other).constData(), O_RDWR | O_CLOEXEC);
        char *map = static_cast<char *>(::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        if (fd < 0 || map == MAP_FAILED || ::ftruncate(fd, 0) != 0)
            std::_Exit(3);
        static_cast<volatile char *>(map)[4096] = 'y';
        std::_Exit(4);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Killed by SIGBUS; with the sanitizers, whose handler was there before, their report's exit.
    EXPECT_EXIT(faultElsewhere(),
                [](int status) {
                    return WIFSIGNALED(status) ? WTERMSIG(status) == SIGBUS
                                               : WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3 &&
                                                     WEXITSTATUS(status) != 4;
                },
                "");
    // And the run log still takes its entries.
    TfrmSorvikMain::Log(QStringLiteral("three"));
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(product.FallbackFiles()[0])).last(), QStringLiteral("three"));
}

TEST_F(NothingLostTest, FailedSaveNeverReopensTheUnfinishedFileByItsName)
{
    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("one"));
    const QString unfinished = UnfinishedFile(product);
    // The unfinished file's name leads to another user's file; log/ then
    // takes no new file, and the save fails.
    QFile::remove(unfinished);
    ASSERT_TRUE(QFile::link(Victim(), unfinished));
    const QString log = product.Path(QStringLiteral("log"));
    ASSERT_TRUE(SetImmutable(log, true)) << "this file system takes no immutable folders";

    EXPECT_THROW(SaveRunLog(product.Path()), EFCreateError);
    TfrmSorvikMain::Log(QStringLiteral("after the failed save"));
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file")) << "nothing written through the link";

    ASSERT_TRUE(SetImmutable(log, false));
    SaveRunLog(product.Path());
    EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file"));
    const QStringList logs = QDir(log).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(EntriesOf(ReadAll(log + QLatin1Char('/') + logs[0])),
              (QStringList{QStringLiteral("one"), QStringLiteral("after the failed save")}));
}

// Where the entries go when the log folder cannot take them.
struct FallbackCase {
    const char *name;
    bool diskFull;      // else a file is in the log folder's way
    bool stateHomeSet;  // else the fallback is below HOME
};

void PrintTo(const FallbackCase &c, std::ostream *os) { *os << c.name; }

class FallbackTest : public NothingLostTest, public testing::WithParamInterface<FallbackCase>
{
};

TEST_P(FallbackTest, EntriesGoToAFilePrivateToTheUser)
{
    std::unique_ptr<SmallDisk> disk;
    if (GetParam().diskFull) {
        disk = std::make_unique<SmallDisk>(product.Path(QStringLiteral("log")), 1 << 20);
        NEED_SMALL_DISK(*disk);
        disk->LeaveFree(0);
    } else {
        product.WriteFile(QStringLiteral("log"), "in the way");
    }
    QTemporaryDir home, tmp, working;
    ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
    ScopedEnvironment tmpVariable("TMPDIR", QFile::encodeName(tmp.path()));
    std::optional<ScopedEnvironment> noStateHome;
    if (!GetParam().stateHomeSet)
        noStateHome.emplace("XDG_STATE_HOME", QByteArray());
    const QString folder = GetParam().stateHomeSet ? product.Path(QStringLiteral("state/Sorvik"))
                                                   : home.path() + QStringLiteral("/.local/state/Sorvik");
    const QString oldWorking = QDir::currentPath();
    QDir::setCurrent(working.path());

    CreateRunLog(product.Path());
    TfrmSorvikMain::Log(QStringLiteral("one"));
    TfrmSorvikMain::Log(QStringLiteral("two"));
    QDir::setCurrent(oldWorking);

    const QStringList files = QDir(folder).entryList({QStringLiteral("Sorvik_*.unfinished")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << folder.toStdString();
    EXPECT_EQ(EntriesOfUnfinished(ReadAll(folder + QLatin1Char('/') + files[0])), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(ModeOf(folder + QLatin1Char('/') + files[0]), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_TRUE(FolderEntries(tmp.path()).isEmpty()) << "never the temporary folder";
    EXPECT_TRUE(FolderEntries(working.path()).isEmpty()) << "never the working directory";
    if (disk)
        EXPECT_EQ(FolderEntries(product.Path(QStringLiteral("log"))), QStringList{QStringLiteral(".filler")})
            << "no empty unfinished file left in the log folder";
}

INSTANTIATE_TEST_SUITE_P(LogFolder, FallbackTest,
                         testing::Values(FallbackCase{"FullFromTheStart", true, true},
                                         FallbackCase{"FullFromTheStartWithoutStateHome", true, false},
                                         FallbackCase{"FileInTheWay", false, true},
                                         FallbackCase{"FileInTheWayWithoutStateHome", false, false}),
                         [](const testing::TestParamInfo<FallbackCase> &info) { return std::string(info.param.name); });

TEST_F(NothingLostTest, GuardThatCannotBeOpenedIsAnAccessFailureThatSaysWhy)
{
    // Nobody holds the guard: it cannot be opened at all. That is no running
    // instance, and the box must not send the user looking for one.
    struct Case {
        const char *what;
        std::function<bool(const QString &lock)> plant;
        QString reason;
    };
    const Case cases[] = {
        {"a link at the lock file", [this](const QString &lock) { return QFile::link(Victim(), lock); },
         QStringLiteral("Too many levels of symbolic links")},
        {"a folder at the lock file", [](const QString &lock) { return QDir().mkdir(lock); },
         QStringLiteral("Is a directory")},
    };
    for (const Case &c : cases) {
        ProductFolder product;
        product.CreateCache({QStringLiteral("A")});
        product.WriteList(QStringList{QStringLiteral("A")});
        const QString lock = GuardLockFilePath(AppMutexName);
        ASSERT_TRUE(c.plant(lock)) << c.what;
        const QString entry = QStringLiteral("The instance guard could not be opened: ") + lock + QStringLiteral(": ") + c.reason;
        {
            WindowRun run;
            run->Start();
            EXPECT_TRUE(run->TerminateApplication()) << c.what;
            ASSERT_EQ(product.Boxes.size(), 1) << c.what;
            EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage) << c.what;
            EXPECT_EQ(LoggedSoFar(), (QStringList{entry, AccessFailureMessage,
                                                  ErrorLine("ESorvikException", AccessFailureMessage),
                                                  AccessFailureMessage}))
                << c.what;
            EXPECT_EQ(dmUpdateCacheCleaner, nullptr) << c.what << ": the database is not opened";
        }
        EXPECT_TRUE(product.Backups().isEmpty()) << c.what;
        EXPECT_EQ(ReadAll(Victim()), QByteArray("another user's file")) << c.what;
    }
}

TEST_F(NothingLostTest, WithoutARuntimeFolderTheGuardLivesWhereOnlyItsUserCanWrite)
{
    // Unset, or carried over from another environment and naming no folder.
    for (const QByteArray &runtime : {QByteArray(), QByteArray("/nonexistent/run/user/4242"), QByteArray("relative/run")}) {
        // A new, empty home for each value, so the guard must have its .cache folder created and
        // cannot profit from the round before.
        QTemporaryDir home;
        ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
        ScopedEnvironment noCacheHome("XDG_CACHE_HOME", QByteArray());
        ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", runtime);
        const QString lock = GuardLockFilePath(AppMutexName);
        GuardHandle handle = 0;
        const std::string result = TakeGuard(AppMutexName, handle);
        // Released before the checks, which need just the two stored results, so the next round
        // and later tests can take the guard again.
        ReleaseNamedGuard(handle);
        EXPECT_EQ(lock, home.path() + QStringLiteral("/.cache/Brindle.Vestrel.lock")) << runtime.toStdString();
        EXPECT_EQ(result, "owned") << runtime.toStdString();
    }
}

TEST_F(NothingLostTest, WithoutHomeTheFoldersComeFromThePasswordDatabase)
{
    // As a service or a cron job runs: no HOME, no XDG folders.
    ScopedEnvironment noHome("HOME", QByteArray());
    ScopedEnvironment noStateHome("XDG_STATE_HOME", QByteArray());
    ScopedEnvironment noCacheHome("XDG_CACHE_HOME", QByteArray());
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const struct passwd *entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    // Turned into a string of its own at once: getpwuid answers a pointer to storage that a later
    // call may overwrite, and the functions under test may look up the same entry. cleanPath drops
    // a trailing slash, which would otherwise double in the paths below.
    const QString home = QDir::cleanPath(QFile::decodeName(entry->pw_dir));
    // With "/" as home the expected path would begin with two slashes, and the test would create
    // folders in the root of the system.
    ASSERT_FALSE(QDir(home).isRoot()) << "this user's home is the root folder";

    // This test works in the user's real home, so the process number keeps its folder apart from
    // the tool's own state and from another test run at the same time.
    const QString program = QStringLiteral("Sorvik-test-%1").arg(::getpid());
    const QString folder = PrivateStateFolder(program);
    // An empty path must not reach QDir, which takes it for the working directory and would delete
    // everything in it. The folder is removed before the checks so that a failed one does not
    // leave it in the user's home; the comparison needs only the path.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    EXPECT_EQ(folder, home + QStringLiteral("/.local/state/") + program + QLatin1Char('/'));
    EXPECT_EQ(GuardLockFilePath(AppMutexName), home + QStringLiteral("/.cache/Brindle.Vestrel.lock"));
}

// Whoever owns the product folder makes the list a link to a file only root
// may read; root runs a repair. The list's lines are quoted in the run log:
// the product folder's owner must not read them there.
struct SecretCase {
    const char *name;
    const char *target; // relative to the product folder ("" = outside it)
    // Must contain "hunter2", the word the test looks for both in the log and in what the second
    // user can read.
    QByteArray secret;
};

void PrintTo(const SecretCase &c, std::ostream *os) { *os << c.name; }

class SecretListTest : public NothingLostTest, public testing::WithParamInterface<SecretCase>
{
};

TEST_P(SecretListTest, RunLogQuotingTheListIsNoMoreReadableThanTheList)
{
    NEED_SECOND_USER();
    const SecondUser &peer = SecondUser::Get();
    product.CreateCache({QStringLiteral("A")});
    // Looks at the first character: an empty target puts the secret in the outside folder, any
    // other names a file within the product folder.
    const QString secret = *GetParam().target ? product.Path(QString::fromLatin1(GetParam().target))
                                              : outside.filePath(QStringLiteral("root-only"));
    WriteBytes(secret, GetParam().secret);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(secret, product.ListPath()));
    // lchown changes the link itself. chown would follow it and make the second user the owner of
    // the secret, who could then read it without the log.
    ASSERT_EQ(::lchown(QFile::encodeName(product.ListPath()).constData(), peer.Uid(), peer.Gid()), 0);
    // Owning the folder, the second user can reach the log's name; a refusal further down then
    // comes from the permissions of the log and not from a closed folder above it.
    ASSERT_EQ(::chown(QFile::encodeName(product.Path()).constData(), peer.Uid(), peer.Gid()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(product.Path()).constData(), 0755), 0);
    {
        // The block ends the run before the log folder is listed, as the repair by itself leaves
        // the run log unsaved.
        WindowRun run;
        run->Start();
        ASSERT_TRUE(run.ShowUntilTheTimerHasRun()) << LoggedSoFar().join('\n').toStdString();
        run.Repair()->click();
    }
    const QStringList logs = QDir(product.Path(QStringLiteral("log"))).entryList({QStringLiteral("*.log")}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QString log = product.Path(QStringLiteral("log/")) + logs[0];
    // Shows that there is something to hide: if the log did not quote the list, the checks below
    // would pass without proving anything.
    ASSERT_TRUE(ReadAll(log).contains("hunter2")) << "the run log quotes the list";
    // Reads the log as the second user in a separate process. Both the exit code and the output
    // are checked, so a read that fails only after printing the secret is caught too.
    const SecondUser::Result read = peer.Run(QStringLiteral("cat"), {log});
    EXPECT_NE(read.ExitCode, 0);
    EXPECT_FALSE(read.Output.contains("hunter2")) << read.Output.toStdString();
}

// The second case points the link at a file inside the product folder itself, so a check that
// merely asks whether the link leads outside would not be enough to pass.
INSTANTIATE_TEST_SUITE_P(
    ListLink, SecretListTest,
    testing::Values(SecretCase{"ToARootOnlyFile", "", "TOPSECRET=hunter2\n"},
                    SecretCase{"ToRootsSettingsFile", "Sorvik.ini", "[Database]\nPassword=hunter2\n"}),
    [](const testing::TestParamInfo<SecretCase> &info) { return std::string(info.param.name); });

} // namespace
