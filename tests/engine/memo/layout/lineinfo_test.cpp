/*
 * Checks the record of one line's layout: the columns where it wraps, and the height and width of
 * each sub-line. The sub-line count is one more than the number of breaks, and total height and
 * width are derived from the sub-line values. Clear empties the measurements but leaves the hidden
 * flags.
 */
#include "engine/memo/layout/lineinfo.h"

#include "platform/core/exception.h"

#include <gtest/gtest.h>

namespace {

TEST(LineInfo, UnwrappedLineIsOneSubLineForEveryColumn)
{
    TLineInfo info;
    EXPECT_EQ(info.LineCount(), 1);
    EXPECT_EQ(info.WordBreaks(0), -1);
    EXPECT_FALSE(info.HasWordBreaks());
    for (int column : {0, 1, 40, 100000})
        EXPECT_EQ(info.SubLineForPos(column), 0) << column;
    EXPECT_EQ(info.Width(), 0);
    EXPECT_EQ(info.Height(), 0);
}

TEST(LineInfo, WrappedLineFindsTheSubLineOfAColumn)
{
    TLineInfo info;
    info.AddWordBreak(40);
    info.AddWordBreak(80);
    EXPECT_EQ(info.LineCount(), 3);
    // One past the last break reads as a sentinel instead of failing.
    EXPECT_EQ(info.WordBreaks(2), TLineInfo::NoMoreBreaks);
    const struct
    {
        // A break column belongs to the sub-line it opens, so 39 is still on the first and 40 on
        // the second.
        int Column, SubLine;
    } cases[] = {{0, 0}, {39, 0}, {40, 1}, {79, 1}, {80, 2}, {500, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(info.SubLineForPos(c.Column), c.SubLine) << c.Column;
}

TEST(LineInfo, WordBreakWritesReplaceOrAppendAndRefuseGaps)
{
    TLineInfo info;
    info.SetWordBreaks(0, 10); // absent list, index 0: appended
    info.SetWordBreaks(1, 20);
    info.SetWordBreaks(0, 5);
    EXPECT_EQ(info.WordBreaks(0), 5);
    EXPECT_EQ(info.WordBreaks(1), 20);
    // Only an index equal to the current count may append. Here the count is 2, so index 5 throws
    // and must leave both breaks as they were.
    try {
        info.SetWordBreaks(5, 30);
        FAIL() << "a gap was accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid wordbreak setting"));
    }
    EXPECT_EQ(info.WordBreakCount(), 2);
    EXPECT_THROW(TLineInfo().SetWordBreaks(1, 3), Exception);
}

TEST(LineInfo, HeightsAndWidthsGrowWithZerosAndSum)
{
    TLineInfo info;
    info.SetHeights(0, 16);
    EXPECT_EQ(info.Heights(3), 0);
    // Writing index 3 fills 1 and 2 with zeros, so the height is 16 + 0 + 0 + 18 = 34.
    info.SetHeights(3, 18);
    EXPECT_EQ(info.HeightCount(), 4);
    EXPECT_EQ(info.Heights(1), 0);
    EXPECT_EQ(info.Heights(2), 0);
    EXPECT_EQ(info.Height(), 34);
    info.SetWidths(0, 120);
    info.SetWidths(2, 300);
    // Width is the widest sub-line, not a sum.
    EXPECT_EQ(info.Width(), 300);
    info.Clear();
    EXPECT_EQ(info.Height(), 0);
    EXPECT_EQ(info.Width(), 0);
    EXPECT_EQ(info.WordBreaks(0), -1);
}

TEST(LineInfo, HiddenByTheRendererStaysHidden)
{
    TLineInfo info;
    info.SetRendererHidden(true);
    // Two separate flags feed Hidden, and either one is enough, so clearing this one doesn't
    // reveal the line.
    info.SetHidden(false);
    EXPECT_TRUE(info.Hidden());
    info.SetRendererHidden(false);
    EXPECT_FALSE(info.Hidden());
    info.SetHidden(true);
    EXPECT_TRUE(info.Hidden());
    info.Clear(); // flags survive a clear
    EXPECT_TRUE(info.Hidden());
}

} // namespace
