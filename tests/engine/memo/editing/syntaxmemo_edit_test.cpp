/*
 * Checks the memo's editing operations: typing, deleting, replacing, moving, inserting column
 * blocks, clearing and converting tabs. Most tests load a short text, place the caret or
 * selection, run one operation and compare the text, the caret and the undo history. Three
 * conditions cut across the operations: read-only runs given by styles, hooks that may refuse an
 * insertion or deletion, and update brackets that join edits into one undo step. Styles and lexers
 * that a test attaches are local objects, so the test detaches them before they are destroyed.
 */
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "tests/engine/memo/layout/memoview.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using M = TCustomSyntaxMemo;

QString Text(M &Memo)
{
    return Memo.Lines()->GetTextStr();
}

// A user style with ffReadOnly over [3, 6) of the text; Writable makes the style say "not
// read-only", which overrides a read-only default style.
struct TReadOnlyRun
{
    // Belongs to this object, which the tests declare after the memo and which is therefore
    // destroyed first. That is why they call SetUserStyles(nullptr) at the end.
    TSyntStyles Styles;
    explicit TReadOnlyRun(M &Memo, bool ReadOnly = true, int Start = 3, int End = 6)
    {
        TSyntaxFormat *ro = Styles.Styles()->Add();
        ro->SetDisplayName(QStringLiteral("ro"));
        // The flag makes the style state a read-only setting at all, and SetReadOnly supplies the
        // value. Both are needed to protect text.
        ro->SetFormatFlags(TSyntaxFormat::ffReadOnly);
        ro->SetReadOnly(ReadOnly);
        Memo.SetUserStyles(&Styles);
        // The range finds its style by the display name "ro" set above, so the two strings must
        // match.
        Memo.UserRanges()->AddRange(Start, End, false, QStringLiteral("ro"), 0);
    }
};

TEST(MemoEdit, DeleteTextNeverSplitsALineBreakPair)
{
    // Count is negative for a backspace. In "ab\r\ncd" the pair sits at offsets 2 and 3, so a
    // backspace from 4 or a delete from 2 takes both characters although the count is 1. Counts
    // beyond the text are cut: 9 from offset 5 removes just "d".
    const struct
    {
        const char *Label;
        const char *Text;
        int Caret, Count;
        const char *Expected;
        int CaretAfter;
    } cases[] = {
        {"backspace at 0", "ab\r\ncd", 0, -1, "ab\r\ncd", 0},
        {"backspace after CR LF", "ab\r\ncd", 4, -1, "abcd", 2},
        {"delete at the line end", "ab\r\ncd", 2, 1, "abcd", 2},
        {"delete cut at the text end", "ab\r\ncd", 5, 9, "ab\r\nc", 5},
        {"backspace cut at 0", "abcd", 2, -9, "cd", 0},
        {"backspace in a line", "abcd", 3, -1, "abd", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString::fromLatin1(c.Text));
        v.Memo.SetCaretStrPos(c.Caret);
        v.Memo.DeleteText(c.Count);
        EXPECT_EQ(Text(v.Memo), QString::fromLatin1(c.Expected));
        EXPECT_EQ(v.Memo.CaretStrPos(), c.CaretAfter);
    }
}

TEST(MemoEdit, VirtualSpaceIsFilledInOneHookedUndoStep)
{
    // The caret at (8, 0) lies three columns past "abcde", so three blanks go in before the "x".
    // At (2, 2) under the one-line "ab", two line breaks and two blanks are needed. Enter below
    // the text adds nothing and just moves the caret down a line.
    const struct
    {
        const char *Label;
        const char *Text;
        QPoint Caret;
        const char *Typed;
        const char *Expected;
        QPoint CaretAfter;
    } cases[] = {
        {"beyond a short line", "abcde", {8, 0}, "x", "abcde   x", {9, 0}},
        {"below the text", "ab", {2, 2}, "x", "ab\r\n\r\n  x", {3, 2}},
        {"Enter below the text moves only", "ab", {0, 2}, "\r\n", "ab", {0, 3}},
        {"Enter inside the text", "ab", {1, 0}, "\r\n", "a\r\nb", {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString::fromLatin1(c.Text));
        v.Memo.SetOptionsEx(M::soVirtualCaretPos);
        QStringList seen;
        v.Memo.OnBeforeInsert = [&](QObject *, int &, QString &S, bool &) { seen << S; };
        v.Memo.SetCaretPos(c.Caret);
        v.Memo.InsertText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(Text(v.Memo), QString::fromLatin1(c.Expected));
        EXPECT_EQ(v.Memo.CaretPos(), c.CaretAfter);
        // Tells the cases that edit from the one that only moves the caret. An edit must leave one
        // step made of a single record, so the fill and the typed text cannot be stored apart.
        const bool inserted = Text(v.Memo) != QString::fromLatin1(c.Text);
        EXPECT_EQ(UndoSteps(v.Memo), inserted ? 1 : 0);
        EXPECT_EQ(v.Memo.Lines()->UndoList().size(), inserted ? 1u : 0u);
        if (inserted) {
            // The hook saw the fill with the text, as one insertion.
            ASSERT_EQ(seen.size(), 1);
            // For the first case the hook receives "   x": the blanks and the typed character in
            // one string.
            EXPECT_TRUE(QString::fromLatin1(c.Expected).contains(seen[0]));
            EXPECT_TRUE(seen[0].endsWith(QString::fromLatin1(c.Typed)));
        }
    }
    // A refusing hook keeps the fill out too.
    TMemoView v(QStringLiteral("abc"));
    v.Memo.SetOptionsEx(M::soVirtualCaretPos);
    v.Memo.OnBeforeInsert = [](QObject *, int &, QString &, bool &Accept) { Accept = false; };
    v.Memo.SetCaretPos(QPoint(6, 0));
    v.Memo.InsertText(QStringLiteral("x"));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("abc"));
    // The caret also stays in the virtual space, three columns past the text's end.
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(6, 0));
    EXPECT_TRUE(v.Memo.Lines()->UndoList().empty());
}

TEST(MemoEdit, EnterBelowTheTextMovesOnlyInTheTextsOwnLineBreak)
{
    const struct
    {
        TTextFormat Format;
        const char *Text, *Break;
    } cases[] = {{tfNL, "a\nb", "\n"}, {tfCR, "a\rb", "\r"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Break);
        TMemoView v(QString::fromLatin1(c.Text));
        v.Memo.Lines()->TextFormat = c.Format;
        v.Memo.SetOptionsEx(M::soVirtualCaretPos);
        v.Memo.SetCaretPos(QPoint(0, 3));
        v.Memo.InsertText(QString::fromLatin1(c.Break));
        EXPECT_EQ(Text(v.Memo), QString::fromLatin1(c.Text));
        EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 4));
    }
}

TEST(MemoEdit, SingleLineControlTurnsLineBreaksIntoSpaces)
{
    TMemoView v(QStringLiteral("ab"));
    v.Memo.SetMultiLine(false);
    v.Memo.SetCaretStrPos(1);
    // CR and LF each become a blank, so four characters go in and the caret moves from 1 to 5.
    v.Memo.InsertText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("ax  yb"));
    EXPECT_EQ(v.Memo.CaretStrPos(), 5);
}

TEST(MemoEdit, TypingAtTheEdgesOfAReadOnlyRunButNotInside)
{
    // Offsets 3..5 are read-only, through a user range or through the lexer's default style
    // (which a user style saying "writable" overrides everywhere but 3..5).
    const struct
    {
        int Caret;
        bool Allowed;
    } cases[] = {{0, true}, {3, true}, {4, false}, {5, false}, {6, true}, {9, true}};
    for (const bool viaLexer : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << (viaLexer ? "lexer " : "range ") << c.Caret);
            TMemoView v(QStringLiteral("0123456789"));
            TSyntAnalyzer lexer;
            std::unique_ptr<TReadOnlyRun> run;
            TSyntStyles writable;
            if (viaLexer) {
                TSyntaxFormat *def = lexer.Formats()->Add();
                def->SetDisplayName(QStringLiteral("Default"));
                def->SetFormatFlags(TSyntaxFormat::ffReadOnly);
                def->SetReadOnly(true);
                lexer.SetDefStyle(def);
                v.Memo.SetSyntaxAnalyzer(&lexer);
                TSyntaxFormat *w = writable.Styles()->Add();
                w->SetDisplayName(QStringLiteral("w"));
                // The flag is set without calling SetReadOnly(true), so this style states
                // "writable" and wins over the lexer's read-only default.
                w->SetFormatFlags(TSyntaxFormat::ffReadOnly);
                v.Memo.SetUserStyles(&writable);
                // The two ranges cover 0 to 3 and 6 to 10, which leaves offsets 3 to 5 to the
                // read-only default, the same run as in the other variant.
                v.Memo.UserRanges()->AddRange(0, 3, false, QStringLiteral("w"), 0);
                v.Memo.UserRanges()->AddRange(6, 10, false, QStringLiteral("w"), 0);
            } else {
                run = std::make_unique<TReadOnlyRun>(v.Memo);
            }
            // The query and the real insertion must agree, so both are checked against the same
            // expected value.
            EXPECT_EQ(v.Memo.CanInsertText(c.Caret), c.Allowed);
            v.Memo.SetCaretStrPos(c.Caret);
            v.Memo.InsertText(QStringLiteral("x"));
            EXPECT_EQ(Text(v.Memo) != QStringLiteral("0123456789"), c.Allowed);
            // The styles and the lexer are declared after the memo and destroyed before it, so
            // they are detached while they still exist.
            v.Memo.SetUserStyles(nullptr);
            v.Memo.SetSyntaxAnalyzer(nullptr);
        }
    }
}

TEST(MemoEdit, ReadOnlyRunsSurviveDeletesOverMixedRanges)
{
    {
        // ClearSelection removes only the writable parts.
        TMemoView v(QStringLiteral("0123456789"));
        TReadOnlyRun run(v.Memo);
        // Selects digits 1 to 7. The writable 1, 2, 6 and 7 go, while 3, 4 and 5 stay.
        v.Memo.SetSelection(1, 7);
        EXPECT_TRUE(v.Memo.CanClearSelection());
        v.Memo.ClearSelection();
        EXPECT_EQ(Text(v.Memo), QStringLiteral("034589"));
        EXPECT_FALSE(v.Memo.HaveSelection());
        v.Memo.SetUserStyles(nullptr);
    }
    // DeleteText is refused only when everything it covers is read-only.
    const struct
    {
        int Caret, Count;
        const char *Expected;
    } cases[] = {{1, 7, "089"}, {3, 3, "0123456789"}, {5, -2, "0123456789"}, {7, -2, "01234789"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Caret << " " << c.Count);
        TMemoView v(QStringLiteral("0123456789"));
        TReadOnlyRun run(v.Memo);
        v.Memo.SetCaretStrPos(c.Caret);
        v.Memo.DeleteText(c.Count);
        EXPECT_EQ(Text(v.Memo), QString::fromLatin1(c.Expected));
        v.Memo.SetUserStyles(nullptr);
    }
    // Replacing read-only text answers false and changes nothing.
    TMemoView v(QStringLiteral("0123456789"));
    TReadOnlyRun run(v.Memo);
    EXPECT_FALSE(v.Memo.ReplaceText(3, 3, QStringLiteral("x")));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("0123456789"));
    // The replaced part ends at offset 3, where the run begins, so it touches no protected
    // character.
    EXPECT_TRUE(v.Memo.ReplaceText(0, 3, QStringLiteral("ab")));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("ab3456789"));
    v.Memo.SetUserStyles(nullptr);
}

TEST(MemoEdit, RefusingHooksLeaveMoveReplaceAndBlockInsertUnchanged)
{
    enum TOp {
        opReplace,
        opMove,
        opCopy,
        opBlock
    };
    // Replacing and moving consist of an insertion and a deletion, so each is tried with either
    // half refused. Copying and block insertion only add text, so just the insertion is refused.
    const struct
    {
        const char *Label;
        TOp Op;
        bool RefuseInsert, RefuseDelete;
    } cases[] = {
        {"replace, insertion refused", opReplace, true, false},
        {"replace, deletion refused", opReplace, false, true},
        {"move, insertion refused", opMove, true, false},
        {"move, deletion refused", opMove, false, true},
        {"copy, insertion refused", opCopy, true, false},
        {"block, insertion refused", opBlock, true, false},
    };
    const QString text = QStringLiteral("alpha beta\r\ngamma");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(text);
        M &m = v.Memo;
        m.OnBeforeInsert = [&](QObject *, int &, QString &, bool &A) { A = !c.RefuseInsert; };
        m.OnBeforeDelete = [&](QObject *, int &, int &, bool &A) { A = !c.RefuseDelete; };
        // Gives the move and copy cases their text, "alpha". The replace and block cases pass
        // their own positions.
        m.SetSelection(0, 5);
        switch (c.Op) {
        case opReplace:
            EXPECT_FALSE(m.ReplaceText(0, 5, QStringLiteral("omega")));
            break;
        case opMove:
        case opCopy:
            m.MoveText(QPoint(2, 1), c.Op == opCopy);
            break;
        case opBlock:
            m.InsertTextBlock({QStringLiteral("x"), QStringLiteral("y")}, QPoint(1, 0));
            break;
        }
        EXPECT_EQ(Text(m), text);
        // An empty history shows that nothing was done and then taken back: a refused half keeps
        // the other half from being recorded.
        EXPECT_TRUE(m.Lines()->UndoList().empty());
    }
    // With the hooks agreeing the same calls change the text.
    TMemoView v(text);
    EXPECT_TRUE(v.Memo.ReplaceText(0, 5, QStringLiteral("omega")));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("omega beta\r\ngamma"));
    // A replacement is one record of kind toInsert that carries both the new and the removed text,
    // not a deletion followed by an insertion.
    ASSERT_EQ(v.Memo.Lines()->UndoList().size(), 1u);
    const TUndoRec &r = v.Memo.Lines()->UndoList().front();
    EXPECT_EQ(r.Operation, toInsert);
    EXPECT_EQ(r.InsText, QStringLiteral("omega"));
    EXPECT_EQ(r.DelText, QStringLiteral("alpha"));
    v.Memo.SetSelection(0, 5);
    // The target is column 2 of the second line, between "ga" and "mma". With "omega" gone from
    // the front, the moved text starts at 5 + 2 + 2 = 9, and the selection follows it there.
    v.Memo.MoveText(QPoint(2, 1), false);
    EXPECT_EQ(Text(v.Memo), QStringLiteral(" beta\r\ngaomegamma"));
    EXPECT_EQ(QPoint(v.Memo.SelStart(), v.Memo.SelLength()), QPoint(9, 5));
}

TEST(MemoEdit, ColumnBlockMovesRightOnItsOwnLines)
{
    TMemoView v(QStringLiteral("abcdefgh\r\nABCDEFGH\r\nz"));
    M &m = v.Memo;
    m.SetOptions(M::soEnableBlockSel);
    m.SetSelectMode(M::msColumn);
    m.SetCaretPos(QPoint(1, 0));
    // Moving the caret with Shift down extends the selection from (1, 0) to (3, 1), which in
    // column mode is the block "bc" over "BC".
    m.SetShiftDown(true);
    m.SetCaretPos(QPoint(3, 1));
    m.SetShiftDown(false);
    ASSERT_EQ(m.SelRect(), QRect(QPoint(1, 0), QPoint(3, 1)));
    // Released between f and g: the block lands there, not two columns further.
    m.MoveText(QPoint(6, 0), false);
    EXPECT_EQ(Text(m), QStringLiteral("adefbcgh\r\nADEFBCGH\r\nz"));
    EXPECT_EQ(m.SelRect(), QRect(QPoint(4, 0), QPoint(6, 1)));
    EXPECT_EQ(m.CaretPos(), QPoint(6, 1));
    EXPECT_EQ(UndoSteps(m), 1);
}

TEST(MemoEdit, BlockGoesIntoShortLinesAndBelowTheText)
{
    TMemoView v(QStringLiteral("abcdef\r\nab"));
    // "ab" is padded with two blanks to reach column 4, and the third piece gets a new line of its
    // own with four blanks in front. The result is the offset after the last inserted piece, which
    // here is the end of the text.
    const int end = v.Memo.InsertTextBlock(
        {QStringLiteral("XY"), QStringLiteral("12"), QStringLiteral("34")}, QPoint(4, 0));
    EXPECT_EQ(Text(v.Memo), QStringLiteral("abcdXYef\r\nab  12\r\n    34"));
    EXPECT_EQ(end, Text(v.Memo).size());
    EXPECT_EQ(UndoSteps(v.Memo), 1);
    EXPECT_EQ(v.Memo.InsertTextBlock({}, QPoint(0, 0)), 0);
}

// Counts the refreshes that get past the bracket.
class TCountingMemo : public engine::TSyntaxMemo
{
public:
    int Refreshes = 0;
    void UpdateEditor() override
    {
        // Calls made while a bracket is open are not counted, so the number reflects just the
        // refreshes outside one.
        if (UpdateCount() == 0)
            ++Refreshes;
        engine::TSyntaxMemo::UpdateEditor();
    }
};

TEST(MemoEdit, NestedBracketsMakeOneUndoGroupAndOneRefresh)
{
    TCountingMemo m;
    m.Lines()->SetTextStr(QStringLiteral("abc"));
    // Loading the text may already have refreshed the memo, so counting starts here.
    m.Refreshes = 0;
    m.BeginUpdate();
    m.SetCaretStrPos(3);
    // "abc" becomes "abcd", then "ab" after deleting two, then "xb". The history keeps three
    // records, but the bracket makes them one undo step.
    m.InsertText(QStringLiteral("d"));
    m.DeleteText(-2);
    EXPECT_TRUE(m.ReplaceText(0, 1, QStringLiteral("x")));
    m.EndUpdate();
    EXPECT_EQ(Text(m), QStringLiteral("xb"));
    EXPECT_EQ(m.Refreshes, 1);
    EXPECT_EQ(m.Lines()->UndoList().size(), 3u);
    EXPECT_EQ(UndoSteps(m), 1);
    EXPECT_EQ(m.UpdateCount(), 0);

    // An exception inside an operation still closes its bracket, without a refresh when
    // asked so.
    try {
        // The bracket closes in its destructor as the exception unwinds. The false argument
        // suppresses the refresh, so the counter stays at 1.
        M::TUpdateBracket outer(m, false);
        m.InsertText(QStringLiteral("y"));
        throw std::runtime_error("inside");
    } catch (const std::runtime_error &) {}
    EXPECT_EQ(m.UpdateCount(), 0);
    EXPECT_EQ(m.Refreshes, 1);
    m.InsertText(QStringLiteral("z"));
    // The steps are the group from the first bracket, the "y" and the "z". Had the interrupted
    // bracket stayed open, "z" would have joined the step of "y".
    EXPECT_EQ(UndoSteps(m), 3);
}

TEST(MemoEdit, ClearDropsTextMarksAndUndo)
{
    TMemoView v(QStringLiteral("one\r\ntwo"));
    // Gives Clear a range to remove as well as the undo record and the moved caret from the next
    // two lines.
    v.Memo.UserRanges()->AddRange(0, 3, false, QString(), 0);
    v.Memo.SetCaretStrPos(5);
    v.Memo.InsertText(QStringLiteral("x"));
    v.Memo.Clear();
    EXPECT_EQ(Text(v.Memo), QString());
    EXPECT_EQ(v.Memo.UserRanges()->Count(), 0);
    EXPECT_TRUE(v.Memo.Lines()->UndoList().empty());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(0, 0));
}

TEST(MemoEdit, ConvertTabsFillsToTheNextStop)
{
    TMemoView v(QStringLiteral("a\tb\r\n\tc\td"));
    // An end of -1 stands for the text's end, so both lines are converted. Stops lie 8 columns
    // apart: the tab after "a" fills columns 1 to 7 with 7 blanks, the one that starts the second
    // line gives 8, and the one after "c", at column 9, gives 7 again.
    v.Memo.ConvertTabs(0, -1);
    EXPECT_EQ(Text(v.Memo), QStringLiteral("a       b\r\n        c       d"));
}

} // namespace
