#include "platform/ui/WindowFont.h"

#include <QFile>
#include <QFontDatabase>

namespace {
void RegisterTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    // Only the regular face: with Wine's bold face registered beside it, Qt
    // draws both weights with the wrong outlines; alone, the regular face is
    // drawn right and Qt emboldens it where bold is asked for.
    const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
    if (QFile::exists(path))
        QFontDatabase::addApplicationFont(path);
}
} // namespace

QFont WindowFont()
{
    static const bool registered = (RegisterTahoma(), true);
    Q_UNUSED(registered)
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}
