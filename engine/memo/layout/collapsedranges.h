#pragma once
// The editor's folds: each fold keeps its first line visible and hides the lines after it.
// TCollapsedRanges holds the folds sorted by first line and, beside them, the merged hidden
// line intervals that every visibility question reads. The folds follow text edits through
// TextChanged; making and removing folds from the analysis belongs to the folding operations.

#include "engine/text/store/rangelist.h"
#include "engine/text/store/sortedlist.h"

#include <QString>
#include <memory>

// What a line shows in the fold column of the gutter.
enum TLineFoldState {
    lfsFolded = 1,       // first line of a current fold
    lfsExpanded = 0,     // first line of a foldable block that is open
    lfsBlockEnd = -1,    // last line of a block
    lfsInsideBlock = -2, // inside a block
    lfsNone = -3         // none of these, outside the text, or folding disabled
};

class TCollapsedRange : public TSortedItem
{
public:
    TCollapsedRange() = default;
    TCollapsedRange(int ALine, int APos, int AEnd, int ALineCount);

    int GetKey() const override { return FLine; }
    void CopyFrom(const TCollapsedRange &Other);

    int Line() const { return FLine; }
    int StartPos() const { return FPos; }
    int EndPos() const { return FEnd; }
    // Lines of the fold, its first line included: Line + 1 .. Line + LineCount - 1 are hidden.
    int LineCount() const { return FLineCount; }
    bool Valide() const { return FValide; }
    void SetValide(bool Value) { FValide = Value; }
    bool IsUser() const { return FUser; }
    void SetUser(bool Value) { FUser = Value; }
    QString ColText() const { return FColText; }
    void SetColText(const QString &Value) { FColText = Value; }

private:
    friend class TCollapsedRanges;

    int FLine = 0;
    int FPos = 0;
    int FEnd = 0;
    int FLineCount = 0;
    bool FValide = false;
    bool FUser = false;
    QString FColText;
};

class TCollapsedRanges
{
public:
    TCollapsedRanges() = default;
    TCollapsedRanges(const TCollapsedRanges &) = delete;
    TCollapsedRanges &operator=(const TCollapsedRanges &) = delete;

    int Count() const { return FList.Count(); }
    TCollapsedRange *Ranges(int Index) const;

    // Takes the fold; its hidden lines join the intervals.
    void Add(std::unique_ptr<TCollapsedRange> Range);
    void Clear();
    void Delete(int Index);
    // The fold whose first line is exactly aLine; nil for a hidden line.
    TCollapsedRange *GetCollapsed(int aLine) const;
    int GetCollapsedIndex(int aLine) const;
    bool IsLineVisible(int Line) const;
    // Copies of every fold of Source.
    void Assign(const TCollapsedRanges &Source);

    // The text changed at Pos (Count > 0 inserted, < 0 removed; LineChange lines added or, when
    // negative, removed). A fold the edit reaches becomes invalid; one whose text the edit
    // touches goes; a fold after the edit moves, its end with its start, so a later edit inside
    // it is still seen. True when the hidden intervals were rebuilt; Dropped, when given, tells
    // whether a fold went (otherwise the hidden lines only moved with the lines of the change).
    bool TextChanged(int Pos, int Count, int LineChange, bool *Dropped = nullptr);

    // Hidden line intervals, end exclusive, merged where they touch.
    const TRangeList<> &HiddenLines() const { return FDiaps; }
    void CheckInvariants() const;

private:
    void RebuildDiaps();
    void AddDiap(const TCollapsedRange &Range);

    mutable TSortedList<std::unique_ptr<TCollapsedRange>> FList;
    TRangeList<> FDiaps {true};
};
