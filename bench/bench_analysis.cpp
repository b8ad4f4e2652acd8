// The real analysis of about 10 MB of C++ with the C++-like lexer: synchronous, by the idle
// pass under a running event loop, and one keystroke in the middle of the analysed text until
// the queries answer again for a screenful of lines.

#include "bench/cppcorpus.h"
#include "bench/widgetapp.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace {

using benchcpp::BuildCppLexer;
using benchcpp::Corpus;

class TFinishedCounter : public IecSyntClient
{
public:
    void FormatChanged() override {}
    void Finished() override { ++Count; }
    int Count = 0;
};

// A text store holding the corpus, the lexer and one analysis of it.
struct TSetup
{
    TSetup()
    {
        benchwidgets::EnsureWidgets();
        BuildCppLexer(Lexer);
        AddStyles();
        Lexer.SetIdleAppendDelayInit(0);
        Lexer.SetIdleAppendDelay(0);
        Text.SetTextStr(Corpus());
        Anal = Lexer.AddClient(&Client, [this] { return &Text; });
        Anal->SetDisableIdleAppend(true);
        Text.OnChange = [this](TSyntMemoStrings *, int Pos, int Count, int) {
            Anal->TextChanged(Pos, Count);
        };
    }

    // Styles by token type, as a real lexer's rules have them; braces draw a staple already.
    void AddStyles()
    {
        for (const QString &name : benchcpp::StyleNames())
            Lexer.Formats()->Add()->SetDisplayName(name);
        benchcpp::NameRuleStyles(Lexer);
    }

    // Runs the event loop until the client hears one more Finished.
    void WaitFinished()
    {
        const int before = Client.Count;
        while (Client.Count == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    TSyntAnalyzer Lexer;
    TSyntMemoStrings Text;
    TFinishedCounter Client;
    std::unique_ptr<TClientSyntAnalyzer> Anal;
};

double Seconds(const QElapsedTimer &Clock)
{
    return double(Clock.nsecsElapsed()) / 1e9;
}

void BM_AnalysisSynchronous(benchmark::State &State)
{
    if (Corpus().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    TSetup s;
    for (auto _ : State) {
        State.PauseTiming();
        s.Anal->Clear();
        State.ResumeTiming();
        s.Anal->Analyze(true);
    }
    State.counters["tokens"] = double(s.Anal->TagCount());
    State.counters["ranges"] = double(s.Anal->RangeCount());
    State.counters["MB/s"] = benchmark::Counter(
        double(Corpus().size()) / 1e6 * double(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalysisSynchronous)->Unit(benchmark::kMillisecond)->Iterations(3);

// Time of the idle pass to the end of the text, and to the client's Finished (finishing
// thread and hand-over included), each against the same for the synchronous analysis.
void BM_AnalysisIdlePass(benchmark::State &State)
{
    if (Corpus().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    TSetup s;
    QElapsedTimer clock;
    s.Anal->Clear();
    clock.start();
    s.Anal->Analyze(true);
    const double syncParse = Seconds(clock);
    s.WaitFinished();
    const double syncFinished = Seconds(clock);

    double idleParse = 0;
    double idleFinished = 0;
    for (auto _ : State) {
        s.Anal->Clear();
        clock.start();
        s.Anal->SetDisableIdleAppend(false);
        while (!s.Anal->IsFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        idleParse = Seconds(clock);
        s.WaitFinished();
        idleFinished = Seconds(clock);
        s.Anal->SetDisableIdleAppend(true);
        State.SetIterationTime(idleFinished);
    }
    State.counters["sync_parse_ms"] = syncParse * 1000;
    State.counters["idle_parse_ms"] = idleParse * 1000;
    State.counters["parse_ratio"] = idleParse / syncParse;
    State.counters["sync_finished_ms"] = syncFinished * 1000;
    State.counters["idle_finished_ms"] = idleFinished * 1000;
    State.counters["finished_ratio"] = idleFinished / syncFinished;
}
BENCHMARK(BM_AnalysisIdlePass)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// One character typed in the middle of the finished text, then what painting asks for 60
// lines there: token and range styles along each line, fold states and staples.
void BM_AnalysisKeystroke(benchmark::State &State)
{
    if (Corpus().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    TSetup s;
    s.Anal->Analyze(true);
    s.WaitFinished();
    const int middle = s.Text.LineIndex(s.Text.Count() / 2) - 1;
    const int firstLine = s.Text.StrToCaret(middle).y() - 20;
    int entriesSeen = 0;
    double editTime = 0;
    QElapsedTimer clock;
    // The first keystroke after an analysis also allocates the saved-token store: timed apart.
    clock.start();
    s.Text.InsertTxt(QStringLiteral("x"), middle + 3);
    const double firstEdit = Seconds(clock);
    s.Text.DeleteTxt(middle + 3, 1);
    s.Anal->CompleteAnalysis();
    s.WaitFinished();
    for (auto _ : State) {
        clock.start();
        s.Text.InsertTxt(QStringLiteral("x"), middle + 3);
        editTime += Seconds(clock);
        for (int line = firstLine; line < firstLine + 60; ++line) {
            const int end = s.Text.LineIndex(line + 1) - 1;
            TStyleEntries entries;
            for (int pos = s.Text.LineIndex(line) - 1; pos >= 0 && pos < end;) {
                const int token = s.Anal->GetTokenStyle(pos, entries);
                const int range = s.Anal->GetRangeStyles(pos, entries, true);
                int next = token;
                if (range > pos && (next <= pos || range < next))
                    next = range;
                if (next <= pos)
                    break;
                pos = next;
            }
            entriesSeen += entries.Count();
            benchmark::DoNotOptimize(s.Anal->GetLineState(line));
            std::vector<const TBlockStaple *> staples;
            s.Anal->GetStaples(line, staples);
            benchmark::DoNotOptimize(staples.size());
        }
        State.PauseTiming();
        s.Text.DeleteTxt(middle + 3, 1);
        s.Anal->CompleteAnalysis();
        s.WaitFinished();
        State.ResumeTiming();
    }
    State.counters["entries_per_screen"] = double(entriesSeen) / double(State.iterations());
    State.counters["edit_ms"] = editTime * 1000 / double(State.iterations());
    State.counters["first_edit_ms"] = firstEdit * 1000;
}
BENCHMARK(BM_AnalysisKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
