// The text store on a 100 MB UTF-8 file of ~60-character CR LF lines: load against iconv doing
// the same decoding, peak memory, single-character edits and position lookups.

#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <random>
#include <sys/resource.h>

namespace {

constexpr qint64 FileSize = 100 * 1000 * 1000;

// Written once per run, piece by piece so that writing it costs no memory.
const QString &SampleFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("sample.txt"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the benchmark file");
        std::mt19937 rng(7);
        const QByteArray words[] = {"const", "return", "value", "index", "for", "if", "while",
            "caf\xC3\xA9", "r\xC3\xA9sultat", "(x)", "= 42;"};
        QByteArray chunk;
        qint64 written = 0;
        while (written < FileSize) {
            QByteArray line;
            while (line.size() < 58)
                line += words[rng() % std::size(words)] + ' ';
            line += "\r\n";
            chunk += line;
            if (chunk.size() > (1 << 20)) {
                written += f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
        return p;
    }();
    return path;
}

double PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_TextStoreLoad(benchmark::State &state)
{
    const QString path = SampleFile();
    const double fileMB = double(QFile(path).size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        TSyntMemoStrings s;
        s.SkipSignature = true; // UTF-8 without a mark, as the document layer detects it
        s.TextCoding = tcUTF8;
        s.LoadFromFile(path);
        benchmark::DoNotOptimize(s.Count());
    }
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_per_file"] = PeakMegabytes() / fileMB;
}
BENCHMARK(BM_TextStoreLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_IconvSameFile(benchmark::State &state)
{
    const QString path = SampleFile();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                QStringLiteral("UTF-16LE"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                path});
        if (!iconv.waitForFinished(-1) || iconv.exitCode() != 0) {
            state.SkipWithError("iconv failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_IconvSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

TSyntMemoStrings &LoadedStore()
{
    static TSyntMemoStrings store;
    if (store.Count() == 0) {
        store.SkipSignature = true;
        store.TextCoding = tcUTF8;
        store.LoadFromFile(SampleFile());
    }
    return store;
}

// One iteration inserts a character and deletes it again: two edits.
void EditAt(benchmark::State &state, bool middle)
{
    TSyntMemoStrings &s = LoadedStore();
    const QString x = QStringLiteral("x");
    for (auto _ : state) {
        const int pos = middle ? s.TextLength() / 2 : s.TextLength();
        s.InsertTxt(x, pos);
        s.DeleteTxt(pos, 1);
    }
    // Seconds per edit ("m" milli, "u" micro).
    state.counters["per_edit"] = benchmark::Counter(
        double(state.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TextStoreEditMiddle(benchmark::State &state)
{
    EditAt(state, true);
}
BENCHMARK(BM_TextStoreEditMiddle)->Unit(benchmark::kMillisecond);

void BM_TextStoreEditEnd(benchmark::State &state)
{
    EditAt(state, false);
}
BENCHMARK(BM_TextStoreEditEnd)->Unit(benchmark::kMicrosecond);

// One iteration is a million lookups at scattered offsets or lines.
void BM_TextStoreStrToCaretMillion(benchmark::State &state)
{
    TSyntMemoStrings &s = LoadedStore();
    std::mt19937 rng(1);
    std::vector<int> offsets(1000000);
    for (int &o : offsets)
        o = int(rng() % unsigned(s.TextLength()));
    for (auto _ : state)
        for (int o : offsets)
            benchmark::DoNotOptimize(s.StrToCaret(o));
}
BENCHMARK(BM_TextStoreStrToCaretMillion)->Unit(benchmark::kMillisecond);

void BM_TextStoreLineIndexMillion(benchmark::State &state)
{
    TSyntMemoStrings &s = LoadedStore();
    std::mt19937 rng(2);
    std::vector<int> lines(1000000);
    for (int &l : lines)
        l = int(rng() % unsigned(s.Count()));
    for (auto _ : state)
        for (int l : lines) {
            benchmark::DoNotOptimize(s.LineIndex(l));
            benchmark::DoNotOptimize(s.CaretToStr(QPoint(5, l)));
        }
}
BENCHMARK(BM_TextStoreLineIndexMillion)->Unit(benchmark::kMillisecond);

} // namespace
