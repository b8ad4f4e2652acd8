// The difference engine on two 200 000-line files with 1 % of the lines changed: reading,
// line hashes and the comparison, beside GNU diff on the same files in the same run; and the
// character mode on two 10 000-character lines.

#include "tools/core/diff.h"
#include "tools/core/hashline.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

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
