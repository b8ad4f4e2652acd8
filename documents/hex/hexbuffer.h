#pragma once
// The byte block of the hexadecimal editor: one contiguous block whose size is always the
// data's exact length, while its capacity grows geometrically so that a run of insertions does
// not reallocate and copy the whole block each time. Sizes are signed 32-bit: a block of
// 2 GiB or more is refused with EHexTooLarge before anything changes.

#include "platform/core/exception.h"

#include <cstdint>
#include <memory>

class EHexTooLarge : public Exception
{
public:
    EHexTooLarge();
};

class THexByteBuffer
{
public:
    // Largest size the editor accepts (2 GiB - 1).
    static constexpr int64_t MaxSize = INT32_MAX;

    THexByteBuffer() = default;
    THexByteBuffer(const THexByteBuffer &) = delete;
    THexByteBuffer &operator=(const THexByteBuffer &) = delete;

    bool Empty() const { return !FBlock; }
    int Size() const { return FSize; }
    int64_t Capacity() const { return FCapacity; }
    uint8_t *Data() { return FBlock.get(); }
    const uint8_t *Data() const { return FBlock.get(); }
    uint8_t operator[](int i) const { return FBlock[i]; }
    uint8_t &operator[](int i) { return FBlock[i]; }

    // Frees the block (the editor is then empty).
    void Clear();
    // A fresh block of `count` bytes, left uninitialised for the caller to fill; count <= 0
    // frees the block.
    uint8_t *Allocate(int64_t count);
    // Opens a gap of `count` bytes at `pos` and copies `bytes` into it; false when the
    // position or count lies outside the data.
    bool Insert(int pos, const uint8_t *bytes, int count);
    // Removes `count` bytes at `pos`; false when the range is not inside the data.
    bool Delete(int pos, int count);
    // Replaces `removed` bytes at `pos` by `count` new ones, moving the tail only once.
    bool Replace(int pos, int removed, const uint8_t *bytes, int count);

    // Exchanges the contents of two buffers (a load fills a buffer aside, then swaps it in).
    void Swap(THexByteBuffer &other) noexcept
    {
        std::swap(FBlock, other.FBlock);
        std::swap(FSize, other.FSize);
        std::swap(FCapacity, other.FCapacity);
    }

    // Throws EHexTooLarge when `size` cannot be held.
    static void CheckSize(int64_t size);

private:
    void Reserve(int64_t needed);
    void ShrinkTo(int64_t capacity);

    std::unique_ptr<uint8_t[]> FBlock;
    int FSize = 0;
    int64_t FCapacity = 0;
};
