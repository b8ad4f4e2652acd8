/*
 * Checks the arithmetic that places a popup beside an anchor rectangle, without creating a window.
 * Each case hands PlacePopup the monitors, the screen size and a size function, then compares the
 * rectangle returned and the width offered to that function. The offer is worked out before the
 * size is known, so it is checked separately from the result.
 */
#include "engine/services/popups/popupplacement.h"

#include <gtest/gtest.h>

namespace {

// Ignores the width it is offered and always answers Size, so a case can ask for more than there
// is room for. Offered may be null; otherwise it must outlive the returned function.
TPopupSizeFunction FixedSize(QSize Size, int *Offered = nullptr)
{
    return [Size, Offered](int MaxWidth) {
        if (Offered)
            *Offered = MaxWidth;
        return Size;
    };
}

struct TPlaceCase
{
    // Expected is empty when no popup should appear. ExpectedOffer is the width passed to the size
    // function, which is called even then.
    const char *Label;
    QList<QRect> Monitors;
    QRect Anchor;
    TLayoutSide Side;
    QSize Size;
    TSizeConstraints Constraints;
    std::optional<QRect> Expected;
    int ExpectedOffer;
};

TEST(PopupPlacement, FlipsShiftsAndKeepsToItsMonitor)
{
    const QRect full(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    // First case: below would end at 1016 + 200 = 1216, past 1080, so the top becomes 1000 - 200 =
    // 800; the left edge becomes 1920 - 300 = 1620. The room to the right is 1920 - 1800 = 120,
    // raised to the least width of 150. In the constraints case 50 raises the height, 250 cuts
    // both width and offer, and the zeros set no limit.
    const TPlaceCase cases[] = {
        {"near the bottom right: flipped above, shifted left, offer raised to the least width",
            {full}, QRect(1800, 1000, 10, 16), lsBottom, QSize(300, 200), {},
            QRect(1620, 800, 300, 200), 150},
        {"no room above or below: stays below", {QRect(0, 0, 1000, 300)}, QRect(10, 100, 10, 16),
            lsBottom, QSize(200, 250), {}, QRect(10, 116, 200, 250), 990},
        {"room below: below", {full}, QRect(100, 100, 10, 16), lsBottom, QSize(300, 200), {},
            QRect(100, 116, 300, 200), 1820},
        {"top without room above flips below", {full}, QRect(100, 50, 10, 16), lsTop,
            QSize(300, 200), {}, QRect(100, 66, 300, 200), 1820},
        {"top with room", {full}, QRect(100, 500, 10, 16), lsTop, QSize(300, 200), {},
            QRect(100, 300, 300, 200), 1820},
        {"right edge: right flips left; offer the larger room", {full}, QRect(1800, 100, 10, 16),
            lsRight, QSize(300, 200), {}, QRect(1500, 100, 300, 200), 1800},
        {"left without room flips right", {full}, QRect(50, 100, 10, 16), lsLeft, QSize(300, 200),
            {}, QRect(60, 100, 300, 200), 1860},
        {"wider than the monitor: shifted to its left edge, never past it", {QRect(0, 0, 200, 600)},
            QRect(150, 10, 10, 16), lsBottom, QSize(300, 100), {}, QRect(0, 26, 300, 100), 150},
        {"second monitor: its own edges", {full, second}, QRect(3100, 1000, 10, 16), lsBottom,
            QSize(200, 100), {}, QRect(3000, 900, 200, 100), 150},
        {"constraints cut and raise the size", {full}, QRect(100, 100, 10, 16), lsBottom,
            QSize(300, 20), TSizeConstraints {0, 50, 250, 0}, QRect(100, 116, 250, 50), 250},
        {"outside every monitor: the whole screen in the anchor's coordinates", {full},
            QRect(-500, 1000, 10, 16), lsBottom, QSize(300, 200), {}, QRect(-500, 800, 300, 200),
            2420},
        {"zero size: nothing", {full}, QRect(100, 100, 10, 16), lsBottom, QSize(0, 200), {},
            std::nullopt, 1820},
    };
    for (const TPlaceCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Starts at a width no case expects, so a size function that was never called shows up as
        // a failure.
        int offered = -1;
        const auto r = PlacePopup(c.Anchor, c.Side, 150, c.Constraints, FixedSize(c.Size, &offered),
            c.Monitors, QSize(1920, 1080));
        EXPECT_EQ(r, c.Expected);
        EXPECT_EQ(offered, c.ExpectedOffer);
    }
}

TEST(PopupPlacement, AnchorOutsideEveryMonitorOffersTheWholeScreenWidth)
{
    int offered = 0;
    // With no monitor under the anchor the screen's width counts, not the monitor's 800: 8000 -
    // 5000 = 3000.
    const auto r = PlacePopup(QRect(5000, 10, 10, 16), lsBottom, 150, {},
        FixedSize(QSize(100, 100), &offered), {QRect(0, 0, 800, 600)}, QSize(8000, 600));
    EXPECT_EQ(offered, 3000);
    EXPECT_EQ(r, QRect(5000, 26, 100, 100));
}

} // namespace
