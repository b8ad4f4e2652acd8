#pragma once
// The edit-box interface of the editor control: what other programs would ask a standard edit
// box (read and set the selection, lines, scrolling, text, undo) as typed calls, one per
// request, keeping the edit box's answers (packed 16-bit pairs, -1 when a value does not fit,
// 0x10000 plus the lines scrolled). Screen readers reach the control through it.
//
// Lines here are visual lines: with word wrap every sub-line of a text line counts, folded lines
// do not. Offsets are 0-based UTF-16 positions in the whole text. Nothing from the caller is
// trusted: every index is checked, every buffer is written only within its capacity, and a
// null output is skipped.

#include <QPoint>
#include <QString>
#include <cstdint>
#include <span>

class TCustomSyntaxMemo;

class EditApi
{
public:
    explicit EditApi(TCustomSyntaxMemo &Memo) : FMemo(Memo) {}
    EditApi(const EditApi &) = delete;
    EditApi &operator=(const EditApi &) = delete;

    TCustomSyntaxMemo &memo() const { return FMemo; }

    // --- whole text ---
    // Replaces the text: the caret goes to the start and the selection is dropped.
    void setText(const QString &Text);
    // Copies at most Capacity - 1 characters and a terminating zero; answers how many
    // characters were copied (0, writing nothing, for a capacity of 0 or no buffer).
    int getText(QChar *Buffer, int Capacity) const;
    int getTextLength() const;
    bool getModify() const;
    void setModify(bool Value);

    // --- selection ---
    // Start and end of the selection into the non-null outputs; the answer packs them as
    // (End << 16) | Start while End is below 0x10000, else -1. Wider than int, since a packed
    // pair may fill all 32 bits.
    int64_t getSel(int *Start, int *End) const;
    // (0, -1) selects all; otherwise the lower of the two, as unsigned values, starts the
    // selection: (10, 4) selects 4..10 with the caret at 10. A start of -1 never comes first.
    void setSel(int Start, int End);
    // Typing Text over the selection, through the control's checks and undo.
    void replaceSel(const QString &Text);
    // Deletes the writable parts of the selection.
    void clear();
    // The selection as a pair, into the non-null outputs.
    void exGetSel(int *Min, int *Max) const;
    // Selects Min..Max; answers the visual line of Min.
    int exSetSel(int Min, int Max);

    // --- lines ---
    int getLineCount();
    // Start offset of visual line Line (-1: the caret's); -1 when there is no such line.
    int lineIndex(int Line);
    // Length of the visual line holding Offset; -1: the unselected characters of the visual
    // lines holding the selection; 0 for an offset outside the text.
    int lineLength(int Offset);
    // Copies up to Capacity characters of visual line Line, without terminating zero; answers
    // how many.
    int getLine(int Line, QChar *Buffer, int Capacity);
    // Visual line of Offset (-1: the caret's); offsets past the text count as its end.
    int lineFromChar(int Offset);
    int exLineFromChar(int Offset);

    // --- scrolling ---
    // Action 0 one line up, 1 one line down, 2 a page up, 3 a page down: answers 0x10000 plus
    // the lines scrolled; 0 for any other action.
    int scroll(int Action);
    // Scrolls by columns and visual lines; answers 1.
    int lineScroll(int Columns, int Lines);
    int getFirstVisibleLine();
    void scrollCaret();

    // --- coordinates (client coordinates of the text view) ---
    // Edit-box form: the point of Offset packed as (Y << 16) | (X & 0xFFFF); -1 for an offset
    // outside the text.
    int posFromChar(int Offset);
    // Rich-edit form: the point of Offset into Point; false (nothing written) for an offset
    // outside the text or a null Point.
    bool posFromChar(QPoint *Point, int Offset);
    // Edit-box form: the offset under (X, Y) in the low word, its visual line in the high word.
    int charFromPos(int X, int Y);
    // Rich-edit form: the offset under Point.
    int charFromPos(QPoint Point);

    // --- undo and clipboard ---
    bool canUndo() const;
    bool canRedo() const;
    // Answer whether there was something to undo (redo), then undo (redo) it.
    bool undo();
    bool redo();
    void emptyUndoBuffer();
    void cut();
    void copy();
    void paste();

    // --- settings ---
    // The tab stops become Stops, in order; stops that are not positive or repeat an earlier
    // one are skipped. Answers -1.
    int setTabStops(std::span<const int> Stops);
    void setReadOnly(bool Value);

private:
    // The visual line of an offset, clamped into the text.
    int VisualLineOfOffset(int Offset);
    // With word wrap, every shown line laid out, so visual counts include all sub-lines.
    void LayOutWrapped();

    TCustomSyntaxMemo &FMemo;
};
