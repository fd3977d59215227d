// Every fault of the run once more, through the whole run as the program
// makes it: nothing is lost, and the password reaches no box, no log and no
// output.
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
        run->Start();
        EXPECT_TRUE(run.ShowUntilTheTimerHasRun());
        if (run.Repair()->isEnabled())
            run.Repair()->click();
        run->close();
        run->Finish();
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

class PasswordNeverShownTest : public testing::Test
{
protected:
    ProductFolder product;
};

struct LeakCase {
    const char *name;
    // Builds the fault in the product folder; may hand back a process that holds something.
    std::function<std::unique_ptr<Holder>(ProductFolder &, const QString &secret)> arrange;
    QString box;        // what the user is shown first
    bool backup = true; // whether start-up got as far as the backup
    bool withoutClientLibrary = false;
    QString droppedTable = QString();
    bool boxGoesOn = false; // the box says more after `box` (why, with a path)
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
    const QString first = c.boxGoesOn ? out.Boxes.first().left(c.box.size()) : out.Boxes.first();
    EXPECT_EQ(first, c.box) << out.Log.join('\n').toStdString();
    for (const QString &box : out.Boxes)
        EXPECT_FALSE(box.contains(QStringLiteral("Secr3t"))) << box.toStdString();
    for (const QString &entry : out.Log)
        EXPECT_FALSE(entry.contains(QStringLiteral("Secr3t"))) << entry.toStdString();
    EXPECT_FALSE(out.LogFile.contains("Secr3t")) << out.LogFile.toStdString();
    EXPECT_FALSE(out.Stderr.contains("Secr3t")) << out.Stderr.toStdString();
}

// Every fault of the matrix once more, through the whole run.
TEST_F(PasswordNeverShownTest, NoFaultLosesDataOrShowsThePassword)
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
         ListUnreadableMessage(QString()), false, false, QString(), true},
        {"backup cannot be written",
         [&](ProductFolder &p, const QString &) {
             cache(p);
             p.BlockTheBackup();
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
TEST_F(PasswordNeverShownTest, WithoutTheClientLibraryNothingIsLostOrShown)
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

} // namespace
