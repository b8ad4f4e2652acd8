/*
 * Turns caret and selection requests into calls on the memo. Positions come in two forms, a column
 * and line point and an offset counted from 0, and the functions convert between them as needed:
 * they read the caret or selection, work out a target, then set a selection or replace text.
 * Column blocks stay in points, as a QRect. TSelectionMemory carries state from one call to the
 * next: DebutSelection has to run before FinSelection, and SelectBracketContents keeps there the
 * caret offset it later restores.
 */
#include "tools/select/selectionwork.h"

#include "documents/fileroutines.h"
#include "documents/window/mdichild.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/store/memostrings.h"
#include "tools/core/linetools.h"
#include "tools/core/selectrules.h"

#include <algorithm>

namespace {

// The offset of a line's first character (the store counts from 1).
int LineStart(const TCustomSyntaxMemo &Memo, int Line)
{
    return Memo.Lines()->LineIndex(Line) - 1;
}

// Falls back to a line feed when the memo reports no break, so that the line edits below have
// something to insert.
QString LineBreakOf(const TCustomSyntaxMemo &Memo)
{
    const QString brk = Memo.TextLineBreak();
    return brk.isEmpty() ? QStringLiteral("\n") : brk;
}

// The offset of Column on Line, the column kept inside the line.
int OffsetOn(const TCustomSyntaxMemo &Memo, int Line, int Column)
{
    const int count = Memo.Lines()->Count();
    // Without lines the clamp below would get an upper bound of -1 under a lower bound of 0, which
    // std::clamp does not allow.
    if (count == 0)
        return 0;
    // Callers may pass a line one above the first or one below the last. Column 9 on a line of 4
    // characters gives the offset of that line's end.
    Line = std::clamp(Line, 0, count - 1);
    return LineStart(Memo, Line) + std::clamp(Column, 0, Memo.Lines()->LineLength(Line));
}

// The selection as start and length; the caret as an empty one when nothing is selected.
std::pair<int, int> CurrentRange(const TCustomSyntaxMemo &Memo)
{
    if (Memo.SelLength() > 0)
        return {Memo.SelStart(), Memo.SelLength()};
    return {Memo.CaretStrPos(), 0};
}

} // namespace

void DebutSelection(TCustomSyntaxMemo &Memo, TSelectionMemory &Memory)
{
    Memory.selDebut = Memo.CaretPos();
    Memory.selDebutBool = true;
}

void FinSelection(TCustomSyntaxMemo &Memo, bool ColumnMode, TSelectionMemory &Memory)
{
    Memory.selFin = Memo.CaretPos();
    if (ColumnMode) {
        Memo.SetSelRect(QRect(QPoint(Memory.selDebut.x(), Memory.selDebut.y()),
            QPoint(Memory.selFin.x(), Memory.selFin.y())));
    } else {
        const int start = Memo.CaretPosToStrPos(Memory.selDebut);
        const int end = Memo.CaretPosToStrPos(Memory.selFin);
        // An end before the start selects back to it, the caret staying at the end.
        if (end >= start)
            Memo.SetSelection(start, end - start);
        else
            Memo.SetSelection(end, start - end, true);
    }
    Memory.selDebutBool = false;
}

void GrowSelectionLines(TCustomSyntaxMemo &Memo, bool Up, bool ToEnd)
{
    const int count = Memo.Lines()->Count();
    if (count == 0)
        return;
    if (Memo.SelectMode() == TCustomSyntaxMemo::msColumn) {
        // A QRect built from two points gives back their own coordinates as right() and bottom(),
        // so the edges are used directly as columns and line indexes.
        QRect block = Memo.SelRect();
        if (Up)
            block.setTop(ToEnd ? 0 : std::max(block.top() - 1, 0));
        else
            block.setBottom(ToEnd ? count - 1 : std::min(block.bottom() + 1, count - 1));
        Memo.SetSelRect(block);
        return;
    }
    const auto [start, length] = CurrentRange(Memo);
    if (Up) {
        const QPoint from = Memo.StrPosToCaretPos(start);
        // On the first line the target line is clamped back to 0, so the target equals start and
        // the selection does not grow.
        const int target = OffsetOn(Memo, ToEnd ? 0 : from.y() - 1, from.x());
        const auto [s, n] = RangeUnion(start, length, std::min(target, start), 0);
        Memo.SetSelection(s, n, true);
    } else {
        const QPoint to = Memo.StrPosToCaretPos(start + length);
        const int target = OffsetOn(Memo, ToEnd ? count - 1 : to.y() + 1, to.x());
        // The added range runs from start to the target. The lower bound of 0 keeps its length
        // from going negative when the target lies before start.
        const auto [s, n] = RangeUnion(start, length, start, std::max(target - start, 0));
        Memo.SetSelection(s, n, true);
    }
}

void SelectionToBlock(TCustomSyntaxMemo &Memo)
{
    const auto [start, length] = CurrentRange(Memo);
    const QPoint from = Memo.StrPosToCaretPos(start);
    const QPoint to = Memo.StrPosToCaretPos(start + length);
    Memo.SetSelRect(QRect(from, to));
}

void GrowSelectionColumns(TCustomSyntaxMemo &Memo, bool Left, bool ToEnd)
{
    if (Memo.SelectMode() != TCustomSyntaxMemo::msColumn)
        return;
    QRect block = Memo.SelRect();
    if (Left) {
        block.setLeft(ToEnd ? 0 : std::max(block.left() - 1, 0));
    } else if (ToEnd) {
        // The right edge has no natural end in column mode, so every line is measured to find the
        // longest.
        const TSyntMemoStrings &lines = *Memo.Lines();
        int longest = 0;
        for (int i = 0; i < lines.Count(); ++i)
            longest = std::max(longest, lines.LineLength(i));
        block.setRight(longest);
    } else {
        block.setRight(block.right() + 1);
    }
    Memo.SetSelRect(block);
}

bool SelectBracketContents(TCustomSyntaxMemo &Memo, TSelectionMemory &Memory)
{
    const QString &text = Memo.Lines()->Text();
    const int v = Memo.CaretStrPos();
    if (v < 0 || v >= text.size())
        return true;
    // The selection before: what a second use finds selected again.
    const bool hadSelection = Memo.SelLength() > 0;
    // The start of -1 stands for no selection.
    const int beforeStart = hadSelection ? Memo.SelStart() : -1;
    const int beforeLength = hadSelection ? Memo.SelLength() : 0;

    int at = v;
    if (!IsBracket(text[v])) {
        at = EnclosingBracket(text, v);
        if (at < 0) {
            SignalBeep(true);
            return false;
        }
        // The caret is moved to the bracket as a trial. If the memo puts it elsewhere, the caret
        // goes back to v and no match is looked for.
        Memo.SetCaretStrPos(at);
        if (Memo.CaretStrPos() != at) {
            Memo.SetCaretStrPos(v);
            at = -1;
        }
    }
    bool beeped = false;
    if (at >= 0) {
        const int match = MatchingBracket(text, at);
        if (match < 0) {
            SignalBeep(true);
            beeped = true;
        } else {
            // Leaves both brackets out, whichever of the two was found first: brackets at 1 and 4
            // give from 2 and a length of 2.
            const int from = std::min(at, match) + 1;
            Memo.SetSelection(from, std::max(at, match) - from);
        }
    }
    // Only a non-empty range that differs from the earlier one counts as a new selection, and only
    // then is the caret offset stored. Selecting the same contents again drops the selection and
    // restores that offset, clamped because the text may have become shorter since.
    const bool fresh = Memo.SelLength() > 0
        && (Memo.SelStart() != beforeStart || Memo.SelLength() != beforeLength);
    if (fresh) {
        Memory.FPrevCaretPos = v;
    } else {
        Memo.ResetSelection();
        Memo.SetCaretStrPos(ClampOffset(Memory.FPrevCaretPos, Memo.TextLength()));
    }
    return !beeped;
}

void SelectParagraph(TCustomSyntaxMemo &Memo)
{
    const TSyntMemoStrings &lines = *Memo.Lines();
    int first = 0, last = 0;
    const auto blank = [&lines](int Line) { return IsBlankLine(lines.Get(Line)); };
    if (!ParagraphLines(lines.Count(), Memo.CaretPos().y(), blank, first, last))
        return;
    const int start = LineStart(Memo, first);
    // Stops before the last line's break, so the break is not part of the selection.
    const int end = LineStart(Memo, last) + lines.LineLength(last);
    if (end > start)
        Memo.SetSelection(start, end - start);
}

bool DuplicateCaretLine(TCustomSyntaxMemo &Memo)
{
    const TSyntMemoStrings &lines = *Memo.Lines();
    const int line = Memo.CaretPos().y();
    if (line < 0 || line >= lines.Count())
        return false;
    if (line < lines.Count() - 1) {
        Memo.DuplicateLine(line);
        return true;
    }
    // The last line: an empty line first added at the end, the copy above it, in one change.
    const QString brk = LineBreakOf(Memo);
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    // With ab as the last line, inserting break, ab, break at the end of the text leaves ab, ab
    // and an empty line.
    return Memo.ReplaceText(Memo.TextLength(), 0, brk + lines.Get(line) + brk);
}

bool DeleteCaretLine(TCustomSyntaxMemo &Memo)
{
    const TSyntMemoStrings &lines = *Memo.Lines();
    const int line = Memo.CaretPos().y();
    if (line < 0 || line >= lines.Count())
        return false;
    int start = LineStart(Memo, line);
    int count = lines.LineSpace(line);
    // The last line without a break takes the break before it along.
    if (count == lines.LineLength(line) && line > 0) {
        // Taking the earlier break avoids leaving an empty line behind. For ab, a one-character
        // break and cd, deleting cd changes start from 3 to 2 and count from 2 to 3, which leaves
        // ab.
        const int previousEnd = LineStart(Memo, line - 1) + lines.LineLength(line - 1);
        count += start - previousEnd;
        start = previousEnd;
    }
    // A single empty line has nothing to remove.
    if (count <= 0)
        return false;
    TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
    return Memo.ReplaceText(start, count, QString());
}

bool InsertEmptyLine(TCustomSyntaxMemo &Memo, bool Before, bool MoveCaret)
{
    const TSyntMemoStrings &lines = *Memo.Lines();
    const int line = Memo.CaretPos().y();
    if (lines.Count() == 0 || line < 0 || line >= lines.Count())
        return false;
    // A break put at the line's start pushes that line down; one put at its end leaves it in place
    // and opens the new line at line + 1.
    const int at = Before ? LineStart(Memo, line) : LineStart(Memo, line) + lines.LineLength(line);
    bool done = false;
    {
        TCustomSyntaxMemo::TUpdateBracket bracket(Memo);
        done = Memo.ReplaceText(at, 0, LineBreakOf(Memo));
    }
    // Runs after the update bracket has closed, and reads the caret line again for Before, since
    // the insertion may have moved it.
    if (done && MoveCaret)
        MoveCaretTo(Memo, QPoint(0, Before ? Memo.CaretPos().y() : line + 1));
    return done;
}

void MoveCaretTo(TCustomSyntaxMemo &Memo, QPoint Target)
{
    int line = Target.y(), column = Target.x();
    // Brings line and column into range in place, before they reach the memo.
    ClampLineColumn(line, column, Memo.Lines()->Count(),
        [&Memo](int Line) { return Memo.Lines()->LineLength(Line); });
    Memo.ResetSelection();
    Memo.SetCaretPos(QPoint(column, line));
    Memo.ScrollCaret();
    Memo.setFocus();
    Memo.SetSelLength(0);
}

void MoveCaretToOffset(TCustomSyntaxMemo &Memo, int Offset)
{
    MoveCaretTo(Memo, Memo.StrPosToCaretPos(ClampOffset(Offset, Memo.TextLength())));
}

bool GotoNextMark(TMDIChild &Document, bool Next)
{
    const QList<int> *marks = Document.FBreakPoints();
    TCustomSyntaxMemo &memo = *Document.Editeur();
    if (!marks || marks->isEmpty() || memo.Lines()->Count() == 0)
        return false;
    // The search starts from the line's first character, so the caret's column has no influence on
    // which mark is found. The marks are text offsets too, as the move below shows.
    const int lineStart = LineStart(memo, memo.CaretPos().y());
    const int index
        = Next ? NextMarkIndex(*marks, lineStart) : PreviousMarkIndex(*marks, lineStart);
    if (index < 0)
        return false;
    MoveCaretToOffset(memo, marks->at(index));
    return true;
}
