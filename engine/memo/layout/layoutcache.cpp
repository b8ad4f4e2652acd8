#include "engine/memo/layout/layoutcache.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "platform/gui/canvas.h"

#include <algorithm>
#include <iterator>

TLayoutCache::TLayoutCache(ILayoutCacheHost &Host)
    : FHost(Host), FDefaultLineDesc(std::make_unique<TLineInfo>())
{}

TLayoutCache::~TLayoutCache() = default;

TCanvas &TLayoutCache::LayoutSpare()
{
    if (!FLayoutCanvas)
        FLayoutCanvas = std::make_unique<TCanvas>();
    return *FLayoutCanvas;
}

TVisualLines &TLayoutCache::Visual()
{
    if (!FVisual || FVisual->Count() != FHost.TextLineCount())
        CalcLineCount(false);
    return *FVisual;
}

// A record of an older generation catches up here: it becomes invalid, as a pass over every
// record would have made it.
TLineInfo *TLayoutCache::CachedLineInfo(int Line) const
{
    if (Line < 0 || Line >= int(FLinesDesc.size()))
        return nullptr;
    TLineInfo *info = FLinesDesc[size_t(Line)].get();
    if (info && info->Stamp() != FLayoutStamp) {
        info->SetInvalid(true);
        info->SetStamp(FLayoutStamp);
    }
    return info;
}

void TLayoutCache::SyncVisualLine(int Line)
{
    if (!FVisual || Line < 0 || Line >= FVisual->Count())
        return;
    const TLineInfo *info = CachedLineInfo(Line);
    const bool hidden = FHost.IsFolded(Line) || (info && info->Hidden());
    const int height = info && info->Height() > 0 ? info->Height() : FVisual->DefaultHeight;
    FVisual->Set(Line, hidden ? 0 : (info ? info->LineCount() : 1), hidden ? 0 : height);
}

int TLayoutCache::CalcLineCount(bool NeedInfo)
{
    const int n = std::max(FHost.TextLineCount(), 0);
    if (int(FLinesDesc.size()) != n)
        FLinesDesc.resize(size_t(n));
    if (!FVisual)
        FVisual = std::make_unique<TVisualLines>();
    if (NeedInfo)
        for (int line = 0; line < n; ++line)
            if (!FHost.IsFolded(line))
                FHost.LineInfo(line);
    const int cell = FHost.CellSize().height();
    std::vector<int> counts(size_t(n), 1);
    std::vector<int> heights(size_t(n), cell);
    std::vector<int> records(size_t(n), 0);
    for (int line = 0; line < n; ++line)
        if (const TLineInfo *info = FLinesDesc[size_t(line)].get()) {
            records[size_t(line)] = 1;
            counts[size_t(line)] = info->Hidden() ? 0 : info->LineCount();
            heights[size_t(line)]
                = info->Hidden() ? 0 : (info->Height() > 0 ? info->Height() : cell);
        }
    if (const TRangeList<> *hidden = FHost.HiddenLines())
        for (int i = 0; i < hidden->Count(); ++i)
            for (int line = std::max((*hidden)[i].StartPos(), 0);
                 line < std::min((*hidden)[i].EndPos(), n); ++line) {
                counts[size_t(line)] = 0;
                heights[size_t(line)] = 0;
            }
    FVisual->DefaultHeight = cell;
    FVisual->Assign(std::move(counts), std::move(heights), std::move(records));
    const int old = FLineCount;
    FLineCount = FVisual->TotalCount();
    if (old != FLineCount)
        FHost.VisualCountChanged();
    return FLineCount;
}

TLineInfo *TLayoutCache::GetLineInfo(int Line)
{
    const int n = FHost.TextLineCount();
    if (Line < 0 || Line >= n) {
        FDefaultLineDesc->SetHeights(0, FHost.CellSize().height());
        return FDefaultLineDesc.get();
    }
    if (int(FLinesDesc.size()) < n)
        CalcLineCount(false);
    Visual();
    std::unique_ptr<TLineInfo> &slot = FLinesDesc[size_t(Line)];
    if (!slot) {
        slot = std::make_unique<TLineInfo>();
        slot->SetInvalid(true);
        slot->SetStamp(FLayoutStamp);
        FVisual->SetRecord(Line, true);
    }
    TLineInfo *info = CachedLineInfo(Line);
    // A record laid out in the plain style stays until the analysis can give the line its styles.
    if (!info->Invalid() && !info->Unstyled())
        return info;
    const bool styled = FHost.AnalyseForLayout(Line);
    if (!info->Invalid() && !styled) {
        FLaidOutAhead = true;
        return info;
    }

    const int oldCount = FVisual->CountOf(Line);
    if (info->Unstyled())
        info->Clear(); // the styles may change every measure
    FHost.LayOutLine(*info, Line);
    info->SetInvalid(false);
    info->SetUnstyled(!styled);
    FLaidOutAhead = FLaidOutAhead || !styled;
    ++FLayoutCount;
    FHost.LineLaidOut(*info, Line);
    SyncVisualLine(Line);
    if (FVisual->CountOf(Line) != oldCount) {
        FLineCount = FVisual->TotalCount();
        FHost.VisualCountChanged();
    }
    FHost.LineMeasured(Line);
    return info;
}

void TLayoutCache::AnalysisProgress()
{
    if (!FLaidOutAhead || FHost.Destroying())
        return;
    const int n = FHost.TextLineCount();
    const ILayoutCacheHost::TScreen screen = FHost.Screen();
    bool pending = false;
    bool reached = false;
    int y = screen.Top;
    for (int line = FHost.NextShownLine(std::max(screen.TopLine, 0)); line < n && y < screen.Bottom;
         line = FHost.NextShownLine(line + 1)) {
        // Only what is on screen: other records are laid out again when next asked for.
        TLineInfo *info = CachedLineInfo(line);
        if (!info)
            break;
        y += info->Height();
        if (line == screen.TopLine)
            for (int sub = 0; sub < std::min(screen.TopSubLine, info->LineCount()); ++sub)
                y -= info->Heights(sub);
        if (!info->Unstyled() || info->Invalid())
            continue;
        if (FHost.StylesReached(line)) {
            info->SetInvalid(true);
            reached = true;
        } else {
            pending = true;
        }
    }
    // A long line shows its styles as far as they are known: it is drawn again, without a new
    // layout, when the stretch analysed since the last progress meets what was drawn of it.
    const int parsed = FHost.ParsedTo();
    const bool drawnReached = pending && std::min(FProgressParsed, parsed) <= FLongDrawnTo
        && std::max(FProgressParsed, parsed) > FLongDrawnFrom;
    FProgressParsed = parsed;
    FLaidOutAhead = pending;
    if (reached || drawnReached) {
        FLongDrawnFrom = INT_MAX;
        FLongDrawnTo = -1;
        FHost.Repaint();
    }
}

void TLayoutCache::ResetLineHeights(bool DoClear, int FromLine, int ToLine)
{
    const int n = std::max(FHost.TextLineCount(), 0);
    if (int(FLinesDesc.size()) != n) {
        FLinesDesc.resize(size_t(n));
        if (!DoClear)
            CalcLineCount(false);
    }
    if (ToLine < 0 || ToLine >= n)
        ToLine = n - 1;
    FromLine = std::max(FromLine, 0);
    const bool whole = FromLine == 0 && ToLine == n - 1;
    // Dropping every layout is a new generation: the analysis finishing after each keystroke
    // must not cost a pass over the lines.
    if (whole && !DoClear) {
        ++FLayoutStamp;
        return;
    }
    InvalidateRecords(DoClear, FromLine, ToLine);
}

void TLayoutCache::InvalidateRecords(bool Clear, int From, int To)
{
    const int n = int(FLinesDesc.size());
    To = std::min(To, n - 1);
    const bool inStep = FVisual && FVisual->Count() == n;
    // A change of the cell height reaches every line without a record: the sums are made again.
    const bool rebuild = Clear && inStep && FVisual->DefaultHeight != FHost.CellSize().height();
    if (!inStep || (Clear && From == 0 && To == n - 1)) {
        for (int i = From; i <= To; ++i)
            if (TLineInfo *info = FLinesDesc[size_t(i)].get()) {
                info->SetInvalid(true);
                if (Clear)
                    info->Clear();
            }
        if (Clear)
            CalcLineCount(false);
        return;
    }
    // Only the lines holding a record are visited; the sums change at those lines alone.
    for (int line = FVisual->NextRecord(From); line <= To; line = FVisual->NextRecord(line + 1)) {
        TLineInfo *info = CachedLineInfo(line);
        if (!info)
            continue;
        info->SetInvalid(true);
        if (Clear) {
            info->Clear();
            if (!rebuild)
                SyncVisualLine(line);
        }
    }
    if (rebuild) {
        CalcLineCount(false);
    } else if (Clear) {
        const int old = FLineCount;
        FLineCount = FVisual->TotalCount();
        if (old != FLineCount)
            FHost.VisualCountChanged();
    }
}

void TLayoutCache::DropRecords()
{
    FLinesDesc.clear();
}

void TLayoutCache::ResetLineInfo(int Line)
{
    if (Line < 0 || Line >= int(FLinesDesc.size()) || !FLinesDesc[size_t(Line)])
        return;
    FLinesDesc[size_t(Line)].reset();
    if (FVisual)
        FVisual->SetRecord(Line, false);
    SyncVisualLine(Line);
    if (FVisual)
        FLineCount = FVisual->TotalCount();
}

void TLayoutCache::ShiftLineInfos(QPoint Pos, int LineDelta)
{
    const bool inStep = FVisual && FVisual->Count() == int(FLinesDesc.size());
    if (LineDelta < 0) {
        const int from = std::min(Pos.x() > 0 ? Pos.y() + 1 : Pos.y(), int(FLinesDesc.size()));
        const int count = std::min(-LineDelta, int(FLinesDesc.size()) - from);
        if (count > 0) {
            FLinesDesc.erase(FLinesDesc.begin() + from, FLinesDesc.begin() + from + count);
            if (inStep)
                FVisual->Remove(from, count);
        }
    } else if (LineDelta > 0) {
        const int at = std::clamp(Pos.y() + 1, 0, int(FLinesDesc.size()));
        std::vector<std::unique_ptr<TLineInfo>> fresh(static_cast<size_t>(LineDelta));
        FLinesDesc.insert(FLinesDesc.begin() + at, std::make_move_iterator(fresh.begin()),
            std::make_move_iterator(fresh.end()));
        if (inStep)
            FVisual->Insert(at, LineDelta, 1, FVisual->DefaultHeight);
    }
    if (TLineInfo *info = CachedLineInfo(Pos.y())) {
        info->SetInvalid(true);
        info->Clear();
    }
    if (!inStep || int(FLinesDesc.size()) != FHost.TextLineCount()) {
        CalcLineCount(false);
        return;
    }
    SyncVisualLine(Pos.y());
    const int old = FLineCount;
    FLineCount = FVisual->TotalCount();
    if (old != FLineCount)
        FHost.VisualCountChanged();
}

int TLayoutCache::LineHeight(int Line)
{
    if (FHost.IsFolded(Line) || !FHost.Shown())
        return 0;
    return FHost.LineInfo(Line)->Height();
}

int TLayoutCache::LineHeight(QPoint CaretPos)
{
    if (FHost.IsFolded(CaretPos.y()) || !FHost.Shown())
        return 0;
    const TLineInfo *info = FHost.LineInfo(CaretPos.y());
    return info->Heights(info->SubLineForPos(CaretPos.x()));
}

int TLayoutCache::SingleLineHeight(int Line)
{
    if (FHost.TextEmpty())
        return FHost.CellSize().height();
    if (!FHost.Shown())
        return 0;
    return FHost.LineInfo(Line)->Heights(0);
}
