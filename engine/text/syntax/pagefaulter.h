#pragma once
// Faults the pages of a large buffer in on a thread of its own, a bounded stretch ahead of a
// writer that fills the buffer from its start: the kernel clears each fresh page at its first
// touch, and on the writer's thread that clearing costs as much as a fifth of an analysis.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

class TPageFaulter
{
public:
    // The buffer [Data, Data + Size); the thread starts at once and never goes more than
    // Ahead bytes past what the writer reported.
    TPageFaulter(void *Data, size_t Size, size_t Ahead = DefaultAhead);
    // Stops the thread between two chunks and joins it.
    ~TPageFaulter();
    TPageFaulter(const TPageFaulter &) = delete;
    TPageFaulter &operator=(const TPageFaulter &) = delete;

    // The writer has filled the first Bytes bytes.
    void Reached(size_t Bytes);
    // Bytes faulted in so far (for tests).
    size_t Done() const;

    // Small: what is faulted in counts as memory before the writer uses it, and a writer
    // fills a few megabytes between two reports at most.
    static constexpr size_t DefaultAhead = size_t(8) << 20;
    // Faulted in per system call, so a stop waits no longer than one chunk.
    static constexpr size_t Chunk = size_t(2) << 20;

private:
    void Run();

    char *FData;
    size_t FSize;
    size_t FAhead;
    mutable std::mutex FLock;
    std::condition_variable FWake;
    size_t FReached = 0;
    size_t FDone = 0;
    bool FStop = false;
    std::thread FThread;
};
