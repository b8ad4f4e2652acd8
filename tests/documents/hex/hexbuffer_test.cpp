// The byte block: exact size, geometric capacity, and the 2 GiB refusal.

#include "documents/hex/hexbuffer.h"
#include "documents/hex/hexeditorcore.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A device that claims to hold `size` bytes without storing them.
class THugeDevice : public QIODevice
{
public:
    // Opens itself, so the loader receives a readable device whose size is the claimed one.
    explicit THugeDevice(qint64 size) : FSize(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return FSize; }
    bool isSequential() const override { return false; }

protected:
    // Every read fails, so a load can be refused with EHexTooLarge only on the strength of size().
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 FSize;
};

} // namespace

TEST(HexByteBuffer, InsertionsGrowCapacityGeometricallyWhileSizeStaysExact)
{
    THexByteBuffer buffer;
    int reallocations = 0;
    int64_t capacity = buffer.Capacity();
    const uint8_t byte = 0x5A;
    for (int i = 0; i < 100000; ++i) {
        // Inserting at offset 0 moves all the bytes already there, so the loop covers growth and
        // shifting together.
        ASSERT_TRUE(buffer.Insert(0, &byte, 1));
        if (buffer.Capacity() != capacity) {
            ++reallocations;
            capacity = buffer.Capacity();
        }
        ASSERT_EQ(buffer.Size(), i + 1);
    }
    // Growing by half each time needs about log1.5(100000 / 16) blocks, not one per byte.
    EXPECT_LT(reallocations, 30);
    EXPECT_GE(buffer.Capacity(), buffer.Size());
}

TEST(HexByteBuffer, DeleteAndReplaceKeepTheBytesAroundThem)
{
    THexByteBuffer buffer;
    const QByteArray text("0123456789");
    buffer.Insert(0, reinterpret_cast<const uint8_t *>(text.constData()), 10);
    // Takes out "234". The Replace below then swaps the two bytes "15" for three, so the block
    // grows by one, from 7 bytes to 8.
    EXPECT_TRUE(buffer.Delete(2, 3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.Data()), buffer.Size()), "0156789");
    const uint8_t ab[] = {'a', 'b', 'c'};
    EXPECT_TRUE(buffer.Replace(1, 2, ab, 3));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.Data()), buffer.Size()), "0abc6789");
    // Offset 7 is the last byte of 8, so a count of 2 runs one too far. The call is refused whole,
    // not shortened to what is there.
    EXPECT_FALSE(buffer.Delete(7, 2)); // past the end: nothing changes
    EXPECT_FALSE(buffer.Insert(9, ab, 1));
    EXPECT_EQ(buffer.Size(), 8);
    EXPECT_TRUE(buffer.Delete(0, 8));
    EXPECT_TRUE(buffer.Empty());
}

TEST(HexByteBuffer, TwoGibibytesOrMoreAreRefused)
{
    EXPECT_NO_THROW(THexByteBuffer::CheckSize(INT32_MAX));
    // The limit lies between 2147483647, which passes, and 2147483648, which throws.
    EXPECT_THROW(THexByteBuffer::CheckSize(int64_t(1) << 31), EHexTooLarge);

    TKHexEditorCore editor;
    // Existing data makes it visible whether a refused load has already emptied the editor.
    editor.SetData(QByteArray("keep"));
    THugeDevice huge(int64_t(1) << 31);
    try {
        editor.LoadFromStream(huge);
        FAIL() << "a 2 GiB stream was accepted";
    } catch (const EHexTooLarge &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("2 Go")));
    }
    // Refused before anything changed.
    EXPECT_EQ(editor.Data(), QByteArray("keep"));
}
