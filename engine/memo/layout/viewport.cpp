// The viewport's scrolling: the view's measures (visible lines and columns, the text area), what
// is repainted when lines change, the view following the caret, the scroll primitive, the scroll
// bars and their requests. The conversions it builds on are in viewcoords.cpp.

#include "engine/memo/layout/viewport.h"

#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/layout/lineinfo.h"

#include <QAbstractSlider>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rounds the quotient down, where C++ division cuts toward zero: FloorDiv(-5, 8) gives 0 - 1 = -1,
// so a caret 5 pixels left of the view costs a whole column. B must not be zero; ScrollCaret
// raises the column width to at least 1 first.
int FloorDiv(int A, int B)
{
    return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0);
}

// Rounds up by flooring the negated value: CeilDiv(17, 8) is -FloorDiv(-17, 8) = 3, so a partly
// hidden column counts as a whole one.
int CeilDiv(int A, int B)
{
    return -FloorDiv(-A, B);
}

// No scroll-bar range may exceed this: positions are divided by the answered divisor.
int ScrollScale(int Max)
{
    // A Max of 100000 gives 3.05, rounded up to 4. The lower bound of 1 keeps a zero or negative
    // Max from yielding a divisor of 0.
    return std::max(1, int(std::ceil(double(Max) / 32767.0)));
}

// Scaling loses detail: position 10 at scale 4 becomes 2 (halves go to the even number by
// default), and multiplying back gives 8. Code comparing bar and view positions must therefore
// compare in bar units.
int Scaled(int Value, int Scale)
{
    return Scale > 1 ? int(std::nearbyint(double(Value) / Scale)) : Value;
}

// Scales a bar's range, page and position alike to the bar's 16-bit reach; answers the scale.
int ScaleBar(int &Max, int &Page, int &Pos)
{
    // Taken before Max is overwritten, since all three values must be divided by the same number.
    const int s = ScrollScale(Max);
    if (s > 1) {
        Max = Scaled(Max, s);
        // A page of 1 at scale 4 would round to 0, and UpdateScrollBars treats a zero page as a
        // reason not to show the vertical bar.
        Page = std::max(Scaled(Page, s), 1);
        Pos = Scaled(Pos, s);
    }
    return s;
}

} // namespace

TViewport::TViewport(TViewportHost &Host) : FHost(Host) {}

void TViewport::Reset()
{
    FLeftTop = QPoint(0, 0);
    FTopSubLine = 0;
}

// Moves the line alone: the sub-line stays, and nothing is repainted or reported to the host.
void TViewport::ClampTopLine(int LastLine)
{
    if (FLeftTop.y() > LastLine)
        FLeftTop.setY(LastLine);
}

// --- measures -----------------------------------------------------------------------------------

int TViewport::VisibleLines()
{
    const QRect margin = FHost.Margin();
    const int viewHeight = FHost.ClientSize().height();
    // Falls back to the control's height while the client area has none.
    const int client = viewHeight > 0 ? viewHeight : FHost.ControlHeight();
    int rest = client - margin.top() - margin.bottom();
    int count = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            for (int i = Info->LineCount() - 1; i >= 0; --i) {
                const int h = Info->Heights(i);
                // A sub-line of zero height takes no room and is not counted.
                if (h == 0)
                    continue;
                // The first sub-line that no longer fits ends the whole walk, leaving its unused
                // room in rest.
                if (h > rest) {
                    Stop = true;
                    return;
                }
                rest -= h;
                ++count;
            }
        },
        TopLine(), true, true);
    // Room left over counts in default line heights, rounded: 12 pixels of 16 add one line, 7 add
    // none. When the text ends early, 160 empty pixels add 10, so a short text still yields a full
    // page.
    return count + int(std::nearbyint(double(rest) / FHost.DefTextExt().height()));
}

int TViewport::TextWidth() const
{
    const QRect margin = FHost.Margin();
    return FHost.ClientSize().width() - margin.left() - margin.right();
}

int TViewport::VisibleCols() const
{
    const int cw = FHost.DefTextExt().width();
    if (cw == 0)
        return 0;
    // Counts whole columns: 805 pixels at 8 per column give 100. Margins wider than the client
    // area give 0 instead of a negative count.
    return std::max(0, TextWidth() / cw);
}

// Looks at the lines on screen from the top line down, not at the whole text, so the answer can
// change with vertical scrolling.
int TViewport::MaxVisibleLineWidth()
{
    const QRect margin = FHost.Margin();
    int rest = FHost.ControlHeight() - margin.top() - margin.bottom();
    int widest = 0;
    ForEachVisibleLine(
        [&](int, TLineInfo *Info, bool &Stop) {
            // The width is taken before the height is subtracted, so a line cut by the bottom edge
            // still counts.
            widest = std::max(widest, Info->Width());
            rest -= Info->Height();
            Stop = rest <= 0;
        },
        TopLine(), true, true);
    return widest;
}

QRect TViewport::TextArea() const
{
    const QRect margin = FHost.Margin();
    const QSize client = FHost.ClientSize();
    const int w = client.width() - margin.right() - margin.left();
    const int h = client.height() - margin.bottom() - margin.top();
    return QRect(margin.left(), margin.top(), w, h);
}

// --- repainting ---------------------------------------------------------------------------------

void TViewport::InvalidateLines(int sLine, int eLine, bool UpdateHeights)
{
    // Done before the window check, so stale heights are dropped even without a window, and before
    // CaretToMouse below measures the lines.
    if (UpdateHeights)
        FHost.ResetLineHeights(false, sLine, eLine);
    if (!FHost.HasWindow())
        return;
    // The repaint runs from the top of sLine to the bottom of the text area, not to eLine, which
    // also covers lines shifted by a change of height. A first line above the view is cut to the
    // area's top; one below the client area needs no repaint.
    const int top = CaretToMouse(0, sLine).y();
    const QRect area = TextArea();
    if (top < FHost.ClientSize().height())
        FHost.InvalidateRect(
            QRect(QPoint(area.left(), std::max(top, area.top())), area.bottomRight()));
}

void TViewport::InvalidateTextRange(int StartPos, int EndPos, bool UpdateHeights)
{
    // An empty or reversed range does nothing, not even the height reset.
    if (StartPos < EndPos)
        InvalidateLines(FHost.StrPosToCaretPos(StartPos).y(), FHost.StrPosToCaretPos(EndPos).y(),
            UpdateHeights);
}

// --- following the caret ------------------------------------------------------------------------

int TViewport::ScrollCaret(QPoint Cp, TAlign VertAlign, TAlign HorzAlign)
{
    // The answer is 1 when the view moved and 0 when it stayed or could not be moved.
    if (!FHost.HasWindow())
        return 0;
    const TViewportHost::TOptions options = FHost.Options();
    const int n = FHost.TextLineCount();
    if (!options.VirtualCaretPos) {
        if (Cp.y() >= n)
            Cp.setY(n - 1);
        // Also catches the line of -1 that the clamp above produces when there are no lines.
        if (FHost.TextLength() == 0 || n == 0)
            return 0;
    }
    // The folds hiding the target open.
    if (Cp.y() < n)
        FHost.RevealLine(Cp.y());
    const QRect margin = FHost.Margin();
    // Measured after RevealLine, because opening a fold above or around the target moves it down
    // the view.
    const QPoint p = CaretToMouse(Cp.x(), Cp.y());
    const int x = p.x() - margin.left();
    const int y = p.y() - margin.top();
    const int w = TextWidth();
    const int h = FHost.LineHeight(Cp);
    const int cw = std::max(FHost.DefTextExt().width(), 1);

    int newX = ScrollPosX();
    // Text wrapped to the window has no sideways scroll to adjust, so newX keeps its value there.
    if (!options.WordWrap || options.BreakOnRightMargin) {
        // With a text width of 800 and columns of 8, x = -5 moves the view one column left, x =
        // 805 moves it CeilDiv(5, 8) = 1 column right, and x = 800 leaves it alone.
        if (HorzAlign == alNearestEdge)
            HorzAlign = x < 0 ? alMinEdge : (x > w ? alMaxEdge : alNone);
        if (HorzAlign == alMinEdge)
            newX += FloorDiv(x, cw);
        else if (HorzAlign == alCenter)
            newX += CeilDiv(x - w / 2, cw);
        else if (HorzAlign == alMaxEdge)
            newX += CeilDiv(x - w, cw);
        newX = std::max(newX, 0);
    }

    const int sub
        = Cp.y() >= 0 && Cp.y() < n ? FHost.GetLineInfo(Cp.y())->SubLineForPos(Cp.x()) : 0;
    // The lowest y at which the target line still shows whole: 400 pixels without margins and a
    // line of 16 give 384.
    const int a = FHost.ClientSize().height() - (margin.top() + margin.bottom() + h);
    if (VertAlign == alNearestEdge)
        VertAlign = y < 0 ? alMinEdge : (y > a ? alMaxEdge : alNone);
    int topLine = TopLine();
    int topSub = FTopSubLine;
    if (VertAlign != alNone && VertAlign != alNearestEdge) {
        // The distance wanted between the view's top and the target: none, half the free room or
        // all of it. Only alMaxEdge passes Whole, so the bottom line is not cut off.
        const int v = VertAlign == alMinEdge ? 0 : (VertAlign == alCenter ? a / 2 : a);
        PlaceTarget(
            Cp.y(), sub, v, Cp == FHost.CaretPos(), VertAlign == alMaxEdge, topLine, topSub);
    }
    return ScrollText(newX, topLine, topSub) ? 1 : 0;
}

// The top that puts the top of the target sub-line V pixels below the top of the text area; when
// no sub-line top lies exactly there, the one just above is taken, so the target lands less
// than a sub-line lower; with Whole the one just below, so it lands less than a sub-line higher.
void TViewport::PlaceTarget(int L, int S, int V, bool IsCaret, bool Whole, int &TopL, int &TopS)
{
    const int n = FHost.TextLineCount();
    const int def = std::max(FHost.DefLineHeight(), 1);
    // A target past the text is measured from the last sub-line of the last line, taking the
    // missing lines at default height. With 10 lines, L = 12 and height 16, V = 100 becomes 100 -
    // 3 * 16 = 52.
    if (L >= n) {
        if (n > 0) {
            V -= (L - n + 1) * def;
            L = n - 1;
            S = FHost.GetLineInfo(L)->LineCount() - 1;
        } else {
            V -= L * def;
            L = 0;
            S = 0;
        }
        if (V < 1) {
            TopL = L;
            TopS = S;
            // A virtual caret stays within a view of the last line.
            if (IsCaret && !FHost.Options().UnlimitedCaretPos)
                FHost.PullCaretLine(std::max(FHost.CaretPos().y() - 1 + V / def, 0));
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
        // With V = 40 and heights of 16, three steps leave 24, 8 and -8. Without Whole the third
        // sub-line becomes the top and the target lands at 48; with Whole the second stays on top
        // and it lands at 32.
        V -= H;
        if (V >= 0 || !Whole) {
            TopL = Line;
            TopS = Sub;
        }
        return V < 1;
    };
    const TLineInfo *info = FHost.GetLineInfo(L);
    // Starts with the sub-lines above the target in its own line; the minimum guards against an S
    // beyond the line's count.
    for (int s = std::min(S, info->LineCount()) - 1; s >= 0; --s)
        if (up(L, s, info->Heights(s)))
            return;
    // Continues upwards over the lines that are not folded away, until the index turns negative.
    for (int line = SkipInvisible(L - 1, false); line >= 0; line = SkipInvisible(line - 1, false)) {
        info = FHost.GetLineInfo(line);
        // A line shorter than the remaining distance is passed in one step. The comparison is
        // strict so that a line of exactly V pixels goes through the sub-line steps, which stop at
        // the exact fit.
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
    // The text begins before the distance is used up, so the view starts at the first line and the
    // target lands higher than asked.
    TopL = 0;
    TopS = 0;
}

// --- the scroll primitive ----------------------------------------------------------------------

bool TViewport::ScrollText(int XScrollPos, int YScrollPos, int YSubLine)
{
    XScrollPos = std::clamp(XScrollPos, 0, MaxScrollPosX());
    // Only the lower bound is applied here; the upper one depends on options and follows below.
    YScrollPos = std::max(YScrollPos, 0);
    const bool window = FHost.HasWindow();
    const QRect margin = FHost.Margin();
    bool changed = false;
    if (XScrollPos != ScrollPosX()) {
        const int cw = FHost.DefTextExt().width();
        // Kept before FLeftTop changes, as the pixel shift is the difference: going from column 3
        // to 5 at width 8 moves the drawing by -16, to the left.
        const int old = ScrollPosX();
        FLeftTop.setX(XScrollPos);
        QRect area = TextArea();
        if (FHost.Options().DrawCurLineFocus)
            area.adjust(1, 0, -1, 0);
        if (window) {
            if (FHost.PixelScroll(Qt::Horizontal))
                FHost.ScrollArea((old - ScrollPosX()) * cw, 0, area);
            else
                FHost.Invalidate();
        }
        changed = true;
    }
    if (YScrollPos != TopLine() || YSubLine != FTopSubLine) {
        if (!FHost.Options().ScrollLastLine) {
            // With 100 visual lines and 30 visible, the top may go no further than 71.
            // VisibleLines measures from the present top, since the new one is not yet set.
            const int last = std::max(FHost.VisualLineCount() - VisibleLines() + 1, 0);
            if (LineToLog(YScrollPos, YSubLine) > last)
                LogToLine(last, YScrollPos, YSubLine);
        }
        const int n = FHost.TextLineCount();
        // A top past the text becomes the last sub-line of the last line, or 0 for an empty text.
        if (YScrollPos >= n) {
            YScrollPos = std::max(n - 1, 0);
            YSubLine = n > 0 ? FHost.GetLineInfo(YScrollPos)->LineCount() - 1 : 0;
        }
        YSubLine = std::max(YSubLine, 0);
        // Compared again because the limits above may have led back to the present top; then
        // nothing is redrawn or reported.
        if (YScrollPos != TopLine() || YSubLine != FTopSubLine) {
            // Near jumps move the pixels already drawn; far ones draw everything again.
            if (std::abs(YScrollPos - TopLine()) < 21) {
                // Lines coming into view are measured as they will be drawn.
                int top = 0, bottom = 0;
                // Must run before FLeftTop changes: it finds where the new top line lies in the
                // view as it stands now.
                GetLineTop(YScrollPos, top, bottom, true);
                const TLineInfo *info = FHost.GetLineInfo(YScrollPos);
                for (int s = 0; s < YSubLine && s < info->LineCount(); ++s)
                    top += info->Heights(s);
                // Positive when scrolling down: a new top found at y = 52 under a margin of 4
                // gives 48, and the drawing moves up by 48.
                const int distance = top - margin.top();
                FLeftTop.setY(YScrollPos);
                FTopSubLine = YSubLine;
                if (window) {
                    if (FHost.PixelScroll(Qt::Vertical)) {
                        // The strip spans the full client width, unlike the sideways move, which
                        // keeps to the text area.
                        const QRect client = QRect(QPoint(0, 0), FHost.ClientSize())
                                                 .adjusted(0, margin.top(), 0, -margin.bottom());
                        FHost.ScrollArea(0, -distance, client);
                        FHost.InvalidateGutter();
                    } else {
                        FHost.Invalidate();
                    }
                }
            } else {
                FLeftTop.setY(YScrollPos);
                FTopSubLine = YSubLine;
                FHost.Invalidate();
            }
            changed = true;
        }
    }
    // Comes after both axes are settled, so a diagonal scroll updates the bars and caret and
    // notifies the host once.
    if (changed) {
        UpdateScrollBars();
        FHost.UpdateCaret();
        FHost.DoScroll();
    }
    return changed;
}

// --- scroll positions ---------------------------------------------------------------------------

void TViewport::SetTopLine(int Value)
{
    Value = std::clamp(Value, 0, std::max(FHost.TextLineCount(), 0));
    // Compares lines only: asking for the line already on top leaves its sub-line scroll as it is.
    if (Value != TopLine())
        SetScrollPosY(LineToLog(Value, 0));
}

int TViewport::ScrollPosY()
{
    return LineToLog(TopLine(), FTopSubLine);
}

// Value is a visual index, so one step is one wrapped sub-line. Limits are left to ScrollText.
void TViewport::SetScrollPosY(int Value)
{
    int line = 0, sub = 0;
    LogToLine(Value, line, sub);
    ScrollText(ScrollPosX(), line, sub);
}

int TViewport::MaxScrollPosX() const
{
    // A quarter of the int range: the scroll in pixels, its change and a view's width together
    // stay far from overflowing.
    constexpr int kMaxScrollPixels = std::numeric_limits<int>::max() / 4;
    // At 8 pixels per column this allows 536870911 / 8 = 67108863 columns.
    return kMaxScrollPixels / std::max(FHost.DefTextExt().width(), 1);
}

void TViewport::SetScrollPosX(int Value)
{
    Value = std::clamp(Value, 0, MaxScrollPosX());
    if (Value != ScrollPosX())
        ScrollText(Value, TopLine(), FTopSubLine);
}

// The horizontal range in columns and the page; Visible tells whether the bar shows.
int TViewport::HorzScrollRange(int &Page, bool &Visible)
{
    const TViewportHost::TOptions options = FHost.Options();
    Page = VisibleCols();
    const int pos = ScrollPosX();
    const int cw = std::max(FHost.DefTextExt().width(), 1);
    const int textWidth = TextWidth();
    if (options.WordWrap) {
        const int margin = FHost.RightMargin();
        // A margin of 120 columns at width 8 needs 960 pixels, so the bar shows in a view of 800,
        // or whenever the view is already scrolled.
        Visible
            = options.BreakOnRightMargin && margin >= 1 && (pos >= 1 || textWidth < margin * cw);
        return margin;
    }
    int max = 800;
    if (options.VariableHorzScrollBar) {
        const int widest = MaxVisibleLineWidth();
        // A scrolled view keeps its bar even when the lines on screen are short, leaving a way
        // back.
        Visible = widest >= textWidth - cw || pos != 0;
        // A widest line of 1000 pixels in a view of 800, with columns of 8 and a page of 100,
        // gives 25 + 100 + 1 = 126. The thumb's last position is then 126 - 100 + 1 = 27.
        max = (widest - textWidth) / cw + Page + 1;
    } else {
        Visible = true;
    }
    // The thumb must be able to stand where the view is.
    if (max < pos + Page - 1)
        max = pos + Page - 1;
    return max;
}

// --- scroll bars --------------------------------------------------------------------------------

int TViewport::BarPosition(Qt::Orientation Bar)
{
    return Bar == Qt::Horizontal ? Scaled(ScrollPosX(), FScrollDelit.x())
                                 : Scaled(ScrollPosY(), FScrollDelit.y());
}

void TViewport::UpdateScrollBars()
{
    if (FHost.ScrollBarsFrozen())
        return;
    // During a drag the range, page and divisor stay fixed, so the thumb's positions keep their
    // meaning. A vertical drag under word wrap takes the full refresh instead.
    if (FDragged == dragHorizontal || (FDragged == dragVertical && !FHost.Options().WordWrap)) {
        const Qt::Orientation bar = FDragged == dragHorizontal ? Qt::Horizontal : Qt::Vertical;
        TBarState &state = FBarStates[Index(bar)];
        state.Position = BarPosition(bar);
        FHost.SetScrollBarState(bar, state);
        return;
    }
    // Without a vertical bar or any text, the default state is what gets stored and sent.
    TBarState vert;
    if (FHost.HasScrollBar(Qt::Vertical) && FHost.TextLineCount() > 0) {
        int page = VisibleLines();
        int max = FHost.VisualLineCount();
        // Lets the last line reach the top: 100 lines and a page of 30 give 129, lowered to 128
        // below, so the last position is 128 - 30 + 1 = 99.
        if (FHost.Options().ScrollLastLine && page != 0)
            max += page - 1;
        int pos = ScrollPosY();
        const int s = ScaleBar(max, page, pos);
        // Kept for the requests, which multiply bar positions by it to get back to visual lines.
        FScrollDelit.setY(s);
        // Turns the count into a last index. Thirty lines on a page of 30 give 29 and no bar;
        // thirty-one give 30 and a bar.
        --max;
        vert = {max > 0 && page > 0 && max >= page, max, page, pos};
    }
    FBarStates[1] = vert;
    FHost.SetScrollBarState(Qt::Vertical, vert);

    TBarState horz;
    if (FHost.HasScrollBar(Qt::Horizontal)) {
        int page = 0;
        bool visible = false;
        int max = HorzScrollRange(page, visible);
        int pos = ScrollPosX();
        const int s = ScaleBar(max, page, pos);
        FScrollDelit.setX(s);
        // HorzScrollRange already answers a last position, so max is not lowered by one as for the
        // vertical bar.
        horz = {visible, max, page, pos};
    }
    FBarStates[0] = horz;
    FHost.SetScrollBarState(Qt::Horizontal, horz);
}

// --- scroll commands and scroll-bar requests ----------------------------------------------------

void TViewport::ExecScrollCommand(int Command)
{
    using C = TEditorCommand;
    const C command = C(Command);
    switch (command) {
    case C::ScrollUp:
    case C::ScrollDown:
        SetScrollPosY(ScrollPosY() + (command == C::ScrollUp ? -1 : 1));
        break;
    case C::ScrollLeft:
    case C::ScrollRight:
        SetScrollPosX(ScrollPosX() + (command == C::ScrollLeft ? -1 : 1));
        break;
    case C::ScrollPageUp:
    case C::ScrollPageDown:
        // The page is measured at the present top, so its size varies with the heights of the
        // lines there.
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
        // Aims at the last sub-line of the last line; unless ScrollLastLine is set, ScrollText
        // then holds the view back to its last page.
        const int last = FHost.TextLineCount() - 1;
        SetScrollPosY(FHost.TextLength() == 0 || last < 0
                ? 0
                : LineToLog(last, FHost.GetLineInfo(last)->LineCount() - 1));
        break;
    }
    case C::ScrollToLeft:
        SetScrollPosX(0);
        break;
    case C::ScrollToRight: {
        // The right end: the bar's last position, or further when a line on screen ends
        // beyond it, so the end of the widest line shows with room for the caret after it.
        const TViewportHost::TOptions options = FHost.Options();
        if (options.WordWrap && !options.BreakOnRightMargin)
            break;
        int page = 0;
        bool visible = false;
        const int max = HorzScrollRange(page, visible);
        const int cw = std::max(FHost.DefTextExt().width(), 1);
        // One column is added for the caret. A widest line of 8000 pixels in a view of 800 at
        // width 8 gives 7208 / 8 = 901, beyond the 701 that a range of 800 with a page of 100
        // allows.
        const int lineEnd = CeilDiv(MaxVisibleLineWidth() + cw - TextWidth(), cw);
        SetScrollPosX(std::max({max - page + 1, lineEnd, 0}));
        break;
    }
    default:
        break;
    }
}

void TViewport::ScrollBarRequest(Qt::Orientation Bar, TBarCode Code, int Pos)
{
    if (Bar == Qt::Vertical) {
        using C = TEditorCommand;
        // Each bar code's command; the thumb and the end of a scroll have none.
        static constexpr C commands[] = {C::ScrollUp, C::ScrollDown, C::ScrollPageUp,
            C::ScrollPageDown, C {}, C {}, C::ScrollToStart, C::ScrollToEnd, C {}};
        switch (Code) {
        case bcThumbTrack:
            // Set before scrolling, because ScrollText calls UpdateScrollBars, which reads it to
            // limit the refresh.
            FDragged = dragVertical;
            SetScrollPosY(Pos * FScrollDelit.y());
            FHost.ShowScrollHint(TopLine());
            break;
        case bcThumbPosition:
            break;
        case bcEndScroll:
            // Cleared first, or UpdateScrollBars could still take its short path and leave range
            // and page stale.
            FDragged = dragNone;
            UpdateScrollBars();
            break;
        default:
            // The table is indexed by Code, so its order must follow TBarCode. Its empty slots 4,
            // 5 and 8 are handled by the cases above.
            FHost.ExecCommand(int(commands[Code]));
            break;
        }
        FHost.RepaintNow();
        return;
    }
    using C = TEditorCommand;
    // Must follow the order of TBarCode, like the vertical table.
    static constexpr C commands[] = {C::ScrollLeft, C::ScrollRight, C::ScrollPageLeft,
        C::ScrollPageRight, C {}, C {}, C::ScrollToLeft, C::ScrollToRight, C {}};
    switch (Code) {
    case bcThumbPosition:
    case bcThumbTrack:
        // Unlike the vertical bar, this one scrolls on bcThumbPosition too; the drag state lasts
        // until bcEndScroll.
        FDragged = dragHorizontal;
        SetScrollPosX(Pos * FScrollDelit.x());
        break;
    case bcEndScroll:
        FDragged = dragNone;
        UpdateScrollBars();
        break;
    default:
        FHost.ExecCommand(int(commands[Code]));
        break;
    }
}

void TViewport::BarAction(QAbstractSlider &Bar, TBarCode Code)
{
    const Qt::Orientation axis = Bar.orientation();
    // While set, ScrollBarMoved ignores the slider's changes, so neither the scroll nor the
    // repositioning below comes back as a second request.
    FBarAction = true;
    ScrollBarRequest(axis, Code, Bar.sliderPosition());
    // A track action without the slider held down has no release to end it, so the drag ends here;
    // otherwise FDragged would stay set.
    if (Code == bcThumbTrack && !Bar.isSliderDown())
        ScrollBarRequest(axis, bcEndScroll, 0);
    // The slider goes where the view went, not where its own step would take it.
    Bar.setSliderPosition(BarPosition(axis));
    FBarAction = false;
}

void TViewport::ScrollBarMoved(Qt::Orientation Axis, int Position)
{
    if (FBarAction)
        return;
    // A bar moved from outside its own actions: its position is taken as a thumb position.
    if (Axis == Qt::Horizontal) {
        // Compared in bar units: at a divisor of 4, column 10 shows as position 2, and a report of
        // 2 must not pull the view to column 8.
        if (Position != Scaled(ScrollPosX(), FScrollDelit.x()))
            SetScrollPosX(Position * FScrollDelit.x());
    } else if (Position != Scaled(ScrollPosY(), FScrollDelit.y())) {
        SetScrollPosY(Position * FScrollDelit.y());
    }
}

void TViewport::UpdateSize()
{
    const TViewportHost::TOptions options = FHost.Options();
    // These line breaks depend on the window's width, so the layout is reset before any position
    // is worked out from it.
    if (options.WordWrap && !options.BreakOnRightMargin)
        FHost.ResetLineHeights(true);
    if (!options.ScrollLastLine)
        SetScrollPosY(ScrollPosY());
    // Called even if nothing scrolled, as ScrollText refreshes the bars only on a move, while a
    // resize changes the pages as well.
    UpdateScrollBars();
    FHost.UpdateCaret();
}
