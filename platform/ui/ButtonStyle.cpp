/*
 * Both overrides rest on one test, the caption's width against the base style's own contents
 * rectangle, and leave whatever passes it, or is no push button, to the base style. For a caption
 * that fails, drawControl paints the parts in turn and takes the caption's rectangle from
 * subElementRect.
 */
#include "platform/ui/ButtonStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionButton>

// A style of its own, of the application's kind: a proxy must own its base.
ButtonStyle::ButtonStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

bool ButtonStyle::TooWide(const QStyleOptionButton &button, const QRect &contents)
{
    // An ampersand marks the shortcut letter and takes no width: "&Repair" is measured as
    // "Repair".
    QString caption = button.text;
    caption.remove(QLatin1Char('&'));
    return button.fontMetrics.horizontalAdvance(caption) > contents.width();
}

QRect ButtonStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != SE_PushButtonContents || !button || !TooWide(*button, rect))
        return rect;
    // Inside the frame only, and centred as before.
    const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
    // Top and bottom stay the style's. With a frame of 2, a button spanning 0 to 117 gives 2 to
    // 115.
    rect.setLeft(option->rect.left() + frame);
    rect.setRight(option->rect.right() - frame);
    return rect;
}

void ButtonStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    // The base class is asked, since this class's own override may return the widened rectangle,
    // which the caption could fit.
    if (element != CE_PushButton || !button ||
        !TooWide(*button, QProxyStyle::subElementRect(SE_PushButtonContents, option, widget))) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The bevel goes first, or it would cover the caption.
    proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
    QStyleOptionButton label = *button;
    label.rect = subElementRect(SE_PushButtonContents, button, widget);
    proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
    if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = QProxyStyle::subElementRect(SE_PushButtonFocusRect, button, widget);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
}
