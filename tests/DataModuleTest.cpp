/*
 * Drives the data module against a real database file that is created anew for each test with the
 * updates A and B. The tests follow the module's order of work: Initialize publishes its
 * connection and transaction as the current ones, a query transaction is started, a statement is
 * set and executed, then committed or rolled back. Where the stored data matters, a separate
 * connection reads the file after the module has closed its own.
 */
#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBErrors.h"
#include "tests/support/UpdateCacheFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DataModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Updatecache.fdb"));
        fixture::CreateUpdateCache(path, {QStringLiteral("A"), QStringLiteral("B")});
        // Without an owner the module belongs to the unique_ptr alone. It is declared after the
        // folder, so it is destroyed before the folder is removed.
        dm = std::make_unique<TdmUpdateCacheCleaner>(nullptr);
        dm->dbUpdateCache.SetDatabaseName(path);
        dm->dbUpdateCache.Params() << QStringLiteral("user_name=sm3ag0l") << QStringLiteral("password=x");
    }
    // Runs while the module still exists, so the current database and transaction are reset before
    // their objects go.
    void TearDown() override { TdmUpdateCacheCleaner::UnInitialize(); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TdmUpdateCacheCleaner> dm;
};

TEST_F(DataModuleTest, ComponentsAreWiredTogether)
{
    EXPECT_EQ(dm->dbUpdateCache.DefaultTransaction, &dm->trnsUpdateCache);
    EXPECT_EQ(dm->trnsUpdateCache.DefaultDatabase(), &dm->dbUpdateCache);
    EXPECT_EQ(dm->qryUpdateCache.Database(), &dm->dbUpdateCache);
    EXPECT_EQ(dm->qryUpdateCache.Transaction(), &dm->trnsUpdateCache);
    EXPECT_FALSE(dm->dbUpdateCache.LoginPrompt);
    EXPECT_EQ(dm->dbUpdateCache.ServerType, QStringLiteral("IBServer"));
    EXPECT_TRUE(dm->qryUpdateCache.SQL.isEmpty());
    EXPECT_FALSE(dm->dbUpdateCache.Connected()) << "a module starts disconnected";
}

TEST_F(DataModuleTest, UnInitializeWithoutInitializeOrTwiceDoesNothing)
{
    EXPECT_NO_THROW(TdmUpdateCacheCleaner::UnInitialize());
    // No connection is opened here: publishing the two pointers does not need one.
    dm->Initialize();
    EXPECT_EQ(CurrentDatabase, &dm->dbUpdateCache);
    EXPECT_EQ(CurrentTransaction, &dm->trnsUpdateCache);
    EXPECT_NO_THROW(TdmUpdateCacheCleaner::UnInitialize());
    EXPECT_EQ(CurrentDatabase, nullptr);
    EXPECT_EQ(CurrentTransaction, nullptr);
    EXPECT_NO_THROW(TdmUpdateCacheCleaner::UnInitialize());
}

TEST_F(DataModuleTest, UnInitializeRollsBackBeforeClosing)
{
    dm->Initialize();
    dm->dbUpdateCache.Open();
    dm->StartQueryTransaction();
    dm->SetQuerySQL(QStringLiteral("DELETE FROM UPDATE_CACHE"));
    dm->ExecuteQuery();
    // The delete is still uncommitted at this point; a commit on the way out would leave no rows
    // for the check below.
    TdmUpdateCacheCleaner::UnInitialize();
    EXPECT_FALSE(dm->trnsUpdateCache.Active());
    EXPECT_FALSE(dm->dbUpdateCache.Connected());
    fixture::Connection check(path);
    EXPECT_EQ(check.Ids(QStringLiteral("UPDATE_CACHE")).size(), 2) << "rolled back, not committed";
}

TEST_F(DataModuleTest, CommitAndRollbackDoNothingWithoutARunningTransaction)
{
    // Connected but with no transaction started, so both calls must return without reaching the
    // engine's errors.
    dm->dbUpdateCache.Open();
    EXPECT_NO_THROW(dm->CommitQueryTransaction());
    EXPECT_NO_THROW(dm->RollbackQueryTransaction());
    dm->StartQueryTransaction();
    // The refused second start leaves the first transaction running, and the delete below is
    // executed and committed in it.
    EXPECT_THROW(dm->StartQueryTransaction(), EIBClientError) << "starting an active transaction is the client's error";
    dm->SetQuerySQL(QStringLiteral("DELETE FROM UPDATE_LOG WHERE UPDATE_ID = 'A'"));
    dm->ExecuteQuery();
    dm->CommitQueryTransaction();
    EXPECT_FALSE(dm->trnsUpdateCache.Active());
    EXPECT_NO_THROW(dm->CommitQueryTransaction());
    dm->dbUpdateCache.Close();
    fixture::Connection check(path);
    EXPECT_EQ(check.Ids(QStringLiteral("UPDATE_LOG")), QStringList{QStringLiteral("B")});
}

TEST_F(DataModuleTest, SetQuerySqlReplacesTheTextWithoutSurroundingWhiteSpace)
{
    dm->SetQuerySQL(QStringLiteral("DELETE FROM X"));
    // Only the outer white space goes; the double blanks inside stay. The result is a single
    // entry, so nothing of the first text is left.
    dm->SetQuerySQL(QStringLiteral(" \r\n\t DELETE  FROM UPDATE_LOG  WHERE UPDATE_ID = 'A' \r\n"));
    EXPECT_EQ(dm->qryUpdateCache.SQL, QStringList{QStringLiteral("DELETE  FROM UPDATE_LOG  WHERE UPDATE_ID = 'A'")});
}

TEST_F(DataModuleTest, ExecuteQueryLetsEngineErrorsThroughUnchanged)
{
    dm->dbUpdateCache.Open();
    dm->StartQueryTransaction();
    dm->SetQuerySQL(QStringLiteral("DELETE FROM NO_SUCH_TABLE"));
    EXPECT_THROW(dm->ExecuteQuery(), EIBInterBaseError);
    // A failed statement does not end the transaction: the caller has to roll it back.
    EXPECT_TRUE(dm->trnsUpdateCache.Active());
    dm->RollbackQueryTransaction();
}

} // namespace
