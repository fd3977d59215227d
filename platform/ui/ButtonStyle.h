#pragma once

#include <QProxyStyle>

class QStyleOptionButton;

// The style of the window's push buttons: the application's own, except that
// a caption too wide for the style's padding is laid out over the whole
// inside of the button's frame, as the classic Windows controls lay it out.
// Under Wine, GDI's whole-pixel glyph widths make "Repair Update Cache" wider
// than the padded area of its 118-pixel button, and the style cut its first
// letter off; a caption that fits is drawn exactly as the style draws it.
class ButtonStyle : public QProxyStyle
{
public:
    ButtonStyle();
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
    // The styles draw a button's parts through their own subElementRect,
    // which a proxy does not reach: a caption that needs the wider area is
    // drawn here, part by part, as QCommonStyle draws it.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

private:
    // The caption does not fit the style's own area.
    static bool TooWide(const QStyleOptionButton &button, const QRect &contents);
};
