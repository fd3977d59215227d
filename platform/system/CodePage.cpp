#include "platform/system/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

std::optional<QByteArray> RoundTrip(QStringView text)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (decoder.hasError() || back != text)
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
