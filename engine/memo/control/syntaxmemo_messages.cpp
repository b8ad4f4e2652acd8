// The control's simple settings that do more than store a value (options, modified state,
// selection text, settings objects, copying another editor's settings), the whole-text
// replacement and text buffer of the edit interface, and the visual-line conversions it uses.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/gutter.h"
#include "engine/memo/settings/nonprinted.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"

#include <algorithm>

// --- modified state ---------------------------------------------------------------------------

TCustomSyntaxMemo::TLentHandler::~TLentHandler()
{
    // The relay captures the control, and a shared store can outlive it, so the handler has to
    // come off before the control goes.
    TakeBack();
}

// Clearing Store makes a second call do nothing. When the store dies first, Notification nulls
// Store directly, so that this never touches a dead store.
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
    // Clearing the flag under soUndoAfterSave takes the other path: line states and undo state are
    // saved in the store instead of calling its SetModified.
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
    TMemoNotifyEvent relay;
    // The relay looks up FOnModifiedChanged when it fires and stays quiet during destruction. An
    // empty Value leaves the relay empty, which takes the handler off the stores below.
    if (Value)
        relay = [this](TSyntMemoStrings *) {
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
        // Recorded only if our relay went in, so TakeBack cannot wipe a handler that another
        // control put on the shared store.
        FLentModified.Store = relay ? shared : nullptr;
    }
}

// --- selection ----------------------------------------------------------------------------------

void TCustomSyntaxMemo::SetSelStart(int Value)
{
    // Keeps the length, so the end moves along: with 10 to 15 selected, a start of 20 asks for 20
    // to 25.
    SetSelection(Value, FSelLength);
}

void TCustomSyntaxMemo::SetSelLength(int Value)
{
    SetSelection(FSelStart, Value);
}

QString TCustomSyntaxMemo::SelText() const
{
    const TSyntMemoStrings *lines = Lines();
    // SubString counts characters from 1 while FSelStart counts from 0, hence the added one.
    if (FSelectMode != msColumn)
        return FSelLength > 0 ? lines->SubString(FSelStart + 1, FSelLength) : QString();
    if (!HaveSelection())
        return QString();
    QString out;
    // Rows of the block outside the text are cut off: rows 3 to 12 in a text of 10 lines read 3 to
    // 9.
    const int last = std::min(FBlock.bottom(), lines->Count() - 1);
    for (int y = std::max(FBlock.top(), 0); y <= last; ++y) {
        const QString line = lines->Get(y);
        // Block columns are converted row by row, because one column can fall on different
        // characters in different lines, then clamped to the line. If columns 5 and 10 convert to
        // themselves, a line of 7 characters gives 2 characters and a line of 3 gives none.
        const int left
            = std::clamp(LogToLinesPos(QPoint(FBlock.left(), y)).x(), 0, int(line.size()));
        const int right
            = std::clamp(LogToLinesPos(QPoint(FBlock.right(), y)).x(), left, int(line.size()));
        out += line.mid(left, right - left);
        // Each row ends with a break, the last one and empty ones included, so three rows give
        // three breaks.
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TCustomSyntaxMemo::SetSelText(const QString &Value)
{
    // The change the store reports tells where the text went, whatever padding or hooks did.
    FLastInsert = QPoint(-1, 0);
    InsertText(Value);
    // DoTextChanged fills FLastInsert when a change has a positive count. If nothing was inserted,
    // x is still -1 and the selection is left alone.
    if (FLastInsert.x() >= 0 && FLastInsert.y() > 0)
        SetSelection(FLastInsert.x(), FLastInsert.y(), true);
}

// --- options and settings objects ---------------------------------------------------------------

void TCustomSyntaxMemo::SetOptions(TSyntaxMemoOptions Value)
{
    // The bits that differ. FOptions is stored before the follow-up steps, so they already run
    // under the new rules.
    const TSyntaxMemoOptions changed = FOptions ^ Value;
    FOptions = Value;
    if (!FOptions.testFlag(soEnableBlockSel) && FSelectMode == msColumn)
        FSelectMode = msNone;
    // The right margin shapes the layout only while lines wrap, so only then are the line records
    // dropped.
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
    // With a text source attached the setting belongs to the source and reaches the other controls
    // that share it; FReadOnly keeps its value meanwhile.
    if (FTextSource)
        FTextSource->SetReadOnly(Value);
    else
        FReadOnly = Value;
    UpdateCaret();
}

void TCustomSyntaxMemo::SetTabList(TTabList *Value)
{
    // This setter and the three below copy the contents into the control's own object. The caller
    // keeps Value, pointers to the control's object stay good, and null or the object itself is
    // ignored.
    if (!Value || Value == FTabList.get())
        return;
    FTabList->Assign(*Value);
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

// Goes through the setters so that each does its own relayout or repaint. The analyzer is shared
// rather than copied; text, caret and selection are not transferred.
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
    // Set before the store changes: DoTextChanged answers a whole new text with
    // SetCaretPos(FCaretPos), and the old position may not exist there.
    FCaretPos = QPoint(0, 0);
    Lines()->SetTextStr(Value);
    // Undo records address the replaced text; replaying them here would corrupt this one.
    Lines()->ClearUndo();
    EndUpdate();
}

int TCustomSyntaxMemo::GetTextBuffer(QChar *Buffer, int Capacity) const
{
    if (!Buffer || Capacity <= 0)
        return 0;
    const QString &text = Lines()->Text();
    // Capacity includes the closing null: 5 places for "abcdef" take 4 characters plus the null,
    // and 4 is returned.
    const int n = std::min(int(text.size()), Capacity - 1);
    std::copy_n(text.constData(), n, Buffer);
    Buffer[n] = QChar(0);
    return n;
}

// --- visual lines -------------------------------------------------------------------------------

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
    // Below the last line the range is empty and sits at the end of the text.
    if (line >= lines->Count()) {
        Start = End = TextLength();
        return;
    }
    const TLineInfo *info = GetLineInfo(line);
    const int length = lines->LineLength(line);
    Start = sub > 0 ? info->WordBreaks(sub - 1) : 0;
    End = sub < info->LineCount() - 1 ? info->WordBreaks(sub) : length;
    // Keeps 0 <= Start <= End <= length even if the breaks do not fit the line. The line's offset
    // is added only afterwards, as these bounds are columns: 10 to 20 in a line starting at 100
    // becomes 110 to 120.
    Start = std::clamp(Start, 0, length);
    End = std::clamp(End, Start, length);
    const int base = lines->CaretToStr(QPoint(0, line));
    Start += base;
    End += base;
}
