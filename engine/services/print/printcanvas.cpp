/*
 * Filters what reaches TCanvas when pages are measured or drawn. A font set on the canvas passes
 * through FontChanged, which resizes it for the device. Each drawing override calls ApplyColorMode
 * just before the inherited call, so font and brush colours set at any time before drawing are
 * still converted.
 */
#include "engine/services/print/printcanvas.h"

#include "platform/gui/graphics.h"

#include <QColor>

TColor ColorToGray(TColor Color)
{
    uint32_t rgb = ColorValue(Color);
    if (IsSystemColor(Color))
        rgb = ColorValue(QColorToColor(ColorToQColor(Color, Qt::black)));
    // Red is the lowest byte. The weights add up to 256, so the shift keeps white at 255 and any
    // grey unchanged, while pure red becomes 21 * 255 >> 8 = 20.
    const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    const int gray = int((21 * r + 174 * g + 61 * b) >> 8);
    return RGBColor(gray, gray, gray);
}

void TPrintCanvas::SetFontResolution(int Value)
{
    if (Value == FFontPpi)
        return;
    FFontPpi = Value;
    // Sizes remembered for the old resolution would keep matching fonts from being scaled for the
    // new one.
    FScaled.clear();
}

void TPrintCanvas::FontChanged()
{
    if (FScaling || FFontPpi == FontPixelsPerInch)
        return;
    const TFont &font = Font();
    if (FScaled.contains({font.Name(), font.Height()}))
        return;
    TFont scaled = font;
    // 9 points at 600 pixels per inch give a height of -75.
    scaled.SetHeight(-MulDiv(font.Size(), FFontPpi, 72));
    FScaled.insert({scaled.Name(), scaled.Height()});
    // SetFont can come back into FontChanged; the flag stops that inner call from scaling again.
    FScaling = true;
    SetFont(scaled);
    FScaling = false;
}

// Runs again for each drawing call, which is harmless since a grey converts to itself. The
// converted colours stay set on the canvas afterwards.
void TPrintCanvas::ApplyColorMode()
{
    switch (FColorMode) {
    case cmRGB:
        break;
    case cmGrayScale:
        if (Font().Color() != clNone)
            SetFontColor(ColorToGray(Font().Color()));
        if (Brush().Style() != TBrush::bsClear && Brush().Color() != clNone)
            SetBrushColor(ColorToGray(Brush().Color()));
        break;
    case cmBlackWhite:
        SetFontColor(clBlack);
        SetBrushStyle(TBrush::bsClear);
        break;
    }
}

void TPrintCanvas::FillRect(const QRect &Rect)
{
    ApplyColorMode();
    TCanvas::FillRect(Rect);
}

void TPrintCanvas::FrameRect(const QRect &Rect)
{
    ApplyColorMode();
    TCanvas::FrameRect(Rect);
}

void TPrintCanvas::Rectangle(const QRect &Rect)
{
    ApplyColorMode();
    TCanvas::Rectangle(Rect);
}

void TPrintCanvas::Ellipse(const QRect &Rect)
{
    ApplyColorMode();
    TCanvas::Ellipse(Rect);
}

void TPrintCanvas::LineTo(int X, int Y)
{
    ApplyColorMode();
    TCanvas::LineTo(X, Y);
}

void TPrintCanvas::Polyline(const QVector<QPoint> &Points)
{
    ApplyColorMode();
    TCanvas::Polyline(Points);
}

void TPrintCanvas::Polygon(const QVector<QPoint> &Points)
{
    ApplyColorMode();
    TCanvas::Polygon(Points);
}

void TPrintCanvas::SetPixel(int X, int Y, TColor Color)
{
    ApplyColorMode();
    TCanvas::SetPixel(X, Y, Color);
}

void TPrintCanvas::Draw(int X, int Y, const QPixmap &Pixmap)
{
    ApplyColorMode();
    TCanvas::Draw(X, Y, Pixmap);
}

void TPrintCanvas::InvertRect(const QRect &Rect)
{
    ApplyColorMode();
    TCanvas::InvertRect(Rect);
}

void TPrintCanvas::TextOut(int X, int Y, const QString &Text)
{
    ApplyColorMode();
    TCanvas::TextOut(X, Y, Text);
}

void TPrintCanvas::TextRect(const QRect &Rect, int X, int Y, const QString &Text)
{
    ApplyColorMode();
    TCanvas::TextRect(Rect, X, Y, Text);
}
