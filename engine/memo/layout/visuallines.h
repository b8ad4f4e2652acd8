#pragma once
// What the editor needs to turn visual line indexes and pixel offsets into text lines without
// walking the text: per text line its visual sub-line count (0 for a folded or hidden line) and
// its height in pixels, each kept in a Fenwick tree, so prefix sums and the line holding a
// visual index or a pixel offset cost O(log n). Inserting or removing lines rebuilds in O(n).
// A third tree marks the lines that hold a layout record, so a pass over the records of a span
// visits those records only, however long the span. Each line's own values are kept beside the
// trees too, so reading or re-setting one line (every edit does) needs no walk.

#include <cstdint>
#include <vector>

class TCanvas;
class TCustomSyntaxMemo;

class TVisualLines
{
public:
    TVisualLines() = default;
    TVisualLines(const TVisualLines &) = delete;
    TVisualLines &operator=(const TVisualLines &) = delete;

    int Count() const { return int(FCounts.size()) - 1; }
    // Replaces everything; the lists have one entry per line (Records: 1 where a line holds a
    // record; empty: none does).
    void Assign(std::vector<int> Counts, std::vector<int> Heights, std::vector<int> Records = {});
    void Set(int Line, int Count, int Height);
    void SetRecord(int Line, bool Held);
    // N lines with the given values and no record before Line (Line may be Count()).
    void Insert(int Line, int N, int Count, int Height);
    void Remove(int Line, int N);

    int CountOf(int Line) const { return ValueOf(FCountValues, Line); }
    int HeightOf(int Line) const { return ValueOf(FHeightValues, Line); }
    // Sums over the lines before Line (Line is clamped to 0 .. Count()).
    int CountBefore(int Line) const { return Prefix(FCounts, Line); }
    int HeightBefore(int Line) const { return Prefix(FHeights, Line); }
    int TotalCount() const { return Prefix(FCounts, Count()); }
    int TotalHeight() const { return Prefix(FHeights, Count()); }
    // The line whose share of the sum holds Value (0-based); Count() when Value is at or past
    // the total, 0 for a negative Value. The line found never has a zero share.
    int LineAtCount(int Value) const { return Find(FCounts, Value); }
    int LineAtHeight(int Value) const { return Find(FHeights, Value); }
    bool HasRecord(int Line) const { return RecordsBefore(Line + 1) > RecordsBefore(Line); }
    int RecordsBefore(int Line) const { return Prefix(FRecords, Line); }
    // The first line at or after Line that holds a record; Count() when none does.
    int NextRecord(int Line) const { return Find(FRecords, RecordsBefore(Line)); }

    void CheckInvariants() const;

    // The height of a line that was never laid out (the character cell).
    int DefaultHeight = 1;

private:
    // Fenwick trees, 1-based; entry 0 unused.
    static int Prefix(const std::vector<int> &Tree, int Line);
    static void Add(std::vector<int> &Tree, int Line, int Delta);
    static int Find(const std::vector<int> &Tree, int Value);
    static void Build(std::vector<int> &Tree);
    static void Unbuild(std::vector<int> &Tree);
    int ValueOf(const std::vector<int> &Values, int Line) const
    {
        return Line >= 0 && Line < Count() ? Values[size_t(Line)] : 0;
    }

    std::vector<int> FCounts {0};
    std::vector<int> FHeights {0};
    std::vector<int> FRecords {0};
    // The values of each line (0-based), as summed in FCounts and FHeights.
    std::vector<int> FCountValues;
    std::vector<int> FHeightValues;
};

// The control measures lines outside a paint on a canvas of its own (no painter: text is
// measured with the font's metrics); a paint in progress, or a canvas a test set, is used as is.
class TLayoutCanvasGuard
{
public:
    TLayoutCanvasGuard(TCustomSyntaxMemo &Memo, TCanvas &Spare);
    ~TLayoutCanvasGuard();
    TLayoutCanvasGuard(const TLayoutCanvasGuard &) = delete;
    TLayoutCanvasGuard &operator=(const TLayoutCanvasGuard &) = delete;
    TCanvas &Canvas() const { return *FCanvas; }

private:
    TCustomSyntaxMemo &FMemo;
    TCanvas *FCanvas;
    bool FSet;
};
