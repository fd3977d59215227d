#pragma once

#include <QFont>

// Tahoma at 11 pixels, the window's font. On Unix, where the system knows no
// Tahoma, the metric-compatible one that ships with Wine is registered;
// without either, Qt's nearest match stands in. On Windows it is a system font.
//
// On Unix, learning which fonts the system has (Qt's font database: fontconfig
// reading its whole configuration) takes about as long as the start-up's own
// work. The first call of WindowFont() begins it in the background, so that
// the two overlap; CompleteWindowFont() takes it up and registers the font
// where needed. Until then the font is asked for but not yet matched: call
// it before the window's text is measured or drawn (the window does as it is
// shown), and before the application object goes. Both on the GUI thread.
QFont WindowFont();
void CompleteWindowFont();
