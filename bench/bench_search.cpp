// Find-all through a generated source text of 10 MB and 200 000 lines with the search engine
// of find and replace, and beside it, in the same run, the reference editor component doing the
// same: every hit of a word found from the text's start to its end, each search starting where
// the last hit ended. Ours calls TTextFinder::Find over the text; the reference runs its
// search-in-target loop over the same text in its document (SCI_SETTARGETRANGE then
// SCI_SEARCHINTARGET), and, as a second reference, findFirst/findNext (which also select each
// hit). Each side's step ends when the search finds nothing more; the hit counts must agree.
// Modes: plain (case-sensitive), case-insensitive, whole word, regular expression; a frequent
// word (about 100 000 hits) and a rare one. Run it alone (--benchmark_filter=Search): the
// reference needs a widget application.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/services/search/textfinder.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <map>

namespace {

using benchwidgets::EnsureWidgets;

constexpr int LineCount = 200 * 1000;

// About 52 characters a line. "alpha" stands alone on every other line, inside "alphabet" on
// every tenth, capitalised on every 25th; "zephyr" on every 10 000th line.
const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(LineCount) * 54);
        for (int i = 0; i < LineCount; ++i) {
            const QString n = QString::number(i % 9973);
            if (i % 10000 == 7)
                out += u"    zephyr_call(value_"_qs + n + u", beta_"_qs + n + u");"_qs;
            else if (i % 25 == 3)
                out += u"    Alpha = compute(gamma_"_qs + n + u", beta_"_qs + n + u") + 1;"_qs;
            else if (i % 10 == 1)
                out += u"    alphabet["_qs + n + u"] = table_value(delta, beta_"_qs + n + u");"_qs;
            else if (i % 2 == 0)
                out += u"    result_"_qs + n + u" = compute(alpha, beta_"_qs + n
                    + u") + offset;"_qs;
            else
                out += u"    if (counter_"_qs + n + u" > limit) { return other_"_qs + n + u"; }"_qs;
            out += u'\n';
        }
        return out;
    }();
    return text;
}

struct TCase
{
    const char *Name;
    const char *Needle;
    TSearchOptions Flags; // ours
    int SciFlags;         // the reference's
};

#ifdef KORVEX_HAVE_QSCINTILLA
constexpr int SciMatchCase = QsciScintillaBase::SCFIND_MATCHCASE;
constexpr int SciWholeWord = QsciScintillaBase::SCFIND_WHOLEWORD;
constexpr int SciRegExp = QsciScintillaBase::SCFIND_REGEXP;
#else
constexpr int SciMatchCase = 4, SciWholeWord = 2, SciRegExp = 0x00200000;
#endif

const TCase Cases[] = {
    {"plain frequent", "alpha", ftCaseSensitive, SciMatchCase},
    {"plain rare", "zephyr", ftCaseSensitive, SciMatchCase},
    {"case-insensitive frequent", "ALPHA", {}, 0},
    {"case-insensitive rare", "ZEPHYR", {}, 0},
    {"whole word frequent", "alpha", ftCaseSensitive | ftWholeWordOnly,
        SciMatchCase | SciWholeWord},
    {"whole word rare", "zephyr_call", ftCaseSensitive | ftWholeWordOnly,
        SciMatchCase | SciWholeWord},
    {"regular expression frequent", "beta_[0-9]+", ftCaseSensitive | ftRegularExpr,
        SciMatchCase | SciRegExp},
    {"regular expression rare", "zep[a-z]+_call", ftCaseSensitive | ftRegularExpr,
        SciMatchCase | SciRegExp},
};

std::map<int, std::pair<double, int>> &Results()
{
    static std::map<int, std::pair<double, int>> results;
    return results;
}

// Every hit, each search from the end of the last hit (one further after an empty one).
int OursFindAll(const TCase &C, const QString &Text)
{
    TTextFinder finder;
    finder.SetFindText(QString::fromLatin1(C.Needle));
    finder.SetFlags(C.Flags);
    const int n = int(Text.size());
    int count = 0;
    int from = 1;
    for (;;) {
        int s = from, e = n;
        if (!finder.Find(Text, s, e, false))
            break;
        ++count;
        from = e > s ? e : s + 1;
    }
    return count;
}

#ifdef KORVEX_HAVE_QSCINTILLA
QsciScintilla &Reference()
{
    static QsciScintilla *editor = [] {
        auto *e = new QsciScintilla();
        e->resize(1000, 700);
        e->setUtf8(true);
        e->setText(Text());
        return e;
    }();
    return *editor;
}

int ReferenceFindAll(const TCase &C)
{
    QsciScintilla &e = Reference();
    const QByteArray needle(C.Needle);
    const long n = e.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    e.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, C.SciFlags);
    int count = 0;
    long from = 0;
    for (;;) {
        e.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, n);
        const long at = e.SendScintilla(
            QsciScintillaBase::SCI_SEARCHINTARGET, needle.size(), needle.constData());
        if (at < 0)
            break;
        ++count;
        const long end = e.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
        from = end > at ? end : at + 1;
    }
    return count;
}

int ReferenceFindNext(const TCase &C)
{
    QsciScintilla &e = Reference();
    const bool re = C.SciFlags & SciRegExp;
    const bool cs = C.SciFlags & SciMatchCase;
    const bool wo = C.SciFlags & SciWholeWord;
    int count = 0;
    if (e.findFirst(QString::fromLatin1(C.Needle), re, cs, wo, false, true, 0, 0, false)) {
        ++count;
        while (e.findNext())
            ++count;
    }
    return count;
}
#endif

// One side of one case: the best of its runs, and the hit count checked against ours.
void RunSide(benchmark::State &State, int Side)
{
    const TCase &c = Cases[State.range(0)];
    if (Side > 0 && !EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Search");
        return;
    }
#ifndef KORVEX_HAVE_QSCINTILLA
    if (Side > 0) {
        State.SkipWithError("the reference editor component is not installed");
        return;
    }
#else
    if (Side > 0)
        Reference();
#endif
    const QString &text = Text();
    double best = 0;
    int hits = -1;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        int count = 0;
        if (Side == 0)
            count = OursFindAll(c, text);
#ifdef KORVEX_HAVE_QSCINTILLA
        else if (Side == 1)
            count = ReferenceFindAll(c);
        else
            count = ReferenceFindNext(c);
#endif
        const double ms = clock.nsecsElapsed() / 1e6;
        State.SetIterationTime(ms / 1000);
        best = best == 0 ? ms : std::min(best, ms);
        hits = count;
    }
    // Every side must find the same hits.
    const auto ours = Results().find(int(State.range(0)) * 10);
    if (Side > 0 && ours != Results().end() && ours->second.second != hits) {
        State.SkipWithError(QStringLiteral("hit counts differ: ours %1, reference %2")
                                .arg(ours->second.second)
                                .arg(hits)
                                .toUtf8()
                                .constData());
        return;
    }
    Results()[int(State.range(0)) * 10 + Side] = {best, hits};
    State.counters["hits"] = hits;
    static const char *const sides[]
        = {" / ours", " / reference target loop", " / reference findNext"};
    State.SetLabel(std::string(c.Name) + sides[Side]);
}

// Arguments: the case, the side (0 ours, 1 the reference's target loop).
void BM_SearchFindAll(benchmark::State &State)
{
    RunSide(State, int(State.range(1)));
}
BENCHMARK(BM_SearchFindAll)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(Cases)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// The reference's find-next, once: it selects every hit on its way.
void BM_SearchFindNext(benchmark::State &State)
{
    RunSide(State, 2);
}
BENCHMARK(BM_SearchFindNext)
    ->DenseRange(0, int(std::size(Cases)) - 1, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's, best of each side's runs (below 1: ours is faster).
void BM_SearchRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (int i = 0; i < int(std::size(Cases)); ++i) {
        const auto ours = Results().find(i * 10);
        const auto target = Results().find(i * 10 + 1);
        const auto next = Results().find(i * 10 + 2);
        if (ours == Results().end())
            continue;
        if (target != Results().end() && target->second.first > 0)
            State.counters[std::string(Cases[i].Name) + " / target loop"]
                = ours->second.first / target->second.first;
        if (next != Results().end() && next->second.first > 0)
            State.counters[std::string(Cases[i].Name) + " / findNext"]
                = ours->second.first / next->second.first;
    }
}
BENCHMARK(BM_SearchRatios)->Iterations(1);

} // namespace
