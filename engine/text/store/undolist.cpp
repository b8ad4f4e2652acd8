#include "engine/text/store/undolist.h"

#include <utility>

namespace {

// Equal texts are one text to undo; a shared one is recognised without reading it.
bool SameText(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return false;
    // Characters are compared up to 16, so a longer equal text in another buffer is simply stored
    // again.
    return A.constData() == B.constData() || (A.size() <= 16 && A == B);
}

} // namespace

TUndoRec TUndoList::operator[](size_t I) const
{
    const TSlot &s = Slot(I);
    const TBlock &b = BlockOf(I);
    TUndoRec r;
    r.Operation = TTextOperation(s.Operation);
    r.Position = s.Position;
    if (s.Ins != NoText) {
        r.InsText = b.Texts[s.Ins].Text;
        r.InsInStore = b.Texts[s.Ins].InStore;
    }
    if (s.Del != NoText)
        r.DelText = b.Texts[s.Del].Text;
    r.CaretChanged = s.CaretChanged;
    r.GroupIndex = s.GroupIndex;
    return r;
}

void TUndoList::Add(TTextOperation Operation, int Position, const QString &InsText,
    const QString &DelText, bool CaretChanged, int GroupIndex, int InsInStore)
{
    const size_t k = FHead + FSize;
    // With FHead 2000 and FSize 48, k is 2048: the one block is full and the record takes slot 0
    // of a new one.
    if (k == FBlocks.size() * BlockSize) {
        // Default-initialised: the slots are written one by one, never cleared first.
        FBlocks.push_back(FSpare ? std::move(FSpare) : std::unique_ptr<TBlock>(new TBlock));
        FBlocks.back()->Texts.clear();
    }
    TBlock &b = *FBlocks[k / BlockSize];
    const auto text = [&b](const QString &S) -> uint16_t {
        if (S.isEmpty())
            return NoText;
        // An in-store entry is not shared, because KeepInsText rewrites it in place and would
        // change the other record too.
        if (b.Texts.empty() || b.Texts.back().InStore > 0 || !SameText(b.Texts.back().Text, S))
            b.Texts.push_back({S, 0});
        return uint16_t(b.Texts.size() - 1);
    };
    TSlot &s = b.Slots[k % BlockSize];
    s.Position = Position;
    s.GroupIndex = GroupIndex;
    if (InsInStore > 0) {
        b.Texts.push_back({QString(), InsInStore});
        s.Ins = uint16_t(b.Texts.size() - 1);
    } else {
        s.Ins = text(InsText);
    }
    s.Del = text(DelText);
    s.TextsEnd = uint16_t(b.Texts.size());
    s.Operation = uint8_t(Operation);
    s.CaretChanged = CaretChanged;
    ++FSize;
}

TUndoList::TText &TUndoList::InsertedOf(size_t I)
{
    const size_t k = FHead + I;
    TBlock &b = *FBlocks[k / BlockSize];
    return b.Texts[b.Slots[k % BlockSize].Ins];
}

void TUndoList::KeepInsText(size_t I, const QString &Text)
{
    InsertedOf(I) = {Text, 0};
}

void TUndoList::LeaveInsTextInStore(size_t I)
{
    TText &text = InsertedOf(I);
    text = {QString(), int(text.Text.size())};
}

void TUndoList::DropLastBlock()
{
    FSpare = std::move(FBlocks.back());
    FBlocks.pop_back();
    FSpare->Texts.clear();
}

void TUndoList::pop_front()
{
    --FSize;
    if (++FHead == BlockSize || FSize == 0) {
        // The first block has no record left: it goes, with its texts.
        FSpare = std::move(FBlocks.front());
        FBlocks.erase(FBlocks.begin());
        FSpare->Texts.clear();
        FHead = 0;
    }
}

void TUndoList::pop_back()
{
    --FSize;
    // No earlier record is left to give a TextsEnd, and FHead must restart at 0.
    if (FSize == 0) {
        clear();
        return;
    }
    const size_t used = FHead + FSize; // slots in use, from the first block's start
    // With two blocks, used = 2048 drops the second and 2049 keeps it, so the last block holds
    // record FSize - 1.
    while (FBlocks.size() * BlockSize >= used + BlockSize)
        DropLastBlock();
    // The texts of the dropped record (and only those) go with it.
    FBlocks.back()->Texts.resize(Slot(FSize - 1).TextsEnd);
}

void TUndoList::truncate(size_t N)
{
    while (FSize > N)
        pop_back();
}

void TUndoList::clear()
{
    // Each dropped block replaces the spare, so one block's memory is kept.
    while (!FBlocks.empty())
        DropLastBlock();
    FSize = 0;
    FHead = 0;
}
