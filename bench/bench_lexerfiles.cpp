// The shipped C++ lexer over 10 MB of real C++, beside two command-line highlighters run on the
// same text in the same run (passed over when they are not installed).

#include "bench/cppcorpus.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/paths.h"
#include "tests/engine/text/nullclient.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using benchcpp::Corpus;

namespace {

// Times the lexer loaded from its shipped file against external highlighter programs, all on the
// same corpus. The lexer works in memory through a client analyzer, while RunHighlighter writes
// the corpus to a temporary file and starts the program on it. Both paths end in SetRate, which
// takes the size in UTF-16 units for all of them, so the MB/s figures compare directly.
void SetRate(benchmark::State &State)
{
    State.counters["MB/s"] = benchmark::Counter(
        double(Corpus().size()) / 1e6 * double(State.iterations()), benchmark::Counter::kIsRate);
}

// Clear runs with the clock paused, so each Analyze starts without the results of the iteration
// before.
void BM_ShippedCppLexer(benchmark::State &State)
{
    if (Corpus().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    TSyntAnalyzer lexer;
    lexer.LoadFromFile(QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
    TSyntMemoStrings store;
    store.SetTextStr(Corpus());
    TNullClient client;
    // The lambda hands out the address of the local store. Lexer, store and client are declared
    // before the analyzer and so are destroyed after it; keep that order.
    std::unique_ptr<TClientSyntAnalyzer> anal = lexer.AddClient(&client, [&] { return &store; });
    anal->SetDisableIdleAppend(true);
    for (auto _ : State) {
        State.PauseTiming();
        anal->Clear();
        State.ResumeTiming();
        anal->Analyze(true);
    }
    State.counters["tokens"] = double(anal->TagCount());
    SetRate(State);
}
BENCHMARK(BM_ShippedCppLexer)->Unit(benchmark::kMillisecond)->Iterations(2);

// Runs a highlighter on the corpus written to a file; arguments come after the program.
void RunHighlighter(benchmark::State &State, const QString &Program, QStringList Arguments)
{
    const QString exe = QStandardPaths::findExecutable(Program);
    if (exe.isEmpty() || Corpus().isEmpty()) {
        State.SkipWithError("not installed");
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("corpus.cpp"));
    QFile f(input);
    f.open(QIODevice::WriteOnly);
    f.write(Corpus().toUtf8());
    // Closing flushes the buffered text to disk before another process reads it.
    f.close();
    // The placeholders stand for paths known once the temporary folder exists; the folder and its
    // contents are removed on return.
    Arguments.replaceInStrings(QStringLiteral("%in"), input);
    Arguments.replaceInStrings(QStringLiteral("%out"), dir.filePath(QStringLiteral("out")));
    for (auto _ : State) {
        QProcess p;
        p.start(exe, Arguments);
        // A run that lasts over 600000 ms, ten minutes, or exits with a code other than 0 ends the
        // bench with an error and no rate.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            State.SkipWithError("the highlighter failed");
            return;
        }
    }
    SetRate(State);
}

void BM_Highlight(benchmark::State &State)
{
    RunHighlighter(State, QStringLiteral("highlight"),
        {QStringLiteral("-i"), QStringLiteral("%in"), QStringLiteral("-o"), QStringLiteral("%out"),
            QStringLiteral("-S"), QStringLiteral("cpp"), QStringLiteral("-O"),
            QStringLiteral("html")});
}
// The work happens in a child process, whose CPU time is not counted in this one, so the rate has
// to rest on wall-clock time. That includes starting the program and its file reading and writing.
BENCHMARK(BM_Highlight)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SourceHighlight(benchmark::State &State)
{
    RunHighlighter(State, QStringLiteral("source-highlight"),
        {QStringLiteral("-s"), QStringLiteral("cpp"), QStringLiteral("-i"), QStringLiteral("%in"),
            QStringLiteral("-o"), QStringLiteral("%out")});
}
BENCHMARK(BM_SourceHighlight)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
