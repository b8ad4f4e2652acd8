/*
 * Holds the bytes and carries out every edit as one replacement: insertion removes nothing,
 * deletion adds nothing. Replace checks the range, makes room, moves the tail, copies the new
 * bytes, then gives memory back if much is unused. Block, size and capacity change together, and
 * an emptied buffer has no block at all.
 */
#include "documents/hex/hexbuffer.h"

#include <algorithm>
#include <cstring>

EHexTooLarge::EHexTooLarge()
    : Exception(QStringLiteral("Les données sont trop volumineuses pour l'éditeur hexadécimal "
                               "(2 Go au plus)."))
{}

void THexByteBuffer::CheckSize(int64_t size)
{
    if (size > MaxSize)
        throw EHexTooLarge();
}

void THexByteBuffer::Clear()
{
    FBlock.reset();
    FSize = 0;
    FCapacity = 0;
}

uint8_t *THexByteBuffer::Allocate(int64_t count)
{
    // Checked before Clear, so a refused size leaves the current data in place.
    CheckSize(count);
    Clear();
    if (count <= 0)
        return nullptr;
    FBlock.reset(new uint8_t[size_t(count)]);
    FSize = int(count);
    FCapacity = count;
    return FBlock.get();
}

void THexByteBuffer::Reserve(int64_t needed)
{
    CheckSize(needed);
    if (needed <= FCapacity)
        return;
    // Grow by half again, so n insertions cost O(n) copies in all.
    const int64_t grown = std::min<int64_t>(MaxSize, FCapacity + FCapacity / 2);
    // From a capacity of 100, a need of 101 gives 150; the first byte put into an empty buffer
    // gives 16.
    const int64_t capacity = std::max<int64_t>({needed, grown, 16});
    std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(capacity)]);
    if (FSize > 0)
        std::memcpy(block.get(), FBlock.get(), size_t(FSize));
    FBlock = std::move(block);
    FCapacity = capacity;
}

void THexByteBuffer::ShrinkTo(int64_t capacity)
{
    // `capacity` must be at least FSize, as the copy takes all the data.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(capacity)]);
    std::memcpy(block.get(), FBlock.get(), size_t(FSize));
    FBlock = std::move(block);
    FCapacity = capacity;
}

bool THexByteBuffer::Insert(int pos, const uint8_t *bytes, int count)
{
    return Replace(pos, 0, bytes, count);
}

bool THexByteBuffer::Delete(int pos, int count)
{
    if (count <= 0)
        return false;
    return Replace(pos, count, nullptr, 0);
}

bool THexByteBuffer::Replace(int pos, int removed, const uint8_t *bytes, int count)
{
    // The sum is made in 64 bits, since two large ints could overflow.
    if (pos < 0 || removed < 0 || count < 0 || int64_t(pos) + removed > FSize)
        return false;
    if (removed == 0 && count == 0)
        return false;
    const int64_t newSize = int64_t(FSize) - removed + count;
    // May throw, so it comes before any byte moves. It may also free the old block, so `bytes`
    // must not point into this buffer.
    Reserve(newSize);
    const int tail = FSize - pos - removed;
    // The two ranges can overlap, hence memmove. With 10 bytes, replacing 3 at position 2 by 5
    // moves the last 5 from offset 5 to 7.
    if (tail > 0 && removed != count)
        std::memmove(FBlock.get() + pos + count, FBlock.get() + pos + removed, size_t(tail));
    if (count > 0)
        std::memcpy(FBlock.get() + pos, bytes, size_t(count));
    FSize = int(newSize);
    // Shrinking below a quarter but to one and a half times the size leaves room on both sides, so
    // small edits do not reallocate back and forth. Capacity 8000 with 1999 bytes left becomes
    // 2998.
    if (FSize == 0)
        Clear();
    else if (FCapacity > 4096 && FSize < FCapacity / 4)
        ShrinkTo(FSize + FSize / 2);
    return true;
}
