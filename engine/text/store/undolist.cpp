#include "engine/text/store/undolist.h"

#include <new>
#include <utility>

void TUndoList::push_back(TUndoRec &&Rec)
{
    const size_t k = FHead + FSize;
    if (k == FBlocks.size() * BlockSize) {
        // Default-initialised: the room is written record by record, never cleared first.
        FBlocks.push_back(FSpare ? std::move(FSpare) : std::unique_ptr<TBlock>(new TBlock));
    }
    new (FBlocks[k / BlockSize]->At(k % BlockSize)) TUndoRec(std::move(Rec));
    ++FSize;
}

void TUndoList::pop_front()
{
    Slot(0).~TUndoRec();
    --FSize;
    if (++FHead == BlockSize || FSize == 0) {
        FSpare = std::move(FBlocks.front());
        FBlocks.erase(FBlocks.begin());
        FHead = 0;
        if (FSize == 0)
            FBlocks.clear();
    }
}

void TUndoList::pop_back()
{
    Slot(FSize - 1).~TUndoRec();
    --FSize;
    // A block left without records goes (the first one stays while records come after FHead).
    const size_t used = FHead + FSize;
    const size_t need = FSize == 0 ? 0 : (used + BlockSize - 1) / BlockSize;
    while (FBlocks.size() > need) {
        FSpare = std::move(FBlocks.back());
        FBlocks.pop_back();
    }
    if (FSize == 0)
        FHead = 0;
}

void TUndoList::truncate(size_t N)
{
    while (FSize > N)
        pop_back();
}

void TUndoList::clear()
{
    for (size_t i = 0; i < FSize; ++i)
        Slot(i).~TUndoRec();
    FSize = 0;
    FHead = 0;
    if (!FBlocks.empty() && !FSpare)
        FSpare = std::move(FBlocks.front());
    FBlocks.clear();
}
