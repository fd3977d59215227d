#include "platform/ui/ProgressBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <utility>

QString TProgressBar::text() const
{
    return isTextVisible() ? QProgressBar::text() : QString();
}

// -1 at the minimum: one step past it the styles already draw the filled
// part's end, though not a pixel of it is filled yet.
int TProgressBar::FilledWidth()
{
    if (!m_groove.isValid()) {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        m_groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
        m_chunkWidth = style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this);
        // Windows' own style draws a glow that the clock moves along the
        // whole filled part: painted in strips, pieces of it would stay behind.
        m_paintsWhole = style()->name() == QLatin1String("windowsvista");
    }
    if (value() <= minimum())
        return -1;
    const qint64 total = qint64(maximum()) - minimum();
    if (total <= 0)
        return 0;
    const int length = orientation() == Qt::Horizontal ? m_groove.width() : m_groove.height();
    return static_cast<int>(length * (qint64(value()) - minimum()) / total);
}

QRect TProgressBar::ChangedStrip(int paintedWidth, int filledWidth) const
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
    const bool fromTheRight = (layoutDirection() == Qt::RightToLeft) != invertedAppearance();
    if (fromTheRight) {
        from = m_groove.right() + 1 - from;
        to = m_groove.right() + 1 - to;
        std::swap(from, to);
    } else {
        from += m_groove.left();
        to += m_groove.left();
    }
    return QRect(from, 0, to - from, height()).intersected(rect());
}

void TProgressBar::SetValueShown(int value)
{
    setValue(value);
    const int filled = FilledWidth();
    if (!m_paintedWidth)
        repaint();
    else if (filled != *m_paintedWidth)
        repaint(ChangedStrip(*m_paintedWidth, filled));
}

void TProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    m_paintedWidth = FilledWidth();
}

void TProgressBar::resizeEvent(QResizeEvent *event)
{
    m_groove = QRect();
    QProgressBar::resizeEvent(event);
}

void TProgressBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_groove = QRect();
    QProgressBar::changeEvent(event);
}
