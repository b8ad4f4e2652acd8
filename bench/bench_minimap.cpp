// Page Down through a document of 1 000 000 lines, with the minimap panel shown beside the
// document and with it hidden, in one run. Each step is one Page Down of the document's editor
// (1000 x 700) and the paint it causes; with the map shown, the scroll also synchronises the map
// (260 x 474, zoom 30 %, sharing the document's text source: one update of the map a step) and
// the map paints. Aim: shown / hidden at most 1.3.
//
// Run it alone (--benchmark_filter=Minimap): it needs a widget application.

#include "bench/widgetapp.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "panels/map/mappanel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace {

constexpr int LineCount = 1'000'000;
constexpr int StepsPerRound = 50;

using benchwidgets::EnsureWidgets;

// Counts the paints a widget receives, to show that each side drew what it should.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

QString Text()
{
    QString out;
    out.reserve(LineCount * 36);
    for (int i = 0; i < LineCount; ++i) {
        out += QLatin1String("    value_");
        out += QString::number(i);
        out += QLatin1String(" = compute(value_");
        out += QString::number(i / 2);
        out += QLatin1String(");\n");
    }
    return out;
}

// Steps of Page Down from where the document stands, each painted; the elapsed milliseconds.
double PageDowns(TSyntaxMemo &Document, int Steps)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Steps; ++i) {
        Document.ExecCommand(int(TEditorCommand::PageDown));
        QCoreApplication::processEvents();
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_MinimapPageDown(benchmark::State &State)
{
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Minimap");
        return;
    }
    TSyntaxMemo document;
    document.resize(1000, 700);
    document.show();
    document.Lines()->SetTextStr(Text());
    TfMap map;
    map.resize(260, 474);
    bool shown = false;
    int syncs = 0;
    TPaintCounter documentPaints, mapPaints;
    document.viewport()->installEventFilter(&documentPaints);
    map.editeurMap()->viewport()->installEventFilter(&mapPaints);
    // What the main window does on each scroll of the active document.
    document.OnScroll = [&](QObject *) {
        if (shown) {
            map.SyncMapPos(document);
            ++syncs;
        }
    };
    QCoreApplication::processEvents();

    double hiddenMs = 0, shownMs = 0;
    int documentShownPaints = 0, mapShownPaints = 0;
    int steps = 0;
    int line = 0;
    int round = 0;
    for (auto _ : State) {
        // The same stretch of the text on both sides, far from the start; the side that runs
        // first changes every round.
        line = (line + 137'000) % (LineCount - 100'000);
        for (int side = 0; side < 2; ++side) {
            const bool showMap = (side + round) % 2 == 1;
            document.SetCaretPos(QPoint(0, line));
            if (showMap) {
                map.show();
                map.SyncMapData(&document);
                map.SyncMapPos(document);
            } else {
                map.hide();
            }
            shown = showMap;
            QCoreApplication::processEvents();
            const int documentBefore = documentPaints.Paints, mapBefore = mapPaints.Paints;
            const double ms = PageDowns(document, StepsPerRound);
            if (showMap) {
                shownMs += ms;
                documentShownPaints += documentPaints.Paints - documentBefore;
                mapShownPaints += mapPaints.Paints - mapBefore;
            } else {
                hiddenMs += ms;
            }
        }
        steps += StepsPerRound;
        ++round;
    }
    State.counters["hidden_ms_per_step"] = hiddenMs / steps;
    State.counters["shown_ms_per_step"] = shownMs / steps;
    State.counters["map_syncs_per_step"] = double(syncs) / steps;
    State.counters["map_paints_per_step"] = double(mapShownPaints) / steps;
    State.counters["document_paints_per_step"] = double(documentShownPaints) / steps;
    State.counters["shown_over_hidden"] = hiddenMs > 0 ? shownMs / hiddenMs : 0;
    State.SetLabel("Page Down with paint; the map shown beside hidden");
}
BENCHMARK(BM_MinimapPageDown)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
