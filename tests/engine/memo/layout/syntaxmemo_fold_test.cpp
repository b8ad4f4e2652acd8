// Folding operations of the editor control over a lexer with nested begin/end blocks.
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>

namespace {

// Words, and a foldable block from "begin" to "end".
struct TBlockLexer
{
    TSyntAnalyzer Lexer;
    TBlockLexer()
    {
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        // The second expression matches "begin" and "end" too, so the keyword rule is added ahead
        // of it. A longer word such as "xbegin" fits only the second from its first letter, which
        // a test below uses to break a block.
        const struct
        {
            const char *Expression;
            int Type;
        } rules[] = {{"begin|end", 1}, {"[a-z]+", 2}};
        for (const auto &r : rules) {
            TTokenRule *rule = Lexer.TokenRules()->Add();
            rule->SetExpression(QString::fromLatin1(r.Expression));
            rule->SetTokenType(r.Type);
        }
        TTagBlockCondition *start = Lexer.BlockRules()->Add();
        start->SetDisplayName(QStringLiteral("Block"));
        start->ConditionList()->Add()->SetTagList({QStringLiteral("begin")});
        TTagBlockCondition *end = Lexer.BlockRules()->Add();
        end->SetDisplayName(QStringLiteral("Block end"));
        end->SetBlockType(btRangeEnd);
        end->ConditionList()->Add()->SetTagList({QStringLiteral("end")});
        // The start rule finds its end rule by display name, so the end rule must have been named
        // before this call.
        start->SetBlockEnd(end->DisplayName());
    }
};

// Blocks over lines 0..6 (level 0), 2..4 (level 1) and 8..10 (level 0).
const char *const NestedText = "begin\n"
                               "  a\n"
                               "  begin\n"
                               "    b\n"
                               "  end\n"
                               "  c\n"
                               "end\n"
                               "d\n"
                               "begin\n"
                               "  e\n"
                               "end";

// Memo with the block lexer attached and its first analysis finished, so a test can fold at once.
// Lexer is declared before Memo and is therefore destroyed after it, which keeps the analyzer
// alive for as long as the memo refers to it.
struct TFoldedMemo
{
    TBlockLexer Lexer;
    engine::TSyntaxMemo Memo;
    // Counts notifications, not folds: an operation that folds several ranges is expected to add
    // one. The tests compare it with exact numbers, so the analysis in the constructor must not
    // raise the event.
    int Changes = 0;

    explicit TFoldedMemo(const char *Text = NestedText)
    {
        Memo.resize(400, 300);
        Memo.Lines()->SetTextStr(QString::fromLatin1(Text));
        Memo.SetSyntaxAnalyzer(&Lexer.Lexer);
        Memo.OnCollapsedChanged = [this](QObject *) { ++Changes; };
        Analyse();
    }
    // The analysis completes and its fold states arrive through the event loop.
    void Analyse(int BlockLine = 0)
    {
        // Completing the analysis is not enough, because the fold states are delivered by events;
        // the wait keeps the event loop running for up to 20 seconds. IsLineCollapsed gives 0 or 1
        // for a line that starts a range and a negative number otherwise, so BlockLine must be a
        // line where a block begins. The default of 0 needs a text that starts with "begin".
        Memo.SyntObj()->CompleteAnalysis();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Memo.IsLineCollapsed(BlockLine) >= 0; }, 20000));
    }
    // Asks for the visibility of each line, so the result is the combined effect of the folds,
    // whichever of them hides a line.
    std::set<int> Hidden() const
    {
        std::set<int> hidden;
        for (int line = 0; line < Memo.Lines()->Count(); ++line)
            if (!Memo.Collapsed()->IsLineVisible(line))
                hidden.insert(line);
        return hidden;
    }
    std::set<int> FoldLines() const
    {
        std::set<int> lines;
        for (int i = 0; i < Memo.Collapsed()->Count(); ++i)
            lines.insert(Memo.Collapsed()->Ranges(i)->Line());
        return lines;
    }
};

TEST(Folding, ToggleFoldsTheRangeStartingAtTheLineAndUnfoldsItAgain)
{
    // A fold leaves its first line visible and hides the rest through the closing line: the inner
    // block 2..4 hides 3 and 4. Only a line where a range starts can be toggled; lines inside or
    // closing a block, and lines outside the text, answer false and raise no event.
    const struct
    {
        const char *Label;
        int Line;
        bool Answer;
        std::set<int> Hidden;
    } cases[] = {
        {"outer block", 0, true, {1, 2, 3, 4, 5, 6}},
        {"inner block", 2, true, {3, 4}},
        {"last block", 8, true, {9, 10}},
        {"line inside a block", 1, false, {}},
        {"line closing a block", 4, false, {}},
        {"before the text", -1, false, {}},
        {"after the text", 11, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TFoldedMemo f;
        EXPECT_EQ(f.Memo.ToggleCollapse(c.Line), c.Answer);
        EXPECT_EQ(f.Hidden(), c.Hidden);
        EXPECT_EQ(f.Changes, c.Answer ? 1 : 0);
        f.Memo.Collapsed()->CheckInvariants();
        if (c.Answer) {
            EXPECT_EQ(f.Memo.IsLineCollapsed(c.Line), 1);
            EXPECT_TRUE(f.Memo.ToggleCollapse(c.Line));
            EXPECT_TRUE(f.Hidden().empty());
        }
    }
}

TEST(Folding, ChildrenFoldInsideAnOpenRangeAndUnfoldWithAFoldedOne)
{
    TFoldedMemo f;
    ASSERT_TRUE(f.Memo.ToggleCollapseChildren(0));
    EXPECT_EQ(f.FoldLines(), (std::set<int> {2}));
    EXPECT_EQ(f.Memo.IsLineCollapsed(0), 0);
    EXPECT_EQ(f.Changes, 1);

    ASSERT_TRUE(f.Memo.ToggleCollapse(0));
    EXPECT_EQ(f.FoldLines(), (std::set<int> {0, 2}));
    ASSERT_TRUE(f.Memo.ToggleCollapseChildren(0));
    EXPECT_TRUE(f.FoldLines().empty());
    EXPECT_FALSE(f.Memo.ToggleCollapseChildren(1));
    EXPECT_FALSE(f.Memo.ToggleCollapseChildren(42));
}

TEST(Folding, FullCollapseFoldsTheRangesOfTheCollapseLevelOnce)
{
    // Level -1 folds ranges of every level, and any other value only the ranges of exactly that
    // level: 1 takes the inner block and leaves both outer ones open.
    const struct
    {
        int Level;
        std::set<int> Folds;
        std::set<int> Hidden;
    } cases[] = {
        {-1, {0, 2, 8}, {1, 2, 3, 4, 5, 6, 9, 10}},
        {0, {0, 8}, {1, 2, 3, 4, 5, 6, 9, 10}},
        {1, {2}, {3, 4}},
        {2, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Level);
        TFoldedMemo f;
        f.Memo.SetCollapseLevel(c.Level);
        f.Memo.FullCollapse();
        EXPECT_EQ(f.FoldLines(), c.Folds);
        EXPECT_EQ(f.Hidden(), c.Hidden);
        // One notification is expected per call, for three folds at level -1 and also for level 2,
        // where no range matches and nothing is folded.
        EXPECT_EQ(f.Changes, 1);
        f.Memo.FullExpand();
        EXPECT_TRUE(f.Hidden().empty());
    }
}

TEST(Folding, FullCollapseOfASpanReplacesOnlyTheFoldsInside)
{
    TFoldedMemo f;
    // This fold lies beyond the span used below and must survive both the collapse and the expand.
    ASSERT_TRUE(f.Memo.ToggleCollapse(8));
    // Lines 1 .. 6: only the inner block lies wholly inside.
    const int from = f.Memo.CaretPosToStrPos(QPoint(0, 1));
    const int to = f.Memo.CaretPosToStrPos(QPoint(3, 6));
    f.Memo.FullCollapse(from, to);
    EXPECT_EQ(f.FoldLines(), (std::set<int> {2, 8}));
    f.Memo.FullExpand(from, to);
    EXPECT_EQ(f.FoldLines(), (std::set<int> {8}));
}

TEST(Folding, EmptyLinesAfterARangeFoldWithItOnRequest)
{
    for (const bool swallow : {false, true}) {
        SCOPED_TRACE(swallow);
        TFoldedMemo f("begin\na\nend\n\n\nz");
        if (swallow)
            f.Memo.SetOptions(f.Memo.Options() | TCustomSyntaxMemo::soCallapseEmptyLines);
        ASSERT_TRUE(f.Memo.ToggleCollapse(0));
        EXPECT_EQ(f.Hidden(), swallow ? (std::set<int> {1, 2, 3, 4}) : (std::set<int> {1, 2}));
    }
}

TEST(Folding, ShowLinesOpensOnlyTheFoldsHidingALine)
{
    // A fold opens only if the span touches one of its hidden lines. The span 7..8 reaches the
    // fold at 8 only on its visible first line, so nothing opens, while 7 to -1 goes on to the
    // last line and opens it.
    const struct
    {
        const char *Label;
        int First, Last;
        bool Answer;
        std::set<int> Left;
    } cases[] = {
        {"first line of a fold stays visible", 0, 0, false, {0, 8}},
        {"second line of a fold", 1, 1, true, {8}},
        {"last hidden line", 6, 6, true, {8}},
        {"span ending on a fold's first line", 7, 8, false, {0, 8}},
        {"to the last line", 7, -1, true, {0}},
        {"everything", 0, -1, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TFoldedMemo f;
        // Level 0 keeps the inner block unfolded, so each row starts from exactly the folds at 0
        // and 8.
        f.Memo.SetCollapseLevel(0);
        f.Memo.FullCollapse();
        EXPECT_EQ(f.Memo.ShowLines(c.First, c.Last), c.Answer);
        EXPECT_EQ(f.FoldLines(), c.Left);
        f.Memo.Collapsed()->CheckInvariants();
    }
    TFoldedMemo f;
    ASSERT_TRUE(f.Memo.ToggleCollapse(0));
    // With folding disabled the request is refused, yet the fold stays in the collection and is
    // not dropped.
    f.Memo.SetDisableFolding(true);
    EXPECT_FALSE(f.Memo.ShowLine(3));
    EXPECT_EQ(f.FoldLines(), (std::set<int> {0}));
}

TEST(Folding, LineStatesForTheFoldButtons)
{
    TFoldedMemo f;
    ASSERT_TRUE(f.Memo.ToggleCollapse(8));
    // The states are 1 for the first line of a folded range, 0 for that of an open one, -1 for a
    // line closing a range, -2 for a line inside one, and -3 where there is no range, including
    // lines outside the text.
    const struct
    {
        int Line;
        int State;
    } cases[]
        = {{-1, -3}, {0, 0}, {1, -2}, {2, 0}, {3, -2}, {4, -1}, {6, -1}, {7, -3}, {8, 1}, {11, -3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(f.Memo.IsLineCollapsed(c.Line), c.State);
    }
    f.Memo.SetDisableFolding(true);
    EXPECT_EQ(f.Memo.IsLineCollapsed(0), -3);
    EXPECT_EQ(f.Memo.IsLineCollapsed(8), -3);
}

TEST(Folding, UserRangesAndArbitrarySpansFold)
{
    TFoldedMemo f;
    // A collapsible user range over lines 7 .. 9 folds from its line.
    TUserRange *range = f.Memo.UserRanges()->AddRange(f.Memo.CaretPosToStrPos(QPoint(0, 7)),
        f.Memo.CaretPosToStrPos(QPoint(2, 9)), true, QString(), 0);
    // The range's icon text becomes the label of the fold made from it, which is checked through
    // ColText below.
    range->SetCollapseIcon(QStringLiteral("[user]"));
    EXPECT_EQ(f.Memo.IsLineCollapsed(7), 0);
    ASSERT_TRUE(f.Memo.ToggleCollapse(7));
    EXPECT_EQ(f.Hidden(), (std::set<int> {8, 9}));
    EXPECT_EQ(f.Memo.Collapsed()->GetCollapsed(7)->ColText(), QStringLiteral("[user]"));

    TFoldedMemo g;
    const QPoint a(1, 1), b(1, 3);
    g.Memo.CollapseLines(g.Memo.CaretPosToStrPos(a), g.Memo.CaretPosToStrPos(b));
    EXPECT_EQ(g.Hidden(), (std::set<int> {2, 3}));
    EXPECT_TRUE(g.Memo.Collapsed()->GetCollapsed(1)->IsUser());
    // Nothing for a span within one line or reaching before the text.
    g.Memo.CollapseLines(
        g.Memo.CaretPosToStrPos(QPoint(0, 7)), g.Memo.CaretPosToStrPos(QPoint(1, 7)));
    g.Memo.CollapseLines(-1, 20);
    EXPECT_EQ(g.FoldLines(), (std::set<int> {1}));
}

TEST(Folding, FoldsFindTheirRangesAgainAfterANewAnalysis)
{
    TFoldedMemo f;
    ASSERT_TRUE(f.Memo.ToggleCollapse(8));
    ASSERT_TRUE(f.Memo.ToggleCollapse(2));
    f.Memo.CollapseLines(
        f.Memo.CaretPosToStrPos(QPoint(0, 5)), f.Memo.CaretPosToStrPos(QPoint(0, 7)));
    // Two new lines at the top move every fold and detach the range folds.
    ASSERT_TRUE(f.Memo.ReplaceText(0, 0, QStringLiteral("x\ny\n")));
    // The folds at 2, 5 and 8 have each moved down by the two inserted lines. The one from block
    // 8..10 is not valid at this point, as its range has to be found again.
    ASSERT_EQ(f.FoldLines(), (std::set<int> {4, 7, 10}));
    EXPECT_FALSE(f.Memo.Collapsed()->GetCollapsed(10)->Valide());
    // The folds are looked at once the new analysis has been handed over.
    f.Memo.SyntObj()->CompleteAnalysis();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.Memo.Collapsed()->GetCollapsed(10)->Valide(); }, 20000));
    EXPECT_TRUE(f.Memo.Collapsed()->GetCollapsed(4)->Valide());
    EXPECT_FALSE(f.Memo.Collapsed()->GetCollapsed(7)->Valide());
    EXPECT_EQ(f.FoldLines(), (std::set<int> {4, 7, 10}));
    EXPECT_EQ(f.Hidden(), (std::set<int> {5, 6, 8, 9, 11, 12}));

    // The keyword of the last block stops being one: its fold goes, the span made by hand stays.
    const int kw = f.Memo.CaretPosToStrPos(QPoint(0, 10));
    ASSERT_TRUE(f.Memo.ReplaceText(kw, 0, QStringLiteral("x")));
    f.Memo.SyntObj()->CompleteAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Memo.Collapsed()->GetCollapsed(10); }, 20000));
    EXPECT_EQ(f.FoldLines(), (std::set<int> {4, 7}));
    f.Memo.Collapsed()->CheckInvariants();
}

TEST(Folding, TheCaretLeavesTextThatGetsFolded)
{
    TFoldedMemo f;
    f.Memo.SetCaretPos(QPoint(4, 3));
    ASSERT_TRUE(f.Memo.ToggleCollapse(2));
    EXPECT_EQ(f.Memo.CaretPos().y(), 2);
    f.Memo.SetCaretPos(QPoint(1, 9));
    f.Memo.FullCollapse();
    EXPECT_EQ(f.Memo.CaretPos().y(), 8);
}

TEST(Folding, CollapseNearestFoldsTheInnermostRangeAroundTheLineEnd)
{
    TFoldedMemo f;
    f.Memo.CollapseNearest(3);
    EXPECT_EQ(f.FoldLines(), (std::set<int> {2}));
    f.Memo.CollapseNearest(5);
    EXPECT_EQ(f.FoldLines(), (std::set<int> {0, 2}));
}

} // namespace
