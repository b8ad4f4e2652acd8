// Token matching and block rules alone (no analysis machinery) of the C++-like lexer over
// about 10 MB of real C++.

#include "bench/cppcorpus.h"
#include "tests/engine/text/analysisdriver.h"

#include <benchmark/benchmark.h>

namespace {

using benchcpp::BuildCppLexer;
using benchcpp::Corpus;

// Times repeated runs of one driver that holds the lexer from BuildCppLexer and the shared corpus.
// Lexer and driver are set up before the loop, so their cost stays out of the figures. Token and
// range counts are read from the driver once the loop is over.
void BM_LexerTokensAndBlockRules(benchmark::State &State)
{
    const QString &text = Corpus();
    if (text.isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    TSyntAnalyzer lexer;
    BuildCppLexer(lexer);
    TAnalysisDriver driver(&lexer, text);
    for (auto _ : State) {
        driver.Run();
        benchmark::DoNotOptimize(driver.TagCount());
    }
    // size() counts UTF-16 units, so the rate is per character of text.
    State.SetBytesProcessed(int64_t(State.iterations()) * text.size());
    State.counters["tokens"] = double(driver.TagCount());
    State.counters["ranges"] = double(driver.RangeCount());
    State.counters["MB/s"] = benchmark::Counter(
        double(text.size()) / 1e6 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LexerTokensAndBlockRules)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
