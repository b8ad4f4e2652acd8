/*
 * Exercises the fold collection through its public calls: folds go in by Add, and the tests read
 * back which lines are hidden, which fold starts at a line, and where folds end up after a text
 * edit. Each fold keeps its first line visible and hides the rest, and the collection merges the
 * hidden spans into a separate list. Most changes are followed by CheckInvariants, so a mismatch
 * inside the collection shows up beside the wrong result.
 */
#include "engine/memo/layout/collapsedranges.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::unique_ptr<TCollapsedRange> Fold(int Line, int Pos, int End, int LineCount)
{
    return std::make_unique<TCollapsedRange>(Line, Pos, End, LineCount);
}

// Asks line by line through IsLineVisible, so the result doesn't depend on how the hidden spans
// are stored.
std::set<int> HiddenLines(const TCollapsedRanges &Folds, int UpTo)
{
    std::set<int> hidden;
    for (int line = 0; line < UpTo; ++line)
        if (!Folds.IsLineVisible(line))
            hidden.insert(line);
    return hidden;
}

TEST(CollapsedRanges, FoldsHideTheLinesAfterTheirFirstAndMergeWhereTheyTouch)
{
    TCollapsedRanges folds;
    folds.Add(Fold(10, 100, 200, 5));
    EXPECT_EQ(HiddenLines(folds, 30), (std::set<int> {11, 12, 13, 14}));
    folds.Clear();

    folds.Add(Fold(12, 130, 170, 4));
    folds.Add(Fold(10, 100, 200, 3));
    folds.CheckInvariants();
    EXPECT_EQ(folds.Ranges(0)->Line(), 10);
    EXPECT_EQ(folds.HiddenLines().Count(), 1);
    EXPECT_EQ(HiddenLines(folds, 30), (std::set<int> {11, 12, 13, 14, 15}));

    // Lookup goes by the first line of a fold: 12 starts one although it is itself hidden, while
    // 11 and 13 are only hidden lines and find nothing.
    EXPECT_EQ(folds.GetCollapsed(12), folds.Ranges(1));
    EXPECT_EQ(folds.GetCollapsed(11), nullptr);
    EXPECT_EQ(folds.GetCollapsedIndex(10), 0);
    EXPECT_EQ(folds.GetCollapsedIndex(13), -1);

    folds.Delete(0);
    folds.CheckInvariants();
    EXPECT_EQ(HiddenLines(folds, 30), (std::set<int> {13, 14, 15}));
}

TEST(CollapsedRanges, AssignCopiesEveryField)
{
    TCollapsedRanges source;
    auto f = Fold(3, 30, 60, 4);
    f->SetUser(true);
    f->SetColText(QStringLiteral("{...}"));
    source.Add(std::move(f));
    TCollapsedRanges copy;
    // A fold already in the target must disappear, not be joined by the copied one.
    copy.Add(Fold(20, 1, 2, 2));
    copy.Assign(source);
    copy.CheckInvariants();
    ASSERT_EQ(copy.Count(), 1);
    const TCollapsedRange *r = copy.Ranges(0);
    // The copy owns a fold object of its own.
    EXPECT_NE(r, source.Ranges(0));
    EXPECT_EQ(r->Line(), 3);
    EXPECT_EQ(r->StartPos(), 30);
    EXPECT_EQ(r->EndPos(), 60);
    EXPECT_EQ(r->LineCount(), 4);
    EXPECT_TRUE(r->IsUser());
    EXPECT_TRUE(r->Valide());
    EXPECT_EQ(r->ColText(), QStringLiteral("{...}"));
    EXPECT_EQ(HiddenLines(copy, 30), (std::set<int> {4, 5, 6}));
}

// One fold at line 10, text offsets [100, 200), hiding lines 11..14.
TEST(CollapsedRanges, TextChangedMovesOrDropsTheFold)
{
    struct Case
    {
        const char *Label;
        int Pos, Count, LineChange;
        bool Kept;
        int Line, Start, End;
        bool Rebuilt;
    };
    // A negative Count deletes from Pos onwards: 20 characters from 90 reach offset 110 and drop
    // the fold, while 10 stop at its start and only move it. Rebuilt is expected when the fold is
    // dropped or its line number changes, not when only offsets move.
    const Case cases[] = {
        {"insert before, same line", 50, 5, 0, true, 10, 105, 205, false},
        {"line break before", 50, 2, 1, true, 11, 102, 202, true},
        {"delete wholly before", 40, -20, -2, true, 8, 80, 180, true},
        {"insert exactly at the start", 100, 3, 0, true, 10, 103, 203, false},
        {"type inside the folded text", 150, 1, 0, false, 0, 0, 0, true},
        {"type at the end", 200, 1, 0, false, 0, 0, 0, true},
        {"delete reaching into the fold", 90, -20, 0, false, 0, 0, 0, true},
        {"delete up to the start", 90, -10, -1, true, 9, 90, 190, true},
        {"edit after the fold", 201, 7, 2, true, 10, 100, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TCollapsedRanges folds;
        folds.Add(Fold(10, 100, 200, 5));
        // Starts as true so that a kept fold proves the call writes false.
        bool dropped = true;
        EXPECT_EQ(folds.TextChanged(c.Pos, c.Count, c.LineChange, &dropped), c.Rebuilt);
        folds.CheckInvariants();
        ASSERT_EQ(folds.Count(), c.Kept ? 1 : 0);
        EXPECT_EQ(dropped, !c.Kept);
        if (!c.Kept)
            continue;
        const TCollapsedRange *r = folds.Ranges(0);
        EXPECT_EQ(r->Line(), c.Line);
        EXPECT_EQ(r->StartPos(), c.Start);
        EXPECT_EQ(r->EndPos(), c.End);
        // Only an edit wholly after the fold leaves it valid.
        EXPECT_EQ(r->Valide(), c.Pos > 200);
        EXPECT_FALSE(folds.IsLineVisible(c.Line + 1));
        EXPECT_TRUE(folds.IsLineVisible(c.Line));
    }
}

// After an insertion before the fold its end moved too: an edit in its last characters,
// beyond where the end stood before, still reaches it.
TEST(CollapsedRanges, AnEditNearTheEndOfAMovedFoldIsSeen)
{
    TCollapsedRanges folds;
    folds.Add(Fold(10, 100, 200, 5));
    folds.TextChanged(0, 50, 0);
    ASSERT_EQ(folds.Ranges(0)->EndPos(), 250);
    folds.TextChanged(230, 1, 0);
    EXPECT_EQ(folds.Count(), 0);
}

TEST(CollapsedRanges, TextChangedWalksEveryFold)
{
    TCollapsedRanges folds;
    folds.Add(Fold(2, 20, 40, 3));
    folds.Add(Fold(10, 100, 200, 5));
    folds.Add(Fold(30, 300, 400, 2));
    EXPECT_TRUE(folds.TextChanged(150, 10, 1));
    folds.CheckInvariants();
    ASSERT_EQ(folds.Count(), 2);
    EXPECT_EQ(folds.Ranges(0)->Line(), 2);
    EXPECT_TRUE(folds.Ranges(0)->Valide());
    EXPECT_EQ(folds.Ranges(1)->Line(), 31);
    EXPECT_EQ(folds.Ranges(1)->StartPos(), 310);
    EXPECT_EQ(HiddenLines(folds, 40), (std::set<int> {3, 4, 32}));
}

} // namespace
