/*
 * Checks the drawing of the marker strip, the way back from a strip row to a line, and the moving
 * and finding of mark offsets. PaintMarkerStrip() scales line numbers to the image height and
 * draws the ground, then the box of the visible lines, then the ticks over both. StripLineAt()
 * does the reverse for clicks, and ShiftMarkPositions() keeps offsets in step with edits.
 */
#include "documents/marks/markerstrip.h"
#include "documents/marks/markpositions.h"

#include <gtest/gtest.h>

namespace {

const QColor Ground(0xF0, 0xF0, 0xF0);
const QColor Box = QColor::fromRgb(StripBoxColor);
const QColor Red(0xFF, 0, 0);
const QColor Blue(0, 0, 0xFF);

QImage Strip(int Height, const TStripView &View, const std::vector<TStripTick> &Ticks)
{
    // A new QImage has undefined content, so the ground checks also prove that the painter fills
    // the whole image.
    QImage image(StripWidth, Height, QImage::Format_RGB32);
    PaintMarkerStrip(image, View, Ticks);
    return image;
}

struct TPixel
{
    const char *Label;
    int X, Y;
    QColor Expected;
};

void ExpectPixels(const QImage &Image, std::initializer_list<TPixel> Pixels)
{
    for (const TPixel &p : Pixels) {
        SCOPED_TRACE(p.Label);
        EXPECT_EQ(Image.pixelColor(p.X, p.Y).name(), p.Expected.name());
    }
}

TEST(MarkerStrip, GroundBoxAndTicks)
{
    // 10 lines on 100 pixels: line i covers rows 10i..10i+9; lines 2..4 are visible.
    const QImage image = Strip(100, {10, 2, 5, Ground}, {{7, Red}, {8, Blue}});
    ExpectPixels(image,
        {
            {"ground above the box", 5, 19, Ground},
            {"box top, left edge", 0, 20, Box},
            {"box bottom, right edge", 9, 49, Box},
            {"ground below the box", 5, 50, Ground},
            {"tick left edge", 2, 70, Red},
            {"tick right edge", 7, 79, Red},
            {"left of the tick", 1, 75, Ground},
            {"right of the tick", 8, 75, Ground},
            {"next line's tick", 4, 80, Blue},
            {"last row", 4, 89, Blue},
            {"after the ticks", 4, 90, Ground},
        });
}

TEST(MarkerStrip, AnEmptyTextIsAllGround)
{
    const QImage image = Strip(50, {0, 0, 0, Ground}, {});
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < StripWidth; ++x)
            ASSERT_EQ(image.pixelColor(x, y), Ground) << x << "," << y;
}

TEST(MarkerStrip, ManyLinesGiveOnePixelTicksAndTheLaterLineWins)
{
    // 10000 lines on 500 pixels: 20 lines a row; the box keeps 2 rows at least.
    const QImage image
        = Strip(500, {10000, 0, 1, Ground}, {{5000, Red}, {5020, Red}, {5021, Blue}});
    // Row 251 comes from 5020 * 500 / 10000, and 5021 rounds down to the same row.
    ExpectPixels(image,
        {
            {"box is 2 rows", 5, 1, Box},
            {"below the box", 5, 2, Ground},
            {"line 5000 is row 250", 4, 250, Red},
            {"one pixel high", 4, 251, Blue},
            {"line 5021 drawn after 5020 on the same row", 4, 251, Blue},
            {"then nothing", 4, 252, Ground},
        });
}

TEST(MarkerStrip, TicksOverTheBoxLeaveItsSides)
{
    const QImage image = Strip(100, {10, 0, 10, Ground}, {{3, Red}});
    ExpectPixels(image, {{"box side", 0, 35, Box}, {"tick", 5, 35, Red}, {"box side", 9, 35, Box}});
}

TEST(MarkerStrip, RowsGiveLines)
{
    EXPECT_EQ(StripLineAt(0, 500, 10000), 0);
    EXPECT_EQ(StripLineAt(250, 500, 10000), 5000);
    EXPECT_EQ(StripLineAt(499, 500, 10000), 9980);
    EXPECT_EQ(StripLineAt(600, 500, 10000), 9999);
    EXPECT_EQ(StripLineAt(-5, 500, 10000), 0);
    EXPECT_EQ(StripLineAt(10, 0, 10), 0);
}

struct TShiftCase
{
    const char *Label;
    QList<int> Marks;
    int Pos, Count;
    QList<int> Expected;
};

TEST(MarkPositions, MarksFollowAnEditAfterItsStart)
{
    // Only marks behind the edit's position move, and a deletion never takes one in front of it:
    // with 5 characters removed at 8, 10 would become 5 and is held at 8, while 20 becomes 15.
    const TShiftCase cases[] = {
        {"insertion before", {10, 20}, 5, 3, {13, 23}},
        {"insertion at a mark leaves it", {10}, 10, 3, {10}},
        {"deletion before", {10, 20}, 2, -4, {6, 16}},
        {"deletion over a mark puts it at the start", {10, 20}, 8, -5, {8, 15}},
        {"deletion ending at a mark", {10}, 7, -3, {7}},
        {"marks before stay", {1, 2}, 5, -3, {1, 2}},
        {"whole text replaced changes nothing", {1, 2}, -1, 0, {1, 2}},
    };
    for (const TShiftCase &c : cases) {
        SCOPED_TRACE(c.Label);
        QList<int> marks = c.Marks;
        ShiftMarkPositions(marks, c.Pos, c.Count);
        EXPECT_EQ(marks, c.Expected);
    }
}

TEST(MarkPositions, TheFirstMarkInListOrderOnTheLineDecides)
{
    const QList<int> marks {30, 12, 10, 15};
    // The result is an index into the list, not an offset, and -1 means no mark on the line.
    EXPECT_EQ(FirstMarkOnLine(marks, 10, 5), 1); // 12 comes before 10 and 15 in the list
    EXPECT_EQ(FirstMarkOnLine(marks, 16, 3), -1);
    EXPECT_EQ(FirstMarkOnLine(marks, 30, 0), 0); // an empty line holds its start
}

} // namespace
