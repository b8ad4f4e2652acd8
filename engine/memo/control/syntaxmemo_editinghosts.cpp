// The editor as host of synchronised editing and of the selection attributes.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/text/store/memostrings.h"

#include <algorithm>

// Editing is allowed unless a handler clears Allow.
bool TCustomSyntaxMemo::CanSyncEdit(TSyncWordList &Group)
{
    bool Allow = true;
    if (OnCanSyncEdit)
        OnCanSyncEdit(this, Group, Allow);
    return Allow;
}

void TCustomSyntaxMemo::RepaintSyncEdit()
{
    if (!Destroying())
        Invalidate();
}

// Visits half-open ranges of text positions. With no selection the word at the caret stands in,
// and no word gives false. A visitor returning false stops the walk.
bool TCustomSyntaxMemo::ForEachSelectedSpan(const TSpanVisit &Visit) const
{
    if (!HaveSelection()) {
        int start = 0, end = 0;
        WordRangeAtPos(CaretPos(), start, end);
        return end > start && Visit(start, end);
    }
    if (SelectMode() != msColumn)
        return Visit(SelStart(), SelStart() + SelLength());
    const QRect block = SelRect();
    const int last = std::min(block.bottom(), Lines()->Count() - 1);
    for (int y = std::max(block.top(), 0); y <= last; ++y) {
        const int length = LineLength(y);
        // The block's columns are mapped on each row separately and cut at the line's end. If they
        // map to 4 and 20, a line of 10 characters yields 4 to 10, and one of 3 yields 3 to 3 and
        // is skipped.
        const int left = std::min(LogToLinesPos(QPoint(block.left(), y)).x(), length);
        const int right = std::min(LogToLinesPos(QPoint(block.right(), y)).x(), length);
        if (left >= right)
            continue;
        const int lineStart = CaretPosToStrPos(QPoint(0, y));
        if (!Visit(lineStart + left, lineStart + right))
            return false;
    }
    return true;
}

// Resets only the lines the range touches and, unlike FormattingCleared, asks for no repaint.
void TCustomSyntaxMemo::FormattingChanged(int StartPos, int EndPos)
{
    const TSyntMemoStrings *lines = Lines();
    ResetLineHeights(true, lines->StrToCaret(StartPos).y(), lines->StrToCaret(EndPos).y());
}

void TCustomSyntaxMemo::FormattingCleared()
{
    ResetLineHeights(true);
    Invalidate();
}
