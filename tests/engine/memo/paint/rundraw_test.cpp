/*
 * Draws the marker triangle and staple segments on a recording canvas and compares the logged
 * calls as text, reading the pen and brush left behind from the canvas itself.
 */
#include "engine/memo/paint/rundraw.h"

#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(RunDecorations, MarkerIsARedTriangleAndKeepsTheBrush)
{
    TRecordingCanvas canvas;
    canvas.SetBrushColor(clYellow);
    canvas.ClearLog();
    DrawMarkerTriangle(canvas, 20, 16);
    const QStringList log = canvas.Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Brush.Color = clRed")))
        << log.join('\n').toStdString();
    // The point passed in is the middle of the base: 4 pixels to either side of x 20 at y 16, with
    // the tip 4 higher at y 12.
    EXPECT_TRUE(log.contains(QStringLiteral("Polygon 16,16 24,16 20,12")))
        << log.join('\n').toStdString();
    EXPECT_EQ(canvas.Brush().Color(), clYellow);
}

TEST(RunDecorations, StaplesCycleFourColoursAndScale)
{
    TStapleLook look;
    const TColor colours[4] = {clRed, clGreen, clBlue, clMaroon};
    std::copy(std::begin(colours), std::end(colours), std::begin(look.Colors));
    look.Offset = 2;
    const struct
    {
        int Level;
        TColor Colour;
    } levels[] = {{0, clRed}, {1, clGreen}, {2, clBlue}, {3, clMaroon}, {4, clRed}, {5, clGreen}};
    // Levels wrap after four colours, so 4 is red again. The x of 38 is 40 less the offset of 2.
    for (const auto &c : levels) {
        TRecordingCanvas canvas;
        DrawStapleSegment(canvas, look, 40, 0, 16, false, false, c.Level);
        EXPECT_EQ(canvas.Pen().Color(), c.Colour) << c.Level;
        EXPECT_EQ(canvas.Log().filter(QStringLiteral("LineTo")),
            QStringList {QStringLiteral("LineTo 38,16")});
    }
    const struct
    {
        double Scale;
        bool Top, Bottom;
        QStringList Lines;
        int PenWidth;
    } cases[] = {
        {1.0, true, true,
            {"MoveTo 38,0", "LineTo 38,16", "MoveTo 38,0", "LineTo 48,0", "MoveTo 38,15",
                "LineTo 48,15"},
            1},
        {2.0, false, true, {"MoveTo 36,0", "LineTo 36,16", "MoveTo 36,14", "LineTo 56,14"}, 2},
    };
    // Offset, arm length and pen width grow with the scale: at 2 the stem stands at 40 - 2 * 2 =
    // 36 and the arm runs 20 pixels to 56. The bottom arm lies one pen width above 16.
    for (const auto &c : cases) {
        TRecordingCanvas canvas;
        look.Scale = c.Scale;
        DrawStapleSegment(canvas, look, 40, 0, 16, c.Top, c.Bottom, 0);
        QStringList moves = canvas.Log().filter(QRegularExpression("^(MoveTo|LineTo)"));
        EXPECT_EQ(moves, c.Lines) << c.Scale;
        EXPECT_EQ(canvas.Pen().Width(), c.PenWidth);
    }
}

} // namespace
