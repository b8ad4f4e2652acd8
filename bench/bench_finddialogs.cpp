// Find-all and replace-all through the find and replace components, beside the reference editor
// component's target search in the same run. Find-all: every hit of a frequent word (about
// 100 000) and of a rare one on a 10 MB, 200 000-line text, plain, case-insensitive, whole-word
// and expression; each hit becomes a search mark on our side and an indicator on the
// reference's. Replace-all: 'a' by 'bb' on 1 MB (about 50 000 hits), forwards and backwards, then
// the one-step undo. Run it alone (--benchmark_filter=FindDialogs): it needs a widget application.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <map>
#include <memory>
#include <tuple>

namespace {

using benchwidgets::EnsureWidgets;

// ASCII only, so offsets agree in UTF-16 units and UTF-8 bytes. "value" stands on every other
// line, "needle" on one line in 10 000.
QString MakeText(int Lines)
{
    // A longest line is 44 characters of code, 6 digits and the line feed, 51 in all, so this one
    // allocation suffices.
    QString out;
    out.reserve(qsizetype(Lines) * 52);
    for (int i = 0; i < Lines; ++i) {
        // Tested first because 7 is odd: these 20 lines take the place of "value" lines. In
        // 200,000 lines that leaves 99,980 with "value" and 199,980 with "compute".
        if (i % 10000 == 7)
            out += QLatin1String("    needle(");
        else if (i % 2)
            out += QLatin1String("    int value_x = compute(alpha, beta);  // ");
        else
            out += QLatin1String("    int other_y = compute(gamma, delta); // ");
        out += QString::number(i);
        out += QLatin1Char('\n');
    }
    return out;
}

// Built on first use and shared by both editors, so they search the same text.
const QString &BigText()
{
    static const QString text = MakeText(200000);
    return text;
}

// About 1 MB with 50 000 letters 'a' (nine lines in ten hold two).
const QString &ReplaceText()
{
    // Ten lines make 361 characters and hold 18 letters 'a'. After 2,770 such groups the text has
    // 999,970 characters; one more line, without an 'a', ends it at 1,000,007, with 49,860 hits.
    static const QString text = [] {
        QString out;
        for (int i = 0; out.size() < 1000 * 1000; ++i)
            out += i % 10 ? QLatin1String("  xyz(a, a); // some comment text q\n")
                          : QLatin1String("  uvw(k, z); // other comment text q\n");
        return out;
    }();
    return text;
}

// The values serve as benchmark arguments and as keys in Results(), where 10 and 11 stand for the
// replace runs.
enum TMode {
    mPlain,
    mNoCase,
    mWhole,
    mRegex
};

// The reference's search flags, spelled out so the file builds without it.
constexpr int SciWholeWord = 2;
constexpr int SciMatchCase = 4;
constexpr int SciRegexp = 0x00200000;
// Selects the expression engine and works only together with SciRegexp.
constexpr int SciCxx11Regex = 0x00800000;

// One search in the terms of both editors: Flags for our dialog, SciFlags for the reference.
struct TCase
{
    const char *Word;
    TSearchOptions Flags;
    int SciFlags;
};

TCase CaseOf(int Mode, bool Rare)
{
    const char *word = Rare ? "needle" : "value";
    switch (Mode) {
    case mPlain:
        return {word, ftCaseSensitive, SciMatchCase};
    case mNoCase:
        return {word, {}, 0};
    case mWhole:
        // "value" is followed by an underscore in the text, which normally belongs to the word, so
        // a whole-word search needs "compute", which is followed by a parenthesis.
        return {Rare ? "needle" : "compute", ftCaseSensitive | ftWholeWordOnly,
            SciMatchCase | SciWholeWord};
    default:
        // The expressions match the same places as the plain words, so the hits can be compared
        // with mode mPlain.
        return {Rare ? "ne+dle" : "val[u]e", ftCaseSensitive | ftRegularExpr,
            SciMatchCase | SciRegexp | SciCxx11Regex};
    }
}

// Milliseconds by side, mode and rare word. The find and replace benchmarks fill it and
// BM_FindDialogsRatios reads it.
std::map<std::tuple<int, int, int>, double> &Results()
{
    static std::map<std::tuple<int, int, int>, double> results;
    return results;
}

// Our editor behind the same FindAll, ReplaceAll, Undo and Length as TReference, so one piece of
// benchmark code can drive either. Both get the same window size.
struct TOurs
{
    engine::TSyntaxMemo Memo;
    TOurs(const QString &Text)
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.Lines()->SetTextStr(Text);
    }
    int FindAll(const TCase &C)
    {
        TSyntFindDialog d;
        d.SetFocusOnFound(false);
        d.SetControl(&Memo);
        d.SetFindText(QString::fromLatin1(C.Word));
        d.SetFlags(C.Flags | ftEntireScope);
        d.SetNoSearchMsg(QString());
        d.FindAll();
        // The editor is kept for the next case, so the marks must go. This falls inside the
        // measured time, as does clearing the indicators on the reference's side.
        Memo.ResetSearchMarks();
        return d.SearchCount();
    }
    int ReplaceAll(bool Back)
    {
        TSyntReplaceDialog d;
        d.SetFocusOnFound(false);
        d.SetControl(&Memo);
        d.SetFindText(QStringLiteral("a"));
        d.SetReplaceText(QStringLiteral("bb"));
        // TSearchOption(0) has no bit set, so the forward case adds nothing to the flags.
        d.SetFlags(ftCaseSensitive | ftEntireScope | (Back ? ftBackward : TSearchOption(0)));
        d.SetNoSearchMsg(QString());
        d.Execute(true);
        return d.SearchCount();
    }
    void Undo() { Memo.Undo(); }
    int Length() const { return Memo.TextLength(); }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference
{
    // Scintilla leaves the indicators below 8 to lexers.
    static constexpr int Indicator = 8;
    QsciScintilla Editor;
    TReference(const QString &Text)
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setText(Text);
        // Filling and clearing act on the current indicator, so choosing it once is enough.
        Editor.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator);
    }
    long Send(unsigned Msg, unsigned long W = 0, long L = 0)
    {
        return Editor.SendScintilla(Msg, W, L);
    }
    int FindAll(const TCase &C)
    {
        const long end = Send(QsciScintillaBase::SCI_GETLENGTH);
        const QByteArray word(C.Word);
        Send(QsciScintillaBase::SCI_SETSEARCHFLAGS, C.SciFlags);
        int count = 0;
        for (long at = 0; at <= end;) {
            // A successful search moves the target onto the hit, so the range has to be set again
            // before the next one.
            Send(QsciScintillaBase::SCI_SETTARGETRANGE, at, end);
            const long hit = Editor.SendScintilla(
                QsciScintillaBase::SCI_SEARCHINTARGET, word.size(), word.constData());
            if (hit < 0)
                break;
            const long hitEnd = Send(QsciScintillaBase::SCI_GETTARGETEND);
            Send(QsciScintillaBase::SCI_INDICATORFILLRANGE, hit, hitEnd - hit);
            ++count;
            // An empty match would be found at the same place for ever, so the search then moves
            // on by one position.
            at = hitEnd > hit ? hitEnd : hit + 1;
        }
        Send(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, end);
        return count;
    }
    int ReplaceAll(bool Back)
    {
        Send(QsciScintillaBase::SCI_SETSEARCHFLAGS, QsciScintillaBase::SCFIND_MATCHCASE);
        // Groups the replacements into one action, so that a single SCI_UNDO takes them all back.
        Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
        int count = 0;
        long from = Back ? Send(QsciScintillaBase::SCI_GETLENGTH) : 0;
        for (;;) {
            // Each replacement makes the text one byte longer, so the end is read anew.
            const long len = Send(QsciScintillaBase::SCI_GETLENGTH);
            // A target whose start lies after its end makes Scintilla search backwards.
            Send(QsciScintillaBase::SCI_SETTARGETRANGE, from, Back ? 0 : len);
            const long hit = Editor.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, 1L, "a");
            if (hit < 0)
                break;
            Editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, 2L, "bb");
            ++count;
            // Forwards, the search goes on behind the inserted "bb"; backwards, the text before
            // the hit has not moved. In "xyz(a, a)" the hits are 4 and 7: going forwards the
            // second is found at 8, going backwards 7 comes first and 4 stays 4.
            from = Back ? hit : hit + 2;
        }
        Send(QsciScintillaBase::SCI_ENDUNDOACTION);
        return count;
    }
    void Undo() { Send(QsciScintillaBase::SCI_UNDO); }
    int Length() { return int(Send(QsciScintillaBase::SCI_GETLENGTH)); }
};
#endif

// Arguments: editor (0 ours, 1 the reference), mode, rare word (0/1).
void BM_FindDialogsFindAll(benchmark::State &State)
{
    const int side = int(State.range(0));
    const TCase c = CaseOf(int(State.range(1)), State.range(2) != 0);
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=FindDialogs");
        return;
    }
#ifndef KORVEX_HAVE_QSCINTILLA
    if (side == 1) {
        State.SkipWithError("the reference editor component is not installed");
        return;
    }
#endif
    // The editors are static, so the large text is loaded once, before the clock starts, and
    // serves the later cases too.
    static std::unique_ptr<TOurs> ours;
    if (!ours)
        ours = std::make_unique<TOurs>(BigText());
#ifdef KORVEX_HAVE_QSCINTILLA
    static std::unique_ptr<TReference> theirs;
    if (side == 1 && !theirs)
        theirs = std::make_unique<TReference>(BigText());
#endif
    int hits = 0;
    double ms = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
#ifdef KORVEX_HAVE_QSCINTILLA
        hits = side == 1 ? theirs->FindAll(c) : ours->FindAll(c);
#else
        hits = ours->FindAll(c);
#endif
        ms = clock.nsecsElapsed() / 1e6;
        State.SetIterationTime(ms / 1000);
    }
    State.counters["hits"] = hits;
    // A skipped case returns before this and leaves no entry, so its ratio is not shown.
    Results()[{side, int(State.range(1)), int(State.range(2))}] = ms;
    State.SetLabel(side == 1 ? "reference" : "ours");
}
BENCHMARK(BM_FindDialogsFindAll)
    ->ArgsProduct({{0, 1}, {mPlain, mNoCase, mWhole, mRegex}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Arguments: editor, backwards (0/1). The step ends when the text holds every replacement;
// the undo is timed apart and must give the text its length back.
void BM_FindDialogsReplaceAll(benchmark::State &State)
{
    const int side = int(State.range(0));
    const bool back = State.range(1) != 0;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=FindDialogs");
        return;
    }
    int hits = 0;
    double ms = 0, undoMs = 0;
    bool undone = false;
    for (auto _ : State) {
        // Generic because the two editor types share method names but no base class.
        auto run = [&](auto &Editor) {
            const int before = Editor.Length();
            QElapsedTimer clock;
            clock.start();
            hits = Editor.ReplaceAll(back);
            ms = clock.nsecsElapsed() / 1e6;
            clock.restart();
            Editor.Undo();
            undoMs = clock.nsecsElapsed() / 1e6;
            // Only the length is compared: an undo that took back part of the replacements would
            // leave the text longer, as each adds one character.
            undone = Editor.Length() == before;
        };
        if (side == 0) {
            // Each run changes the text, so it gets a new editor; this is built before run()
            // starts the clock.
            TOurs ours(ReplaceText());
            run(ours);
        } else {
#ifdef KORVEX_HAVE_QSCINTILLA
            TReference theirs(ReplaceText());
            run(theirs);
#else
            State.SkipWithError("the reference editor component is not installed");
            return;
#endif
        }
        State.SetIterationTime(ms / 1000);
    }
    if (!undone)
        State.SkipWithError("one undo did not restore the text");
    State.counters["hits"] = hits;
    State.counters["undo_ms"] = undoMs;
    // 10 forwards, 11 backwards, clear of the TMode values 0 to 3; the rare-word key is always 0
    // here.
    Results()[{side, 10 + int(back), 0}] = ms;
    State.SetLabel(side == 1 ? "reference" : "ours");
}
BENCHMARK(BM_FindDialogsReplaceAll)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster). Arguments: mode (10, 11: replace
// forwards, backwards), rare.
void BM_FindDialogsRatios(benchmark::State &State)
{
    const int mode = int(State.range(0));
    const int rare = int(State.range(1));
    // The benchmark library requires its loop to run, though there is nothing to time.
    for (auto _ : State) {}
    const auto ours = Results().find({0, mode, rare});
    const auto theirs = Results().find({1, mode, rare});
    // Either entry can be missing, through a filter or a skipped reference; then no counter is
    // set.
    if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
        State.counters["ours_per_reference"] = ours->second / theirs->second;
}
// Registered last, because benchmarks run in the order of registration by default and the results
// must be there first. The arguments repeat the keys stored above.
BENCHMARK(BM_FindDialogsRatios)
    ->ArgsProduct({{mPlain, mNoCase, mWhole, mRegex}, {0, 1}})
    ->Args({10, 0})
    ->Args({11, 0})
    ->Iterations(1);

} // namespace
