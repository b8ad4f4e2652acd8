// The syntax tree view's full rebuild for a source of 50 000 lines with 10 000 block ranges
// (2000 classes of 4 functions), and the longest time the event loop waited while it ran. The
// rebuild is timed from UpdateTree to the tree shown; the longest stall is the longest gap
// between two turns of a zero-delay timer standing for the user's input, and also the longest
// chunk the view measured itself; the stalls are measured on until what the rebuild left to the
// event loop (painting the new tree, freeing the old one) is done. There is no reference to
// compare with: the aim is a stall under 16 ms (one frame). Run it alone
// (--benchmark_filter=TreeView).

#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/services/tree/syntaxtreeview.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

namespace {

using benchwidgets::EnsureWidgets;

// The time this thread ran, in milliseconds: a stall without the time the machine gave others.
double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int Classes = 2000;
constexpr int FunctionsPerClass = 4;

QString Source()
{
    QString out;
    for (int c = 0; c < Classes; ++c) {
        out += u"class C"_qs + QString::number(c) + u'\n';
        for (int f = 0; f < FunctionsPerClass; ++f) {
            out += u"  function f"_qs + QString::number(f) + u'\n';
            for (int l = 0; l < 4; ++l)
                out += u"    statement value plus other\n"_qs;
            out += u"  end\n"_qs;
        }
        out += u"end\n"_qs;
        // Pads to 25 lines a class.
        for (int l = 0; l < 2; ++l)
            out += u"\n"_qs;
    }
    return out;
}

void BuildLexer(TSyntAnalyzer &Lexer)
{
    TTokenRule *words = Lexer.TokenRules()->Add();
    words->SetExpression(u"[A-Za-z_0-9]+"_qs);
    words->SetTokenType(1);
    TTagBlockCondition *end = Lexer.BlockRules()->Add();
    end->SetDisplayName(u"End"_qs);
    end->SetBlockType(TTagBlockCondition::btRangeEnd);
    end->ConditionList()->Add()->SetTagList({u"end"_qs});
    for (const QString &tag : {u"class"_qs, u"function"_qs}) {
        TTagBlockCondition *rule = Lexer.BlockRules()->Add();
        rule->SetDisplayName(tag);
        rule->ConditionList()->Add()->SetTagList({tag});
        rule->SetBlockEnd(u"End"_qs);
        rule->SetNameFmt(u"%S-1"_qs);
    }
}

void BM_TreeViewRebuild(benchmark::State &State)
{
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=TreeView");
        return;
    }
    TSyntAnalyzer lexer;
    BuildLexer(lexer);
    engine::TSyntaxMemo memo;
    memo.resize(800, 600);
    memo.Lines()->SetTextStr(Source());
    memo.SetSyntaxAnalyzer(&lexer);
    memo.SyntObj()->CompleteAnalysis();
    const int ranges = memo.SyntObj()->RangeCount();

    TSyntaxTreeView view;
    view.resize(300, 600);
    view.show();
    view.SetAutoSynchronize(true);
    view.SetUpdateDelay(0);
    QEventLoop loop;
    bool done = false;
    view.OnTreeUpdated = [&](QObject *) {
        done = true;
        loop.quit();
    };
    view.SetSyntaxMemo(&memo);
    // The first tree, and whatever the analysis's own end still asks for.
    QElapsedTimer settle;
    settle.start();
    while (!done || view.Updating() || settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    int nodes = 0;
    double worstGap = 0;
    double worstGapCpu = 0;
    for (auto _ : State) {
        done = false;
        view.ResetLongestChunk();
        // A zero-delay timer stands for the user: the gaps between its turns are the stalls.
        QElapsedTimer gap;
        double longest = 0;
        double longestCpu = 0;
        double cpuAt = ThreadCpuMs();
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed() / 1e6);
            const double cpu = ThreadCpuMs();
            longestCpu = std::max(longestCpu, cpu - cpuAt);
            cpuAt = cpu;
            gap.restart();
        });
        QElapsedTimer clock;
        clock.start();
        gap.start();
        user.start();
        view.UpdateTree();
        if (!done)
            loop.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        // What the rebuild leaves to the event loop (the paint of the new tree, the old tree
        // freed a slice at a time) is part of its stalls: the timer keeps measuring until it
        // is done, so that the next rebuild starts from an idle loop.
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        user.stop();
        State.SetIterationTime(ms / 1000);
        worstGap = std::max(worstGap, longest);
        worstGapCpu = std::max(worstGapCpu, longestCpu);
        State.counters["longest_stall_ms"] = worstGap;
        State.counters["longest_stall_cpu_ms"] = worstGapCpu;
        State.counters["longest_chunk_ms"] = view.LongestChunkMs();
    }
    for (QTreeWidgetItemIterator it(&view); *it; ++it)
        ++nodes;
    State.counters["ranges"] = ranges;
    State.counters["nodes"] = nodes;
    if (nodes != Classes * (FunctionsPerClass + 1))
        State.SkipWithError("the tree does not hold one node per range");
}
BENCHMARK(BM_TreeViewRebuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
