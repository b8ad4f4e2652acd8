// The editor's layout cache and scrolling: one layout record per text line, laid out lazily and
// kept in step with the visual-line sums; the measures built on the records; what is repainted
// when lines change; the view following the caret; the scroll bars and their requests.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/paint/hintwindow.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/hintprops.h"
#include "engine/memo/settings/margins.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/gui/canvas.h"

#include <QCursor>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

int FloorDiv(int A, int B)
{
    return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0);
}

int CeilDiv(int A, int B)
{
    return -FloorDiv(-A, B);
}

// No scroll-bar range may exceed this: positions are divided by the answered divisor.
int ScrollScale(int Max)
{
    return std::max(1, int(std::ceil(double(Max) / 32767.0)));
}

int Scaled(int Value, int Scale)
{
    return Scale > 1 ? int(std::nearbyint(double(Value) / Scale)) : Value;
}

} // namespace

// --- the layout records -------------------------------------------------------------------------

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
            for (int sub = 0; sub < std::min(FTopSubLine, info->LineCount()); ++sub)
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
    FLaidOutAhead = pending;
    if (reached)
        Invalidate();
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

// --- measures -----------------------------------------------------------------------------------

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

int TCustomSyntaxMemo::VisibleLines()
{
    const int client = viewport()->height() > 0 ? viewport()->height() : height();
    int rest = client - FMargin.top() - FMargin.bottom();
    int count = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            for (int i = Info->LineCount() - 1; i >= 0; --i) {
                const int h = Info->Heights(i);
                if (h == 0)
                    continue;
                if (h > rest) {
                    Stop = true;
                    return;
                }
                rest -= h;
                ++count;
            }
        },
        TopLine(), true, true);
    return count + int(std::nearbyint(double(rest) / DefTextExt().height()));
}

int TCustomSyntaxMemo::VisibleCols() const
{
    const int cw = DefTextExt().width();
    if (cw == 0)
        return 0;
    return std::max(0, (viewport()->width() - FMargin.left() - FMargin.right()) / cw);
}

int TCustomSyntaxMemo::MaxVisibleLineWidth()
{
    int rest = height() - FMargin.top() - FMargin.bottom();
    int widest = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            widest = std::max(widest, Info->Width());
            rest -= Info->Height();
            Stop = rest <= 0;
        },
        TopLine(), true, true);
    return widest;
}

QRect TCustomSyntaxMemo::TextArea() const
{
    const int w = viewport()->width() - FMargin.right() - FMargin.left();
    const int h = viewport()->height() - FMargin.bottom() - FMargin.top();
    return QRect(FMargin.left(), FMargin.top(), w, h);
}

QRect TCustomSyntaxMemo::GetMarginRect() const
{
    int left = FTextMargin;
    if (FGutter->Visible() && FGutter->Width() > 0) {
        left += FGutter->Width();
        if (FGutter->ShowSeparator())
            left += 2;
    }
    const int top = FHorzRuler && FHorzRuler->Visible() ? FHorzRuler->Height() : 0;
    QRect r;
    r.setCoords(left, top, 0, 0);
    return r;
}

// --- repainting ---------------------------------------------------------------------------------

void TCustomSyntaxMemo::InvalidateGutter()
{
    if (FGutter->Visible() && HasWindow(*this))
        InvalidateRect(QRect(0, 0, FMargin.left(), viewport()->height()));
}

void TCustomSyntaxMemo::InvalidateLines(int sLine, int eLine, bool UpdateHeights)
{
    if (UpdateHeights)
        ResetLineHeights(false, sLine, eLine);
    if (!HasWindow(*this))
        return;
    const int top = CaretToMouse(0, sLine).y();
    const QRect area = TextArea();
    if (top < viewport()->height())
        InvalidateRect(QRect(QPoint(area.left(), std::max(top, area.top())), area.bottomRight()));
}

void TCustomSyntaxMemo::InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights)
{
    if (StartPos < EndPos)
        InvalidateLines(
            StrPosToCaretPos(StartPos).y(), StrPosToCaretPos(EndPos).y(), UpdateHeights);
}

// --- following the caret ------------------------------------------------------------------------

void TCustomSyntaxMemo::ScrollCaret()
{
    ScrollCaret(FCaretPos, saNearestEdge, saNearestEdge);
}

int TCustomSyntaxMemo::ScrollCaret(
    QPoint Cp, TScrollAlignment VertAlign, TScrollAlignment HorzAlign)
{
    if (!HasWindow(*this))
        return 0;
    const int n = Lines()->Count();
    if (!FOptionsEx.testFlag(soVirtualCaretPos)) {
        if (Cp.y() >= n)
            Cp.setY(n - 1);
        if (TextLength() == 0 || n == 0)
            return 0;
    }
    // The folds hiding the target open.
    if (Cp.y() < n && IsFolded(Cp.y()) && ShowLine(Cp.y()))
        DoCollapsedChanged();
    const QPoint p = CaretToMouse(Cp.x(), Cp.y());
    const int x = p.x() - FMargin.left();
    const int y = p.y() - FMargin.top();
    const int w = viewport()->width() - FMargin.left() - FMargin.right();
    const int h = LineHeight(Cp);
    const int cw = std::max(DefTextExt().width(), 1);

    int newX = ScrollPosX();
    if (!FWordWrap || FOptions.testFlag(soBreakOnRightMargin)) {
        if (HorzAlign == saNearestEdge)
            HorzAlign = x < 0 ? saMinEdge : (x > w ? saMaxEdge : saNone);
        if (HorzAlign == saMinEdge)
            newX += FloorDiv(x, cw);
        else if (HorzAlign == saCenter)
            newX += CeilDiv(x - w / 2, cw);
        else if (HorzAlign == saMaxEdge)
            newX += CeilDiv(x - w, cw);
        newX = std::max(newX, 0);
    }

    const int sub = Cp.y() >= 0 && Cp.y() < n ? GetLineInfo(Cp.y())->SubLineForPos(Cp.x()) : 0;
    const int a = viewport()->height() - (FMargin.top() + FMargin.bottom() + h);
    if (VertAlign == saNearestEdge)
        VertAlign = y < 0 ? saMinEdge : (y > a ? saMaxEdge : saNone);
    int topLine = TopLine();
    int topSub = FTopSubLine;
    if (VertAlign != saNone && VertAlign != saNearestEdge) {
        const int v = VertAlign == saMinEdge ? 0 : (VertAlign == saCenter ? a / 2 : a);
        PlaceTarget(Cp.y(), sub, v, Cp == FCaretPos, VertAlign == saMaxEdge, topLine, topSub);
    }
    return ScrollText(newX, topLine, topSub) ? 1 : 0;
}

// The top that puts the top of the target sub-line V pixels below the top of the text area; when
// no sub-line top lies exactly there, the one just above is taken, so the target lands less
// than a sub-line lower; with Whole the one just below, so it lands less than a sub-line higher.
void TCustomSyntaxMemo::PlaceTarget(
    int L, int S, int V, bool IsCaret, bool Whole, int &TopL, int &TopS)
{
    const int n = Lines()->Count();
    const int def = std::max(DefLineHeight(), 1);
    if (L >= n) {
        if (n > 0) {
            V -= (L - n + 1) * def;
            L = n - 1;
            S = GetLineInfo(L)->LineCount() - 1;
        } else {
            V -= L * def;
            L = 0;
            S = 0;
        }
        if (V < 1) {
            TopL = L;
            TopS = S;
            // A virtual caret stays within a view of the last line.
            if (IsCaret && !FOptionsEx.testFlag(soUnlimitedCaretPos))
                FCaretPos.setY(std::max(FCaretPos.y() - 1 + V / def, 0));
            return;
        }
    }
    TopL = L;
    TopS = S;
    if (V < 1)
        return;
    // One sub-line of height H up; true once the target lies V pixels down or lower. An
    // overshoot keeps the sub-line reached (the target lands lower), or with Whole the one below
    // it, so that the target lands higher and shows whole.
    const auto up = [&](int Line, int Sub, int H) {
        V -= H;
        if (V >= 0 || !Whole) {
            TopL = Line;
            TopS = Sub;
        }
        return V < 1;
    };
    const TLineInfo *info = GetLineInfo(L);
    for (int s = std::min(S, info->LineCount()) - 1; s >= 0; --s)
        if (up(L, s, info->Heights(s)))
            return;
    for (int line = SkipInvisible(L - 1, false); line >= 0; line = SkipInvisible(line - 1, false)) {
        info = GetLineInfo(line);
        if (V > info->Height()) {
            V -= info->Height();
            TopL = line;
            TopS = 0;
            continue;
        }
        for (int s = info->LineCount() - 1; s >= 0; --s)
            if (up(line, s, info->Heights(s)))
                return;
    }
    TopL = 0;
    TopS = 0;
}

// --- scroll positions ---------------------------------------------------------------------------

void TCustomSyntaxMemo::SetTopLine(int Value)
{
    Value = std::clamp(Value, 0, std::max(Lines()->Count(), 0));
    if (Value != TopLine())
        SetScrollPosY(LineToLog(Value, 0));
}

int TCustomSyntaxMemo::ScrollPosY()
{
    return LineToLog(TopLine(), FTopSubLine);
}

void TCustomSyntaxMemo::SetScrollPosY(int Value)
{
    int line = 0, sub = 0;
    LogToLine(Value, line, sub);
    ScrollText(ScrollPosX(), line, sub);
}

int TCustomSyntaxMemo::MaxScrollPosX() const
{
    // A quarter of the int range: the scroll in pixels, its change and a view's width together
    // stay far from overflowing.
    constexpr int kMaxScrollPixels = std::numeric_limits<int>::max() / 4;
    return kMaxScrollPixels / std::max(DefTextExt().width(), 1);
}

void TCustomSyntaxMemo::SetScrollPosX(int Value)
{
    Value = std::clamp(Value, 0, MaxScrollPosX());
    if (Value != ScrollPosX())
        ScrollText(Value, TopLine(), FTopSubLine);
}

// The horizontal range in columns and the page; Visible tells whether the bar shows.
int TCustomSyntaxMemo::HorzScrollRange(int &Page, bool &Visible)
{
    Page = VisibleCols();
    const int pos = ScrollPosX();
    const int cw = std::max(DefTextExt().width(), 1);
    const int textWidth = viewport()->width() - FMargin.left() - FMargin.right();
    if (FWordWrap) {
        const int margin = RightMargin();
        Visible = FOptions.testFlag(soBreakOnRightMargin) && margin >= 1
            && (pos >= 1 || textWidth < margin * cw);
        return margin;
    }
    int max = 800;
    if (FOptions.testFlag(soVariableHorzScrollBar)) {
        const int widest = MaxVisibleLineWidth();
        Visible = widest >= textWidth - cw || pos != 0;
        max = (widest + FMargin.left() + FMargin.right() - viewport()->width()) / cw + Page + 1;
    } else {
        Visible = true;
    }
    // The thumb must be able to stand where the view is.
    if (max < pos + Page - 1)
        max = pos + Page - 1;
    return max;
}

void TCustomSyntaxMemo::UpdateScrollBars()
{
    if (FUpdateCount > 0 || !HasWindow(*this) || FDestroying)
        return;
    if (FCurScroll == ssHorizontal || (FCurScroll == ssVertical && !FWordWrap)) {
        const Qt::Orientation bar = FCurScroll == ssHorizontal ? Qt::Horizontal : Qt::Vertical;
        TBarState &state = FBarStates[bar == Qt::Horizontal ? 0 : 1];
        state.Position = bar == Qt::Horizontal ? Scaled(ScrollPosX(), FScrollDelit.x())
                                               : Scaled(ScrollPosY(), FScrollDelit.y());
        SetScrollBarState(bar, state);
        return;
    }
    TBarState vert;
    if ((FScrollBars == ssVertical || FScrollBars == ssBoth) && FMultiLine
        && Lines()->Count() > 0) {
        int page = VisibleLines();
        int max = FLineCount;
        if (FOptions.testFlag(soScrollLastLine) && page != 0)
            max += page - 1;
        int pos = ScrollPosY();
        const int s = ScrollScale(max);
        if (s > 1) {
            max = Scaled(max, s);
            page = std::max(Scaled(page, s), 1);
            pos = Scaled(pos, s);
        }
        FScrollDelit.setY(s);
        --max;
        vert = {max > 0 && page > 0 && max >= page, max, page, pos};
    }
    FBarStates[1] = vert;
    SetScrollBarState(Qt::Vertical, vert);

    TBarState horz;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
        int page = 0;
        bool visible = false;
        int max = HorzScrollRange(page, visible);
        int pos = ScrollPosX();
        const int s = ScrollScale(max);
        if (s > 1) {
            max = Scaled(max, s);
            page = std::max(Scaled(page, s), 1);
            pos = Scaled(pos, s);
        }
        FScrollDelit.setX(s);
        horz = {visible, max, page, pos};
    }
    FBarStates[0] = horz;
    SetScrollBarState(Qt::Horizontal, horz);
}

TKCustomControl::TBarState TCustomSyntaxMemo::ScrollBarState(Qt::Orientation Bar) const
{
    return FBarStates[Bar == Qt::Horizontal ? 0 : 1];
}

// --- scroll commands and scroll-bar requests ----------------------------------------------------

void TCustomSyntaxMemo::ExecScrollCommand(int Command)
{
    switch (Command) {
    case 311:
    case 312:
        SetScrollPosY(ScrollPosY() + (Command == 311 ? -1 : 1));
        break;
    case 313:
    case 314:
        SetScrollPosX(ScrollPosX() + (Command == 313 ? -1 : 1));
        break;
    case 315:
    case 316:
        SetScrollPosY(ScrollPosY() + (Command == 315 ? -1 : 1) * VisibleLines());
        break;
    case 317:
    case 318:
        SetScrollPosX(ScrollPosX() + (Command == 317 ? -1 : 1) * VisibleCols());
        break;
    case 319:
        SetScrollPosY(0);
        break;
    case 320: {
        const int last = Lines()->Count() - 1;
        SetScrollPosY(TextLength() == 0 || last < 0
                ? 0
                : LineToLog(last, GetLineInfo(last)->LineCount() - 1));
        break;
    }
    case 321:
        SetScrollPosX(0);
        break;
    case 322: {
        // The right end: the bar's last position, or further when a line on screen ends
        // beyond it, so the end of the widest line shows with room for the caret after it.
        if (FWordWrap && !FOptions.testFlag(soBreakOnRightMargin))
            break;
        int page = 0;
        bool visible = false;
        const int max = HorzScrollRange(page, visible);
        const int cw = std::max(DefTextExt().width(), 1);
        const int textWidth = viewport()->width() - FMargin.left() - FMargin.right();
        const int lineEnd = CeilDiv(MaxVisibleLineWidth() + cw - textWidth, cw);
        SetScrollPosX(std::max({max - page + 1, lineEnd, 0}));
        break;
    }
    default:
        break;
    }
}

void TCustomSyntaxMemo::ScrollBarRequest(Qt::Orientation Bar, TScrollCode Code, int Pos)
{
    if (Bar == Qt::Vertical) {
        static const int commands[] = {311, 312, 315, 316, 0, 0, 319, 320, 0};
        switch (Code) {
        case scThumbTrack:
            FCurScroll = ssVertical;
            SetScrollPosY(Pos * FScrollDelit.y());
            if (FHintProps->ShowHints().testFlag(THintProps::shScroll) && FHint && isVisible()) {
                const QPoint mouse = mapFromGlobal(QCursor::pos());
                const QPoint at = mapToGlobal(QPoint(width() - 100, mouse.y()));
                FHint->ActivateHint(QRect(at, QSize(100, DefTextExt().height() + 4)),
                    QStringLiteral("Ligne: ") + QString::number(TopLine() + 1));
            }
            break;
        case scThumbPosition:
            break;
        case scEndScroll:
            FCurScroll = ssNone;
            UpdateScrollBars();
            break;
        default:
            ExecCommand(commands[Code]);
            break;
        }
        if (isVisible())
            viewport()->repaint();
        return;
    }
    static const int commands[] = {313, 314, 317, 318, 0, 0, 321, 322, 0};
    switch (Code) {
    case scThumbPosition:
    case scThumbTrack:
        FCurScroll = ssHorizontal;
        SetScrollPosX(Pos * FScrollDelit.x());
        break;
    case scEndScroll:
        FCurScroll = ssNone;
        UpdateScrollBars();
        break;
    default:
        ExecCommand(commands[Code]);
        break;
    }
}

void TCustomSyntaxMemo::ConnectScrollBars()
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        const Qt::Orientation axis = bar->orientation();
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, axis](int Action) {
            TScrollCode code;
            switch (Action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = scLineUp;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = scLineDown;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = scPageUp;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = scPageDown;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = scTop;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = scBottom;
                break;
            case QAbstractSlider::SliderMove:
                code = scThumbTrack;
                break;
            default:
                return;
            }
            FBarAction = true;
            ScrollBarRequest(axis, code, bar->sliderPosition());
            if (code == scThumbTrack && !bar->isSliderDown())
                ScrollBarRequest(axis, scEndScroll);
            // The slider goes where the view went, not where its own step would take it.
            bar->setSliderPosition(axis == Qt::Horizontal ? Scaled(ScrollPosX(), FScrollDelit.x())
                                                          : Scaled(ScrollPosY(), FScrollDelit.y()));
            FBarAction = false;
        });
        connect(bar, &QAbstractSlider::sliderReleased, this,
            [this, axis] { ScrollBarRequest(axis, scEndScroll); });
    }
}

// --- window events ------------------------------------------------------------------------------

void TCustomSyntaxMemo::ScrollBarMoved(Qt::Orientation Axis, int Position)
{
    if (FBarAction)
        return;
    // A bar moved from outside its own actions: its position is taken as a thumb position.
    if (Axis == Qt::Horizontal) {
        if (Position != Scaled(ScrollPosX(), FScrollDelit.x()))
            SetScrollPosX(Position * FScrollDelit.x());
    } else if (Position != Scaled(ScrollPosY(), FScrollDelit.y())) {
        SetScrollPosY(Position * FScrollDelit.y());
    }
}

void TCustomSyntaxMemo::UpdateSize()
{
    if (FWordWrap && !FOptions.testFlag(soBreakOnRightMargin))
        ResetLineHeights(true);
    if (!FOptions.testFlag(soScrollLastLine))
        SetScrollPosY(ScrollPosY());
    UpdateScrollBars();
    UpdateCaret();
}
