#pragma once
// The undo records of a text, oldest first. One command at many carets writes a record per
// caret, so a record is kept small: 16 bytes in a block of records, its texts in a table of the
// block where a text equal to the one stored just before is not stored again (every caret typing
// the same character shares one). Fresh memory is what such a command mostly pays for. Records
// are read back as TUndoRec values; records dropped from the front (the undo limit) free whole
// blocks, and a freed block is kept for the next one needed.
//
// A large inserted text is not copied into its record: while the record is in the undo part,
// the text stands in the store at the record's position (the records after it are undone
// first), so the record keeps only its length. Undoing it reads the text out of the store into
// the record (redo needs it); redoing gives it back to the store.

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
    QString InsText; // empty while InsInStore
    QString DelText;
    bool CaretChanged = false; // the caret stood after the changed text
    int GroupIndex = -1;
    int InsInStore = 0; // the inserted text's length while only the store holds it

    int InsLength() const { return InsInStore > 0 ? InsInStore : int(InsText.size()); }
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

    // Inserted texts of this length or more are left in the store.
    static constexpr int InStoreLength = 65536;

    // InsInStore > 0: the inserted text, of that length, is the store's (InsText is not read).
    void Add(TTextOperation Operation, int Position, const QString &InsText, const QString &DelText,
        bool CaretChanged, int GroupIndex, int InsInStore = 0);
    // Record I's inserted text leaves the store (undone): the record keeps Text. And back.
    void KeepInsText(size_t I, const QString &Text);
    void LeaveInsTextInStore(size_t I);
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
    struct TText
    {
        QString Text;
        int InStore = 0; // a length: the text is the store's, not kept here
    };
    struct TBlock
    {
        TSlot Slots[BlockSize]; // written one by one, never cleared
        std::vector<TText> Texts;
    };

    const TSlot &Slot(size_t I) const
    {
        const size_t k = FHead + I;
        return FBlocks[k / BlockSize]->Slots[k % BlockSize];
    }
    const TBlock &BlockOf(size_t I) const { return *FBlocks[(FHead + I) / BlockSize]; }
    TText &InsertedOf(size_t I);
    void DropLastBlock();

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    std::unique_ptr<TBlock> FSpare;
    size_t FHead = 0; // index of the first record in the first block
    size_t FSize = 0;
};
