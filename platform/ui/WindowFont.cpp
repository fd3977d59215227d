/*
 * Builds the window's 11-pixel Tahoma font; its first call registers Wine's regular and bold faces
 * if Qt's font database lists no Tahoma.
 */
#include "platform/ui/WindowFont.h"

#include <QFile>
#include <QFontDatabase>

namespace {
void RegisterTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return;
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
        const QString path = QString::fromLatin1(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}
} // namespace

QFont WindowFont()
{
    // The static's initializer runs once, so later calls skip the font lookup.
    static const bool registered = (RegisterTahoma(), true);
    Q_UNUSED(registered)
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}
