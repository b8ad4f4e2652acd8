#include "engine/memo/layout/collapsedranges.h"

TCollapsedRange::TCollapsedRange(int ALine, int APos, int AEnd, int ALineCount)
    : FLine(ALine), FPos(APos), FEnd(AEnd), FLineCount(ALineCount), FValide(true)
{}

void TCollapsedRange::CopyFrom(const TCollapsedRange &Other)
{
    FLine = Other.FLine;
    FPos = Other.FPos;
    FEnd = Other.FEnd;
    FLineCount = Other.FLineCount;
    FValide = Other.FValide;
    FUser = Other.FUser;
    FColText = Other.FColText;
}

TCollapsedRange *TCollapsedRanges::Ranges(int Index) const
{
    return FList.Items(Index);
}

void TCollapsedRanges::AddDiap(const TCollapsedRange &Range)
{
    // A fold of one line hides nothing; an empty interval would only clutter the list.
    if (Range.FLineCount > 1)
        FDiaps.Add(TRange(Range.FLine + 1, Range.FLine + Range.FLineCount));
}

void TCollapsedRanges::Add(std::unique_ptr<TCollapsedRange> Range)
{
    if (!Range)
        return;
    const TCollapsedRange &r = *Range;
    FList.Add(std::move(Range));
    AddDiap(r);
}

void TCollapsedRanges::Clear()
{
    FList.Clear();
    FDiaps.Clear();
}

void TCollapsedRanges::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    FList.Delete(Index);
    RebuildDiaps();
}

void TCollapsedRanges::RebuildDiaps()
{
    FDiaps.Clear();
    for (int i = 0; i < Count(); ++i)
        AddDiap(*FList.Items(i));
}

TCollapsedRange *TCollapsedRanges::GetCollapsed(int aLine) const
{
    return FList.GetAt(aLine);
}

int TCollapsedRanges::GetCollapsedIndex(int aLine) const
{
    return FList.GetIndexAt(aLine);
}

bool TCollapsedRanges::IsLineVisible(int Line) const
{
    return FDiaps.RangeAt(Line) < 0;
}

void TCollapsedRanges::Assign(const TCollapsedRanges &Source)
{
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i) {
        auto copy = std::make_unique<TCollapsedRange>();
        copy->CopyFrom(*Source.Ranges(i));
        Add(std::move(copy));
    }
}

bool TCollapsedRanges::TextChanged(int Pos, int Count, int LineChange, bool *Dropped)
{
    bool rebuild = false;
    if (Dropped)
        *Dropped = false;
    for (int i = this->Count() - 1; i >= 0; --i) {
        TCollapsedRange *r = FList.Items(i);
        if (r->FEnd < Pos)
            continue;
        r->FValide = false;
        if (r->FPos < Pos || r->FPos < Pos - Count) {
            FList.Delete(i);
            rebuild = true;
            if (Dropped)
                *Dropped = true;
            continue;
        }
        r->FPos += Count;
        r->FEnd += Count;
        r->FLine += LineChange;
        if (LineChange != 0)
            rebuild = true;
    }
    if (rebuild)
        RebuildDiaps();
    return rebuild;
}

void TCollapsedRanges::CheckInvariants() const
{
    FList.CheckInvariants();
    FDiaps.CheckInvariants();
    TRangeList<> expected(true);
    for (int i = 0; i < Count(); ++i) {
        const TCollapsedRange *r = FList.Items(i);
        if (r->FLineCount > 1)
            expected.Add(TRange(r->FLine + 1, r->FLine + r->FLineCount));
    }
    if (expected.Count() != FDiaps.Count())
        InvariantBroken("hidden line intervals differ from the folds");
    for (int i = 0; i < expected.Count(); ++i)
        if (expected[i].StartPos() != FDiaps[i].StartPos()
            || expected[i].EndPos() != FDiaps[i].EndPos())
            InvariantBroken("hidden line intervals differ from the folds");
}
