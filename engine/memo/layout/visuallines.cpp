/*
 * Keeps three numbers per text line (visual count, height, record flag) in blocks, and answers
 * prefix sums and the reverse search over them. Lookups go through Fenwick trees to a block, then
 * scan or index inside it. Changing a value updates its list, the block's sum and one tree in
 * place, while anything that alters the blocks themselves ends in Rebuild, which makes the trees
 * anew and drops the lookup hint. Between public calls no block is empty, its three lists have
 * equal length and the trees match the blocks.
 */
#include "engine/memo/layout/visuallines.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <stdexcept>

TVisualLines::TVisualLines(int BlockLines) : FBlockLines(std::max(2, BlockLines))
{
    // With no blocks yet this still gives each tree its entry 0, which Prefix and Find count on
    // when they take the tree's size less one.
    Rebuild();
}

void TVisualLines::Assign(
    std::vector<int> Counts, std::vector<int> Heights, std::vector<int> Records)
{
    assert(Counts.size() == Heights.size());
    assert(Records.empty() || Records.size() == Counts.size());
    // A full list of zeros lets the loop below cut all three lists at the same places.
    if (Records.empty())
        Records.assign(Counts.size(), 0);
    // The order must follow TKind, since the loop index serves as the kind in Values and Sums.
    const std::array<const std::vector<int> *, kKinds> lists {&Counts, &Heights, &Records};
    FBlocks.clear();
    FLineCount = int(Counts.size());
    FBlocks.reserve(size_t(FLineCount / FBlockLines + 1));
    // Blocks are cut at the plain block size, so the last may be short: 600 lines at 256 give 256,
    // 256 and 88.
    for (int first = 0; first < FLineCount; first += FBlockLines) {
        const int last = std::min(FLineCount, first + FBlockLines);
        TBlock &block = FBlocks.emplace_back();
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::vector<int> &list = *lists[size_t(kind)];
            block.Values[size_t(kind)].assign(list.begin() + first, list.begin() + last);
            block.Sums[size_t(kind)]
                = std::accumulate(list.begin() + first, list.begin() + last, int64_t(0));
        }
    }
    Rebuild();
}

void TVisualLines::Set(int Line, int Count, int Height)
{
    // The parameter Count hides the method of that name, hence this->. A line out of range is
    // ignored.
    if (Line < 0 || Line >= this->Count())
        return;
    Change(kCount, Line, Count);
    Change(kHeight, Line, Height);
}

void TVisualLines::SetRecord(int Line, bool Held)
{
    if (Line < 0 || Line >= Count())
        return;
    Change(kRecord, Line, Held ? 1 : 0);
}

void TVisualLines::Change(TKind Kind, int Line, int Value)
{
    int b = 0, at = 0;
    Locate(Line, b, at);
    TBlock &block = FBlocks[size_t(b)];
    int &slot = block.Values[size_t(Kind)][size_t(at)];
    // Only the difference travels to the block's sum and the tree, so a height going from 20 to 35
    // adds 15 to both. Block sizes stay as they are, which is why the hint remains valid and no
    // Rebuild is needed.
    const int delta = Value - slot;
    if (delta == 0)
        return;
    slot = Value;
    block.Sums[size_t(Kind)] += delta;
    // Tree 0 holds line counts, so the tree of a kind is one further on.
    Add(FTrees[size_t(Kind) + 1], b, delta);
}

void TVisualLines::Insert(int Line, int N, int Count, int Height)
{
    if (N <= 0)
        return;
    Line = std::clamp(Line, 0, this->Count());
    if (FBlocks.empty())
        FBlocks.emplace_back();
    // The place for an append: the end of the last block. Locate takes existing lines only, so it
    // is asked just when Line is before the end.
    int b = int(FBlocks.size()) - 1, at = FBlocks.back().Size();
    if (Line < this->Count())
        Locate(Line, b, at);
    TBlock &block = FBlocks[size_t(b)];
    // In TKind order; the 0 means that new lines hold no record.
    const std::array<int, kKinds> values {Count, Height, 0};
    for (int kind = 0; kind < kKinds; ++kind) {
        std::vector<int> &list = block.Values[size_t(kind)];
        list.insert(list.begin() + at, size_t(N), values[size_t(kind)]);
        block.Sums[size_t(kind)] += int64_t(N) * values[size_t(kind)];
    }
    FLineCount += N;
    // The split must come before Rebuild, because it changes the list of blocks that the trees are
    // built from.
    SplitLong(b);
    Rebuild();
}

void TVisualLines::Remove(int Line, int N)
{
    Line = std::clamp(Line, 0, Count());
    N = std::min(N, Count() - Line);
    if (N <= 0)
        return;
    int b = 0, at = 0;
    // Has to run before FLineCount is lowered: Locate asserts Line against the count, and the
    // removed lines may be the last ones.
    Locate(Line, b, at);
    const int first = b;
    FLineCount -= N;
    while (N > 0) {
        TBlock &block = FBlocks[size_t(b)];
        const int k = std::min(N, block.Size() - at);
        for (int kind = 0; kind < kKinds; ++kind) {
            std::vector<int> &list = block.Values[size_t(kind)];
            block.Sums[size_t(kind)]
                -= std::accumulate(list.begin() + at, list.begin() + at + k, int64_t(0));
            list.erase(list.begin() + at, list.begin() + at + k);
        }
        N -= k;
        if (block.Size() == 0)
            FBlocks.erase(FBlocks.begin() + b);
        else
            ++b;
        at = 0;
    }
    // A block cut short takes in the next, so repeated joins leave no trail of tiny blocks.
    if (first < int(FBlocks.size())) {
        TBlock &block = FBlocks[size_t(first)];
        // With a block size of 256, a block left with 63 lines or fewer absorbs its successors.
        // The result can pass the limit (63 + 512 = 575), so SplitLong follows.
        while (block.Size() < FBlockLines / 4 && first + 1 < int(FBlocks.size())) {
            TBlock &next = FBlocks[size_t(first) + 1];
            for (int kind = 0; kind < kKinds; ++kind) {
                std::vector<int> &list = block.Values[size_t(kind)];
                list.insert(
                    list.end(), next.Values[size_t(kind)].begin(), next.Values[size_t(kind)].end());
                block.Sums[size_t(kind)] += next.Sums[size_t(kind)];
            }
            FBlocks.erase(FBlocks.begin() + first + 1);
        }
        SplitLong(first);
    }
    Rebuild();
}

void TVisualLines::SplitLong(int Block)
{
    if (FBlocks[size_t(Block)].Size() <= 2 * FBlockLines)
        return;
    TBlock whole = std::move(FBlocks[size_t(Block)]);
    const int size = whole.Size();
    std::vector<TBlock> parts;
    for (int first = 0; first < size; first += FBlockLines) {
        // The last part takes the whole remainder once fewer than two block sizes are left, so no
        // part is shorter than a block: 600 lines at 256 become 256 and 344.
        const int last = first + FBlockLines * 2 > size ? size : first + FBlockLines;
        TBlock &part = parts.emplace_back();
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::vector<int> &list = whole.Values[size_t(kind)];
            part.Values[size_t(kind)].assign(list.begin() + first, list.begin() + last);
            part.Sums[size_t(kind)]
                = std::accumulate(list.begin() + first, list.begin() + last, int64_t(0));
        }
        if (last == size)
            break;
    }
    // The trees still describe the old blocks after this; both callers finish with Rebuild.
    FBlocks.erase(FBlocks.begin() + Block);
    FBlocks.insert(FBlocks.begin() + Block, std::make_move_iterator(parts.begin()),
        std::make_move_iterator(parts.end()));
}

// The block trees again from the blocks' sizes and sums: O(blocks).
void TVisualLines::Rebuild()
{
    // Block indexes and first lines may have shifted, so a kept hint could point at the wrong
    // block or past the end.
    FHintBlock = -1;
    const size_t n = FBlocks.size();
    for (size_t t = 0; t < FTrees.size(); ++t) {
        std::vector<int64_t> &tree = FTrees[t];
        tree.assign(n + 1, 0);
        for (size_t b = 0; b < n; ++b)
            tree[b + 1] = t == 0 ? FBlocks[b].Size() : FBlocks[b].Sums[t - 1];
        for (size_t i = 1; i <= n; ++i) {
            // Adds the lowest set bit of i to reach the node that next covers it, 6 to 8 for
            // instance. Passing each finished sum up once builds the tree in linear time.
            const size_t j = i + (i & (~i + 1));
            if (j <= n)
                tree[j] += tree[i];
        }
    }
}

void TVisualLines::Locate(int Line, int &Block, int &Offset) const
{
    assert(Line >= 0 && Line < FLineCount);
    if (FHintBlock >= 0) {
        int b = FHintBlock, start = FHintStart;
        // Tries the hinted block, then the one after it, before searching the tree.
        if (Line >= start + FBlocks[size_t(b)].Size() && b + 1 < int(FBlocks.size())) {
            start += FBlocks[size_t(b)].Size();
            ++b;
        }
        if (Line >= start && Line < start + FBlocks[size_t(b)].Size()) {
            FHintBlock = Block = b;
            FHintStart = start;
            Offset = Line - start;
            return;
        }
    }
    Block = Find(FTrees[0], Line);
    FHintBlock = Block;
    FHintStart = int(Prefix(FTrees[0], Block));
    Offset = Line - FHintStart;
}

int TVisualLines::ValueOf(TKind Kind, int Line) const
{
    if (Line < 0 || Line >= FLineCount)
        return 0;
    int b = 0, at = 0;
    Locate(Line, b, at);
    return FBlocks[size_t(b)].Values[size_t(Kind)][size_t(at)];
}

int64_t TVisualLines::Before(TKind Kind, int Line) const
{
    if (Line <= 0)
        return 0;
    // Also keeps Locate from being asked for a line past the end.
    if (Line >= FLineCount)
        return Total(Kind);
    int b = 0, at = 0;
    Locate(Line, b, at);
    const std::vector<int> &list = FBlocks[size_t(b)].Values[size_t(Kind)];
    return Prefix(FTrees[size_t(Kind) + 1], b)
        + std::accumulate(list.begin(), list.begin() + at, int64_t(0));
}

int64_t TVisualLines::Total(TKind Kind) const
{
    return Prefix(FTrees[size_t(Kind) + 1], int(FBlocks.size()));
}

// NextRecord rests on this search: with k records before a line, the value k falls in the share of
// the next record.
int TVisualLines::LineAt(TKind Kind, int64_t Value) const
{
    if (Value < 0)
        return 0;
    const std::vector<int64_t> &tree = FTrees[size_t(Kind) + 1];
    const int b = Find(tree, Value);
    if (b >= int(FBlocks.size()))
        return FLineCount;
    // Value lies in block b: the first line whose running sum passes what is left.
    int64_t left = Value - Prefix(tree, b);
    const std::vector<int> &list = FBlocks[size_t(b)].Values[size_t(Kind)];
    int at = 0;
    // Ends inside the list because left is below the block's sum. Lines with a zero share are
    // stepped over: with shares 2, 0, 3 and left at 2, the result is index 2. This needs shares
    // that are not negative.
    while (left >= list[size_t(at)]) {
        left -= list[size_t(at)];
        ++at;
    }
    return int(Prefix(FTrees[0], b)) + at;
}

int64_t TVisualLines::Prefix(const std::vector<int64_t> &Tree, int Index)
{
    int i = std::clamp(Index, 0, int(Tree.size()) - 1);
    int64_t sum = 0;
    // Clears the lowest set bit each round, so the sum for 6 blocks is Tree[6] + Tree[4].
    for (; i > 0; i &= i - 1)
        sum += Tree[size_t(i)];
    return sum;
}

void TVisualLines::Add(std::vector<int64_t> &Tree, int Index, int64_t Delta)
{
    if (Delta == 0)
        return;
    const int n = int(Tree.size()) - 1;
    // Index is a block counted from 0, its node one higher. For block 2 of 8 the nodes 3, 4 and 8
    // change.
    for (int i = Index + 1; i <= n; i += i & -i)
        Tree[size_t(i)] += Delta;
}

int TVisualLines::Find(const std::vector<int64_t> &Tree, int64_t Value)
{
    if (Value < 0)
        return 0;
    const int n = int(Tree.size()) - 1;
    int step = 1;
    while (step * 2 <= n)
        step *= 2;
    // The largest index whose prefix sum is at most Value: entries before it sum to no more
    // than Value, so Value lies in the entry right after them.
    int pos = 0;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        // Accepting equality passes over blocks that sum to zero. For block sums 3, 4, 0, 5 and
        // Value 7, step 4 is refused (12), step 2 taken (7) and step 1 taken (0), giving block 3.
        // A Value at or past the total gives the number of blocks.
        if (next <= n && Tree[size_t(next)] <= Value) {
            pos = next;
            Value -= Tree[size_t(next)];
        }
    }
    return pos;
}

void TVisualLines::CheckInvariants() const
{
    int lines = 0;
    std::array<int64_t, kKinds> sums {};
    for (size_t b = 0; b < FBlocks.size(); ++b) {
        const TBlock &block = FBlocks[b];
        if (block.Size() == 0)
            throw std::logic_error("an empty block of visual lines");
        // The prefix leaves out block b itself, so it is compared before that block's lines are
        // added.
        if (Prefix(FTrees[0], int(b)) != lines)
            throw std::logic_error("block line counts disagree");
        for (int kind = 0; kind < kKinds; ++kind) {
            const std::vector<int> &list = block.Values[size_t(kind)];
            if (int(list.size()) != block.Size())
                throw std::logic_error("a block's lists differ in length");
            if (Prefix(FTrees[size_t(kind) + 1], int(b)) != sums[size_t(kind)])
                throw std::logic_error("visual line sums disagree");
            int64_t sum = 0;
            for (int v : list) {
                if (v < 0)
                    throw std::logic_error("negative visual line share");
                if (kind == kRecord && v > 1)
                    throw std::logic_error("a line holds a record other than once or not at all");
                sum += v;
            }
            if (sum != block.Sums[size_t(kind)])
                throw std::logic_error("a block's sum disagrees with its lines");
            sums[size_t(kind)] += sum;
        }
        lines += block.Size();
    }
    if (lines != FLineCount)
        throw std::logic_error("visual line count disagrees");
    // The loop above compared the sums only up to the start of each block; the totals bring in the
    // last one.
    for (int kind = 0; kind < kKinds; ++kind)
        if (Total(TKind(kind)) != sums[size_t(kind)])
            throw std::logic_error("visual line totals disagree");
}
