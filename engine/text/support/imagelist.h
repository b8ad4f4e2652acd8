#pragma once
// A list of equally sized images drawn by index (icons shown inside a text).

#include <QImage>
#include <QSize>
#include <vector>

class QPainter;

class TImageList
{
public:
    TImageList(int AWidth = 16, int AHeight = 16) : FWidth(AWidth), FHeight(AHeight) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // Scaled to the list's size.
    int Add(const QImage &Image);
    // Nothing for an index outside the list; a disabled image is drawn greyed.
    void Draw(QPainter *Painter, int X, int Y, int Index, bool Enabled = true) const;

private:
    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
};
