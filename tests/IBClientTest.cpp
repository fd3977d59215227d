/*
 * Runs the database, transaction and statement classes against a real Firebird client and a small
 * database file made anew for each fixture test. A connection is opened first, a transaction is
 * started on it, and statements run inside that transaction; the tests check which exception each
 * wrong order or refused attach gives, and what state the objects are left in. Where data matters,
 * a second connection reads the file afterwards, so that only committed changes count. The last
 * test swaps the client library's name and therefore needs a process that has not loaded the
 * library yet.
 */
#include "platform/ib/IBClientLibrary.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBErrors.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "tests/support/Files.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Seams.h"
#include "tests/support/Holder.h"
#include "tests/support/UpdateCacheFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

class IBClientTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Updatecache.fdb"));
        // Updates A and B are the rows that later checks count on: a test that deletes A expects B
        // alone, and a rolled back delete expects both.
        fixture::CreateUpdateCache(path, {QStringLiteral("A"), QStringLiteral("B")});
    }
    // The parameters are appended, not replaced, so a second call on the same object would list
    // user and password twice. A test that opens again after a refusal calls Open() directly.
    void Connect(TIBDatabase &db, const QString &file)
    {
        db.SetDatabaseName(file);
        db.Params() << QStringLiteral("user_name=sm3ag0l") << QStringLiteral("password=whatever");
        db.Open();
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(IBClientTest, CheckAroundTheAttachThatRefusesLeavesTheFileDetached)
{
    // Refused before the attach: never attached; after it: detached again.
    // Either way another process attaches the file at once, which the
    // embedded engine would refuse while this one held it.
    for (const bool refusedAfter : {false, true}) {
        SCOPED_TRACE(refusedAfter ? "after" : "before");
        TIBDatabase db;
        db.SetDatabaseName(path);
        db.Params() << QStringLiteral("user_name=sm3ag0l") << QStringLiteral("password=whatever");
        std::vector<bool> calls;
        // The check is called with false before the attach and with true after it. With
        // refusedAfter false the first call throws, so calls is {false}; with refusedAfter true
        // the first call passes and the second throws, which gives {false, true}.
        EXPECT_THROW(db.Open([&](bool attached) {
            calls.push_back(attached);
            if (attached == refusedAfter)
                throw std::runtime_error("not the file");
        }),
                     std::runtime_error);
        const std::vector<bool> expected = refusedAfter ? std::vector<bool>{false, true} : std::vector<bool>{false};
        EXPECT_EQ(calls, expected);
        EXPECT_FALSE(db.Connected());
        EXPECT_NO_THROW(Holder(QStringLiteral("db"), path));
    }
}

// A connection, a transaction on it and a statement in that transaction.
struct Wired
{
    // The members are destroyed in reverse order, statement, transaction, then connection, so
    // neither pointer set here outlives what it points to. Keep the declarations in this order.
    Wired()
    {
        tr.SetDefaultDatabase(&db);
        sql.SetDatabase(&db);
        sql.SetTransaction(&tr);
    }
    TIBDatabase db;
    TIBTransaction tr;
    TIBSQL sql;
};

TEST_F(IBClientTest, OpensByPlainPathTestsAndClosesHarmlessly)
{
    TIBDatabase db;
    EXPECT_FALSE(db.TestConnected()) << "not connected: nothing to ask";
    Connect(db, path);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(db.DatabaseName(), path);
    EXPECT_TRUE(db.TestConnected());
    EXPECT_TRUE(db.Connected());
    db.Close();
    EXPECT_FALSE(db.Connected());
    EXPECT_NO_THROW(db.Close());
}

TEST_F(IBClientTest, EngineKeepsASmallPageCacheForTheConnection)
{
    // The engine's default of 2,048 pages was most of the run's memory; what
    // the engine set up is read back from the engine itself.
    static_assert(PageCacheBuffers < 2048);
    fixture::Connection connection(path);
    // The column is compared as text, hence the cast of the number in the monitoring table.
    EXPECT_EQ(connection.Column(QStringLiteral(
                  "SELECT CAST(MON$PAGE_BUFFERS AS VARCHAR(12)) FROM MON$DATABASE")),
              QStringList{QString::number(PageCacheBuffers)});
}

TEST_F(IBClientTest, FailedConnectionTestClosesAtOnce)
{
    TIBDatabase victim;
    Connect(victim, path);
    // A second attachment of the same user ends the first one for real.
    fixture::Connection killer(path);
    // Deleting a row of MON$ATTACHMENTS ends that attachment; the condition spares the connection
    // that runs the statement. The victim is not told, so TestConnected() has to find the loss and
    // also clear the connected state.
    killer.Execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    EXPECT_FALSE(victim.TestConnected());
    EXPECT_FALSE(victim.Connected());
}

TEST_F(IBClientTest, ParameterListTakesOnlyUserAndPasswordOfAtMost255Bytes)
{
    TIBDatabase db;
    db.SetDatabaseName(path);
    // The user name is accepted, so it is the lc_ctype entry that makes Open() throw.
    db.Params() << QStringLiteral("user_name=sm3ag0l") << QStringLiteral("lc_ctype=UTF8");
    EXPECT_THROW(db.Open(), EIBClientError);
    // Assigning drops the refused entry from before, which leaves the length as the only fault:
    // 256 one-byte characters, one more than the limit.
    db.Params() = QStringList{QStringLiteral("user_name=sm3ag0l"), QStringLiteral("password=") + QString(256, 'x')};
    EXPECT_THROW(db.Open(), EIBClientError);
    EXPECT_FALSE(db.Connected());
}

TEST_F(IBClientTest, EngineErrorsCarryTheEngineTextAndLeaveTheFileAlone)
{
    struct Case {
        const char *name;
        QByteArray contents; // empty: no file at all
    };
    QByteArray noise(64 * 1024, '\0');
    // The same bytes come out on every run, starting 13, 151. The largest product, 65535 * 7919 =
    // 518,971,665, still fits a 32-bit int.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    for (const Case &c : {Case{"not a database", noise}, Case{"missing", QByteArray()}}) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        if (!c.contents.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        const QByteArray before = Digest(file);
        TIBDatabase db;
        try {
            Connect(db, file);
            FAIL() << "opened";
        } catch (const EIBInterBaseError &e) {
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_NE(e.IBErrorCode(), 0);
            // The context is the name of the client call that failed, which shows that the error
            // came from the attach and not from a check made before it.
            EXPECT_EQ(e.Context(), QStringLiteral("isc_attach_database"));
            EXPECT_TRUE(e.Message().contains(file)) << e.what();
        }
        EXPECT_FALSE(db.Connected());
        EXPECT_EQ(Digest(file), before);
    }
}

TEST_F(IBClientTest, DatabaseHeldOpenByAnotherProcessIsAnError)
{
    // The holder stays in scope to the end of the test, so the other process has the file for the
    // whole attempt.
    Holder holder(QStringLiteral("db"), path);
    TIBDatabase db;
    EXPECT_THROW(Connect(db, path), EIBInterBaseError);
    EXPECT_FALSE(db.Connected());
}

TEST_F(IBClientTest, TransactionAndStatementFollowTheirActiveFlag)
{
    Wired w;
    TIBDatabase &db = w.db;
    TIBTransaction &tr = w.tr;
    TIBSQL &sql = w.sql;
    EXPECT_THROW(tr.StartTransaction(), EIBClientError) << "database not open";
    Connect(db, path);

    sql.SQL << QStringLiteral("DELETE FROM UPDATE_LOG") << QStringLiteral("WHERE UPDATE_ID = 'A'");
    // The lines of SQL are joined with a line break, so a clause may begin on a line of its own
    // without a blank before it.
    EXPECT_EQ(sql.Text(), QStringLiteral("DELETE FROM UPDATE_LOG\nWHERE UPDATE_ID = 'A'"));
    EXPECT_THROW(sql.ExecQuery(), EIBClientError) << "no transaction";

    EXPECT_FALSE(tr.InTransaction());
    tr.StartTransaction();
    EXPECT_TRUE(tr.InTransaction());
    // The refused second start must leave the running transaction usable: the two deletes below
    // run in it and are committed.
    EXPECT_THROW(tr.StartTransaction(), EIBClientError);
    sql.ExecQuery();
    sql.SQL = QStringList{QStringLiteral("DELETE FROM UPDATE_LOG WHERE UPDATE_ID = 'nobody'")};
    EXPECT_NO_THROW(sql.ExecQuery()) << "matching no row is success";
    tr.Commit();
    EXPECT_FALSE(tr.InTransaction());

    tr.StartTransaction();
    sql.SQL = QStringList{QStringLiteral("DELETE FROM UPDATE_CACHE")};
    sql.ExecQuery();
    tr.Rollback();
    EXPECT_FALSE(tr.InTransaction());

    tr.StartTransaction();
    sql.SQL = QStringList{QStringLiteral("DELETE FROM NO_SUCH_TABLE")};
    try {
        sql.ExecQuery();
        FAIL() << "executed";
    } catch (const EIBInterBaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
        // -204 is the SQL code for an unknown table; the engine's text names the table.
        EXPECT_EQ(e.SQLCode(), -204);
    }
    // A failed statement does not end its transaction, so the caller still has to roll back or
    // commit.
    EXPECT_TRUE(tr.InTransaction());
    tr.Rollback();
    db.Close();

    fixture::Connection check(path);
    // A's log row went with the commit, while the delete of the whole UPDATE_CACHE table was
    // undone by the rollback.
    EXPECT_EQ(check.Ids(QStringLiteral("UPDATE_LOG")), QStringList{QStringLiteral("B")});
    EXPECT_EQ(check.Ids(QStringLiteral("UPDATE_CACHE")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// The connection's configuration governs what it names: a statement with no
// transaction of its own runs in the default one, and a connection that
// would want a login prompt is refused before anything is attached.
TEST_F(IBClientTest, StatementWithoutItsOwnTransactionRunsInTheDefaultOne)
{
    TIBDatabase db;
    TIBTransaction tr;
    TIBSQL sql;
    tr.SetDefaultDatabase(&db);
    sql.SetDatabase(&db);
    db.LoginPrompt = true;
    EXPECT_THROW(Connect(db, path), EIBClientError);
    EXPECT_FALSE(db.Connected());
    db.LoginPrompt = false;
    // The name and parameters set by the refused Connect() are still in place, so clearing the
    // prompt flag is enough.
    db.Open();

    sql.SQL << QStringLiteral("DELETE FROM UPDATE_LOG WHERE UPDATE_ID = 'A'");
    EXPECT_THROW(sql.ExecQuery(), EIBClientError) << "no transaction at all";
    db.DefaultTransaction = &tr;
    // With no transaction set on the statement, the getter gives the connection's default, so
    // setting it after the statement was wired still takes effect.
    EXPECT_EQ(sql.Transaction(), &tr);
    tr.StartTransaction();
    sql.ExecQuery();
    tr.Commit();
    db.Close();
    EXPECT_EQ(fixture::Connection(path).Ids(QStringLiteral("UPDATE_LOG")), QStringList{QStringLiteral("B")});
}

TEST_F(IBClientTest, CloseRollsBackWhatItsTransactionLeftRunning)
{
    Wired w;
    TIBDatabase &db = w.db;
    TIBTransaction &tr = w.tr;
    TIBSQL &sql = w.sql;
    Connect(db, path);
    tr.StartTransaction();
    sql.SQL << QStringLiteral("DELETE FROM UPDATE_CACHE");
    sql.ExecQuery();
    // The transaction is still active here on purpose: Close() has to end it by rollback, so both
    // cache rows survive.
    db.Close();
    EXPECT_FALSE(tr.InTransaction());
    fixture::Connection check(path);
    EXPECT_EQ(check.Ids(QStringLiteral("UPDATE_CACHE")).size(), 2);
}

TEST(IBClientLibraryTest, MissingLibraryNamesItselfAndTheReason)
{
    // The seam takes hold only while the client library is not loaded, and other tests in this
    // program load it; elsewhere than in a fresh process the body is skipped.
    if (!RunsInAFreshProcess())
        return;
    {
        // The inner scope ends the replacement of the name, so the checks after it see the real
        // one again.
        ClientLibrarySeam missing(QStringLiteral("libsorvik-no-such-client.so.2"));
        ASSERT_TRUE(missing.Took()) << "the client library was loaded before the test";
        TIBDatabase db;
        // This file does not exist either, yet the error must name the library, which is needed
        // before any file can be tried.
        db.SetDatabaseName(QStringLiteral("/nonexistent.fdb"));
        try {
            db.Open();
            FAIL() << "opened";
        } catch (const EIBClientError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("libsorvik-no-such-client.so.2"))) << e.what();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("could not be loaded"))) << e.what();
        }
        EXPECT_FALSE(db.Connected());
    }
    // A later call tries again: the right name works.
    EXPECT_EQ(ClientLibraryName(), QStringLiteral("libfbclient.so.2"));
    EXPECT_NO_THROW(IBClient());
}

} // namespace
