/*
 * Works in the coordinates of one monitor: it finds the monitor, offers a width, asks the size
 * function once, limits the answer, picks the side and only then turns the result back into screen
 * coordinates. PlacePopupOnScreens merely gathers the desktop's monitors and hands them over.
 */
#include "engine/services/popups/popupplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

std::optional<QRect> PlacePopup(const QRect &Anchor, TLayoutSide Side, int MinMaxWidth,
    const TSizeConstraints &Constraints, const TPopupSizeFunction &Size,
    const QList<QRect> &Monitors, QSize WholeScreen)
{
    QPoint p = Anchor.topLeft();
    const int aw = Anchor.width();
    const int ah = Anchor.height();
    QPoint origin;
    int W = WholeScreen.width();
    int H = WholeScreen.height();
    for (const QRect &m : Monitors) {
        if (m.contains(p)) {
            origin = m.topLeft();
            W = m.width();
            H = m.height();
            p -= origin;
            break;
        }
    }

    // Above or below, the popup may run from the anchor's left edge to the monitor's right edge;
    // beside it, the wider of the two gaps counts. With W 1920, x 1500 and an anchor 100 wide,
    // that is 420 or 1500.
    int offered = (Side == lsTop || Side == lsBottom) ? W - p.x() : std::max(W - p.x() - aw, p.x());
    offered = std::max(offered, MinMaxWidth);
    if (Constraints.MaxWidth > 0)
        offered = std::min(offered, Constraints.MaxWidth);
    // The minimum comes after the maximum, so it wins when the two conflict; the final size below
    // follows the same order.
    offered = std::max(offered, Constraints.MinWidth);

    const QSize size = Size ? Size(offered) : QSize();
    int w = size.width();
    int h = size.height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    if (Constraints.MaxWidth > 0)
        w = std::min(w, Constraints.MaxWidth);
    w = std::max(w, Constraints.MinWidth);
    if (Constraints.MaxHeight > 0)
        h = std::min(h, Constraints.MaxHeight);
    h = std::max(h, Constraints.MinHeight);

    // The side flips only when the preferred one lacks room and the opposite one has it. With H
    // 1080, an anchor at y 1000 that is 20 high and a popup 200 high, 1220 is over and 1000 is
    // enough, so lsBottom becomes lsTop and the popup starts at 800. When neither side fits, the
    // preference stays.
    const bool belowOver = p.y() + ah + h > H;
    const bool aboveShort = p.y() < h;
    const bool rightOver = p.x() + aw + w > W;
    const bool leftShort = p.x() < w;
    if (Side == lsBottom && belowOver && !aboveShort)
        Side = lsTop;
    else if (Side == lsTop && aboveShort && !belowOver)
        Side = lsBottom;
    else if (Side == lsRight && rightOver && !leftShort)
        Side = lsLeft;
    else if (Side == lsLeft && leftShort && !rightOver)
        Side = lsRight;

    // Left and right popups are not shifted, since that would push them over the anchor. A popup
    // wider than the monitor starts at its left edge.
    if ((Side == lsTop || Side == lsBottom) && p.x() + w > W)
        p.setX(std::max(W - w, 0));
    p += origin;

    switch (Side) {
    case lsLeft:
        return QRect(p.x() - w, p.y(), w, h);
    case lsTop:
        return QRect(p.x(), p.y() - h, w, h);
    case lsRight:
        return QRect(p.x() + aw, p.y(), w, h);
    case lsBottom:
        break;
    }
    return QRect(p.x(), p.y() + ah, w, h);
}

std::optional<QRect> PlacePopupOnScreens(const QRect &Anchor, TLayoutSide Side, int MinMaxWidth,
    const TSizeConstraints &Constraints, const TPopupSizeFunction &Size)
{
    QList<QRect> monitors;
    for (const QScreen *screen : QGuiApplication::screens())
        monitors << screen->geometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QSize whole = primary ? primary->geometry().size() : QSize(1024, 768);
    return PlacePopup(Anchor, Side, MinMaxWidth, Constraints, Size, monitors, whole);
}
