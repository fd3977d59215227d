#pragma once

#include <QImage>
#include <QProgressBar>
#include <QStyle>
#include <optional>

// The window's progress bar, the plain progress bar in every way but three.
// - It repaints whenever its filled part grows or shrinks by a pixel.
//   QProgressBar repaints at once only after a change of one chunk (about 9
//   pixels), and a repair keeps the message loop busy: with 8,000 steps the
//   bar first showed after about 200 of them, and a slow run looked frozen.
//   Only the strip around the end of the filled part is painted then.
// - Away from the bar's ends, that strip is copied from one picture of the
//   bar that the style drew once, moved to where the end now is. The style
//   draws the whole bar (antialiased rounded frames) for every paint, even
//   of a strip: the few hundred strips of a 1,000-update repair cost about
//   a twentieth of its instructions. QProgressBar repaints the whole bar by
//   itself once its value is a chunk from the one it last painted, which a
//   copy does not count as; a strip from the style just before that keeps
//   those repaints off. The picture is used only where it was shown to be
//   what the style itself draws, pixel for pixel: the same as a whole paint
//   at the current value, and the same around the end wherever the end
//   lies in the middle part. A style whose end looks different from place
//   to place (one that fills in chunks), a high-density screen, a vertical
//   bar or a shown text are painted by the style, as is Windows' own style,
//   whose bar changes with the clock and is painted whole.
// - QProgressBar formats its text (three numbers through the locale) every
//   time its value is set, to decide whether to repaint, even while the text
//   is hidden. This one has no text to format while the text is hidden.
// - A repair moves the bar four times per update, and setting the value
//   costs more than the step itself: the style's geometry for the repaint
//   check, the value's accessibility event. So a step that leaves the filled
//   width as it is is only remembered (Reached), and the bar takes it with
//   the next step that moves the width, or with TakeReached.
class ProgressBar : public QProgressBar
{
public:
    using QProgressBar::QProgressBar;
    QString text() const override;

    // The bar reaches `value`: setValue and a repaint at once when that
    // changes the filled width on the screen; otherwise it is only
    // remembered until a step that does, or TakeReached.
    void SetValueShown(int value);
    // The value last reached through SetValueShown, or value() when the bar
    // has it already (or was set since).
    int Reached() const;
    // setValue(Reached()): for the end of a run, when the value is read.
    void TakeReached();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the bar looks like, besides its value.
    struct LookKey
    {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction;
        qint64 palette;
        int colorGroup;
        bool inverted;
        bool textVisible;
        int minimum;
        int maximum;
        qreal pixelRatio;
        const QStyle *style;
        bool operator==(const LookKey &other) const;
    };

    int FilledWidth();
    int FilledWidthAt(int value);
    QRect ChangedStrip(int paintedWidth, int filledWidth) const;
    bool FillsFromTheRight() const;
    // Where the style ends the filled part at `value` (x in the bar), and
    // the first value it ends at `x` for, if any.
    int EndAt(int value) const;
    std::optional<int> ValueEndingAt(int x) const;
    int LookReach() const;
    LookKey CurrentLookKey() const;
    QImage DrawnAt(int value) const;
    bool LookHolds();
    std::optional<QRect> LookSource(const QRect &strip);

    // Worked out when first needed, again after a resize or a change of style.
    QRect m_groove;
    QRect m_contents;
    int m_chunkWidth = 0;
    bool m_paintsWhole = false;
    std::optional<int> m_paintedWidth;
    // A step not taken yet, and the value the bar had then: a value set
    // since by anyone else replaces it.
    std::optional<int> m_reached;
    int m_reachedOver = 0;

    // The picture, for the look it was drawn for (empty: it does not hold there).
    std::optional<LookKey> m_lookFor;
    QImage m_look;
    int m_lookValue = 0;
    int m_lookFrom = 0;
    int m_lookTo = 0;
    // The value the style last painted the bar at.
    qint64 m_styleValue = 0;
    // Set only while a strip that the picture covers is repainted.
    std::optional<QRect> m_stripFromLook;
    QRect m_stripPainted;
};
