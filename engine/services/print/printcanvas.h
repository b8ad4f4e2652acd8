#pragma once
// The canvas pages are drawn and measured on. Every drawing call goes through it, which gives
// printing its two filters:
//  - fonts are stored in points at 96 pixels per inch; this canvas gives each font it receives
//    the device's resolution while keeping its point size, so text measured and drawn in
//    printer pixels has its printed size;
//  - the colour mode: before each drawing call, grey turns the font and brush colours grey,
//    black and white makes the text black on no background.

#include "platform/gui/canvas.h"

#include <QSet>

enum TPrintColorMode {
    cmRGB,
    cmGrayScale,
    cmBlackWhite
};

// (21 R + 174 G + 61 B) shr 8 in all three bytes, system colours resolved first.
TColor ColorToGray(TColor Color);

class TPrintCanvas : public TCanvas
{
public:
    explicit TPrintCanvas(QPainter *Painter = nullptr) : TCanvas(Painter) {}

    // Pixels per inch fonts are made for; 96 leaves them as they are.
    int FontResolution() const { return FFontPpi; }
    void SetFontResolution(int Value);
    TPrintColorMode ColorMode() const { return FColorMode; }
    void SetColorMode(TPrintColorMode Value) { FColorMode = Value; }

    void FillRect(const QRect &Rect) override;
    void FrameRect(const QRect &Rect) override;
    void Rectangle(const QRect &Rect) override;
    void Ellipse(const QRect &Rect) override;
    void LineTo(int X, int Y) override;
    void Polyline(const QVector<QPoint> &Points) override;
    void Polygon(const QVector<QPoint> &Points) override;
    void SetPixel(int X, int Y, TColor Color) override;
    void Draw(int X, int Y, const QPixmap &Pixmap) override;
    void InvertRect(const QRect &Rect) override;
    void TextOut(int X, int Y, const QString &Text) override;
    void TextRect(const QRect &Rect, int X, int Y, const QString &Text) override;

protected:
    void FontChanged() override;

private:
    void ApplyColorMode();

    int FFontPpi = 96;
    TPrintColorMode FColorMode = cmRGB;
    bool FScaling = false;
    // Fonts this canvas has already scaled (name and height): setting one again, or changing
    // only its colour or style, must not scale it twice.
    QSet<QPair<QString, int>> FScaled;
};

// Sets a print canvas's colour mode for one scope and puts the previous one back.
class TColorModeScope
{
public:
    TColorModeScope(TPrintCanvas &Canvas, TPrintColorMode Mode)
        : FCanvas(Canvas), FSaved(Canvas.ColorMode())
    {
        Canvas.SetColorMode(Mode);
    }
    ~TColorModeScope() { FCanvas.SetColorMode(FSaved); }
    TColorModeScope(const TColorModeScope &) = delete;
    TColorModeScope &operator=(const TColorModeScope &) = delete;

private:
    TPrintCanvas &FCanvas;
    TPrintColorMode FSaved;
};
