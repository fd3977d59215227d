/*
 * Windows converts to local time itself, so nothing is kept between calls.
 */
#include "platform/system/TimeStamps.h"

#include <windows.h>

QTime CurrentLocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return QTime(now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
}
