#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <optional>

// The system's code page: on Windows the ANSI code page, elsewhere the
// locale's encoding (UTF-8). Windows' own conversion maps a character that
// its code page lacks to a look-alike and reports nothing ("Ω-17" becomes
// "O-17", a fullwidth apostrophe becomes "'"), so every conversion here is
// checked by converting back.

// Whether the code page is one of the double-byte ANSI code pages (932,
// 936, 949, 950); never where it is UTF-8.
bool CodePageIsDoubleByte();

// The bytes of `text` in the code page, or nothing when they would not read
// back as exactly `text`. For what must arrive as it is: SQL, credentials,
// paths.
std::optional<QByteArray> ToCodePageExactly(const QString &text);

// The bytes through which the system opens the file `path`, or nothing when
// they would name another file: on Windows the ANSI code page's (checked as
// ToCodePageExactly checks, for a look-alike would name another file),
// elsewhere Qt's file-name encoding.
std::optional<QByteArray> FileNameInCodePage(const QString &path);

// The bytes of `text` in the code page, each character that would not read
// back as itself written as '?', never as a look-alike. For what a person
// reads afterwards: the run log.
QByteArray ToCodePageMarked(const QString &text);

// `parts` one after the other, then `end`, as ToCodePageMarked writes them,
// in place of what `into` held: for the run log's entries, which come
// hundreds a second, each into the same buffer, whose room is kept. Where
// the code page is UTF-8 (everywhere but Windows), which has every
// character, the parts are encoded straight into it, never joined first.
void ToCodePageMarked(std::initializer_list<QStringView> parts, QByteArrayView end, QByteArray &into);
