// IDs made of what SQL, shells and encodings treat specially, and IDs that
// differ by a blank, a letter's case or a pattern sign: a repair removes the
// rows of exactly the listed IDs.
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
    run.Repair()->click();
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

class IdMatchingTest : public testing::Test
{
protected:
    ProductFolder product;
};

TEST_F(IdMatchingTest, IdsMatchAsTheDatabaseComparesThemNeverAsAPrefixOrPattern)
{
    // The engine's "=" pads the shorter string with blanks, so for the
    // database "KB1 " and "KB1" are one update, as a key on UPDATE_ID would
    // hold them; nothing else is like it, neither a longer ID nor a pattern.
    const QStringList kept{QStringLiteral("KB10"), QStringLiteral(" KB1"), QStringLiteral("KB1x"),
                           QStringLiteral("KB%"), QStringLiteral("kb1")};
    product.CreateCache(QStringList{QStringLiteral("KB1")} + kept);
    product.WriteList(QStringList{QStringLiteral("KB1 "), QStringLiteral("KB_")});
    ReadyRun run(product);
    run.Repair()->click();
    EXPECT_TRUE(run->AllWentWell());
    run->close();
    fixture::Connection check(product.CachePath());
    for (const QString &table : fixture::Tables())
        EXPECT_EQ(check.Ids(table), fixture::Rows(table, kept)) << table.toStdString();
}

} // namespace
