/*
 * Runs the main window's start-up against a temporary product folder and checks what each outcome
 * leaves behind in the log, the message boxes, the backup, the guard and the database connection.
 * The expectations fix an order: the list is read first, then come the run log, the instance
 * guard, the search for the cache, its backup, and last the connection and its test. A failure at
 * one step must leave no trace of the later ones. Tests arrange the folder before they call Start,
 * and several use seams to swap files or libraries at an exact moment.
 */
#include "platform/ib/IBClientLibrary.h"
#include "platform/system/InstanceGuard.h"
#include "tests/support/Files.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Holder.h"
#include "tests/support/ProductFolder.h"
#include "tests/support/WindowRun.h"
#include "platform/system/ProgramFile.h"
#include "workflow/Messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cstdio>

namespace {

// What start-up's trap leaves after a failed connection: the error report
// line (of `className`, holding `messagePart`, never the password) and the
// access-failure text in the log, and that text in the one box shown.
void ExpectConnectionFailure(const ProductFolder &folder, const QString &className, const QString &messagePart)
{
    // Exactly two entries also means that nothing was logged ahead of the error report. The size
    // assertions return from this helper before an index could run past the end, but they do not
    // end the calling test.
    const QStringList log = LoggedSoFar();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("ERROR (") + className + ") with message: [")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(messagePart)) << log[0].toStdString();
    EXPECT_FALSE(log[0].contains(fixture::Password)) << "no secret in the log";
    EXPECT_EQ(log[1], AccessFailureMessage);
    ASSERT_EQ(folder.Boxes.size(), 1);
    EXPECT_EQ(folder.Boxes[0].Text, AccessFailureMessage);
}

// Each test gets a fresh product folder. It outlives the window a test creates as a local, so the
// cache, list and log paths stay valid while that window is torn down.
class StartupTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(StartupTest, NoListOrAnEmptyOneDoesNothingAtAll)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty list" : "no list");
        if (empty)
            product.WriteList(QByteArray());
        // Created in both passes and removed at the end of each, so it is the list alone that
        // keeps the run from starting.
        product.CreateCache({QStringLiteral("A")});
        {
            WindowRun run;
            run->Start();
            EXPECT_TRUE(run->TerminateApplication());
            // The list is judged before the run log, guard and data module exist, so none of them
            // may have been created.
            EXPECT_EQ(LogList, nullptr);
            EXPECT_EQ(run->AppMutex(), 0u);
            EXPECT_EQ(dmUpdateCacheCleaner, nullptr);
            // The bar and the label keep these values when start-up ends early; a run that becomes
            // ready replaces them with the step count, zero and the cache path.
            EXPECT_EQ(run.Progress()->maximum(), 16);
            EXPECT_EQ(run.Progress()->value(), 8);
            EXPECT_EQ(run.Location()->text(), QStringLiteral("%s"));
        }
        // Looked at once the window is gone, so a backup or log folder made while closing would be
        // caught as well.
        EXPECT_TRUE(product.Backups().isEmpty());
        EXPECT_FALSE(QDir(product.Path(QStringLiteral("log"))).exists());
        EXPECT_TRUE(product.Boxes.isEmpty());
        QFile::remove(product.CachePath());
    }
}

TEST_F(StartupTest, ReadyAfterEveryStep)
{
    product.CreateCache({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The last line has no line break and still has to count as an update.
    product.WriteList(QByteArray("A\r\nB\r\nC"));
    // Taken before start-up opens the database, as the backup must match the cache as it was then.
    const QByteArray before = Digest(product.CachePath());
    // A second is taken off because the backup's name holds whole seconds: a start at 12:00:00.700
    // may give a name that says 12:00:00.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    WindowRun run;
    run->Start();

    EXPECT_FALSE(run->TerminateApplication());
    // Ready is not the same as done: start-up neither asks to terminate nor claims success.
    EXPECT_FALSE(run->AllWentWell());
    ASSERT_NE(run->UpdateIdList(), nullptr);
    EXPECT_EQ(*run->UpdateIdList(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(run.Progress()->minimum(), 0);
    EXPECT_EQ(run.Progress()->maximum(), 3 * fixture::Tables().size()) << "a step per table of each update";
    EXPECT_EQ(run.Progress()->value(), 0);
    EXPECT_EQ(run.Location()->text(), product.CachePath());
    EXPECT_EQ(UpdateCachePath, product.CachePath());
    ASSERT_NE(LogList, nullptr);
    EXPECT_EQ(LoggedSoFar(),
              (QStringList{QStringLiteral("Database connection opened to: [") + product.CachePath() + "].",
                           QStringLiteral("Database connection test passed.")}));
    EXPECT_TRUE(product.Boxes.isEmpty());
    ASSERT_NE(dmUpdateCacheCleaner, nullptr);
    // As a child of the window, the data module is deleted together with it.
    EXPECT_EQ(dmUpdateCacheCleaner->parent(), run.Window.get());
    EXPECT_TRUE(dmUpdateCacheCleaner->dbUpdateCache.Connected());
    EXPECT_EQ(dmUpdateCacheCleaner->dbUpdateCache.Params(),
              (QStringList{QStringLiteral("user_name=sm3ag0l"), QStringLiteral("password=") + fixture::Password}));
    EXPECT_NE(run->AppMutex(), 0u);
    // A handle alone does not prove ownership, since a run that is refused the guard has one too;
    // so the guard itself is asked.
    EXPECT_FALSE(GuardIsFree());

    // The backup: beside the cache, dated with the start-up, byte for byte the cache.
    const QStringList backups = product.Backups();
    ASSERT_EQ(backups.size(), 1);
    // The one place the tests spell the name out; everything else asks BackupName.
    EXPECT_EQ(BackupName(QStringLiteral("2016-01-15_12-22-17")),
              QStringLiteral("Updatecache.before_repair_on_2016-01-15_12-22-17"));
    // The fixed part of the name contains a dot, which has to be escaped to match only itself.
    static const QRegularExpression name(
        QLatin1Char('^') + QRegularExpression::escape(BackupName()) +
        QStringLiteral("(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)$"));
    const auto match = name.match(backups.first());
    ASSERT_TRUE(match.hasMatch()) << backups.first().toStdString();
    const QDateTime stamped = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    EXPECT_GE(stamped, started);
    EXPECT_LE(stamped, QDateTime::currentDateTime());
    EXPECT_EQ(UpdateCacheBackupPath, product.Path(QStringLiteral("db/")) + backups.first());
    EXPECT_EQ(Digest(UpdateCacheBackupPath), before);
}

TEST_F(StartupTest, GuardHeldElsewhereStopsBeforeTheBackupAndTheDatabase)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    // Declared before the window, so the guard stays taken until after the window has been
    // destroyed.
    Holder holder(QStringLiteral("guard"), AppMutexName);
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    EXPECT_NE(run->AppMutex(), 0u) << "the handle is kept although not owned";
    ASSERT_NE(LogList, nullptr);
    EXPECT_EQ(LoggedSoFar(),
              QStringList{AlreadyRunning});
    // The cache and list are both in order here, so the missing data module and backup are due to
    // the guard alone.
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr);
    EXPECT_TRUE(product.Backups().isEmpty());
    // The application-wide handler shows the tool's own error as it is, and
    // logs nothing more; start-up shows no box of its own.
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
    EXPECT_EQ(product.Boxes[0].Text, AlreadyRunning);
    EXPECT_TRUE(SorvikApplication::Instance()->Terminated());
}

TEST_F(StartupTest, MissingCacheSaysWhereItLooked)
{
    product.WriteList(QStringList{QStringLiteral("A")});
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    const QString notFound = QStringLiteral("File not found: [") + product.CachePath() + QStringLiteral("].");
    // The label shows the same text as the first log entry, so the user sees which path was tried.
    EXPECT_EQ(run.Location()->text(), notFound);
    ASSERT_NE(LogList, nullptr);
    // The access-failure text appears three times: logged where the cache is missed, inside the
    // error line of the exception raised there, and once more by start-up's trap. Only the last
    // goes with a box.
    EXPECT_EQ(LoggedSoFar(),
              (QStringList{notFound, AccessFailureMessage, ErrorLine("ESorvikException", AccessFailureMessage),
                           AccessFailureMessage}));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    EXPECT_TRUE(product.Backups().isEmpty());
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr);
    // The guard is taken before the cache is looked for, and a failed start does not give it back
    // early.
    EXPECT_FALSE(GuardIsFree()) << "the guard stays owned until the window goes";
}

TEST_F(StartupTest, ConnectionFailuresEndInTheTrapWithTheCacheUntouched)
{
    struct Case {
        const char *name;
        // Prepares the folder for one fault. It returns a holder when another process has to keep
        // something open during the run, otherwise null.
        std::function<std::unique_ptr<Holder>(ProductFolder &)> arrange;
        const char *className;
        const char *messagePart;
    };
    const Case cases[] = {
        {"not a database",
         [](ProductFolder &p) {
             // The file exists and can be copied, so start-up gets past the search and the backup;
             // it is the engine that rejects it.
             p.WriteFile(QStringLiteral("db/Updatecache.fdb"), QByteArray(40000, 'x'));
             return nullptr;
         },
         "EIBInterBaseError", "Updatecache.fdb"},
        {"truncated database",
         [](ProductFolder &p) {
             p.CreateCache({QStringLiteral("A")});
             QFile f(p.CachePath());
             // Cuts a real database down to 24576 bytes: its start stays intact, and the engine
             // notices that the rest is gone.
             f.resize(3 * 8192);
             return nullptr;
         },
         "EIBInterBaseError", "File size is less than expected"},
        {"held open by another process",
         [](ProductFolder &p) {
             p.CreateCache({QStringLiteral("A")});
             // The holder is returned to the loop, which keeps it alive until the digests have
             // been compared.
             return std::make_unique<Holder>(QStringLiteral("db"), p.CachePath());
         },
         "EIBInterBaseError", "Database already opened with engine instance"},
        {"no password",
         [](ProductFolder &p) {
             p.CreateCache({QStringLiteral("A")});
             // The cache is in order here; what fails is the tool's own check, hence the other
             // exception class.
             qunsetenv("SORVIK_DB_PASSWORD");
             return nullptr;
         },
         "ESorvikException", "No password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, apart from the fixture's, so that backups, boxes and the damaged
        // cache of one case cannot reach the next.
        ProductFolder p;
        p.WriteList(QStringList{QStringLiteral("A")});
        auto holder = c.arrange(p);
        // Must follow arrange, which creates the file and may start a process that opens it.
        const QByteArray before = Digest(p.CachePath());
        {
            WindowRun run;
            run->Start();
            EXPECT_TRUE(run->TerminateApplication());
            ASSERT_NE(LogList, nullptr);
            ExpectConnectionFailure(p, QString::fromLatin1(c.className), QString::fromLatin1(c.messagePart));
            // The path is not put into the label unless the connection opens.
            EXPECT_EQ(run.Location()->text(), QStringLiteral("%s"));
            ASSERT_EQ(p.Backups().size(), 1) << "the backup comes before any database access";
            // Even a damaged cache is copied byte for byte, as the backup does not judge its
            // content.
            EXPECT_EQ(Digest(p.Path(QStringLiteral("db/")) + p.Backups().first()), before);
        }
        // Before the holder lets go: its own detach writes to the file.
        EXPECT_EQ(Digest(p.CachePath()), before);
        holder.reset();
        // Undoes the "no password" case, so that later tests in this process find the variable set
        // again.
        qputenv("SORVIK_DB_PASSWORD", fixture::Password.toUtf8());
    }
}

// The connection is ended from outside between the opening and the test, as
// a server shutting it down would: the information request fails for real.
TEST_F(StartupTest, FailedConnectionTestIsLoggedAndTheRunStillBecomesReady)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    WindowRun run;
    // The signal comes after the connection has opened and before it is tested, and the lambda
    // runs to its end before start-up goes on.
    QObject::connect(run.Window.get(), &TfrmSorvikMain::ConnectionTestStarting, [&] {
        // Deletes every user attachment but its own. The window's connection is thus ended by the
        // engine while the client still believes it is open.
        fixture::Connection other(product.CachePath());
        other.Execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                     "AND MON$SYSTEM_FLAG = 0"));
    });
    run->Start();
    EXPECT_EQ(LoggedSoFar(), (QStringList{QStringLiteral("Database connection opened to: [") + product.CachePath() + "].",
                                          QStringLiteral("Database connection test FAILED...")}));
    // A failed test is logged but does not stop the run, in contrast to a failed opening.
    EXPECT_FALSE(run->TerminateApplication());
    EXPECT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected()) << "the failed test closed the connection";
    EXPECT_TRUE(product.Boxes.isEmpty());
    ASSERT_TRUE(run.ShowUntilTheTimerHasRun());
    EXPECT_TRUE(run.Repair()->isEnabled()) << "ready";
    // The repair then fails with the client's error, and says so.
    run.Repair()->click();
    // Skips three entries: the two checked above and one more logged before the click. What
    // remains belongs to the repair.
    EXPECT_EQ(LoggedSoFar().mid(3), (QStringList{QStringLiteral("Start the Transaction."),
                                                 ErrorLine(QStringLiteral("EIBClientError"), QStringLiteral("Database not open."))}));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, NotRepaired);
}

TEST_F(StartupTest, MissingClientLibraryIsAConnectionFailure)
{
    // Earlier tests may already have loaded the real client library into this process. Where the
    // call returns false, the test ends here and leaves the work to the fresh process.
    if (!RunsInAFreshProcess())
        return;
    ClientLibrarySeam missing(QStringLiteral("libsorvik-no-such-client.so.2"));
    ASSERT_TRUE(missing.Took()) << "the client library was loaded before the test";
    // The fixture needs the real library; build it in another process.
    ASSERT_EQ(QProcess::execute(QFileInfo(QStringLiteral(SORVIK_HOLDER)).absolutePath() +
                                    QStringLiteral("/sorvik_make_cache"),
                                {product.CachePath(), QStringLiteral("A")}),
              0);
    product.WriteList(QStringList{QStringLiteral("A")});
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    ASSERT_NE(LogList, nullptr);
    // The opening bracket ties the text to the start of the reported message. It stops after the
    // colon because the loader's reason that follows depends on the system.
    ExpectConnectionFailure(product, QStringLiteral("EIBClientError"),
                            QStringLiteral("[The database client library \"libsorvik-no-such-client.so.2\" "
                                           "could not be loaded: "));
}

TEST_F(StartupTest, FailedBackupStopsBeforeTheDatabase)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    product.BlockTheBackup();
    // Listed after the backup has been blocked, so whatever the blocking put there counts as
    // expected.
    const QStringList dbFolderBefore = FolderEntries(product.Path(QStringLiteral("db")));
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    EXPECT_EQ(dmUpdateCacheCleaner, nullptr) << "the database is not opened";
    ASSERT_NE(LogList, nullptr);
    const QStringList log = LoggedSoFar();
    // The same four steps as for a missing cache, with the copy error in place of the search
    // error.
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("Could not copy [") + product.CachePath() + QStringLiteral("] to [") +
                                  UpdateCacheBackupPath + QStringLiteral("]: ")))
        << log[0].toStdString();
    // Longer than the fixed part, so some reason follows the colon; its wording is left open.
    EXPECT_GT(log[0].size(), (QStringLiteral("Could not copy [") + product.CachePath() + "] to [" + UpdateCacheBackupPath + "]: ").size())
        << "names the reason";
    EXPECT_EQ(log[1], AccessFailureMessage);
    EXPECT_EQ(log[2], ErrorLine("ESorvikException", AccessFailureMessage));
    EXPECT_EQ(log[3], AccessFailureMessage);
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    EXPECT_EQ(FolderEntries(product.Path(QStringLiteral("db"))), dbFolderBefore)
        << "no partial copy left behind";
}

TEST_F(StartupTest, ProgramNameGivesTheListName)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteFile(QStringLiteral("Other.lst"), "A\n");
    product.WriteList(QByteArray()); // Sorvik.lst must not be the one read
    // The list is found by the program's own name: "Other.exe" reads "Other.lst".
    ProgramFileSeam other(product.Path(QStringLiteral("Other.exe")));
    WindowRun run;
    run->Start();
    // Had the empty Sorvik.lst been read, there would be nothing to do and the run would have
    // ended.
    EXPECT_FALSE(run->TerminateApplication());
    EXPECT_EQ(*run->UpdateIdList(), QStringList{QStringLiteral("A")});
}

TEST_F(StartupTest, UnreadableListLeavesFormCreateBeforeTheRunLog)
{
    product.CreateCache({QStringLiteral("A")});
    // Opens, but every read fails: a read fault that even root gets.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), product.ListPath()));
    WindowRun run;
    run->Start();
    // The list is read before the run log is created, so this error has no log to go to.
    EXPECT_EQ(LogList, nullptr);
    EXPECT_TRUE(run->TerminateApplication());
    EXPECT_TRUE(product.Backups().isEmpty());
    // Not start-up's own trap, which would have logged: the application-wide
    // handler's box, which alone can say which file and why.
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text,
              ListUnreadableMessage(QStringLiteral("Cannot read file \"") + product.ListPath() +
                                    QStringLiteral("\". Input/output error")));
    EXPECT_TRUE(SorvikApplication::Instance()->Terminated());
}

TEST_F(StartupTest, CacheThatIsNoLongerTheFileBackedUpIsNotOpened)
{
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    // Another real cache, put at the cache's name the moment the copy is done.
    const QString other = product.Path(QStringLiteral("other.fdb"));
    // It holds the same update as the cache, so its content gives no hint of the swap; the check
    // has to tell the files apart by identity.
    fixture::CreateUpdateCache(other, {QStringLiteral("A")});
    const QByteArray otherBefore = Digest(other);
    // Renaming replaces the cache in one step, so there is no moment at which its name is missing.
    // It works because both files lie in the same product folder.
    AfterCopySeam swap([&] { ASSERT_TRUE(::rename(QFile::encodeName(other).constData(),
                                                  QFile::encodeName(product.CachePath()).constData()) == 0); });
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    // Either is right: the data module may not exist yet, or exist without a connection.
    EXPECT_TRUE(dmUpdateCacheCleaner == nullptr || !dmUpdateCacheCleaner->dbUpdateCache.Connected());
    const QStringList log = LoggedSoFar();
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], QStringLiteral("The file [") + product.CachePath() +
                          QStringLiteral("] is no longer the one that was backed up to [") + UpdateCacheBackupPath +
                          QStringLiteral("]; it was not opened."));
    EXPECT_EQ(log[1], AccessFailureMessage);
    EXPECT_EQ(log[2], ErrorLine("ESorvikException", AccessFailureMessage));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    EXPECT_EQ(Digest(product.CachePath()), otherBefore) << "the file swapped in was never opened";
}

TEST_F(StartupTest, DatabaseTheEngineHoldsMustBeTheFileBackedUp)
{
    // The race of somebody who can write db/: another real cache renamed over
    // the cache's name just before the engine opens it, and the real one
    // renamed back once the engine has it, so that the path names the
    // backed-up file again by the time it is looked at.
    product.CreateCache({QStringLiteral("A")});
    product.WriteList(QStringList{QStringLiteral("A")});
    const QString other = product.Path(QStringLiteral("other.fdb"));
    const QString real = product.Path(QStringLiteral("real.fdb"));
    fixture::CreateUpdateCache(other, {QStringLiteral("A")});
    // Renames keep each file's identity, which a copy would not, and identity is what the check
    // goes by.
    const auto move = [](const QString &from, const QString &to) {
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    // Called twice. Before the attach the real cache steps aside to real.fdb and other.fdb takes
    // its name, so the engine opens the wrong file; after it both go back. A check of the path
    // alone would then find the backed-up file and pass, so the file the engine actually holds has
    // to be compared.
    AttachCheckSeam race([&](bool attached) {
        if (!attached) {
            ASSERT_TRUE(move(product.CachePath(), real));
            ASSERT_TRUE(move(other, product.CachePath()));
        } else {
            ASSERT_TRUE(move(product.CachePath(), other));
            ASSERT_TRUE(move(real, product.CachePath()));
        }
    });
    WindowRun run;
    run->Start();
    EXPECT_TRUE(run->TerminateApplication());
    EXPECT_TRUE(dmUpdateCacheCleaner == nullptr || !dmUpdateCacheCleaner->dbUpdateCache.Connected());
    ASSERT_FALSE(LoggedSoFar().isEmpty());
    // The wording differs from the swap before opening: here the engine did have the file, so the
    // message says it was closed again.
    EXPECT_EQ(LoggedSoFar().first(), QStringLiteral("The file [") + product.CachePath() +
                                         QStringLiteral("] is no longer the one that was backed up to [") +
                                         UpdateCacheBackupPath +
                                         QStringLiteral("]; it was closed again and nothing was removed."));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, AccessFailureMessage);
    // Contents are compared rather than bytes, because opening a database can change the file by
    // itself. Both caches were created with the same update, so one backup serves for both.
    for (const QString &cache : {other, product.CachePath()})
        EXPECT_EQ(fixture::Connection(cache).Snapshot(), fixture::Connection(UpdateCacheBackupPath).Snapshot())
            << cache.toStdString() << ": nothing was removed";
}

TEST_F(StartupTest, ListCutAtANulSaysWhereReadingStopped)
{
    product.CreateCache({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    struct Case {
        QByteArray list;
        QStringList ids;
        // The line in which the NUL stands, counted from 1; 0 marks a list without one.
        int line;
    };
    // The lengths are given because a plain C string would end at the NUL. In "A\nB\0C\n" the B
    // before the NUL is kept and C is lost. In "A\r\n\0B\n" the second line is cut at its start
    // and counts as an empty update. In "\0A\n" nothing comes before the NUL, so the list is
    // empty.
    for (const Case &c : {Case{QByteArray("A\nB\0C\n", 6), {"A", "B"}, 2}, Case{QByteArray("A\r\n\0B\n", 6), {"A", ""}, 2},
                          Case{QByteArray("\0A\n", 3), {}, 1}, Case{QByteArray("A\nB\n"), {"A", "B"}, 0}}) {
        product.WriteList(c.list);
        // Created anew for each list and destroyed at the end of the pass, so no window from an
        // earlier pass is left when the next one starts.
        WindowRun run;
        run->Start();
        EXPECT_EQ(*run->UpdateIdList(), c.ids) << c.list.toStdString();
        const QStringList log = LoggedSoFar();
        const QString note = QStringLiteral("Reading of the list [") + product.ListPath() +
                             QStringLiteral("] stopped at a NUL character in line [") + QString::number(c.line) +
                             QStringLiteral("]; nothing from there on was read.");
        // With no updates start-up ends before the run log exists, so even the note about the NUL
        // is not logged.
        if (c.ids.isEmpty())
            EXPECT_TRUE(log.isEmpty()) << "an empty list is no run";
        else if (c.line == 0)
            EXPECT_FALSE(log.join('\n').contains(QStringLiteral("NUL"))) << log.join('\n').toStdString();
        else
            EXPECT_EQ(log.value(0), note) << log.join('\n').toStdString();
        // A cut list is reported but not refused: the run becomes ready with the updates read so
        // far.
        if (!c.ids.isEmpty())
            EXPECT_FALSE(run->TerminateApplication()) << log.join('\n').toStdString();
    }
}

} // namespace
