// The undo list of the text store: records, groups, the limit and the modified state.
#include "engine/text/store/memostrings.h"

// Fires OnModifiedChanged once, when Modified differs at the end of a public operation.
class TModifiedWatch
{
public:
    explicit TModifiedWatch(TSyntMemoStrings &S) : FS(S), FWas(S.Modified()) {}
    ~TModifiedWatch()
    {
        if (FS.Modified() != FWas && FS.OnModifiedChanged)
            FS.OnModifiedChanged(&FS);
    }
    TModifiedWatch(const TModifiedWatch &) = delete;
    TModifiedWatch &operator=(const TModifiedWatch &) = delete;

private:
    TSyntMemoStrings &FS;
    bool FWas;
};

bool TSyntMemoStrings::Modified() const
{
    return FModified || int(FUndoList.size()) - FRedoCount != FUndoCountAfterSave;
}

void TSyntMemoStrings::SetModified(bool Value)
{
    TModifiedWatch watch(*this);
    if (Value) {
        FModified = true;
        return;
    }
    FModified = false;
    FUndoList.clear();
    FRedoCount = 0;
    FUndoCountAfterSave = 0;
    SaveLineStates();
}

void TSyntMemoStrings::SaveUndoState()
{
    TModifiedWatch watch(*this);
    FUndoCountAfterSave = int(FUndoList.size()) - FRedoCount;
    FModified = false;
}

void TSyntMemoStrings::ClearUndo()
{
    TModifiedWatch watch(*this);
    FUndoList.clear();
    FRedoCount = 0;
    FUndoCountAfterSave = 0;
}

void TSyntMemoStrings::ClearRedo()
{
    TModifiedWatch watch(*this);
    if (FRedoCount <= 0)
        return;
    FUndoList.truncate(FUndoList.size() - size_t(FRedoCount));
    FRedoCount = 0;
    if (FUndoCountAfterSave > int(FUndoList.size())) {
        // The saved state lay in the dropped redo part: no undo can bring it back.
        FUndoCountAfterSave = 0;
        FModified = true;
    }
}

void TSyntMemoStrings::SetRedoCount(int Value)
{
    TModifiedWatch watch(*this);
    FRedoCount = std::clamp(Value, 0, int(FUndoList.size()));
}

// Drops whole groups from the front, never the last Keep records: a group cut in two would
// undo only part of one change. The newest group stays even above the limit, so a change
// larger than the limit can still be undone until the next one.
void TSyntMemoStrings::TrimUndo(int Keep)
{
    auto over = [&] {
        return FUndoLimit > 0 && int(FUndoList.size()) > FUndoLimit && int(FUndoList.size()) > Keep;
    };
    while (over()) {
        const int group = FUndoList.GroupIndexAt(0);
        do {
            FUndoList.pop_front();
            FModified = true; // the saved state can no longer be reached by undo
        } while (group != -1 && int(FUndoList.size()) > Keep && FUndoList.GroupIndexAt(0) == group);
    }
}

int TSyntMemoStrings::OpenGroupRecords() const
{
    if (FGroupIndex == -1)
        return 0;
    size_t i = FUndoList.size();
    while (i > 0 && FUndoList.GroupIndexAt(i - 1) == FGroupIndex)
        --i;
    return int(FUndoList.size() - i);
}

void TSyntMemoStrings::SetUndoLimit(int Value)
{
    TModifiedWatch watch(*this);
    FUndoLimit = Value;
    ClearRedo();
    TrimUndo(OpenGroupRecords());
}

void TSyntMemoStrings::AddUndo(
    TTextOperation op, const QString &aInsTxt, const QString &aDelTxt, int aPos, bool MovedCaret)
{
    TModifiedWatch watch(*this);
    ClearRedo();
    // The caller inserts the text at aPos right after this record.
    const bool inStore = aInsTxt.size() >= TUndoList::InStoreLength;
    FUndoList.Add(op, aPos, inStore ? QString() : aInsTxt, aDelTxt, MovedCaret, FGroupIndex,
        inStore ? int(aInsTxt.size()) : 0);
    if (FGroupUndoCount == 0)
        TrimUndo(); // a group is trimmed when it closes
}

void TSyntMemoStrings::BeginUndoGroup()
{
    if (FGroupUndoCount == 0) {
        const int undoPart = int(FUndoList.size()) - FRedoCount;
        FGroupIndex = undoPart == 0 ? 0 : FUndoList.GroupIndexAt(size_t(undoPart - 1)) + 1;
    }
    ++FGroupUndoCount;
}

void TSyntMemoStrings::EndUndoGroup()
{
    TModifiedWatch watch(*this);
    FGroupUndoCount = std::max(FGroupUndoCount - 1, 0);
    if (FGroupUndoCount == 0) {
        const int keep = OpenGroupRecords();
        FGroupIndex = -1;
        if (keep > 0) // a group that recorded nothing leaves the list as it was
            TrimUndo(keep);
    }
}

// --- replay ---------------------------------------------------------------------------------

bool TSyntMemoStrings::Continues(const TUndoRec &Older, const TUndoRec &Newer)
{
    if (Older.Operation != Newer.Operation)
        return false;
    switch (Older.Operation) {
    case toDelete:
        // Repeated Delete keeps the offset; repeated Backspace walks back by what it removed.
        return Older.Position
            == Newer.Position + (Newer.CaretChanged ? int(Older.DelText.size()) : 0);
    case toInsert:
        return Older.Position == Newer.Position - (Newer.CaretChanged ? Older.InsLength() : 0);
    case toMoveCursor:
        break;
    }
    return false;
}

int TSyntMemoStrings::UndoRecord()
{
    const int n = int(FUndoList.size()) - FRedoCount;
    // A copy: the change notifications run outside code before the count is written.
    const TUndoRec rec = FUndoList[size_t(n - 1)];
    int result = rec.Position;
    switch (rec.Operation) {
    case toInsert:
        if (rec.InsInStore > 0)
            FUndoList.KeepInsText(size_t(n - 1), Mid(rec.Position, rec.InsInStore));
        if (rec.InsLength() > 0)
            DeleteRaw(rec.Position, rec.InsLength());
        if (!rec.DelText.isEmpty())
            InsertRaw(rec.DelText, rec.Position);
        break;
    case toDelete:
        if (!rec.DelText.isEmpty())
            InsertRaw(rec.DelText, rec.Position);
        break;
    case toMoveCursor:
        break;
    }
    if (rec.Operation != toMoveCursor && rec.CaretChanged)
        result += int(rec.DelText.size());
    SetRedoCount(FRedoCount + 1);
    return result;
}

int TSyntMemoStrings::RedoRecord()
{
    const int k = FRedoCount;
    const TUndoRec rec = FUndoList[FUndoList.size() - size_t(k)];
    int result = rec.Position;
    switch (rec.Operation) {
    case toInsert:
        if (!rec.DelText.isEmpty())
            DeleteRaw(rec.Position, int(rec.DelText.size()));
        if (!rec.InsText.isEmpty())
            InsertRaw(rec.InsText, rec.Position);
        if (rec.InsText.size() >= TUndoList::InStoreLength)
            FUndoList.LeaveInsTextInStore(FUndoList.size() - size_t(k));
        if (rec.CaretChanged)
            result += int(rec.InsText.size());
        break;
    case toDelete:
        if (!rec.DelText.isEmpty())
            DeleteRaw(rec.Position, int(rec.DelText.size()));
        break;
    case toMoveCursor:
        break;
    }
    SetRedoCount(k - 1);
    return result;
}

int TSyntMemoStrings::Undo(bool ChainTyping)
{
    int caret = -1;
    bool together = false;
    do {
        const int n = int(FUndoList.size()) - FRedoCount;
        if (n <= 0)
            break;
        together = false;
        if (n >= 2) {
            const TUndoRec older = FUndoList[size_t(n - 2)];
            const TUndoRec newer = FUndoList[size_t(n - 1)];
            together
                = older.GroupIndex == newer.GroupIndex || (ChainTyping && Continues(older, newer));
        }
        caret = UndoRecord();
    } while (together);
    return caret;
}

int TSyntMemoStrings::Redo(bool ChainTyping)
{
    int caret = -1;
    bool together = false;
    do {
        const int k = FRedoCount;
        if (k <= 0)
            break;
        together = false;
        if (k >= 2) {
            const size_t next = FUndoList.size() - size_t(k);
            const TUndoRec rec = FUndoList[next];
            const TUndoRec after = FUndoList[next + 1];
            together = rec.GroupIndex == after.GroupIndex || (ChainTyping && Continues(rec, after));
        }
        caret = RedoRecord();
    } while (together);
    return caret;
}
