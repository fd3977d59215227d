#include "platform/system/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

std::optional<QByteArray> RoundTrip(QStringView text)
{
    // Every statement of a repair and every ID are checked: the converters
    // and the text read back are kept for the thread's life, so the only
    // allocation is the bytes that are returned.
    thread_local QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    // A U+FEFF that begins the text is part of it (an ID may begin with
    // one): the decoder must not take it for a mark and drop it.
    thread_local QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless |
                                                                      QStringConverter::Flag::ConvertInitialBom);
    thread_local QString back;
    encoder.resetState();
    decoder.resetState();
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    back.resize(decoder.requiredSpace(bytes.size()));
    const QChar *end = decoder.appendToBuffer(back.data(), bytes);
    if (decoder.hasError() || QStringView(back.constData(), end) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> ToCodePageExactly(const QString &text)
{
    // U+FFFD is what a decoder leaves where a byte made no sense: an ID that
    // holds it stands for some other text than the one in the file.
    if (text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return RoundTrip(text);
}

QByteArray ToCodePageMarked(const QString &text)
{
    if (std::optional<QByteArray> whole = RoundTrip(text))
        return *whole;
    // Character by character (a surrogate pair is one character), only for
    // the rare text that needs it.
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                                         text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const std::optional<QByteArray> one = RoundTrip(QStringView(text).mid(i, length));
        bytes += one ? *one : QByteArray("?");
        i += length;
    }
    return bytes;
}
