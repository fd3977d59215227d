#pragma once

class QWidget;

// Centres the top-level `window` on its screen by its frame as the window
// manager drew it, each time it is shown. Before a window is mapped Qt can
// only guess its frame (by some 10 x 40 pixels here), so it is first placed by
// that guess and placed again as soon as it is exposed, when the real frame is
// known. Call once, before the window is shown.
void CentreOnScreen(QWidget *window);
