// Positions and coordinates of the editor control: text offsets and caret positions, logical
// columns with tabs expanded, visual lines (word-wrap sub-lines counted, folded lines skipped)
// and client pixels, with the hit tests built on them. Visual indexes and pixel offsets go
// through the per-line sums of TVisualLines, so no conversion walks the text.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/layout/visuallines.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/gui/canvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Decides whether a tab may take no width, by the character before it. After another tab or a line
// break it may not, so tabs in a row and a tab opening a line still move the column.
bool AllowZeroTabAfter(QChar Before)
{
    return Before != QLatin1Char('\t') && !IsLineBreakChar(Before);
}

} // namespace

// --- text offsets and caret positions -----------------------------------------------------------

int TCustomSyntaxMemo::CaretPosToStrPos(QPoint Pos) const
{
    // While a text source is attached it does the conversion; FLines serves only without one.
    return FTextSource ? FTextSource->CaretPosToStrPos(Pos) : FLines->CaretToStr(Pos);
}

QPoint TCustomSyntaxMemo::StrPosToCaretPos(int Pos) const
{
    return FTextSource ? FTextSource->StrPosToCaretPos(Pos) : FLines->StrToCaret(Pos);
}

int TCustomSyntaxMemo::LineLength(int Line) const
{
    const TSyntMemoStrings *lines = Lines();
    // A line outside the text has length 0, so callers need no range check of their own.
    return Line >= 0 && Line < lines->Count() ? lines->LineLength(Line) : 0;
}

// --- logical columns ----------------------------------------------------------------------------

int TCustomSyntaxMemo::LinesPosToLogX(const QString &S, int XPos) const
{
    // Adds up widths from the line start, a tab jumping to its stop. If the stop after column 2 is
    // 8, then in "ab, tab, c" position 3 is column 8 and position 4 is column 9. A negative XPos
    // gives 0.
    const bool zeroTabs = FOptionsEx.testFlag(soAllowZeroTab);
    const int n = std::min(XPos, int(S.size()));
    int col = 0;
    for (int i = 0; i < n; ++i) {
        if (S.at(i) == QLatin1Char('\t'))
            col = FTabList->NextTab(col, zeroTabs && i > 0 && AllowZeroTabAfter(S.at(i - 1)));
        else
            ++col;
    }
    // Past the end each position is worth one column: in the same line position 6 gives 9 + 6 - 4
    // = 11.
    return XPos > S.size() ? col + XPos - int(S.size()) : col;
}

QPoint TCustomSyntaxMemo::LinesPosToLog(QPoint Pos) const
{
    if (Pos.y() < 0 || Pos.y() >= Lines()->Count())
        return Pos;
    return QPoint(LinesPosToLogX(Lines()->Get(Pos.y()), Pos.x()), Pos.y());
}

// The reverse of LinesPosToLog, and it must use the same tab rule or the two drift apart. A line
// outside the text comes back unchanged.
QPoint TCustomSyntaxMemo::LogToLinesPos(QPoint Pos) const
{
    if (Pos.y() < 0 || Pos.y() >= Lines()->Count())
        return Pos;
    const QString s = Lines()->Get(Pos.y());
    const bool zeroTabs = FOptionsEx.testFlag(soAllowZeroTab);
    int col = 0;
    for (int i = 0; i < s.size(); ++i) {
        const int next = s.at(i) == QLatin1Char('\t')
            ? FTabList->NextTab(col, zeroTabs && i > 0 && AllowZeroTabAfter(s.at(i - 1)))
            : col + 1;
        // The first character reaching beyond the column is the answer, so a column inside a tab
        // gives the tab itself: with a tab at index 2 covering columns 2 to 7, column 5 answers 2.
        // A tab of no width is stepped over.
        if (next > Pos.x())
            return QPoint(i, Pos.y());
        col = next;
    }
    // Undoes the whole-column count past the end: with 4 characters ending at column 9, column 11
    // gives 4 + 11 - 9 = 6.
    return QPoint(int(s.size()) + Pos.x() - col, Pos.y());
}

int TCustomSyntaxMemo::NextTabPos(int Col, int TextPos) const
{
    // At TextPos 1 there is no character before, so the tab keeps its normal stop; further on the
    // character at TextPos - 1 decides, by the rule LinesPosToLogX uses.
    bool zero = FOptionsEx.testFlag(soAllowZeroTab) && TextPos > 1;
    if (zero) {
        const QString before = Lines()->SubString(TextPos - 1, 1);
        zero = !before.isEmpty() && AllowZeroTabAfter(before.at(0));
    }
    return FTabList->NextTab(Col, zero);
}

// --- visual lines -------------------------------------------------------------------------------

bool TCustomSyntaxMemo::IsFolded(int Line) const
{
    return !FDisableFolding && FCollapsed && !FCollapsed->IsLineVisible(Line);
}

// Calls back for each line that is neither folded nor marked hidden, in either direction. Answers
// the line where the callback stopped, else Count going forward or -1 going back; a StartLine
// outside the text answers 0 without any call. Without NeedInfo the callback has to expect a null
// info, because only cached ones are handed out.
int TCustomSyntaxMemo::ForEachVisibleLine(
    const TVisibleLineCallback &Callback, int StartLine, bool NeedInfo, bool Forward)
{
    const int n = Lines()->Count();
    if (StartLine < 0 || StartLine >= n)
        return 0;
    // Called for its effect: FVisual is read directly in the loop below.
    Visual();
    int line = StartLine;
    while (Forward ? line < n : line >= 0) {
        if (IsFolded(line)) {
            // The sums skip every line with no visual share, folds included.
            if (Forward) {
                line = FVisual->LineAtCount(FVisual->CountBefore(line));
            } else {
                const int before = FVisual->CountBefore(line);
                line = before == 0 ? -1 : FVisual->LineAtCount(before - 1);
            }
            continue;
        }
        TLineInfo *info = NeedInfo ? GetLineInfo(line) : CachedLineInfo(line);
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

// Turns a line and sub-line into a visual index, the reverse of LogToLine. A sub-line the line
// does not have counts as its first, so an outdated one cannot run into the next line's indexes.
int TCustomSyntaxMemo::LineToLog(int Line, int SubLine)
{
    if (Line < 0)
        return 0;
    if (Line < Lines()->Count()) {
        const TLineInfo *info = GetLineInfo(Line);
        if (SubLine < 0 || SubLine >= info->LineCount())
            SubLine = 0;
    } else {
        SubLine = 0;
    }
    return Visual().CountBefore(Line) + SubLine;
}

void TCustomSyntaxMemo::LogToLine(int LogLine, int &Line, int &SubLine) const
{
    const int n = Lines()->Count();
    LogLine = std::max(LogLine, 0);
    SubLine = 0;
    const TVisualLines &visual = const_cast<TCustomSyntaxMemo *>(this)->Visual();
    // An index past the last visual line answers Count as the line, so callers must check it
    // before they ask for that line's text.
    if (LogLine >= visual.TotalCount()) {
        Line = n;
        return;
    }
    Line = visual.LineAtCount(LogLine);
    // Without cached layout the sub-line stays 0; this const method lays nothing out to learn
    // more.
    if (CachedLineInfo(Line))
        SubLine = LogLine - visual.CountBefore(Line);
}

int TCustomSyntaxMemo::SkipInvisible(int Line, bool Grow) const
{
    const int n = Lines()->Count();
    if (FOptionsEx.testFlag(soVirtualCaretPos) && Line >= n)
        return Line;
    const TVisualLines &visual = const_cast<TCustomSyntaxMemo *>(this)->Visual();
    if (Grow) {
        if (Line >= n)
            return n;
        const int before = visual.CountBefore(std::max(Line, 0));
        return before >= visual.TotalCount() ? n : visual.LineAtCount(before);
    }
    if (Line < 0)
        return -1;
    // The + 1 counts Line's own visual lines too, so a visible line answers itself and is not
    // skipped for the one above.
    const int before = visual.CountBefore(std::min(Line, n - 1) + 1);
    return before == 0 ? -1 : visual.LineAtCount(before - 1);
}

// Moves a caret position off text that is not shown, in the direction of Grow, in three steps:
// folded lines first, then the part of a line cut away by its fold, then characters hidden by
// their style. Each step works on the line the one before settled on.
QPoint TCustomSyntaxMemo::SkipHidden(int X, int Line, bool Grow)
{
    const int n = Lines()->Count();
    int y = SkipInvisible(Line, Grow);
    if (y >= n) {
        if (FOptionsEx.testFlag(soVirtualCaretPos))
            return QPoint(X, y);
        y = n - 1;
    }
    y = std::max(y, 0);
    if (y >= n)
        return QPoint(X, y);

    int foldPos = 0;
    if (!FDisableFolding && !GetCollapsedText(y, foldPos).isEmpty()) {
        // The last column still allowed before the cut. For a line starting at offset 100 with
        // foldPos 110 it is 11: from column 12 the caret goes to the start of the line after the
        // fold when growing, otherwise back to 11.
        const int c = foldPos - CaretPosToStrPos(QPoint(0, y)) + 1;
        if (X > c) {
            if (Grow) {
                X = 0;
                if (const TCollapsedRange *range = FCollapsed->GetCollapsed(y))
                    y = std::min(y + range->LineCount(), n - 1);
            } else {
                X = c;
            }
        }
    }

    // Measured only now, since leaving a fold may have changed the line. Positions at the very
    // start or end are accepted without looking at styles.
    const int len = LineLength(y);
    if (X > 0 && X < len) {
        // The styles go on a spare layout canvas because only HiddenStyle is wanted from them;
        // nothing is drawn here.
        TLayoutCanvasGuard guard(*this, LayoutSpare());
        int pos = CaretPosToStrPos(QPoint(X, y));
        ApplyStylesAt(guard.Canvas(), pos);
        // X and pos must move together, one character at a time, with the styles applied anew at
        // each stop. If characters 4 to 8 are hidden, X 6 ends at 9 growing and at 3 going back.
        // The column limits keep the search within the line.
        while (HiddenStyle() && (Grow ? X < len : X > 0)) {
            X += Grow ? 1 : -1;
            pos += Grow ? 1 : -1;
            ApplyStylesAt(guard.Canvas(), pos);
        }
    }
    return QPoint(X, y);
}

QPoint TCustomSyntaxMemo::CaretToVisual(QPoint Pos)
{
    int sub = 0;
    int column = Pos.x();
    if (Pos.y() >= 0 && Pos.y() < Lines()->Count()) {
        const TLineInfo *info = GetLineInfo(Pos.y());
        const int subCount = info->LineCount();
        sub = subCount - 1;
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

QPoint TCustomSyntaxMemo::VisualToCaret(int VisualLine, int Column)
{
    int line = 0, sub = 0;
    LogToLine(VisualLine, line, sub);
    int x = Column;
    if (sub > 0 && line < Lines()->Count())
        x += GetLineInfo(line)->WordBreaks(sub - 1);
    return QPoint(x, line);
}

void TCustomSyntaxMemo::VisualLineRange(int VisualLine, int &Start, int &End)
{
    int line = 0, sub = 0;
    LogToLine(VisualLine, line, sub);
    const TSyntMemoStrings *lines = Lines();
    if (line >= lines->Count()) {
        // Past the last line the range is empty and stands at the text end.
        Start = End = TextLength();
        return;
    }
    const TLineInfo *info = GetLineInfo(line);
    const int length = lines->LineLength(line);
    Start = sub > 0 ? info->WordBreaks(sub - 1) : 0;
    End = sub < info->LineCount() - 1 ? info->WordBreaks(sub) : length;
    Start = std::clamp(Start, 0, length);
    // Clamped after Start and not below it, so the range never comes out reversed.
    End = std::clamp(End, Start, length);
    const int base = lines->CaretToStr(QPoint(0, line));
    Start += base;
    End += base;
}

// --- pixels -------------------------------------------------------------------------------------

int TCustomSyntaxMemo::DefLineHeight() const
{
    // Negative spacing counts as none, so the height does not drop below that of the text cell.
    return DefTextExt().height() + std::max(FLineSpacing, 0) + std::max(FLineSpacingBefore, 0)
        + std::max(FLineSpacingAfter, 0);
}

// The client Y where the top line begins, sub-lines scrolled out of view included, so it can be
// negative: with a margin of 2 and two hidden sub-lines of 16 pixels it is -30.
int TCustomSyntaxMemo::TopLineY()
{
    int y = FMargin.top();
    if (FTopSubLine > 0 && TopLine() < Lines()->Count()) {
        const TLineInfo *info = GetLineInfo(TopLine());
        for (int i = 0; i < FTopSubLine; ++i)
            y -= info->Heights(i);
    }
    return y;
}

int TCustomSyntaxMemo::GetLineTop(int Line, int &Top, int &Bottom, bool NeedInfo)
{
    const int top = TopLine();
    if (NeedInfo) {
        // Only lines near the view are laid out: the sums answer for the others.
        const int from = std::max(std::min(Line, top), 0);
        const int to = std::min(std::max(Line, top), Lines()->Count() - 1);
        // Laying out the lines between puts their real heights in the sums, which makes the
        // distance exact near the view. Beyond 256 lines the cost would grow with the jump, so the
        // sums are taken as they stand.
        if (to - from <= 256)
            for (int i = from; i < to; ++i)
                if (!IsFolded(i))
                    GetLineInfo(i);
    }
    Visual();
    // Far lines of a tall text lie billions of pixels away: the distance is taken in 64 bits and
    // kept where later sums of a few heights cannot overflow.
    const int64_t distance = FVisual->HeightBefore(std::max(Line, 0)) - FVisual->HeightBefore(top);
    constexpr int64_t kFar = std::numeric_limits<int>::max() / 4;
    Top = int(std::clamp(TopLineY() + distance, -kFar, kFar));
    const int height = GetLineInfo(Line)->Height();
    Bottom = Top + height;
    return height;
}

QRect TCustomSyntaxMemo::LineRect(int Line)
{
    // Sideways scrolling goes by whole cells and moves the left edge out of view; the width makes
    // up for it, so the right edge stays at the viewport's. The top is 0 because walks work within
    // the line, and callers add the line's own top.
    const int left = FMargin.left() - ScrollPosX() * DefTextExt().width();
    const int height = GetLineInfo(Line)->Height();
    return QRect(left, 0, viewport()->width() - left, height);
}

QPoint TCustomSyntaxMemo::CaretToMouse(int cX, int cY)
{
    int top = 0, bottom = 0;
    GetLineTop(cY, top, bottom);
    const int n = Lines()->Count();
    // Beyond the text there is no line to walk, so the point is worked out from default cells and
    // line heights.
    if (FOptionsEx.testFlag(soVirtualCaretPos) && cY >= n)
        return QPoint((cX - ScrollPosX()) * DefTextExt().width() + FMargin.left(),
            top + (cY - n) * DefLineHeight());
    TLineInfo *info = GetLineInfo(cY);
    const QRect rect = LineRect(cY);
    TCaretPointMemo &memo = FCaretPointMemo;
    // A selection may change the look of what it covers: only a caret alone is kept. An
    // unwrapped line is laid out from the rectangle's left whatever the scroll, so a scroll
    // sideways moves the kept point with it.
    const bool selection = HaveSelection();
    const bool sideways = !FWordWrap && memo.Rect.right() == rect.right()
        && memo.Rect.top() == rect.top() && memo.Rect.height() == rect.height();
    // The kept point serves only while the layout it came from is unchanged. Its Y is relative to
    // the line, so a vertical scroll does no harm, as top is fresh. X follows the left edge: 50
    // kept at left 4 becomes 10 once the left is -36. An X of 0 means the walk had no answer, and
    // is asked again.
    if (memo.Valid && !selection && memo.X == cX && memo.Y == cY && memo.Info == info
        && memo.Layouts == FLayoutCount && memo.Stamp == FLayoutStamp
        && (memo.Rect == rect || sideways) && memo.Point.x() != 0)
        return QPoint(memo.Point.x() + rect.left() - memo.Rect.left(), top + memo.Point.y());
    TLayoutCanvasGuard guard(*this, LayoutSpare());
    const QPoint p = ProcessLine(guard.Canvas(), *info, cY, ptTextToMouse, rect, QPoint(cX, 0));
    // Marked valid only during an update and without a selection; a point worked out at other
    // times is stored but not used.
    memo = {FUpdateCount > 0 && !selection, cX, cY, info, FLayoutCount, FLayoutStamp, rect, p};
    return QPoint(p.x() == 0 ? FMargin.left() : p.x(), top + p.y());
}

// Y goes in as a client coordinate and comes out as the offset within the line answered. The
// answer can be -1 above the text or Count and more below it, so callers check both ends.
int TCustomSyntaxMemo::LineAtPos(int &Y)
{
    Visual();
    const int n = Lines()->Count();
    const int top = TopLine();
    // Distance from the start of the top line, hidden sub-lines included: with TopLineY at -30, a
    // Y of 5 is 35 pixels into the line.
    const int r = Y - TopLineY();
    const int64_t topSum = FVisual->HeightBefore(top);
    int line = 0;
    int rest = 0;
    if (r >= 0) {
        const int64_t at = topSum + r;
        if (at >= FVisual->TotalHeight()) {
            line = n;
            rest = int(at - FVisual->TotalHeight());
        } else {
            line = FVisual->LineAtHeight(at);
            rest = int(at - FVisual->HeightBefore(line));
        }
    } else if (top <= 0) {
        Y = 0;
        return 0;
    } else {
        const int64_t at = topSum + r;
        // Above the first line, one line of default height is assumed: with 16 pixels and at = -3,
        // the offset is 13 in line -1.
        if (at < 0) {
            line = -1;
            rest = int(FDefaultLineDesc->Height() + at);
        } else {
            line = FVisual->LineAtHeight(at);
            rest = int(at - FVisual->HeightBefore(line));
        }
    }
    const int def = DefLineHeight();
    // With a virtual caret the space below the text is divided into default lines: 40 pixels past
    // the end at 16 each is line Count + 2, offset 8. The test on def keeps the division from
    // zero.
    if (FOptionsEx.testFlag(soVirtualCaretPos) && line >= n - 1 && rest > def && def > 0) {
        line += rest / def;
        rest %= def;
    }
    Y = rest;
    return line;
}

QPoint TCustomSyntaxMemo::MouseToCaret(int X, int Y)
{
    // A copy, because LineAtPos overwrites it with the offset in the line, which the walk then
    // takes as its Y.
    int offset = Y;
    const int line = LineAtPos(offset);
    if (line < 0)
        return QPoint(0, 0);
    if (line < Lines()->Count()) {
        TLayoutCanvasGuard guard(*this, LayoutSpare());
        TLineInfo *info = GetLineInfo(line);
        const QPoint p = ProcessLine(
            guard.Canvas(), *info, line, ptMouseToText, LineRect(line), QPoint(X, offset));
        return QPoint(p.x(), line);
    }
    // The cell is counted from the margin and the scrolled columns added: X 30 with margin 4,
    // cells of 8 and scroll 2 gives 26 / 8 = 3, plus 2 is column 5. Without a virtual caret the
    // position goes to the text end.
    if (FOptionsEx.testFlag(soVirtualCaretPos))
        return QPoint((X - FMargin.left()) / DefTextExt().width() + ScrollPosX(), line);
    return StrPosToCaretPos(TextLength());
}

int TCustomSyntaxMemo::TokenAtPos(QPoint Pos)
{
    TClientSyntAnalyzer *anal = SyntObj();
    // Needed because MouseToCaret finds a position for points outside the text as well, so a point
    // in the margin would otherwise get a token.
    if (!anal || !TextArea().contains(Pos))
        return -1;
    return anal->TokenAtPos(CaretPosToStrPos(MouseToCaret(Pos.x(), Pos.y())));
}

TSyntaxFormat *TCustomSyntaxMemo::FormatAtPos(int aPos)
{
    TClientSyntAnalyzer *anal = SyntObj();
    if (!anal)
        return nullptr;
    const int index = anal->TokenAtPos(aPos);
    if (index < 0)
        return nullptr;
    // A token may have been made by no rule, so null here means no format, as it does for a
    // position without a token.
    const TRuleCollectionItem *rule = anal->Tags(index).Rule();
    return rule ? rule->Style() : nullptr;
}

bool TCustomSyntaxMemo::IsOverCollapsedTextIcon(int X, int Y)
{
    // This style is ruled out before any layout is done.
    if (FCollapseStyle == csLineSeparator)
        return false;
    int offset = Y;
    const int line = LineAtPos(offset);
    if (line < 0 || line >= Lines()->Count())
        return false;
    TLayoutCanvasGuard guard(*this, LayoutSpare());
    TLineInfo *info = GetLineInfo(line);
    // The walk leaves x at 0 when the point is not over the label, so only a positive x counts as
    // a hit.
    return ProcessLine(
               guard.Canvas(), *info, line, ptTestOverCollapsed, LineRect(line), QPoint(X, offset))
               .x()
        > 0;
}
