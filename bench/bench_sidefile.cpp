// The editor-state side file with many markers: a text of 100 000 lines, a side file holding
// 10 000 and 100 000 markers (and as many user ranges for the larger one), restored into the
// editor with LoadStateFromFile. The reference is Qt's own INI reader (QSettings) reading every
// key of the same file in the same run: the cost of merely reading the file, so the ratio tells
// what the editor adds on top. Run it alone (--benchmark_filter=SideFile): it needs a widget
// application of its own.

#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/bookmarks.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <map>

namespace {

constexpr int LineCount = 100 * 1000;

using benchwidgets::EnsureWidgets;

const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(LineCount * 24);
        for (int i = 0; i < LineCount; ++i)
            out += QStringLiteral("    text of line %1\n").arg(i);
        return out;
    }();
    return text;
}

// The side file with Markers markers and as many user ranges, in a folder kept for the run.
QString SideFile(int Markers)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state%1.esi").arg(Markers));
    if (QFile::exists(path))
        return path;
    QByteArray out = "[Editor]\r\nCaretPosX=1\r\nCaretPosY=1\r\n[Markers]\r\n";
    for (int i = 0; i < Markers; ++i)
        out += QStringLiteral("%1=%2;%3;4;0;%3\r\n")
                   .arg(i)
                   .arg(i * 7 % 2000000)
                   .arg(i % LineCount)
                   .toLatin1();
    out += "[USER_RANGES]\r\n";
    for (int i = 0; i < Markers; ++i)
        out += QStringLiteral("%1=%2;%3;0;\"\";0;0\r\n")
                   .arg(i)
                   .arg(i * 20)
                   .arg(i * 20 + 5)
                   .toLatin1();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(out);
    return path;
}

// The figures of both sides by count, for the ratios at the end.
benchwidgets::TSideFigures<int> &Results()
{
    static benchwidgets::TSideFigures<int> results;
    return results;
}

// Arguments: side (0 ours, 1 the reference) and marker count.
void BM_SideFileLoad(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const int count = int(State.range(1));
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=SideFile");
        return;
    }
    const QString path = SideFile(count);
    engine::TSyntaxMemo memo;
    memo.SetSaveState(TCustomSyntaxMemo::TSaveStateOptions::fromInt(0x7FF));
    memo.Lines()->SetTextStr(Text());
    double ms = 0;
    int loaded = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        if (reference) {
            QSettings ini(path, QSettings::IniFormat);
            loaded = 0;
            for (const QString &group :
                {QStringLiteral("Markers"), QStringLiteral("USER_RANGES")}) {
                ini.beginGroup(group);
                for (const QString &key : ini.childKeys()) {
                    benchmark::DoNotOptimize(ini.value(key));
                    ++loaded;
                }
                ini.endGroup();
            }
        } else {
            memo.LoadStateFromFile(path);
            loaded = memo.MarkerCount() + memo.UserRanges()->Count();
        }
        ms = clock.nsecsElapsed() / 1e6;
        State.SetIterationTime(ms / 1000);
    }
    State.counters["load_ms"] = ms;
    State.counters["items"] = loaded;
    Results().Of(reference, count) = ms;
    State.SetLabel(QStringLiteral("%1, %2 markers")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"))
                       .arg(count)
                       .toStdString());
}
BENCHMARK(BM_SideFileLoad)
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_SideFileRatios(benchmark::State &State)
{
    const int count = int(State.range(0));
    for (auto _ : State) {}
    Results().Ratio(State, count);
}
BENCHMARK(BM_SideFileRatios)->Arg(10000)->Arg(100000)->Iterations(1);

} // namespace
