/*
 * Checks a counted binary search, a key-ordered list, a list of text ranges and a collection that
 * spreads overlapping ranges over levels. Ranges are half-open, so [0,3) does not hold 3. ListOf
 * turns literal pairs into a list and SpansOf reads a list back as pairs; both run
 * CheckInvariants, so comparing spans checks the list's structure as well as its contents.
 */
#include "engine/text/store/rangelist.h"

#include <gtest/gtest.h>

#include <QString>
#include <random>

namespace {

using Spans = std::vector<std::pair<int, int>>;

Spans SpansOf(const TRangeList<> &list)
{
    list.CheckInvariants();
    Spans out;
    for (int i = 0; i < list.Count(); ++i)
        out.emplace_back(list[i].StartPos(), list[i].EndPos());
    return out;
}

// Goes through Add, so the result may hold fewer ranges than were given: with unionSiblings true,
// {0,5} and {5,8} become {0,8}. Pass false where touching ranges must stay apart.
TRangeList<> ListOf(const Spans &spans, bool unionSiblings = true)
{
    TRangeList<> list(unionSiblings);
    for (auto [s, e] : spans)
        list.Add(TRange(s, e));
    list.CheckInvariants();
    return list;
}

// A token-like range with a field of its own, to show derived data travels with the span.
struct TTaggedRange : TRange
{
    TTaggedRange() = default;
    TTaggedRange(int s, int e, int tag) : TRange(s, e), Tag(tag) {}
    int Tag = 0;
};

struct TKeyed
{
    int Key;
    int Id;
    int GetKey() const { return Key; }
};

} // namespace

TEST(BinarySearchList, HitsAndMisses)
{
    // The callback returns item minus sought key, negative while the item is too small. A miss
    // still reports an index: the last item below the key, or -1 if there is none, so 35 gives 2
    // and 5 gives -1.
    const std::vector<int> keys {10, 20, 30, 40};
    struct Case
    {
        int key;
        bool found;
        int index;
    } cases[] = {{5, false, -1}, {10, true, 0}, {15, false, 0}, {40, true, 3}, {45, false, 3},
        {35, false, 2}, {20, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        int index = 99;
        EXPECT_EQ(BinarySearchCount(
                      4, [&](int i) { return keys[size_t(i)] - c.key; }, index),
            c.found);
        EXPECT_EQ(index, c.index);
    }
    int index = 7;
    EXPECT_FALSE(BinarySearchCount(
        0, [](int) { return 0; }, index));
    EXPECT_EQ(index, -1);
}

TEST(TSortedList, KeepsKeyOrderForValuesAndOwnedItems)
{
    TSortedList<TKeyed> list;
    for (int k : {1, 5, 9})
        list.Add({k, k});
    // The list holds 1, 5, 9 here, so 3 lands at index 1. Once 0 is in front, the keys are 0, 1,
    // 3, 5, 9, and the second 9 follows the first at index 5.
    EXPECT_EQ(list.Add({3, 33}), 1);
    EXPECT_EQ(list.Add({0, 0}), 0);
    EXPECT_EQ(list.Add({9, 99}), 5); // not below the last key: appended
    list.CheckInvariants();
    EXPECT_EQ(list.PriorAt(4), 2);
    EXPECT_EQ(list.PriorAt(-1), -1);
    EXPECT_EQ(list.GetIndexAt(5), 3);
    EXPECT_EQ(list.GetIndexAt(4), -1);
    EXPECT_EQ(list.GetAt(3)->Id, 33);
    EXPECT_EQ(list.GetAt(2), nullptr);

    struct TItem : TSortedItem
    {
        explicit TItem(int k) : K(k) {}
        int GetKey() const override { return K; }
        int K;
    };
    TSortedList<std::unique_ptr<TItem>> owned;
    owned.Add(std::make_unique<TItem>(4));
    owned.Add(std::make_unique<TItem>(2));
    TSortedList<TItem *> view; // owns nothing
    view.Add(owned[1]);
    view.Add(owned[0]);
    EXPECT_EQ(view[0]->K, 2);
    EXPECT_TRUE(view.Remove(owned[0]));
    EXPECT_EQ(view.Count(), 1);
    EXPECT_FALSE(view.Remove(owned[0]));
    owned.CheckInvariants();
}

TEST(TRangeList, AddMergesByUnionSiblings)
{
    EXPECT_EQ(SpansOf(ListOf({{0, 5}, {5, 8}}, true)), (Spans {{0, 8}}));
    EXPECT_EQ(SpansOf(ListOf({{0, 5}, {5, 8}}, false)), (Spans {{0, 5}, {5, 8}}));

    TRangeList<> list = ListOf({{0, 10}});
    EXPECT_EQ(list.Add(TRange(2, 4)), 0);
    EXPECT_EQ(SpansOf(list), (Spans {{0, 10}}));

    // A range that bridges several merges them all into the one before it.
    list = ListOf({{0, 2}, {4, 6}, {8, 10}, {20, 30}}, false);
    // Overlap merges even with unionSiblings false; the flag matters for ranges that merely touch.
    // [1,9) meets the first three, and their union [0,10) takes index 0.
    EXPECT_EQ(list.Add(TRange(1, 9)), 0);
    EXPECT_EQ(SpansOf(list), (Spans {{0, 10}, {20, 30}}));
    // Out of order: inserted in place, returns its index.
    EXPECT_EQ(list.Add(TRange(12, 14)), 1);
    EXPECT_EQ(list.Add(TRange(-5, -3)), 0);
    EXPECT_EQ(SpansOf(list), (Spans {{-5, -3}, {0, 10}, {12, 14}, {20, 30}}));
}

TEST(TRangeList, LookupsAgreeWithALinearScanWhateverTheCache)
{
    const TRangeList<> list = ListOf({{0, 2}, {5, 6}, {8, 9}, {12, 14}}, false);
    std::mt19937 rng(42);
    for (int step = 0; step < 2000; ++step) {
        // Gives -2 to 17, reaching before the first range and past the last. The cast comes before
        // the subtraction, as an unsigned remainder would wrap below zero.
        const int pos = int(rng() % 20) - 2;
        int prior = -1, at = -1, next = -1;
        // prior is the last range starting at or before pos, at the one holding it, next the first
        // ending after it. In the gap at 3 they are 0, -1 and 1.
        for (int i = 0; i < list.Count(); ++i) {
            if (list[i].StartPos() <= pos)
                prior = i;
            if (list[i].StartPos() <= pos && pos < list[i].EndPos())
                at = i;
            if (next == -1 && pos < list[i].EndPos())
                next = i;
        }
        SCOPED_TRACE(pos);
        ASSERT_EQ(list.PriorAt(pos), prior);
        ASSERT_EQ(list.RangeAt(pos), at);
        ASSERT_EQ(list.NextAt(pos), next);
    }
    EXPECT_EQ(TRangeList<>().NextAt(3), -1);
}

// Ranges before the edit stay, ranges it touches go, and those behind shift by count. Deleting 4
// at 4 removes [5,6), also drops [8,9), which starts right where the deletion ends, and moves
// [12,14) to [8,10). The result tells whether the list changed.
TEST(TRangeList, ContentChanged)
{
    struct Case
    {
        const char *label;
        Spans before;
        int pos, count;
        bool result;
        Spans after;
    } cases[] = {
        {"insert at a range end drops it", {{0, 5}, {8, 10}}, 5, 3, true, {{11, 13}}},
        {"delete drops the ranges inside", {{0, 2}, {5, 6}, {8, 9}, {12, 14}}, 4, -4, true,
            {{0, 2}, {8, 10}}},
        {"edit after every range", {{0, 2}}, 5, 1, false, {{0, 2}}},
        {"edit inside a range", {{0, 10}, {20, 30}}, 3, 2, true, {{22, 32}}},
        {"edit before every range", {{4, 6}}, 0, -2, true, {{2, 4}}},
        {"empty list", {}, 0, 3, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TRangeList<> list = ListOf(c.before, false);
        EXPECT_EQ(list.ContentChanged(c.pos, c.count), c.result);
        EXPECT_EQ(SpansOf(list), c.after);
    }
}

TEST(TRangeList, ClearFromPosDeleteIntersectedAndSplit)
{
    TRangeList<> list = ListOf({{0, 3}, {4, 8}, {9, 12}});
    TRangeList<> moved;
    // Filled beforehand to show that ClearFromPos replaces what the receiving list held.
    moved.Add(TRange(100, 101));
    // Position 5 lies inside [4,8), so that whole range goes and the returned position falls back
    // to its start, 4. Where no range is cut, as with 7 below, the argument comes back.
    EXPECT_EQ(list.ClearFromPos(5, &moved), 4);
    EXPECT_EQ(SpansOf(list), (Spans {{0, 3}}));
    EXPECT_EQ(SpansOf(moved), (Spans {{4, 8}, {9, 12}}));
    EXPECT_EQ(list.ClearFromPos(7), 7);
    EXPECT_EQ(list.ClearFromPos(3), 3); // [0,3) does not hold 3
    EXPECT_EQ(list.Count(), 1);

    list = ListOf({{0, 2}, {4, 5}, {7, 9}});
    EXPECT_EQ(list.DeleteIntersected(3, 6), 1);
    EXPECT_EQ(SpansOf(list), (Spans {{0, 2}, {7, 9}}));
    EXPECT_EQ(list.DeleteIntersected(1, 8), 2);
    EXPECT_EQ(list.DeleteIntersected(20, 30), 0);

    TRangeList<TTaggedRange> tagged;
    tagged.Add(TTaggedRange(2, 10, 7));
    // Splitting at either end would leave an empty piece, so both are refused.
    EXPECT_FALSE(tagged.SplitRange(0, 2));
    EXPECT_FALSE(tagged.SplitRange(0, 10));
    EXPECT_TRUE(tagged.SplitRange(0, 6));
    tagged.CheckInvariants();
    ASSERT_EQ(tagged.Count(), 2);
    EXPECT_EQ(tagged[0].StartPos(), 2);
    EXPECT_EQ(tagged[0].EndPos(), 6);
    EXPECT_EQ(tagged[0].Tag, 0); // built as a bare range
    EXPECT_EQ(tagged[1].StartPos(), 6);
    EXPECT_EQ(tagged[1].Tag, 7);
}

TEST(TRangeList, TryAddRefusesOverlaps)
{
    TRangeList<> list = ListOf({{0, 2}, {6, 8}, {12, 14}}, false);
    EXPECT_FALSE(list.TryAdd(TRange(1, 3)));
    EXPECT_FALSE(list.TryAdd(TRange(5, 7)));
    EXPECT_FALSE(list.TryAdd(TRange(13, 20)));
    // Fills the gap between [0,2) and [6,8) exactly; touching is not overlapping.
    EXPECT_TRUE(list.TryAdd(TRange(2, 6)));
    EXPECT_TRUE(list.TryAdd(TRange(14, 15)));
    EXPECT_EQ(SpansOf(list), (Spans {{0, 2}, {2, 6}, {6, 8}, {12, 14}, {14, 15}}));
}

TEST(TRangeCollection, LevelsAndLookups)
{
    TRangeCollection<> coll;
    std::vector<const TRange *> found;
    EXPECT_EQ(coll.GetRangesAtPos(found, 3), -1);

    // Each range goes to the first level where it overlaps nothing: [4,6) and [7,9) share the
    // second, and [5,8) needs a third.
    coll.Add(TRange(0, 10));
    coll.Add(TRange(4, 6));
    coll.Add(TRange(7, 9));
    coll.Add(TRange(5, 8)); // overlaps both levels
    coll.CheckInvariants();
    ASSERT_EQ(coll.LevelCount(), 3);

    // The returned value is the next position where the set of covering ranges changes: here 6,
    // where [4,6) ends; from 3, below, it is 4, where that range starts.
    EXPECT_EQ(coll.GetRangesAtPos(found, 5), 6);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->EndPos(), 10);
    EXPECT_EQ(found[1]->EndPos(), 6);
    EXPECT_EQ(found[2]->StartPos(), 5);

    found.clear();
    EXPECT_EQ(coll.GetRangesAtPos(found, 3), 4);
    EXPECT_EQ(found.size(), 1u);

    found.clear();
    coll.GetRangesAtRange(found, 6, 8);
    EXPECT_EQ(found.size(), 3u); // [0,10), [7,9), [5,8)

    // Every level loses what lies at or after 7; emptied levels go.
    coll.ClearFromPos(7);
    // [0,10) and [5,8) both hold 7 and go whole, which empties their levels; of the middle level
    // [4,6) remains.
    coll.CheckInvariants();
    ASSERT_EQ(coll.LevelCount(), 1);
    ASSERT_EQ(coll[0].Count(), 1);
    EXPECT_EQ(coll[0][0].StartPos(), 4);
}

// After an edit the analysis hands its token tail over whole: the tail, without ranges of no
// length, becomes the other list's; the head stays, and both still answer look-ups.
TEST(RangeList, TakeTailHandsTheTailOverAndKeepsTheHead)
{
    TRangeList<> from(false);
    for (auto [s, e] : Spans {{0, 2}, {2, 4}, {4, 4}, {5, 7}, {7, 9}})
        from.Add(TRange(s, e));
    ASSERT_EQ(from.Count(), 5);
    EXPECT_EQ(from.RangeAt(8), 4); // a look-up remembered before the hand-over
    TRangeList<> to(false);
    to.TakeTail(from, 1);
    EXPECT_EQ(SpansOf(to), (Spans {{2, 4}, {5, 7}, {7, 9}}));
    EXPECT_EQ(SpansOf(from), (Spans {{0, 2}}));
    EXPECT_EQ(to.RangeAt(6), 1);
    // Index 4 was the answer for 8 before, but the head has one range left, so a remembered index
    // must not be used.
    EXPECT_EQ(from.RangeAt(8), -1);
    from.Add(TRange(2, 3));
    EXPECT_EQ(SpansOf(from), (Spans {{0, 2}, {2, 3}}));

    TRangeList<> all(false);
    all.TakeTail(from, 0);
    EXPECT_EQ(SpansOf(all), (Spans {{0, 2}, {2, 3}}));
    EXPECT_EQ(from.Count(), 0);
}
