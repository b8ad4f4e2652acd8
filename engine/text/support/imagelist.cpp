/*
 * Keeps icons at one fixed size, so that drawing by index needs no scaling, and greys a disabled
 * icon at each draw.
 */
#include "engine/text/support/imagelist.h"

#include <QPainter>

int TImageList::Add(const QImage &Image)
{
    // The aspect ratio is not kept: a 32x16 image is squeezed to 16x16 in a default list.
    FImages.push_back(Image.size() == QSize(FWidth, FHeight)
            ? Image
            : Image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

void TImageList::Draw(QPainter *Painter, int X, int Y, int Index, bool Enabled) const
{
    if (!Painter || Index < 0 || Index >= Count())
        return;
    if (Enabled) {
        Painter->drawImage(X, Y, FImages[size_t(Index)]);
        return;
    }
    Painter->drawImage(X, Y, FImages[size_t(Index)].convertToFormat(QImage::Format_Grayscale8));
}
