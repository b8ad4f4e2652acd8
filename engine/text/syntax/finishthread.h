#pragma once
// The thread that derives, from a completed analysis, the ranges painting and folding use:
// styled ranges, trigger zones of dynamic highlighting, foldable spans, block staples and
// line-break ranges. It holds the analysis lock for its whole pass and writes only its own
// collections; when it completes, the analyzer takes them over on its own thread.
//
// Stopping: Terminate() is noticed between two items; the destructor terminates and joins,
// so the thread never outlives the analyzer it reads. The hand-over is posted to a QObject
// that dies with the analyzer, so a hand-over still queued then is dropped.

#include "engine/text/syntax/parserresults.h"

#include <atomic>
#include <thread>

class QObject;
class TClientSyntAnalyzer;

class TSyntFinishThread
{
public:
    // Starts at once. When the pass completes, HandOver receives a queued call of the owner's
    // hand-over with Generation.
    TSyntFinishThread(TClientSyntAnalyzer *AOwner, QObject *HandOver, quint64 Generation);
    ~TSyntFinishThread();
    TSyntFinishThread(const TSyntFinishThread &) = delete;
    TSyntFinishThread &operator=(const TSyntFinishThread &) = delete;

    void Terminate() { FTerminated.store(true, std::memory_order_relaxed); }
    bool Terminated() const { return FTerminated.load(std::memory_order_relaxed); }
    // Waits until the thread has ended.
    void WaitFor();
    // The pass ran to its end (read after WaitFor).
    bool Completed() const { return FCompleted; }

    TRangeCollection<TStyledRange> FRangeStyles;
    TRangeCollection<TDynoRange> FDynoConditions;
    TRangeCollection<TCollapsibleRange> FCollapsables;
    TRangeCollection<TBlockStaple> FStaples;
    TRangeCollection<TLineBreakRange> FLineBreakRanges;

private:
    void Execute();
    // False when told to stop.
    bool Build();
    void AddDynamicHighlight(TTextRange *Range);

    TClientSyntAnalyzer *FOwner;
    QObject *FHandOver;
    quint64 FGeneration;
    int FTextLength; // where open sub-lexer ranges end
    std::atomic<bool> FTerminated {false};
    bool FCompleted = false;
    std::thread FThread;
};
