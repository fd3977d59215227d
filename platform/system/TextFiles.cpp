#include "platform/system/TextFiles.h"

#include "platform/system/CodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

struct Bom {
    QByteArrayView mark;
    QStringConverter::Encoding encoding;
};

const Bom Boms[] = {
    {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

// Calls `line` with each line of `text` (a QStringView or a QByteArrayView):
// CR LF, LF and CR each end one; a break at the very end makes no extra
// line.
template <typename View, typename Line>
void SplitLines(View text, Line line)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        line(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        line(text.sliced(start));
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Reads lines of an 8-bit text (UTF-8 or a code page) so that a
// line is what its bytes say or plainly not an ID at all. Qt's decoders for
// the double-byte code pages drop a byte they cannot read without reporting
// it, and a character with two codes reads back in the other: either would
// make a line stand for another ID than the bytes in the file. So a line is
// taken only when its text encodes back to exactly its bytes; any other line
// gets U+FFFD for each byte that does not read back as itself, which no ID
// can hold (it is refused before it reaches the database) and the run log
// shows as '?'.
class ExactLineReader
{
public:
    // A U+FEFF that begins a line is a character of it like any other: each
    // line is decoded on its own, and a decoder that took it for a mark would
    // give a text that does not encode back to the line.
    explicit ExactLineReader(QStringConverter::Encoding encoding)
        : m_decoder(encoding, Flags), m_encoder(encoding, Flags)
    {
    }
    explicit ExactLineReader(const char *name) : m_name(name), m_decoder(name, Flags), m_encoder(name, Flags) {}

    QString Read(QByteArrayView bytes)
    {
        // ASCII is itself in every code page Windows uses for its ANSI text.
        if (IsAscii(bytes))
            return QString::fromLatin1(bytes);
        QString text;
        if (ReadsBackAs(bytes, text))
            return text;
        return Marked(bytes);
    }

    // The text of `bytes` when it encodes back to exactly them, else nothing.
    std::optional<QString> Exactly(QByteArrayView bytes)
    {
        QString text;
        if (!ReadsBackAs(bytes, text))
            return std::nullopt;
        return text;
    }

private:
    static constexpr QStringConverter::Flags Flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

    bool ReadsBackAs(QByteArrayView bytes, QString &text)
    {
        if (m_name) {
            // A converter Qt finds by name keeps an error it met through
            // resetState() (Qt 6.4): a fresh one for every text.
            m_decoder = QStringDecoder(m_name, Flags);
            m_encoder = QStringEncoder(m_name, Flags);
        }
        m_decoder.resetState();
        text = m_decoder.decode(bytes);
        if (!m_decoder.isValid() || m_decoder.hasError() || text.contains(QChar::ReplacementCharacter))
            return false;
        m_encoder.resetState();
        const QByteArray back = m_encoder.encode(text);
        return !m_encoder.hasError() && back == bytes;
    }

    // Each character that reads back as its own bytes (at most four of them),
    // U+FFFD for each byte that starts none.
    QString Marked(QByteArrayView bytes)
    {
        QString text;
        for (qsizetype at = 0; at < bytes.size();) {
            qsizetype taken = 0;
            for (qsizetype length = 1; length <= 4 && at + length <= bytes.size() && taken == 0; ++length) {
                QString one;
                if (ReadsBackAs(bytes.sliced(at, length), one) && !one.isEmpty() &&
                    one.size() <= (one.front().isHighSurrogate() ? 2 : 1)) {
                    text += one;
                    taken = length;
                }
            }
            if (taken == 0) {
                text += QChar::ReplacementCharacter;
                taken = 1;
            }
            at += taken;
        }
        // Whatever the pieces read as, the line as a whole did not read back:
        // it must never pass for an ID.
        if (!text.contains(QChar::ReplacementCharacter))
            text += QChar::ReplacementCharacter;
        return text;
    }

    const char *m_name = nullptr;
    QStringDecoder m_decoder;
    QStringEncoder m_encoder;
};

ExactLineReader ReaderFor(const TextCodePage &page)
{
    return page.name ? ExactLineReader(page.name) : ExactLineReader(QStringConverter::System);
}

bool IsUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

// Whether a text without a byte-order mark is UTF-8. Windows' own editor
// saves UTF-8 without one; read in the ANSI code page such a list would hold
// IDs that match nothing. Text in a single-byte code page that is also valid
// UTF-8 with bytes above ASCII is rare: in 1252 it takes sequences such as
// "Ã¼". In the double-byte pages it is not (949 reads "C2 A1" as a Hangul
// syllable, 950 and 932 read "CE B1", UTF-8's alpha, as characters of their
// own): there such a line has two readings, and reading notes it.
bool Utf8WithoutBom(QByteArrayView text)
{
    return !IsAscii(text) && IsUtf8(text);
}

// The line that the NUL at the end of `text` cut, and `lines` with it: when
// the NUL comes right after a break, it cuts a line that holds nothing yet,
// which is a line all the same, lest it pass for the end of the list.
template <typename View>
qsizetype CutLine(bool nul, View text, QStringList &lines)
{
    if (!nul)
        return 0;
    if (text.isEmpty())
        return 1;
    if (text.back() == '\r' || text.back() == '\n')
        lines << QString();
    return lines.size();
}

QStringList DecodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding, TextLineNotes &notes)
{
    // The mark that chose the encoding is gone already: a U+FEFF after it is text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    QStringList lines;
    SplitLines(QStringView(text), [&](QStringView line) { lines << line.toString(); });
    notes.cutLine = CutLine(nul >= 0, QStringView(text), lines);
    return lines;
}

} // namespace

TextCodePage TextCodePage::System()
{
    return TextCodePage{nullptr, CodePageIsDoubleByte()};
}

QStringList DecodeTextLines(const QByteArray &bytes, TextLineNotes *notes, const TextCodePage &page)
{
    TextLineNotes ignored;
    TextLineNotes &noted = notes ? *notes : ignored;
    noted = TextLineNotes();
    QByteArrayView text(bytes);
    std::optional<QStringConverter::Encoding> marked;
    for (const Bom &mark : Boms) {
        if (text.startsWith(mark.mark)) {
            text = text.sliced(mark.mark.size());
            marked = mark.encoding;
            break;
        }
    }
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE)
        return DecodeUtf16(text, *marked, noted);

    // In UTF-8 and in every code page Windows uses for its ANSI text, NUL, CR
    // and LF are never part of another character: the lines are cut from the
    // bytes, and each is read on its own.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    const bool utf8 = marked || Utf8WithoutBom(text);
    ExactLineReader reader = utf8 ? ExactLineReader(QStringConverter::Utf8) : ReaderFor(page);
    // Only a line read as UTF-8 for want of a mark can have a second meaning.
    std::optional<ExactLineReader> inPage;
    if (utf8 && !marked && page.doubleByte)
        inPage.emplace(ReaderFor(page));
    QStringList lines;
    SplitLines(text, [&](QByteArrayView line) {
        lines << reader.Read(line);
        if (!inPage || IsAscii(line))
            return;
        if (std::optional<QString> other = inPage->Exactly(line); other && *other != lines.back())
            noted.twoReadings << TwoReadings{lines.size(), *other};
    });
    noted.cutLine = CutLine(nul >= 0, text, lines);
    return lines;
}

SystemError LoadTextFileLines(const QString &path, QStringList &lines, TextLineNotes *notes)
{
    lines.clear();
    if (notes)
        *notes = TextLineNotes();
    QFile file(path);
    const auto failed = [&](const QString &call, const QString &sentence) {
        return SystemError(call, path, file.errorString(), sentence.arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("open"), QStringLiteral("Cannot open file \"%1\". %2"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("read"), QStringLiteral("Cannot read file \"%1\". %2"));
    lines = DecodeTextLines(bytes, notes);
    return SystemError();
}
