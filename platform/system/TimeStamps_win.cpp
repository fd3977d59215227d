#include "platform/system/TimeStamps.h"

#include <iterator>
#include <windows.h>

QTime CurrentLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return QTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}

QString LocaleTimeSeparator()
{
    // The locale's own separator (sTime in the user's settings), which may
    // differ from the one its short time format uses (sShortTime, say
    // "HH:mm" beside a separator "."): the user set this one as the time
    // separator. At most three characters; none set reads as the colon.
    wchar_t separator[16] = {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator, int(std::size(separator)));
    if (length <= 1)
        return QStringLiteral(":");
    return QString::fromWCharArray(separator, length - 1);
}
