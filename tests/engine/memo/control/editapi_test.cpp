/*
 * Drives a memo through a message-style edit interface and checks the numbers that come back
 * together with the state the memo is left in. A test builds a TMemoView, wraps its Memo in an
 * EditApi, calls the api and then reads the memo directly, so an answer and its effect are checked
 * apart. Offsets count characters from 0 with a line break as one, and line numbers mean visual
 * lines, so a wrapped line counts once per sub-line. Where a call has both a packed 16-bit form
 * and a wide form, the two are checked side by side.
 */
#include "engine/memo/control/editapi.h"

#include "engine/memo/layout/lineinfo.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using M = TCustomSyntaxMemo;

// Lines "line0".."line<N-1>", LF separated: line i starts at offset 6 * i.
QString NumberedLines(int N)
{
    QStringList lines;
    for (int i = 0; i < N; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

QPoint Selection(const M &m)
{
    // Start and end, not start and length, so that one comparison covers what setSel was given.
    return {m.SelStart(), m.SelStart() + m.SelLength()};
}

TEST(EditApi, GetSelPacksBelowTheWordLimitOnly)
{
    // Longer than 16 bits can count, so the end of a full selection cannot be packed and the
    // answer is -1; the two out parameters still get the full values.
    TMemoView v(QString(70000, QLatin1Char('x')));
    EditApi api(v.Memo);
    v.Memo.SelectAll();
    int start = -9, end = -9;
    EXPECT_EQ(api.getSel(&start, &end), -1);
    EXPECT_EQ(QPoint(start, end), QPoint(0, 70000));

    // SetSelection takes a length, so the start is subtracted to put the end exactly on 0xFFFF,
    // the last value that packs.
    v.Memo.SetSelection(3, 0xFFFF - 3);
    // The end goes in the high word and the start in the low one, giving 0xFFFF0003. The shift is
    // done in 64 bits because that value does not fit a positive int and could otherwise be
    // confused with a negative answer.
    EXPECT_EQ(api.getSel(nullptr, nullptr), (int64_t(0xFFFF) << 16) | 3)
        << "an end of 0xFFFF still packs, and is no -1";
    v.Memo.SetSelection(3, 0x10000 - 3);
    EXPECT_EQ(api.getSel(nullptr, &end), -1);
    EXPECT_EQ(end, 0x10000);
    int min = 0, max = 0;
    // The wide form has no such limit and reports the end of 0x10000 as it is.
    api.exGetSel(&min, &max);
    EXPECT_EQ(QPoint(min, max), QPoint(3, 0x10000));
}

TEST(EditApi, SetSelOrdersItsEnds)
{
    const struct
    {
        const char *Label;
        int Start, End;
        QPoint Selected; // start, end
        int Caret;
    } cases[] = {
        {"0, -1 selects all", 0, -1, {0, 35}, 2},
        {"forward", 4, 10, {4, 10}, 10},
        {"backward selects the same run", 10, 4, {4, 10}, 10},
        {"a start of -1 never comes first: nothing selected", -1, 5, {2, 2}, 2},
        {"past the text is clamped", 30, 500, {30, 35}, 35},
        {"empty: the caret goes there", 7, 7, {7, 7}, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(NumberedLines(6));
        EditApi api(v.Memo);
        // The caret starts at 2, away from the ends the cases ask for. A case that selects nothing
        // then shows as {2, 2}, and selecting all is seen to leave the caret where it was.
        v.Memo.SetCaretStrPos(2);
        api.setSel(c.Start, c.End);
        EXPECT_EQ(Selection(v.Memo), c.Selected);
        EXPECT_EQ(v.Memo.CaretStrPos(), c.Caret);
    }
}

TEST(EditApi, ScrollAnswersTheLinesMoved)
{
    TMemoView v(NumberedLines(100), 40, 10);
    EditApi api(v.Memo);
    const struct
    {
        // The steps share one view, and each starts from the line the previous one reached: 0, 10,
        // 11, then a page up back to 1. The result is 0x10000 plus the number of lines moved,
        // without a sign for the direction; an unknown action gives plain 0 and leaves the view
        // alone.
        int Action, Result, FirstLine;
    } steps[] = {
        {0, 0x10000, 0},       // a line up at the top moves nothing
        {3, 0x10000 + 10, 10}, // a page down
        {1, 0x10000 + 1, 11},
        {2, 0x10000 + 10, 1},
        {4, 0, 1}, // no such action
        {-1, 0, 1},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(api.scroll(s.Action), s.Result) << s.Action;
        EXPECT_EQ(api.getFirstVisibleLine(), s.FirstLine) << s.Action;
    }
    EXPECT_EQ(api.lineScroll(2, 20), 1);
    EXPECT_EQ(api.getFirstVisibleLine(), 21);
    EXPECT_EQ(v.Memo.ScrollPosX(), 2);
    // Both directions stop at zero: 2 - 5 columns ends at 0, not at -3.
    api.lineScroll(-5, -1000000);
    EXPECT_EQ(api.getFirstVisibleLine(), 0);
    EXPECT_EQ(v.Memo.ScrollPosX(), 0);
}

// "aaaa bbbb cccc dddd eeee" wrapped at ten columns: "aaaa bbbb ", "cccc dddd ", "eeee"
// (offsets 0, 10, 20), then "x" at offset 25.
struct TWrapped : TMemoView
{
    TWrapped() : TMemoView(QStringLiteral("aaaa bbbb cccc dddd eeee\nx"), 10)
    {
        Memo.SetWordWrap(true);
    }
};

TEST(EditApi, WrappedLinesCountTheirSubLines)
{
    TWrapped v;
    EditApi api(v.Memo);
    // Every number below rests on this wrapping, so the test stops here if it differs. Three
    // sub-lines and the line "x" make the count of 4.
    ASSERT_EQ(v.Memo.GetLineInfo(0)->LineCount(), 3);
    EXPECT_EQ(api.getLineCount(), 4);
    const struct
    {
        int Offset, Visual, Length;
    } offsets[] = {
        {0, 0, 10},
        {9, 0, 10},
        {10, 0, 10},
        {11, 1, 10},
        {20, 1, 10},
        {21, 2, 4},
        {25, 3, 1},
        {26, 3, 0}, // the end of the text has no length
        {500, 3, 0},
    };
    for (const auto &c : offsets) {
        EXPECT_EQ(api.lineFromChar(c.Offset), c.Visual) << c.Offset;
        EXPECT_EQ(api.exLineFromChar(c.Offset), c.Visual) << c.Offset;
        EXPECT_EQ(api.lineLength(c.Offset), c.Length) << c.Offset;
    }
    // The loop runs two lines past the last one to show that they answer -1.
    const int starts[] = {0, 10, 20, 25, -1, -1};
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(api.lineIndex(line), starts[line]) << line;
    EXPECT_EQ(api.lineIndex(-2), -1);

    // Passing -1 asks about the caret: offset 14 lies on the sub-line that starts at 10.
    v.Memo.SetCaretStrPos(14);
    EXPECT_EQ(api.lineFromChar(-1), 1) << "the caret's visual line";
    EXPECT_EQ(api.lineIndex(-1), 10);
    // Selection 12..22 lies on visual lines 1 and 2 (10..24): 14 characters, 10 selected.
    v.Memo.SetSelection(12, 10);
    EXPECT_EQ(api.lineLength(-1), 4);
    EXPECT_EQ(api.exSetSel(21, 23), 2);
}

TEST(EditApi, LineIndexOfAnEmptyText)
{
    TMemoView v {QString()};
    EditApi api(v.Memo);
    // An empty text counts as one line, yet that line has no index.
    EXPECT_EQ(api.lineIndex(0), -1);
    EXPECT_EQ(api.lineIndex(-1), -1);
    EXPECT_EQ(api.getLineCount(), 1);
    EXPECT_EQ(api.lineLength(0), 0);
}

TEST(EditApi, BuffersAreWrittenWithinTheirCapacity)
{
    TWrapped v;
    EditApi api(v.Memo);
    const struct
    {
        const char *Label;
        int Line, Capacity, Result;
        QString Written; // then the sentinel follows
    } lines[] = {
        {"whole sub-line", 1, 40, 10, QStringLiteral("cccc dddd ")},
        {"cut to the capacity", 0, 4, 4, QStringLiteral("aaaa")},
        {"capacity 0 writes nothing", 0, 0, 0, {}},
        {"negative capacity", 0, -3, 0, {}},
        {"last line", 3, 40, 1, QStringLiteral("x")},
        {"past the text", 4, 40, 0, {}},
        {"negative line", -1, 40, 0, {}},
    };
    for (const auto &c : lines) {
        SCOPED_TRACE(c.Label);
        // The buffer is larger than any capacity used and filled with a sentinel, so one character
        // too many, a terminator included, shows up right behind the expected text.
        std::array<QChar, 48> buffer;
        buffer.fill(QLatin1Char('#'));
        EXPECT_EQ(api.getLine(c.Line, buffer.data(), c.Capacity), c.Result);
        EXPECT_EQ(QString(buffer.data(), c.Written.size() + 1), c.Written + QLatin1Char('#'));
    }
    EXPECT_EQ(api.getLine(0, nullptr, 10), 0);

    const struct
    {
        // Unlike getLine, getText ends its text with a null that takes up capacity but is not
        // counted in the result: a capacity of 5 gives four characters and returns 4, a capacity
        // of 1 gives only the null and returns 0.
        int Capacity, Result;
        QString Written;
    } texts[] = {
        {0, 0, {}},
        {1, 0, QString(QChar(0))},
        {5, 4, QStringLiteral("aaaa") + QChar(0)},
        {40, 26, QStringLiteral("aaaa bbbb cccc dddd eeee\nx") + QChar(0)},
    };
    for (const auto &c : texts) {
        std::array<QChar, 48> buffer;
        buffer.fill(QLatin1Char('#'));
        EXPECT_EQ(api.getText(buffer.data(), c.Capacity), c.Result) << c.Capacity;
        EXPECT_EQ(QString(buffer.data(), c.Written.size() + 1), c.Written + QLatin1Char('#'))
            << c.Capacity;
    }
    EXPECT_EQ(api.getText(nullptr, 10), 0);
    EXPECT_EQ(api.getTextLength(), 26);
}

TEST(EditApi, PointsAndOffsetsInBothForms)
{
    TWrapped v;
    EditApi api(v.Memo);
    const int cw = v.Cell.width(), ch = v.Cell.height(), left = v.Left();
    const struct
    {
        // Offset 13 is column 3 of the sub-line starting at 10; 26, the end of the text, is column
        // 1 behind "x" and still has a position.
        int Offset;
        QPoint Cell; // column, row of the view
        int Visual;
    } cases[] = {{0, {0, 0}, 0}, {13, {3, 1}, 1}, {22, {2, 2}, 2}, {26, {1, 3}, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Offset);
        const QPoint pixel(left + c.Cell.x() * cw, c.Cell.y() * ch);
        // The packed form holds y in the high word and x in the low one.
        EXPECT_EQ(api.posFromChar(c.Offset), (pixel.y() << 16) | pixel.x());
        QPoint p(-1, -1);
        EXPECT_TRUE(api.posFromChar(&p, c.Offset));
        EXPECT_EQ(p, pixel);
        // One pixel inside the cell, so that the hit does not depend on which cell owns the shared
        // border.
        EXPECT_EQ(api.charFromPos(pixel + QPoint(1, 1)), c.Offset);
        EXPECT_EQ(api.charFromPos(pixel.x() + 1, pixel.y() + 1), (c.Visual << 16) | c.Offset);
    }
    // 27 is one past the end. The failing call must leave the caller's point as it was.
    QPoint untouched(-7, -7);
    EXPECT_EQ(api.posFromChar(27), -1);
    EXPECT_EQ(api.posFromChar(-1), -1);
    EXPECT_FALSE(api.posFromChar(&untouched, 27));
    EXPECT_EQ(untouched, QPoint(-7, -7));
    EXPECT_FALSE(api.posFromChar(nullptr, 0));
    EXPECT_EQ(api.charFromPos(QPoint(left + 30 * cw, 30 * ch)), 26) << "below the text";
}

TEST(EditApi, TabStopsAreReplacedInOrder)
{
    const struct
    {
        // A stop that does not lie beyond the one before it is dropped, so 4, 4, 0, -2, 12 leaves
        // 4 and 12. The empty case follows a filled one and shows that the old list is replaced,
        // not added to.
        std::vector<int> Stops;
        QString List;
    } cases[] = {
        {{4, 8}, QStringLiteral("4 8")},
        {{}, QString()},
        {{4, 4, 0, -2, 12}, QStringLiteral("4 12")},
    };
    TMemoView v(QStringLiteral("a\tb"));
    EditApi api(v.Memo);
    for (const auto &c : cases) {
        EXPECT_EQ(api.setTabStops(c.Stops), -1);
        EXPECT_EQ(v.Memo.TabList()->AsString(), c.List);
    }
    api.setTabStops(std::vector<int> {4, 8});
    // Position 2 is the "b": the tab after "a" reaches to the first stop, column 4.
    EXPECT_EQ(v.Memo.LinesPosToLog(QPoint(2, 0)).x(), 4) << "the new stops are in force";
}

TEST(EditApi, SetTextStartsOverAndFlagsAreSet)
{
    TMemoView v(NumberedLines(20));
    EditApi api(v.Memo);
    // An edit, a caret and a selection are put in place first, since otherwise the checks for
    // their reset would pass without setText doing anything.
    v.Memo.ReplaceText(0, 0, QStringLiteral("x"));
    ASSERT_FALSE(v.Memo.Lines()->UndoList().empty());
    v.Memo.SetCaretPos(QPoint(3, 12));
    v.Memo.SetSelection(20, 30);
    api.setText(QStringLiteral("new\ntext"));
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("new\ntext"));
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0));
    EXPECT_FALSE(v.Memo.HaveSelection());
    EXPECT_EQ(Selection(v.Memo), QPoint(0, 0));
    EXPECT_TRUE(v.Memo.Lines()->UndoList().empty()) << "no record of the old text is left";

    api.setModify(true);
    EXPECT_TRUE(api.getModify());
    api.setModify(false);
    EXPECT_FALSE(api.getModify());

    api.setReadOnly(true);
    EXPECT_TRUE(v.Memo.ReadOnly());
    api.setReadOnly(false);
    EXPECT_FALSE(v.Memo.ReadOnly());
}

TEST(EditApi, ReplaceSelTypesThroughTheControl)
{
    TMemoView v(QStringLiteral("hello world"));
    EditApi api(v.Memo);
    api.setSel(0, 5);
    api.replaceSel(QStringLiteral("bye"));
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye world"));
    // In "bye world" 3 to 9 is the space and the word, so clear leaves "bye", and a single undo
    // brings back just that part.
    api.setSel(3, 9);
    api.clear();
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye"));

    EXPECT_TRUE(api.canUndo());
    EXPECT_TRUE(api.undo());
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye world"));
    EXPECT_TRUE(api.canRedo());
    EXPECT_TRUE(api.redo());
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye"));
    api.emptyUndoBuffer();
    EXPECT_FALSE(api.canUndo());
    // With the records gone undo reports failure and the text stays.
    EXPECT_FALSE(api.undo());
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye"));

    api.setReadOnly(true);
    // The whole text is selected, so an edit let through by mistake would be sure to show.
    api.setSel(0, 3);
    api.replaceSel(QStringLiteral("refused"));
    api.clear();
    EXPECT_EQ(v.Memo.Lines()->Text(), QStringLiteral("bye"));
}

} // namespace
