#pragma once
// The editor's folding: the set of folds, and folding and unfolding analysis ranges, user
// ranges and arbitrary spans of lines, showing hidden lines and re-attaching folds after an
// analysis. It asks the editor for the text, the analysis and the user ranges through its
// host, and keeps the layout cache in step with the folds.

#include <QPoint>
#include <memory>

class TClientSyntAnalyzer;
class TCollapsedRange;
class TCollapsedRanges;
class TLayoutCache;
class TTextRange;
class TUserRange;
class TUserRanges;

// The editor as its folding sees it.
class IFoldingHost
{
public:
    virtual ~IFoldingHost() = default;
    // Nil without an analysis.
    virtual TClientSyntAnalyzer *Analysis() const = 0;
    virtual TUserRanges &FoldUserRanges() const = 0;
    virtual int TextLength() const = 0;
    virtual int TextLineCount() const = 0;
    virtual bool IsLineEmpty(int Line) const = 0;
    virtual int LineLength(int Line) const = 0;
    virtual int CaretPosToStrPos(QPoint Pos) const = 0;
    virtual QPoint StrPosToCaretPos(int Pos) const = 0;
    // The settings: folds grow over the empty lines after them; the level folded by a fold of
    // everything (-1: every level); folds not holding at all.
    virtual bool FoldEmptyLines() const = 0;
    virtual int FoldLevel() const = 0;
    virtual bool FoldingDisabled() const = 0;
    // Completes the analysis before folding every range; false when the editor or its analysis
    // went away meanwhile (nothing may be touched then).
    virtual bool FinishAnalysisForFolding() = 0;
    // The folds changed (the editor's folding-changed handling and event).
    virtual void CollapsedChanged() = 0;
    virtual void VisualCountChanged() = 0;
    virtual void UpdateEditor() = 0;
};

class TFolding
{
public:
    TFolding(IFoldingHost &Host, TLayoutCache &Layout);
    ~TFolding();
    TFolding(const TFolding &) = delete;
    TFolding &operator=(const TFolding &) = delete;

    TCollapsedRanges *Ranges() const { return FCollapsed.get(); }

    // Folds the foldable part of an analysis range, or of a user range; Update runs the
    // folding-changed handling.
    void CollapseRange(TTextRange *Range, bool Update);
    void CollapseUserRange(TUserRange *Range, bool Update);
    bool ToggleCollapse(int Line);
    bool ToggleCollapseChildren(int Line);
    // Offsets; AEndPos -1 is the text end, (0, -1) the whole text.
    void FullCollapse(int AStartPos, int AEndPos);
    void FullExpand(int AStartPos, int AEndPos);
    void CollapseLines(int StartPos, int EndPos);
    void CollapseNearest(int Index);
    bool ShowLines(int FirstLine, int LastLine);
    // Folds made from ranges follow the analysis: a fold an edit detached finds its range again
    // by its start offset, or goes.
    void ValidateCollapsed();

private:
    // Adds a fold, drops its first line's record and, with Update, runs the changed handling.
    void AddFold(std::unique_ptr<TCollapsedRange> Fold, bool Update);
    // LastLine grown over the empty lines after it when folds take them.
    int FoldLastLine(int LastLine) const;
    // The start offset of a line; the text length for a line past the last.
    int LineStartPos(int Line) const;

    IFoldingHost &FHost;
    TLayoutCache &FLayout;
    std::unique_ptr<TCollapsedRanges> FCollapsed;
};
