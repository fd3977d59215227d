#include "platform/system/TimeStamps.h"

#include <algorithm>


QString FileDateStamp(const QDate &date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString FileTimeStamp(const QTime &time)
{
    return QString::asprintf("%02d-%02d-%02d", time.hour(), time.minute(), time.second());
}

namespace {
// Writes `value` as `width` decimal digits, zero-filled, and moves `out` past them.
void PutDigits(QChar *&out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}
} // namespace

namespace {
const QString &TimeSeparator()
{
    static const QString sep = LocaleTimeSeparator();
    return sep;
}

bool SeparatorFitsTheBuffer()
{
    return 9 + 3 * TimeSeparator().size() <= LogTimeStampMaxLength;
}

// The stamp through formatted strings: for a time no clock gives (printed as
// it always was) and for a separator too long for the digit-by-digit buffer.
QString FormattedLogTimeStamp(const QTime &time)
{
    const QString &sep = TimeSeparator();
    return QString::asprintf("%02d", time.hour()) + sep + QString::asprintf("%02d", time.minute()) + sep +
           QString::asprintf("%02d", time.second()) + sep + QString::asprintf("%03d", time.msec());
}
} // namespace

qsizetype PutLogTimeStamp(const QTime &time, QChar *out)
{
    // Every run-log entry carries one of these, 17 for each update removed:
    // written digit by digit, not through four formatted strings, which cost
    // more than the rest of the entry's logging together.
    const QString &sep = TimeSeparator();
    if (!time.isValid() || !SeparatorFitsTheBuffer()) {
        // Cut to the room the caller has; no real locale's separator comes near it.
        const QString stamp = FormattedLogTimeStamp(time).left(LogTimeStampMaxLength);
        std::copy(stamp.cbegin(), stamp.cend(), out);
        return stamp.size();
    }
    QChar *const begin = out;
    const auto separate = [&out, &sep] {
        std::copy(sep.cbegin(), sep.cend(), out);
        out += sep.size();
    };
    PutDigits(out, time.hour(), 2);
    separate();
    PutDigits(out, time.minute(), 2);
    separate();
    PutDigits(out, time.second(), 2);
    separate();
    PutDigits(out, time.msec(), 3);
    return out - begin;
}

QString LogTimeStamp(const QTime &time)
{
    if (!time.isValid() || !SeparatorFitsTheBuffer())
        return FormattedLogTimeStamp(time);
    QChar stamp[LogTimeStampMaxLength];
    return QString(stamp, PutLogTimeStamp(time, stamp));
}

QString FileDateTimeStamp()
{
    const QDate date = QDate::currentDate();
    const QTime time = QTime::currentTime();
    return FileDateStamp(date) + QLatin1Char('_') + FileTimeStamp(time);
}
