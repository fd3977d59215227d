#include "platform/ui/ProgressBar.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <utility>

QString ProgressBar::text() const
{
    return isTextVisible() ? QProgressBar::text() : QString();
}

// -1 at the minimum: one step past it the styles already draw the filled
// part's end, though not a pixel of it is filled yet.
int ProgressBar::FilledWidth()
{
    return FilledWidthAt(value());
}

int ProgressBar::FilledWidthAt(int value)
{
    if (!m_groove.isValid()) {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        m_groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
        m_contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
        m_chunkWidth = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
        // Windows' own style draws a glow that the clock moves along the
        // whole filled part: painted in strips, pieces of it would stay behind.
        m_paintsWhole = style()->name() == QLatin1String("windowsvista");
    }
    if (value <= minimum())
        return -1;
    const qint64 total = qint64(maximum()) - minimum();
    if (total <= 0)
        return 0;
    const int length = orientation() == Qt::Horizontal ? m_groove.width() : m_groove.height();
    return static_cast<int>(length * (qint64(value) - minimum()) / total);
}

QRect ProgressBar::ChangedStrip(int paintedWidth, int filledWidth) const
{
    // An empty or a full bar is drawn differently as a whole (no end, or
    // both ends rounded), and a vertical one is not what the window has.
    const int length = m_groove.width();
    if (m_paintsWhole || paintedWidth <= 0 || filledWidth <= 0 || paintedWidth >= length || filledWidth >= length ||
        orientation() != Qt::Horizontal)
        return rect();
    // The styles draw the end of the filled part a few pixels either side of
    // where it falls (rounded corners, a shadow line), and a style that fills
    // in chunks shows a new chunk a whole chunk before it. The style's own
    // filled width is worked out from its contents rectangle, a pixel or two
    // narrower than the groove.
    const int margin = m_chunkWidth + 3;
    int from = qMin(paintedWidth, filledWidth) - margin;
    int to = qMax(paintedWidth, filledWidth) + margin;
    if (FillsFromTheRight()) {
        from = m_groove.right() + 1 - from;
        to = m_groove.right() + 1 - to;
        std::swap(from, to);
    } else {
        from += m_groove.left();
        to += m_groove.left();
    }
    return QRect(from, 0, to - from, height()).intersected(rect());
}

bool ProgressBar::FillsFromTheRight() const
{
    return (layoutDirection() == Qt::RightToLeft) != invertedAppearance();
}

// The styles that draw the bar from its contents rectangle (Qt's own) end
// the filled part at the contents' width times the share done, rounded down.
// Only a width shown to agree with what the style draws is ever relied on.
int ProgressBar::EndAt(int value) const
{
    const qint64 total = qMax(qint64(1), qint64(maximum()) - minimum());
    const int width = static_cast<int>((qint64(qMax(value, minimum())) - minimum()) * m_contents.width() / total);
    return FillsFromTheRight() ? m_contents.right() + 1 - width : m_contents.left() + width;
}

std::optional<int> ProgressBar::ValueEndingAt(int x) const
{
    const int width = FillsFromTheRight() ? m_contents.right() + 1 - x : x - m_contents.left();
    if (width < 0 || m_contents.width() <= 0)
        return std::nullopt;
    const qint64 total = qint64(maximum()) - minimum();
    const qint64 value = minimum() + (qint64(width) * total + m_contents.width() - 1) / m_contents.width();
    if (value > maximum() || EndAt(static_cast<int>(value)) != x)
        return std::nullopt;
    return static_cast<int>(value);
}

// How far either side of the end the picture was shown to hold: wider than
// a strip of a step of one pixel.
int ProgressBar::LookReach() const
{
    return 2 * (m_chunkWidth + 3);
}

bool ProgressBar::LookKey::operator==(const LookKey &other) const
{
    return rect == other.rect && state == other.state && direction == other.direction && palette == other.palette &&
           colorGroup == other.colorGroup && inverted == other.inverted && textVisible == other.textVisible &&
           minimum == other.minimum && maximum == other.maximum && pixelRatio == other.pixelRatio &&
           style == other.style;
}

ProgressBar::LookKey ProgressBar::CurrentLookKey() const
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    return {option.rect,
            option.state,
            option.direction,
            option.palette.cacheKey(),
            int(option.palette.currentColorGroup()),
            option.invertedAppearance,
            option.textVisible,
            minimum(),
            maximum(),
            devicePixelRatioF(),
            style()};
}

// The bar at `value` as a whole paint draws it: the window's background
// under it (as QWidget::grab paints a child), then the style.
QImage ProgressBar::DrawnAt(int value) const
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.progress = value;
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QStylePainter painter(&image, const_cast<ProgressBar *>(this));
        painter.fillRect(image.rect(), palette().brush(QPalette::Window));
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

bool ProgressBar::LookHolds()
{
    FilledWidth();
    const LookKey key = CurrentLookKey();
    if (m_lookFor && *m_lookFor == key)
        return !m_look.isNull();
    m_lookFor = key;
    m_look = QImage();
    if (m_paintsWhole || orientation() != Qt::Horizontal || !text().isEmpty() || devicePixelRatioF() != 1.0)
        return false;
    const int reach = LookReach();
    // Clear of the rounded ends, with a strip's reach to spare.
    m_lookFrom = m_groove.left() + reach + 3;
    m_lookTo = m_groove.right() - reach - 3;
    const std::optional<int> middle = ValueEndingAt((m_lookFrom + m_lookTo) / 2);
    if (m_lookTo - m_lookFrom < 4 * reach || !middle)
        return false;

    // Drawn as the widget itself paints: a whole paint now, offscreen (which
    // says nothing of what the screen shows, so that is kept).
    const std::optional<int> painted = m_paintedWidth;
    const QImage whole = grab().toImage().convertToFormat(QImage::Format_RGB32);
    m_paintedWidth = painted;
    if (whole != DrawnAt(value()))
        return false;

    // The end and what lies either side of it look the same wherever the end
    // is, as far as the picture is used: beside the middle and at both limits.
    const QImage look = DrawnAt(*middle);
    const int lookEnd = EndAt(*middle);
    for (const int x : {lookEnd + 1, lookEnd + 2, lookEnd - 3, m_lookFrom, m_lookFrom + 1, m_lookTo - 1, m_lookTo}) {
        const std::optional<int> value = ValueEndingAt(x);
        if (!value)
            continue;
        const QRect around(x - reach, 0, 2 * reach + 1, height());
        if (DrawnAt(*value).copy(around) != look.copy(around.translated(lookEnd - x, 0)))
            return false;
    }
    m_look = look;
    m_lookValue = *middle;
    return true;
}

std::optional<QRect> ProgressBar::LookSource(const QRect &strip)
{
    if (strip == rect() || !LookHolds())
        return std::nullopt;
    const int end = EndAt(value());
    const int reach = LookReach();
    if (end < m_lookFrom || end > m_lookTo || strip.left() < end - reach || strip.right() > end + reach)
        return std::nullopt;
    // QProgressBar repaints the whole bar as soon as its value is more than
    // a chunk's width away from the one it last painted itself (four times
    // the cost of a strip). Two pixels before that, and so at a step that
    // repaints a strip, the style paints the strip again.
    const qint64 total = qMax(qint64(1), qint64(maximum()) - minimum());
    if (qAbs(qint64(value()) - m_styleValue) * m_groove.width() >= qint64(m_chunkWidth - 2) * total)
        return std::nullopt;
    return strip.translated(EndAt(m_lookValue) - end, 0);
}

void ProgressBar::SetValueShown(int value)
{
    // Its two ends are taken at once: a full bar is drawn differently, and
    // whoever waits for the end reads the value.
    if (m_paintedWidth && value > minimum() && value < maximum() && FilledWidthAt(value) == *m_paintedWidth &&
        FilledWidth() == *m_paintedWidth) {
        m_reached = value;
        m_reachedOver = this->value();
        return;
    }
    m_reached.reset();
    setValue(value);
    const int filled = FilledWidth();
    if (!m_paintedWidth) {
        repaint();
    } else if (filled != *m_paintedWidth) {
        m_stripPainted = ChangedStrip(*m_paintedWidth, filled);
        m_stripFromLook = LookSource(m_stripPainted);
        // A copied strip covers every pixel of it (the picture has the
        // window's background in it): the window need not paint under it.
        const bool opaque = m_stripFromLook && !testAttribute(Qt::WA_OpaquePaintEvent);
        if (opaque)
            setAttribute(Qt::WA_OpaquePaintEvent, true);
        repaint(m_stripPainted);
        if (opaque)
            setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_stripFromLook.reset();
    }
}

int ProgressBar::Reached() const
{
    return m_reached && value() == m_reachedOver ? *m_reached : value();
}

void ProgressBar::TakeReached()
{
    const int reached = Reached();
    m_reached.reset();
    setValue(reached);
}

void ProgressBar::paintEvent(QPaintEvent *event)
{
    // Only our own strip: any other paint (an exposure, Qt's own repaint, a
    // grab) is the style's.
    if (m_stripFromLook && event->rect() == m_stripPainted) {
        QPainter painter(this);
        painter.drawImage(m_stripPainted.topLeft(), m_look, *m_stripFromLook);
    } else {
        QProgressBar::paintEvent(event);
        m_styleValue = value();
    }
    m_paintedWidth = FilledWidth();
}

void ProgressBar::resizeEvent(QResizeEvent *event)
{
    m_groove = QRect();
    QProgressBar::resizeEvent(event);
}

void ProgressBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_groove = QRect();
    QProgressBar::changeEvent(event);
}
