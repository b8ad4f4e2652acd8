// The viewport's conversions: visual lines (word-wrap sub-lines counted, folded lines skipped)
// and client pixels, with the hit tests built on them. Visual indexes and pixel offsets go
// through the per-line sums of TVisualLines, so no conversion walks the text.

#include "engine/memo/layout/viewport.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// --- visual lines -------------------------------------------------------------------------------

int TViewport::ForEachVisibleLine(
    const TVisibleLineCallback &Callback, int StartLine, bool NeedInfo, bool Forward)
{
    // Returns the line at which the callback stopped the walk, otherwise the end it ran to: the
    // line count going forward, -1 going back. A start outside the text returns 0 without any
    // call.
    const int n = FHost.TextLineCount();
    if (StartLine < 0 || StartLine >= n)
        return 0;
    const TVisualLines &visual = FHost.Visual();
    int line = StartLine;
    while (Forward ? line < n : line >= 0) {
        if (FHost.IsFolded(line)) {
            // The sums skip every line with no visual share, folds included.
            if (Forward) {
                line = visual.LineAtCount(visual.CountBefore(line));
            } else {
                // Going back, the row just before the fold's count belongs to the nearest visible
                // line above; a count of 0 means there is none.
                const int before = visual.CountBefore(line);
                line = before == 0 ? -1 : visual.LineAtCount(before - 1);
            }
            continue;
        }
        // Without NeedInfo nothing is laid out, and the callback must accept a null info.
        TLineInfo *info = NeedInfo ? FHost.GetLineInfo(line) : FHost.CachedLineInfo(line);
        if (!info || !info->Hidden()) {
            bool stop = false;
            Callback(line, info, stop);
            if (stop)
                return line;
        }
        line += Forward ? 1 : -1;
    }
    return Forward ? n : -1;
}

int TViewport::LineToLog(int Line, int SubLine)
{
    if (Line < 0)
        return 0;
    if (Line < FHost.TextLineCount()) {
        const TLineInfo *info = FHost.GetLineInfo(Line);
        // A sub-line the line does not have counts as its first.
        if (SubLine < 0 || SubLine >= info->LineCount())
            SubLine = 0;
    } else {
        SubLine = 0;
    }
    return FHost.Visual().CountBefore(Line) + SubLine;
}

void TViewport::LogToLine(int LogLine, int &Line, int &SubLine) const
{
    const int n = FHost.TextLineCount();
    LogLine = std::max(LogLine, 0);
    SubLine = 0;
    const TVisualLines &visual = FHost.Visual();
    // Rows past the end answer the line count, which is not a valid line index, so callers must
    // check it.
    if (LogLine >= visual.TotalCount()) {
        Line = n;
        return;
    }
    Line = visual.LineAtCount(LogLine);
    // Without a cached layout the sub-line stays 0; this method lays nothing out itself.
    if (FHost.CachedLineInfo(Line))
        SubLine = LogLine - visual.CountBefore(Line);
}

int TViewport::SkipInvisible(int Line, bool Grow) const
{
    const int n = FHost.TextLineCount();
    if (Line >= n && FHost.Options().VirtualCaretPos)
        return Line;
    const TVisualLines &visual = FHost.Visual();
    if (Grow) {
        if (Line >= n)
            return n;
        const int before = visual.CountBefore(std::max(Line, 0));
        return before >= visual.TotalCount() ? n : visual.LineAtCount(before);
    }
    if (Line < 0)
        return -1;
    const int before = visual.CountBefore(std::min(Line, n - 1) + 1);
    return before == 0 ? -1 : visual.LineAtCount(before - 1);
}

QPoint TViewport::SkipHidden(int X, int Line, bool Grow)
{
    const int n = FHost.TextLineCount();
    int y = SkipInvisible(Line, Grow);
    if (y >= n) {
        if (FHost.Options().VirtualCaretPos)
            return QPoint(X, y);
        y = n - 1;
    }
    y = std::max(y, 0);
    // Only an empty text gets here, since y was limited to the last line above.
    if (y >= n)
        return QPoint(X, y);

    int cut = 0, last = 0;
    // A column beyond the cut lies within the fold's label: going forward leaves it at the start
    // of the last line, going back returns to the cut.
    if (FHost.FoldLabelCut(y, cut, last) && X > cut) {
        if (Grow) {
            X = 0;
            y = std::min(last, n - 1);
        } else {
            X = cut;
        }
    }
    return QPoint(FHost.SkipHiddenStyle(X, y, Grow), y);
}

QPoint TViewport::CaretToVisual(QPoint Pos)
{
    int sub = 0;
    int column = Pos.x();
    if (Pos.y() >= 0 && Pos.y() < FHost.TextLineCount()) {
        const TLineInfo *info = FHost.GetLineInfo(Pos.y());
        const int subCount = info->LineCount();
        sub = subCount - 1;
        // A caret exactly on a break belongs to the end of the earlier sub-line. With breaks at 10
        // and 20, column 10 stays on the first row, and column 15 is column 5 of the second.
        for (int i = 0; i < subCount - 1; ++i)
            if (info->WordBreaks(i) >= Pos.x()) {
                sub = i;
                break;
            }
        if (sub > 0)
            column = Pos.x() - info->WordBreaks(sub - 1);
    }
    return QPoint(column, LineToLog(Pos.y(), sub));
}

QPoint TViewport::VisualToCaret(int VisualLine, int Column)
{
    int line = 0, sub = 0;
    LogToLine(VisualLine, line, sub);
    int x = Column;
    // Adds back the break that CaretToVisual took off; the column is not limited to the row's
    // length.
    if (sub > 0 && line < FHost.TextLineCount())
        x += FHost.GetLineInfo(line)->WordBreaks(sub - 1);
    return QPoint(x, line);
}

void TViewport::VisualLineRange(int VisualLine, int &Start, int &End)
{
    int line = 0, sub = 0;
    LogToLine(VisualLine, line, sub);
    if (line >= FHost.TextLineCount()) {
        Start = End = FHost.TextLength();
        return;
    }
    const TLineInfo *info = FHost.GetLineInfo(line);
    const int length = FHost.LineLength(line);
    Start = sub > 0 ? info->WordBreaks(sub - 1) : 0;
    End = sub < info->LineCount() - 1 ? info->WordBreaks(sub) : length;
    // The breaks are held within the line's current length before the line's start turns them into
    // text positions, so End is never before Start.
    Start = std::clamp(Start, 0, length);
    End = std::clamp(End, Start, length);
    const int base = FHost.LineStart(line);
    Start += base;
    End += base;
}

// --- pixels -------------------------------------------------------------------------------------

int TViewport::TopLineY()
{
    // The answer is the top of the line's first sub-line, which lies above the margin when the
    // view starts further down: two 16-pixel sub-lines scrolled off give the margin minus 32.
    int y = FHost.Margin().top();
    if (FTopSubLine > 0 && TopLine() < FHost.TextLineCount()) {
        const TLineInfo *info = FHost.GetLineInfo(TopLine());
        for (int i = 0; i < FTopSubLine; ++i)
            y -= info->Heights(i);
    }
    return y;
}

int TViewport::GetLineTop(int Line, int &Top, int &Bottom, bool NeedInfo)
{
    const int top = TopLine();
    if (NeedInfo) {
        // Only lines near the view are laid out: the sums answer for the others.
        const int from = std::max(std::min(Line, top), 0);
        const int to = std::min(std::max(Line, top), FHost.TextLineCount() - 1);
        // Beyond 256 lines none of those between are laid out, so a far jump stays cheap.
        if (to - from <= 256)
            for (int i = from; i < to; ++i)
                if (!FHost.IsFolded(i))
                    FHost.GetLineInfo(i);
    }
    const TVisualLines &visual = FHost.Visual();
    // Far lines of a tall text lie billions of pixels away: the distance is taken in 64 bits and
    // kept where later sums of a few heights cannot overflow.
    const int64_t distance = visual.HeightBefore(std::max(Line, 0)) - visual.HeightBefore(top);
    constexpr int64_t kFar = std::numeric_limits<int>::max() / 4;
    Top = int(std::clamp(TopLineY() + distance, -kFar, kFar));
    const int height = FHost.GetLineInfo(Line)->Height();
    Bottom = Top + height;
    return height;
}

QRect TViewport::LineRect(int Line)
{
    // The left edge moves with the scroll while the right edge stays at the client's. With a
    // margin of 50 and 3 columns of 8 pixels it is 26. The top is 0, so callers add the line's own
    // top.
    const int left = FHost.Margin().left() - ScrollPosX() * FHost.DefTextExt().width();
    const int height = FHost.GetLineInfo(Line)->Height();
    return QRect(left, 0, FHost.ClientSize().width() - left, height);
}

QPoint TViewport::CaretToMouse(int cX, int cY)
{
    int top = 0, bottom = 0;
    GetLineTop(cY, top, bottom, false);
    const int n = FHost.TextLineCount();
    // Rows past the end have no layout, so their place is worked out from the default character
    // width and line height.
    if (cY >= n && FHost.Options().VirtualCaretPos)
        return QPoint((cX - ScrollPosX()) * FHost.DefTextExt().width() + FHost.Margin().left(),
            top + (cY - n) * FHost.DefLineHeight());
    TLineInfo *info = FHost.GetLineInfo(cY);
    const QRect rect = LineRect(cY);
    TCaretPoint &memo = FCaretPoint;
    // A selection may change the look of what it covers: only a caret alone is kept. An
    // unwrapped line is laid out from the rectangle's left whatever the scroll, so a scroll
    // sideways moves the kept point with it.
    const bool selection = FHost.HaveSelection();
    const int64_t layouts = FHost.LayoutCount();
    const uint32_t stamp = FHost.LayoutStamp();
    // The kept point holds only for the same caret, line info, layout count and stamp; a new
    // layout makes it stale. A point at x 0 is not reused, because the end of this method replaces
    // that value with the margin.
    if (memo.Valid && !selection && memo.X == cX && memo.Y == cY && memo.Info == info
        && memo.Layouts == layouts && memo.Stamp == stamp && memo.Point.x() != 0) {
        const bool sideways = !FHost.Options().WordWrap && memo.Rect.right() == rect.right()
            && memo.Rect.top() == rect.top() && memo.Rect.height() == rect.height();
        if (memo.Rect == rect || sideways)
            return QPoint(memo.Point.x() + rect.left() - memo.Rect.left(), top + memo.Point.y());
    }
    const QPoint p = FHost.TextToMouse(*info, cY, rect, cX);
    // Kept only during a batch of updates. The layout count is read again here because TextToMouse
    // may itself have laid out the line.
    memo = {FHost.UpdateCount() > 0 && !selection, cX, cY, info, FHost.LayoutCount(),
        FHost.LayoutStamp(), rect, p};
    return QPoint(p.x() == 0 ? FHost.Margin().left() : p.x(), top + p.y());
}

int TViewport::LineAtPos(int &Y)
{
    const TVisualLines &visual = FHost.Visual();
    const int n = FHost.TextLineCount();
    const int top = TopLine();
    const int r = Y - TopLineY();
    const int64_t topSum = visual.HeightBefore(top);
    int line = 0;
    int rest = 0;
    if (r >= 0) {
        const int64_t at = topSum + r;
        if (at >= visual.TotalHeight()) {
            line = n;
            rest = int(at - visual.TotalHeight());
        } else {
            line = visual.LineAtHeight(at);
            rest = int(at - visual.HeightBefore(line));
        }
    } else if (top <= 0) {
        Y = 0;
        return 0;
    } else {
        const int64_t at = topSum + r;
        if (at < 0) {
            line = -1;
            // Above the first line the offset is taken as if a default line stood there: 5 pixels
            // above a 16-pixel line give 11.
            rest = int(FHost.DefaultLineInfo().Height() + at);
        } else {
            line = visual.LineAtHeight(at);
            rest = int(at - visual.HeightBefore(line));
        }
    }
    const int def = FHost.DefLineHeight();
    if (line >= n - 1 && rest > def && def > 0 && FHost.Options().VirtualCaretPos) {
        line += rest / def;
        rest %= def;
    }
    Y = rest;
    return line;
}

QPoint TViewport::MouseToCaret(int X, int Y)
{
    int offset = Y;
    const int line = LineAtPos(offset);
    // A point above the text goes to its very start.
    if (line < 0)
        return QPoint(0, 0);
    if (line < FHost.TextLineCount()) {
        TLineInfo *info = FHost.GetLineInfo(line);
        return QPoint(FHost.MouseToText(*info, line, LineRect(line), QPoint(X, offset)), line);
    }
    if (FHost.Options().VirtualCaretPos)
        return QPoint(
            (X - FHost.Margin().left()) / FHost.DefTextExt().width() + ScrollPosX(), line);
    // Without virtual positions, a point below the text goes to the end of the text.
    return FHost.StrPosToCaretPos(FHost.TextLength());
}

bool TViewport::IsOverCollapsedTextIcon(int X, int Y)
{
    int offset = Y;
    const int line = LineAtPos(offset);
    // Only lines of the text can carry the icon, so the virtual rows are refused before any layout
    // is asked for.
    if (line < 0 || line >= FHost.TextLineCount())
        return false;
    TLineInfo *info = FHost.GetLineInfo(line);
    return FHost.OverCollapsedIcon(*info, line, LineRect(line), QPoint(X, offset));
}
