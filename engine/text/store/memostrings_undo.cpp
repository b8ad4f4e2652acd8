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
    FUndoList.Add(op, aPos, aInsTxt, aDelTxt, MovedCaret, FGroupIndex);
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
