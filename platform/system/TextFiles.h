#pragma once

#include "platform/system/SystemError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The code page in which a text without a byte-order mark is read when it is
// not UTF-8.
struct TextCodePage {
    // An encoding's name as Qt's converters know it; null: the system's code
    // page (QStringConverter::System).
    const char *name = nullptr;
    // One of the double-byte pages (932, 936, 949, 950), where many a pair of
    // bytes is a character and also a character of UTF-8, with another meaning.
    bool doubleByte = false;

    // The system's own.
    static TextCodePage System();
};

// A line without a byte-order mark that reads as one text in UTF-8 (the
// text the line was given) and as another in a double-byte code page.
struct TwoReadings {
    qsizetype line = 0; // 1-based
    QString inCodePage;
};

// What reading found about lines that their texts do not show.
struct TextLineNotes {
    // The 1-based number of the line that holds the first NUL, 0 when there is
    // none. Reading stops there: that line holds only what came before the NUL,
    // which may be nothing (a NUL right after a break), and is not whole.
    // When nothing at all came before it, the text holds no line.
    qsizetype cutLine = 0;
    // Only in a double-byte code page, only for a text read as UTF-8.
    QList<TwoReadings> twoReadings;
};

// Lines of a text file as a string list loads them. A byte-order mark selects
// UTF-8, UTF-16 little-endian or UTF-16 big-endian; without one the bytes are
// read as UTF-8 when they are valid UTF-8 and not all ASCII (as Windows' own
// editor saves), else in `page`. A line in UTF-8 or the code page is its text
// only when that text encodes back to exactly the line's bytes (a U+FEFF at
// its start included); otherwise each byte that does not read back as itself
// becomes U+FFFD, so that the line can stand for no ID but itself, and none
// is dropped, merged or made up. Lines end with CR LF, LF or CR; a break at
// the very end makes no extra line, but empty lines in between stay. Nothing
// is trimmed. The text ends at the first NUL character (see cutLine).
QStringList DecodeTextLines(const QByteArray &bytes, TextLineNotes *notes = nullptr,
                            const TextCodePage &page = TextCodePage::System());

// Reads and decodes a file as above into `lines`, in the system's code page.
// When it cannot be opened or read, `lines` is left empty and the error reads
// as a sentence that names the file: "Cannot open file "<path>". <reason>"
// (or "Cannot read file").
SystemError LoadTextFileLines(const QString &path, QStringList &lines, TextLineNotes *notes = nullptr);
