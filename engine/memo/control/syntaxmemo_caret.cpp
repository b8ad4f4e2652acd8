// The caret and the selection of the editor control: placing the caret (SetCaretPos, with the
// selection following it while a selecting move runs), the three selection shapes (a run of
// text, whole lines, a column block in logical columns), the queries on the selection, and
// showing the caret where it lies.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/paint/caretpainter.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"

#include <QFocusEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// Qt sets this attribute once the widget's native window exists. SetCaretPos uses it to leave out
// painting, while its state changes and notifications still happen.
bool HasWindow(const QWidget &W)
{
    return W.testAttribute(Qt::WA_WState_Created);
}

} // namespace

// The position is limited first, then stored and scrolled to, then the selection follows, and
// painting comes last. The selection code reads FCaretPos, so it has to run after the new value is
// stored.
void TCustomSyntaxMemo::SetCaretPos(QPoint Value)
{
    int x = std::max(Value.x(), 0);
    int y = std::max(Value.y(), 0);
    const int n = Lines()->Count();
    if (!FOptionsEx.testFlag(soVirtualCaretPos)) {
        if (TextLength() == 0 || n == 0)
            x = y = 0;
        else if (y >= n)
            y = n - 1;
    }
    if (!FMultiLine)
        y = 0;
    // The column is cut to the line length, so column 12 on a line of 5 characters becomes 5. A
    // column block being extended is exempt, because its corner may lie beyond the end of a short
    // line.
    if (FOptions.testFlag(soKeepCaretInText)) {
        FKeepedXPos = -1;
        const bool extendingBlock = FSelectMode == msColumn && !FDragText
            && (FShiftDown || FDragging) && !FOptions.testFlag(soDisableSelection);
        if (!extendingBlock)
            x = std::min(x, LineLength(y));
    }
    const QPoint p = SkipHidden(x, y, true);

    // An unchanged position still scrolls the caret into view, and a plain navigation key still
    // drops the selection, for instance when the caret is already at the start of the text.
    if (p == FCaretPos) {
        ScrollCaret();
        if (FKeyNavigate && !FDragText && !FShiftDown && !FDragging
            && !FOptions.testFlag(soPersistentBlocks))
            ResetSelection();
        return;
    }

    // What to repaint: 0 nothing, 1 the old and new lines, 2 the band between, 3 everything.
    int kind = 0;
    TClientSyntAnalyzer *anal = SyntObj();
    if (anal && anal->SetCurPos(CaretPosToStrPos(p), p.x() > LineLength(p.y()))) {
        kind = 3;
    } else if (p.y() != FCaretPos.y()) {
        TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
        const TSyntaxFormat *defLine = FDefaultStyles->CurrentLine();
        if (FOptions.testFlag(soDrawCurLineFocus) || (lexer && lexer->CurrentLine())
            || (defLine && defLine->Enabled()))
            kind = 1;
    }
    const QPoint old = FCaretPos;
    FCaretPos = p;
    ScrollCaret();

    int bandA = old.y(), bandB = FCaretPos.y();
    if (!FDragText) {
        // Outside a selecting move the anchor travels with the caret, as a text offset and as a
        // caret position. Later selecting moves measure from it.
        if ((!FShiftDown && !FDragging) || FOptions.testFlag(soDisableSelection)) {
            FDragPos = CaretPosToStrPos(FCaretPos);
            FDragPosCaret = FCaretPos;
            // Only an empty selection moves its start along, so a persistent block keeps its
            // place.
            if (FSelLength == 0)
                FSelStart = FDragPos;
            if (!FOptions.testFlag(soPersistentBlocks) && HaveSelection()) {
                ResetSelection();
                // ResetSelection has already invalidated the whole control here.
                kind = 0;
            }
        } else {
            // The max keeps a full repaint that was already asked for.
            kind = std::max(kind, 2);
            const int caretPos = CaretPosToStrPos(FCaretPos);
            if (FSelectMode == msColumn) {
                FSelLength = 0;
                const int last = std::max(n - 1, 0);
                const QPoint a = LinesPosToLog(FDragPosCaret);
                const QPoint c = LinesPosToLog(FCaretPos);
                const int ay = std::clamp(a.y(), 0, last), cy = std::clamp(c.y(), 0, last);
                const QRect oldBlock = FBlock;
                // The corners are sorted, so dragging up or left works too. The right edge is
                // exclusive and the bottom row inclusive: anchor column 3 and caret column 7 cover
                // 3 to 6, or 3 to 7 with soGreedySelect.
                FBlock.setCoords(std::min(a.x(), c.x()), std::min(ay, cy),
                    std::max(a.x(), c.x()) + (FOptions.testFlag(soGreedySelect) ? 1 : 0),
                    std::max(ay, cy));
                DoSelectionChanged();
                // The band spans the old and the new block, so rows that have just left the block
                // are repainted as well.
                bandA = std::min(oldBlock.top(), FBlock.top());
                bandB = std::max(oldBlock.bottom(), FBlock.bottom());
            } else if (FSelectMode == msLine) {
                SetSelectionLines(
                    std::min(FDragPos, caretPos), std::abs(caretPos - FDragPos), false);
            } else {
                // The anchor may lie on either side of the caret: anchor 20 and caret 12 give
                // start 12 and length 8. Repaint is false because the band is invalidated at the
                // end of SetCaretPos.
                SetSelectionRange(
                    std::min(FDragPos, caretPos), std::abs(caretPos - FDragPos), false);
            }
        }
    }
    DoCaretPosChanged();
    if (FSearchMarks->Count() > 0 && !FOptionsEx.testFlag(soKeepSearchMarks)) {
        FSearchMarks->Clear();
        Invalidate();
        kind = 0;
    }
    if (!HasWindow(*this))
        return;
    switch (kind) {
    case 1:
        InvalidateLineBand(old.y(), old.y());
        if (old.y() != FCaretPos.y())
            InvalidateLineBand(FCaretPos.y(), FCaretPos.y());
        break;
    case 2:
        InvalidateLineBand(bandA, bandB);
        break;
    case 3:
        Invalidate();
        break;
    default:
        // With no text to repaint, a change of line still refreshes the gutter when line numbers
        // are visible.
        if (old.y() != FCaretPos.y() && FLineNumbers->Visible())
            InvalidateGutter();
        break;
    }
    UpdateCaret();
}

// A band of whole lines over the full client width; beyond the view it runs to the bottom.
void TCustomSyntaxMemo::InvalidateLineBand(int A, int B)
{
    if (A > B)
        std::swap(A, B);
    // A start at or above TopLine keeps top at 0, so the band begins at the upper edge of the
    // view.
    int top = 0, bottom = 0, unused = 0;
    if (A > TopLine())
        GetLineTop(A, top, unused);
    if (B > TopLine() + VisibleLines())
        bottom = viewport()->height() - FMargin.bottom();
    else
        GetLineTop(B, unused, bottom);
    InvalidateRect(QRect(0, top, viewport()->width(), std::max(bottom - top, 0)));
}

void TCustomSyntaxMemo::InvalidateFromLine(int A)
{
    // Without folds a line past the last shown one is below the view.
    if (Collapsed()->Count() == 0 && A > TopLine() + VisibleLines())
        return;
    int top = 0, unused = 0;
    if (A > TopLine())
        GetLineTop(A, top, unused);
    if (top < viewport()->height())
        InvalidateRect(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

void TCustomSyntaxMemo::SetSelection(int sStart, int sLength, bool DoNotMoveCaret)
{
    // The caret goes to the end of the range and only then is the anchor set to its start, since a
    // plain caret move puts the anchor at the caret. Start 10 with length 5 leaves the caret at 15
    // and the anchor at 10.
    if (sLength != 0 && sStart != CaretStrPos() && !DoNotMoveCaret) {
        SetCaretStrPos(sStart + sLength);
        FDragPos = sStart;
    }
    SetSelectionRange(sStart, sLength, true);
}

void TCustomSyntaxMemo::SetSelectionRange(int sStart, int sLength, bool Repaint)
{
    const int len = TextLength();
    // Column mode reads its selection from FBlock, not FSelLength, so a request for the whole text
    // has to switch to normal mode to take effect. SelectAll relies on this.
    if (FSelectMode == msColumn && sStart == 0 && sLength == len)
        FSelectMode = msNormal;
    sStart = std::clamp(sStart, 0, len);
    // The length is cut at the end of the text: start 95 and length 10 in 100 characters give 5. A
    // negative length becomes 0.
    sLength = FOptions.testFlag(soDisableSelection) ? 0 : std::clamp(sLength, 0, len - sStart);
    if (sStart == FSelStart && sLength == FSelLength)
        return;
    const int oldLength = FSelLength;
    FSelStart = sStart;
    FSelLength = sLength;
    if (Repaint && (sLength > 0 || oldLength > 0))
        Invalidate();
    DoSelectionChanged();
}

void TCustomSyntaxMemo::SetSelectionLines(int sStart, int sLength, bool Repaint)
{
    const int n = Lines()->Count();
    const int first = StrPosToCaretPos(sStart).y();
    const int last = StrPosToCaretPos(sStart + sLength).y();
    const int start = CaretPosToStrPos(QPoint(0, first));
    int end = CaretPosToStrPos(QPoint(0, last));
    if (FOptions.testFlag(soGreedySelect) && last < n)
        end = last + 1 < n ? CaretPosToStrPos(QPoint(0, last + 1)) : TextLength();
    SetSelectionRange(start, end - start, Repaint);
}

void TCustomSyntaxMemo::SetSelectMode(TSyntSelectionMode Value)
{
    if (Value == FSelectMode || (Value == msColumn && !FOptions.testFlag(soEnableBlockSel)))
        return;
    FSelectMode = Value;
    if (Value == msColumn) {
        FSelLength = 0;
        if (FOptions.testFlag(soGreedySelect))
            FBlock.setCoords(FCaretPos.x(), FCaretPos.y(), FCaretPos.x() + 1, FCaretPos.y());
    } else if (Value == msLine) {
        // A zero length selects the caret's line under soGreedySelect, and otherwise only sets the
        // start to the beginning of that line.
        SetSelectionLines(CaretStrPos(), 0, true);
    }
    Invalidate();
    DoSelectionChanged();
}

void TCustomSyntaxMemo::ResetSelection()
{
    // This is read before the fields are cleared, so that listeners and painting are bothered only
    // when a selection really disappears.
    const bool had = FSelectMode == msColumn
        ? FBlock.left() < FBlock.right() && FBlock.top() <= FBlock.bottom()
        : FSelLength > 0;
    FSelLength = 0;
    FBlock.setCoords(0, 0, 0, 0);
    FSelStart = CaretStrPos();
    FDragPos = FSelStart;
    if (had) {
        DoSelectionChanged();
        Invalidate();
    }
}

bool TCustomSyntaxMemo::HaveSelection() const
{
    if (FSelectMode == msColumn)
        return FBlock.left() < FBlock.right() && FBlock.top() <= FBlock.bottom();
    return FSelLength > 0;
}

// The range is half open: start 10 and length 5 contain 10 to 14 but not 15. The two overloads
// forward to each other on opposite mode tests, so a call is passed on at most once.
bool TCustomSyntaxMemo::PosInSelection(int aPos) const
{
    if (FSelectMode == msColumn)
        return PosInSelection(StrPosToCaretPos(aPos));
    return FSelStart <= aPos && aPos < FSelStart + FSelLength;
}

bool TCustomSyntaxMemo::PosInSelection(QPoint aCaretPos) const
{
    if (FSelectMode != msColumn)
        return PosInSelection(CaretPosToStrPos(aCaretPos));
    const int y = aCaretPos.y();
    if (y < FBlock.top() || y > FBlock.bottom())
        return false;
    // The block edges are logical columns, so they are converted for the line in question before
    // being compared with a caret column.
    const int l = LogToLinesPos(QPoint(FBlock.left(), y)).x();
    const int r = LogToLinesPos(QPoint(FBlock.right(), y)).x();
    return l <= aCaretPos.x() && aCaretPos.x() < r;
}

void TCustomSyntaxMemo::SelectLines(int FirstLine, int LastLine)
{
    const int n = Lines()->Count();
    if (LastLine < 0)
        return;
    if (LastLine > n)
        LastLine = n - 1;
    FirstLine = std::clamp(FirstLine, 0, std::max(n - 1, 0));
    // The lines to select are shown.
    if (ShowLines(FirstLine, LastLine))
        DoCollapsedChanged();
    // The caret moves before the range is set, because a plain move clears an existing selection.
    // The lines are unfolded by now, so hidden text does not divert it.
    SetCaretPos(QPoint(0, FirstLine));
    const int start = CaretPosToStrPos(QPoint(0, FirstLine));
    // The end is the start of the next line, which takes in the line break after LastLine. If
    // FirstLine lies after LastLine, the negative length ends up as an empty selection.
    const int end = LastLine + 1 < n ? CaretPosToStrPos(QPoint(0, LastLine + 1)) : TextLength();
    SetSelectionRange(start, end - start, true);
}

// The caret and the anchor stay where they are.
void TCustomSyntaxMemo::SelectAll()
{
    SetSelectionRange(0, TextLength(), true);
}

void TCustomSyntaxMemo::MoveCaret(QPoint Pos)
{
    // An equal position is ignored entirely, whereas SetCaretPos would still scroll and might drop
    // the selection.
    if (Pos != FCaretPos)
        SetCaretPos(SkipHidden(Pos.x(), Pos.y(), false));
}

void TCustomSyntaxMemo::focusInEvent(QFocusEvent *Event)
{
    TKCustomControl::focusInEvent(Event);
    // Both options make the drawing depend on focus, so gaining and losing it each repaint the
    // control.
    if (FOptions & (soHideSelection | soHideDynamic))
        Invalidate();
    if (FOptions.testFlag(soAutoSelect))
        SelectAll();
    UpdateCaret();
}

void TCustomSyntaxMemo::focusOutEvent(QFocusEvent *Event)
{
    // With eoShowCaretWhenUnfocused the caret keeps its image.
    if (FCaretPainter && !FOptionsEx.testFlag(eoShowCaretWhenUnfocused))
        FCaretPainter->Hide();
    IncSearchStop();
    FIncSearch = false;
    CancelMode();
    if (FOptions & (soHideSelection | soHideDynamic))
        Invalidate();
    TKCustomControl::focusOutEvent(Event);
}
