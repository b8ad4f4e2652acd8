#pragma once
// The undo and redo lists of the hexadecimal editor. Each list keeps change items up to a
// limit; items after FIndex stay for redo until a new change overwrites them. The undo list
// empties the redo list whenever a change is recorded, and marks the saved point that
// Modified is measured from.

#include "documents/hex/hexeditortypes.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class TKHexEditorCore;

enum TKHexEditorChangeReason : uint8_t {
    crCaretPos,
    crDeleteChar,
    crDeleteDigits,
    crDeleteString,
    crInsertChar,
    crInsertDigits,
    crInsertString,
};

TKHexEditorChangeReason OppositeChangeReason(TKHexEditorChangeReason reason);

struct TKHexEditorChangeItem
{
    QByteArray Data;
    TKHexEditorArea EditArea = eaNone;
    uint32_t Group = 0;
    TKHexEditorChangeReason GroupReason = crCaretPos;
    bool Inserted = false;
    TKHexEditorChangeReason ItemReason = crCaretPos;
    TKHexEditorSelection SelEnd;
    TKHexEditorSelection SelStart;
};

class TKHexEditorChangeList
{
public:
    using TKHexEditorUndoChangeEvent
        = std::function<void(TKHexEditorChangeList *sender, TKHexEditorChangeReason reason)>;

    static constexpr int MinLimit = 100;
    static constexpr int MaxLimit = 10000;

    TKHexEditorChangeList(TKHexEditorCore *editor, TKHexEditorChangeList *redoList);
    TKHexEditorChangeList(const TKHexEditorChangeList &) = delete;
    TKHexEditorChangeList &operator=(const TKHexEditorChangeList &) = delete;

    void AddChange(TKHexEditorChangeReason itemReason, const QByteArray &data = {},
        bool inserted = true, bool force = false);
    void BeginGroup(TKHexEditorChangeReason groupReason);
    void EndGroup();
    void SetGroupData(uint32_t group, TKHexEditorChangeReason groupReason);
    bool CanPeek() const { return FIndex >= 0; }
    // The newest valid item; FIndex moves below it. Null when none.
    TKHexEditorChangeItem *PeekItem();
    // Gives the item last peeked back.
    void PokeItem();
    void Clear();
    // Marks the current state as saved.
    void SetModified(bool value);
    bool Modified() const;

    int Limit() const { return FLimit; }
    void SetLimit(int value);
    int Count() const { return int(FItems.size()); }
    int Index() const { return FIndex; }
    int GroupUseLock() const { return FGroupUseLock; }
    const TKHexEditorChangeItem &Item(int i) const { return *FItems[size_t(i)]; }
    // Makes the next item valid again without recording it (redo on the undo list).
    void Advance();

    TKHexEditorUndoChangeEvent OnChange;

private:
    void DropOldest(int count);

    TKHexEditorCore *FEditor;
    TKHexEditorChangeList *FRedoList;
    std::vector<std::unique_ptr<TKHexEditorChangeItem>> FItems;
    uint32_t FGroup = 0;
    int FGroupUseLock = 0;
    TKHexEditorChangeReason FGroupReason = crCaretPos;
    int FIndex = -1;
    int FModifiedIndex = -1;
    int FLimit = 1000;
    // The saved state can no longer be reached by undo or redo.
    bool FSavedLost = false;
};

// Keeps an undo group open for one editing command, whatever way the command ends.
class THexChangeGroupGuard
{
public:
    THexChangeGroupGuard(TKHexEditorChangeList &list, TKHexEditorChangeReason reason) : FList(list)
    {
        FList.BeginGroup(reason);
    }
    ~THexChangeGroupGuard() { FList.EndGroup(); }
    THexChangeGroupGuard(const THexChangeGroupGuard &) = delete;
    THexChangeGroupGuard &operator=(const THexChangeGroupGuard &) = delete;

private:
    TKHexEditorChangeList &FList;
};
