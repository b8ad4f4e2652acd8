#pragma once
// The drawing surface every painter of the program uses: the editor, printing, export and the
// minimap draw through a TCanvas, so they share one drawing path whatever the device.
// A canvas keeps the current font, pen, brush, pen position and clip, and draws with them
// through a QPainter. TRecordingCanvas draws nothing and writes down what is set and drawn,
// for tests of paint logic.
//
// Rectangles are QRects: every pixel inside one is covered, outlines included. LineTo and Polyline
// do not draw their end point, so that joined lines do not overlap.

#include "platform/core/graphicvalues.h"

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPainter;
class QPixmap;
struct TCanvasFont;

class TCanvas
{
public:
    // Painter may be nil (nothing is drawn; text is measured with the font's metrics); the
    // canvas does not own it. The painter's state is set from the canvas before each call.
    explicit TCanvas(QPainter *Painter = nullptr);
    virtual ~TCanvas();

    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    QPainter *Painter() const { return FPainter; }
    void SetPainter(QPainter *Painter);
    // The logical resolution of the painter's device, asked once per device (the question
    // costs a walk to the widget's screen); -1 without a painter or device.
    int DeviceDpi();

    // The current drawing objects. Setters store the whole value; the member setters change
    // one member. Each reports the change through FontChanged/PenChanged/BrushChanged.
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    void SetFontColor(TColor Value);
    void SetFontStyle(TFontStyles Value);
    void SetFontName(const QString &Value);
    void SetFontSize(int Value);
    void SetFontCharset(TFontCharset Value);

    const TPen &Pen() const { return FPen; }
    void SetPen(const TPen &Value);
    void SetPenColor(TColor Value);
    void SetPenStyle(TPen::TPenStyle Value);
    void SetPenWidth(int Value);
    void SetPenMode(TPen::TPenMode Value);

    const TBrush &Brush() const { return FBrush; }
    void SetBrush(const TBrush &Value);
    void SetBrushColor(TColor Value);
    void SetBrushStyle(TBrush::TBrushStyle Value);

    QPoint PenPos() const { return FPenPos; }
    void SetPenPos(QPoint Value) { FPenPos = Value; }

    // Clip: an empty (null) rectangle means no clip. IntersectClipRect narrows the current one.
    bool HasClip() const { return FHasClip; }
    QRect ClipRect() const { return FClipRect; }
    void SetClipRect(const QRect &Rect);
    void IntersectClipRect(const QRect &Rect);
    void ResetClip();

    // Fills with the brush (no outline).
    virtual void FillRect(const QRect &Rect);
    // A one-pixel frame in the brush colour.
    virtual void FrameRect(const QRect &Rect);
    // Filled with the brush unless it is clear, outlined with the pen, inside Rect.
    virtual void Rectangle(const QRect &Rect);
    virtual void Ellipse(const QRect &Rect);
    virtual void MoveTo(int X, int Y) { FPenPos = QPoint(X, Y); }
    // A line from the pen position to (X, Y), which becomes the pen position.
    virtual void LineTo(int X, int Y);
    // Lines through the points in turn; the pen position is left unchanged.
    virtual void Polyline(const QVector<QPoint> &Points);
    virtual void Polygon(const QVector<QPoint> &Points);
    virtual void SetPixel(int X, int Y, TColor Color);
    virtual void Draw(int X, int Y, const QPixmap &Pixmap);
    // Inverts every pixel inside Rect (a caret drawn twice is gone); pen and brush are not used.
    virtual void InvertRect(const QRect &Rect);

    // Text with its top-left corner at (X, Y), in the font colour, on the brush colour unless
    // the brush is clear. One line; no prefix characters are interpreted.
    virtual void TextOut(int X, int Y, const QString &Text);
    // As TextOut, clipped to Rect, which is first filled unless the brush is clear.
    virtual void TextRect(const QRect &Rect, int X, int Y, const QString &Text);
    virtual QSize TextExtent(const QString &Text);

    // Text on the character grid (the default): each character advances by its own advance
    // measured alone, rounded to a pixel, so a text is as wide as its pieces and its glyphs
    // stand where the measures of its beginnings end (the editor places carets and tests hits
    // that way). Off: texts are laid out as the system lays them out (kerning, ligatures,
    // fractional advances), for painters that measure with the system's layout.
    bool CharacterGrid() const { return FCharacterGrid; }
    void SetCharacterGrid(bool Value) { FCharacterGrid = Value; }
    int TextWidth(const QString &Text) { return TextExtent(Text).width(); }
    int TextHeight(const QString &Text) { return TextExtent(Text).height(); }

protected:
    virtual void FontChanged() {}
    virtual void PenChanged() {}
    virtual void BrushChanged() {}
    virtual void ClipChanged() {}

private:
    // Puts pen, brush, font and clip on the painter; false when there is no painter.
    bool Prepare(bool WithPen, bool WithBrush);
    // Draws a line across or down as the pixels it covers, when that gives the same pixels;
    // false when it must be drawn as a line.
    bool StraightLine(QPoint From, QPoint To);
    // The lines under and through a text Width wide, in the font's style.
    void DrawTextLines(TCanvasFont &Font, QPointF Baseline, int Width, const QColor &Color);
    // Puts Rect (or no clip) on the painter unless the painter already clips to it.
    void ApplyClip(bool HasClip, const QRect &Rect);
    // The Qt colour of a canvas colour, the last one kept: runs of one colour ask again and
    // again, and system colours read the palette. Kept until the painter is set again.
    struct TColorCache
    {
        TColor Key = clNone;
        QColor Value;
    };
    static const QColor &CachedColor(TColorCache &Cache, TColor Color, Qt::GlobalColor Fallback);
    // The font was set: the Qt font made from it is dropped unless only the colour changed,
    // then FontChanged.
    void FontSet();
    struct TQtFont;
    // The Qt font and its metrics on the painter's device, made once per font and device
    // (some painters draw text a character at a time).
    const TQtFont &QtFont();
    // The font record's holder for the painter's current device, made again when it changed.
    TQtFont &DeviceFont();

    QPainter *FPainter;
    std::unique_ptr<TQtFont> FQtFont;
    TFont FFont;
    TPen FPen;
    TBrush FBrush;
    QPoint FPenPos;
    bool FHasClip = false;
    QRect FClipRect;
    // The clip this canvas last put on the painter.
    QRect FAppliedClip;
    TColorCache FPenColor;
    TColorCache FBrushColor;
    TColorCache FTextColor;
    // The pen text is drawn with, kept so that setting it again allocates nothing.
    QPen FTextPen;
    bool FCharacterGrid = true;
};

// Keeps the clip of a canvas from the guard's creation and puts it back at the end.
class TCanvasClipSaver
{
public:
    explicit TCanvasClipSaver(TCanvas &Canvas)
        : FCanvas(Canvas), FHadClip(Canvas.HasClip()), FRect(Canvas.ClipRect())
    {}
    ~TCanvasClipSaver()
    {
        if (FHadClip)
            FCanvas.SetClipRect(FRect);
        else
            FCanvas.ResetClip();
    }
    TCanvasClipSaver(const TCanvasClipSaver &) = delete;
    TCanvasClipSaver &operator=(const TCanvasClipSaver &) = delete;

private:
    TCanvas &FCanvas;
    bool FHadClip;
    QRect FRect;
};

// Records, one line each, every change of font, pen, brush and clip and every drawing call:
//   "Font.Color = clRed", "Font.Style = [fsBold]", "Pen.Width = 2", "Brush.Color = clYellow",
//   "Clip = 0,0,10,10", "Clip = none", "FillRect 0,0,10,10", "MoveTo 1,2", "LineTo 3,4",
//   "TextOut 5,6 'abc'", …
// A member change is recorded only when its value changes. Text is measured at a fixed
// CharWidth per character and LineHeight per line, so tests need no fonts.
class TRecordingCanvas : public TCanvas
{
public:
    TRecordingCanvas();

    QStringList Log() const { return FLog; }
    // The log so far; the log is emptied.
    QStringList TakeLog();
    void ClearLog() { FLog.clear(); }

    int CharWidth = 8;
    int LineHeight = 16;

    void FillRect(const QRect &Rect) override;
    void FrameRect(const QRect &Rect) override;
    void Rectangle(const QRect &Rect) override;
    void Ellipse(const QRect &Rect) override;
    void MoveTo(int X, int Y) override;
    void LineTo(int X, int Y) override;
    void Polyline(const QVector<QPoint> &Points) override;
    void Polygon(const QVector<QPoint> &Points) override;
    void SetPixel(int X, int Y, TColor Color) override;
    void Draw(int X, int Y, const QPixmap &Pixmap) override;
    void InvertRect(const QRect &Rect) override;
    void TextOut(int X, int Y, const QString &Text) override;
    void TextRect(const QRect &Rect, int X, int Y, const QString &Text) override;
    QSize TextExtent(const QString &Text) override;

protected:
    void FontChanged() override;
    void PenChanged() override;
    void BrushChanged() override;
    void ClipChanged() override;

private:
    void Add(const QString &Line) { FLog << Line; }

    QStringList FLog;
    TFont FSeenFont;
    TPen FSeenPen;
    TBrush FSeenBrush;
};

// "left,top,right,bottom" of a rectangle, right and bottom just outside it (x + width), as the
// recording canvas writes it.
QString RectText(const QRect &Rect);
