#include "platform/ui/WindowFont.h"

QFont WindowFont()
{
    // A system font here: nothing to register.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

void CompleteWindowFont() {}
