// Finding the command of the newest keys in the default mapping, per call (the editor does it
// on every key press).

#include "engine/memo/keys/keymapping.h"

#include <benchmark/benchmark.h>

static void BM_IsHandledCmd(benchmark::State &State)
{
    TSyntKeyMapping *mapping = DefaultKeyMapping();
    TKeyQueue queue;
    queue.SetMaxInterval(0);
    queue.Add(ShortCut('K', scCtrl));
    queue.Add('B');
    int command = 0;
    for (auto _ : State) {
        command = mapping->IsHandledCmd(queue);
        benchmark::DoNotOptimize(command);
    }
    if (command != 377)
        State.SkipWithError("wrong command");
}
BENCHMARK(BM_IsHandledCmd)->Iterations(1000000);
