/*
 * Records editing changes in a list where FIndex marks the newest valid item and -1 means none.
 * AddChange writes just above FIndex, PeekItem steps down without removing anything, and PokeItem
 * or Advance steps up again. FModifiedIndex holds the value FIndex had at the last save, so the
 * modified state follows from the items between the two. Dropping old items shifts both indices
 * together.
 */
#include "documents/hex/hexchangelist.h"

#include "documents/hex/hexeditorcore.h"

#include <algorithm>

TKHexEditorChangeReason OppositeChangeReason(TKHexEditorChangeReason reason)
{
    switch (reason) {
    case crDeleteChar:
        return crInsertChar;
    case crDeleteDigits:
        return crInsertDigits;
    case crDeleteString:
        return crInsertString;
    case crInsertChar:
        return crDeleteChar;
    case crInsertDigits:
        return crDeleteDigits;
    case crInsertString:
        return crDeleteString;
    case crCaretPos:
        break;
    }
    return crCaretPos;
}

TKHexEditorChangeList::TKHexEditorChangeList(
    TKHexEditorCore *editor, TKHexEditorChangeList *redoList)
    : FEditor(editor), FRedoList(redoList)
{}

void TKHexEditorChangeList::AddChange(
    TKHexEditorChangeReason itemReason, const QByteArray &data, bool inserted, bool force)
{
    // A run of caret moves keeps only its first position.
    if (itemReason == crCaretPos && !force && FIndex >= 0
        && FItems[size_t(FIndex)]->ItemReason == crCaretPos)
        return;
    // Makes room before the new item is placed: with a limit of 1000 and FIndex at 999, one item
    // goes, FIndex falls to 998 and the new item takes slot 999.
    if (FIndex >= FLimit - 1)
        DropOldest(FIndex - FLimit + 2);
    ++FIndex;
    // The slot reused here may be the saved state; once overwritten it cannot come back.
    if (FIndex <= FModifiedIndex)
        FSavedLost = true;
    if (size_t(FIndex) == FItems.size())
        FItems.push_back(std::make_unique<TKHexEditorChangeItem>());
    TKHexEditorChangeItem &item = *FItems[size_t(FIndex)];
    // Group 0 marks an item that belongs to no group, which is why BeginGroup skips 0 when the
    // counter wraps.
    if (FGroupUseLock > 0) {
        item.Group = FGroup;
        item.GroupReason = FGroupReason;
    } else {
        item.Group = 0;
        item.GroupReason = itemReason;
    }
    item.ItemReason = itemReason;
    // The area and selection are those at the moment of the call, so the caller's order of
    // recording and moving the selection matters.
    item.EditArea = FEditor ? FEditor->EditArea() : eaNone;
    item.SelEnd = FEditor ? FEditor->SelEnd() : TKHexEditorSelection {};
    item.SelStart = FEditor ? FEditor->SelStart() : TKHexEditorSelection {};
    item.Data = data;
    item.Inserted = inserted;
    if (FRedoList)
        FRedoList->Clear();
    if (OnChange)
        OnChange(this, itemReason);
}

void TKHexEditorChangeList::BeginGroup(TKHexEditorChangeReason groupReason)
{
    // Only the outermost call starts a group; nested calls join it and their reason is ignored.
    // Each needs its own EndGroup.
    if (FGroupUseLock == 0) {
        FGroupReason = groupReason;
        ++FGroup;
        if (FGroup == 0)
            FGroup = 1;
    }
    ++FGroupUseLock;
}

void TKHexEditorChangeList::EndGroup()
{
    if (FGroupUseLock > 0)
        --FGroupUseLock;
}

void TKHexEditorChangeList::SetGroupData(uint32_t group, TKHexEditorChangeReason groupReason)
{
    FGroup = group;
    FGroupReason = groupReason;
    // Set to 1, not incremented: whatever was open before, one EndGroup closes the group.
    FGroupUseLock = 1;
}

TKHexEditorChangeItem *TKHexEditorChangeList::PeekItem()
{
    if (FIndex < 0)
        return nullptr;
    // The item stays owned by the list. The pointer holds until the item is dropped or cleared,
    // but a later AddChange may overwrite its contents.
    return FItems[size_t(FIndex--)].get();
}

void TKHexEditorChangeList::PokeItem()
{
    if (FIndex + 1 < int(FItems.size()))
        ++FIndex;
}

void TKHexEditorChangeList::Advance()
{
    if (FIndex + 1 < int(FItems.size()))
        ++FIndex;
}

void TKHexEditorChangeList::Clear()
{
    // An open group is left alone, so changes recorded after this still join it.
    FItems.clear();
    FIndex = -1;
    FModifiedIndex = -1;
    FSavedLost = false;
}

void TKHexEditorChangeList::SetModified(bool value)
{
    // Only false has an effect; a list becomes modified through its items, not by request.
    if (value)
        return;
    FModifiedIndex = FIndex;
    FSavedLost = false;
}

bool TKHexEditorChangeList::Modified() const
{
    if (FSavedLost)
        return true;
    // Items between the saved point and the current one, in either direction, changed data.
    const int lo = std::min(FIndex, FModifiedIndex) + 1;
    // Saved at 4 and now at 6, items 5 and 6 are checked; undone to 2 instead, items 3 and 4.
    // Caret moves alone do not count as a modification.
    const int hi = std::max(FIndex, FModifiedIndex);
    for (int i = lo; i <= hi && i < int(FItems.size()); ++i)
        if (FItems[size_t(i)]->ItemReason != crCaretPos)
            return true;
    return false;
}

void TKHexEditorChangeList::SetLimit(int value)
{
    value = std::clamp(value, MinLimit, MaxLimit);
    if (value == FLimit)
        return;
    FLimit = value;
    if (int(FItems.size()) > FLimit)
        DropOldest(int(FItems.size()) - FLimit);
}

void TKHexEditorChangeList::DropOldest(int count)
{
    count = std::min(count, int(FItems.size()));
    if (count <= 0)
        return;
    FItems.erase(FItems.begin(), FItems.begin() + count);
    FIndex = std::max(FIndex - count, -1);
    // A saved index of 0 with one item dropped becomes -1, the state before the oldest item left,
    // still reachable by undo. A saved index already at -1 would become -2, a state no undo can
    // reach.
    if (FModifiedIndex - count < -1)
        FSavedLost = true;
    FModifiedIndex = std::max(FModifiedIndex - count, -1);
}
