// Undo and redo: the text store replays its own records (no permission asked, no hooks run, no
// records written); the control puts the caret where the replay says. And the numbered bookmarks.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"

// --- undo and redo ----------------------------------------------------------------------------

bool TCustomSyntaxMemo::CanUndo() const
{
    return Lines()->CanUndo();
}

bool TCustomSyntaxMemo::CanRedo() const
{
    return Lines()->CanRedo();
}

void TCustomSyntaxMemo::ClearUndo()
{
    Lines()->ClearUndo();
}

void TCustomSyntaxMemo::ClearRedo()
{
    Lines()->ClearRedo();
}

void TCustomSyntaxMemo::Undo()
{
    if (!CanUndo())
        return;
    TUpdateBracket update(*this);
    FExternCaretChange = false;
    SetCaretStrPos(Lines()->Undo(FOptions.testFlag(soGroupUndo)));
}

void TCustomSyntaxMemo::Redo()
{
    if (!CanRedo())
        return;
    TUpdateBracket update(*this);
    FExternCaretChange = false;
    SetCaretStrPos(Lines()->Redo(FOptions.testFlag(soGroupRedo)));
}

// --- bookmarks --------------------------------------------------------------------------------

TBookmark *TCustomSyntaxMemo::FindBookmark(int Index) const
{
    for (int i = 0; i < FBookmarks->Count(); ++i)
        if (FBookmarks->Items(i)->BmIndex() == Index)
            return FBookmarks->Items(i);
    return nullptr;
}

void TCustomSyntaxMemo::ClearBookmarks()
{
    FBookmarks->Clear();
    InvalidateGutter();
}

int TCustomSyntaxMemo::GetBookmark(int Index) const
{
    const TBookmark *b = FindBookmark(Index);
    return b ? b->Position() : -1;
}

void TCustomSyntaxMemo::SetBookmark(int Index, int Value)
{
    TBookmark *b = FindBookmark(Index);
    if (Value == -1) {
        if (b)
            FBookmarks->Delete(b->Index());
        return;
    }
    if (b) {
        b->SetPosition(Value);
    } else {
        b = FBookmarks->Add();
        b->SetBmIndex(Index);
        b->SetPosition(Value);
        b->SetAllowDelete(true);
        bool accept = true;
        if (OnSetBookmark)
            OnSetBookmark(this, b, accept);
        if (!accept) {
            FBookmarks->Delete(b->Index());
            return;
        }
    }
    Invalidate();
}

void TCustomSyntaxMemo::GotoBookmark(int Index)
{
    const TBookmark *b = FindBookmark(Index);
    if (!b)
        return;
    SetCaretStrPos(b->Position());
    AnimateCaret(FAnimation->BookmarkAnim());
}

void TCustomSyntaxMemo::ToggleBookmark(int Index)
{
    TBookmark *b = FindBookmark(Index);
    const int caret = CaretStrPos();
    if (!b) {
        SetBookmark(Index, caret);
        return;
    }
    if (Lines()->StrToCaret(b->Position()).y() == FCaretPos.y()) {
        bool allow = true;
        if (OnDeleteBookmark)
            OnDeleteBookmark(this, b, allow);
        if (allow)
            FBookmarks->Delete(b->Index());
        else
            b->SetPosition(caret);
    } else {
        b->SetPosition(caret);
    }
    Invalidate();
}

int TCustomSyntaxMemo::BookmarkForLine(int Line) const
{
    for (int i = 0; i < FBookmarks->Count(); ++i) {
        const TBookmark *b = FBookmarks->Items(i);
        if (b->Line() == Line)
            return b->BmIndex();
    }
    return -1;
}
