// The page faulter's thread.

#include "engine/text/syntax/pagefaulter.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

// Populates a writer's buffer chunk by chunk on a background thread. Reached raises the mark the
// writer has passed and wakes Run, which works until it is FAhead bytes beyond that mark and then
// sleeps. FLock guards FReached, FDone and FStop, and the buffer must stay mapped until the
// destructor has joined the thread.
TPageFaulter::TPageFaulter(void *Data, size_t Size, size_t Ahead)
    : FData(static_cast<char *>(Data)), FSize(Size), FAhead(Ahead)
{
    FThread = std::thread([this] { Run(); });
}

TPageFaulter::~TPageFaulter()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FWake.notify_one();
    FThread.join();
}

void TPageFaulter::Reached(size_t Bytes)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (Bytes <= FReached)
            return;
        FReached = Bytes;
    }
    FWake.notify_one();
}

size_t TPageFaulter::Done() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FDone;
}

void TPageFaulter::Run()
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        const auto limit = [this] { return std::min(FSize, FReached + FAhead); };
        FWake.wait(lock, [&] { return FStop || FDone < limit(); });
        if (FStop)
            return;
        // Only this thread writes FDone, so both bounds hold with the lock released, and Reached
        // need not wait while the kernel clears pages.
        const size_t from = FDone;
        const size_t to = std::min(limit(), from + Chunk);
        lock.unlock();
        // The advice takes whole pages: the buffer's partial edge pages are left to the writer.
        const auto first = (reinterpret_cast<uintptr_t>(FData + from) + page - 1) & ~(page - 1);
        // With 4096-byte pages, addresses 5000 to 13000 give first 8192 and last 12288; a stretch
        // inside one page gives no call.
        const auto last = reinterpret_cast<uintptr_t>(FData + to) & ~(page - 1);
        bool failed = false;
        if (last > first)
            failed
                = madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE) != 0;
        lock.lock();
        FDone = to;
        // An older kernel does not know the advice: the writer faults its pages itself.
        if (failed || FDone >= FSize)
            return;
    }
}
