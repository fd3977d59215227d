#pragma once

#include <QFont>

// Tahoma at 11 pixels, the window's font. On Unix, where the system knows no
// Tahoma, the metric-compatible one that ships with Wine is registered first;
// without either, Qt's nearest match stands in. On Windows it is a system font.
QFont WindowFont();
