#pragma once
// Where a popup goes beside an anchor rectangle: on the monitor that holds the anchor's
// top-left corner, on the preferred side unless only the opposite side has room, shifted left
// so that it ends at the monitor's right edge. A pure function of the monitors, so that tests
// give their own; PlacePopupOnScreens asks the desktop.

#include <QList>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

enum TLayoutSide {
    lsLeft,
    lsTop,
    lsRight,
    lsBottom
};

// Size limits of a popup window; 0 means no limit.
struct TSizeConstraints
{
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
    bool operator==(const TSizeConstraints &) const = default;
};

// The popup's size for the width offered to it; a width or height of 0 or less means nothing
// to show.
using TPopupSizeFunction = std::function<QSize(int MaxWidth)>;

// Anchor and the result are in screen coordinates. Monitors are tried in order; an anchor
// outside every one is placed on a screen of WholeScreen's size, in its own coordinates.
// No rectangle when the size function gives no width or height.
std::optional<QRect> PlacePopup(const QRect &Anchor, TLayoutSide Side, int MinMaxWidth,
    const TSizeConstraints &Constraints, const TPopupSizeFunction &Size,
    const QList<QRect> &Monitors, QSize WholeScreen);

// The same over the desktop's screens (the primary screen's size as the whole screen).
std::optional<QRect> PlacePopupOnScreens(const QRect &Anchor, TLayoutSide Side, int MinMaxWidth,
    const TSizeConstraints &Constraints, const TPopupSizeFunction &Size);
