// Any bytes as the update list. The IDs that come out must never hold a line
// break or a NUL (they go into SQL one per statement); there is one for each
// line of the file up to its first NUL, and the line that NUL cut is the last
// of them and the one reading names (an empty one, when the NUL follows a
// break); each is either exactly what its line's bytes say (encoded again it
// gives them back, a U+FEFF at its start included) or holds U+FFFD, which no
// ID that reaches the database may hold: no ID is lost, split, merged or made
// up, and none stands for another. The same bytes are read once more as in
// each double-byte code page, where every line read as UTF-8 that would read
// back exactly as another text in the page must be noted, and no other.
#include "platform/system/TextFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr QStringConverter::Flags Exact = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

[[noreturn]] void Fail(const char *what, const char *page, const QStringList &lines)
{
    std::fprintf(stderr, "property broken (%s): %s\n", page ? page : "the system's code page", what);
    for (const QString &line : lines)
        std::fprintf(stderr, "  line: [%s]\n", line.toUtf8().constData());
    std::abort();
}

bool IsAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The text of `bytes` in `name`'s encoding when it encodes back to exactly
// them; fresh converters each time, so that nothing carries over. ASCII is
// itself in every ANSI code page of Windows (the tables Qt finds here by
// those names swap some control codes, as IBM's do).
std::optional<QString> Exactly(const char *name, const QByteArray &bytes)
{
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(name, Exact);
    const QString text = decoder.decode(bytes);
    if (!decoder.isValid() || decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    QStringEncoder encoder(name, Exact);
    if (QByteArray(encoder.encode(text)) != bytes || encoder.hasError())
        return std::nullopt;
    return text;
}

// The lines of a text after its mark and up to its first NUL, split on every
// kind of break, the line the NUL cut added; `cut`, its number (0: no NUL).
template <typename Text>
QList<Text> Lines(Text text, typename Text::value_type nulChar, qsizetype &cut)
{
    const qsizetype nul = text.indexOf(nulChar);
    if (nul >= 0)
        text.truncate(nul);
    QList<Text> lines;
    if (!text.isEmpty()) {
        text.replace("\r\n", "\n").replace('\r', '\n');
        const bool endsWithBreak = text.endsWith('\n');
        if (endsWithBreak)
            text.chop(1);
        lines = text.split('\n');
        if (nul >= 0 && endsWithBreak)
            lines << Text();
    }
    cut = nul < 0 ? 0 : (lines.isEmpty() ? 1 : lines.size());
    return lines;
}

void Check(const QByteArray &bytes, const TextCodePage &page)
{
    TextLineNotes notes;
    const QStringList lines = DecodeTextLines(bytes, &notes, page);
    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n') || line.contains(QChar(u'\0')))
            Fail("an ID holds CR, LF or NUL", page.name, lines);

    qsizetype cut = 0;
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, Exact);
        const QStringList expected = Lines(QString(decoder.decode(bytes.sliced(2))), QChar(u'\0'), cut);
        if (lines != expected)
            Fail("the UTF-16 lines are not the text's lines", page.name, lines);
        if (notes.cutLine != cut || !notes.twoReadings.isEmpty())
            Fail("the UTF-16 text's notes are wrong", page.name, lines);
        return;
    }
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QList<QByteArray> expected = Lines(marked ? bytes.sliced(3) : bytes, '\0', cut);
    if (lines.size() != expected.size())
        Fail("not one ID for each line", page.name, lines);
    if (notes.cutLine != cut)
        Fail("the line the NUL cut is not the one noted", page.name, lines);

    // Joined with breaks, as they stood: a break between two bytes keeps
    // them from being one character.
    const QByteArray read = QByteArrayList(expected).join('\n');
    const bool utf8 = marked || (!IsAscii(read) && Exactly("UTF-8", read));
    const char *encoding = utf8 ? "UTF-8" : (page.name ? page.name : "UTF-8");
    QList<qsizetype> twoWays;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QChar::ReplacementCharacter) && Exactly(encoding, expected[i]) != lines[i])
            Fail("an ID is not what its line's bytes say", page.name, lines);
        if (utf8 && !marked && page.doubleByte && !IsAscii(expected[i]))
            if (const std::optional<QString> other = Exactly(page.name, expected[i]); other && *other != lines[i])
                twoWays << i + 1;
    }
    QList<qsizetype> noted;
    for (const TwoReadings &two : std::as_const(notes.twoReadings)) {
        noted << two.line;
        if (Exactly(page.name, expected.value(two.line - 1)) != two.inCodePage)
            Fail("a line's reading in the code page is not what its bytes say there", page.name, lines);
    }
    if (noted != twoWays)
        Fail("the lines with two readings are not the ones noted", page.name, lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The system's code page is UTF-8 here.
    Check(bytes, TextCodePage::System());
    for (const char *name : {"windows-932", "windows-936", "windows-949", "windows-950"})
        Check(bytes, TextCodePage{name, true});
    return 0;
}
