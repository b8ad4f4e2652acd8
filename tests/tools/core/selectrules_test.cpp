#include "tools/core/linetools.h"
#include "tools/core/selectrules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// "|" marks the caret in the text; the text without it and the caret's offset.
std::pair<QString, int> Caret(const char *Marked)
{
    QString text = QString::fromUtf8(Marked);
    const int at = int(text.indexOf(u'|'));
    text.remove(at, 1);
    return {text, at};
}

TEST(SelectRules, EnclosingBracketIsTheInnermostOpenOne)
{
    const struct
    {
        const char *Text;
        int Expected;
    } cases[] = {
        {"a(b|c)d", 1},
        {"f(x[1|], y)", 3},
        {"f(x[1], |y)", 1},  // "[1]" is closed before the caret
        {"{a(b)c[d]|e}", 0}, // closed pairs of every kind are skipped
        {"a)b(c|", 3},       // a stray closing bracket before the opening one
        {"abc|", -1},        // no bracket
        {"(a)|", -1},        // closed before the caret
        {"|(a)", -1},        // nothing before the caret
        {"((a)|b", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const auto [text, caret] = Caret(c.Text);
        EXPECT_EQ(EnclosingBracket(text, caret), c.Expected);
    }
}

TEST(SelectRules, MatchingBracketCountsTheSamePairOnly)
{
    const struct
    {
        const char *Text;
        int Pos;
        int Expected;
    } cases[] = {
        {"a(bc)d", 1, 4}, {"a(bc)d", 4, 1}, {"((a)(b))", 0, 7}, {"((a)(b))", 4, 6},
        {"((a)(b))", 7, 0}, {"(a]b)", 0, 4}, // another kind is ignored
        {"([)]", 0, 2},                      // ... even when it crosses
        {"(ab", 0, -1},                      // no partner before the end
        {"ab)", 2, -1},                      // nor before the start
        {"abc", 1, -1},                      // not a bracket
        {"abc", 5, -1},                      // outside the text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.Pos));
        EXPECT_EQ(MatchingBracket(QString::fromUtf8(c.Text), c.Pos), c.Expected);
    }
}

TEST(SelectRules, ParagraphIsTheRunOfNonBlankLines)
{
    const QStringList lines = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral(" \t"),
        QStringLiteral("three"), QString(), QStringLiteral("four"), QStringLiteral("five")};
    const auto blank = [&lines](int Line) { return IsBlankLine(lines[Line]); };
    const struct
    {
        int Line;
        bool Found;
        int First, Last;
    } cases[] = {
        {0, true, 0, 1},
        {1, true, 0, 1},
        {2, false, 0, 0}, // a blank line: nothing
        {3, true, 3, 3},
        {4, false, 0, 0},
        {6, true, 5, 6}, // runs to the last line of the text
        {7, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        int first = -1, last = -1;
        ASSERT_EQ(ParagraphLines(int(lines.size()), c.Line, blank, first, last), c.Found);
        if (c.Found) {
            EXPECT_EQ(first, c.First);
            EXPECT_EQ(last, c.Last);
        }
    }
    EXPECT_TRUE(IsBlankLine(QString::fromUtf8("\x01 \x1f")));
    EXPECT_FALSE(IsBlankLine(QStringLiteral(" x ")));
}

// n below 1 counts as 1, as a text that is not a number does.
TEST(SelectRules, CaretLineStepIsAtLeastOne)
{
    const struct
    {
        const char *Typed;
        int Expected;
    } cases[] = {{"3", 3}, {" 2 ", 2}, {"1", 1}, {"0", 1}, {"-4", 1}, {"abc", 1}, {"", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        EXPECT_EQ(CaretLineStep(QString::fromUtf8(c.Typed)), c.Expected);
    }
}

TEST(SelectRules, CaretIndexesArePaddedToTheCountsWidth)
{
    EXPECT_EQ(CaretIndexWidth(9), 1);
    EXPECT_EQ(CaretIndexWidth(10), 2);
    EXPECT_EQ(CaretIndexWidth(1000000), 7);
    const struct
    {
        const char *Line;
        std::vector<TCaretIndex> Carets;
        int Width;
        const char *Expected;
    } cases[] = {
        // Two carets at columns 2 and 5 of the line as it was.
        {"abcdefg", {{2, 1}, {5, 2}}, 1, "ab1cde2fg"},
        {"abcdefg", {{5, 2}, {2, 1}}, 1, "ab1cde2fg"}, // any order
        {"abc", {{0, 7}}, 2, "07abc"},
        // Beyond the end: appended, the line not padded.
        {"ab", {{6, 3}}, 2, "ab03"},
        {"ab", {{6, 4}, {4, 3}}, 1, "ab34"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        EXPECT_EQ(NumberedLine(QString::fromUtf8(c.Line), c.Carets, c.Width),
            QString::fromUtf8(c.Expected));
    }
}

TEST(SelectRules, GotoRequestReadsThePositionFirst)
{
    const struct
    {
        const char *Line, *Char, *Position;
        bool ByOffset;
        int Offset, LineIndex, Column;
    } cases[] = {
        {"5", "3", "0", false, 0, 4, 3},
        {"5", "3", "", false, 0, 4, 3},
        {"5", "3", " ", false, 0, 4, 3},
        {"5", "3", "12", true, 12, 0, 0},
        {"5", "3", "x", true, 0, 0, 0}, // a position that is not a number counts as 0
        {"a", "b", "0", false, 0, -1, 0},
        {"0", "0", "0", false, 0, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Line) + "/" + c.Char + "/" + c.Position);
        const TGotoRequest r = GotoRequest(
            QString::fromUtf8(c.Line), QString::fromUtf8(c.Char), QString::fromUtf8(c.Position));
        EXPECT_EQ(r.ByOffset, c.ByOffset);
        EXPECT_EQ(r.Offset, c.Offset);
        if (!c.ByOffset) {
            EXPECT_EQ(r.Line, c.LineIndex);
            EXPECT_EQ(r.Column, c.Column);
        }
    }
}

// A place beyond the text goes to the nearest place in it.
TEST(SelectRules, GotoPlacesAreKeptInsideTheText)
{
    EXPECT_EQ(ClampOffset(50, 10), 10);
    EXPECT_EQ(ClampOffset(-3, 10), 0);
    EXPECT_EQ(ClampOffset(4, 10), 4);
    const int lengths[] = {3, 7, 0};
    const auto length = [&lengths](int Line) { return lengths[Line]; };
    const struct
    {
        int Line, Column, ExpectedLine, ExpectedColumn;
    } cases[] = {{1, 4, 1, 4}, {9, 2, 2, 0}, {1, 99, 1, 7}, {-1, 2, 0, 2}, {0, -5, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Line) + ":" + std::to_string(c.Column));
        int line = c.Line, column = c.Column;
        ClampLineColumn(line, column, 3, length);
        EXPECT_EQ(line, c.ExpectedLine);
        EXPECT_EQ(column, c.ExpectedColumn);
    }
}

// Marks are kept in the order they were set, not in text order.
TEST(SelectRules, MarkWalkFollowsTheSettingOrder)
{
    const QList<int> marks = {80, 20, 50}; // set on the lines at 80, then 20, then 50
    EXPECT_EQ(NextMarkIndex(marks, 0), 0); // the first entry after the line: 80
    EXPECT_EQ(NextMarkIndex(marks, 30), 0);
    EXPECT_EQ(NextMarkIndex(marks, 80), -1);
    EXPECT_EQ(NextMarkIndex({}, 0), -1);
    EXPECT_EQ(PreviousMarkIndex(marks, 10), 0);  // entry 1 (20) is not below 10: entry 0
    EXPECT_EQ(PreviousMarkIndex(marks, 40), 1);  // entry 2 (50): entry 1
    EXPECT_EQ(PreviousMarkIndex(marks, 60), -1); // none at or after the line: the caret stays
    EXPECT_EQ(PreviousMarkIndex({20}, 0), -1);
}

TEST(SelectRules, RangeUnionSpansBoth)
{
    EXPECT_EQ(RangeUnion(5, 3, 2, 0), std::make_pair(2, 6));
    EXPECT_EQ(RangeUnion(5, 3, 12, 0), std::make_pair(5, 7));
    EXPECT_EQ(RangeUnion(5, 3, 6, 1), std::make_pair(5, 3));
}

} // namespace
