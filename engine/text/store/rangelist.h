#pragma once
// Text spans and the lists that hold them: tokens, folds, styled spans, search marks.
//
// A range is a small value [StartPos, EndPos) of 0-based offsets. Lists hold ranges by value
// (no heap object per range) and are templates over the range type, so a token or a styled
// span that adds fields to TRange is stored the same compact way. A range type must be
// default-constructible (SplitRange builds the new part from TRange alone).

#include "engine/text/store/sortedlist.h"

#include <vector>

template <class R> class TRangeList;

class TRange
{
public:
    TRange() = default;
    TRange(int AStartPos, int AEndPos) : FStartPos(AStartPos), FEndPos(AEndPos) {}

    int StartPos() const { return FStartPos; }
    int EndPos() const { return FEndPos; }
    int Size() const { return FEndPos - FStartPos; }
    int GetKey() const { return FStartPos; }

protected:
    int FStartPos = 0;
    int FEndPos = 0; // exclusive

    template <class R> friend class TRangeList;
};

// Sorted by StartPos; ranges never overlap as long as they come in through Add or TryAdd.
// With UnionSiblings, Add also merges ranges that only touch.
template <class R = TRange> class TRangeList
{
public:
    explicit TRangeList(bool UnionSiblings = true) : FUnionSiblings(UnionSiblings) {}

    int Count() const { return static_cast<int>(FList.size()); }
    const R &Items(int Index) const { return FList[size_t(Index)]; }
    const R &GetItems(int Index) const { return Items(Index); }
    const R &operator[](int Index) const { return Items(Index); }
    // Derived fields may change in place; the span itself only through the list.
    R &ItemData(int Index) { return FList[size_t(Index)]; }
    bool UnionSiblings() const { return FUnionSiblings; }

    // Index of the last range whose StartPos <= APos, or -1. Looks at the neighbourhood of the
    // previous answer before searching.
    int PriorAt(int APos) const
    {
        const int n = Count();
        const int p = FPrevIdx;
        if (p >= 0 && p <= n - 2 && Start(p) <= APos) {
            if (APos < Start(p + 1))
                return p;
            if (p + 1 == n - 1 || APos < Start(p + 2))
                return p + 1;
        }
        int index;
        BinarySearchCount(
            n,
            [&](int I) {
                const R &r = FList[size_t(I)];
                return APos < r.FStartPos ? 1 : APos >= r.FEndPos ? -1 : 0;
            },
            index);
        FPrevIdx = index;
        return index;
    }

    // The range that contains APos, or -1.
    int RangeAt(int APos) const
    {
        const int i = PriorAt(APos);
        return i >= 0 && APos < End(i) ? i : -1;
    }

    // The range that contains APos, else the first after it; -1 when nothing lies at or after.
    int NextAt(int APos) const
    {
        if (FList.empty())
            return -1;
        const int i = PriorAt(APos);
        if (i < 0)
            return 0;
        if (APos < End(i))
            return i;
        return i + 1 < Count() ? i + 1 : -1;
    }

    // Inserts the range in order, merging it with the ranges it reaches; returns the index of
    // the range that covers it now.
    int Add(R Range)
    {
        // Appending is the common case (tokens arrive in order, touching each other).
        if (FList.empty() || FList.back().FEndPos < Range.FStartPos
            || (!FUnionSiblings && FList.back().FEndPos == Range.FStartPos
                && FList.back().FStartPos < Range.FStartPos)) {
            FList.push_back(std::move(Range));
            return Count() - 1;
        }
        const int i = PriorAt(Range.FStartPos);
        FList.insert(FList.begin() + (i + 1), std::move(Range));
        int a = i + 1;
        if (i != -1 && Reaches(i, i + 1))
            a = MergeWithNext(i);
        while (a + 1 < Count() && Reaches(a, a + 1))
            a = MergeWithNext(a);
        return a;
    }

    // Inserts only where the range overlaps nothing.
    bool TryAdd(const R &Range)
    {
        if (FList.empty() || Range.FStartPos >= FList.back().FEndPos) {
            FList.push_back(Range);
            return true;
        }
        if (Range.FStartPos >= FList.back().FStartPos)
            return false;
        const int i = NextAt(Range.FStartPos);
        if (Start(i) < Range.FEndPos || (i > 0 && End(i - 1) > Range.FStartPos))
            return false;
        FList.insert(FList.begin() + i, Range);
        return true;
    }

    int MergeWithNext(int Index)
    {
        R &r = FList[size_t(Index)];
        r.FEndPos = std::max(r.FEndPos, End(Index + 1));
        Delete(Index + 1);
        return Index;
    }

    void Delete(int Index) { FList.erase(FList.begin() + Index); }
    // Drops the ranges from Index on.
    void Truncate(int Index) { FList.resize(size_t(std::max(Index, 0))); }
    // Clearing keeps the memory, so a list refilled to its old size allocates nothing.
    void Clear() { FList.clear(); }
    void Reserve(int Count) { FList.reserve(size_t(std::max(Count, 0))); }
    int Capacity() const { return int(FList.capacity()); }

    // Takes Other's ranges from Index on, and the memory they lie in, in place of its own;
    // Other keeps a copy of the ranges before Index in memory of its own for as many as it
    // held. Ranges of no length are not taken, as TryAdd would not take them.
    void TakeTail(TRangeList &Other, int Index)
    {
        Index = std::clamp(Index, 0, Other.Count());
        const size_t room = Other.FList.capacity();
        std::vector<R> head;
        head.reserve(room);
        head.assign(Other.FList.begin(), Other.FList.begin() + Index);
        FList.swap(Other.FList);
        Other.FList.swap(head);
        size_t to = 0;
        for (size_t i = size_t(Index); i < FList.size(); ++i)
            if (FList[i].FEndPos > FList[i].FStartPos)
                FList[to++] = std::move(FList[i]);
        FList.resize(to);
        FPrevIdx = -1;
        Other.FPrevIdx = -1;
    }

    // Removes every range from the one at or after APos; with CopyTo they move there instead.
    // Returns the offset from which ranges were removed.
    int ClearFromPos(int APos, TRangeList *CopyTo = nullptr)
    {
        const int i = NextAt(APos);
        if (i < 0)
            return APos;
        APos = std::min(APos, Start(i));
        if (CopyTo) {
            CopyTo->Clear();
            CopyTo->FList.assign(
                std::make_move_iterator(FList.begin() + i), std::make_move_iterator(FList.end()));
        }
        FList.erase(FList.begin() + i, FList.end());
        return APos;
    }

    // Deletes the ranges that overlap [AStart, AEnd); returns how many.
    int DeleteIntersected(int AStart, int AEnd)
    {
        int i = NextAt(AStart);
        if (i < 0)
            i = Count() - 1;
        else if (Start(i) >= AEnd)
            --i;
        int deleted = 0;
        while (i >= 0 && i < Count() && End(i) > AStart && Start(i) < AEnd) {
            Delete(i);
            ++deleted;
        }
        return deleted;
    }

    // Cuts range RangeIdx at SplitPos when that lies strictly inside it.
    bool SplitRange(int RangeIdx, int SplitPos)
    {
        R &r = FList[size_t(RangeIdx)];
        if (!(r.FStartPos < SplitPos && SplitPos < r.FEndPos))
            return false;
        R part {};
        static_cast<TRange &>(part) = TRange(r.FStartPos, SplitPos);
        r.FStartPos = SplitPos;
        FList.insert(FList.begin() + RangeIdx, std::move(part));
        return true;
    }

    // The text changed at Pos (Count > 0 inserted, < 0 removed): the range the edit touches is
    // dropped, so are the ones inside a removal, and the later ones move. False when nothing
    // lies at or after the edit.
    bool ContentChanged(int Pos, int Count)
    {
        int i = PriorAt(Pos);
        if (i != -1 && End(i) >= Pos)
            Delete(i);
        else if (++i >= this->Count())
            return false;
        if (Count < 0)
            while (i < this->Count() && Start(i) <= Pos - Count)
                Delete(i);
        for (auto it = FList.begin() + i; it != FList.end(); ++it) {
            it->FStartPos += Count;
            it->FEndPos += Count;
        }
        return true;
    }

    void CheckInvariants() const
    {
        for (size_t i = 0; i < FList.size(); ++i) {
            if (FList[i].FStartPos > FList[i].FEndPos)
                InvariantBroken("range ends before it starts");
            if (i > 0 && FList[i - 1].FEndPos > FList[i].FStartPos)
                InvariantBroken("ranges overlap or are out of order");
        }
    }

private:
    int Start(int I) const { return FList[size_t(I)].FStartPos; }
    int End(int I) const { return FList[size_t(I)].FEndPos; }
    bool Reaches(int I, int Next) const
    {
        return FUnionSiblings ? End(I) >= Start(Next) : End(I) > Start(Next);
    }

    std::vector<R> FList;
    bool FUnionSiblings;
    mutable int FPrevIdx = -1; // the last answer of the searching path of PriorAt
};

// Ranges that may nest: each on the first level where it overlaps nothing.
template <class R = TRange> class TRangeCollection
{
public:
    int LevelCount() const { return static_cast<int>(FRangeArrays.size()); }
    const TRangeList<R> &Levels(int Index) const { return FRangeArrays[size_t(Index)]; }
    const TRangeList<R> &operator[](int Index) const { return Levels(Index); }

    void Clear() { FRangeArrays.clear(); }

    void Add(R Range)
    {
        for (TRangeList<R> &level : FRangeArrays)
            if (level.TryAdd(Range))
                return;
        FRangeArrays.emplace_back(false);
        FRangeArrays.back().Add(std::move(Range));
    }

    void ClearFromPos(int APos)
    {
        for (int i = LevelCount() - 1; i >= 0; --i) {
            FRangeArrays[size_t(i)].ClearFromPos(APos);
            if (FRangeArrays[size_t(i)].Count() == 0)
                FRangeArrays.erase(FRangeArrays.begin() + i);
        }
    }

    // Appends the range of each level that covers Pos, outer levels first; returns the nearest
    // offset after Pos where that set can change (-1 when none). The pointers stay valid until
    // the collection changes.
    int GetRangesAtPos(std::vector<const R *> &List, int Pos) const
    {
        int next = -1;
        const auto candidate = [&](int at) {
            if (next == -1 || at < next)
                next = at;
        };
        for (const TRangeList<R> &level : FRangeArrays) {
            const int i = level.NextAt(Pos);
            if (i < 0)
                continue;
            const R &r = level[i];
            if (r.StartPos() <= Pos && Pos < r.EndPos()) {
                List.push_back(&r);
                candidate(r.EndPos());
            } else if (r.StartPos() > Pos) {
                candidate(r.StartPos());
            }
        }
        return next;
    }

    // Appends every range of every level that meets [StartPos, EndPos).
    int GetRangesAtRange(std::vector<const R *> &List, int StartPos, int EndPos) const
    {
        for (const TRangeList<R> &level : FRangeArrays) {
            const int first = level.NextAt(StartPos);
            if (first < 0)
                continue;
            for (int i = first; i < level.Count() && level[i].StartPos() < EndPos; ++i)
                List.push_back(&level[i]);
        }
        return -1;
    }

    void CheckInvariants() const
    {
        for (const TRangeList<R> &level : FRangeArrays) {
            level.CheckInvariants();
            if (level.Count() == 0)
                InvariantBroken("empty level in a range collection");
        }
    }

private:
    std::vector<TRangeList<R>> FRangeArrays;
};
