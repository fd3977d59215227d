#include "platform/ui/ProgressBar.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>

QString TProgressBar::text() const
{
    return isTextVisible() ? QProgressBar::text() : QString();
}

int TProgressBar::FilledWidth()
{
    if (m_grooveWidth < 0) {
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        const QRect groove = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
        m_grooveWidth = orientation() == Qt::Horizontal ? groove.width() : groove.height();
    }
    const qint64 total = qint64(maximum()) - minimum();
    if (total <= 0)
        return 0;
    return static_cast<int>(m_grooveWidth * (qint64(value()) - minimum()) / total);
}

void TProgressBar::SetValueShown(int value)
{
    setValue(value);
    if (FilledWidth() != m_paintedWidth)
        repaint();
}

void TProgressBar::paintEvent(QPaintEvent *event)
{
    QProgressBar::paintEvent(event);
    m_paintedWidth = FilledWidth();
}

void TProgressBar::resizeEvent(QResizeEvent *event)
{
    m_grooveWidth = -1;
    QProgressBar::resizeEvent(event);
}

void TProgressBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_grooveWidth = -1;
    QProgressBar::changeEvent(event);
}
