#include "platform/system/CodePage.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>

std::optional<QByteArray> FileNameInCodePage(const QString &path)
{
    return QFile::encodeName(path);
}

bool CodePageIsDoubleByte()
{
    return false;
}

void ToCodePageMarked(std::initializer_list<QStringView> parts, QByteArrayView end, QByteArray &into)
{
    // Qt's System encoder, UTF-8 here too, goes through a temporary copy for
    // every piece it encodes; the UTF-8 one writes straight into the buffer.
    thread_local QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    qsizetype length = 0;
    for (QStringView part : parts)
        length += part.size();
    // resize() keeps the buffer's room: no allocation once it has held the
    // longest entry so far.
    into.resize(encoder.requiredSpace(length) + end.size());
    char *out = into.data();
    for (QStringView part : parts)
        out = encoder.appendToBuffer(out, part);
    out = std::copy(end.begin(), end.end(), out);
    into.resize(out - into.constData());
}
