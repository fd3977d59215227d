#pragma once

#include <QProgressBar>

// The window's progress bar. QProgressBar formats its text (three numbers
// through the locale) every time its value is set, to decide whether to
// repaint, even while the text is hidden; a repair sets the value four times
// per update. This one has no text to format while the text is hidden, and
// is in every other way the plain progress bar.
class TProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    QString text() const override;
};
