#pragma once
// What the editor needs to turn visual line indexes and pixel offsets into text lines without
// walking the text: per text line its visual sub-line count (0 for a folded or hidden line), its
// height in pixels and whether it holds a layout record (so a pass over the records of a span
// visits those records only, however long the span). Lines are kept in blocks of a few hundred,
// with Fenwick trees over the blocks' sums: a prefix sum or the line holding a visual index or a
// pixel offset costs O(log blocks + block), and inserting or removing a line (Enter, a join)
// moves only its block's entries plus O(blocks), not every line after it.

#include <array>
#include <cstdint>
#include <vector>

class TCanvas;

class TVisualLines
{
public:
    // Lines per block as blocks are cut (a block is split past twice as many); tests make it
    // small to reach splits and merges.
    explicit TVisualLines(int BlockLines = 256);
    TVisualLines(const TVisualLines &) = delete;
    TVisualLines &operator=(const TVisualLines &) = delete;

    int Count() const { return FLineCount; }
    // Replaces everything; the lists have one entry per line (Records: 1 where a line holds a
    // record; empty: none does).
    void Assign(std::vector<int> Counts, std::vector<int> Heights, std::vector<int> Records = {});
    void Set(int Line, int Count, int Height);
    void SetRecord(int Line, bool Held);
    // N lines with the given values and no record before Line (Line may be Count()).
    void Insert(int Line, int N, int Count, int Height);
    void Remove(int Line, int N);

    int CountOf(int Line) const { return ValueOf(kCount, Line); }
    int HeightOf(int Line) const { return ValueOf(kHeight, Line); }
    // Sums over the lines before Line (Line is clamped to 0 .. Count()). Heights are summed in
    // 64 bits: a text of a few hundred million lines is taller than the int range in pixels.
    int CountBefore(int Line) const { return int(Before(kCount, Line)); }
    int64_t HeightBefore(int Line) const { return Before(kHeight, Line); }
    int TotalCount() const { return int(Total(kCount)); }
    int64_t TotalHeight() const { return Total(kHeight); }
    // The line whose share of the sum holds Value (0-based); Count() when Value is at or past
    // the total, 0 for a negative Value. The line found never has a zero share.
    int LineAtCount(int Value) const { return LineAt(kCount, Value); }
    int LineAtHeight(int64_t Value) const { return LineAt(kHeight, Value); }
    bool HasRecord(int Line) const { return ValueOf(kRecord, Line) != 0; }
    int RecordsBefore(int Line) const { return int(Before(kRecord, Line)); }
    // The first line at or after Line that holds a record; Count() when none does.
    int NextRecord(int Line) const { return LineAt(kRecord, RecordsBefore(Line)); }

    void CheckInvariants() const;

    // The height of a line that was never laid out (the character cell).
    int DefaultHeight = 1;

private:
    enum TKind {
        kCount,
        kHeight,
        kRecord,
        kKinds
    };
    struct TBlock
    {
        std::array<std::vector<int>, kKinds> Values;
        std::array<int64_t, kKinds> Sums {};
        int Size() const { return int(Values[0].size()); }
    };

    // The block holding Line (0 <= Line < Count()) and Line's index in it.
    void Locate(int Line, int &Block, int &Offset) const;
    int ValueOf(TKind Kind, int Line) const;
    int64_t Before(TKind Kind, int Line) const;
    int64_t Total(TKind Kind) const;
    int LineAt(TKind Kind, int64_t Value) const;
    void Change(TKind Kind, int Line, int Value);
    // Cuts a block longer than twice the block size into blocks of the block size.
    void SplitLong(int Block);
    void Rebuild();

    // Fenwick trees over blocks, 1-based; entry 0 unused.
    static int64_t Prefix(const std::vector<int64_t> &Tree, int Index);
    static void Add(std::vector<int64_t> &Tree, int Index, int64_t Delta);
    static int Find(const std::vector<int64_t> &Tree, int64_t Value);

    int FBlockLines;
    int FLineCount = 0;
    std::vector<TBlock> FBlocks;
    // Per block: its line count (tree 0), then its sums of each kind.
    std::array<std::vector<int64_t>, kKinds + 1> FTrees;
    // The block last located and its first line: lookups come in runs along the text (a
    // paint, the carets), so most land in it or the next one. Dropped when blocks change.
    mutable int FHintBlock = -1;
    mutable int FHintStart = 0;
};

// The control measures lines outside a paint on a canvas of its own (no painter: text is
// measured with the font's metrics); a paint in progress, or a canvas a test set, is used as is.
// TMemo is the control (its Canvas and SetOwnCanvas), so that this room needs not its header.
template <class TMemo> class TLayoutCanvasGuard
{
public:
    TLayoutCanvasGuard(TMemo &Memo, TCanvas &Spare)
        : FMemo(Memo), FCanvas(Memo.Canvas()), FSet(FCanvas == nullptr)
    {
        if (FSet) {
            FCanvas = &Spare;
            Memo.SetOwnCanvas(&Spare);
        }
    }
    ~TLayoutCanvasGuard()
    {
        if (FSet)
            FMemo.SetOwnCanvas(nullptr);
    }
    TLayoutCanvasGuard(const TLayoutCanvasGuard &) = delete;
    TLayoutCanvasGuard &operator=(const TLayoutCanvasGuard &) = delete;
    TCanvas &Canvas() const { return *FCanvas; }

private:
    TMemo &FMemo;
    TCanvas *FCanvas;
    bool FSet;
};
