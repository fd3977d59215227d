// What a list holds never becomes a path or a command: the run makes nothing
// but its backup and its log, and removes exactly the listed rows.
#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBClientLibrary.h"
#include "platform/ui/SorvikApplication.h"
#include "tests/support/Files.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/Holder.h"
#include "tests/support/ReadyRun.h"
#include "tests/support/RunTexts.h"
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

class ListContentTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(ListContentTest, ListContentNeverBecomesAPathOrACommand)
{
    // An empty folder outside the product's. Six of the seven IDs below name a file in it, so one
    // used as a path or run by a shell would leave a trace there.
    QTemporaryDir canary;
    ASSERT_TRUE(canary.isValid());
    const QString c = canary.path();
    // The first ID climbs five levels and then goes down the canary's absolute path; the last one
    // points at the cache itself, seen from the product folder.
    const QStringList ids{
        QStringLiteral("../../../../..") + c + QStringLiteral("/up"),
        c + QStringLiteral("/absolute"),
        QStringLiteral("$(touch ") + c + QStringLiteral("/dollar)"),
        QStringLiteral("`touch ") + c + QStringLiteral("/backtick`"),
        QStringLiteral("x; touch ") + c + QStringLiteral("/semicolon"),
        QStringLiteral("| touch ") + c + QStringLiteral("/pipe"),
        QStringLiteral("log/../db/Updatecache.fdb"),
    };
    // The database joins '%s%n%' and '1' into this same text, so the list entry has a row to
    // match.
    const QString formats = QStringLiteral("%s%n%1");
    // KEEP is not listed, so its rows must survive; without it, a repair that emptied the tables
    // would pass.
    product.CreateCache(ids + QStringList{QStringLiteral("KEEP")});
    // The fixture builds its statement with QString::arg, which would take
    // this ID's "%1" for its own; as an expression the ID passes untouched.
    fixture::Connection(product.CachePath()).InsertUpdateWithIdExpression(QStringLiteral("'%s%n%' || '1'"));
    product.WriteList(ids + QStringList{formats});
    // Paths are taken relative to the product folder, as in "db/Updatecache.fdb", and hidden
    // entries count too, so a stray dot file would be noticed.
    auto tree = [&] {
        QStringList files;
        QDirIterator it(product.Path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next().mid(product.Path().size());
            if (!path.startsWith(QStringLiteral("run"))) // the instance guard's own folder
                files << path;
        }
        // QDirIterator promises no order, so both sides of the later comparison are sorted.
        files.sort();
        return files;
    };
    const QStringList before = tree();
    {
        // The block destroys the window before the folder is looked at again, because the log file
        // is written only at that end.
        ReadyRun run(product);
        EXPECT_TRUE(UpdateCachePath.startsWith(product.Path()));
        EXPECT_TRUE(UpdateCacheBackupPath.startsWith(product.Path(QStringLiteral("db/"))));
        run.Repair()->click();
        EXPECT_EQ(product.Boxes.size(), 1);
        EXPECT_EQ(product.Boxes.first().Text, Repaired);
        run->close();
    }
    // Exactly one of each must exist before first() is used below to build the expected names.
    ASSERT_EQ(product.Backups().size(), 1);
    ASSERT_EQ(product.LogFiles().size(), 1);
    QStringList expected = before;
    // The log folder is an entry of its own beside its file, while db was already there in the
    // first listing.
    expected << QStringLiteral("db/") + product.Backups().first() << QStringLiteral("log")
             << QStringLiteral("log/") + product.LogFiles().first();
    expected.sort();
    EXPECT_EQ(tree(), expected) << "the run made nothing but its backup and its log";
    EXPECT_TRUE(QDir(c).isEmpty()) << "something of the list ran or named a file";

    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, {QStringLiteral("KEEP")})) << table.toStdString();
}

// A line that a NUL cut is no ID: the file ended there for the reader, not
// for whoever wrote it (a list saved as UTF-16 without its mark reads "K" for
// "KB1"). It is refused at its turn, with nothing of it removed; the lines
// before it are removed as usual, and the run ends in the error box.
struct CutCase {
    const char *name;
    QByteArray list;
    QString cut; // what came before the NUL in its line
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class CutLineTest : public testing::TestWithParam<CutCase>
{
protected:
    ProductFolder product;
};

TEST_P(CutLineTest, IsRefusedAtItsTurnWithNothingOfItRemoved)
{
    // The empty ID's rows: what a cut line that holds nothing would delete.
    const QStringList ids{QStringLiteral("A"), QStringLiteral("K"), QString(), QStringLiteral("KEEP")};
    product.CreateCache(ids);
    product.WriteList(GetParam().list);
    {
        ReadyRun run(product);
        const qsizetype before = LoggedSoFar().size();
        run.Repair()->click();

        const QString refusal = QStringLiteral("The list's line [2] was cut by a NUL character after [") +
                                GetParam().cut + QStringLiteral("]; it is no update ID, and nothing of it was removed.");
        QStringList expected = RemoveUpdateLines(QStringLiteral("A"));
        expected << UpdateLine(1, QStringLiteral("A")) << refusal << ErrorLine(QStringLiteral("ESorvikException"), refusal);
        EXPECT_EQ(LoggedSoFar().mid(before), expected);
        ASSERT_EQ(product.Boxes.size(), 1);
        EXPECT_EQ(product.Boxes[0].Kind, MessageKind::Error);
        EXPECT_EQ(product.Boxes[0].Text, NotRepaired);
        EXPECT_EQ(run.Progress()->value(), fixture::Tables().size()) << "A's four tables, nothing of line 2";
        run->close();
    }
    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, ids.mid(1))) << table.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CutLineTest,
    testing::Values(CutCase{"InsideTheLine", QByteArray("A\r\nK\0B\0" "1\0\r\0\n\0", 13), QStringLiteral("K")},
                    CutCase{"RightAfterABreak", QByteArray("A\n\0K\n", 5), QString()},
                    CutCase{"Utf16RightAfterABreak", QByteArray("\xFF\xFE" "A\0\n\0\0\0K\0", 10), QString()}),
    [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

TEST_F(ListContentTest, IdThatBeginsWithAZeroWidthNoBreakSpaceIsSentAsItIs)
{
    // Only the file's own mark chooses the encoding; a U+FEFF that begins a
    // later line is the ID's first character, as the database holds it.
    const QString withFeff = QStringLiteral("\uFEFFKB1");
    product.CreateCache({QStringLiteral("A"), withFeff, QStringLiteral("KB1")});
    for (const QByteArray &list : {QByteArray("\xEF\xBB\xBF" "A\r\n\xEF\xBB\xBF" "KB1\r\n"),
                                   QByteArray("A\n\xEF\xBB\xBF" "KB1\n")}) {
        product.WriteList(list);
        {
            ReadyRun run(product);
            run.Repair()->click();
            ASSERT_EQ(product.Boxes.size(), 1) << LoggedSoFar().join('\n').toStdString();
            EXPECT_EQ(product.Boxes[0].Text, Repaired) << LoggedSoFar().join('\n').toStdString();
            run->close();
        }
        fixture::Connection check(product.CachePath());
        for (const QString &table : fixture::Tables()) {
            // Behind a bracket: a U+FEFF that begins a text read back would be
            // taken for a mark.
            QStringList rows = check.Column(QStringLiteral("SELECT '[' || UPDATE_ID FROM %1").arg(table));
            rows.sort();
            QStringList expected;
            for (const QString &id : fixture::Rows(table, {QStringLiteral("KB1")}))
                expected << QLatin1Char('[') + id;
            EXPECT_EQ(rows, expected) << table.toStdString();
        }
        check.InsertUpdate(QStringLiteral("A"));
        check.InsertUpdate(withFeff);
    }
}

} // namespace
