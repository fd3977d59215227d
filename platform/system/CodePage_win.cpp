#include "platform/system/CodePage.h"

#include <windows.h>

std::optional<QByteArray> FileNameInCodePage(const QString &path)
{
    // The client opens the name it is given through the ANSI code page.
    return ToCodePageExactly(path);
}

bool CodePageIsDoubleByte()
{
    // UTF-8 as the ANSI code page (a Windows option) answers 4, the
    // single-byte pages 1.
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
}

void ToCodePageMarked(std::initializer_list<QStringView> parts, QByteArrayView end, QByteArray &into)
{
    // The ANSI code page would write a look-alike for a character it lacks:
    // the entry is checked whole.
    QString text;
    for (QStringView part : parts)
        text += part;
    into = ToCodePageMarked(text);
    into.append(end);
}
