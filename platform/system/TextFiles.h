#pragma once

#include "platform/system/SystemError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Lines of a text file as a string list loads them. A byte-order mark selects
// UTF-8, UTF-16 little-endian or UTF-16 big-endian; without one the bytes are
// read as UTF-8 when they are valid UTF-8 and not all ASCII (as Windows' own
// editor saves), else in the system's code page. A line in UTF-8 or the code
// page is its text only when that text encodes back to exactly the line's
// bytes; otherwise each byte that does not read back as itself becomes
// U+FFFD, so that the line can stand for no ID but itself, and none is
// dropped, merged or made up. Lines end with CR LF, LF or CR; a break at the very
// end makes no extra line, but empty lines in between stay. Nothing is trimmed.
// The text ends at the first NUL character; `nulLine`, when given, gets the
// 1-based number of the line that holds it (its text before the NUL is still a
// line when not empty), or 0 when there is none.
QStringList DecodeTextLines(const QByteArray &bytes, qsizetype *nulLine = nullptr);

// Reads and decodes a file as above into `lines`. When it cannot be opened or
// read, `lines` is left empty and the error reads as a sentence that names
// the file: "Cannot open file "<path>". <reason>" (or "Cannot read file").
SystemError LoadTextFileLines(const QString &path, QStringList &lines, qsizetype *nulLine = nullptr);
