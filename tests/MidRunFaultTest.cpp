// A DELETE that fails in the middle of a run, produced for real on a real
// database: what the user is shown, what the run log holds, and that the
// cache kept everything but the steps done before it while its backup stayed whole.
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
        progressAtTheBox = run.Progress()->value();
    });
    run.Repair()->click();

    const int tables = static_cast<int>(fixture::Tables().size());
    const int stepsDone = tables * fault.failingUpdate + fault.failingTable;
    EXPECT_FALSE(run->AllWentWell());
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
    EXPECT_EQ(product.Boxes[0].Text, NotRepaired);
    EXPECT_EQ(progressAtTheBox, stepsDone);
    EXPECT_EQ(run.Progress()->value(), stepsDone) << "not filled after a failure";
    EXPECT_FALSE(run.Repair()->isEnabled());
    EXPECT_FALSE(dmUpdateCacheCleaner->trnsUpdateCache.InTransaction()) << "nothing left running";

    QStringList expectedLog;
    for (int i = 0; i < fault.failingUpdate; ++i)
        expectedLog << RemoveUpdateLines(listed[i]) << UpdateLine(i + 1, listed[i]);
    const QStringList failingUpdateLines = RemoveUpdateLines(listed[fault.failingUpdate]);
    expectedLog << failingUpdateLines.mid(0, failingUpdateLines.size() / tables * fault.failingTable)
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
    for (int t = 0; t < tables; ++t) {
        const QString table = fixture::Tables()[t];
        if (table == fault.droppedTable)
            continue;
        QStringList left;
        for (int i = 0; i < all.size(); ++i)
            if (i >= listed.size() || tables * i + t >= stepsDone)
                left << all[i];
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, left)) << table.toStdString();
    }
}

std::vector<MidRunFault> MidRunFaults()
{
    std::vector<MidRunFault> faults;
    // Any one of the tables gone: the first update stops at that table.
    for (int t = 0; t < fixture::Tables().size(); ++t) {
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

} // namespace
