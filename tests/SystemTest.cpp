/*
 * Checks file and time helpers against a real temporary directory and the process's own clock and
 * time zone. The name and stamp tests compare strings only, while the zone test changes TZ for the
 * whole process and puts it back at the end. The copy tests share a fixture that writes sources,
 * runs a copy, then reads back both the bytes and the directory listing, so a leftover temporary
 * file fails a test just as wrong contents do. The free-name tests extend that fixture and run
 * twice, once for each way of giving a finished file its name.
 */
#include "platform/system/FileCopy.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/TimeStamps.h"
#include "tests/support/Seams.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An extension begins at a dot in the last path component only: "/opt/Ves.trel/Sorvik" has none,
// so ".ini" is appended and the folder's dot stays. Both slash styles separate components, and the
// new extension is used whole, however long.
TEST(ProgramFileTest, ChangeFileExtReplacesOnlyTheFileNamesExtension)
{
    struct Case {
        QString path, extension, expected;
    };
    for (const Case &c : {Case{"/opt/Vestrel/Sorvik", ".lst", "/opt/Vestrel/Sorvik.lst"},
                          Case{"/opt/Vestrel/Other.exe", ".lst", "/opt/Vestrel/Other.lst"},
                          Case{"/opt/Ves.trel/Sorvik", ".ini", "/opt/Ves.trel/Sorvik.ini"},
                          Case{"C:\\Brindle\\Vestrel\\Sorvik.exe", ".lst", "C:\\Brindle\\Vestrel\\Sorvik.lst"},
                          Case{"/v/db/Updatecache.fdb", ".before_repair_on_2016-01-15_12-22-17",
                               "/v/db/Updatecache.before_repair_on_2016-01-15_12-22-17"}})
        EXPECT_EQ(ChangeFileExt(c.path, c.extension), c.expected) << c.path.toStdString();
}

TEST(TimeStampsTest, FixedWidthFields)
{
    EXPECT_EQ(FileDateStamp(QDate(2016, 1, 5)), QStringLiteral("2016-01-05"));
    EXPECT_EQ(FileTimeStamp(QTime(7, 2, 3)), QStringLiteral("07-02-03"));
    EXPECT_EQ(FileTimeStamp(QTime(23, 59, 59)), QStringLiteral("23-59-59"));
    // The separator depends on the machine's locale, so the expected text is built from it; the
    // file stamps above have fixed dashes instead.
    const QString sep = LocaleTimeSeparator();
    EXPECT_EQ(LogTimeStamp(QTime(7, 2, 3, 4)), "07" + sep + "02" + sep + "03" + sep + "004");
    EXPECT_EQ(LogTimeStamp(QTime(19, 0, 0, 999)), "19" + sep + "00" + sep + "00" + sep + "999");
}

TEST(TimeStampsTest, LocalTimeIsTheClockInTheZoneOfTheRun)
{
    // A null result means TZ was not set at all, which the restore below must tell apart from an
    // empty value.
    const QByteArray zoneBefore = qgetenv("TZ");
    // POSIX zone strings count westward, so the signs are reversed: "XYZ-05:45" is ahead of UTC by
    // 20700 seconds and "ABC+09:30" is behind by 34200.
    for (const auto &[zone, offsetSeconds] : {std::pair{"UTC0", 0}, std::pair{"XYZ-05:45", 5 * 3600 + 45 * 60},
                                              std::pair{"ABC+09:30", -(9 * 3600 + 30 * 60)}}) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has parsed, so a changed TZ needs this call to be taken
        // up.
        tzset();
        // The local time of one second is worked out once: a zone set within
        // a second shows from the next one.
        QThread::msleep(1005 - QDateTime::currentDateTimeUtc().time().msec());
        // The two UTC readings bracket the call, so the tolerance grows with any delay the
        // scheduler adds between them.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QTime now = CurrentLocalTime();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(now.isValid()) << zone;
        const int day = 24 * 3600 * 1000;
        // Times of day wrap at midnight, so the difference is brought into 0 to day - 1. With
        // 23:59:59.999 before and 00:00:00.001 now, -86399998 becomes 2. A clock reading earlier
        // than "before" comes out near a whole day and fails.
        const int sinceBefore =
            ((now.msecsSinceStartOfDay() - before.addSecs(offsetSeconds).time().msecsSinceStartOfDay()) % day + day) % day;
        EXPECT_LE(sinceBefore, before.msecsTo(after) + 1) << zone << ": " << now.toString("HH:mm:ss.zzz").toStdString();
    }
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
}

class FileCopyTest : public testing::Test
{
protected:
    // A file that does not open gives a marker text, so that it cannot pass for an empty one.
    QByteArray Read(const QString &name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns nothing because gtest's ASSERT macros need a void function; a failure here leaves
    // only this helper. The file closes on return, so the bytes can be read by name afterwards.
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hidden entries are included so that a temporary file with a dot name would show. QDir sorts
    // by name by default, which the list comparisons rely on.
    QStringList Entries() { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }
    QTemporaryDir dir;
};

TEST_F(FileCopyTest, ReplacesTheTargetWithAWholeCopy)
{
    // The 17 extra bytes make the copy end on a partial block.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 256);
    Write("source", big);
    Write("target", "older backup");
    const SystemError error = CopyFileReplacing(dir.filePath("source"), dir.filePath("target"));
    ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
    EXPECT_EQ(Read("target"), big);
    EXPECT_EQ(Entries(), (QStringList{"source", "target"})) << "no temporary file left";
}

TEST_F(FileCopyTest, FailedCopyLeavesNoPartialTargetAndSaysWhy)
{
    Write("target", "older backup");
    // The error names the call and the file; it reads as the system's reason alone.
    const SystemError missing = CopyFileReplacing(dir.filePath("missing"), dir.filePath("target"));
    EXPECT_EQ(missing.Call(), QStringLiteral("open"));
    EXPECT_EQ(missing.Path(), dir.filePath("missing"));
    EXPECT_EQ(missing.Text(), QStringLiteral("No such file or directory"));
    EXPECT_EQ(missing.Text(), missing.Reason());
    // A source that cannot be opened must leave the old target's contents alone.
    EXPECT_EQ(Read("target"), QByteArray("older backup"));

    Write("source", "data");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder-in-the-way"));
    const SystemError inTheWay = CopyFileReplacing(dir.filePath("source"), dir.filePath("folder-in-the-way"));
    // The failure comes from the rename, so the data was already copied under another name; the
    // listing below shows that this copy is removed again.
    EXPECT_EQ(inTheWay.Call(), QStringLiteral("rename"));
    EXPECT_EQ(inTheWay.Text(), QStringLiteral("Is a directory"));
    EXPECT_EQ(Entries(), (QStringList{"folder-in-the-way", "source", "target"}));
}

// CopyData, which both the backup and the run log's save copy through.
TEST_F(FileCopyTest, CopiesUpToTheLimitOrTheEndOfTheSource)
{
    // A limit of -1 means no limit, 0 copies nothing, and a limit past the end (25 for 10 bytes)
    // stops at the end with 10 copied.
    struct Case {
        qint64 sourceSize, limit, copied;
    };
    const qint64 chunk = 1 << 20;
    for (const Case &c : {Case{0, -1, 0}, Case{5, -1, 5}, Case{chunk + 7, -1, chunk + 7}, Case{chunk + 7, 3, 3},
                          Case{chunk + 7, chunk + 1, chunk + 1}, Case{10, 0, 0}, Case{10, 25, 10}}) {
        QByteArray bytes(c.sourceSize, Qt::Uninitialized);
        // The pattern repeats every 253 bytes, which does not divide 1 MiB, so a block skipped or
        // written twice would not match.
        for (qint64 i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 % 253);
        Write("source", bytes);
        QFile in(dir.filePath("source")), out(dir.filePath("copy"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Starts at a value no case expects, so a count left unset fails.
        qint64 copied = -1;
        const SystemError error = CopyData(in, out, c.limit, copied);
        // Closing flushes QFile's buffer; Read opens the file anew by name and could otherwise
        // miss the tail.
        out.close();
        ASSERT_TRUE(error.Ok()) << error.Text().toStdString();
        EXPECT_EQ(copied, c.copied) << c.sourceSize << " " << c.limit;
        EXPECT_EQ(Read("copy"), bytes.left(c.copied)) << c.sourceSize << " " << c.limit;
    }
}

// The backup never takes a name that anything has already: whatever is
// there (an earlier run's backup, a folder, a link that leads nowhere) stays
// as it was, and the copy takes the next free name. On both ways a whole
// file gets its name: nameless until then, and a named temporary file.
class FreeNameCopyTest : public FileCopyTest, public testing::WithParamInterface<bool>
{
protected:
    // As a member it holds the chosen way for the whole test; gtest sets the parameter before it
    // constructs the fixture.
    NamelessFileSeam nameless{GetParam()};
};

TEST_P(FreeNameCopyTest, TakesTheFirstNameNothingHas)
{
    struct Case {
        const char *what;
        std::function<void()> plant;
        QString named;
    };
    const auto file = [this](const char *name) { return [this, name] { Write(name, "earlier run"); }; };
    const auto folder = [this](const char *name) { return [this, name] { ASSERT_TRUE(QDir(dir.path()).mkdir(name)); }; };
    const auto link = [this](const char *name) {
        return [this, name] { ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath(name))); };
    };
    // The search takes the first gap, not the number after the highest: with "backup" and
    // "backup_3" present, the copy becomes "backup_2".
    const Case cases[] = {
        {"nothing there", [] {}, "backup"},
        {"an earlier backup", file("backup"), "backup_2"},
        {"two earlier backups", [&] { file("backup")(); file("backup_2")(); }, "backup_3"},
        {"a gap after an earlier one", [&] { file("backup")(); file("backup_3")(); }, "backup_2"},
        {"a folder", folder("backup"), "backup_2"},
        {"a link that leads nowhere", link("backup"), "backup_2"},
    };
    for (const Case &c : cases) {
        for (const QString &name : Entries())
            ASSERT_TRUE(QFileInfo(dir.filePath(name)).isDir() ? QDir(dir.filePath(name)).removeRecursively()
                                                              : QFile::remove(dir.filePath(name)));
        Write("source", "the cache as it was");
        c.plant();
        // Taken after planting, so it holds the source and what the case put there, and any
        // further entry comes from the copy.
        const QStringList before = Entries();
        // What was there, byte for byte (on Windows a link is a shortcut file).
        QMap<QString, QByteArray> bytesBefore;
        for (const QString &name : before) {
            if (name != QStringLiteral("source") && QFileInfo(dir.filePath(name)).isFile())
                bytesBefore.insert(name, Read(name));
        }
        QString named;
        const SystemError error = CopyFileToFreeName(dir.filePath("source"), dir.filePath("backup"), named);
        ASSERT_TRUE(error.Ok()) << c.what << ": " << error.Text().toStdString();
        EXPECT_EQ(named, dir.filePath(c.named)) << c.what;
        EXPECT_EQ(Read(c.named), QByteArray("the cache as it was")) << c.what;
        QStringList after = before;
        after << c.named;
        // The new name was appended last, so the list is sorted to match the order of Entries().
        after.sort();
        EXPECT_EQ(Entries(), after) << c.what << ": only the new name is new, nothing else left";
        for (auto it = bytesBefore.cbegin(); it != bytesBefore.cend(); ++it)
            EXPECT_EQ(Read(it.key()), it.value()) << c.what << ": " << it.key().toStdString();
    }
}

TEST_P(FreeNameCopyTest, CopiesAtOnceNeverShareAName)
{
    // As two runs whose clocks read the same second: each claim of a name is
    // one step of the system's, so no copy lands on another's.
    constexpr int Copies = 8;
    QByteArray contents[Copies];
    for (int i = 0; i < Copies; ++i) {
        // Each source is filled with its own letter, 'a' to 'h', so contents mixed between copies
        // would show.
        contents[i] = QByteArray(64 * 1024, char('a' + i));
        Write(QStringLiteral("source%1").arg(i), contents[i]);
    }
    QString named[Copies];
    SystemError errors[Copies];
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Copies; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slots of the two arrays, so no lock is needed.
        threads.emplace_back(QThread::create([&, i] {
            errors[i] = CopyFileToFreeName(dir.filePath(QStringLiteral("source%1").arg(i)), dir.filePath("backup"),
                                           named[i]);
        }));
        threads.back()->start();
    }
    // The results may be read only after all threads have ended, and a QThread must not be
    // destroyed while running.
    for (auto &thread : threads)
        thread->wait();
    QSet<QString> names;
    for (int i = 0; i < Copies; ++i) {
        ASSERT_TRUE(errors[i].Ok()) << errors[i].Text().toStdString();
        names.insert(named[i]);
        EXPECT_EQ(Read(QFileInfo(named[i]).fileName()), contents[i]) << named[i].toStdString();
    }
    // A set drops duplicates, so two copies reporting one name would leave fewer than eight.
    EXPECT_EQ(names.size(), Copies);
    EXPECT_EQ(Entries().size(), 2 * Copies) << Entries().join(' ').toStdString() << ": nothing else left";
}

INSTANTIATE_TEST_SUITE_P(Ways, FreeNameCopyTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("Nameless") : std::string("NamedTemporary");
                         });

} // namespace
