#pragma once
// The cached layout of one text line as the editor shows it: where word wrap cuts it into
// sub-lines, the height and width of each sub-line, and whether the line is hidden. The editor
// keeps one record per line, fills it lazily through its line renderer and drops it when the
// line's text or anything that shapes it changes.
//
// Columns are 0-based character indexes inside the line; sub-lines are counted from 0.

#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A point of an unwrapped line a walk has passed: character index, visual column and x from
// the line's left edge, with whether the character before it is white. A paint or hit test far
// along a long line starts from the nearest one before its target instead of the line start.
struct TWalkCheckpoint
{
    int Index = 0;
    int Col = 0;
    int X = 0;
    bool PrevSpace = false;
};

class TLineInfo
{
public:
    // What WordBreaks reads past the last break: no further break.
    static constexpr int NoMoreBreaks = INT_MAX;

    TLineInfo() = default;
    TLineInfo(const TLineInfo &) = delete;
    TLineInfo &operator=(const TLineInfo &) = delete;

    // Drops breaks, heights and widths; the flags stay.
    void Clear();
    void AddWordBreak(int APos);

    // Breaks plus one; 1 while there is no break list.
    int LineCount() const;
    // Sum of the sub-line heights.
    int Height() const;
    // The widest sub-line; 0 when none was measured.
    int Width() const;
    bool Hidden() const { return FHidden || FManualHidden; }
    // Sets the program's own flag only: a line the renderer found hidden stays hidden.
    void SetHidden(bool Value) { FManualHidden = Value; }
    bool RendererHidden() const { return FHidden; }
    void SetRendererHidden(bool Value) { FHidden = Value; }
    bool Invalid() const { return FInvalid; }
    void SetInvalid(bool Value) { FInvalid = Value; }
    // Laid out in the plain style: the analysis had not reached the line yet.
    bool Unstyled() const { return FUnstyled; }
    void SetUnstyled(bool Value) { FUnstyled = Value; }
    // The owner's layout generation the record last took part in: when the owner drops every
    // layout at once it only moves its generation on, and a record of an older one is invalid.
    uint32_t Stamp() const { return FStamp; }
    void SetStamp(uint32_t Value) { FStamp = Value; }

    // -1 without a break list, NoMoreBreaks past its end.
    int WordBreaks(int Index) const;
    // Replaces an entry or appends at the end; any other index raises "Invalid wordbreak
    // setting" and changes nothing.
    void SetWordBreaks(int Index, int Value);
    bool HasWordBreaks() const { return FWordBreaks != nullptr; }
    int WordBreakCount() const { return FWordBreaks ? int(FWordBreaks->size()) : 0; }

    // 0 past the end of the list; writing past the end grows it with zeros.
    int Heights(int Index) const;
    void SetHeights(int Index, int Value);
    int HeightCount() const { return int(FHeights.size()); }
    int Widths(int Index) const;
    void SetWidths(int Index, int Value);
    int WidthCount() const { return int(FWidths.size()); }

    // Checkpoints in index order, every few thousand characters. Key: what the walk that
    // recorded them depended on beyond the record's own validity; another key drops them all.
    // ParsedTo: how far the analysis has gone. Text past it shows plain, so when it moves the
    // checkpoints past the smaller of its old and new ends are dropped.
    const std::vector<TWalkCheckpoint> &Checkpoints() const;
    void SyncCheckpoints(uint64_t Key, int LineStart, int ParsedTo);
    void AddCheckpoint(const TWalkCheckpoint &Point);
    void DropCheckpoints() { FCheckpoints.reset(); }

    // The right-to-left segments of the whole line, found once for a long line: answered while
    // the text's change stamp and the line's place are those they were found at.
    using TSegments = std::vector<std::pair<int, int>>;
    const TSegments *KeptSegments(uint64_t TextStamp, int LineStart, int Length) const;
    void KeepSegments(uint64_t TextStamp, int LineStart, int Length, TSegments Segments);

    // The sub-line that holds column Pos.
    int SubLineForPos(int Pos) const;
    // Keeps the first Count sub-lines: surplus breaks, heights and widths of an older layout go.
    void KeepSubLines(int Count);

private:
    // Absent until the first break: an unwrapped line holds two short lists only.
    std::unique_ptr<std::vector<int>> FWordBreaks;
    std::vector<int> FHeights;
    std::vector<int> FWidths;
    struct TCheckpoints
    {
        std::vector<TWalkCheckpoint> Points;
        uint64_t Key = 0;
        int ParsedTo = 0;
    };
    std::unique_ptr<TCheckpoints> FCheckpoints;
    struct TKeptSegments
    {
        TSegments Segments;
        uint64_t TextStamp = 0;
        int LineStart = 0;
        int Length = 0;
    };
    std::unique_ptr<TKeptSegments> FSegments;
    bool FHidden = false;
    bool FInvalid = false;
    bool FManualHidden = false;
    bool FUnstyled = false;
    uint32_t FStamp = 0;
};
