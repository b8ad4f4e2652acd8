// Scrolling of the editor control: the view's measures (visible lines and columns, the text
// area), what is repainted when lines change, the view following the caret, the scroll primitive
// and its notification, the scroll bars and their requests. The layout records the measures read
// live in layout/layoutcache.cpp.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/keys/editorcommands.h"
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
#include <limits>

namespace {

// Qt sets this attribute once the widget has a window of its own. Before that there are no pixels
// to move or invalidate.
bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

// Rounds towards minus infinity, where plain C++ division rounds towards zero: FloorDiv(-5, 8) is
// 0 - 1 = -1. B must not be 0.
int FloorDiv(int A, int B)
{
    return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0);
}

// Rounds towards plus infinity by flooring the negated value: CeilDiv(5, 8) is -FloorDiv(-5, 8) =
// 1, and CeilDiv(-5, 8) is 0.
int CeilDiv(int A, int B)
{
    return -FloorDiv(-A, B);
}

// No scroll-bar range may exceed this: positions are divided by the answered divisor.
int ScrollScale(int Max)
{
    // A Max of 100000 gives 3.05, rounded up to 4, and the scaled range is then 25000. A Max of
    // 32767 or less, zero included, gives 1, which means no scaling.
    return std::max(1, int(std::ceil(double(Max) / 32767.0)));
}

int Scaled(int Value, int Scale)
{
    // Rounds to the nearest bar step, so a position scaled and multiplied back can differ from the
    // original: 2001 at scale 4 becomes 500, and that returns as 2000.
    return Scale > 1 ? int(std::nearbyint(double(Value) / Scale)) : Value;
}

} // namespace

// --- measures -----------------------------------------------------------------------------------

int TCustomSyntaxMemo::VisibleLines()
{
    // The widget's own height stands in while the viewport has none.
    const int client = viewport()->height() > 0 ? viewport()->height() : height();
    int rest = client - FMargin.top() - FMargin.bottom();
    int count = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            for (int i = Info->LineCount() - 1; i >= 0; --i) {
                const int h = Info->Heights(i);
                // Sub-lines without height take no room and are not counted as rows.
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
    // What is left is either a cut row or the empty space under the text, and both count in
    // default lines: 10 pixels of 16 round to one more line, 160 empty pixels add ten. A short
    // text therefore still gives a full page.
    return count + int(std::nearbyint(double(rest) / DefTextExt().height()));
}

int TCustomSyntaxMemo::VisibleCols() const
{
    const int cw = DefTextExt().width();
    // A zero character width answers no columns instead of dividing by zero.
    if (cw == 0)
        return 0;
    return std::max(0, (viewport()->width() - FMargin.left() - FMargin.right()) / cw);
}

int TCustomSyntaxMemo::MaxVisibleLineWidth()
{
    // This is the widget's height, not the viewport's, so it stays the same when the horizontal
    // bar shows or hides. That matters because HorzScrollRange decides on the bar from the width
    // found here.
    int rest = height() - FMargin.top() - FMargin.bottom();
    int widest = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            widest = std::max(widest, Info->Width());
            rest -= Info->Height();
            // The walk ends only when the height is used up, so a line cut by the lower edge still
            // counts.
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
    // The margins add up from the left: a text margin of 4, a gutter of 30 and its separator of 2
    // put the text at pixel 36.
    int left = FTextMargin;
    if (FGutter->Visible() && FGutter->Width() > 0) {
        left += FGutter->Width();
        if (FGutter->ShowSeparator())
            left += 2;
    }
    const int top = FHorzRuler && FHorzRuler->Visible() ? FHorzRuler->Height() : 0;
    QRect r;
    // The edges of this rectangle hold margin sizes, not an area, so its width and height mean
    // nothing. The right and bottom margins are 0.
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
    // The heights are reset before the line's position is asked for below, and also when there is
    // no window, since layout does not depend on one.
    if (UpdateHeights)
        ResetLineHeights(false, sLine, eLine);
    if (!HasWindow(*this))
        return;
    // The repaint runs from the first changed line to the bottom of the text area, because a
    // changed height moves all that follows. eLine limits only the height reset. A first line
    // above the view is clamped to the area's top.
    const int top = CaretToMouse(0, sLine).y();
    const QRect area = TextArea();
    if (top < viewport()->height())
        InvalidateRect(QRect(QPoint(area.left(), std::max(top, area.top())), area.bottomRight()));
}

void TCustomSyntaxMemo::InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights)
{
    // An empty or reversed range does nothing, not even the height reset.
    if (StartPos < EndPos)
        InvalidateLines(
            StrPosToCaretPos(StartPos).y(), StrPosToCaretPos(EndPos).y(), UpdateHeights);
}

// --- following the caret ------------------------------------------------------------------------

void TCustomSyntaxMemo::ScrollCaret()
{
    ScrollCaret(FCaretPos, saNearestEdge, saNearestEdge);
}

// Moves the view so that Cp is where the alignments ask, and returns 1 if the view moved,
// otherwise 0. The new column is computed here, the new top line by PlaceTarget, and ScrollText
// applies both in one step.
int TCustomSyntaxMemo::ScrollCaret(
    QPoint Cp, TScrollAlignment VertAlign, TScrollAlignment HorzAlign)
{
    if (!HasWindow(*this))
        return 0;
    const int n = Lines()->Count();
    // Without virtual caret positions the target must lie in the text, so a line past the end
    // becomes the last one and an empty text has nothing to follow.
    if (!FOptionsEx.testFlag(soVirtualCaretPos)) {
        if (Cp.y() >= n)
            Cp.setY(n - 1);
        if (TextLength() == 0 || n == 0)
            return 0;
    }
    // The folds hiding the target open.
    if (Cp.y() < n && IsFolded(Cp.y()) && ShowLine(Cp.y()))
        DoCollapsedChanged();
    // The pixel position is taken after the folds have opened, since opening them moves the lines
    // below. x and y count from the corner of the text area.
    const QPoint p = CaretToMouse(Cp.x(), Cp.y());
    const int x = p.x() - FMargin.left();
    const int y = p.y() - FMargin.top();
    const int w = viewport()->width() - FMargin.left() - FMargin.right();
    const int h = LineHeight(Cp);
    const int cw = std::max(DefTextExt().width(), 1);

    int newX = ScrollPosX();
    // Text wrapped at the window edge has nothing to the side, so only unwrapped text or text
    // broken at the right margin moves horizontally.
    if (!FWordWrap || FOptions.testFlag(soBreakOnRightMargin)) {
        // The nearest edge becomes the edge the target has crossed, or saNone when it is already
        // in view, which leaves the column alone.
        if (HorzAlign == saNearestEdge)
            HorzAlign = x < 0 ? saMinEdge : (x > w ? saMaxEdge : saNone);
        // The rounding brings the target fully inside. With 8-pixel characters, a target 5 pixels
        // left of the area moves the view one column left, and one 5 pixels past the right edge
        // moves it one column right.
        if (HorzAlign == saMinEdge)
            newX += FloorDiv(x, cw);
        else if (HorzAlign == saCenter)
            newX += CeilDiv(x - w / 2, cw);
        else if (HorzAlign == saMaxEdge)
            newX += CeilDiv(x - w, cw);
        newX = std::max(newX, 0);
    }

    const int sub = Cp.y() >= 0 && Cp.y() < n ? GetLineInfo(Cp.y())->SubLineForPos(Cp.x()) : 0;
    // The lowest offset at which a row of height h still fits whole; beyond it the target counts
    // as below the view.
    const int a = viewport()->height() - (FMargin.top() + FMargin.bottom() + h);
    if (VertAlign == saNearestEdge)
        VertAlign = y < 0 ? saMinEdge : (y > a ? saMaxEdge : saNone);
    int topLine = TopLine();
    int topSub = FTopSubLine;
    if (VertAlign != saNone && VertAlign != saNearestEdge) {
        // The wanted distance in pixels from the top of the text area to the target row.
        const int v = VertAlign == saMinEdge ? 0 : (VertAlign == saCenter ? a / 2 : a);
        // Whole is asked for only at the lower edge, where landing lower would cut the target. The
        // caret test lets PlaceTarget pull back a virtual caret, which it must not do for another
        // target.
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
            // Rows past the end have no layout and count as default lines. The search goes on from
            // the last sub-line of the text, with V reduced by the rows between it and the target.
            V -= (L - n + 1) * def;
            L = n - 1;
            S = GetLineInfo(L)->LineCount() - 1;
        } else {
            V -= L * def;
            L = 0;
            S = 0;
        }
        // The target lies so far below the text that even the last sub-line at the top leaves it V
        // pixels down or lower.
        if (V < 1) {
            TopL = L;
            TopS = S;
            // A virtual caret stays within a view of the last line.
            if (IsCaret && !FOptionsEx.testFlag(soUnlimitedCaretPos))
                FCaretPos.setY(std::max(FCaretPos.y() - 1 + V / def, 0));
            return;
        }
    }
    // The target itself is the top unless there is room to fill above it.
    TopL = L;
    TopS = S;
    if (V < 1)
        return;
    // One sub-line of height H up; true once the target lies V pixels down or lower. An
    // overshoot keeps the sub-line reached (the target lands lower), or with Whole the one below
    // it, so that the target lands higher and shows whole.
    const auto up = [&](int Line, int Sub, int H) {
        // With rows of 16 pixels and V at 40, the third step up leaves -8. Without Whole that row
        // becomes the top and the target lands at 48; with Whole the row below it stays the top
        // and the target lands at 32.
        V -= H;
        if (V >= 0 || !Whole) {
            TopL = Line;
            TopS = Sub;
        }
        return V < 1;
    };
    const TLineInfo *info = GetLineInfo(L);
    // The rows above the target inside its own wrapped line come first; S is limited to the
    // sub-lines the line really has.
    for (int s = std::min(S, info->LineCount()) - 1; s >= 0; --s)
        if (up(L, s, info->Heights(s)))
            return;
    // SkipInvisible passes over folded lines and answers -1 above the first visible one, which
    // ends the loop.
    for (int line = SkipInvisible(L - 1, false); line >= 0; line = SkipInvisible(line - 1, false)) {
        info = GetLineInfo(line);
        // Lines that fit entirely into the remaining distance are taken in one step. The line
        // where the distance runs out is walked by sub-lines, so the top can fall inside a wrapped
        // line.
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
    // The text began before the distance was used up, so the view starts at its very first row.
    TopL = 0;
    TopS = 0;
}

// --- the scroll primitive ----------------------------------------------------------------------

void TCustomSyntaxMemo::ScrollArea(int Dx, int Dy, const QRect &Area)
{
    // What is drawn over the text does not move with it: where its moved pixels land is drawn
    // again, or they would stay behind as ghosts, and so is where it was, which now holds
    // moved text while the caret may well stay at that spot of the window.
    const QRegion overlays = PaintedOverlays() & Area;
    // QWidget::scroll moves the pixels within Area and schedules painting of the strip they
    // uncover.
    viewport()->scroll(Dx, Dy, Area);
    if (!overlays.isEmpty())
        viewport()->update((overlays + overlays.translated(Dx, Dy)) & Area);
}

QRegion TCustomSyntaxMemo::PaintedOverlays() const
{
    // Whatever else comes to be drawn over the text has to be added to this region, or ScrollArea
    // will leave copies of it behind.
    QRegion region;
    if (FCaret && FCaret->IsShown())
        region += FCaret->CaretRect();
    if (FAnimation && FAnimation->Running())
        region += FAnimation->FrameRect();
    return region;
}

// The position setters and ScrollCaret end here. The column and the top are limited and applied in
// turn, then the bars, the caret and the listeners are updated once for both. Returns whether the
// view moved.
bool TCustomSyntaxMemo::ScrollText(int XScrollPos, int YScrollPos, int YSubLine)
{
    XScrollPos = std::clamp(XScrollPos, 0, MaxScrollPosX());
    YScrollPos = std::max(YScrollPos, 0);
    const bool window = HasWindow(*this);
    bool changed = false;
    if (XScrollPos != ScrollPosX()) {
        const int cw = DefTextExt().width();
        // The old column is kept because the pixel shift is old minus new: going from column 10 to
        // 13 with 8-pixel characters moves the pixels by -24.
        const int old = ScrollPosX();
        FLeftTopPos.setX(XScrollPos);
        QRect area = TextArea();
        // One pixel at either side stays out of the move when the current line's focus is drawn.
        if (FOptions.testFlag(soDrawCurLineFocus))
            area.adjust(1, 0, -1, 0);
        if (window) {
            // A fill or see-through background does not move with the text.
            const bool filled = FBackGround->FillStyle() != TecBackGround::fstNone
                || (FHorzRuler->Visible() && FHorzRuler->BackGround()
                    && FHorzRuler->BackGround()->FillStyle() != TecBackGround::fstNone);
            if (filled || IsTransparent())
                Invalidate();
            else
                ScrollArea((old - ScrollPosX()) * cw, 0, area);
        }
        changed = true;
    }
    if (YScrollPos != TopLine() || YSubLine != FTopSubLine) {
        if (!FOptions.testFlag(soScrollLastLine)) {
            // Without soScrollLastLine the top stops near the last page: with 100 visual lines and
            // 30 in view it goes no further than 71. The page is measured at the current top, as
            // the new one is not set yet.
            const int last = std::max(LineCount() - VisibleLines() + 1, 0);
            if (LineToLog(YScrollPos, YSubLine) > last)
                LogToLine(last, YScrollPos, YSubLine);
        }
        const int n = Lines()->Count();
        // LogToLine answers the line count for positions past the end; here that becomes the last
        // sub-line of the last line.
        if (YScrollPos >= n) {
            YScrollPos = std::max(n - 1, 0);
            YSubLine = n > 0 ? GetLineInfo(YScrollPos)->LineCount() - 1 : 0;
        }
        YSubLine = std::max(YSubLine, 0);
        // Compared again, because the limits may have brought the request back to the present top,
        // and then nothing must be repainted or notified.
        if (YScrollPos != TopLine() || YSubLine != FTopSubLine) {
            // Near jumps move the pixels already drawn; far ones draw everything again.
            if (std::abs(YScrollPos - TopLine()) < 21) {
                // Lines coming into view are measured as they will be drawn.
                int top = 0, bottom = 0;
                GetLineTop(YScrollPos, top, bottom, true);
                const TLineInfo *info = GetLineInfo(YScrollPos);
                // The sub-lines of the new top line that stay above the view add to the distance.
                for (int s = 0; s < YSubLine && s < info->LineCount(); ++s)
                    top += info->Heights(s);
                const int distance = top - FMargin.top();
                FLeftTopPos.setY(YScrollPos);
                FTopSubLine = YSubLine;
                if (window) {
                    if (IsTransparent() || FDoScroll) {
                        Invalidate();
                    } else {
                        // The full viewport width moves, gutter included, but the top and bottom
                        // margins stay in place.
                        const QRect client
                            = viewport()->rect().adjusted(0, FMargin.top(), 0, -FMargin.bottom());
                        ScrollArea(0, -distance, client);
                        InvalidateGutter();
                    }
                }
            } else {
                FLeftTopPos.setY(YScrollPos);
                FTopSubLine = YSubLine;
                Invalidate();
            }
            changed = true;
        }
    }
    if (changed) {
        // The bars and the caret are brought up to date first, so the handlers called from
        // DoScroll find them matching the new position.
        UpdateScrollBars();
        UpdateCaret();
        DoScroll();
    }
    return changed;
}

void TCustomSyntaxMemo::DoScroll()
{
    // The handler runs before the plug-ins and the mark, with the new position already set.
    if (OnScroll)
        OnScroll(this);
    PluginsAfterScroll();
    DrawAutoScrollMark();
}

// --- scroll positions ---------------------------------------------------------------------------

void TCustomSyntaxMemo::SetTopLine(int Value)
{
    // The line count itself is allowed; ScrollText later turns it into the last line.
    Value = std::clamp(Value, 0, std::max(Lines()->Count(), 0));
    // When the line is already on top nothing moves, so a view that starts inside that wrapped
    // line keeps its sub-line.
    if (Value != TopLine())
        SetScrollPosY(LineToLog(Value, 0));
}

int TCustomSyntaxMemo::ScrollPosY()
{
    // The position counts visual rows, so wrapped lines count once per sub-line.
    return LineToLog(TopLine(), FTopSubLine);
}

void TCustomSyntaxMemo::SetScrollPosY(int Value)
{
    int line = 0, sub = 0;
    // Callers may pass values outside the text, such as a page up near the start; LogToLine and
    // ScrollText bring them into range.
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
    // Clamped before the comparison, so a request beyond the limit does nothing once the view
    // stands at the limit.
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
    // With wrapping, the range is the right margin, and the bar shows only when the text breaks
    // there and that margin does not fit or the view is already moved sideways.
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
        // With a widest line of 1000 pixels, 600 pixels of text width, 10-pixel characters and a
        // page of 60, this gives 40 + 60 + 1 = 101. The last bar position, max - page + 1, is then
        // 42.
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
    // While a thumb is dragged only its position is updated and the range and page stay as they
    // were, so the thumb does not shift under the mouse. A vertical drag in wrapped text takes the
    // full path below.
    if (FCurScroll == ssHorizontal || (FCurScroll == ssVertical && !FWordWrap)) {
        const Qt::Orientation bar = FCurScroll == ssHorizontal ? Qt::Horizontal : Qt::Vertical;
        TBarState &state = FBarStates[bar == Qt::Horizontal ? 0 : 1];
        state.Position = bar == Qt::Horizontal ? Scaled(ScrollPosX(), FScrollDelit.x())
                                               : Scaled(ScrollPosY(), FScrollDelit.y());
        SetScrollBarState(bar, state);
        return;
    }
    TBarState vert;
    // A bar that is not wanted, or has no text to scroll, gets this default state.
    if ((FScrollBars == ssVertical || FScrollBars == ssBoth) && FMultiLine
        && Lines()->Count() > 0) {
        int page = VisibleLines();
        int max = LineCount();
        // The extra page lets the last row reach the top: 100 rows and a page of 30 give 129, then
        // 128 after the decrement, and the last position is 128 - 30 + 1 = 99.
        if (FOptions.testFlag(soScrollLastLine) && page != 0)
            max += page - 1;
        int pos = ScrollPosY();
        // Range, page and position share one divisor, kept in FScrollDelit so that thumb positions
        // can be multiplied back to rows.
        const int s = ScrollScale(max);
        if (s > 1) {
            max = Scaled(max, s);
            page = std::max(Scaled(page, s), 1);
            pos = Scaled(pos, s);
        }
        FScrollDelit.setY(s);
        --max;
        // max is now the last index, so 30 rows on a page of 30 give 29 and no bar, while 31 rows
        // show one.
        vert = {max > 0 && page > 0 && max >= page, max, page, pos};
    }
    // The state is stored as well as applied, because a later drag changes only the position in
    // this copy.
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
    using C = TEditorCommand;
    const C command = C(Command);
    switch (command) {
    case C::ScrollUp:
    case C::ScrollDown:
        // Steps by visual rows, so a wrapped line takes several steps to pass.
        SetScrollPosY(ScrollPosY() + (command == C::ScrollUp ? -1 : 1));
        break;
    case C::ScrollLeft:
    case C::ScrollRight:
        SetScrollPosX(ScrollPosX() + (command == C::ScrollLeft ? -1 : 1));
        break;
    case C::ScrollPageUp:
    case C::ScrollPageDown:
        SetScrollPosY(ScrollPosY() + (command == C::ScrollPageUp ? -1 : 1) * VisibleLines());
        break;
    case C::ScrollPageLeft:
    case C::ScrollPageRight:
        SetScrollPosX(ScrollPosX() + (command == C::ScrollPageLeft ? -1 : 1) * VisibleCols());
        break;
    case C::ScrollToStart:
        SetScrollPosY(0);
        break;
    case C::ScrollToEnd: {
        const int last = Lines()->Count() - 1;
        // Asks for the last sub-line at the top; ScrollText then holds it back when
        // soScrollLastLine is off.
        SetScrollPosY(TextLength() == 0 || last < 0
                ? 0
                : LineToLog(last, GetLineInfo(last)->LineCount() - 1));
        break;
    }
    case C::ScrollToLeft:
        SetScrollPosX(0);
        break;
    case C::ScrollToRight: {
        // The right end: the bar's last position, or further when a line on screen ends
        // beyond it, so the end of the widest line shows with room for the caret after it.
        if (FWordWrap && !FOptions.testFlag(soBreakOnRightMargin))
            break;
        int page = 0;
        bool visible = false;
        const int max = HorzScrollRange(page, visible);
        const int cw = std::max(DefTextExt().width(), 1);
        const int textWidth = viewport()->width() - FMargin.left() - FMargin.right();
        // One character of room is added for the caret: a 9000-pixel line in 600 pixels with
        // 10-pixel characters gives column 841, beyond the 741 that a fixed range of 800 and a
        // page of 60 allow.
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
        // Indexed by the scroll code, so the order of the entries must follow TScrollCode.
        static const int commands[] = {311, 312, 315, 316, 0, 0, 319, 320, 0};
        switch (Code) {
        case scThumbTrack:
            // Set before scrolling, because the UpdateScrollBars call inside ScrollText reads it
            // to leave the range alone during the drag.
            FCurScroll = ssVertical;
            SetScrollPosY(Pos * FScrollDelit.y());
            if (FHintProps->ShowHints().testFlag(THintProps::shScroll) && FHint && isVisible()) {
                // The hint sits at the control's right edge level with the mouse and shows the top
                // line counted from 1.
                const QPoint mouse = mapFromGlobal(QCursor::pos());
                const QPoint at = mapToGlobal(QPoint(width() - 100, mouse.y()));
                FHint->ActivateHint(QRect(at, QSize(100, DefTextExt().height() + 4)),
                    QStringLiteral("Ligne: ") + QString::number(TopLine() + 1));
            }
            break;
        case scThumbPosition:
            break;
        case scEndScroll:
            // Cleared first, so that UpdateScrollBars computes the range and page again, which the
            // drag had held fixed.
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
        // Qt emits actionTriggered after the slider position has changed but before the value
        // follows, so the position set at the end of this handler is the one the bar takes.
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
            // Keeps ScrollBarMoved from treating the changes made here as a request from outside.
            FBarAction = true;
            ScrollBarRequest(axis, code, bar->sliderPosition());
            // A move without the slider held down has no release to follow, so the scroll is ended
            // here; otherwise FCurScroll would stay set and the range would stay frozen.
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
        // Compared in bar steps: with a divisor of 4 a view at 2001 stands at step 500, and taking
        // that step as a request would throw it back to 2000.
        if (Position != Scaled(ScrollPosX(), FScrollDelit.x()))
            SetScrollPosX(Position * FScrollDelit.x());
    } else if (Position != Scaled(ScrollPosY(), FScrollDelit.y())) {
        SetScrollPosY(Position * FScrollDelit.y());
    }
}

void TCustomSyntaxMemo::UpdateSize()
{
    // Text wrapped at the window edge breaks elsewhere in the new width, so its heights are reset
    // before the bars and the caret are placed by them. Breaks at the right margin do not depend
    // on the window.
    if (FWordWrap && !FOptions.testFlag(soBreakOnRightMargin))
        ResetLineHeights(true);
    if (!FOptions.testFlag(soScrollLastLine))
        SetScrollPosY(ScrollPosY());
    UpdateScrollBars();
    UpdateCaret();
}
