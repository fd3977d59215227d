// Faults that a run can meet, produced for real on real databases, and what
// each leaves behind: what the user is shown, what the run log holds, and that
// the cache lost nothing but the listed rows while its backup stayed whole.
#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBClientLibrary.h"
#include "platform/ui/SorvikApplication.h"
#include "tests/support/Files.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Holder.h"
#include "tests/support/ReadyRun.h"
#include "workflow/Messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

// Everything a run wrote to standard error, fd 2 itself, so that the engine's
// and Qt's own messages are caught as well as ours.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = ::dup(2);
        if (m_file && m_saved >= 0)
            ::dup2(::fileno(m_file), 2);
    }
    ~StderrCapture() { Release(); }
    QByteArray Release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            std::rewind(m_file);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
                m_text.append(buffer, static_cast<qsizetype>(n));
            std::fclose(m_file);
        }
        return m_text;
    }

private:
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    QByteArray m_text;
};

// What one run left for anyone to read.
struct RunOutputs {
    QStringList Boxes;
    QStringList Log;       // the saved run log, or what stayed in memory when it could not be saved
    QByteArray LogFile;    // the saved run log as bytes
    QByteArray Stderr;
};

// One run as the program makes it: start-up with its errors going to the
// application-wide handler, the start-up timer, Repair when offered, Close,
// and the end with its own handler.
RunOutputs RunAsTheProgramDoes(ProductFolder &product)
{
    RunOutputs out;
    StderrCapture capture;
    {
        WindowRun run;
        SorvikApplication::Guarded(run.Window.get(), [&] { run->FormCreate(); });
        SorvikApplication::Guarded(run.Window.get(), [&] { run->StartupTimerTimer(); });
        if (run->btnApplyFix->isEnabled())
            SorvikApplication::Guarded(run.Window.get(), [&] { run->btnApplyFixClick(); });
        run->close();
        SorvikApplication::Guarded(run.Window.get(), [&] { run->FormDestroy(); });
        out.Log = LoggedSoFar();
    }
    out.Stderr = capture.Release();
    for (const ProductFolder::Box &box : product.Boxes)
        out.Boxes << box.Text;
    const QStringList logs = product.LogFiles();
    if (logs.size() == 1) {
        out.LogFile = ReadAll(product.Path(QStringLiteral("log/")) + logs.first());
        out.Log = product.LogFileLines();
    }
    return out;
}

// ---------------------------------------------------------------------------
// A DELETE that fails in the middle of a run.

struct MidRunFault {
    std::string name;
    QStringList setup;      // run on the fixture, each statement committed
    int failingUpdate;      // index in the list of the update whose step fails
    int failingTable;       // index of that step's table
    QString errorPart;      // in the engine's message
    QString droppedTable;   // not there to be read back
};

void PrintTo(const MidRunFault &c, std::ostream *os) { *os << c.name; }

class MidRunFaultTest : public testing::TestWithParam<MidRunFault> {};

// Whatever the cause, the steps before the failing one are done and committed,
// the failing step left its table as it was (a statement is whole or nothing),
// and nothing after it ran.
TEST_P(MidRunFaultTest, StopsThereWithTheStepsBeforeItDoneAndNothingElseTouched)
{
    const MidRunFault &fault = GetParam();
    const QStringList listed{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QStringList all = listed + QStringList{QStringLiteral("KEEP")};
    ProductFolder product;
    product.CreateCache(all);
    {
        fixture::Connection c(product.CachePath());
        for (const QString &sql : fault.setup)
            c.Execute(sql);
    }
    product.WriteList(listed);
    const QByteArray before = Digest(product.CachePath());

    ReadyRun run(product);
    const qsizetype logStart = LoggedSoFar().size();
    int progressAtTheBox = -1;
    MessageBoxSeam boxes([&](MessageKind kind, const QString &text) {
        product.Boxes.append({kind, text});
        progressAtTheBox = run->ProgressBar1->value();
    });
    run->btnApplyFixClick();

    const int stepsDone = 4 * fault.failingUpdate + fault.failingTable;
    EXPECT_FALSE(run->AllWentWell());
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
    EXPECT_EQ(product.Boxes[0].Text, NotRepaired);
    EXPECT_EQ(progressAtTheBox, stepsDone);
    EXPECT_EQ(run->ProgressBar1->value(), stepsDone) << "not filled after a failure";
    EXPECT_FALSE(run->btnApplyFix->isEnabled());
    EXPECT_FALSE(dmUpdateCacheCleaner->trnsUpdateCache.Active()) << "nothing left running";

    QStringList expectedLog;
    for (int i = 0; i < fault.failingUpdate; ++i)
        expectedLog << RemoveUpdateLines(listed[i]) << UpdateLine(i + 1, listed[i]);
    expectedLog << RemoveUpdateLines(listed[fault.failingUpdate]).mid(0, 4 * fault.failingTable)
                << QStringLiteral("Start the Transaction.") << QStringLiteral("Execute the SQL query.")
                << QStringLiteral("Commit the Transaction.");
    const QStringList log = LoggedSoFar().mid(logStart);
    ASSERT_EQ(log.size(), expectedLog.size() + 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, expectedLog.size()), expectedLog);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("ERROR (EIBInterBaseError) with message: [")))
        << log.last().toStdString();
    EXPECT_TRUE(log.last().contains(fault.errorPart)) << log.last().toStdString();

    run->close();
    ASSERT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected());
    ASSERT_EQ(product.Backups().size(), 1);
    EXPECT_EQ(Digest(product.Path(QStringLiteral("db/")) + product.Backups().first()), before);

    fixture::Connection check(product.CachePath());
    for (int t = 0; t < 4; ++t) {
        const QString table = fixture::Tables()[t];
        if (table == fault.droppedTable)
            continue;
        QStringList left;
        for (int i = 0; i < all.size(); ++i)
            if (i >= listed.size() || 4 * i + t >= stepsDone)
                left << all[i];
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, left)) << table.toStdString();
    }
}

std::vector<MidRunFault> MidRunFaults()
{
    std::vector<MidRunFault> faults;
    // Any one of the four tables gone: the first update stops at that table.
    for (int t = 0; t < 4; ++t) {
        const QString table = fixture::Tables()[t];
        faults.push_back({"Missing" + table.toStdString(), {QStringLiteral("DROP TABLE ") + table}, 0, t,
                          QStringLiteral("Table unknown\r\n") + table, table});
    }
    // A trigger refuses B's rows in the third table.
    faults.push_back({"TriggerOnTheThirdTableOfTheSecondUpdate",
                      {QStringLiteral("CREATE EXCEPTION E_PINNED 'update B is pinned'"),
                       QStringLiteral("CREATE TRIGGER T_PIN FOR UPDATE_DEPENDENCY BEFORE DELETE AS BEGIN "
                                      "IF (OLD.UPDATE_ID = 'B') THEN EXCEPTION E_PINNED; END")},
                      1, 2, QStringLiteral("update B is pinned"), QString()});
    // C depends on B: B cannot leave UPDATE_CACHE while C's dependency names it.
    faults.push_back({"ForeignKeyOnUpdateCache",
                      {QStringLiteral("ALTER TABLE UPDATE_CACHE ADD CONSTRAINT PK_UPDATE_CACHE PRIMARY KEY (UPDATE_ID)"),
                       QStringLiteral("UPDATE UPDATE_DEPENDENCY SET DEPENDS_ON = NULL"),
                       QStringLiteral("UPDATE UPDATE_DEPENDENCY SET DEPENDS_ON = 'B' WHERE UPDATE_ID = 'C'"),
                       QStringLiteral("ALTER TABLE UPDATE_DEPENDENCY ADD CONSTRAINT FK_DEPENDS_ON FOREIGN KEY "
                                      "(DEPENDS_ON) REFERENCES UPDATE_CACHE (UPDATE_ID)")},
                      1, 1, QStringLiteral("FOREIGN KEY constraint \"FK_DEPENDS_ON\""), QString()});
    // The last of B's three files is referenced elsewhere: its DELETE has
    // removed two rows when it fails, and must leave all three.
    faults.push_back({"ForeignKeyOnTheLastOfSeveralRows",
                      {QStringLiteral("ALTER TABLE FILES_TO_COPY ADD CONSTRAINT PK_FILES_TO_COPY PRIMARY KEY (ID, UPDATE_ID)"),
                       QStringLiteral("CREATE TABLE INSTALLED_FILES (FILE_ID INTEGER NOT NULL, UPDATE_ID VARCHAR(600) "
                                      "NOT NULL, CONSTRAINT FK_INSTALLED FOREIGN KEY (FILE_ID, UPDATE_ID) "
                                      "REFERENCES FILES_TO_COPY (ID, UPDATE_ID))"),
                       QStringLiteral("INSERT INTO INSTALLED_FILES VALUES (2, 'B')")},
                      1, 0, QStringLiteral("FOREIGN KEY constraint \"FK_INSTALLED\""), QString()});
    return faults;
}

INSTANTIATE_TEST_SUITE_P(Faults, MidRunFaultTest, testing::ValuesIn(MidRunFaults()),
                         [](const testing::TestParamInfo<MidRunFault> &info) { return info.param.name; });

// ---------------------------------------------------------------------------
// IDs made of what SQL, shells and encodings treat specially.

// mt19937's output is fixed by the standard, and plain modulo keeps the draws
// the same with every standard library, so a seed names one case for good.
struct Draw {
    explicit Draw(unsigned seed) : rng(seed) {}
    int Below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    std::mt19937 rng;
};

// Firebird compares strings as if the shorter were padded with blanks, so an
// ID ending in a blank would stand for another ID as well; that case has its
// own test below.
QString Tidy(QString id)
{
    while (!id.isEmpty() && id.front().isLowSurrogate())
        id.remove(0, 1);
    while (id.endsWith(QLatin1Char(' ')))
        id.chop(1);
    while (id.toUtf8().size() > 600) // the column's size
        id.chop(1);
    while (id.endsWith(QLatin1Char(' ')) || (!id.isEmpty() && id.back().isHighSurrogate()))
        id.chop(1);
    return id.isEmpty() ? QStringLiteral("x") : id;
}

QString RandomId(Draw &draw)
{
    static const QStringList pieces{
        QStringLiteral("'"),   QStringLiteral("''"),  QStringLiteral(";"),  QStringLiteral("--"),
        QStringLiteral("/*"),  QStringLiteral("*/"),  QStringLiteral("\\"), QStringLiteral("\\'"),
        QStringLiteral("\""),  QStringLiteral("%"),   QStringLiteral("_"),  QStringLiteral(" OR 1=1"),
        QStringLiteral(" "),   QStringLiteral("KB"),  QStringLiteral("7"),  QStringLiteral("x"),
        QStringLiteral("\u00FC"), QStringLiteral("\u00DF"), QStringLiteral("\u00E9"), QStringLiteral("\u03A9"),
        QStringLiteral("\u0416"), QStringLiteral("\u65E5\u672C"), QStringLiteral("\U0001F600"),
    };
    QString id;
    const int count = 1 + draw.Below(8);
    for (int i = 0; i < count; ++i)
        id += pieces[draw.Below(static_cast<int>(pieces.size()))];
    if (draw.Below(5) == 0) // a long one, up to the column's size
        id += id.repeated(1 + draw.Below(300));
    return Tidy(id);
}

// IDs one slip away from `id`: what a wrong quoting or a cut would hit instead.
QStringList NearMisses(const QString &id)
{
    QString doubled = id;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString escaped = id;
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return {Tidy(id.left(id.size() - 1)), Tidy(id.mid(1)), Tidy(id + QLatin1Char('\'')), Tidy(doubled),
            Tidy(escaped), Tidy(id.toUpper())};
}

class RandomIdTest : public testing::TestWithParam<unsigned> {};

TEST_P(RandomIdTest, RepairRemovesExactlyTheRowsOfTheListedIds)
{
    Draw draw(GetParam());
    QStringList listed;
    while (listed.size() < 12) {
        const QString id = RandomId(draw);
        if (!listed.contains(id))
            listed << id;
    }
    QStringList kept;
    for (const QString &id : listed)
        for (const QString &near : NearMisses(id))
            if (!listed.contains(near) && !kept.contains(near))
                kept << near;
    while (kept.size() < listed.size() * 2) {
        const QString id = RandomId(draw);
        if (!listed.contains(id) && !kept.contains(id))
            kept << id;
    }
    // In a drawn order, one of them twice.
    QStringList list = listed;
    for (int i = static_cast<int>(list.size()) - 1; i > 0; --i)
        list.swapItemsAt(i, draw.Below(i + 1));
    list << list[draw.Below(static_cast<int>(list.size()))];

    QString shown;
    for (const QString &id : list)
        shown += QStringLiteral("\n  [") + id + QLatin1Char(']');
    SCOPED_TRACE(testing::Message() << "seed " << GetParam() << ", list:" << shown.toStdString());

    ProductFolder product;
    product.CreateCache(listed + kept);
    product.WriteList(list);
    ReadyRun run(product);
    ASSERT_EQ(*run->UpdateIdList(), list) << "the list comes back as written";
    run->btnApplyFixClick();
    EXPECT_TRUE(run->AllWentWell());
    ASSERT_EQ(product.Boxes.size(), 1) << LoggedSoFar().join('\n').toStdString();
    EXPECT_EQ(product.Boxes[0].Text, Repaired) << LoggedSoFar().join('\n').toStdString();
    run->close();

    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, kept)) << table.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomIdTest, testing::Range(1u, 9u),
                         [](const testing::TestParamInfo<unsigned> &info) { return "seed" + std::to_string(info.param); });

class ReliabilityTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(ReliabilityTest, IdsMatchAsTheDatabaseComparesThemNeverAsAPrefixOrPattern)
{
    // The engine's "=" pads the shorter string with blanks, so for the
    // database "KB1 " and "KB1" are one update, as a key on UPDATE_ID would
    // hold them; nothing else is like it, neither a longer ID nor a pattern.
    const QStringList kept{QStringLiteral("KB10"), QStringLiteral(" KB1"), QStringLiteral("KB1x"),
                           QStringLiteral("KB%"), QStringLiteral("kb1")};
    product.CreateCache(QStringList{QStringLiteral("KB1")} + kept);
    product.WriteList(QStringList{QStringLiteral("KB1 "), QStringLiteral("KB_")});
    ReadyRun run(product);
    run->btnApplyFixClick();
    EXPECT_TRUE(run->AllWentWell());
    run->close();
    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, kept)) << table.toStdString();
}

// ---------------------------------------------------------------------------
// Settings.

TEST_F(ReliabilityTest, SettingsFileThatOthersCanReadStopsBeforeTheDatabaseOpens)
{
    for (const auto permissions : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
        SCOPED_TRACE(permissions == QFileDevice::ReadGroup ? "readable by the group" : "readable by others");
        ProductFolder p;
        qunsetenv("SORVIK_DB_PASSWORD");
        p.CreateCache({QStringLiteral("A")});
        p.WriteList(QStringList{QStringLiteral("A")});
        p.WriteFile(QStringLiteral("Sorvik.ini"), "[Database]\nPassword=s3cr3t7\n");
        ASSERT_TRUE(QFile::setPermissions(p.Path(QStringLiteral("Sorvik.ini")),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | permissions));
        const QByteArray before = Digest(p.CachePath());
        {
            WindowRun run;
            run->FormCreate();
            EXPECT_TRUE(run->TerminateApplication());
            ASSERT_NE(dmUpdateCacheCleaner, nullptr);
            EXPECT_FALSE(dmUpdateCacheCleaner->dbUpdateCache.Connected());
            const QStringList log = LoggedSoFar();
            ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
            EXPECT_EQ(log[0], QStringLiteral("ERROR (ESorvikException) with message: [The settings file \"") +
                                  p.Path(QStringLiteral("Sorvik.ini")) +
                                  QStringLiteral("\" holds a password but others than its owner may read it; it was "
                                                 "not used. Allow only its owner to read it (chmod 600).]."));
            EXPECT_EQ(log[1], AccessFailureMessage);
            ASSERT_EQ(p.Boxes.size(), 1);
            EXPECT_EQ(p.Boxes[0].Text, AccessFailureMessage);
        }
        EXPECT_EQ(Digest(p.CachePath()), before);
        ASSERT_EQ(p.Backups().size(), 1);
        EXPECT_EQ(Digest(p.Path(QStringLiteral("db/")) + p.Backups().first()), before);
    }
}

// ---------------------------------------------------------------------------
// The password.

struct LeakCase {
    const char *name;
    // Builds the fault in the product folder; may hand back a process that holds something.
    std::function<std::unique_ptr<Holder>(ProductFolder &, const QString &secret)> arrange;
    QString box;        // what the user is shown first
    bool backup = true; // whether start-up got as far as the backup
    bool withoutClientLibrary = false;
    QString droppedTable = QString();
};

// Quotes, a percent sign and a non-ASCII letter, to tempt any quoting or
// formatting that might pass it on.
const QString LeakSecret = QStringLiteral("Secr3t-'\"%1;\u03A9-9xq");

// One fault through the whole run: the cache keeps everything but the rows
// the repair got to delete, the backup (when start-up got that far) is the
// cache as it was, and the password is in no output.
void CheckLeakCase(const LeakCase &c)
{
    std::optional<ClientLibrarySeam> missing;
    if (c.withoutClientLibrary) {
        missing.emplace(QStringLiteral("libsorvik-no-such-client.so.2"));
        ASSERT_TRUE(missing->Took()) << "the client library was loaded before the test";
    }
    ProductFolder p;
    qputenv("SORVIK_DB_PASSWORD", LeakSecret.toUtf8());
    p.WriteList(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    auto holder = c.arrange(p, LeakSecret);
    const QByteArray before = Digest(p.CachePath());
    const RunOutputs out = RunAsTheProgramDoes(p);
    const bool repairRan = c.box == Repaired || c.box == NotRepaired;
    if (!repairRan)
        EXPECT_EQ(Digest(p.CachePath()), before) << "start-up changed the cache";
    // Before the holder lets go: its own detach writes to the file.
    holder.reset();
    missing.reset();
    if (c.backup) {
        ASSERT_EQ(p.Backups().size(), 1);
        EXPECT_EQ(Digest(p.Path(QStringLiteral("db/")) + p.Backups().first()), before);
    } else {
        EXPECT_TRUE(p.Backups().isEmpty());
    }
    if (repairRan) {
        fixture::Connection check(p.CachePath());
        for (const QString &table : fixture::Tables())
            if (table != c.droppedTable)
                EXPECT_EQ(check.Count(table, QStringLiteral("KEEP")), fixture::RowsPerUpdate(table)) << table.toStdString();
    }

    ASSERT_FALSE(out.Boxes.isEmpty()) << "the fault was not produced";
    EXPECT_EQ(out.Boxes.first(), c.box) << out.Log.join('\n').toStdString();
    for (const QString &box : out.Boxes)
        EXPECT_FALSE(box.contains(QStringLiteral("Secr3t"))) << box.toStdString();
    for (const QString &entry : out.Log)
        EXPECT_FALSE(entry.contains(QStringLiteral("Secr3t"))) << entry.toStdString();
    EXPECT_FALSE(out.LogFile.contains("Secr3t")) << out.LogFile.toStdString();
    EXPECT_FALSE(out.Stderr.contains("Secr3t")) << out.Stderr.toStdString();
}

// Every fault of the matrix once more, through the whole run.
TEST_F(ReliabilityTest, NoFaultLosesDataOrShowsThePassword)
{
    // Quotes, a percent sign and a non-ASCII letter, to tempt any quoting or
    // formatting that might pass it on.
    auto cache = [](ProductFolder &p) {
        p.CreateCache({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("KEEP")});
    };
    auto execute = [](ProductFolder &p, const QString &sql) { fixture::Connection(p.CachePath()).Execute(sql); };
    const LeakCase cases[] = {
        {"all goes well", [&](ProductFolder &p, const QString &) { cache(p); return nullptr; }, Repaired},
        {"not a database",
         [](ProductFolder &p, const QString &) {
             p.WriteFile(QStringLiteral("db/Updatecache.fdb"), QByteArray(40000, 'x'));
             return nullptr;
         },
         AccessFailureMessage},
        {"truncated database",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             QFile(p.CachePath()).resize(3 * 8192);
             return nullptr;
         },
         AccessFailureMessage},
        {"held open by another process",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             return std::make_unique<Holder>(QStringLiteral("db"), p.CachePath());
         },
         AccessFailureMessage},
        {"guard held by another process",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             return std::make_unique<Holder>(QStringLiteral("guard"), AppMutexName);
         },
         AlreadyRunning, false},
        {"list cannot be read",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             QFile::remove(p.ListPath());
             QFile::link(QStringLiteral("/proc/self/mem"), p.ListPath());
             return nullptr;
         },
         AccessFailureMessage, false},
        {"backup cannot be written",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             p.BlockTheNextBackups();
             return nullptr;
         },
         AccessFailureMessage, false},
        {"password longer than a connection parameter",
         [&](ProductFolder &p, const QString &secret) {
             cache(p);
             qputenv("SORVIK_DB_PASSWORD", secret.repeated(20).toUtf8());
             return nullptr;
         },
         AccessFailureMessage},
        {"settings file readable by others",
         [&](ProductFolder &p, const QString &secret) {
             cache(p);
             qunsetenv("SORVIK_DB_PASSWORD");
             p.WriteFile(QStringLiteral("Sorvik.ini"), "[Database]\nPassword=\"" + secret.toUtf8() + "\"\n");
             QFile::setPermissions(p.Path(QStringLiteral("Sorvik.ini")),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
             return nullptr;
         },
         AccessFailureMessage},
        {"table missing at the repair",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             execute(p, QStringLiteral("DROP TABLE UPDATE_LOG"));
             return nullptr;
         },
         NotRepaired, true, false, QStringLiteral("UPDATE_LOG")},
        {"trigger refuses a delete",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             execute(p, QStringLiteral("CREATE EXCEPTION E_PINNED 'pinned'"));
             execute(p, QStringLiteral("CREATE TRIGGER T_PIN FOR UPDATE_CACHE BEFORE DELETE AS BEGIN "
                                       "EXCEPTION E_PINNED; END"));
             return nullptr;
         },
         NotRepaired},
        {"log folder cannot be created",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             p.WriteFile(QStringLiteral("log"), "in the way");
             return nullptr;
         },
         Repaired},
    };
    for (const LeakCase &c : cases) {
        SCOPED_TRACE(c.name);
        CheckLeakCase(c);
    }
}

// Only a process that has not loaded the client library yet can miss it.
TEST_F(ReliabilityTest, WithoutTheClientLibraryNothingIsLostOrShown)
{
    if (!RunsInAFreshProcess())
        return;
    CheckLeakCase(LeakCase{"client library cannot be loaded",
         [](ProductFolder &p, const QString &) {
             // This process must not load the library: the fixture comes from another one.
             QProcess::execute(QFileInfo(QStringLiteral(SORVIK_HOLDER)).absolutePath() +
                                   QStringLiteral("/sorvik_make_cache"),
                               {p.CachePath(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("KEEP")});
             return nullptr;
         },
         AccessFailureMessage, true, true});
}

// ---------------------------------------------------------------------------
// Paths.

TEST_F(ReliabilityTest, ListContentNeverBecomesAPathOrACommand)
{
    QTemporaryDir canary;
    ASSERT_TRUE(canary.isValid());
    const QString c = canary.path();
    const QStringList ids{
        QStringLiteral("../../../../..") + c + QStringLiteral("/up"),
        c + QStringLiteral("/absolute"),
        QStringLiteral("$(touch ") + c + QStringLiteral("/dollar)"),
        QStringLiteral("`touch ") + c + QStringLiteral("/backtick`"),
        QStringLiteral("x; touch ") + c + QStringLiteral("/semicolon"),
        QStringLiteral("| touch ") + c + QStringLiteral("/pipe"),
        QStringLiteral("log/../db/Updatecache.fdb"),
    };
    const QString formats = QStringLiteral("%s%n%1");
    product.CreateCache(ids + QStringList{QStringLiteral("KEEP")});
    // The fixture builds its statement with QString::arg, which would take
    // this ID's "%1" for its own; as an expression the ID passes untouched.
    fixture::Connection(product.CachePath()).InsertUpdateWithIdExpression(QStringLiteral("'%s%n%' || '1'"));
    product.WriteList(ids + QStringList{formats});
    auto tree = [&] {
        QStringList files;
        QDirIterator it(product.Path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(product.Path().size());
            if (!path.startsWith(QStringLiteral("run"))) // the instance guard's own folder
                files << path;
        }
        files.sort();
        return files;
    };
    const QStringList before = tree();
    {
        ReadyRun run(product);
        EXPECT_TRUE(UpdateCachePath.startsWith(product.Path()));
        EXPECT_TRUE(UpdateCacheBackupPath.startsWith(product.Path(QStringLiteral("db/"))));
        run->btnApplyFixClick();
        EXPECT_EQ(product.Boxes.size(), 1);
        EXPECT_EQ(product.Boxes.first().Text, Repaired);
        run->close();
    }
    ASSERT_EQ(product.Backups().size(), 1);
    ASSERT_EQ(product.LogFiles().size(), 1);
    QStringList expected = before;
    expected << QStringLiteral("db/") + product.Backups().first() << QStringLiteral("log")
             << QStringLiteral("log/") + product.LogFiles().first();
    expected.sort();
    EXPECT_EQ(tree(), expected) << "the run made nothing but its backup and its log";
    EXPECT_TRUE(QDir(c).isEmpty()) << "something of the list ran or named a file";

    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, {QStringLiteral("KEEP")})) << table.toStdString();
}

} // namespace
