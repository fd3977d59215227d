#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// "yyyy-mm-dd": four-digit year, two-digit month and day, with hyphens.
QString FileDateStamp(const QDate &date);
// "hh-nn-ss": hour 00 to 23, minutes and seconds, with hyphens.
QString FileTimeStamp(const QTime &time);
// "hh:nn:ss:zzz" where each colon is the locale's time separator.
QString LogTimeStamp(const QTime &time);
// The same, written to `out` (room for LogTimeStampMaxLength characters)
// without a string of its own; returns the characters written, the stamp
// cut to that room if the separator would not fit. For the run log, where
// every entry carries one.
qsizetype PutLogTimeStamp(const QTime &time, QChar *out);
constexpr qsizetype LogTimeStampMaxLength = 64;

// The user's locale's time separator (":" on most systems): on Windows the
// locale's own (LOCALE_STIME, whatever its short time format uses); on Unix,
// which has none of its own, the one between hours and minutes in the
// locale's short time format.
QString LocaleTimeSeparator();

// The local wall-clock time now, to the millisecond, read for every run-log
// entry. Unlike QTime::currentTime() it does not look the time zone up again
// on each call (on Linux that stats /etc/localtime every time), and works
// the local time of a second out once for all the entries of that second.
QTime CurrentLocalTime();

// Today and now as file-name stamps joined by "_"; the clock is read twice, date first.
QString FileDateTimeStamp();
