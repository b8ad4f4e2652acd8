/*
 * Checks the operations that work on words, letter case, indentation and trailing blanks. Most
 * cases are table rows of marked text, with '|' for the caret and brackets for the selection or
 * range, which are loaded into a new view, changed by one call and rendered back for comparison.
 * Beside the text, the tests read the undo list: a change spanning several lines must form one
 * undo group, and a call that changes nothing must leave no record. Read-only memos are checked
 * separately and must keep their text.
 */
#include "tests/engine/memo/input/markedview.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// A number sign joins the word only before exactly three or six hex digits, when the caret is in
// or at the end of that word. So "#ff|00aa" gives the whole colour, while "#ab|cde" with five
// digits gives the digits alone. Blanks and brackets give an empty range at the caret.
TEST(Words, WordRangeAtPos)
{
    const struct
    {
        const char *Label, *Caret, *Range;
        bool ApostropheIsWord = false;
    } cases[] = {
        {"a run of operators", "a|+=b", "a[+=]b"},
        {"a run reaching both ends", "+|=", "[+=]"},
        {"the word under the caret", "foo b|ar baz", "foo [bar] baz"},
        {"the word ending at the caret", "abc| def", "[abc] def"},
        {"among blanks: empty at the caret", "ab  |  cd", "ab  []  cd"},
        {"a lone number sign is a run", "a|#abc", "a[#]abc"},
        {"six hex digits take the number sign", "x = #ff|00aa;", "x = [#ff00aa];"},
        {"three at the line start", "#a|bc x", "[#abc] x"},
        {"three at the line end, caret past it", "c #abc|", "c [#abc]"},
        {"five digits are no colour", "#ab|cde", "#[abcde]"},
        {"a word not starting with a hex digit", "#x|yz", "#[xyz]"},
        {"an empty line", "ab\n|\ncd", "ab\n[]\ncd"},
        {"a later line", "x\nab c|d", "x\nab [cd]"},
        {"no word character before", "(|(a", "([](a"},
        {"OnCheckChar widens the word", "don|'t", "[don't]", true},
        {"without it the word stops", "don|'t", "[don]'t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Caret);
        // The handler only adds the apostrophe and keeps the verdict it was given for other
        // characters, so "don't" becomes one word.
        if (c.ApostropheIsWord)
            v.Memo.OnCheckChar
                = [](QObject *, ushort C, bool &IsWord) { IsWord = IsWord || C == '\''; };
        int start = -1, end = -1;
        v.Memo.WordRangeAtPos(v.Memo.CaretPos(), start, end);
        // The -1 leaves the caret out of the rendering, so the expected strings hold only the
        // brackets.
        EXPECT_EQ(Mark(v.Text(), -1, start, end), QString::fromUtf8(c.Range));
        EXPECT_EQ(v.Memo.WordAtPos(v.Memo.CaretPos()), v.Text().mid(start, end - start));
    }

    TMemoView empty(QString {});
    // Values that no range could have, to show that the outputs are left untouched when the text
    // has no line. Callers have to initialise them.
    int start = -7, end = -7;
    empty.Memo.WordRangeAtPos(QPoint(0, 0), start, end);
    ASSERT_EQ(empty.Memo.Lines()->Count(), 0);
    EXPECT_EQ(QPoint(start, end), QPoint(-7, -7)) << "no line: nothing written";
}

// A caret inside the selected run moves to its end: "x wo|rd y" selects 2 to 6 and puts the caret
// at 6. A caret already at the start stays there, as in "x [|word] y".
TEST(Words, SelectWord)
{
    const struct
    {
        const char *Label, *Before, *After;
    } cases[] = {
        {"a gap of blanks", "ab \t| cd", "ab[ \t ]|cd"},
        {"a word from its start", "x |word y", "x [|word] y"},
        {"a word from its middle", "x wo|rd y", "x [word]| y"},
        {"a run of operators", "a |+= b", "a [|+=] b"},
        {"nothing to select: one step right", "(|(a", "((|a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.Memo.SelectWord();
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(c.After));
    }
}

// These two stop at line ends and pass over punctuation, unlike WordJump. In "  baz(x)" the next
// word after column 3 is the "x" at 6, beyond the bracket, and from column 5 of "foo bar" it is
// the line end at 7, not the word below.
TEST(Words, PrevAndNextWord)
{
    TMemoView v(QStringLiteral("foo bar\n  baz(x)\nq"));
    const struct
    {
        const char *Label;
        bool Next;
        // Points are column first, then line.
        QPoint From, To;
    } cases[] = {
        {"next: over the word and the gap", true, {0, 0}, {4, 0}},
        {"next: the last word runs to the line end", true, {5, 0}, {7, 0}},
        {"next: from the line end to the first word below", true, {7, 0}, {2, 1}},
        {"next: over punctuation", true, {3, 1}, {6, 1}},
        {"next: the end of the last line stays", true, {1, 2}, {1, 2}},
        {"next: past the last line", true, {0, 5}, {1, 2}},
        {"prev: back over the gap", false, {7, 0}, {4, 0}},
        {"prev: a word reaching the line start", false, {4, 0}, {0, 0}},
        {"prev: only blanks before: the line above", false, {2, 1}, {7, 0}},
        {"prev: the text start", false, {0, 0}, {0, 0}},
        {"prev: over punctuation", false, {8, 1}, {6, 1}},
        {"prev: past the last line", false, {0, 9}, {1, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Next ? v.Memo.NextWord(c.From) : v.Memo.PrevWord(c.From), c.To);
    }
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0)) << "nothing moves";

    TMemoView empty(QString {});
    // Without any line the answer is the origin, whatever point was passed in.
    EXPECT_EQ(empty.Memo.NextWord(QPoint(3, 3)), QPoint(0, 0));
    EXPECT_EQ(empty.Memo.PrevWord(QPoint(3, 3)), QPoint(0, 0));
}

// Title case raises a letter that follows a non-letter and lowers the others. In "x1y_z" the digit
// and the underscore both start a new word, which gives "X1Y_Z". Position and count are in
// characters, and a count beyond the end is cut: from 1 in "ab", a count of 10 reaches only the
// "b".
TEST(Words, ChangeCase)
{
    const struct
    {
        const char *Label, *Before;
        int Pos, Count;
        TChangeCase Oper;
        const char *After;
    } cases[] = {
        {"title", "hELLO wORLD", 0, 11, ccTitle, "Hello World"},
        {"title: letters after a digit start anew", "x1y_z", 0, 5, ccTitle, "X1Y_Z"},
        {"toggle", "aB", 0, 2, ccToggle, "Ab"},
        {"upper inside", "abc1", 1, 2, ccUpper, "aBC1"},
        {"lower, accents included", "ÉTÉ", 0, 3, ccLower, "été"},
        {"the count stops at the text end", "ab", 1, 10, ccUpper, "aB"},
        {"unchanged", "ABC", 0, 3, ccUpper, "ABC"},
        {"none", "abc", 0, 3, ccNone, "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        // Records are counted against this starting value, so the check does not rely on an empty
        // undo list.
        const size_t undo = v.UndoCount();
        const bool changed = QString::fromUtf8(c.Before) != QString::fromUtf8(c.After);
        EXPECT_EQ(v.Memo.ChangeCase(c.Pos, c.Count, c.Oper), changed);
        EXPECT_EQ(v.Text(), QString::fromUtf8(c.After));
        EXPECT_EQ(v.UndoCount(), undo + (changed ? 1 : 0)) << "a record only for a change";
    }

    TMarkedView readOnly("abc");
    readOnly.Memo.SetReadOnly(true);
    EXPECT_FALSE(readOnly.Memo.ChangeCase(0, 3, ccUpper)) << "a refused change is no change";
    EXPECT_EQ(readOnly.Text(), QStringLiteral("abc"));
}

TEST(Words, SelChangeCase)
{
    const struct
    {
        const char *Label, *Before, *After;
    } cases[] = {
        {"the selection", "a[bc]|d", "a[BC]|d"},
        {"the character at the caret", "a|bcd", "a|Bcd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.Memo.SelChangeCase(ccUpper);
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(c.After));
    }

    // A column block from column 1 to 3 over lines whose tab moves the block's characters.
    TMarkedView v("abcd\n\tx\nefgh");
    v.TabsEvery(2);
    v.Memo.SetOptions(v.Memo.Options() | M::soEnableBlockSel);
    v.Memo.SetSelectMode(M::msColumn);
    v.Memo.SetCaretPos(QPoint(1, 0));
    v.Memo.SetShiftDown(true);
    v.Memo.SetCaretPos(QPoint(3, 2));
    v.Memo.SetShiftDown(false);
    const size_t undo = v.UndoCount();
    const QRect block = v.Memo.SelRect();
    v.Memo.SelChangeCase(ccUpper);
    EXPECT_EQ(v.Text(), QStringLiteral("aBCd\n\tX\neFGh"));
    EXPECT_EQ(v.Memo.SelRect(), block) << "the block stays selected";
    EXPECT_EQ(v.Memo.SelectMode(), M::msColumn);
    const auto &list = v.Memo.Lines()->UndoList();
    // One record for each of the three lines, and a shared group index makes them one step to
    // undo.
    ASSERT_EQ(list.size(), undo + 3);
    EXPECT_EQ(list[undo].GroupIndex, list.back().GroupIndex) << "one undo group";
}

TEST(Indentation, IndentString)
{
    const struct
    {
        const char *Label;
        bool Optimal;
        M::TTabMode Mode;
        int Len;
        bool OnlySpaces;
        const char *Expected;
    } cases[] = {
        {"tabs then blanks", true, M::tmTabChar, 10, false, "\t\t  "},
        {"whole tabs", true, M::tmTabChar, 8, false, "\t\t"},
        {"less than a tab", true, M::tmTabChar, 3, false, "   "},
        {"only spaces asked", true, M::tmTabChar, 10, true, "          "},
        {"no optimal fill", false, M::tmTabChar, 5, false, "     "},
        {"tab mode spaces", true, M::tmSpaces, 5, false, "     "},
        {"nothing", true, M::tmTabChar, 0, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v("");
        v.TabsEvery(4);
        // Replaces the whole option set, so the fill depends on nothing but the flag under test.
        // With tabs of 4, a length of 10 is two tabs for 8 columns and two blanks, but only if the
        // optimal fill is on, the tab mode is tmTabChar and blanks alone were not asked for.
        v.Memo.SetOptions(c.Optimal ? M::soOptimalFill : M::TSyntaxMemoOptions());
        v.Memo.SetTabMode(c.Mode);
        EXPECT_EQ(v.Memo.GetIndentString(c.Len, c.OnlySpaces), QString::fromUtf8(c.Expected));
    }
}

// StringIndent counts columns while the other two give character indexes. In "\t  x" the tab
// reaches column 8 and two blanks make 10, yet the first letter has index 3. LastLetter is the
// index just past the last non-blank, 4 here. Text without a letter gives an indent of -1 and 0
// for both indexes.
TEST(Indentation, MeasuresOfLeadingAndTrailingText)
{
    TMarkedView v("");
    v.TabsEvery(8);
    const struct
    {
        const char *S;
        int Indent, First, Last;
    } cases[] = {
        {"\t  x", 10, 3, 4},
        {"  ab  ", 2, 2, 4},
        {"   ", -1, 0, 0},
        {"", -1, 0, 0},
        {"a", 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.S);
        const QString s = QString::fromUtf8(c.S);
        EXPECT_EQ(v.Memo.StringIndent(s), c.Indent);
        EXPECT_EQ(M::FirstLetter(s), c.First);
        EXPECT_EQ(M::LastLetter(s), c.Last);
    }
}

// Unless the alignment may break, the lines move left together, and only as far as the least
// indented one allows. With indents 4 and 1, a request for -2 becomes -1 and leaves 3 and 0; with
// breaking allowed each line goes as far as it can, to 2 and 0. Amounts are columns: a tab of 4
// plus 2 is 6, written as a tab and two blanks under the optimal fill.
TEST(Indentation, IndentLines)
{
    const struct
    {
        const char *Label, *Before;
        int From, To, Count;
        bool BreakAlign, Optimal;
        const char *After;
    } cases[] = {
        {"unindent keeps the alignment", "    a\n b", 0, 1, -2, false, false, "   a\nb"},
        {"unindent breaking the alignment", "    a\n b", 0, 1, -2, true, false, "  a\nb"},
        {"a blank line holds the unindent", "    a\n  \n  b", 0, 2, -2, false, false,
            "    a\n  \n  b"},
        {"an empty line does not", "    a\n\n  b", 0, 2, -2, false, false, "  a\n\nb"},
        {"indent leaves empty lines empty", "a\n\n b", 0, 2, 2, false, false, "  a\n\n   b"},
        {"tabs count visually, optimal fill", "\ta\n  b", 0, 1, 2, false, true, "\t  a\n\tb"},
        {"a tab's width comes off", "\ta\n\t\tb", 0, 1, -4, false, false, "a\n    b"},
        {"only the lines asked", "  a\n  b\n  c", 1, 1, -2, false, false, "  a\nb\n  c"},
        {"a line outside the text", "  a", 0, 3, -2, false, false, "  a"},
        {"no amount", "  a", 0, 0, 0, false, false, "  a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.TabsEvery(4);
        v.Memo.SetTabMode(M::tmTabChar);
        if (c.Optimal)
            v.Memo.SetOptions(v.Memo.Options() | M::soOptimalFill);
        const size_t undo = v.UndoCount();
        v.Memo.IndentLines(c.From, c.To, c.Count, 0, c.BreakAlign);
        EXPECT_EQ(v.Text(), QString::fromUtf8(c.After));
        const auto &list = v.Memo.Lines()->UndoList();
        // Either records were written and the first and last share a group, or none were written
        // and the text must be as it was.
        if (list.size() > undo)
            EXPECT_EQ(list[undo].GroupIndex, list.back().GroupIndex) << "one undo group";
        else
            EXPECT_EQ(v.Text(), QString::fromUtf8(c.Before)) << "a change leaves records";
    }
}

// The selection ends move with the characters they stand at: in "[ab\n]|cd" a shift by 1 puts the
// opening end after the new blank. An end at the start of a line does not draw that line into the
// shift.
TEST(Indentation, ShiftSelectionCarriesCaretAndSelection)
{
    const struct
    {
        const char *Label, *Before;
        int Count;
        const char *After;
    } cases[] = {
        {"right", "a[b\nc]|d", 2, "  a[b\n  c]|d"},
        {"left", "  a[b\n  c]|d", -2, "a[b\nc]|d"},
        {"a selection ending at a line start leaves that line", "[ab\n]|cd", 1, " [ab\n]|cd"},
        {"the caret's line without a selection", "a\n b|c", 3, "a\n    b|c"},
        {"a caret inside the indentation stays at column 0", "  |  a", -4, "|a"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMarkedView v(c.Before);
        v.Memo.ShiftSelection(c.Count, false);
        EXPECT_EQ(Shown(v.Memo), QString::fromUtf8(c.After));
    }

    TMarkedView readOnly("[a\nb|]");
    readOnly.Memo.SetReadOnly(true);
    readOnly.Memo.ShiftSelection(2, false);
    EXPECT_EQ(readOnly.Text(), QStringLiteral("a\nb"));
}

TEST(Indentation, ShiftColumnBlockMovesTheTextRightOfIt)
{
    TMarkedView v("ab   cd\nxy  zw\nq");
    v.Memo.SetOptions(v.Memo.Options() | M::soEnableBlockSel | M::soOptimalFill);
    v.Memo.SetSelectMode(M::msColumn);
    v.Memo.SetCaretPos(QPoint(2, 0));
    v.Memo.SetShiftDown(true);
    v.Memo.SetCaretPos(QPoint(3, 2));
    v.Memo.SetShiftDown(false);
    const QRect block = v.Memo.SelRect();

    // The short line ends before the block and is left alone; the others keep alignment.
    v.Memo.ShiftSelection(-3, false);
    EXPECT_EQ(v.Text(), QStringLiteral("ab cd\nxyzw\nq"));
    EXPECT_EQ(v.Memo.SelRect(), block) << "the block keeps its corners";
    v.Memo.ShiftSelection(4, false);
    // From 1 and 0 blanks, adding 4 gives 5 and 4. No tabs are used although soOptimalFill is set.
    EXPECT_EQ(v.Text(), QStringLiteral("ab     cd\nxy    zw\nq")) << "blanks only";
}

TEST(TrailingBlanks, RemovedWithOneUndoGroupOrWithNone)
{
    for (const bool withUndo : {true, false}) {
        SCOPED_TRACE(withUndo ? "with undo" : "without undo");
        TMarkedView v("a  \nb\nc\t \n \t");
        // Also gives the loop below a record at undo - 1 whose group can be compared.
        v.Memo.ChangeCase(0, 1, ccUpper); // an earlier record
        const size_t undo = v.UndoCount();
        v.Memo.RemoveTrailingBlanks(withUndo);
        EXPECT_EQ(v.Text(), QStringLiteral("A\nb\nc\n"));
        const auto &list = v.Memo.Lines()->UndoList();
        if (!withUndo) {
            // Without undo the list is emptied, the earlier record included; its offset belongs to
            // a text that still had the blanks.
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), undo + 3) << "one record per changed line";
        for (size_t i = undo; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Operation, toDelete);
            EXPECT_EQ(list[i].GroupIndex, list[undo].GroupIndex);
            EXPECT_NE(list[i].GroupIndex, list[undo - 1].GroupIndex);
        }
        // Last line first: each record's offset is where its blanks stood.
        EXPECT_EQ(list[undo].Position, 10);
        EXPECT_EQ(list[undo].DelText, QStringLiteral(" \t"));
        EXPECT_EQ(list[undo + 2].Position, 1);
        EXPECT_EQ(list[undo + 2].DelText, QStringLiteral("  "));
    }

    TMarkedView readOnly("a  ");
    readOnly.Memo.SetReadOnly(true);
    readOnly.Memo.RemoveTrailingBlanks(true);
    EXPECT_EQ(readOnly.Text(), QStringLiteral("a  "));
}

} // namespace
