// The run-time helpers sit in every loop that turns settings and numbers into text.

#include "platform/core/runtime.h"

#include <benchmark/benchmark.h>

static void BM_IntToStrRoundTrip(benchmark::State &state)
{
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StrToInt(IntToStr(i)));
        // 7919 shares no factor with 1000000, so i visits every value from 0 to 999999 before
        // repeating, mixing one- to six-digit numbers.
        i = (i + 7919) % 1000000;
    }
}
BENCHMARK(BM_IntToStrRoundTrip);

static void BM_FloatToStr(benchmark::State &state)
{
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToStr(v));
        v *= 1.37;
        // Restarting at 0.1 after about 227 steps keeps v from growing to infinity, so the
        // conversions stay on finite values of varied magnitude.
        if (v > 1e30)
            v = 0.1;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_TrimLine(benchmark::State &state)
{
    const QString line = QStringLiteral("\t\t    une ligne de texte ordinaire   \r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(Trim(line));
}
BENCHMARK(BM_TrimLine);
