/*
 * Checks caret movement by words and the memo properties whose setters change more than their own
 * value. Word jumps are written as marked text, where '|' is the caret before and after, and are
 * run both directly and through the matching command. The property tests set up a state that the
 * setter has to disturb, call it, and read the caret, selection, folds or margins afterwards.
 * Several of them build on the state left by the lines above, so their order matters.
 */
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/margins.h"
#include "tests/engine/memo/input/markedview.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// A jump to the right leaves the current run of word or punctuation characters and then passes
// blanks, line breaks and indentation. From "ab|c  def" it skips "c" and both blanks and stops
// before "def". A jump to the left passes blanks first and then goes to the start of the run
// before them.
TEST(WordJump, StopsByClassOfCharacter)
{
    const struct
    {
        const char *Label;
        const char *Before;
        bool Next;
        const char *After;
    } cases[] = {
        {"right from inside a word", "ab|c  def", true, "abc  |def"},
        {"left back over the blanks", "abc  |def", false, "|abc  def"},
        {"left from inside a word", "ab|c", false, "|abc"},
        {"left from blanks", "ab  |", false, "|ab  "},
        {"right past the break and the indentation", "abc|\n    def", true, "abc\n    |def"},
        {"left at the start stays", "|abc", false, "|abc"},
        {"right at the end stays", "abc|", true, "abc|"},
        {"a punctuation run is one stop", "a|:=b", true, "a:=|b"},
        {"from a word to punctuation", "|a:=b", true, "a|:=b"},
        {"underscore and at sign are word", "|a_b@c d", true, "a_b@c |d"},
        {"typographic quotes and dashes are punctuation", "|\u201c\u2014ab", true,
            "\u201c\u2014|ab"},
        {"a tab is a blank", "|ab\t\tc", true, "ab\t\t|c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.Memo.WordJump(c.Next);
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(c.After));
        // The word commands go the same way.
        TMarkedView w(c.Before);
        // Command 6 jumps right and 5 left. A second view is used because the caret of the first
        // one has already moved.
        w.Memo.ExecCommand(c.Next ? 6 : 5);
        EXPECT_EQ(Shown(w.Memo), QString::fromUtf8(c.After));
    }
}

TEST(WordJump, WordCharacterTestLeavesWordMovementAlone)
{
    TMarkedView v("|a:b c");
    M &m = v.Memo;
    EXPECT_FALSE(m.IsWordChar(u':'));
    // IsWord arrives with the memo's own verdict, so characters the handler does not touch keep
    // it. Here ':' joins the words and 'b' leaves them.
    m.OnCheckChar = [](QObject *, ushort C, bool &IsWord) {
        if (C == u':')
            IsWord = true;
        else if (C == u'b')
            IsWord = false;
    };
    EXPECT_TRUE(m.IsWordChar(u':'));
    EXPECT_FALSE(m.IsWordChar(u'b'));
    int first = 0, last = 0;
    // The range from offset 0 takes in "a:" and ends at 2, before the excluded 'b'. The jump from
    // the same place still stops at 1, because it goes on treating ':' as punctuation.
    m.WordRangeAtPos(QPoint(0, 0), first, last);
    EXPECT_EQ(last, 2) << "word selection asks the test";
    EXPECT_EQ(m.DoWordJumpPos(0, true), 1) << "word movement does not";
}

TEST(TextProperties, WritersWithSideEffects)
{
    TMemoView v(TenLines());
    M &m = v.Memo;

    QRect block;
    // setCoords stores the corners as given, with left 5 beyond right 1 and top 3 below bottom 0.
    // Ordering them is left to SetSelRect.
    block.setCoords(5, 3, 1, 0);
    m.SetSelRect(block);
    EXPECT_EQ(m.SelRect(), QRect(QPoint(1, 0), QPoint(5, 3))) << "put in order";
    EXPECT_EQ(m.SelectMode(), M::msColumn);

    int changed = 0;
    // Connected only after the block was selected, so the single call counted comes from changing
    // the default mode.
    m.OnSelectionChanged = [&](QObject *) { ++changed; };
    m.SetSelectModeDefault(M::msNone);
    EXPECT_EQ(m.SelectModeDefault(), M::msNormal);
    EXPECT_EQ(changed, 1);

    m.SetCaretPos(QPoint(4, 2));
    m.SetCurrentLine(7);
    EXPECT_EQ(m.CaretPos(), QPoint(4, 7)) << "the column is kept";
    m.SetCurrentLine(10);
    m.SetCurrentLine(-1);
    EXPECT_EQ(m.CurrentLine(), 7) << "lines outside the text are ignored";

    m.SetTopLine(5);
    m.SetMultiLine(false);
    EXPECT_EQ(m.CaretPos(), QPoint(4, 0));
    EXPECT_EQ(m.TopLine(), 0);

    m.SetText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(m.Text(), QStringLiteral("one\ntwo"));

    EXPECT_GT(m.TextMargins()->Count(), 0);
    m.TextMargins()->Clear();
    m.SetRightMargin(40);
    EXPECT_EQ(m.RightMargin(), 0) << "no margin, nothing to set";
    EXPECT_FALSE(m.ShowRightMargin());
}

TEST(TextProperties, FoldingSwitchedBackOnTakesTheCaretOutOfAFold)
{
    TMemoView v(TenLines());
    M &m = v.Memo;
    m.SetSelection(m.CaretPosToStrPos(QPoint(0, 2)), 30, true);
    m.ExecCommand(525);
    ASSERT_EQ(m.Collapsed()->Count(), 1);
    m.SetDisableFolding(true);
    m.SetCaretPos(QPoint(3, 3));
    EXPECT_EQ(m.CaretPos(), QPoint(3, 3)) << "folds do not hold while disabled";
    m.SetDisableFolding(false);
    // Only leaving the hidden line is required; where the caret goes is not fixed here.
    EXPECT_NE(m.CaretPos().y(), 3) << "the caret left the hidden line";
}

TEST(TextProperties, OwnedObjectsAreCopied)
{
    TMemoView source {QString()}, target {QString()};
    source.Memo.SetRightMargin(33);
    source.Memo.TextMargins()->SetAbsolutePos(true);
    // The setter takes over the contents of the passed object. Each memo keeps its own margins, so
    // a later change to one does not reach the other.
    target.Memo.SetTextMargins(source.Memo.TextMargins());
    EXPECT_EQ(target.Memo.RightMargin(), 33);
    EXPECT_TRUE(target.Memo.TextMargins()->AbsolutePos());
    EXPECT_NE(target.Memo.TextMargins(), source.Memo.TextMargins()) << "copied, not shared";
}

} // namespace
