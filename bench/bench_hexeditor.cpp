// The hexadecimal editor on a 64 MB buffer: typing at the start, a find, a replace-all of
// 10 000 matches and painting one screen.

#include "bench/widgetapp.h"
#include "documents/hex/hexeditorcore.h"
#include "platform/gui/canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Measures typing, searching, replacing and painting in a hex editor core driven by direct calls.
// MakeBuffer supplies the bytes, and its argument fixes how many 0xFF pairs a search can meet:
// none, one at offset 0, or 10 000 spread out. The typing and replacing benches change the data,
// so they load it again with the clock paused; the searches and the painting load it once before
// their loop.
constexpr int BufferSize = 64 * 1024 * 1024;

// 64 MB of 0x00..0xFE cycling (no 0xFF), with `marks` evenly spread "\xFF\xFF" pairs.
QByteArray MakeBuffer(int marks)
{
    QByteArray data(BufferSize, Qt::Uninitialized);
    for (int i = 0; i < BufferSize; ++i)
        data[i] = char(i % 255);
    if (marks > 0) {
        // With 10 000 marks the step is 67108864 / 10000 = 6710 and the last pair starts at 9999 *
        // 6710 = 67093290, inside the buffer. marks must stay at or below half of BufferSize: a
        // step under 2 makes the pairs overlap.
        const int step = BufferSize / marks;
        for (int m = 0; m < marks; ++m) {
            data[m * step] = char(0xFF);
            data[m * step + 1] = char(0xFF);
        }
    }
    return data;
}

} // namespace

static void BM_HexTyping100BytesAtOffset0(benchmark::State &state)
{
    const QByteArray data = MakeBuffer(0);
    TKHexEditorCore editor;
    editor.SetEditArea(eaText);
    for (auto _ : state) {
        state.PauseTiming();
        editor.SetData(data);
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            // The caret is put back before each key, so all 100 keys go in at offset 0, with the
            // whole buffer behind them.
            editor.SetSelStart({0, 0});
            editor.SetSelEnd({0, 0});
            editor.KeyPress(QChar(u'a'));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HexTyping100BytesAtOffset0)->Unit(benchmark::kMillisecond);

static void BM_HexFind(benchmark::State &state)
{
    const QByteArray data = MakeBuffer(1); // one match, at offset 0
    TKHexEditorCore editor;
    editor.SetData(data);
    for (auto _ : state) {
        // Backwards from the end: the whole buffer is scanned.
        editor.SetSelStart({editor.Size(), 0});
        editor.SetSelEnd({editor.Size(), 0});
        TKEditSearchData d;
        d.TextToFind = QStringLiteral("ff ff");
        d.Options = esoFirstSearch | esoTreatAsDigits | esoBackwards;
        editor.ExecuteCommand(ecSearch, &d);
        benchmark::DoNotOptimize(d.ErrorReason);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(BufferSize));
}
BENCHMARK(BM_HexFind)->Unit(benchmark::kMillisecond);

// Letters without case: every byte is folded and compared, no memchr shortcut.
static void BM_HexFindTextIgnoringCase(benchmark::State &state)
{
    TKHexEditorCore editor;
    editor.SetData(MakeBuffer(0));
    for (auto _ : state) {
        editor.SetSelStart({0, 0});
        editor.SetSelEnd({0, 0});
        TKEditSearchData d;
        // Bytes ascend by one, so z (0x7A) is followed by 0x7B and Z (0x5A) by 0x5B. The search
        // runs to the end without a match, which is why BufferSize counts as the bytes scanned.
        d.TextToFind = QStringLiteral("zY"); // "z" recurs every 255 bytes, "zy" never
        d.Options = esoFirstSearch;
        editor.ExecuteCommand(ecSearch, &d);
        benchmark::DoNotOptimize(d.ErrorReason);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(BufferSize));
}
BENCHMARK(BM_HexFindTextIgnoringCase)->Unit(benchmark::kMillisecond);

static void BM_HexReplaceAll10000(benchmark::State &state)
{
    const QByteArray data = MakeBuffer(10000);
    TKHexEditorCore editor;
    for (auto _ : state) {
        state.PauseTiming();
        // Replacing uses up the marked pairs; without fresh data a second iteration would have
        // none left to replace.
        editor.SetData(data);
        state.ResumeTiming();
        TKEditSearchData d = DefaultSearchData();
        d.Options |= esoEntireScope;
        d.TextToFind = QStringLiteral("ffff");
        d.TextToReplace = QStringLiteral("eeee");
        editor.ExecuteCommand(ecReplace, &d);
        benchmark::DoNotOptimize(d.ErrorReason);
    }
}
BENCHMARK(BM_HexReplaceAll10000)->Unit(benchmark::kMillisecond);

static void BM_HexPaintOneScreen(benchmark::State &state)
{
    benchwidgets::EnsureWidgets();
    TKHexEditorCore editor;
    editor.SetData(MakeBuffer(0));
    editor.SetClientSize(1000, 800);
    editor.SetTopLine(editor.GetMaxTopLine() / 2);
    // At 16 bytes a row, the selection goes from 20 = 16 + 4, in the second visible row, to 90 = 5
    // * 16 + 10, in the sixth, so the painted screen includes selected bytes.
    editor.SetSelStart({editor.TopLine() * 16 + 20, 0});
    editor.SetSelEnd({editor.TopLine() * 16 + 90, 1});
    QImage image(1000, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        TCanvas canvas(&painter);
        editor.PaintView(canvas);
    }
}
BENCHMARK(BM_HexPaintOneScreen)->Unit(benchmark::kMillisecond);
