#include "platform/system/CodePage.h"

QByteArray ToCodePageMarked(std::initializer_list<QStringView> parts, QByteArrayView end)
{
    // The ANSI code page would write a look-alike for a character it lacks:
    // the entry is checked whole.
    QString text;
    for (QStringView part : parts)
        text += part;
    QByteArray bytes = ToCodePageMarked(text);
    bytes.append(end);
    return bytes;
}
