#pragma once

#include "platform/system/SystemError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Lines of a text file as a string list loads them. A byte-order mark selects
// UTF-8, UTF-16 little-endian or UTF-16 big-endian; without one the bytes are
// in the system's code page. Lines end with CR LF, LF or CR; a break at the very
// end makes no extra line, but empty lines in between stay. Nothing is trimmed.
// The text ends at the first NUL character; `nulLine`, when given, gets the
// 1-based number of the line that holds it (its text before the NUL is still a
// line when not empty), or 0 when there is none.
QStringList DecodeTextLines(const QByteArray &bytes, qsizetype *nulLine = nullptr);

// Reads and decodes a file as above into `lines`. When it cannot be opened or
// read, `lines` is left empty and the error reads as a sentence that names
// the file: "Cannot open file "<path>". <reason>" (or "Cannot read file").
SystemError LoadTextFileLines(const QString &path, QStringList &lines, qsizetype *nulLine = nullptr);
