#pragma once
// The index of an editor's user ranges by offset: built again on the first query after a change
// of the list, and moved in place by a change of the text, so that a query costs a search plus
// its hits rather than a pass over every range.

#include "engine/memo/settings/userranges.h"
#include "engine/text/store/offsetshift.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

struct TRangeEntry
{
    int Start;
    int End;
    int Ordinal; // the range's place in the list, which decides the order of answers
    TUserRange *Range;
};

// Some of the ranges, sorted by start, under an implicit binary tree holding the largest end of
// each subtree: the ranges crossing a window come out in O(log n) per hit.
class TRangeSet
{
public:
    void Clear() { FByStart.clear(); }
    void Add(const TRangeEntry &E) { FByStart.push_back(E); }
    void Build()
    {
        FSize = 1;
        while (FSize < int(FByStart.size()))
            FSize *= 2;
        FMaxEnd.assign(size_t(2 * FSize), std::numeric_limits<int>::min());
        for (size_t i = 0; i < FByStart.size(); ++i)
            FMaxEnd[size_t(FSize) + i] = FByStart[i].End;
        for (int n = FSize - 1; n >= 1; --n)
            FMaxEnd[size_t(n)] = std::max(FMaxEnd[size_t(2 * n)], FMaxEnd[size_t(2 * n + 1)]);
    }
    // The ranges with Start <= A and End >= B.
    void Crossing(int64_t A, int64_t B, std::vector<TRangeEntry> &Out) const
    {
        const int k = Below(A);
        if (k > 0)
            Visit(1, 0, FSize, k, B, Out);
    }
    // The ranges with Lo <= Start <= Hi.
    void StartingIn(int64_t Lo, int64_t Hi, std::vector<TRangeEntry> &Out) const
    {
        const auto First = std::partition_point(
            FByStart.begin(), FByStart.end(), [Lo](const TRangeEntry &E) { return E.Start < Lo; });
        for (int i = int(First - FByStart.begin()), k = Below(Hi); i < k; ++i)
            Out.push_back(FByStart[size_t(i)]);
    }
    // Moves every offset as a change of Count characters at Pos moves it. The rule never
    // reorders offsets, so the order and the largest ends stay true.
    void Shift(int Pos, int Count)
    {
        for (TRangeEntry &E : FByStart) {
            E.Start = ShiftOffset(E.Start, Pos, Count);
            E.End = ShiftOffset(E.End, Pos, Count);
        }
        for (int &End : FMaxEnd)
            if (End != std::numeric_limits<int>::min())
                End = ShiftOffset(End, Pos, Count);
    }
    // The smallest start after Pos, -1 when none.
    int StartAfter(int Pos) const
    {
        const int i = Below(Pos);
        return i < int(FByStart.size()) ? FByStart[size_t(i)].Start : -1;
    }

private:
    // How many ranges start at or before A.
    int Below(int64_t A) const
    {
        return int(std::partition_point(FByStart.begin(), FByStart.end(),
                       [A](const TRangeEntry &E) { return E.Start <= A; })
            - FByStart.begin());
    }
    void Visit(int Node, int Lo, int Hi, int K, int64_t B, std::vector<TRangeEntry> &Out) const
    {
        if (Lo >= K || FMaxEnd[size_t(Node)] < B)
            return;
        if (Hi - Lo == 1) {
            Out.push_back(FByStart[size_t(Lo)]);
            return;
        }
        const int Mid = (Lo + Hi) / 2;
        Visit(2 * Node, Lo, Mid, K, B, Out);
        Visit(2 * Node + 1, Mid, Hi, K, B, Out);
    }

    std::vector<TRangeEntry> FByStart;
    std::vector<int> FMaxEnd;
    int FSize = 1;
};

class TUserRangeIndex
{
public:
    // Reads every range again. The order by start of the last build is tried first: edits
    // move ranges without reordering them, so the sort is mostly a check.
    void Build(const TUserRanges &List)
    {
        const int n = List.Count();
        if (int(FOrder.size()) != n) {
            FOrder.resize(size_t(n));
            std::iota(FOrder.begin(), FOrder.end(), 0);
        }
        FEntries.clear();
        FEntries.reserve(size_t(n));
        for (int o : FOrder) {
            TUserRange *R = List.Items(o);
            FEntries.push_back({R->StartPos(), R->EndPos(), o, R});
        }
        auto ByStart = [](const TRangeEntry &A, const TRangeEntry &B) {
            return A.Start < B.Start || (A.Start == B.Start && A.Ordinal < B.Ordinal);
        };
        if (!std::is_sorted(FEntries.begin(), FEntries.end(), ByStart))
            std::sort(FEntries.begin(), FEntries.end(), ByStart);
        All.Clear();
        Styled.Clear();
        Folding.Clear();
        Breaks.Clear();
        BreakEnds.clear();
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const TRangeEntry &E = FEntries[i];
            FOrder[i] = E.Ordinal;
            All.Add(E);
            if (!E.Range->Style().isEmpty())
                Styled.Add(E);
            if (E.Range->Collapsable())
                Folding.Add(E);
            if (E.Range->LineBreaks()) {
                Breaks.Add(E);
                BreakEnds.push_back(E);
            }
        }
        std::sort(BreakEnds.begin(), BreakEnds.end(),
            [](const TRangeEntry &A, const TRangeEntry &B) { return A.End < B.End; });
        for (TRangeSet *S : {&All, &Styled, &Folding, &Breaks})
            S->Build();
        HasEmpty = std::any_of(FEntries.begin(), FEntries.end(),
            [](const TRangeEntry &E) { return E.Start >= E.End; });
    }
    // The ranges with line breaks whose end lies in Lo..Hi.
    void BreaksEndingIn(int64_t Lo, int64_t Hi, std::vector<TRangeEntry> &Out) const
    {
        auto First = std::partition_point(
            BreakEnds.begin(), BreakEnds.end(), [Lo](const TRangeEntry &E) { return E.End < Lo; });
        for (; First != BreakEnds.end() && First->End <= Hi; ++First)
            Out.push_back(*First);
    }

    void Shift(int Pos, int Count)
    {
        for (TRangeSet *S : {&All, &Styled, &Folding, &Breaks})
            S->Shift(Pos, Count);
        for (TRangeEntry &E : BreakEnds) {
            E.Start = ShiftOffset(E.Start, Pos, Count);
            E.End = ShiftOffset(E.End, Pos, Count);
        }
    }

    TRangeSet All, Styled, Folding, Breaks;
    // Some range was empty when the index was built (the next text change frees it).
    bool HasEmpty = false;

private:
    std::vector<int> FOrder;
    std::vector<TRangeEntry> FEntries;
    std::vector<TRangeEntry> BreakEnds;
};
