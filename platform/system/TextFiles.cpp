#include "platform/system/TextFiles.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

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
// line. Answers the number of lines, counting a last one without a break.
template <typename View, typename Line>
qsizetype SplitLines(View text, Line line)
{
    qsizetype start = 0, count = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        line(text.sliced(start, i - start));
        ++count;
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size) {
        line(text.sliced(start));
        ++count;
    }
    return count;
}

// The 1-based number of the line that holds the NUL at `nul` (-1: none),
// given the lines before it; 0 when there is none.
qsizetype NulLineNumber(qsizetype nul, qsizetype lines, bool textAfterLastBreak)
{
    if (nul < 0)
        return 0;
    return textAfterLastBreak ? lines : lines + 1;
}

bool EndsWithBreak(QByteArrayView text)
{
    return !text.isEmpty() && (text.back() == '\r' || text.back() == '\n');
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Reads lines of an 8-bit text (UTF-8 or the system code page) so that a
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
    explicit ExactLineReader(QStringConverter::Encoding encoding)
        : m_decoder(encoding, QStringConverter::Flag::Stateless), m_encoder(encoding, QStringConverter::Flag::Stateless)
    {
    }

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

private:
    bool ReadsBackAs(QByteArrayView bytes, QString &text)
    {
        m_decoder.resetState();
        text = m_decoder.decode(bytes);
        if (m_decoder.hasError() || text.contains(QChar::ReplacementCharacter))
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

    QStringDecoder m_decoder;
    QStringEncoder m_encoder;
};

bool IsUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

// The encoding of a text without a byte-order mark. Windows' own editor
// saves UTF-8 without one; read in the ANSI code page such a list would hold
// IDs that match nothing. Text in a code page that is also valid UTF-8 with
// bytes above ASCII is rare: in 1252 it takes sequences such as "Ã¼"; in
// 932 every kana and every first-level kanji begins with a byte that never
// begins a UTF-8 character.
QStringConverter::Encoding EncodingWithoutBom(QByteArrayView text)
{
    return !IsAscii(text) && IsUtf8(text) ? QStringConverter::Utf8 : QStringConverter::System;
}

QStringList DecodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding, qsizetype *nulLine)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    QStringList lines;
    const qsizetype count = SplitLines(QStringView(text), [&](QStringView line) { lines << line.toString(); });
    if (nulLine)
        *nulLine = NulLineNumber(nul, count, !text.isEmpty() && text.back() != u'\r' && text.back() != u'\n');
    return lines;
}

} // namespace

QStringList DecodeTextLines(const QByteArray &bytes, qsizetype *nulLine)
{
    QByteArrayView text(bytes);
    QStringConverter::Encoding encoding = QStringConverter::System;
    bool bom = false;
    for (const Bom &mark : Boms) {
        if (text.startsWith(mark.mark)) {
            text = text.sliced(mark.mark.size());
            encoding = mark.encoding;
            bom = true;
            break;
        }
    }
    if (encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE)
        return DecodeUtf16(text, encoding, nulLine);

    // In UTF-8 and in every code page Windows uses for its ANSI text, NUL, CR
    // and LF are never part of another character: the lines are cut from the
    // bytes, and each is read on its own.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    if (!bom)
        encoding = EncodingWithoutBom(text);
    ExactLineReader reader(encoding);
    QStringList lines;
    const qsizetype count = SplitLines(text, [&](QByteArrayView line) { lines << reader.Read(line); });
    if (nulLine)
        *nulLine = NulLineNumber(nul, count, !text.isEmpty() && !EndsWithBreak(text));
    return lines;
}

SystemError LoadTextFileLines(const QString &path, QStringList &lines, qsizetype *nulLine)
{
    lines.clear();
    QFile file(path);
    const auto failed = [&](const QString &call, const QString &sentence) {
        return SystemError(call, path, file.errorString(), sentence.arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("open"), QStringLiteral("Cannot open file \"%1\". %2"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(QStringLiteral("read"), QStringLiteral("Cannot read file \"%1\". %2"));
    lines = DecodeTextLines(bytes, nulLine);
    return SystemError();
}
