// The completion list with 20 000 formatted entries beside the reference editor component's own
// completion list given the same 20 000 words: the first opening (sort, parse, measure, show)
// and each of 10 typed characters, each step ending once the pending painting ran. Ours also
// opens the unchanged list a second time (nothing is sorted or measured again).
//
// The two sides do not do the same work per key. Ours filters: each key matches the entries
// the previous key kept against the typed start, keeps the matching ones in the index map, works
// out the column widths over the entries left, gives the view its new row count and repaints it.
// The reference keeps every entry in its list and only moves the selection to the first entry that
// starts with the typed word (a search in its sorted list), then repaints. Its opening sorts the
// plain words and fills its list; ours sorts, reads the markup of each entry and measures its
// runs for the column widths (parsing only the entries it draws), and makes the upper-cased
// texts the keys compare.

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/text/store/memostrings.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <map>
#include <utility>

namespace {

using benchwidgets::EnsureWidgets;

constexpr int EntryCount = 20000;
constexpr int TypedCount = 10;

// Seeded words of 6 to 14 letters, unsorted; Typed is the first 10 letters of one of them.
struct TWords
{
    QStringList Items;
    QStringList Display;
    QString Typed;
};

const TWords &Words()
{
    static const TWords words = [] {
        TWords w;
        QRandomGenerator rng(20261217);
        // A few shared beginnings, so that the first letters keep many entries.
        const QStringList stems = {"get", "set", "print", "str", "is", "to", "make", "read"};
        for (int i = 0; i < EntryCount; ++i) {
            QString s = stems.at(int(rng.bounded(stems.size())));
            const int len = 6 + int(rng.bounded(9));
            while (s.size() < len)
                s += QChar(u'a' + char16_t(rng.bounded(26)));
            w.Items << s;
            w.Display << QStringLiteral("\\S1\\%1\\T\\\\S2\\int\\T\\%2 entry %3")
                             .arg(s, QStringLiteral("function"))
                             .arg(i);
        }
        for (const QString &s : w.Items)
            if (s.size() >= TypedCount) {
                w.Typed = s.left(TypedCount);
                break;
            }
        return w;
    }();
    return words;
}

void SendChar(QWidget *Target, QChar C)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (C.unicode() - u'a'), Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(
        QEvent::KeyRelease, Qt::Key_A + (C.unicode() - u'a'), Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &release);
    QCoreApplication::processEvents();
}

// One character typed and taken back before the clock starts, on both sides: the editor builds
// its key table on its first key, once per program, which is no part of narrowing a list. (Not
// through SendChar, so that callgrind's --toggle-collect='*SendChar*' counts only the 10 keys.)
void WarmUp(QWidget *Target)
{
    for (const auto &[key, text] : {std::pair {Qt::Key_X, QStringLiteral("x")},
             std::pair {Qt::Key_Backspace, QStringLiteral("\b")}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Target, &release);
        QCoreApplication::processEvents();
    }
}

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

void Report(benchmark::State &State, bool Reference, const char *Name, double Value)
{
    State.counters[Name] = Value;
    Results()[QStringLiteral("%1/%2").arg(Reference ? 1 : 0).arg(QLatin1String(Name))] = Value;
}

void BM_CompletionList(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Completion");
        return;
    }
    const TWords &w = Words();
    for (auto _ : State) {
        QElapsedTimer clock;
        double openMs = 0, keyMs = 0, reopenMs = 0;
        int shown = 0;
        if (!reference) {
            engine::TSyntaxMemo memo;
            memo.resize(800, 600);
            memo.Lines()->SetTextStr(QStringLiteral("\n"));
            memo.show();
            QApplication::setActiveWindow(&memo);
            memo.setFocus();
            QCoreApplication::processEvents();
            WarmUp(&memo);
            TAutoCompletePopup popup;
            popup.SetSyntMemo(&memo);
            popup.SetFixedItemHeight(true);
            popup.SetSortType(TAutoCompletePopup::asItems);
            popup.SetItems(w.Items);
            popup.SetDisplayItems(w.Display);

            clock.start();
            memo.ExecCommand(700);
            QCoreApplication::processEvents();
            openMs = clock.nsecsElapsed() / 1e6;
            clock.restart();
            for (const QChar c : w.Typed)
                SendChar(&memo, c);
            keyMs = clock.nsecsElapsed() / 1e6 / TypedCount;
            shown = popup.ListBox()->Count();
            State.counters["compared"] = popup.ComparedCount();

            popup.CloseUp(false);
            memo.Lines()->SetTextStr(QStringLiteral("\n"));
            QCoreApplication::processEvents();
            clock.restart();
            memo.ExecCommand(700);
            QCoreApplication::processEvents();
            reopenMs = clock.nsecsElapsed() / 1e6;
            State.counters["sorts"] = popup.SortCount();
        } else {
#ifdef KORVEX_HAVE_QSCINTILLA
            QsciScintilla sci;
            sci.resize(800, 600);
            sci.show();
            QApplication::setActiveWindow(&sci);
            sci.setFocus();
            QCoreApplication::processEvents();
            WarmUp(&sci);
            sci.SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1L);
            sci.SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, 1L); // sort first
            const QByteArray list = w.Items.join(u' ').toUtf8();
            clock.start();
            sci.SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, 0UL, list.constData());
            QCoreApplication::processEvents();
            openMs = clock.nsecsElapsed() / 1e6;
            clock.restart();
            for (const QChar c : w.Typed)
                SendChar(&sci, c);
            keyMs = clock.nsecsElapsed() / 1e6 / TypedCount;
            shown = sci.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) ? 1 : 0;
#else
            State.SkipWithError("the reference editor component is not installed");
            return;
#endif
        }
        State.SetIterationTime(openMs / 1000);
        Report(State, reference, "open_ms", openMs);
        Report(State, reference, "key_ms", keyMs);
        if (!reference)
            Report(State, reference, "reopen_ms", reopenMs);
        State.counters["shown"] = shown;
    }
    State.SetLabel(reference ? "reference" : "ours");
}
BENCHMARK(BM_CompletionList)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_CompletionRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (const char *step : {"open_ms", "key_ms"}) {
        const auto ours = Results().find(QStringLiteral("0/") + QLatin1String(step));
        const auto theirs = Results().find(QStringLiteral("1/") + QLatin1String(step));
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
}
BENCHMARK(BM_CompletionRatios)->Iterations(1);

} // namespace
