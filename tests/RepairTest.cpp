/*
 * Checks that deleting update IDs from the update cache database removes exactly the wanted rows
 * and is reported as expected. The parameterized cases take one ID at a time: first the text of
 * the delete statement, then the rows left in each table. The fixture tests go through the window
 * instead: they fill a cache, write the ID list, click Repair and compare the log, the message box
 * and the state left behind. Where rows are checked, a separate connection reads them after the
 * module's own was closed or the run has ended.
 */
#include "database/uUpdateCacheCleanerDataModule.h"
#include "tests/support/ReadyRun.h"
#include "workflow/Messages.h"

#include <gtest/gtest.h>

namespace {

struct StatementCase {
    const char *name;
    QString id;
    QString literal;
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const StatementCase &c, std::ostream *os) { *os << c.name; }

class StatementTest : public testing::TestWithParam<StatementCase> {};

TEST_P(StatementTest, IdTravelsAsOneQuotedLiteral)
{
    EXPECT_EQ(TdmUpdateCacheCleaner::DeleteStatement(QStringLiteral("FILES_TO_COPY"), GetParam().id),
              QStringLiteral("DELETE  FROM FILES_TO_COPY  WHERE UPDATE_ID = ") + GetParam().literal);
}

TEST_P(StatementTest, RemovesExactlyTheRowsOfThatId)
{
    ProductFolder product;
    // Neighbours that a badly quoted ID could hit: O and Brien are the halves of O'Brien, x is
    // what stands before the quote in the Injection case, and the last one is itself full of
    // quotes.
    const QStringList others{QStringLiteral("A17"), QStringLiteral("O"), QStringLiteral("Brien"), QStringLiteral("x"),
                             QStringLiteral("' OR '1'='1")};
    QStringList all = others;
    // The Plain case's A17 is already among the neighbours and must not be added twice; the other
    // cases append their ID here.
    if (!all.contains(GetParam().id))
        all << GetParam().id;
    product.CreateCache(all);
    product.WriteList(QStringList{GetParam().id});
    ReadyRun run(product);
    EXPECT_TRUE(dmUpdateCacheCleaner->RemoveUpdate(GetParam().id));
    // Closed first, so that the check reads the tables through a connection of its own and not
    // through the session that did the deleting.
    dmUpdateCacheCleaner->dbUpdateCache.Close();

    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables()) {
        QStringList expected;
        for (const QString &id : all)
            if (id != GetParam().id)
                expected << id;
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, expected)) << table.toStdString();
    }
}

// Each quote inside the ID is doubled and one pair goes around the whole: OnlyQuotes turns two
// quotes into four, and the outer pair makes six; Empty is just the pair. Comment marks and the
// backslash pass unchanged. The case names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Ids, StatementTest,
    testing::Values(StatementCase{"Plain", "A17", "'A17'"},
                    StatementCase{"SingleQuote", "O'Brien", "'O''Brien'"},
                    StatementCase{"Empty", "", "''"},
                    StatementCase{"OnlyQuotes", "''", "''''''"},
                    StatementCase{"Injection", "x'; DELETE FROM UPDATE_LOG; --", "'x''; DELETE FROM UPDATE_LOG; --'"},
                    StatementCase{"Comment", "a/*b*/--c\\", "'a/*b*/--c\\'"},
                    StatementCase{"NonAscii", QStringLiteral("Gr\u00FC\u00DFe"), QStringLiteral("'Gr\u00FC\u00DFe'")}),
    [](const testing::TestParamInfo<StatementCase> &info) { return std::string(info.param.name); });

class RepairTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(RepairTest, WholeRunWithOneIdLogsExactlyItsEntries)
{
    product.CreateCache({QStringLiteral("A17"), QStringLiteral("KEEP")});
    product.WriteList(QStringList{QStringLiteral("A17")});
    {
        // The inner block ends the run before the log file is read and before a second connection
        // opens the cache.
        ReadyRun run(product);
        run.Repair()->click();
        EXPECT_TRUE(run->AllWentWell());
        run->close();
    }
    // The log file covers the whole run, so the startup entries come first; the tests below skip
    // them with an offset into the log.
    QStringList expected{QStringLiteral("Database connection opened to: [") + product.CachePath() + "].",
                         QStringLiteral("Database connection test passed."), QStringLiteral("Runing the application.")};
    expected << RemoveUpdateLines(QStringLiteral("A17")) << UpdateLine(1, QStringLiteral("A17")) << QStringLiteral("Done.");
    EXPECT_EQ(WithoutStamps(product.LogFileLines()), expected);
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Information);
    EXPECT_EQ(product.Boxes[0].Text, Repaired);

    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables()) {
        EXPECT_EQ(check.Count(table, QStringLiteral("A17")), 0) << table.toStdString();
        // KEEP must still have rows, otherwise a zero for A17 could just mean an emptied table.
        EXPECT_GT(check.Count(table, QStringLiteral("KEEP")), 0) << table.toStdString();
    }
}

TEST_F(RepairTest, TwoIdsInListOrderAndDoneOnlyAfterOk)
{
    // The second list names A twice: its second pass finds no A rows left, yet it must log the
    // same removal lines, take a full share of the progress and end well.
    for (const QStringList &ids : {QStringList{"A", "B"}, QStringList{"A", "A"}}) {
        SCOPED_TRACE(ids.join(',').toStdString());
        ProductFolder p;
        p.CreateCache({QStringLiteral("A"), QStringLiteral("B")});
        p.WriteList(ids);
        ReadyRun run(p);
        const qsizetype before = LoggedSoFar().size();
        QStringList atTheBox;
        // Runs while the box is being shown, so it catches the log as it stands at that moment.
        // The seam is declared after the variables it holds by reference and is therefore
        // destroyed before them.
        MessageBoxSeam boxes([&](MessageKind kind, const QString &text) {
            p.Boxes.append({kind, text});
            atTheBox = LoggedSoFar().mid(before);
            // Full only now, with the last table's step: not a table early.
            EXPECT_EQ(run.Progress()->maximum(), ids.size() * fixture::Tables().size());
            EXPECT_EQ(run.Progress()->value(), run.Progress()->maximum());
        });
        run.Repair()->click();

        QStringList expected = RemoveUpdateLines(ids[0]);
        expected << UpdateLine(1, ids[0]) << RemoveUpdateLines(ids[1]) << UpdateLine(2, ids[1]);
        EXPECT_EQ(atTheBox, expected);
        // Added only after the comparison with the log at the box: this entry may appear only once
        // the box has returned.
        expected << QStringLiteral("Done.");
        EXPECT_EQ(LoggedSoFar().mid(before), expected);
        EXPECT_TRUE(run->AllWentWell());
        EXPECT_FALSE(run.Repair()->isEnabled());
        EXPECT_TRUE(run.Close()->isEnabled());
        ASSERT_EQ(p.Boxes.size(), 1);
        EXPECT_EQ(p.Boxes[0].Text, Repaired);
    }
}

TEST_F(RepairTest, IdTheCodePageCannotCarryStopsTheRunBeforeAnyOfItsStatements)
{
    // Not UTF-8: the decoder puts U+FFFD where the byte was, which would match
    // some other ID than the one in the file.
    product.CreateCache({QStringLiteral("A"), QStringLiteral("Z")});
    // Adds rows whose ID is Caf plus the UTF-8 bytes of U+FFFD, the very ID that a lossy decoding
    // of the list entry would yield.
    fixture::Connection(product.CachePath()).InsertUpdateWithIdExpression(QStringLiteral("'Caf' || x'EFBFBD'"));
    // A lone E9 byte before a line feed is not valid UTF-8. A stands before it to show that the
    // run works up to the bad entry, Z after it to show that it goes no further.
    product.WriteList(QByteArray("A\nCaf\xE9\nZ\n"));
    ReadyRun run(product);
    const qsizetype before = LoggedSoFar().size();
    run.Repair()->click();

    const QStringList log = LoggedSoFar().mid(before);
    QStringList expected = RemoveUpdateLines(QStringLiteral("A"));
    expected << UpdateLine(1, QStringLiteral("A"));
    // Two entries follow those of A: the refusal and the error with the exception's text. This is
    // an ASSERT because the indexing below relies on both being there.
    ASSERT_EQ(log.size(), expected.size() + 2) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, expected.size()), expected);
    EXPECT_TRUE(log[expected.size()].contains(QStringLiteral("cannot be sent to the database")));
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("ERROR (ESorvikException) with message: [The update ID [Caf")));
    ASSERT_EQ(product.Boxes.size(), 1);
    EXPECT_EQ(product.Boxes[0].Text, NotRepaired);
    // One step per table for A alone; the refused ID must not move the bar.
    EXPECT_EQ(run.Progress()->value(), fixture::Tables().size());

    dmUpdateCacheCleaner->dbUpdateCache.Close();
    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables()) {
        EXPECT_EQ(check.Count(table, QStringLiteral("Caf\uFFFD")), fixture::RowsPerUpdate(table));
        EXPECT_GT(check.Count(table, QStringLiteral("Z")), 0);
    }
}

} // namespace
