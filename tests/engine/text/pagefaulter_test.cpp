#include "engine/text/syntax/pagefaulter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MB = size_t(1) << 20;

// A fresh anonymous mapping: none of its pages exist before a fault.
class TMapping
{
public:
    explicit TMapping(size_t Size) : FSize(Size)
    {
        FData = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~TMapping() { munmap(FData, FSize); }
    void *Data() const { return FData; }
    // Resident pages among the first Bytes bytes.
    size_t ResidentPages(size_t Bytes) const
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> flags((Bytes + page - 1) / page);
        mincore(FData, Bytes, flags.data());
        size_t n = 0;
        for (unsigned char f : flags)
            n += f & 1;
        return n;
    }

private:
    void *FData;
    size_t FSize;
};

// Waits, with a generous bound, until the faulter has done at least Bytes.
bool WaitDone(const TPageFaulter &Faulter, size_t Bytes)
{
    for (int i = 0; i < 20000 && Faulter.Done() < Bytes; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Faulter.Done() >= Bytes;
}

TEST(PageFaulter, StaysABoundedStretchAheadOfTheWriter)
{
    TMapping map(32 * MB);
    ASSERT_NE(map.Data(), MAP_FAILED);
    TPageFaulter faulter(map.Data(), 32 * MB, 4 * MB);
    ASSERT_TRUE(WaitDone(faulter, 4 * MB));
    EXPECT_EQ(faulter.Done(), 4 * MB) << "no further than the stretch ahead";
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(map.ResidentPages(4 * MB), 4 * MB / page);

    faulter.Reached(10 * MB);
    ASSERT_TRUE(WaitDone(faulter, 14 * MB));
    EXPECT_EQ(faulter.Done(), 14 * MB);

    faulter.Reached(32 * MB);
    ASSERT_TRUE(WaitDone(faulter, 32 * MB));
    EXPECT_EQ(map.ResidentPages(32 * MB), 32 * MB / page);
}

// A buffer that does not start on a page: the partial first page is left alone, and the end
// is reached all the same.
TEST(PageFaulter, AnUnalignedBufferIsCoveredToItsEnd)
{
    TMapping map(8 * MB);
    ASSERT_NE(map.Data(), MAP_FAILED);
    char *data = static_cast<char *>(map.Data()) + 100;
    TPageFaulter faulter(data, 8 * MB - 200);
    ASSERT_TRUE(WaitDone(faulter, 8 * MB - 200));
}

// Destroyed while it waits for the writer, or before it got anywhere: it stops and is joined.
TEST(PageFaulter, StopsWhenDestroyed)
{
    TMapping map(64 * MB);
    ASSERT_NE(map.Data(), MAP_FAILED);
    {
        TPageFaulter waiting(map.Data(), 64 * MB, 2 * MB);
        ASSERT_TRUE(WaitDone(waiting, 2 * MB));
    }
    {
        TPageFaulter early(map.Data(), 64 * MB);
    }
    SUCCEED();
}

} // namespace
