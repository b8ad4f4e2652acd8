/*
 * Stores and answers the layout of one text line for the walk that measures, draws and hit-tests
 * it. Measuring writes breaks, heights and widths sub-line by sub-line, then KeepSubLines trims
 * what a longer earlier layout left behind. Checkpoints and right-to-left segments are separate
 * caches with their own validity tests: SyncCheckpoints must run before checkpoints are read or
 * added, and segments are matched on each request.
 */
#include "engine/memo/layout/lineinfo.h"

#include "platform/core/exception.h"

#include <algorithm>
#include <numeric>

// The kept segments survive, since KeptSegments checks them against the text stamp and the line's
// place, not against the layout.
void TLineInfo::Clear()
{
    FWordBreaks.reset();
    FHeights.clear();
    FWidths.clear();
    FCheckpoints.reset();
}

const std::vector<TWalkCheckpoint> &TLineInfo::Checkpoints() const
{
    static const std::vector<TWalkCheckpoint> none;
    return FCheckpoints ? FCheckpoints->Points : none;
}

void TLineInfo::SyncCheckpoints(uint64_t Key, int LineStart, int ParsedTo)
{
    if (!FCheckpoints) {
        FCheckpoints = std::make_unique<TCheckpoints>();
        FCheckpoints->Key = Key;
        FCheckpoints->ParsedTo = ParsedTo;
        return;
    }
    std::vector<TWalkCheckpoint> &points = FCheckpoints->Points;
    if (FCheckpoints->Key != Key) {
        points.clear();
        FCheckpoints->Key = Key;
    } else if (ParsedTo != FCheckpoints->ParsedTo) {
        // Styles up to the smaller of the two stood when both were taken.
        const int keep = std::min(ParsedTo, FCheckpoints->ParsedTo);
        // Points are in rising Index order, so popping from the back is enough. With LineStart 100
        // and keep 3000, a point at Index 2900 stays and one at 2901 goes.
        while (!points.empty() && LineStart + points.back().Index > keep)
            points.pop_back();
    }
    FCheckpoints->ParsedTo = ParsedTo;
}

const TLineInfo::TSegments *TLineInfo::KeptSegments(
    uint64_t TextStamp, int LineStart, int Length) const
{
    if (!FSegments || FSegments->TextStamp != TextStamp || FSegments->LineStart != LineStart
        || FSegments->Length != Length)
        return nullptr;
    return &FSegments->Segments;
}

// Replaces the former record, so a pointer got earlier from KeptSegments dangles after this call.
void TLineInfo::KeepSegments(uint64_t TextStamp, int LineStart, int Length, TSegments Segments)
{
    FSegments = std::make_unique<TKeptSegments>(
        TKeptSegments {std::move(Segments), TextStamp, LineStart, Length});
}

// Appends without sorting: callers must add in rising Index order, which SyncCheckpoints relies on
// when it trims from the back.
void TLineInfo::AddCheckpoint(const TWalkCheckpoint &Point)
{
    if (!FCheckpoints)
        FCheckpoints = std::make_unique<TCheckpoints>();
    FCheckpoints->Points.push_back(Point);
}

void TLineInfo::AddWordBreak(int APos)
{
    if (!FWordBreaks)
        FWordBreaks = std::make_unique<std::vector<int>>();
    FWordBreaks->push_back(APos);
}

int TLineInfo::LineCount() const
{
    return WordBreakCount() + 1;
}

int TLineInfo::Height() const
{
    return std::accumulate(FHeights.begin(), FHeights.end(), 0);
}

int TLineInfo::Width() const
{
    return FWidths.empty() ? 0 : *std::max_element(FWidths.begin(), FWidths.end());
}

int TLineInfo::WordBreaks(int Index) const
{
    if (!FWordBreaks)
        return -1;
    if (Index >= 0 && Index < int(FWordBreaks->size()))
        return (*FWordBreaks)[size_t(Index)];
    return NoMoreBreaks;
}

// Breaks have to be filled in order from 0, because only the index equal to the count appends.
void TLineInfo::SetWordBreaks(int Index, int Value)
{
    const int count = WordBreakCount();
    if (Index >= 0 && Index < count)
        (*FWordBreaks)[size_t(Index)] = Value;
    else if (Index == count)
        AddWordBreak(Value);
    else
        throw Exception(QStringLiteral("Invalid wordbreak setting"));
}

static int ReadAt(const std::vector<int> &List, int Index)
{
    return Index >= 0 && Index < int(List.size()) ? List[size_t(Index)] : 0;
}

static void WriteAt(std::vector<int> &List, int Index, int Value)
{
    if (Index < 0)
        return;
    if (Index >= int(List.size()))
        List.resize(size_t(Index) + 1, 0);
    List[size_t(Index)] = Value;
}

int TLineInfo::Heights(int Index) const
{
    return ReadAt(FHeights, Index);
}

void TLineInfo::SetHeights(int Index, int Value)
{
    WriteAt(FHeights, Index, Value);
}

int TLineInfo::Widths(int Index) const
{
    return ReadAt(FWidths, Index);
}

void TLineInfo::SetWidths(int Index, int Value)
{
    WriteAt(FWidths, Index, Value);
}

// A break is the first column of the next sub-line: with breaks 10 and 20, column 9 gives 0, 10
// gives 1 and 25 gives 2. Without a break list the -1 from WordBreaks never exceeds a column of 0
// or more, and the result is 0.
int TLineInfo::SubLineForPos(int Pos) const
{
    const int n = LineCount();
    for (int i = 0; i < n; ++i)
        if (WordBreaks(i) > Pos)
            return i;
    return n - 1;
}

void TLineInfo::KeepSubLines(int Count)
{
    Count = std::max(Count, 1);
    // One break fewer than sub-lines: Count 3 keeps two breaks. Count 1 leaves an empty list, not
    // a null one, so HasWordBreaks stays true.
    if (FWordBreaks && int(FWordBreaks->size()) > Count - 1)
        FWordBreaks->resize(size_t(Count - 1));
    if (int(FHeights.size()) > Count)
        FHeights.resize(size_t(Count));
    if (int(FWidths.size()) > Count)
        FWidths.resize(size_t(Count));
}
