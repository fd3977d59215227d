#include "platform/ui/WindowFont.h"

#include <QFile>
#include <QFontDatabase>
#include <future>

namespace {
const QString Tahoma = QStringLiteral("Tahoma");

// Whether the system knows a Tahoma; Qt's font database is safe to build
// from another thread, and a font matched meanwhile on the GUI thread waits
// for it there.
std::future<bool> &SystemKnowsTahoma()
{
    static std::future<bool> known =
        std::async(std::launch::async, [] { return QFontDatabase::families().contains(Tahoma); });
    return known;
}
} // namespace

QFont WindowFont()
{
    SystemKnowsTahoma();
    QFont font(Tahoma);
    font.setPixelSize(11);
    return font;
}

void CompleteWindowFont()
{
    static const bool completed = [] {
        if (SystemKnowsTahoma().get())
            return true;
        // Only the regular face: with Wine's bold face registered beside it, Qt
        // draws both weights with the wrong outlines; alone, the regular face is
        // drawn right and Qt emboldens it where bold is asked for. Registered
        // here, on the GUI thread, which the font database tells of the change.
        const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
        return true;
    }();
    Q_UNUSED(completed)
}
