/*
 * Turns edit-box style requests into calls on the editor control behind FMemo and keeps no other
 * state of its own. Line requests run LayOutWrapped before they map offsets and visual lines onto
 * each other, since a wrapped line not yet laid out would give wrong counts. Both ways of setting
 * a selection end in exSetSel, apart from select-all. Text changes and undo go straight to the
 * control, whose own checks decide what is allowed.
 */
#include "engine/memo/control/editapi.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Adds in 64 bits, because overflow of an int is undefined: INT_MAX plus 1 gives INT_MAX here.
int ClampedSum(int A, int B)
{
    return int(std::clamp(int64_t(A) + B, int64_t(INT_MIN), int64_t(INT_MAX)));
}

// Two 16-bit words in one value, as an edit box packs them.
int PackWords(int Low, int High)
{
    // The mask keeps a negative Low out of the upper half: Low -1 with High 2 gives 0x2FFFF.
    return int((uint32_t(High) << 16) | (uint32_t(Low) & 0xFFFFu));
}

} // namespace

// --- visual lines -------------------------------------------------------------------------------

void EditApi::LayOutWrapped()
{
    if (FMemo.WordWrap())
        FMemo.CalcLineCount(true);
}

int EditApi::VisualLineOfOffset(int Offset)
{
    // Does no layout itself, so callers that need wrapped sub-lines counted must have run
    // LayOutWrapped first.
    return FMemo.VisualLineOfPos(std::clamp(Offset, 0, FMemo.TextLength()));
}

// --- whole text ---------------------------------------------------------------------------------

void EditApi::setText(const QString &Text)
{
    FMemo.SetWholeText(Text);
}

int EditApi::getText(QChar *Buffer, int Capacity) const
{
    return FMemo.GetTextBuffer(Buffer, Capacity);
}

int EditApi::getTextLength() const
{
    return FMemo.TextLength();
}

bool EditApi::getModify() const
{
    return FMemo.Modified();
}

void EditApi::setModify(bool Value)
{
    FMemo.SetModified(Value);
}

// --- selection ----------------------------------------------------------------------------------

int64_t EditApi::getSel(int *Start, int *End) const
{
    const int start = FMemo.SelStart();
    const int end = start + FMemo.SelLength();
    if (Start)
        *Start = start;
    if (End)
        *End = end;
    // Start 3 and End 5 give 0x50003. The shift is done in 64 bits because an End of 0x8000 or
    // more would not fit a signed 32-bit result.
    return end < 0x10000 ? (int64_t(end) << 16) | start : -1;
}

void EditApi::setSel(int Start, int End)
{
    // Must be tested first: the code below would pass this pair on as (-1, 0), which clamps to an
    // empty selection at offset 0.
    if (Start == 0 && End == -1) {
        FMemo.SelectAll();
        return;
    }
    // Compared as unsigned values, so a start of -1 is never the lower end.
    if (End >= 0 && uint64_t(int64_t(End)) > uint64_t(int64_t(Start)))
        exSetSel(Start, End);
    else
        exSetSel(End, Start);
}

void EditApi::replaceSel(const QString &Text)
{
    // InsertText changes nothing when the selection or the caret position may not be edited, and
    // removes the selected text first only with soOverwriteBlocks set.
    FMemo.InsertText(Text);
}

void EditApi::clear()
{
    FMemo.ClearSelection();
}

void EditApi::exGetSel(int *Min, int *Max) const
{
    getSel(Min, Max);
}

// Ends past the text are clamped, so (3, 1000) in a text of 10 characters selects 3..10.
int EditApi::exSetSel(int Min, int Max)
{
    const int len = FMemo.TextLength();
    if (Max < Min) {
        // A backward pair (a start of -1 among them) selects nothing: the selection is
        // dropped where the caret stands.
        FMemo.ResetSelection();
    } else if (const int start = std::clamp(Min, 0, len), end = std::clamp(Max, 0, len);
               start == end) {
        // An empty selection is the caret there, so the selection start and the caret agree.
        FMemo.ResetSelection();
        FMemo.SetCaretStrPos(start);
    } else {
        FMemo.SetSelection(start, end - start);
    }
    LayOutWrapped();
    // Min goes in unclamped, since VisualLineOfOffset clamps it; a backward pair still gets the
    // line of its Min.
    return VisualLineOfOffset(Min);
}

// --- lines --------------------------------------------------------------------------------------

int EditApi::getLineCount()
{
    // Completed before the layout, so the count is not taken from a half-analysed text.
    if (TClientSyntAnalyzer *anal = FMemo.SyntObj())
        anal->CompleteAnalysis();
    LayOutWrapped();
    return VisualLineOfOffset(FMemo.TextLength()) + 1;
}

int EditApi::lineIndex(int Line)
{
    if (FMemo.Lines()->Count() == 0 || Line < -1)
        return -1;
    LayOutWrapped();
    if (Line == -1)
        Line = FMemo.CaretToVisual(FMemo.CaretPos()).y();
    // Tested after -1 has been replaced, so a caret line below the last line is refused too.
    if (Line >= VisualLineOfOffset(FMemo.TextLength()) + 1)
        return -1;
    int start = 0, end = 0;
    FMemo.VisualLineRange(Line, start, end);
    return start;
}

int EditApi::lineLength(int Offset)
{
    LayOutWrapped();
    int start = 0, end = 0;
    if (Offset == -1) {
        const int selStart = FMemo.SelStart(), selLength = FMemo.SelLength();
        int unused = 0, first = 0, last = 0;
        FMemo.VisualLineRange(VisualLineOfOffset(selStart), first, unused);
        FMemo.VisualLineRange(VisualLineOfOffset(selStart + selLength), unused, last);
        return std::max(last - first - selLength, 0);
    }
    // The end of the text counts as outside here, whereas posFromChar accepts it.
    if (Offset < 0 || Offset >= FMemo.TextLength())
        return 0;
    FMemo.VisualLineRange(VisualLineOfOffset(Offset), start, end);
    return end - start;
}

int EditApi::getLine(int Line, QChar *Buffer, int Capacity)
{
    if (!Buffer || Capacity <= 0 || Line < 0)
        return 0;
    LayOutWrapped();
    int start = 0, end = 0;
    FMemo.VisualLineRange(Line, start, end);
    const int n = std::min(end - start, Capacity);
    if (n <= 0)
        return 0;
    // SubString counts from 1, the line range from 0.
    const QString s = FMemo.Lines()->SubString(start + 1, n);
    std::copy_n(s.constData(), std::min(int(s.size()), n), Buffer);
    return int(std::min(int(s.size()), n));
}

int EditApi::lineFromChar(int Offset)
{
    LayOutWrapped();
    if (Offset == -1)
        return FMemo.CaretToVisual(FMemo.CaretPos()).y();
    return VisualLineOfOffset(Offset);
}

int EditApi::exLineFromChar(int Offset)
{
    LayOutWrapped();
    // Here -1 is no request for the caret's line: it is clamped to offset 0.
    return VisualLineOfOffset(Offset);
}

// --- scrolling ----------------------------------------------------------------------------------

int EditApi::scroll(int Action)
{
    // Indexed by Action, so the range check below must match the table's size.
    static constexpr int Commands[] = {311, 312, 315, 316};
    if (Action < 0 || Action > 3)
        return 0;
    const int before = FMemo.ScrollPosY();
    FMemo.ExecScrollCommand(Commands[Action]);
    return 0x10000 + std::abs(FMemo.ScrollPosY() - before);
}

int EditApi::lineScroll(int Columns, int Lines)
{
    FMemo.SetScrollPosX(ClampedSum(FMemo.ScrollPosX(), Columns));
    // The sum saturates instead of wrapping round, and a row above the first becomes 0.
    FMemo.SetScrollPosY(std::max(ClampedSum(FMemo.ScrollPosY(), Lines), 0));
    return 1;
}

int EditApi::getFirstVisibleLine()
{
    return FMemo.ScrollPosY();
}

void EditApi::scrollCaret()
{
    FMemo.ScrollCaret();
}

// --- coordinates --------------------------------------------------------------------------------

int EditApi::posFromChar(int Offset)
{
    QPoint p;
    if (!posFromChar(&p, Offset))
        return -1;
    return PackWords(p.x(), p.y());
}

bool EditApi::posFromChar(QPoint *Point, int Offset)
{
    if (!Point || Offset < 0 || Offset > FMemo.TextLength())
        return false;
    const QPoint caret = FMemo.StrPosToCaretPos(Offset);
    *Point = FMemo.CaretToMouse(caret.x(), caret.y());
    return true;
}

int EditApi::charFromPos(int X, int Y)
{
    const int offset = charFromPos(QPoint(X, Y));
    // Each half holds 16 bits, so offset 70000 comes back as 4464; the QPoint form answers it
    // whole.
    return PackWords(offset, VisualLineOfOffset(offset));
}

int EditApi::charFromPos(QPoint Point)
{
    LayOutWrapped();
    const QPoint caret = FMemo.MouseToCaret(Point.x(), Point.y());
    return std::clamp(FMemo.CaretPosToStrPos(caret), 0, FMemo.TextLength());
}

// --- undo and clipboard -----------------------------------------------------------------------

bool EditApi::canUndo() const
{
    return FMemo.CanUndo();
}

bool EditApi::canRedo() const
{
    return FMemo.CanRedo();
}

bool EditApi::undo()
{
    // Asked before the call, since undoing the last step would turn the answer to false.
    const bool could = FMemo.CanUndo();
    FMemo.Undo();
    return could;
}

bool EditApi::redo()
{
    const bool could = FMemo.CanRedo();
    FMemo.Redo();
    return could;
}

void EditApi::emptyUndoBuffer()
{
    FMemo.ClearUndo();
}

void EditApi::cut()
{
    FMemo.CutToClipboard();
}

void EditApi::copy()
{
    FMemo.CopyToClipboard();
}

void EditApi::paste()
{
    // A busy clipboard raises no error: PasteFromClipboard catches it and leaves the text alone.
    FMemo.PasteFromClipboard();
}

// --- settings -----------------------------------------------------------------------------------

int EditApi::setTabStops(std::span<const int> Stops)
{
    TTabList *tabs = FMemo.TabList();
    // Cleared first, so an empty Stops leaves no stops, and the repeat test below sees only stops
    // from this call: 8, 4, 8, 0 becomes 8, 4.
    tabs->Clear();
    for (int stop : Stops) {
        bool seen = false;
        for (int i = 0; i < tabs->Count() && !seen; ++i)
            seen = tabs->Items(i) == stop;
        if (stop > 0 && !seen)
            tabs->Add(stop);
    }
    // Line heights are reset before the refresh, as new stops can change how lines wrap. Inside an
    // open update bracket UpdateEditor does nothing.
    FMemo.ResetLineHeights(true);
    FMemo.UpdateEditor();
    return -1;
}

void EditApi::setReadOnly(bool Value)
{
    FMemo.SetReadOnly(Value);
}
