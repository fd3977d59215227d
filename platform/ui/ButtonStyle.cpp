#include "platform/ui/ButtonStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionButton>

// A style of its own, of the application's kind: a proxy must own its base.
TButtonStyle::TButtonStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QRect TButtonStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != SE_PushButtonContents || !button)
        return rect;
    QString caption = button->text;
    caption.remove(QLatin1Char('&'));
    const int needed = button->fontMetrics.horizontalAdvance(caption);
    if (needed <= rect.width())
        return rect;
    // Inside the frame only, and centred as before.
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    rect.setLeft(option->rect.left() + frame);
    rect.setRight(option->rect.right() - frame);
    return rect;
}
