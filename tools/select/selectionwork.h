#pragma once
// The selection, line and mark operations on the active document's editor: the remembered
// selection start, grown selections, bracket contents, the paragraph, whole-line edits, the
// go-to target and the walk through the marks. Each line edit is one undo step.

#include <QPoint>
#include <QString>

class TCustomSyntaxMemo;
class TMDIChild;

// What the main window remembers between two commands.
struct TSelectionMemory
{
    QPoint selDebut;           // the remembered start (column, line)
    QPoint selFin;             // the end last used
    bool selDebutBool = false; // a start is remembered
    int FPrevCaretPos = 0;     // the caret offset before the last bracket selection
};

// The remembered start: the caret now.
void DebutSelection(TCustomSyntaxMemo &Memo, TSelectionMemory &Memory);
// The selection from the remembered start to the caret: a column block when ColumnMode, else a
// stream (the caret staying at its end when that lies before the start). The start is then
// forgotten.
void FinSelection(TCustomSyntaxMemo &Memo, bool ColumnMode, TSelectionMemory &Memory);

// Grows the selection by lines: Up or down, by one line or to the first or last line. A
// column block moves its top or bottom; otherwise the selection takes in the same column on
// the target line, the caret left where it is.
void GrowSelectionLines(TCustomSyntaxMemo &Memo, bool Up, bool ToEnd);
// The stream selection made the column block between its two ends (the caret's place alone
// without a selection).
void SelectionToBlock(TCustomSyntaxMemo &Memo);
// Grows a column block by one column or to the edge (column 0, or the longest line's length);
// nothing outside column mode.
void GrowSelectionColumns(TCustomSyntaxMemo &Memo, bool Left, bool ToEnd);

// Selects the contents of the brackets at or around the caret; a second use returns the caret
// to where the first one found it. False when it beeped.
bool SelectBracketContents(TCustomSyntaxMemo &Memo, TSelectionMemory &Memory);
// Selects the run of non-blank lines around the caret; nothing on a blank line.
void SelectParagraph(TCustomSyntaxMemo &Memo);

// Whole lines at the caret, each one undo step (false when nothing changed).
bool DuplicateCaretLine(TCustomSyntaxMemo &Memo);
bool DeleteCaretLine(TCustomSyntaxMemo &Memo);
// An empty line at the caret line's index (Before) or after it; with MoveCaret, the caret goes
// to column 0 of the caret's line after the insertion (Before) or of the new line.
bool InsertEmptyLine(TCustomSyntaxMemo &Memo, bool Before, bool MoveCaret);

// The caret moved to Target (column, line) brought inside the text, the editor focused and the
// selection dropped.
void MoveCaretTo(TCustomSyntaxMemo &Memo, QPoint Target);
// The same for a text offset.
void MoveCaretToOffset(TCustomSyntaxMemo &Memo, int Offset);

// The caret to the next or previous mark of the document; false when there is none to go to.
bool GotoNextMark(TMDIChild &Document, bool Next);
