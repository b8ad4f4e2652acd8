// The editor's layout cache: one layout record per text line, laid out lazily and kept in step
// with the visual-line sums; a whole-text reset is a new generation (the layout stamp) rather
// than a pass over the records; the line heights read from the records.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/canvas.h"

#include <algorithm>
#include <iterator>

namespace {

bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

} // namespace

TCanvas &TCustomSyntaxMemo::LayoutSpare()
{
    if (!FLayoutCanvas)
        FLayoutCanvas = std::make_unique<TCanvas>();
    return *FLayoutCanvas;
}

TVisualLines &TCustomSyntaxMemo::Visual()
{
    if (!FVisual || FVisual->Count() != Lines()->Count())
        CalcLineCount(false);
    return *FVisual;
}

// A record of an older generation catches up here: it becomes invalid, as a pass over every
// record would have made it.
TLineInfo *TCustomSyntaxMemo::CachedLineInfo(int Line) const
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

void TCustomSyntaxMemo::SyncVisualLine(int Line)
{
    if (!FVisual || Line < 0 || Line >= FVisual->Count())
        return;
    const TLineInfo *info = CachedLineInfo(Line);
    const bool hidden = IsFolded(Line) || (info && info->Hidden());
    const int height = info && info->Height() > 0 ? info->Height() : FVisual->DefaultHeight;
    FVisual->Set(Line, hidden ? 0 : (info ? info->LineCount() : 1), hidden ? 0 : height);
}

int TCustomSyntaxMemo::CalcLineCount(bool NeedInfo)
{
    const int n = std::max(Lines()->Count(), 0);
    if (int(FLinesDesc.size()) != n)
        FLinesDesc.resize(size_t(n));
    if (!FVisual)
        FVisual = std::make_unique<TVisualLines>();
    if (NeedInfo)
        for (int line = 0; line < n; ++line)
            if (!IsFolded(line))
                GetLineInfo(line);
    const int cell = DefTextExt().height();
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
    if (!FDisableFolding) {
        const TRangeList<> &hidden = FCollapsed->HiddenLines();
        for (int i = 0; i < hidden.Count(); ++i)
            for (int line = std::max(hidden[i].StartPos(), 0);
                 line < std::min(hidden[i].EndPos(), n); ++line) {
                counts[size_t(line)] = 0;
                heights[size_t(line)] = 0;
            }
    }
    FVisual->DefaultHeight = cell;
    FVisual->Assign(std::move(counts), std::move(heights), std::move(records));
    const int old = FLineCount;
    FLineCount = FVisual->TotalCount();
    if (old != FLineCount)
        UpdateScrollBars();
    return FLineCount;
}

TLineInfo *TCustomSyntaxMemo::GetLineInfo(int Line)
{
    const int n = Lines()->Count();
    if (Line < 0 || Line >= n) {
        FDefaultLineDesc->SetHeights(0, DefTextExt().height());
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
    const bool styled = AnalyseForLayout(Line);
    if (!info->Invalid() && !styled) {
        FLaidOutAhead = true;
        return info;
    }

    const int oldCount = FVisual->CountOf(Line);
    if (info->Unstyled())
        info->Clear(); // the styles may change every measure
    {
        TLayoutCanvasGuard guard(*this, LayoutSpare());
        const int left = FMargin.left() - ScrollPosX() * DefTextExt().width();
        const int right = HasWindow(*this) ? viewport()->width() : width();
        ProcessLine(guard.Canvas(), *info, Line, ptLineHeight,
            QRect(left, 0, right - left, DefTextExt().height()), QPoint());
    }
    info->SetInvalid(false);
    info->SetUnstyled(!styled);
    FLaidOutAhead = FLaidOutAhead || !styled;
    ++FLayoutCount;
    if (OnAfterCalcLineInfo)
        OnAfterCalcLineInfo(this, *info, Line);
    SyncVisualLine(Line);
    if (FVisual->CountOf(Line) != oldCount) {
        FLineCount = FVisual->TotalCount();
        UpdateScrollBars();
    }
    if (Line == FCaretPos.y())
        MoveCaret(SkipHidden(FCaretPos.x(), Line, false));
    return info;
}

// Painting never waits for the analysis of a far stretch of the text: what the idle pass has not
// reached yet shows in the plain style, like a text just loaded, and is shown again with its
// styles as soon as the idle pass gets there.
bool TCustomSyntaxMemo::AnalyseForLayout(int Line)
{
    TClientSyntAnalyzer *anal = SyntObj();
    return !anal || anal->TryAppendNear(CaretPosToStrPos(QPoint(0, Line + 1)));
}

void TCustomSyntaxMemo::AnalysisProgress()
{
    if (!FLaidOutAhead || FDestroying)
        return;
    const TClientSyntAnalyzer *anal = SyntObj();
    const int n = Lines()->Count();
    const int bottom = HasWindow(*this) ? viewport()->height() : height();
    bool pending = false;
    bool reached = false;
    int y = FMargin.top();
    for (int line = SkipInvisible(std::max(TopLine(), 0), true); line < n && y < bottom;
         line = SkipInvisible(line + 1, true)) {
        // Only what is on screen: other records are laid out again when next asked for.
        TLineInfo *info = CachedLineInfo(line);
        if (!info)
            break;
        y += info->Height();
        if (line == TopLine())
            for (int sub = 0; sub < std::min(TopSubLine(), info->LineCount()); ++sub)
                y -= info->Heights(sub);
        if (!info->Unstyled() || info->Invalid())
            continue;
        if (!anal || anal->Covers(CaretPosToStrPos(QPoint(0, line + 1)))) {
            info->SetInvalid(true);
            reached = true;
        } else {
            pending = true;
        }
    }
    // A long line shows its styles as far as they are known: it is drawn again, without a new
    // layout, when the stretch analysed since the last progress meets what was drawn of it.
    const int parsed = anal ? anal->ParsedTo() : 0;
    const bool drawnReached = pending && std::min(FProgressParsed, parsed) <= FLongDrawnTo
        && std::max(FProgressParsed, parsed) > FLongDrawnFrom;
    FProgressParsed = parsed;
    FLaidOutAhead = pending;
    if (reached || drawnReached) {
        FLongDrawnFrom = INT_MAX;
        FLongDrawnTo = -1;
        Invalidate();
    }
}

void TCustomSyntaxMemo::ResetLineHeights(bool DoClear, int FromLine, int ToLine)
{
    const int n = std::max(Lines()->Count(), 0);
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

void TCustomSyntaxMemo::InvalidateRecords(bool Clear, int From, int To)
{
    const int n = int(FLinesDesc.size());
    To = std::min(To, n - 1);
    const bool inStep = FVisual && FVisual->Count() == n;
    // A change of the cell height reaches every line without a record: the sums are made again.
    const bool rebuild = Clear && inStep && FVisual->DefaultHeight != DefTextExt().height();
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
            UpdateScrollBars();
    }
}

void TCustomSyntaxMemo::ResetLineInfo(int Line)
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

void TCustomSyntaxMemo::ShiftLineInfos(QPoint Pos, int LineDelta)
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
    if (!inStep || int(FLinesDesc.size()) != Lines()->Count()) {
        CalcLineCount(false);
        return;
    }
    SyncVisualLine(Pos.y());
    const int old = FLineCount;
    FLineCount = FVisual->TotalCount();
    if (old != FLineCount)
        UpdateScrollBars();
}

int TCustomSyntaxMemo::LineHeight(int Line)
{
    if (IsFolded(Line) || !isVisible())
        return 0;
    return GetLineInfo(Line)->Height();
}

int TCustomSyntaxMemo::LineHeight(QPoint CaretPos)
{
    if (IsFolded(CaretPos.y()) || !isVisible())
        return 0;
    const TLineInfo *info = GetLineInfo(CaretPos.y());
    return info->Heights(info->SubLineForPos(CaretPos.x()));
}

int TCustomSyntaxMemo::SingleLineHeight(int Line)
{
    if (TextLength() == 0)
        return DefTextExt().height();
    if (!isVisible())
        return 0;
    return GetLineInfo(Line)->Heights(0);
}
