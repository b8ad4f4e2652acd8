#pragma once
// The widget application the editor control's benchmarks need, made once per process, and the
// side a comparison run measures.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace benchwidgets {

inline bool EnsureWidgets()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "korvex_bench";
        static char *argv[] = {name, nullptr};
        // Kept to the end of the process: destroying it among the static destructors crashes.
        static QApplication *app = new QApplication(argc, argv);
        Q_UNUSED(app);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The reference driver of a bench file, TReference, exists only where the reference component
// is installed.
#ifdef KORVEX_HAVE_QSCINTILLA
#define KORVEX_BENCH_REFERENCE TReference
#else
#define KORVEX_BENCH_REFERENCE void
#endif

// Ours, or the reference (void where it is not installed); null, with the run skipped, when the
// reference is asked for and missing.
template <class TDriver, class TOurs, class TReference>
std::unique_ptr<TDriver> MakeSide(benchmark::State &State, bool Reference)
{
    if (!Reference)
        return std::make_unique<TOurs>();
    if constexpr (!std::is_void_v<TReference>) {
        return std::make_unique<TReference>();
    } else {
        State.SkipWithError("the reference editor component is not installed");
        return nullptr;
    }
}

// The figures of both sides of a comparison under one key; Ratio divides ours by the
// reference's (below 1: ours is faster).
template <class TKey> class TSideFigures
{
public:
    double &Of(bool Reference, const TKey &Key) { return FFigures[{Reference, Key}]; }
    // Sets the counter ours_per_reference when both sides ran.
    void Ratio(benchmark::State &State, const TKey &Key) const
    {
        const auto ours = FFigures.find({false, Key});
        const auto theirs = FFigures.find({true, Key});
        if (ours != FFigures.end() && theirs != FFigures.end() && theirs->second > 0)
            State.counters["ours_per_reference"] = ours->second / theirs->second;
    }

private:
    std::map<std::pair<bool, TKey>, double> FFigures;
};

} // namespace benchwidgets
