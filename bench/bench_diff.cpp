// The difference engine on two 200 000-line files with 1 % of the lines changed: reading,
// line hashes and the comparison, beside GNU diff on the same files in the same run; the
// comparison window on the same files, from loading to both panes and the map painted, beside
// diff and git diff --no-index (with the character marks, beside git's character word-diff);
// and the character mode on two 10 000-character lines.

#include "tools/compare/comparer.h"
#include "tools/core/diff.h"
#include "tools/core/hashline.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <ctime>
#include <random>
#include <sys/resource.h>

namespace {

constexpr int LineCount = 200000;

QByteArray RandomLine(std::mt19937 &rng)
{
    static const QByteArray words[] = {"const", "return", "value", "index", "for", "if", "while",
        "int", "auto", "(x)", "= 42;", "{", "}", "name", "count", "result"};
    QByteArray line;
    const int width = 20 + int(rng() % 50);
    while (line.size() < width)
        line += words[rng() % std::size(words)] + ' ';
    return line;
}

struct TFilePair
{
    QTemporaryDir dir;
    QString first, second;
};

// Written once per run: the second file is the first with 1 % of its lines modified, inserted
// or deleted, at random places.
const TFilePair &Files()
{
    static TFilePair pair = [] {
        TFilePair p;
        p.first = p.dir.filePath(QStringLiteral("first.txt"));
        p.second = p.dir.filePath(QStringLiteral("second.txt"));
        std::mt19937 rng(11);
        std::vector<QByteArray> lines(LineCount);
        for (QByteArray &line : lines)
            line = RandomLine(rng);
        std::vector<QByteArray> changed = lines;
        for (int n = 0; n < LineCount / 100; ++n) {
            const size_t at = rng() % changed.size();
            const unsigned what = rng() % 5;
            if (what == 0)
                changed.insert(changed.begin() + long(at), RandomLine(rng));
            else if (what == 1)
                changed.erase(changed.begin() + long(at));
            else
                changed[at] = RandomLine(rng) + "changed";
        }
        auto write = [](const QString &path, const std::vector<QByteArray> &content) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write the benchmark file");
            for (const QByteArray &line : content)
                f.write(line + '\n');
        };
        write(p.first, lines);
        write(p.second, changed);
        return p;
    }();
    return pair;
}

std::vector<int> HashFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the benchmark file");
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<int> hashes;
    hashes.reserve(LineCount + LineCount / 50);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        hashes.push_back(int(HashLine(text.mid(start, end - start), false, false)));
        start = end + 1;
    }
    return hashes;
}

// What the comparison window does for two files: read, hash every line, compare.
void BM_DiffFiles(benchmark::State &state)
{
    const TFilePair &files = Files();
    int records = 0;
    for (auto _ : state) {
        const std::vector<int> a = HashFile(files.first);
        const std::vector<int> b = HashFile(files.second);
        TDiff diff;
        diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
        records = diff.Count();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = records;
}
BENCHMARK(BM_DiffFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

// The comparison alone, on hashes made beforehand.
void BM_DiffHashesOnly(benchmark::State &state)
{
    const std::vector<int> a = HashFile(Files().first);
    const std::vector<int> b = HashFile(Files().second);
    TDiff diff;
    for (auto _ : state) {
        diff.Execute(a.data(), b.data(), int(a.size()), int(b.size()));
        benchmark::DoNotOptimize(diff.Count());
    }
    const TDiffStats &s = diff.DiffStats();
    state.counters["modifies"] = s.modifies;
    state.counters["adds"] = s.adds;
    state.counters["deletes"] = s.deletes;
}
BENCHMARK(BM_DiffHashesOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

double ChildrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The reference: GNU diff as a child process on the same two files, output discarded. On a
// busy machine compare its CPU time (child_cpu_ms, per run) with the CPU column of ours.
void BM_GnuDiffSameFiles(benchmark::State &state)
{
    const TFilePair &files = Files();
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        diff.start(QStringLiteral("diff"), {files.first, files.second});
        if (!diff.waitForFinished(-1) || diff.exitCode() > 1) {
            state.SkipWithError("diff failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["child_cpu_ms"]
        = (ChildrenCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
}
BENCHMARK(BM_GnuDiffSameFiles)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Wall and CPU seconds of one run of Program with Arguments, output discarded.
std::pair<double, double> ToolSeconds(const QString &Program, const QStringList &Arguments)
{
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(Program, Arguments);
    if (!process.waitForFinished(-1) || process.exitCode() > 1)
        return {-1, -1};
    return {double(timer.nsecsElapsed()) / 1e9, ChildrenCpuSeconds() - cpuBefore};
}

// The comparison window as a user meets it: both files loaded, "Comparer", then the window
// painted (both panes, the merge target and the map). Arg 1: with the character marks of every
// modified line. The peers read, compare and write their output the same run: diff and git
// diff --no-index, or git's word-diff on single characters for the marks. Counters: wall
// seconds of each side (ours also from "Comparer" on) and our CPU per each peer's CPU.
void BM_CompareWindow(benchmark::State &state)
{
    if (!benchwidgets::EnsureWidgets()) {
        state.SkipWithError("no widgets");
        return;
    }
    const TFilePair &files = Files();
    const bool details = state.range(0) != 0;
    TComparerSettings settings;
    settings.details = details;
    double wall = 0, fromCompare = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        TfComparer window(nullptr, settings, {});
        window.Ask = [](const QString &) { return QMessageBox::No; };
        window.Inform = [](const QString &) {};
        window.resize(1200, 800);
        window.LoadFile(1, files.first);
        window.LoadFile(2, files.second);
        const qint64 loaded = timer.nsecsElapsed();
        window.Compare();
        const QPixmap shot = window.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        wall = double(timer.nsecsElapsed()) / 1e9;
        fromCompare = double(timer.nsecsElapsed() - loaded) / 1e9;
        cpu = ProcessCpuSeconds() - cpuBefore;
        if (window.Result().Stats.modifies == 0)
            state.SkipWithError("no difference found");
    }
    state.counters["ours_s"] = wall;
    state.counters["ours_from_compare_s"] = fromCompare;
    const QString git = QStringLiteral("git");
    if (details) {
        const auto words = ToolSeconds(git,
            {QStringLiteral("diff"), QStringLiteral("--no-index"),
                QStringLiteral("--word-diff=porcelain"), QStringLiteral("--word-diff-regex=."),
                files.first, files.second});
        state.counters["gitword_s"] = words.first;
        state.counters["ours_per_gitword_cpu"] = words.second > 0 ? cpu / words.second : 0;
        return;
    }
    const auto diff = ToolSeconds(QStringLiteral("diff"), {files.first, files.second});
    const auto gitDiff = ToolSeconds(
        git, {QStringLiteral("diff"), QStringLiteral("--no-index"), files.first, files.second});
    state.counters["diff_s"] = diff.first;
    state.counters["gitdiff_s"] = gitDiff.first;
    state.counters["ours_per_diff_cpu"] = diff.second > 0 ? cpu / diff.second : 0;
    state.counters["ours_per_gitdiff_cpu"] = gitDiff.second > 0 ? cpu / gitDiff.second : 0;
}
BENCHMARK(BM_CompareWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Two 10 000-character lines, the second with the given per-mille of characters changed.
void BM_DiffCharacters(benchmark::State &state)
{
    std::mt19937 rng(5);
    QString a;
    for (int i = 0; i < 10000; ++i)
        a += QChar(char16_t(u'a' + rng() % 26));
    QString b = a;
    for (int n = 0; n < int(state.range(0)) * 10; ++n)
        b[qsizetype(rng() % 10000)] = QChar(char16_t(u'A' + rng() % 26));
    TDiff diff;
    for (auto _ : state) {
        diff.Execute(a, b);
        benchmark::DoNotOptimize(diff.Count());
    }
    state.counters["modifies"] = diff.DiffStats().modifies;
}
BENCHMARK(BM_DiffCharacters)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
