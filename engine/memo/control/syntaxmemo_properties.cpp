// The control's properties whose setters do more than store a value: the modified state, the
// selection as offsets and text, the options, the owned settings objects (set by copying), the
// copy of another editor's settings, the text as one string (with the whole-text replacement and
// text buffer of the edit interface), the column block, the current line and the line mode.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

// --- modified state ---------------------------------------------------------------------------

TCustomSyntaxMemo::TLentHandler::~TLentHandler()
{
    // The relay stored in a lent store captures the editor, so it has to be removed before the
    // editor goes; a store that outlives the editor would otherwise call into a destroyed object.
    TakeBack();
}

// Clears the handler on the store that was given ours, then forgets the store. A second call finds
// Store null and does nothing, so an explicit call followed by the destructor is fine. Store has
// to be alive at the first call.
void TCustomSyntaxMemo::TLentHandler::TakeBack()
{
    if (Store)
        Store->OnModifiedChanged = nullptr;
    Store = nullptr;
}

bool TCustomSyntaxMemo::Modified() const
{
    return Lines()->Modified();
}

void TCustomSyntaxMemo::SetModified(bool Value)
{
    TSyntMemoStrings *lines = Lines();
    if (lines->Modified() == Value)
        return;
    // Setting the flag, or clearing it without soUndoAfterSave, is a plain store. Clearing it with
    // that option takes the path below, where the store records its line states and its undo state
    // instead of getting SetModified(false).
    if (Value || !FOptions.testFlag(soUndoAfterSave)) {
        lines->SetModified(Value);
        return;
    }
    lines->SaveLineStates();
    lines->SaveUndoState();
}

void TCustomSyntaxMemo::SetOnModifiedChanged(const TNotifyEvent &Value)
{
    FOnModifiedChanged = Value;
    // Stays an empty function when Value is empty, so the assignments below then remove the
    // handler rather than install one that does nothing.
    TMemoNotifyEvent relay;
    if (Value)
        relay = [this](TSyntMemoStrings *) {
            // Looks up FOnModifiedChanged at call time and stays silent while the editor is being
            // destroyed, when a handler would receive a half-dismantled sender.
            if (FOnModifiedChanged && !FDestroying)
                FOnModifiedChanged(this);
        };
    FLines->OnModifiedChanged = relay;
    if (!FTextSource)
        return;
    // Only a store that holds our relay, or none, gets the new one.
    TSyntMemoStrings *shared = FTextSource->Lines();
    if (FLentModified.Store == shared || !shared->OnModifiedChanged) {
        shared->OnModifiedChanged = relay;
        // Remembers the shared store just while it holds a relay of ours. After an empty Value
        // nothing is left for TLentHandler to take back.
        FLentModified.Store = relay ? shared : nullptr;
    }
}

// --- selection ----------------------------------------------------------------------------------

void TCustomSyntaxMemo::SetSelStart(int Value)
{
    SetSelection(Value, FSelLength);
}

void TCustomSyntaxMemo::SetSelLength(int Value)
{
    SetSelection(FSelStart, Value);
}

// Stream selections are one run of characters; column selections are collected line by line from
// FBlock.
QString TCustomSyntaxMemo::SelText() const
{
    const TSyntMemoStrings *lines = Lines();
    // The selection start counts from 0 while SubString counts from 1: start 4 with length 3 asks
    // for SubString(5, 3).
    if (FSelectMode != msColumn)
        return FSelLength > 0 ? lines->SubString(FSelStart + 1, FSelLength) : QString();
    if (!HaveSelection())
        return QString();
    QString out;
    // Both the top and bottom rows belong to the block, and rows beyond the text are cut off here
    // and in the loop's start.
    const int last = std::min(FBlock.bottom(), lines->Count() - 1);
    for (int y = std::max(FBlock.top(), 0); y <= last; ++y) {
        const QString line = lines->Get(y);
        // Block columns are logical, with tabs expanded, so they are turned into character
        // positions for this line and clamped to it. Without tabs, columns 2 to 5 give "cde" from
        // "abcdefg" but just "c" from "abc", where right is clamped to 3.
        const int left
            = std::clamp(LogToLinesPos(QPoint(FBlock.left(), y)).x(), 0, int(line.size()));
        // The lower bound is left, not 0, so the length passed to mid cannot be negative. A line
        // shorter than the block gives an empty piece.
        const int right
            = std::clamp(LogToLinesPos(QPoint(FBlock.right(), y)).x(), left, int(line.size()));
        out += line.mid(left, right - left);
        // The break follows the last row too, and rows that gave no characters, so the number of
        // breaks equals the number of rows copied.
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TCustomSyntaxMemo::SetSelText(const QString &Value)
{
    // The change the store reports tells where the text went, whatever padding or hooks did.
    FLastInsert = QPoint(-1, 0);
    // The -1 set above marks "nothing reported". If the insertion brings no change notice, x stays
    // -1 and the selection is left as InsertText made it. Otherwise x is the offset and y the
    // length of the new text, which becomes the selection.
    InsertText(Value);
    if (FLastInsert.x() >= 0 && FLastInsert.y() > 0)
        SetSelection(FLastInsert.x(), FLastInsert.y(), true);
}

// --- options and settings objects ---------------------------------------------------------------

void TCustomSyntaxMemo::SetOptions(TSyntaxMemoOptions Value)
{
    // The exclusive or keeps the options that differ, so the work below runs for real changes and
    // not for options that were already set.
    const TSyntaxMemoOptions changed = FOptions ^ Value;
    FOptions = Value;
    // Column mode cannot outlive the option that permits it.
    if (!FOptions.testFlag(soEnableBlockSel) && FSelectMode == msColumn)
        FSelectMode = msNone;
    // The right margin affects line breaks just when word wrap is on. Then the cached line heights
    // are dropped before UpdateEditor uses them again; the other branch needs no more than a
    // repaint.
    if (changed.testFlag(soBreakOnRightMargin) && FWordWrap) {
        ResetLineHeights(true, 0, -1);
        UpdateEditor();
    } else if ((changed & (soHideSelection | soHideDynamic)) && hasFocus()) {
        Invalidate();
    }
    // The same positions again, clamped under the new rules.
    if (changed.testFlag(soKeepCaretInText))
        SetCaretPos(FCaretPos);
    if (changed.testFlag(soScrollLastLine))
        SetScrollPosY(ScrollPosY());
}

void TCustomSyntaxMemo::SetReadOnly(bool Value)
{
    if (ReadOnly() == Value)
        return;
    // With a text source attached the flag belongs to the source, and FReadOnly keeps the editor's
    // own earlier value. The caret is refreshed in both cases.
    if (FTextSource)
        FTextSource->SetReadOnly(Value);
    else
        FReadOnly = Value;
    UpdateCaret();
}

void TCustomSyntaxMemo::SetTabList(TTabList *Value)
{
    // The settings setters copy into the object the editor already owns and leave ownership of
    // Value with the caller. Null is ignored, and so is the editor's own object, which would be
    // assigned to itself.
    if (!Value || Value == FTabList.get())
        return;
    FTabList->Assign(*Value);
    // Tab stops shift the text, so this needs UpdateEditor, where the neighbouring setters get by
    // with a repaint.
    UpdateEditor();
}

void TCustomSyntaxMemo::SetNonPrinted(TNonPrinted *Value)
{
    if (!Value || Value == FNonPrinted.get())
        return;
    FNonPrinted->Assign(*Value);
    Invalidate();
}

void TCustomSyntaxMemo::SetLineNumbers(TLineNumbers *Value)
{
    if (!Value || Value == FLineNumbers.get())
        return;
    FLineNumbers->Assign(Value);
    Invalidate();
}

void TCustomSyntaxMemo::SetGutter(TGutter *Value)
{
    if (!Value || Value == FGutter.get())
        return;
    FGutter->Assign(Value);
    Invalidate();
}

// Copies settings through the public setters, so the side effects of each one run here as well.
// Text, caret, selection and event handlers are not among the things copied. The analyzer is
// handed over as the source's own pointer, while the tab list, line numbers, gutter and
// non-printed settings are copied by value.
void TCustomSyntaxMemo::Assign(const TCustomSyntaxMemo *Source)
{
    if (!Source || Source == this)
        return;
    SetReplaceMode(Source->ReplaceMode());
    SetUndoLimit(Source->UndoLimit());
    SetSyntaxAnalyzer(Source->SyntaxAnalyzer());
    SetTabList(Source->TabList());
    SetTabMode(Source->TabMode());
    SetLineNumbers(Source->LineNumbers());
    SetGutter(Source->Gutter());
    SetShowRightMargin(Source->ShowRightMargin());
    SetRightMargin(Source->RightMargin());
    SetRightMarginColor(Source->RightMarginColor());
    SetNonPrinted(Source->NonPrinted());
    SetScrollBars(Source->ScrollBars());
    SetOptions(Source->Options());
    SetTextCursor(Source->TextCursor());
    SetColor(Source->Color());
    SetFont(Source->Font());
}

// --- whole text ---------------------------------------------------------------------------------

void TCustomSyntaxMemo::SetWholeText(const QString &Value)
{
    BeginUpdate();
    // Moved home before the text changes, because the old line may not exist in the new text. The
    // field is written directly, within the update bracket.
    FCaretPos = QPoint(0, 0);
    Lines()->SetTextStr(Value);
    // Undo records address the replaced text; replaying them here would corrupt this one.
    Lines()->ClearUndo();
    EndUpdate();
}

// Capacity includes the terminator, and the result does not: with Capacity 5 and the text
// "abcdefg", four characters and a zero are written and 4 is returned. Capacity 1 writes just the
// zero and returns 0.
int TCustomSyntaxMemo::GetTextBuffer(QChar *Buffer, int Capacity) const
{
    if (!Buffer || Capacity <= 0)
        return 0;
    const QString &text = Lines()->Text();
    const int n = std::min(int(text.size()), Capacity - 1);
    std::copy_n(text.constData(), n, Buffer);
    Buffer[n] = QChar(0);
    return n;
}

// --- text properties ----------------------------------------------------------------------------

QString TCustomSyntaxMemo::Text() const
{
    return Lines()->GetTextStr();
}

void TCustomSyntaxMemo::SetText(const QString &Value)
{
    // Unlike SetWholeText, this neither resets the caret nor clears the undo records itself.
    Lines()->SetTextStr(Value);
}

void TCustomSyntaxMemo::SetSelRect(const QRect &Value)
{
    // The corners may come in any order: (5, 3) and (2, 1) become a block from (2, 1) to (5, 3).
    // SelText relies on left and top being the smaller values.
    const QRect block(
        QPoint(std::min(Value.left(), Value.right()), std::min(Value.top(), Value.bottom())),
        QPoint(std::max(Value.left(), Value.right()), std::max(Value.top(), Value.bottom())));
    // Entering column mode may set a block of its own; the given one wins.
    SetSelectMode(msColumn);
    FBlock = block;
    Invalidate();
    DoSelectionChanged();
}

void TCustomSyntaxMemo::SetCurrentLine(int Value)
{
    // Lines count from 0. A value outside the text is ignored rather than clamped, and the caret's
    // column is kept.
    if (Value >= 0 && Value < Lines()->Count())
        SetCaretPos(QPoint(FCaretPos.x(), Value));
}

void TCustomSyntaxMemo::SetSelectModeDefault(TSyntSelectionMode Value)
{
    // A default of msNone would leave no mode to select in, so it is stored as msNormal.
    FSelectModeDefault = Value == msNone ? msNormal : Value;
    DoSelectionChanged();
}

void TCustomSyntaxMemo::SetMultiLine(bool Value)
{
    if (FMultiLine == Value)
        return;
    FMultiLine = Value;
    // Holds updates back until the end of the scope, so the two moves below appear as one change.
    TUpdateBracket bracket(*this);
    // View and caret both return to the first line, whichever way the mode is switched; the caret
    // keeps its column.
    SetTopLine(0);
    SetCaretPos(QPoint(FCaretPos.x(), 0));
}

// --- owned settings objects ---------------------------------------------------------------------

void TCustomSyntaxMemo::SetLineStateDisplay(const TLineStateDisplay *Value)
{
    if (Value && Value != FLineStateDisplay.get())
        FLineStateDisplay->Assign(Value);
}

void TCustomSyntaxMemo::SetHorzRuler(const TecHorzRuler *Value)
{
    if (Value && Value != FHorzRuler.get())
        FHorzRuler->Assign(Value);
}

void TCustomSyntaxMemo::SetTextMargins(const TecTextMargins *Value)
{
    if (!Value || Value == FTextMargins.get())
        return;
    FTextMargins->Assign(*Value);
    // These three are carried over one by one, after Assign, so they end up equal to the source's
    // values.
    FTextMargins->SetAbsolutePos(Value->AbsolutePos());
    FTextMargins->SetAllowDrag(Value->AllowDrag());
    FTextMargins->SetDragWithCtrl(Value->DragWithCtrl());
}

void TCustomSyntaxMemo::SetBackGround(const TecBackGround *Value)
{
    if (!Value || Value == FBackGround.get())
        return;
    FBackGround->Assign(Value);
    Invalidate();
}
