#pragma once
// The marker strip at the right edge of a document's text page: a miniature of the whole
// document, with a grey box for the visible lines and a coloured tick per marked line
// (changed lines, search hits, error lines, bookmarks). The widget only shows the picture its
// owner draws (PaintMarkerStrip) and reports clicks; what is marked is the owner's business.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

// A line with a colour on the strip.
struct TStripTick
{
    int Line = 0;
    QColor Color;
};

// What the strip shows besides its ticks.
struct TStripView
{
    int Count = 0;    // lines of the text
    int TopLine = 0;  // the editor's first visible line
    int LastLine = 0; // the line under the bottom of the editor's client area, plus one
    QColor Ground;    // the editor's gutter colour
};

inline constexpr QRgb StripBoxColor = 0xFF999999;
inline constexpr int StripTickLeft = 2;
inline constexpr int StripTickRight = 8; // exclusive
inline constexpr int StripWidth = 10;

// Fills Image (the strip's size) with the ground, the view box across the whole width (at
// least 2 pixels high) and the ticks from x 2 to 8, each at least one pixel high. Ticks come in
// line order; where two share a pixel row the later one shows, as if each were drawn in turn.
// The cost is the ticks plus the rows, whatever the number of lines.
void PaintMarkerStrip(QImage &Image, const TStripView &View, const std::vector<TStripTick> &Ticks);

// The line shown at pixel row Y of a strip Height pixels high, within 0..Count-1.
int StripLineAt(int Y, int Height, int Count);

class TMarkerStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TMarkerStrip(QWidget *Parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    // Shows Image (drawn for the strip's current size) from the next paint on.
    void SetPicture(QImage Image);

    // A paint found no picture of the strip's size: the strip is filled with StaleColor() and
    // its owner asked for a new one.
    std::function<void()> OnPictureStale;
    std::function<QColor()> StaleColor;
    // The strip's first picture, drawn in its first paint so that it does not show a plain
    // strip and then change; unset or answering a null image, the first paint is stale too.
    std::function<QImage(QSize)> FirstPicture;
    // A press of any button, or a move with the left button held, at pixel row Y.
    std::function<void(int Y)> OnPick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    QImage FPicture;
};
