#pragma once

#include <QProxyStyle>

// The style of the window's push buttons: the application's own, except that
// a caption too wide for the style's padding is laid out over the whole
// inside of the button's frame, as the classic Windows controls lay it out.
// Under Wine, GDI's whole-pixel glyph widths make "Repair Update Cache" wider
// than the padded area of its 118-pixel button, and the style cut its first
// letter off; a caption that fits is drawn exactly as the style draws it.
class TButtonStyle : public QProxyStyle
{
public:
    TButtonStyle();
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override;
};
