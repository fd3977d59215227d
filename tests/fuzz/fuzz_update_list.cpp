// Any bytes as the update list. The IDs that come out must never hold a line
// break or a NUL (they go into SQL one per statement), and joined again they
// must give back the decoded text up to its first NUL, so that no ID is lost,
// split, merged or made up.
#include "platform/system/TextFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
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

// The text that the decoder is meant to see: the byte-order mark picks the
// encoding, else the system code page.
QString Decoded(const QByteArray &bytes)
{
    QStringConverter::Encoding encoding = QStringConverter::System;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        encoding = QStringConverter::Utf8, skip = 3;
    else if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE, skip = 2;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE, skip = 2;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes).sliced(skip));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = DecodeTextLines(bytes);

    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(u'\0')))
            Fail("an ID holds CR, LF or NUL", lines);

    QString text = Decoded(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    if (lines.isEmpty() != text.isEmpty())
        Fail("IDs without text, or text without IDs", lines);

    // Every kind of line end is one break; a break at the very end adds no ID.
    QString expected = text;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (expected.endsWith(u'\n'))
        expected.chop(1);
    if (lines.join(u'\n') != expected)
        Fail("the IDs joined again are not the decoded text", lines);
    return 0;
}
