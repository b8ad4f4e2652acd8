#include "platform/gui/graphics.h"

#include <QGuiApplication>
#include <QPalette>

static QColor SystemColor(int Index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (Index) {
    case 0:  // scroll bar
    case 15: // button face
    case 4:  // menu
    case 30: // menu bar
    case 10: // active border
    case 11: // inactive border
        return pal.color(QPalette::Button);
    case 1:  // desktop
    case 12: // application workspace
        return pal.color(QPalette::Dark);
    case 2: // active caption
    case 27:
    case 13: // highlight
    case 29: // menu highlight
        return pal.color(QPalette::Highlight);
    case 3: // inactive caption
    case 28:
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return pal.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return pal.color(QPalette::HighlightedText);
    case 16: // button shadow
        return pal.color(QPalette::Mid);
    case 17: // gray text
    case 19: // inactive caption text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 22: // 3D light
        return pal.color(QPalette::Midlight);
    case 23: // info text
        return pal.color(QPalette::ToolTipText);
    case 24: // info background
        return pal.color(QPalette::ToolTipBase);
    case 26: // hot light
        return pal.color(QPalette::Link);
    default:
        return pal.color(QPalette::Window);
    }
}

QColor ColorToQColor(TColor Color, const QColor &Fallback)
{
    if (Color == clNone || Color == clDefault)
        return Fallback;
    if (IsSystemColor(Color))
        return SystemColor(SystemColorIndex(Color));
    const uint32_t v = ColorValue(Color);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &Color)
{
    return RGBColor(Color.red(), Color.green(), Color.blue());
}

QFont FontToQFont(const TFont &Font)
{
    QFont f(Font.Name());
    const int h = Font.Height();
    if (h < 0)
        f.setPixelSize(-h);
    else if (h > 0)
        f.setPixelSize(qMax(1, h * 4 / 5)); // a cell height includes the internal leading
    f.setBold(Font.Style() & fsBold);
    f.setItalic(Font.Style() & fsItalic);
    f.setUnderline(Font.Style() & fsUnderline);
    f.setStrikeOut(Font.Style() & fsStrikeOut);
    if (Font.Pitch() == TFont::fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::Monospace); // a missing face falls back to a fixed-pitch one
    }
    return f;
}
