/*
 * Checks where the caret lands and what becomes of the selection when it moves. The tests set
 * options first, then place the caret, with SetShiftDown around the moves that should extend a
 * selection and SetKeyNavigate around those that count as keys. Selections are read as a start and
 * a length, except column blocks, which are read as a rectangle. The select mode and options stay
 * in force from step to step, so the order of the steps within a test matters.
 */
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

TEST(Caret, PlacementIsClamped)
{
    const struct
    {
        const char *Label;
        M::TSyntaxMemoOptions Options;
        M::TSyntaxMemoOptionsEx OptionsEx;
        bool MultiLine;
        QPoint Asked, Placed;
    } cases[] = {
        {"negative", {}, {}, true, {-5, -1}, {0, 0}},
        {"kept in the text", M::soKeepCaretInText, {}, true, {40, 1}, {10, 1}},
        {"free column", {}, {}, true, {40, 1}, {40, 1}},
        {"free column, virtual", {}, M::soVirtualCaretPos, true, {40, 1}, {40, 1}},
        {"below the text", {}, {}, true, {2, 30}, {2, 9}},
        {"below the text, virtual", {}, M::soVirtualCaretPos, true, {2, 30}, {2, 30}},
        {"single line", {}, {}, false, {3, 5}, {3, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(TenLines(), 40, 40);
        // Options come before the caret, because they decide how the position is clamped when it
        // is set.
        v.Memo.SetOptions(c.Options);
        v.Memo.SetOptionsEx(c.OptionsEx);
        v.Memo.SetMultiLine(c.MultiLine);
        v.Memo.SetCaretPos(c.Asked);
        EXPECT_EQ(v.Memo.CaretPos(), c.Placed);
    }
}

TEST(Caret, SelectingMovesMakeTheThreeShapes)
{
    TMemoView v(QStringLiteral("ab\tcdef\n0123456789\nxy"));
    M &m = v.Memo;
    m.SetOptions(M::soEnableBlockSel);
    m.SetCaretPos(QPoint(1, 0));
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(4, 1));
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(1, 11));
    m.SetShiftDown(false);

    // Greedy line selections take the last line with its break.
    m.SetOptions(m.Options() | M::soGreedySelect);
    m.SetSelectMode(M::msLine);
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(8, 11)) << "the caret's line";
    m.SetOptions(m.Options() & ~M::soGreedySelect);
    m.SetCaretPos(QPoint(1, 0));
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(1, 1));
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(0, 8)) << "up to the caret's line";
    m.SetShiftDown(false);

    // A column block is held in logical columns: on line 0 its right edge, column 5, falls
    // inside the tab (columns 2 to 8), so the tab is not in it.
    m.SetSelectMode(M::msColumn);
    m.SetCaretPos(QPoint(1, 0));
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(5, 1));
    m.SetShiftDown(false);
    QRect expected;
    // setCoords takes the edges as they are, while the QRect constructor would take a width and a
    // height.
    expected.setCoords(1, 0, 5, 1);
    EXPECT_EQ(m.SelRect(), expected);
    // A block has no length in characters, so only HaveSelection tells that there is one.
    EXPECT_EQ(m.SelLength(), 0);
    EXPECT_TRUE(m.HaveSelection());
    const struct
    {
        QPoint Pos;
        bool In;
    } inside[] = {{{1, 0}, true}, {{2, 0}, false}, {{3, 0}, false}, {{0, 1}, false}, {{4, 1}, true},
        {{5, 1}, false}, {{1, 2}, false}};
    for (const auto &c : inside)
        EXPECT_EQ(m.PosInSelection(c.Pos), c.In) << c.Pos.x() << "," << c.Pos.y();
}

TEST(Caret, PlainMovesDropTheSelectionUnlessItPersists)
{
    for (const bool persistent : {false, true}) {
        SCOPED_TRACE(persistent);
        TMemoView v(TenLines());
        M &m = v.Memo;
        m.SetOptions(persistent ? M::soPersistentBlocks : M::TSyntaxMemoOptions());
        m.SetSelection(3, 4);
        EXPECT_EQ(m.CaretStrPos(), 7);
        m.SetKeyNavigate(true);
        // Even without a change of position the key counts as a plain move and drops the
        // selection, unless blocks persist.
        m.SetCaretPos(m.CaretPos()); // a key that goes nowhere
        EXPECT_EQ(m.HaveSelection(), persistent);
        m.SetCaretPos(QPoint(0, 5));
        m.SetKeyNavigate(false);
        EXPECT_EQ(m.HaveSelection(), persistent);
    }
}

TEST(Caret, SelectionRequests)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.SetCaretStrPos(2);
    m.SetSelection(10, 5, false);
    // The caret at 2 touches neither end of the new selection and goes to its end at 15. When it
    // already stands on an end, as at 10 below, it stays there.
    EXPECT_EQ(m.CaretStrPos(), 15);
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(10, 5));
    m.SetCaretStrPos(10);
    m.SetSelection(10, 5, false);
    EXPECT_EQ(m.CaretStrPos(), 10);

    m.SelectLines(3, 1000);
    EXPECT_EQ(m.CaretPos(), QPoint(0, 3));
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(33, m.TextLength() - 33));
    m.SelectLine(1);
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(11, 11));
    m.SelectLines(2, -1);
    EXPECT_EQ(m.SelStart(), 11) << "a negative last line changes nothing";

    m.SetSelectMode(M::msColumn);
    m.SelectAll();
    // Selecting all is a plain run of text, so it leaves column mode.
    EXPECT_EQ(m.SelectMode(), M::msNormal);
    EXPECT_EQ(QPoint(m.SelStart(), m.SelLength()), QPoint(0, m.TextLength()));
    EXPECT_EQ(m.CaretPos(), QPoint(0, 1)) << "the caret stays";

    m.ResetSelection();
    EXPECT_FALSE(m.HaveSelection());
    m.SetOptions(m.Options() & ~M::soEnableBlockSel);
    m.SetSelectMode(M::msColumn);
    // Without soEnableBlockSel the request for column mode is ignored and the mode stays normal.
    EXPECT_EQ(m.SelectMode(), M::msNormal);
    m.SetOptions(m.Options() | M::soEnableBlockSel | M::soGreedySelect);
    m.SetSelectMode(M::msColumn);
    EXPECT_EQ(m.SelectMode(), M::msColumn);
    EXPECT_TRUE(m.HaveSelection()) << "a greedy block starts one column wide";
    m.SetOptions(m.Options() & ~M::soGreedySelect);
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(0, 6));
    m.SetShiftDown(false);
    EXPECT_EQ(m.SelRect().left(), m.SelRect().right());
    EXPECT_FALSE(m.HaveSelection()) << "a block with no width selects nothing";
}

} // namespace
