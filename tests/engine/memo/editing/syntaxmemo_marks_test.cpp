// The control's marks: the marker stack, search marks, user ranges from the selection, the jump
// between a range's end tokens, and the reset of what belongs to the text shown.

#include "tests/engine/memo/layout/memoview.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/exception.h"

#include <gtest/gtest.h>

namespace {

using M = TCustomSyntaxMemo;

// Forty lines "line00 text" .. "line39 text", twelve characters each with the line break.
QString FortyLines()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line%1 text").arg(i, 2, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

// With nothing on the stack both calls report false and must leave the caret where it was.
TEST(Markers, EmptyStackChangesNothing)
{
    TMemoView v(FortyLines());
    v.Memo.SetCaretPos(QPoint(4, 2));
    EXPECT_FALSE(v.Memo.CollectMarker());
    EXPECT_FALSE(v.Memo.SwapMarker());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(4, 2));
    EXPECT_EQ(v.Memo.MarkerCount(), 0);
}

TEST(Markers, CollectRestoresScrollAndCaretAndPops)
{
    TMemoView v(FortyLines());
    // The scroll comes first because the marker stores the top line as it is when the marker is
    // created; the 20 ends up as the last field of its text form.
    v.Memo.SetTopLine(20);
    // The position is passed in, so a marker need not sit at the caret. Its offset is 25 * 12 + 3
    // = 303.
    const TMarker *m = v.Memo.CreateMarker(QPoint(3, 25));
    // Its text form: offset, caret column and line, scroll column and top line.
    EXPECT_EQ(m->AsString(), QStringLiteral("303;3;25;0;20"));
    // A field that is not a number, here the caret line, makes the reading throw.
    TMarker read;
    EXPECT_THROW(read.SetAsString(QStringLiteral("303;3;x;0;20")), EConvertError);

    // Both scroll and caret are moved away first, otherwise the checks after CollectMarker would
    // pass even if it restored nothing.
    v.Memo.SetTopLine(0);
    v.Memo.SetCaretPos(QPoint(0, 0));
    ASSERT_TRUE(v.Memo.CollectMarker());
    EXPECT_EQ(v.Memo.TopLine(), 20);
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(3, 25));
    EXPECT_EQ(v.Memo.MarkerCount(), 0);
}

// A swap exchanges the caret with the top marker instead of popping it: the caret goes to the
// marker's place and the old caret position becomes the marker. The count therefore stays at 1,
// and a second swap returns to the start.
TEST(Markers, TwoSwapsComeBack)
{
    TMemoView v(FortyLines());
    v.Memo.CreateMarker(QPoint(2, 5));
    v.Memo.SetCaretPos(QPoint(7, 1));

    ASSERT_TRUE(v.Memo.SwapMarker());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(2, 5));
    ASSERT_EQ(v.Memo.MarkerCount(), 1);
    EXPECT_EQ(v.Memo.Markers(0)->CaretPos(), QPoint(7, 1));

    ASSERT_TRUE(v.Memo.SwapMarker());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(7, 1));
    ASSERT_EQ(v.Memo.MarkerCount(), 1);
    EXPECT_EQ(v.Memo.Markers(0)->CaretPos(), QPoint(2, 5));
}

TEST(Markers, FloatMarkersFollowTheirOffset)
{
    const struct
    {
        const char *Label;
        bool Float;
        // Caret position expected after CollectMarker, as column and line.
        QPoint Back;
    } cases[] = {
        {"floating: the text moved down a line and right by one", true, {4, 4}},
        {"fixed: the stored column and line", false, {3, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(FortyLines());
        // The option is set before the marker is made. The fixed case leaves the options alone, so
        // it relies on soFloatMarkers being off by default.
        if (c.Float)
            v.Memo.SetOptions(v.Memo.Options() | M::soFloatMarkers);
        v.Memo.CreateMarker(QPoint(3, 3));
        v.Memo.Lines()->InsertTxt(QStringLiteral("new line\nX"), v.Memo.CaretPosToStrPos({0, 3}));
        ASSERT_TRUE(v.Memo.CollectMarker());
        EXPECT_EQ(v.Memo.CaretPos(), c.Back);
    }
}

TEST(SearchMarks, AddedMarksMergeWhereTheyMeet)
{
    struct TCall
    {
        int Start, Length;
        bool DoAdd;
    };
    const struct
    {
        const char *Label;
        // Calls made in order on one memo. In the bridging case 10..12 and 20..22 are joined by
        // 11..21, giving the single mark 10..22.
        std::vector<TCall> Calls;
        // Ends are exclusive, so a mark of length 5 at 10 ends at 15 and touches one that starts
        // there.
        std::vector<QPoint> Marks; // (start, end)
    } cases[] = {
        {"touching", {{10, 5, true}, {15, 3, true}}, {{10, 18}}},
        {"touching, added before", {{15, 3, true}, {10, 5, true}}, {{10, 18}}},
        {"overlapping", {{10, 5, true}, {12, 10, true}}, {{10, 22}}},
        {"bridging two", {{10, 2, true}, {20, 2, true}, {11, 10, true}}, {{10, 22}}},
        {"apart", {{10, 2, true}, {20, 2, true}}, {{10, 12}, {20, 22}}},
        {"without DoAdd the old marks go", {{10, 5, true}, {30, 2, false}}, {{30, 32}}},
        {"an empty mark keeps the old ones", {{10, 5, true}, {40, 0, false}}, {{10, 15}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // A new memo for each case keeps marks from one case out of the next.
        TMemoView v(FortyLines());
        for (const TCall &call : c.Calls)
            v.Memo.SetSearchMark(call.Start, call.Length, call.DoAdd);
        const TRangeList<> &marks = *v.Memo.SearchMarks();
        // Checks the list's own consistency before its items are compared, as merging rewrites
        // neighbouring entries.
        marks.CheckInvariants();
        std::vector<QPoint> got;
        for (int i = 0; i < marks.Count(); ++i)
            got.emplace_back(marks[i].StartPos(), marks[i].EndPos());
        EXPECT_EQ(got, c.Marks);
    }
    TMemoView v(FortyLines());
    v.Memo.SetSearchMark(10, 5, true);
    v.Memo.ResetSearchMarks();
    EXPECT_EQ(v.Memo.SearchMarks()->Count(), 0);
    // The update count must be back at zero, or the control would be left inside an unfinished
    // update.
    EXPECT_EQ(v.Memo.UpdateCount(), 0);
}

TEST(UserRanges, MadeFromTheSelectionAndFoundAgain)
{
    TMemoView v(FortyLines());
    // Without a selection there is nothing to cover: the result is null and no empty range is
    // added to the list.
    EXPECT_EQ(v.Memo.CreateUserRange(true, QStringLiteral("Red"), TUserRange::lbTop), nullptr);
    EXPECT_EQ(v.Memo.UserRanges()->Count(), 0);

    v.Memo.SetSelection(14, 6);
    TUserRange *r = v.Memo.CreateUserRange(true, QStringLiteral("Red"), TUserRange::lbTop);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(QPoint(r->StartPos(), r->EndPos()), QPoint(14, 20));
    EXPECT_TRUE(r->Collapsable());
    EXPECT_EQ(r->Style(), QStringLiteral("Red"));
    EXPECT_EQ(r->LineBreaks(), int(TUserRange::lbTop));
    EXPECT_EQ(v.Memo.CurrentUserRange(), r);

    // While text is selected, only a range with exactly the same bounds counts as current; 14..19
    // lies inside 14..20 and still finds nothing.
    v.Memo.SetSelection(14, 5);
    EXPECT_EQ(v.Memo.CurrentUserRange(), nullptr) << "not exactly over the range";
    // With the selection gone the caret decides. It finds the range from inside, at 16, but not at
    // 20, since the end is exclusive.
    v.Memo.ResetSelection();
    v.Memo.SetCaretStrPos(16);
    EXPECT_EQ(v.Memo.CurrentUserRange(), r);
    v.Memo.SetCaretStrPos(20);
    EXPECT_EQ(v.Memo.CurrentUserRange(), nullptr);
}

// Words, and brackets that open and close ranges.
struct TBracketLexer
{
    TSyntAnalyzer Lexer;
    TBracketLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        // A run of lower-case letters is one token and each bracket is a token of its own, so "(("
        // gives two. A space matches neither rule and yields no token.
        for (const char *expression : {"[a-z]+", "[()]"}) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(expression));
            rule->SetTokenType(1);
        }
        TTagBlockCondition *open = Lexer.BlockRules()->Add();
        open->SetDisplayName(QStringLiteral("Paren"));
        open->ConditionList()->Add()->SetTagList({QStringLiteral("(")});
        TTagBlockCondition *close = Lexer.BlockRules()->Add();
        close->SetDisplayName(QStringLiteral("Paren end"));
        close->SetBlockType(btRangeEnd);
        close->ConditionList()->Add()->SetTagList({QStringLiteral(")")});
        // The opening rule refers to its end by display name, so the closing rule must be named
        // before this line.
        open->SetBlockEnd(close->DisplayName());
    }
};

TEST(MatchDelim, JumpsBetweenTheEndTokensOfARange)
{
    const struct
    {
        const char *Label;
        const char *Text;
        // Caret offset before the jump. A bracket counts when the caret is on either side of it:
        // in "f(a(b)c)" both 1 and 2 belong to the bracket at 1.
        int From;
        // The jump lands before the partner token, also when it started behind its own: from 8,
        // after the last bracket, the caret goes to 1. In "(a)(b)" offset 3 touches both ranges,
        // and the first one wins, giving 0.
        int To; // -1: no jump
    } cases[] = {
        {"before an opening token", "f(a(b)c)", 1, 7},
        {"after an opening token", "f(a(b)c)", 2, 7},
        {"before a closing token", "f(a(b)c)", 7, 1},
        {"after the last closing token", "f(a(b)c)", 8, 1},
        {"inner range, opening", "f(a(b)c)", 4, 5},
        {"inner range, closing", "f(a(b)c)", 6, 3},
        {"a word", "f(a(b)c)", 0, -1},
        {"between two ranges: the first in the list", "(a)(b)", 3, 0},
        {"closing after many inner ranges", "(a(b)(c)(d))", 12, 0},
        {"the last inner range", "(a(b)(c)(d))", 10, 8},
        {"beside no token", "x (a) y ", 8, -1},
        {"an unclosed range", "a (b", 2, -1},
        {"past the end of an unclosed one", "(a (b)", 1, -1},
    };
    // Declared outside the loop so that it outlives every memo that is given a pointer to its
    // analyzer.
    TBracketLexer lexer;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TMemoView v(QString::fromLatin1(c.Text));
        v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
        ASSERT_NE(v.Memo.SyntObj(), nullptr);
        // Ranges must be complete before the jump, because an end token not yet reached by the
        // analysis looks like an unclosed range.
        v.Memo.SyntObj()->CompleteAnalysis();
        v.Memo.SetCaretStrPos(c.From);
        EXPECT_EQ(v.Memo.JumpToMatchDelim(), c.To >= 0);
        // A failed jump must leave the caret at its starting offset.
        EXPECT_EQ(v.Memo.CaretStrPos(), c.To >= 0 ? c.To : c.From);
    }
    TMemoView plain(QStringLiteral("(a)"));
    plain.Memo.SetCaretStrPos(0);
    EXPECT_FALSE(plain.Memo.JumpToMatchDelim()) << "no analysis";
}

TEST(MatchDelim, RefreshAnalysesAgainFromTheStart)
{
    TBracketLexer lexer;
    TMemoView v(QStringLiteral("(a(b))"));
    v.Memo.SetSyntaxAnalyzer(&lexer.Lexer);
    // This pointer is used again after RefreshSyntax, so the refresh has to restart the same
    // analysis object rather than replace it.
    TClientSyntAnalyzer *analysis = v.Memo.SyntObj();
    analysis->CompleteAnalysis();
    ASSERT_EQ(analysis->RangeCount(), 2);
    v.Memo.RefreshSyntax();
    // The refresh drops the ranges found so far and leaves the analysis unfinished; it must be
    // completed again before a jump can work.
    EXPECT_EQ(analysis->RangeCount(), 0);
    EXPECT_FALSE(analysis->IsFinished());
    EXPECT_EQ(v.Memo.UpdateCount(), 0);
    analysis->CompleteAnalysis();
    v.Memo.SetCaretStrPos(6);
    EXPECT_TRUE(v.Memo.JumpToMatchDelim());
    EXPECT_EQ(v.Memo.CaretStrPos(), 0);
}

TEST(ClearCustObject, EmptiesFoldsMarkersBookmarksUserRangesAndUndo)
{
    TMemoView v(FortyLines());
    v.Memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(
        2, v.Memo.CaretPosToStrPos({0, 2}), v.Memo.CaretPosToStrPos({0, 6}), 4));
    v.Memo.CalcLineCount(false);
    ASSERT_EQ(v.Memo.LineCount(), 37);
    v.Memo.CreateMarker(QPoint(1, 1));
    v.Memo.BookmarkObj()->Add()->SetPosition(30);
    v.Memo.SetSelection(0, 4);
    v.Memo.CreateUserRange(false, QString(), 0);
    v.Memo.Lines()->SetUndoLimit(100);
    v.Memo.Lines()->AddUndo(toInsert, QStringLiteral("x"), QString(), 0, false);
    // Proves there is an undo entry to remove; without it the last check could pass on a list that
    // was empty all along.
    ASSERT_FALSE(v.Memo.Lines()->UndoList().empty());

    // No CalcLineCount follows here, so the call itself must bring the line count up to date after
    // dropping the folds.
    v.Memo.ClearCustObject();
    EXPECT_EQ(v.Memo.Collapsed()->Count(), 0);
    EXPECT_EQ(v.Memo.LineCount(), 40) << "the folded lines show again";
    EXPECT_EQ(v.Memo.MarkerCount(), 0);
    EXPECT_EQ(v.Memo.BookmarkObj()->Count(), 0);
    EXPECT_EQ(v.Memo.UserRanges()->Count(), 0);
    EXPECT_TRUE(v.Memo.Lines()->UndoList().empty());
}

} // namespace
