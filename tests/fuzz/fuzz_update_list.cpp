// Any bytes as the update list. The IDs that come out must never hold a line
// break or a NUL (they go into SQL one per statement), there is one for each
// line of the file up to its first NUL, and each is either exactly what its
// line's bytes say (encoded again it gives them back) or holds U+FFFD, which
// no ID that reaches the database may hold: no ID is lost, split, merged or
// made up, and none stands for another.
#include "platform/system/TextFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char *what, const QStringList &lines)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    for (const QString &line : lines)
        std::fprintf(stderr, "  line: [%s]\n", line.toUtf8().constData());
    std::abort();
}

// The lines of the file as bytes, after the byte-order mark and up to the
// first NUL, and the encoding each must read back in; UTF-16 is left to the
// decoder's own test.
bool ByteLines(const QByteArray &bytes, QList<QByteArray> &lines, QStringConverter::Encoding &encoding)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    // The system's encoding, here as for the decoder; UTF-8 with a mark or without.
    encoding = QStringConverter::Utf8;
    lines.clear();
    if (text.isEmpty())
        return true;
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    lines = text.split('\n');
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = DecodeTextLines(bytes);

    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(u'\0')))
            Fail("an ID holds CR, LF or NUL", lines);

    QList<QByteArray> expected;
    QStringConverter::Encoding encoding;
    if (!ByteLines(bytes, expected, encoding))
        return 0;
    if (lines.size() != expected.size())
        Fail("not one ID for each line", lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QChar::ReplacementCharacter))
            continue;
        QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
        if (QByteArray(encoder.encode(lines[i])) != expected[i])
            Fail("an ID is not what its line's bytes say", lines);
    }
    return 0;
}
