/*
 * Checks text measuring and drawing against a canvas that logs its calls and has fixed character
 * sizes.
 */
#include "engine/text/support/canvastext.h"

#include "platform/gui/canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(CanvasText, ExtentMeasuresThePartAskedFor)
{
    TRecordingCanvas canvas; // 8 pixels a character, 16 a line
    const QString s = QStringLiteral("abcdef");
    const struct
    {
        const char *label;
        // Index counts from 1, and a len of -1 means up to the end.
        int index, len, width;
    } cases[] = {
        {"whole", 1, -1, 48},
        {"from the third to the end", 3, -1, 32},
        {"two from the second", 2, 2, 16},
        {"count past the end is cut", 5, 10, 16},
        {"start past the end", 7, 2, 0},
        {"index below 1 counts from the start", 0, 1, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The height stays one line even when the part is empty.
        EXPECT_EQ(CanvasTextExtent(canvas, s, c.index, c.len), QSize(c.width, 16));
    }
}

TEST(CanvasText, TextOutDrawsAtTheTopLeftCorner)
{
    TRecordingCanvas canvas;
    CanvasTextOut(canvas, 4, 9, QStringLiteral("a&b"));
    // The ampersand is drawn as an ordinary character.
    EXPECT_EQ(canvas.Log(), QStringList {QStringLiteral("TextOut 4,9 'a&b'")});
}

} // namespace
