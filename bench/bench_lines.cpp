// Line operations of the editor control beside the GNU text tools on the same data in the same
// run: spaces to tabs over a 5 MB text holding 500 000 spaces (beside `unexpand -a` and
// `expand` on the same bytes), and sorting a million lines by the locale's collation (beside
// `sort` under a French UTF-8 locale, compiled into a private folder with `localedef` when the
// system has none; C.UTF-8 otherwise, which the counter `collating` tells). The tools run as
// child processes with their output discarded; compare wall times, and on a busy machine their
// child_cpu_ms with our CPU column. Run it alone (--benchmark_filter=Lines): it needs a widget
// application.

#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <random>
#include <sys/resource.h>

namespace {

using benchwidgets::EnsureWidgets;

constexpr int SpaceLines = 100 * 1000; // five spaces a line: 500 000 spaces
constexpr int SortLineCount = 1000 * 1000;

// 100 000 lines of six words and five single spaces, about 50 characters each: 5 MB.
const QString &SpacedText()
{
    static const QString text = [] {
        std::mt19937 rng(11);
        QString out;
        out.reserve(qsizetype(SpaceLines) * 52);
        for (int line = 0; line < SpaceLines; ++line) {
            for (int word = 0; word < 6; ++word) {
                if (word > 0)
                    out += QLatin1Char(' ');
                const int length = 5 + int(rng() % 6);
                for (int i = 0; i < length; ++i)
                    out += QChar(char16_t(u'a' + rng() % 26));
            }
            out += QLatin1Char('\n');
        }
        return out;
    }();
    return text;
}

// A million lines of one to three words, some capitalised and some accented, so collation
// has cases and accents to weigh.
const QString &SortText()
{
    static const QString text = [] {
        static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzéèàçêô";
        const int letterCount = int(std::size(letters)) - 1;
        std::mt19937 rng(7);
        QString out;
        out.reserve(qsizetype(SortLineCount) * 22);
        for (int line = 0; line < SortLineCount; ++line) {
            const int words = 1 + int(rng() % 3);
            for (int word = 0; word < words; ++word) {
                if (word > 0)
                    out += QLatin1Char(' ');
                const int length = 3 + int(rng() % 6);
                for (int i = 0; i < length; ++i) {
                    QChar c(letters[rng() % unsigned(letterCount)]);
                    out += i == 0 && rng() % 4 == 0 ? c.toUpper() : c;
                }
            }
            out += QLatin1Char('\n');
        }
        return out;
    }();
    return text;
}

double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The data files and the French locale the tools read, made once.
struct TToolData
{
    QTemporaryDir Dir;
    QString Spaced, Tabbed, Sortable;
    QString LocaleDir; // empty: no French locale could be made
    TToolData()
    {
        Spaced = Write(QStringLiteral("spaced.txt"), SpacedText());
        QString tabbed = SpacedText();
        Tabbed = Write(QStringLiteral("tabbed.txt"), tabbed.replace(QLatin1Char(' '), u'\t'));
        Sortable = Write(QStringLiteral("sort.txt"), SortText());
        QProcess localedef;
        const QString dir = Dir.filePath(QStringLiteral("locale"));
        QDir().mkpath(dir);
        localedef.start(QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                QStringLiteral("UTF-8"), dir + QStringLiteral("/fr_FR.UTF-8")});
        if (localedef.waitForFinished(-1) && localedef.exitStatus() == QProcess::NormalExit
            && localedef.exitCode() == 0)
            LocaleDir = dir;
    }
    QString Write(const QString &Name, const QString &Text)
    {
        const QString path = Dir.filePath(Name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(Text.toUtf8());
        return path;
    }
};

TToolData &ToolData()
{
    static TToolData data;
    return data;
}

// Runs a tool over a file per iteration, output discarded, and reports its CPU time.
void RunTool(benchmark::State &state, const QString &Program, const QStringList &Args,
    const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment())
{
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess tool;
        tool.setProcessEnvironment(Env);
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(Program, Args);
        if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["child_cpu_ms"]
        = (ChildrenCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
}

void BM_LinesSpacesToTabs(benchmark::State &state)
{
    if (!EnsureWidgets()) {
        state.SkipWithError("no widget application");
        return;
    }
    engine::TSyntaxMemo memo;
    int replaced = 0;
    for (auto _ : state) {
        // A text of its own, as a loaded one is: not shared with the generator's copy.
        memo.Lines()->SetTextStr(QString(SpacedText().constData(), SpacedText().size()));
        memo.ClearUndo();
        QElapsedTimer timer;
        timer.start();
        replaced = memo.SpacesToTabYrk(0, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["replaced"] = replaced;
}
BENCHMARK(BM_LinesSpacesToTabs)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_LinesGnuUnexpand(benchmark::State &state)
{
    RunTool(state, QStringLiteral("unexpand"), {QStringLiteral("-a"), ToolData().Spaced});
}
BENCHMARK(BM_LinesGnuUnexpand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_LinesGnuExpand(benchmark::State &state)
{
    RunTool(state, QStringLiteral("expand"), {ToolData().Tabbed});
}
BENCHMARK(BM_LinesGnuExpand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_LinesSortCollated(benchmark::State &state)
{
    if (!EnsureWidgets()) {
        state.SkipWithError("no widget application");
        return;
    }
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    engine::TSyntaxMemo memo;
    for (auto _ : state) {
        memo.Lines()->SetTextStr(QString(SortText().constData(), SortText().size()));
        memo.ClearUndo();
        QElapsedTimer timer;
        timer.start();
        memo.SortLines(true, false, 0, -1, 0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    QLocale::setDefault(saved);
    state.counters["lines"] = memo.Lines()->Count();
}
BENCHMARK(BM_LinesSortCollated)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_LinesGnuSort(benchmark::State &state)
{
    TToolData &data = ToolData();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!data.LocaleDir.isEmpty()) {
        env.insert(QStringLiteral("LOCPATH"), data.LocaleDir);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    } else {
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    }
    state.counters["collating"] = data.LocaleDir.isEmpty() ? 0 : 1;
    RunTool(state, QStringLiteral("sort"), {data.Sortable}, env);
}
BENCHMARK(BM_LinesGnuSort)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
