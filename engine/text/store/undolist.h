#pragma once
// The undo records of a text, oldest first. One command at many carets writes a record per
// caret, so a record is kept small: 16 bytes in a block of records, its texts in a table of the
// block where a text equal to the one stored just before is not stored again (every caret typing
// the same character shares one). Fresh memory is what such a command mostly pays for. Records
// are read back as TUndoRec values; records dropped from the front (the undo limit) free whole
// blocks, and a freed block is kept for the next one needed.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

enum TTextOperation {
    toInsert = 0,
    toDelete = 1,
    toMoveCursor = 2
};

// How an edit goes into the undo list: not at all, or as a record saying whether the caret
// stood after the changed text (typing, Backspace) or before it (Delete).
enum TEditUndo : uint8_t {
    euNone = 0,
    euCaretBefore = 1,
    euCaretAfter = 2
};

struct TUndoRec
{
    TTextOperation Operation = toInsert;
    int Position = 0;
    QString InsText;
    QString DelText;
    bool CaretChanged = false; // the caret stood after the changed text
    int GroupIndex = -1;
};

class TUndoList
{
public:
    static constexpr size_t BlockSize = 2048;

    TUndoList() = default;
    ~TUndoList() = default;
    TUndoList(const TUndoList &) = delete;
    TUndoList &operator=(const TUndoList &) = delete;

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TUndoRec operator[](size_t I) const;
    TUndoRec front() const { return (*this)[0]; }
    TUndoRec back() const { return (*this)[FSize - 1]; }
    int GroupIndexAt(size_t I) const { return Slot(I).GroupIndex; }

    void Add(TTextOperation Operation, int Position, const QString &InsText, const QString &DelText,
        bool CaretChanged, int GroupIndex);
    void push_back(const TUndoRec &Rec)
    {
        Add(Rec.Operation, Rec.Position, Rec.InsText, Rec.DelText, Rec.CaretChanged,
            Rec.GroupIndex);
    }
    void pop_front();
    void pop_back();
    // Drops the records from index N on.
    void truncate(size_t N);
    void clear();

    // Reads records by value.
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TUndoRec;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TUndoRec;

        const_iterator() = default;
        const_iterator(const TUndoList *List, size_t I) : FList(List), FI(I) {}
        TUndoRec operator*() const { return (*FList)[FI]; }
        const_iterator &operator++()
        {
            ++FI;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator t = *this;
            ++FI;
            return t;
        }
        friend bool operator==(const const_iterator &A, const const_iterator &B)
        {
            return A.FI == B.FI;
        }

    private:
        const TUndoList *FList = nullptr;
        size_t FI = 0;
    };
    using iterator = const_iterator;
    using value_type = TUndoRec;
    using size_type = size_t;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }

private:
    static constexpr uint16_t NoText = 0xFFFF;
    struct TSlot
    {
        int Position;
        int GroupIndex;
        uint16_t Ins, Del; // indexes into the block's texts, NoText for an empty text
        uint16_t TextsEnd; // the block's text count once this record was added
        uint8_t Operation;
        bool CaretChanged;
    };
    static_assert(sizeof(TSlot) == 16);
    struct TBlock
    {
        TSlot Slots[BlockSize]; // written one by one, never cleared
        std::vector<QString> Texts;
    };

    const TSlot &Slot(size_t I) const
    {
        const size_t k = FHead + I;
        return FBlocks[k / BlockSize]->Slots[k % BlockSize];
    }
    const TBlock &BlockOf(size_t I) const { return *FBlocks[(FHead + I) / BlockSize]; }
    void DropLastBlock();

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    std::unique_ptr<TBlock> FSpare;
    size_t FHead = 0; // index of the first record in the first block
    size_t FSize = 0;
};
