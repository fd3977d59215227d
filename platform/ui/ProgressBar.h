#pragma once

#include <QProgressBar>
#include <optional>

// The window's progress bar, the plain progress bar in every way but two.
// - It repaints whenever its filled part grows or shrinks by a pixel.
//   QProgressBar repaints at once only after a change of one chunk (about 9
//   pixels), and a repair keeps the message loop busy: with 8,000 steps the
//   bar first showed after about 200 of them, and a slow run looked frozen.
//   Only the strip around the end of the filled part is painted then: the
//   style draws the whole bar (antialiased rounded frames) for every paint,
//   and hundreds of whole paints cost a 1,000-update run a sixth of its
//   instructions. Windows' own style, whose bar changes with the clock, is
//   painted whole.
// - QProgressBar formats its text (three numbers through the locale) every
//   time its value is set, to decide whether to repaint, even while the text
//   is hidden; a repair sets the value four times per update. This one has no
//   text to format while the text is hidden.
class TProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    QString text() const override;

    // setValue, then a repaint at once when the filled width on the screen changed.
    void SetValueShown(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int FilledWidth();
    QRect ChangedStrip(int paintedWidth, int filledWidth) const;

    // Worked out when first needed, again after a resize or a change of style.
    QRect m_groove;
    int m_chunkWidth = 0;
    bool m_paintsWhole = false;
    std::optional<int> m_paintedWidth;
};
