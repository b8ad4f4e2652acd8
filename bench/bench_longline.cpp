// One very long line: real C++ with its line breaks turned into blanks (as minified code or a log
// without breaks), 4 MB and 16 MB by default (KORVEX_BENCH_LONGLINE_MB sets one size of its own,
// 50 for the figure that matters), with the shipped C++ lexer, beside the reference editor
// component with its own C++ lexer in the same run. Steps: setting the text and painting the
// first screen, Ctrl+End then paint, one repaint there, the time until the line shows in the
// lexer's styles, a repaint after fold-all, and the peak memory per byte of the file. Plain and
// word wrapped. KORVEX_BENCH_NO_CHECKPOINTS=1 walks every line from its start, for the figures
// without the walk's checkpoints. Run it alone (--benchmark_filter=LongLine): it needs a widget
// application.

#include "bench/cppcorpus.h"
#include "bench/cppmemo.h"
#include "bench/memstats.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/linewalk.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <map>

namespace {

using benchmem::ResetPeak;
using benchmem::StatusKb;

using benchwidgets::EnsureWidgets;
using benchwidgets::MakeSide;

// The corpus of Megabytes million characters as one line.
const QString &Text(int Megabytes)
{
    static std::map<int, QString> texts;
    QString &text = texts[Megabytes];
    if (text.isEmpty()) {
        // Line comments go first, or the first one would take the rest of the line.
        const qsizetype size = qsizetype(Megabytes) * 1000 * 1000;
        const QStringList lines = benchcpp::CorpusOfSize(size + size / 4).split(QLatin1Char('\n'));
        text.reserve(size + 65536);
        for (const QString &line : lines) {
            if (text.size() >= size)
                break;
            const qsizetype comment = line.indexOf(QLatin1String("//"));
            text += QStringView(line).left(comment < 0 ? line.size() : comment).trimmed();
            text += QLatin1Char(' ');
        }
    }
    return text;
}

struct TDriver
{
    virtual ~TDriver() = default;
    virtual QWidget *Widget() = 0;
    virtual void Load(const QString &Text, bool Wrap) = 0;
    virtual void CtrlEnd() = 0;
    virtual void FoldAll() = 0;
    virtual void WaitStyled() {}
    void Paint() { benchmark::DoNotOptimize(Widget()->grab().toImage().constBits()); }
};

struct TOurs : TDriver, benchwidgets::TCppMemo
{
    QWidget *Widget() override { return &Memo; }
    void Load(const QString &Text, bool Wrap) override
    {
        ShowWithLexer(Wrap);
        Memo.Lines()->SetTextStr(Text);
    }
    void CtrlEnd() override { Memo.SetCaretPos(QPoint(Memo.LineLength(0), 0)); }
    void FoldAll() override { Memo.FullCollapse(); }
    void WaitStyled() override
    {
        const TClientSyntAnalyzer *anal = Memo.SyntObj();
        while (anal && !anal->IsFinished())
            QCoreApplication::processEvents();
    }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TDriver
{
    QsciScintilla Editor;
    QsciLexerCPP Lexer;
    QWidget *Widget() override { return &Editor; }
    void Load(const QString &Text, bool Wrap) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setLexer(&Lexer);
        Editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        Editor.setMarginLineNumbers(0, false);
        Editor.setWrapMode(Wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        Editor.setText(Text);
    }
    void CtrlEnd() override { Editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }
    void FoldAll() override { Editor.SendScintilla(QsciScintillaBase::SCI_FOLDALL, 0L); }
};
#endif

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

std::vector<int> Sizes()
{
    const int asked = qEnvironmentVariableIntValue("KORVEX_BENCH_LONGLINE_MB");
    return asked > 0 ? std::vector<int> {asked} : std::vector<int> {4, 16};
}

// Arguments: editor (0 ours, 1 the reference), word wrap (0, 1) and the size's index.
void BM_LongLineSteps(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const bool wrap = State.range(1) == 1;
    const std::vector<int> sizes = Sizes();
    if (State.range(2) >= int64_t(sizes.size())) {
        State.SkipWithError("one size asked for");
        return;
    }
    const int megabytes = sizes[size_t(State.range(2))];
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=LongLine");
        return;
    }
    const QString &text = Text(megabytes);
    if (text.isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    UseWalkCheckpoints = !qEnvironmentVariableIsSet("KORVEX_BENCH_NO_CHECKPOINTS");
    for (auto _ : State) {
        const int64_t baseKb = ResetPeak();
        std::unique_ptr<TDriver> editor
            = MakeSide<TDriver, TOurs, KORVEX_BENCH_REFERENCE>(State, reference);
        if (!editor)
            return;
        QElapsedTimer clock;
        clock.start();
        editor->Load(text, wrap);
        editor->Paint();
        const double openMs = clock.nsecsElapsed() / 1e6;

        clock.restart();
        editor->CtrlEnd();
        editor->Paint();
        const double endMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        editor->Paint();
        const double repaintMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        editor->WaitStyled();
        editor->Paint();
        const double styledMs = clock.nsecsElapsed() / 1e6;
        editor->FoldAll();
        editor->Paint();
        clock.restart();
        editor->Paint();
        const double foldedMs = clock.nsecsElapsed() / 1e6;
        const double peakPerFile = double(StatusKb("VmHWM:") - baseKb) / 1000.0 / megabytes;
        State.SetIterationTime(openMs / 1000);

        const struct
        {
            const char *Name;
            double Value;
        } steps[] = {{"open_ms", openMs}, {"ctrl_end_ms", endMs}, {"repaint_ms", repaintMs},
            {"styled_ms", styledMs}, {"folded_repaint_ms", foldedMs},
            {"peak_per_file", peakPerFile}};
        for (const auto &s : steps) {
            State.counters[s.Name] = s.Value;
            Results()[QStringLiteral("%1/%2/%3/%4")
                          .arg(reference ? 1 : 0)
                          .arg(wrap ? 1 : 0)
                          .arg(megabytes)
                          .arg(QLatin1String(s.Name))]
                = s.Value;
        }
    }
    State.SetLabel(QStringLiteral("%1, %2, %3 MB on one line")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"),
                           wrap ? QStringLiteral("wrap") : QStringLiteral("plain"))
                       .arg(megabytes)
                       .toStdString());
}
BENCHMARK(BM_LongLineSteps)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's, step by step (below 1: ours is faster or smaller).
void BM_LongLineRatios(benchmark::State &State)
{
    const bool wrap = State.range(0) == 1;
    const std::vector<int> sizes = Sizes();
    if (State.range(1) >= int64_t(sizes.size())) {
        State.SkipWithError("one size asked for");
        return;
    }
    const int megabytes = sizes[size_t(State.range(1))];
    for (auto _ : State) {}
    for (const char *step : {"open_ms", "ctrl_end_ms", "repaint_ms", "styled_ms",
             "folded_repaint_ms", "peak_per_file"}) {
        const QString key
            = QStringLiteral("/%1/%2/%3").arg(wrap ? 1 : 0).arg(megabytes).arg(QLatin1String(step));
        const auto ours = Results().find(QStringLiteral("0") + key);
        const auto theirs = Results().find(QStringLiteral("1") + key);
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
    State.SetLabel(QStringLiteral("%1, %2 MB")
                       .arg(wrap ? QStringLiteral("wrap") : QStringLiteral("plain"))
                       .arg(megabytes)
                       .toStdString());
}
BENCHMARK(BM_LongLineRatios)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1);

} // namespace
