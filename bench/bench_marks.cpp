// Search marks on a text of a million lines: the hits of a search added one by one in text
// order (SetSearchMark with DoAdd), then one repaint, for 10 000 and 100 000 hits, so the cost
// per hit shows whether filling stays linear. The reference editor component fills an indicator
// over the same hits in the same run. Run it alone (--benchmark_filter=Marks): it needs a widget
// application of its own.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <map>
#include <vector>

namespace {

constexpr int LineCount = 1000 * 1000;
constexpr int HitLength = 6;

using benchwidgets::EnsureWidgets;
using benchwidgets::MakeSide;

// A million ASCII lines; every tenth holds "needle" once, so offsets are the same in UTF-16
// code units and in UTF-8 bytes.
const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(LineCount * 24);
        for (int i = 0; i < LineCount; ++i) {
            out += i % 10 == 3 ? QLatin1String("    some needle ") : QLatin1String("    text ");
            out += QString::number(i);
            out += QLatin1Char('\n');
        }
        out.chop(1);
        return out;
    }();
    return text;
}

// The offsets of the first Count hits.
std::vector<int> Hits(int Count)
{
    std::vector<int> hits;
    hits.reserve(size_t(Count));
    const QString needle = QStringLiteral("needle");
    for (qsizetype at = Text().indexOf(needle); at >= 0 && int(hits.size()) < Count;
         at = Text().indexOf(needle, at + HitLength))
        hits.push_back(int(at));
    return hits;
}

struct TMarkDriver
{
    virtual ~TMarkDriver() = default;
    virtual QWidget *Widget() = 0;
    virtual void Clear() = 0;
    virtual void Mark(int Pos) = 0;
    void Paint() { benchmark::DoNotOptimize(Widget()->grab().toImage().constBits()); }
};

struct TOurs : TMarkDriver
{
    engine::TSyntaxMemo Memo;
    TOurs()
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.Lines()->SetTextStr(Text());
    }
    QWidget *Widget() override { return &Memo; }
    void Clear() override { Memo.ResetSearchMarks(); }
    void Mark(int Pos) override { Memo.SetSearchMark(Pos, HitLength, true); }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TMarkDriver
{
    static constexpr int Indicator = 8;
    QsciScintilla Editor;
    TReference()
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setMarginLineNumbers(0, false);
        Editor.setText(Text());
        Editor.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, Indicator,
            long(QsciScintillaBase::INDIC_STRAIGHTBOX));
        Editor.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator);
    }
    QWidget *Widget() override { return &Editor; }
    void Clear() override
    {
        Editor.SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0L,
            long(Editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)));
    }
    void Mark(int Pos) override
    {
        Editor.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, long(Pos), long(HitLength));
    }
};
#endif

// The figures of both sides by count, for the ratios at the end.
benchwidgets::TSideFigures<int> &Results()
{
    static benchwidgets::TSideFigures<int> results;
    return results;
}

// Arguments: editor (0 ours, 1 the reference) and hit count.
void BM_MarksSearchFill(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const int count = int(State.range(1));
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Marks");
        return;
    }
    std::unique_ptr<TMarkDriver> editor
        = MakeSide<TMarkDriver, TOurs, KORVEX_BENCH_REFERENCE>(State, reference);
    if (!editor)
        return;
    const std::vector<int> hits = Hits(count);
    editor->Paint();
    double fillMs = 0, paintMs = 0;
    for (auto _ : State) {
        editor->Clear();
        editor->Paint();
        QElapsedTimer clock;
        clock.start();
        for (int at : hits)
            editor->Mark(at);
        const double fill = clock.nsecsElapsed() / 1e6;
        clock.restart();
        editor->Paint();
        const double paint = clock.nsecsElapsed() / 1e6;
        State.SetIterationTime((fill + paint) / 1000);
        fillMs = fill;
        paintMs = paint;
    }
    State.counters["fill_ms"] = fillMs;
    State.counters["paint_ms"] = paintMs;
    State.counters["ns_per_hit"] = fillMs * 1e6 / std::max<size_t>(hits.size(), 1);
    Results().Of(reference, count) = fillMs + paintMs;
    State.SetLabel(QStringLiteral("%1, %2 hits")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"))
                       .arg(hits.size())
                       .toStdString());
}
BENCHMARK(BM_MarksSearchFill)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// Ours divided by the reference's, fill and repaint together (below 1: ours is faster).
void BM_MarksRatios(benchmark::State &State)
{
    const int count = int(State.range(0));
    for (auto _ : State) {}
    Results().Ratio(State, count);
}
BENCHMARK(BM_MarksRatios)->Arg(10000)->Arg(100000)->Iterations(1);

} // namespace
