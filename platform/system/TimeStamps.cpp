#include "platform/system/TimeStamps.h"

#include <QLocale>

QString FileDateStamp(const QDate &date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString FileTimeStamp(const QTime &time)
{
    return QString::asprintf("%02d-%02d-%02d", time.hour(), time.minute(), time.second());
}

QString LogTimeStamp(const QTime &time)
{
    static const QString sep = LocaleTimeSeparator();
    return QString::asprintf("%02d", time.hour()) + sep + QString::asprintf("%02d", time.minute()) + sep +
           QString::asprintf("%02d", time.second()) + sep + QString::asprintf("%03d", time.msec());
}

QString LocaleTimeSeparator()
{
    // Qt has no direct call for it: read it off the locale's own short time
    // format, between the hour field and the next field.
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

QString FileDateTimeStamp()
{
    const QDate date = QDate::currentDate();
    const QTime time = QTime::currentTime();
    return FileDateStamp(date) + QLatin1Char('_') + FileTimeStamp(time);
}
