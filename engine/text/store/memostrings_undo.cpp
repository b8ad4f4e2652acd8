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
    FUndoList.erase(FUndoList.end() - FRedoCount, FUndoList.end());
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

void TSyntMemoStrings::TrimUndo()
{
    while (FUndoLimit > 0 && int(FUndoList.size()) > FUndoLimit) {
        FUndoList.pop_front();
        FModified = true; // the saved state can no longer be reached by undo
    }
}

void TSyntMemoStrings::SetUndoLimit(int Value)
{
    TModifiedWatch watch(*this);
    FUndoLimit = Value;
    ClearRedo();
    TrimUndo();
}

void TSyntMemoStrings::AddUndo(
    TTextOperation op, const QString &aInsTxt, const QString &aDelTxt, int aPos, bool MovedCaret)
{
    TModifiedWatch watch(*this);
    ClearRedo();
    FUndoList.push_back(TUndoRec {op, aPos, aInsTxt, aDelTxt, MovedCaret, FGroupIndex});
    TrimUndo();
}

void TSyntMemoStrings::BeginUndoGroup()
{
    if (FGroupUndoCount == 0) {
        const int undoPart = int(FUndoList.size()) - FRedoCount;
        FGroupIndex = undoPart == 0 ? 0 : FUndoList[size_t(undoPart - 1)].GroupIndex + 1;
    }
    ++FGroupUndoCount;
}

void TSyntMemoStrings::EndUndoGroup()
{
    FGroupUndoCount = std::max(FGroupUndoCount - 1, 0);
    if (FGroupUndoCount == 0)
        FGroupIndex = -1;
}
