// Undo and redo replay the text store's records through the two primitive changes, so a replay
// asks no permission, runs no hooks and writes no records; and the numbered bookmarks.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/memo/settings/animation.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"

// --- undo and redo ----------------------------------------------------------------------------

bool TCustomSyntaxMemo::CanUndo() const
{
    const TSyntMemoStrings *lines = Lines();
    return int(lines->UndoList().size()) - lines->RedoCount() > 0;
}

bool TCustomSyntaxMemo::CanRedo() const
{
    return Lines()->RedoCount() > 0;
}

void TCustomSyntaxMemo::ClearUndo()
{
    Lines()->ClearUndo();
}

void TCustomSyntaxMemo::ClearRedo()
{
    Lines()->ClearRedo();
}

bool TCustomSyntaxMemo::CanGroupUndo(const TUndoRec &Older, const TUndoRec &Newer)
{
    if (Older.Operation != Newer.Operation)
        return false;
    switch (Older.Operation) {
    case toDelete:
        // Repeated Delete keeps the offset; repeated Backspace walks back by what it removed.
        return Older.Position
            == Newer.Position + (Newer.CaretChanged ? int(Older.DelText.size()) : 0);
    case toInsert:
        return Older.Position
            == Newer.Position - (Newer.CaretChanged ? int(Older.InsText.size()) : 0);
    case toMoveCursor:
        break;
    }
    return false;
}

int TCustomSyntaxMemo::UndoStep()
{
    TSyntMemoStrings *lines = Lines();
    const int n = int(lines->UndoList().size()) - lines->RedoCount();
    if (n <= 0)
        return CaretStrPos();
    // A copy: the change notifications run outside code before the count is written.
    const TUndoRec rec = lines->UndoList()[size_t(n - 1)];
    int result = rec.Position;
    switch (rec.Operation) {
    case toInsert:
        if (!rec.InsText.isEmpty())
            DoDeleteText(rec.Position, int(rec.InsText.size()));
        if (!rec.DelText.isEmpty())
            DoInsertText(rec.Position, rec.DelText);
        break;
    case toDelete:
        if (!rec.DelText.isEmpty())
            DoInsertText(rec.Position, rec.DelText);
        break;
    case toMoveCursor:
        break;
    }
    if (rec.Operation != toMoveCursor && rec.CaretChanged)
        result += int(rec.DelText.size());
    lines->SetRedoCount(lines->RedoCount() + 1);
    return result;
}

int TCustomSyntaxMemo::RedoStep()
{
    TSyntMemoStrings *lines = Lines();
    const int k = lines->RedoCount();
    if (k <= 0)
        return CaretStrPos();
    const TUndoRec rec = lines->UndoList()[lines->UndoList().size() - size_t(k)];
    int result = rec.Position;
    switch (rec.Operation) {
    case toInsert:
        if (!rec.DelText.isEmpty())
            DoDeleteText(rec.Position, int(rec.DelText.size()));
        if (!rec.InsText.isEmpty())
            DoInsertText(rec.Position, rec.InsText);
        if (rec.CaretChanged)
            result += int(rec.InsText.size());
        break;
    case toDelete:
        if (!rec.DelText.isEmpty())
            DoDeleteText(rec.Position, int(rec.DelText.size()));
        break;
    case toMoveCursor:
        break;
    }
    lines->SetRedoCount(k - 1);
    return result;
}

void TCustomSyntaxMemo::Undo()
{
    if (!CanUndo())
        return;
    TUpdateBracket update(*this);
    TSyntMemoStrings *lines = Lines();
    const auto &list = lines->UndoList();
    const bool chain = FOptions.testFlag(soGroupUndo);
    int v = CaretStrPos();
    bool together = false;
    do {
        const int n = int(list.size()) - lines->RedoCount();
        together = false;
        if (n - 1 > 0) {
            const TUndoRec &older = list[size_t(n - 2)];
            const TUndoRec &newer = list[size_t(n - 1)];
            together
                = older.GroupIndex == newer.GroupIndex || (chain && CanGroupUndo(older, newer));
        }
        if (n - 1 >= 0)
            v = UndoStep();
    } while (together);
    SetCaretStrPos(v);
}

void TCustomSyntaxMemo::Redo()
{
    if (!CanRedo())
        return;
    TUpdateBracket update(*this);
    TSyntMemoStrings *lines = Lines();
    const auto &list = lines->UndoList();
    const bool chain = FOptions.testFlag(soGroupRedo);
    int v = CaretStrPos();
    bool together = false;
    do {
        const int k = lines->RedoCount();
        together = false;
        if (k >= 2) {
            const size_t next = list.size() - size_t(k);
            const TUndoRec &rec = list[next];
            const TUndoRec &after = list[next + 1];
            together = rec.GroupIndex == after.GroupIndex || (chain && CanGroupUndo(rec, after));
        }
        if (k > 0)
            v = RedoStep();
    } while (together);
    SetCaretStrPos(v);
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
