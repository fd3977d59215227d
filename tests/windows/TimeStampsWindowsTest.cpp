#include "platform/system/TimeStamps.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The run log's clock is the system's local time, to the millisecond.
TEST(TimeStampsWindowsTest, LocalTimeIsTheSystemsClockInItsZone)
{
    const QTime before = QDateTime::currentDateTime().time();
    const QTime now = CurrentLocalTime();
    const QTime after = QDateTime::currentDateTime().time();
    ASSERT_TRUE(now.isValid());
    // Around midnight the day turns between the readings.
    if (after < before)
        GTEST_SKIP() << "the day turned while the clock was read";
    EXPECT_LE(before.msecsTo(now), before.msecsTo(after) + 16) << now.toString("HH:mm:ss.zzz").toStdString();
    EXPECT_GE(before.msecsTo(now), -16) << now.toString("HH:mm:ss.zzz").toStdString();
}

} // namespace
