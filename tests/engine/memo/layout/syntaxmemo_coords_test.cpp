#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/text/styles/styles.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

namespace {

TEST(Coordinates, LogicalColumnsExpandTabsBothWays)
{
    TMemoView v(QStringLiteral("ab\tc\nabcdefgh\tx\n\tx\nabcdefg\t\tx\nabc"));
    TCustomSyntaxMemo &m = v.Memo;
    const struct
    {
        const char *Label;
        bool ZeroTabs;
        QPoint Caret; // caret position
        int Logical;  // its logical column
    } cases[] = {
        {"after the tab", false, {3, 0}, 8},
        {"past the line end", false, {7, 4}, 7},
        {"tab on a stop after a letter", false, {9, 1}, 16},
        {"tab on a stop after a letter, zero-width", true, {9, 1}, 8},
        {"tab at the line start always advances", true, {1, 2}, 8},
        {"tab after a tab always advances", true, {9, 3}, 16},
        {"outside the text", false, {5, 9}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        m.SetOptionsEx(c.ZeroTabs ? m.OptionsEx() | TCustomSyntaxMemo::soAllowZeroTab
                                  : m.OptionsEx() & ~TCustomSyntaxMemo::soAllowZeroTab);
        EXPECT_EQ(m.LinesPosToLog(c.Caret), QPoint(c.Logical, c.Caret.y()));
        EXPECT_EQ(m.LogToLinesPos(QPoint(c.Logical, c.Caret.y())), c.Caret);
    }
    m.SetOptionsEx(m.OptionsEx() & ~TCustomSyntaxMemo::soAllowZeroTab);
    // Inside a tab maps to the tab; past the end, one column per position.
    EXPECT_EQ(m.LogToLinesPos(QPoint(5, 0)), QPoint(2, 0));
    EXPECT_EQ(m.LogToLinesPos(QPoint(12, 0)), QPoint(7, 0));
    EXPECT_EQ(m.NextTabPos(3, 1), 8);
}

// Six lines: line 1 wraps into three sub-lines of ten columns, a fold on line 2 hides 3 and 4.
struct TFoldedWrapped : TMemoView
{
    TFoldedWrapped()
        : TMemoView(QStringLiteral("abc\naaaa bbbb cccc dddd eeee\nfold {\nx\n}\nend"), 10)
    {
        Memo.SetWordWrap(true);
        const int start = Memo.CaretPosToStrPos(QPoint(5, 2));
        auto fold
            = std::make_unique<TCollapsedRange>(2, start, Memo.CaretPosToStrPos(QPoint(1, 4)), 3);
        fold->SetColText(QStringLiteral("{...}"));
        Memo.Collapsed()->Add(std::move(fold));
        Memo.CalcLineCount(true);
    }
};

TEST(Coordinates, VisualLinesCountSubLinesAndSkipFolds)
{
    TFoldedWrapped v;
    TCustomSyntaxMemo &m = v.Memo;
    ASSERT_EQ(m.GetLineInfo(1)->LineCount(), 3);
    EXPECT_EQ(m.LineCount(), 6);
    const struct
    {
        int Line, Sub, Visual;
    } toVisual[] = {{0, 0, 0}, {1, 2, 3}, {1, 7, 1}, {2, 0, 4}, {5, 0, 5}, {-2, 0, 0}};
    for (const auto &c : toVisual)
        EXPECT_EQ(m.LineToLog(c.Line, c.Sub), c.Visual) << c.Line << "," << c.Sub;
    const struct
    {
        int Visual, Line, Sub;
    } fromVisual[] = {{-3, 0, 0}, {2, 1, 1}, {4, 2, 0}, {5, 5, 0}, {6, 6, 0}, {40, 6, 0}};
    for (const auto &c : fromVisual) {
        int line = -9, sub = -9;
        m.LogToLine(c.Visual, line, sub);
        EXPECT_EQ(QPoint(line, sub), QPoint(c.Line, c.Sub)) << c.Visual;
    }
    const struct
    {
        int Line;
        bool Grow;
        int Result;
    } skips[] = {{3, true, 5}, {4, false, 2}, {2, true, 2}, {6, true, 6}, {-1, false, -1}};
    for (const auto &c : skips)
        EXPECT_EQ(m.SkipInvisible(c.Line, c.Grow), c.Result) << c.Line << " " << c.Grow;
}

TEST(Coordinates, PixelsFollowWrappedAndFoldedLines)
{
    TFoldedWrapped v;
    TCustomSyntaxMemo &m = v.Memo;
    const int cw = v.Cell.width(), ch = v.Cell.height(), left = v.Left();
    int top = 0, bottom = 0;
    EXPECT_EQ(m.GetLineTop(1, top, bottom), 3 * ch);
    EXPECT_EQ(QPoint(top, bottom), QPoint(ch, 4 * ch));
    m.GetLineTop(5, top, bottom);
    EXPECT_EQ(top, 5 * ch);

    const struct
    {
        const char *Label;
        bool Virtual;
        QPoint Caret;
        QPoint Pixel; // top left of the caret's cell
    } cases[] = {
        {"first line", false, {3, 0}, {left + 3 * cw, 0}},
        {"second sub-line of a wrapped line", false, {12, 1}, {left + 2 * cw, 2 * ch}},
        {"last sub-line", false, {22, 1}, {left + 2 * cw, 3 * ch}},
        {"line after the fold", false, {1, 5}, {left + cw, 5 * ch}},
        {"virtual line below the text", true, {3, 8}, {left + 3 * cw, 8 * ch}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        m.SetOptionsEx(c.Virtual ? m.OptionsEx() | TCustomSyntaxMemo::soVirtualCaretPos
                                 : m.OptionsEx() & ~TCustomSyntaxMemo::soVirtualCaretPos);
        EXPECT_EQ(m.CaretToMouse(c.Caret.x(), c.Caret.y()), c.Pixel);
        EXPECT_EQ(m.MouseToCaret(c.Pixel.x() + 1, c.Pixel.y() + 1), c.Caret);
    }
    // Below the text without the virtual caret: the text end.
    m.SetOptionsEx(m.OptionsEx() & ~TCustomSyntaxMemo::soVirtualCaretPos);
    EXPECT_EQ(m.MouseToCaret(left + 3 * cw, 8 * ch + 1), QPoint(3, 5));

    // Scrolled to the second sub-line of line 1: the view starts there.
    m.SetScrollPosY(2);
    EXPECT_EQ(QPoint(m.TopLine(), m.TopSubLine()), QPoint(1, 1));
    EXPECT_EQ(m.TopLineY(), -ch);
    EXPECT_EQ(m.MouseToCaret(left + cw + 1, 1), QPoint(11, 1));
    int y = ch + 2;
    EXPECT_EQ(m.LineAtPos(y), 1);
    EXPECT_EQ(y, 2 * ch + 2);
}

TEST(Coordinates, SkipHiddenLeavesFoldLabelsAndHiddenText)
{
    TFoldedWrapped v;
    TCustomSyntaxMemo &m = v.Memo;
    // The fold starts at column 5 of line 2: past column 6 the caret is inside its label.
    EXPECT_EQ(m.SkipHidden(6, 2, true), QPoint(6, 2));
    EXPECT_EQ(m.SkipHidden(7, 2, true), QPoint(0, 5));
    EXPECT_EQ(m.SkipHidden(7, 2, false), QPoint(6, 2));
    EXPECT_EQ(m.SkipHidden(0, 3, true), QPoint(0, 5));
    EXPECT_EQ(m.SkipHidden(0, 4, false), QPoint(0, 2));

    // Characters 1 and 2 of line 0 are drawn hidden.
    TSyntaxFormat hidden;
    hidden.SetHidden(true);
    m.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &NextPos) {
        if (CurPos >= 1 && CurPos < 3)
            List.Add(&hidden, 1, 3);
        NextPos = CurPos < 1 ? 1 : (CurPos < 3 ? 3 : -1);
    };
    EXPECT_EQ(m.SkipHidden(1, 0, true), QPoint(3, 0));
    EXPECT_EQ(m.SkipHidden(2, 0, false), QPoint(0, 0));
    EXPECT_EQ(m.SkipHidden(3, 0, false), QPoint(3, 0));
}

TEST(Coordinates, EmptyTextMapsEverythingToTheStart)
{
    TMemoView v {QString()};
    EXPECT_EQ(v.Memo.CaretPosToStrPos(QPoint(5, 3)), 0);
    EXPECT_EQ(v.Memo.StrPosToCaretPos(7), QPoint(0, 0));
    EXPECT_EQ(v.Memo.MouseToCaret(v.Left() + 50, 200), QPoint(0, 0));
}

// A keystroke lays the changed line out once and finds the caret on it once: the caret update
// that ends the edit takes the point the scroll to the caret found. The point is the same as a
// fresh walk gives, and a selection or a scroll in between is walked again.
TEST(Coordinates, AKeystrokeWalksTheCaretLineOnceForTheCaret)
{
    const int length = 1500;
    TMemoViewOf<> v(QString(length, QLatin1Char('a')) + QStringLiteral("\nshort"), 40, 10,
        TCustomSyntaxMemo::ssBoth);
    v.Memo.SetCaretPos(QPoint(length, 0));
    const int64_t before = LineWalkChars;
    v.Memo.InsertText(QStringLiteral("b"));
    const int64_t walked = LineWalkChars - before;
    // The record (the whole line) and one walk to the caret, though typing at the right edge
    // scrolls the text sideways between the two; a second walk would pass 3500.
    EXPECT_GT(walked, length);
    EXPECT_LE(walked, 2 * (length + 1));
    const QPoint kept = v.Memo.CaretToMouse(length + 1, 0);
    v.Memo.ResetLineHeights(true);
    EXPECT_EQ(v.Memo.CaretToMouse(length + 1, 0), kept);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(length + 1, 0));
    // Inside a bracket, a selection made after the first answer is not given the kept point.
    v.Memo.BeginUpdate();
    v.Memo.CaretToMouse(length + 1, 0);
    v.Memo.SetSelection(0, 10);
    const int64_t mark = LineWalkChars;
    v.Memo.CaretToMouse(length + 1, 0);
    EXPECT_GT(LineWalkChars, mark);
    v.Memo.EndUpdate();
}

} // namespace
