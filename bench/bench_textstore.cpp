// The text store on a 100 MB UTF-8 file of ~60-character CR LF lines: load against iconv doing
// the same decoding (each a process of its own, with its peak memory), single-character edits
// and position lookups.

#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// One run of a program: wall time and the peak resident memory the system recorded for it.
struct TProcessRun
{
    double Seconds = 0;
    double UserSeconds = 0;
    double SystemSeconds = 0;
    double PeakMB = 0;
    bool Ok = false;
};

TProcessRun RunProcess(const std::vector<std::string> &Args)
{
    std::vector<char *> argv;
    for (const std::string &a : Args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    TProcessRun run;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.Seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            run.PeakMB = double(usage.ru_maxrss) / 1024.0;
            run.UserSeconds = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
            run.SystemSeconds = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
            run.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

std::string LoaderPath()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, size_t(std::max<ssize_t>(n, 0)));
    return self.substr(0, self.rfind('/') + 1) + "korvex_loadtext";
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Loading a file, whole process, against iconv decoding the same file to UTF-16: each program
// runs in turn, so both see the same state of the machine. Argument: 1 with the huge-page
// advice, 0 without. Figures are medians and worsts of eleven runs, each process started
// afresh, so its peak memory is the load's alone; time is ours.
void BM_TextStoreLoadVersusIconv(benchmark::State &state)
{
    const std::string path = SampleFile().toStdString();
    const double fileMB = double(QFile(SampleFile()).size()) / (1024.0 * 1024.0);
    std::vector<std::string> ours = {LoaderPath(), path};
    if (state.range(0) == 0)
        ours.insert(ours.begin() + 1, "--no-huge-pages");
    const std::vector<std::string> iconv
        = {"iconv", "-f", "UTF-8", "-t", "UTF-16LE", "-o", "/dev/null", path};
    std::vector<double> oursSeconds, iconvSeconds, oursPeak, iconvPeak;
    std::vector<double> oursUser, oursSystem, iconvUser, iconvSystem;
    for (auto _ : state) {
        for (int round = 0; round < 11; ++round) {
            // Taking turns at going first, so neither always follows the other's cache state.
            TProcessRun a, b;
            if (round % 2 == 0) {
                a = RunProcess(ours);
                b = RunProcess(iconv);
            } else {
                b = RunProcess(iconv);
                a = RunProcess(ours);
            }
            if (!a.Ok || !b.Ok) {
                state.SkipWithError("a loading process failed");
                return;
            }
            oursSeconds.push_back(a.Seconds);
            iconvSeconds.push_back(b.Seconds);
            oursPeak.push_back(a.PeakMB);
            iconvPeak.push_back(b.PeakMB);
            oursUser.push_back(a.UserSeconds);
            oursSystem.push_back(a.SystemSeconds);
            iconvUser.push_back(b.UserSeconds);
            iconvSystem.push_back(b.SystemSeconds);
        }
        state.SetIterationTime(MedianOf(oursSeconds));
    }
    state.counters["ours_ms"] = MedianOf(oursSeconds) * 1000;
    state.counters["ours_worst_ms"]
        = *std::max_element(oursSeconds.begin(), oursSeconds.end()) * 1000;
    state.counters["iconv_ms"] = MedianOf(iconvSeconds) * 1000;
    state.counters["iconv_worst_ms"]
        = *std::max_element(iconvSeconds.begin(), iconvSeconds.end()) * 1000;
    state.counters["vs_iconv"] = MedianOf(oursSeconds) / MedianOf(iconvSeconds);
    // Processor time tells the work apart from waiting for a busy machine.
    state.counters["ours_user_ms"] = MedianOf(oursUser) * 1000;
    state.counters["ours_sys_ms"] = MedianOf(oursSystem) * 1000;
    state.counters["iconv_user_ms"] = MedianOf(iconvUser) * 1000;
    state.counters["iconv_sys_ms"] = MedianOf(iconvSystem) * 1000;
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB"] = MedianOf(oursPeak);
    state.counters["peak_per_file"] = MedianOf(oursPeak) / fileMB;
    state.counters["iconv_peak_MB"] = MedianOf(iconvPeak);
    state.counters["worst_vs_iconv"] = *std::max_element(oursSeconds.begin(), oursSeconds.end())
        / *std::max_element(iconvSeconds.begin(), iconvSeconds.end());
    double load[1] = {};
    if (getloadavg(load, 1) == 1)
        state.counters["load_avg"] = load[0];
    state.SetLabel(state.range(0) ? "huge-page advice" : "no huge-page advice");
}
BENCHMARK(BM_TextStoreLoadVersusIconv)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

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
BENCHMARK(BM_TextStoreEditMiddle)->Unit(benchmark::kMicrosecond);

// A keystroke in the middle and what painting asks next: the 60 lines around it.
void BM_TextStoreEditMiddleThenVisibleLines(benchmark::State &state)
{
    TSyntMemoStrings &s = LoadedStore();
    const QString x = QStringLiteral("x");
    for (auto _ : state) {
        const int pos = s.TextLength() / 2;
        s.InsertTxt(x, pos);
        const int line = s.StrToCaret(pos).y();
        for (int l = std::max(line - 30, 0); l < std::min(line + 30, s.Count()); ++l) {
            benchmark::DoNotOptimize(s.Get(l));
            benchmark::DoNotOptimize(s.LineState(l));
        }
        s.DeleteTxt(pos, 1);
    }
}
BENCHMARK(BM_TextStoreEditMiddleThenVisibleLines)->Unit(benchmark::kMicrosecond);

// The same keystroke when the whole text was read as one string since the last edit (as the
// analysis and saving read it): closing the gap and opening it again move the tail.
void BM_TextStoreEditMiddleAfterWholeRead(benchmark::State &state)
{
    TSyntMemoStrings &s = LoadedStore();
    const QString x = QStringLiteral("x");
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Text().size());
        const int pos = s.TextLength() / 2;
        s.InsertTxt(x, pos);
        s.DeleteTxt(pos, 1);
    }
}
BENCHMARK(BM_TextStoreEditMiddleAfterWholeRead)->Unit(benchmark::kMillisecond);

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
