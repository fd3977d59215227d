#include "platform/system/TimeStamps.h"

#include <QLocale>

#include <algorithm>
#include <ctime>

QTime CurrentLocalTime()
{
    // localtime_r, unlike localtime, need not call tzset(): glibc loads the
    // zone once and keeps it. Entries come hundreds a second, so the broken-
    // down time of the current second is kept: within one second only the
    // milliseconds differ.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    thread_local time_t second = -1;
    thread_local tm local{};
    if (now.tv_sec != second) {
        if (!localtime_r(&now.tv_sec, &local))
            return QTime::currentTime();
        second = now.tv_sec;
    }
    // A leap second reads as :60, which QTime cannot hold.
    return QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(now.tv_nsec / 1000000));
}

QString LocaleTimeSeparator()
{
    // A POSIX locale has no separator of its own, only its time formats
    // (LC_TIME's t_fmt, which Qt's short format comes from): read it off
    // that, between the hour field and the next field.
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format[i] != QLatin1Char('h') && format[i] != QLatin1Char('H'))
        ++i;
    while (i < format.size() && (format[i] == QLatin1Char('h') || format[i] == QLatin1Char('H')))
        ++i;
    QString sep;
    while (i < format.size() && !format[i].isLetter() && format[i] != QLatin1Char('\'')) {
        sep += format[i];
        ++i;
    }
    sep = sep.trimmed();
    return sep.isEmpty() ? QStringLiteral(":") : sep;
}
