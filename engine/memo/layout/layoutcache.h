#pragma once
// The editor's layout cache: one layout record per text line, laid out lazily and kept in step
// with the visual-line sums; a whole-text reset is a new generation (the layout stamp) rather
// than a pass over the records; the line heights read from the records. What it needs of the
// editor (the text's size, the folds, laying a line out, the screen) it asks its host.

#include "engine/text/store/rangelist.h"

#include <QPoint>
#include <QSize>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;
class TLineInfo;
class TVisualLines;

// The editor as the layout cache sees it.
class ILayoutCacheHost
{
public:
    virtual ~ILayoutCacheHost() = default;
    virtual int TextLineCount() const = 0;
    virtual bool TextEmpty() const = 0;
    // The character cell of the editor font.
    virtual QSize CellSize() const = 0;
    // False while the editor is not shown: its lines have no height then.
    virtual bool Shown() const = 0;
    virtual bool Destroying() const = 0;
    // Whether a fold hides Line; every hidden line (nullptr while folds do not hold).
    virtual bool IsFolded(int Line) const = 0;
    virtual const TRangeList<> *HiddenLines() const = 0;
    // The editor's record of a line (it may lay lines out its own way).
    virtual TLineInfo *LineInfo(int Line) = 0;
    // Lays Line out into Info with the editor's line walk.
    virtual void LayOutLine(TLineInfo &Info, int Line) = 0;
    // Parses for painting when the analysis is near Line's end; true when its styles are known.
    virtual bool AnalyseForLayout(int Line) = 0;
    // After Line was laid out into Info, before its visual share is taken: the editor's event.
    virtual void LineLaidOut(TLineInfo &Info, int Line) = 0;
    // After Line's visual share changed with a new layout: the caret keeps out of hidden text.
    virtual void LineMeasured(int Line) = 0;
    // The visual line total changed: the scroll range follows.
    virtual void VisualCountChanged() = 0;

    // What the analysis progress reads: the top line, its sub-lines scrolled off, the text
    // area's top and bottom in pixels, the next shown line from Line on, how far the analysis
    // went and whether it covers Line whole.
    struct TScreen
    {
        int TopLine = 0;
        int TopSubLine = 0;
        int Top = 0;
        int Bottom = 0;
    };
    virtual TScreen Screen() const = 0;
    virtual int NextShownLine(int Line) const = 0;
    virtual int ParsedTo() const = 0;
    virtual bool StylesReached(int Line) const = 0;
    virtual void Repaint() = 0;
};

class TLayoutCache
{
public:
    explicit TLayoutCache(ILayoutCacheHost &Host);
    ~TLayoutCache();
    TLayoutCache(const TLayoutCache &) = delete;
    TLayoutCache &operator=(const TLayoutCache &) = delete;

    // The record of a line, laid out when missing or invalid (a line outside the text answers
    // the default record); the record as it is, nil when there is none.
    TLineInfo *GetLineInfo(int Line);
    TLineInfo *CachedLineInfo(int Line) const;
    // The visual-line sums, rebuilt first when they do not match the text's line count; the
    // sums as they are.
    TVisualLines &Visual();
    TVisualLines *VisualLines() const { return FVisual.get(); }
    // Rebuilds the sums (NeedInfo: laying out every shown line first); answers the visual total.
    int CalcLineCount(bool NeedInfo);
    // The visual total as last counted.
    int LineCount() const { return FLineCount; }
    int LineDescCount() const { return int(FLinesDesc.size()); }
    TLineInfo *DefaultLineDesc() const { return FDefaultLineDesc.get(); }
    // How many times a line was laid out, and the generation of the records.
    int64_t LayoutCount() const { return FLayoutCount; }
    uint32_t LayoutStamp() const { return FLayoutStamp; }
    // The canvas lines are measured on outside a paint.
    TCanvas &LayoutSpare();

    // Marks records invalid from FromLine to ToLine (-1: the last line); DoClear also drops
    // their contents.
    void ResetLineHeights(bool DoClear, int FromLine, int ToLine);
    // Drops the record of one line; drops every record.
    void ResetLineInfo(int Line);
    void DropRecords();
    // Lines inserted (LineDelta > 0) after Pos's line or removed after it.
    void ShiftLineInfos(QPoint Pos, int LineDelta);
    // The visual share of a line from its record and the folds, written into the sums.
    void SyncVisualLine(int Line);

    int LineHeight(int Line);
    int LineHeight(QPoint CaretPos);
    int SingleLineHeight(int Line);

    // The analysis went further: lines on screen laid out in the plain style are laid out again
    // once it reached them, and a long line is drawn again when it reached what was drawn of it.
    void AnalysisProgress();
    // A paint of a long line drew from offset Pos, or up to it.
    void NoteLongDrawnFrom(int Pos) { FLongDrawnFrom = std::min(FLongDrawnFrom, Pos); }
    void NoteLongDrawnTo(int Pos) { FLongDrawnTo = std::max(FLongDrawnTo, Pos); }

private:
    // Every record of lines From..To (clamped) is made invalid, and with Clear emptied.
    void InvalidateRecords(bool Clear, int From, int To);
    ILayoutCacheHost &FHost;
    std::vector<std::unique_ptr<TLineInfo>> FLinesDesc;
    std::unique_ptr<TLineInfo> FDefaultLineDesc;
    std::unique_ptr<TVisualLines> FVisual;
    std::unique_ptr<TCanvas> FLayoutCanvas;
    int FLineCount = 0;
    int64_t FLayoutCount = 0;
    // Dropping every layout moves the generation on; records catch up on use.
    uint32_t FLayoutStamp = 0;
    // A record was laid out in the plain style while the analysis was still far from it.
    bool FLaidOutAhead = false;
    // How far the analysis had gone when it last told its progress, and the text offsets
    // paints have walked on long lines since the last repaint it asked for.
    int FProgressParsed = 0;
    int FLongDrawnFrom = INT_MAX;
    int FLongDrawnTo = -1;
};
