#pragma once
// The undo records of a text, oldest first, in blocks of a fixed size: one command at many
// carets writes a record per caret, and records taken from the general heap one small node at a
// time cost more than the edits themselves. A block is reused when the list runs empty, and
// records dropped from the front (the undo limit) free whole blocks.

#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

enum TTextOperation {
    toInsert = 0,
    toDelete = 1,
    toMoveCursor = 2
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
    ~TUndoList() { clear(); }
    TUndoList(const TUndoList &) = delete;
    TUndoList &operator=(const TUndoList &) = delete;

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const TUndoRec &operator[](size_t I) const { return Slot(I); }
    TUndoRec &operator[](size_t I) { return Slot(I); }
    const TUndoRec &front() const { return Slot(0); }
    const TUndoRec &back() const { return Slot(FSize - 1); }

    void push_back(TUndoRec &&Rec);
    void pop_front();
    void pop_back();
    // Drops the records from index N on.
    void truncate(size_t N);
    void clear();

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TUndoRec;
        using difference_type = std::ptrdiff_t;
        using pointer = const TUndoRec *;
        using reference = const TUndoRec &;

        const_iterator() = default;
        const_iterator(const TUndoList *List, size_t I) : FList(List), FI(I) {}
        reference operator*() const { return (*FList)[FI]; }
        pointer operator->() const { return &(*FList)[FI]; }
        reference operator[](difference_type N) const
        {
            return (*FList)[size_t(difference_type(FI) + N)];
        }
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
        const_iterator &operator--()
        {
            --FI;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator t = *this;
            --FI;
            return t;
        }
        const_iterator &operator+=(difference_type N)
        {
            FI = size_t(difference_type(FI) + N);
            return *this;
        }
        const_iterator &operator-=(difference_type N)
        {
            FI = size_t(difference_type(FI) - N);
            return *this;
        }
        friend const_iterator operator+(const_iterator A, difference_type N) { return A += N; }
        friend const_iterator operator+(difference_type N, const_iterator A) { return A += N; }
        friend const_iterator operator-(const_iterator A, difference_type N) { return A -= N; }
        friend difference_type operator-(const const_iterator &A, const const_iterator &B)
        {
            return difference_type(A.FI) - difference_type(B.FI);
        }
        friend bool operator==(const const_iterator &A, const const_iterator &B)
        {
            return A.FI == B.FI;
        }
        friend auto operator<=>(const const_iterator &A, const const_iterator &B)
        {
            return A.FI <=> B.FI;
        }

    private:
        const TUndoList *FList = nullptr;
        size_t FI = 0;
    };
    using iterator = const_iterator;
    using reverse_iterator = std::reverse_iterator<const_iterator>;
    using const_reverse_iterator = reverse_iterator;
    using value_type = TUndoRec;
    using size_type = size_t;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }
    reverse_iterator rbegin() const { return reverse_iterator(end()); }
    reverse_iterator rend() const { return reverse_iterator(begin()); }

private:
    // Raw room for BlockSize records; records live in it from push_back to their drop.
    struct TBlock
    {
        alignas(TUndoRec) std::byte Room[BlockSize * sizeof(TUndoRec)];
        TUndoRec *At(size_t I) { return reinterpret_cast<TUndoRec *>(Room) + I; }
    };

    TUndoRec &Slot(size_t I) const
    {
        const size_t k = FHead + I;
        return *FBlocks[k / BlockSize]->At(k % BlockSize);
    }

    std::vector<std::unique_ptr<TBlock>> FBlocks;
    std::unique_ptr<TBlock> FSpare; // the last block freed, for the next one needed
    size_t FHead = 0;               // index of the first record in the first block
    size_t FSize = 0;
};
