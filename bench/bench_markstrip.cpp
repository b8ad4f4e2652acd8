// One refresh of the marker strip of a document of 200 000 lines holding 1 000 bookmarks and
// 20 000 search hits: every line's mark found (bookmarks and hits placed by their offsets, the
// line states read) and the 10 x 700 strip drawn into its picture. Aim: under 16 ms.
//
// The reference editor component has no such strip, so the figure that counts is ours alone.
// For scale, the same run times the reference doing the nearest work: its margin markers added
// on the same 21 000 lines (markerAdd) of the same text, then one repaint of its 1000 x 700
// widget (grab). Run it alone (--benchmark_filter=MarkStrip): it needs a widget application.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "documents/marks/documentmarks.h"
#include "documents/marks/markerstrip.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <vector>

namespace {

constexpr int LineCount = 200'000;
constexpr int BookmarkEvery = 200; // 1 000 bookmarks
constexpr int HitEvery = 10;       // 20 000 search hits
constexpr int StripHeight = 700;

using benchwidgets::EnsureWidgets;

const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(LineCount * 20);
        for (int i = 0; i < LineCount; ++i) {
            out += QLatin1String("    line text ");
            out += QString::number(i);
            out += QLatin1Char('\n');
        }
        return out;
    }();
    return text;
}

std::vector<int> MarkedLines(int Every)
{
    std::vector<int> lines;
    for (int i = 0; i < LineCount; i += Every)
        lines.push_back(i + Every / 2);
    return lines;
}

void BM_MarkStripUpdate(benchmark::State &State)
{
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=MarkStrip");
        return;
    }
    TSyntaxMemo memo;
    memo.resize(1000, StripHeight);
    memo.show();
    memo.Lines()->SetTextStr(Text());
    QList<int> bookmarks;
    for (int line : MarkedLines(BookmarkEvery))
        bookmarks << memo.Lines()->CaretToStr(QPoint(0, line));
    for (int line : MarkedLines(HitEvery))
        memo.SetSearchMark(memo.Lines()->CaretToStr(QPoint(4, line)), 4, true);
    const TStripColors colors {MakeColor(0xFFC0C0), MakeColor(0xFFCCAE), MakeColor(0x8080FF)};
    QImage picture(StripWidth, StripHeight, QImage::Format_RGB32);
    size_t ticks = 0;
    for (auto _ : State) {
        const TStripView view = StripViewOf(memo);
        const std::vector<TStripTick> marks = CollectStripTicks(memo, &bookmarks, nullptr, colors);
        PaintMarkerStrip(picture, view, marks);
        ticks = marks.size();
        benchmark::DoNotOptimize(picture.constBits());
    }
    State.counters["ticks"] = double(ticks);
    State.counters["search_marks"] = memo.SearchMarks()->Count();
    State.SetLabel("ours: one strip refresh (marks found + strip drawn)");
}
BENCHMARK(BM_MarkStripUpdate)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef KORVEX_HAVE_QSCINTILLA
void BM_MarkStripReferenceMarkers(benchmark::State &State)
{
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=MarkStrip");
        return;
    }
    QsciScintilla editor;
    editor.resize(1000, StripHeight);
    editor.show();
    editor.setUtf8(true);
    editor.setText(Text());
    const int marker = editor.markerDefine(QsciScintilla::Rectangle);
    std::vector<int> lines = MarkedLines(BookmarkEvery);
    const std::vector<int> hits = MarkedLines(HitEvery);
    lines.insert(lines.end(), hits.begin(), hits.end());
    benchmark::DoNotOptimize(editor.grab().toImage().constBits());
    for (auto _ : State) {
        State.PauseTiming();
        editor.markerDeleteAll(marker);
        benchmark::DoNotOptimize(editor.grab().toImage().constBits());
        State.ResumeTiming();
        for (int line : lines)
            editor.markerAdd(line, marker);
        benchmark::DoNotOptimize(editor.grab().toImage().constBits());
    }
    State.counters["markers"] = double(lines.size());
    State.SetLabel("reference: markerAdd x 21000 + one repaint of the viewport");
}
BENCHMARK(BM_MarkStripReferenceMarkers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

} // namespace
