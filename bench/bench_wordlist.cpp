// The completion list filled from a lexer's word list of 5 000 items (the main window's
// completion over a plain editor): the completion key to the list painted, file reading and
// parsing included on the first opening (cold) and the list kept on the second (warm), then
// each of 10 typed characters to the narrowed list painted; beside the reference editor
// component's list given the same 5 000 words through SCI_AUTOCSHOW, as CompletionList sets it
// up. GetTag is timed at the end of texts of 1 000 and 1 000 000 characters: its look-back
// bounds it.

#include "app/completion/autocompletion.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/text/store/memostrings.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>

namespace {

using benchwidgets::EnsureWidgets;

constexpr int ItemCount = 5000;
// It is also the least length of the word typed, so each key has a letter to send.
constexpr int TypedCount = 10;

// What both sides are fed from: the folder with the file the completion reads, the same words for
// the reference's list, and the letters typed into both.
struct TWordList
{
    // QTemporaryDir deletes its directory when destroyed, so it has to outlive the reading of the
    // file in it.
    QTemporaryDir Folder;
    QStringList Words;
    QString Typed;
};

const TWordList &WordList()
{
    // Built at the first call and kept until the process ends, so both sides get the same words
    // and the reference returned stays valid.
    static TWordList *list = [] {
        auto *l = new TWordList;
        // The fixed seed gives the same words and the same typed letters in every run.
        QRandomGenerator rng(20261218);
        const QStringList stems = {"get", "set", "print", "str", "is", "to", "make", "read"};
        QString text = QStringLiteral("[options]\r\nstartparameter=(\r\ncloseparameter=)\r\n"
                                      "[autocomplete]\r\n");
        for (int i = 0; i < ItemCount; ++i) {
            QString s = stems.at(int(rng.bounded(stems.size())));
            // bounded(9) gives 0 to 8, so a word has 6 to 14 letters. The longest stem, print, has
            // 5, so at least one random letter follows any stem. Duplicates are kept.
            const int len = 6 + int(rng.bounded(9));
            while (s.size() < len)
                s += QChar(u'a' + char16_t(rng.bounded(26)));
            l->Words << s;
            text += QStringLiteral("fonction\u00A4%1\u00A4a, b\u00A4\u00A4entry %2\r\n")
                        .arg(s)
                        .arg(i);
        }
        for (const QString &s : l->Words)
            if (s.size() >= TypedCount) {
                // The first word of 10 letters or more gives the keys, so at least one item still
                // begins with what is typed after the last of them.
                l->Typed = s.left(TypedCount);
                break;
            }
        QFile f(l->Folder.filePath(QStringLiteral("Bench.ac")));
        // The byte order mark marks the file as UTF-8, which matters for the field separator, the
        // one character here outside ASCII.
        if (f.open(QIODevice::WriteOnly))
            f.write("\xEF\xBB\xBF" + text.toUtf8());
        return l;
    }();
    return *list;
}

// Sends the key straight to the widget, then runs the pending events so that the repaint falls
// within the caller's timing. C must be a to z, because the key code is counted from a: c gives
// Key_A + 2.
void SendChar(QWidget *Target, QChar C)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (C.unicode() - u'a'), Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(
        QEvent::KeyRelease, Qt::Key_A + (C.unicode() - u'a'), Qt::NoModifier, QString(C));
    QApplication::sendEvent(Target, &release);
    QCoreApplication::processEvents();
}

// Types x and takes it back: the cost of a first key is paid before the clock starts, and the text
// ends as it was.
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

// Keyed by side and measure, as 0/open_ms for ours and 1/open_ms for the reference;
// BM_WordListRatios reads it once both sides have run.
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

// Argument: 0 ours, 1 the reference. The time reported is that of the first opening; the other
// measures are counters.
void BM_WordListCompletion(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=WordList");
        return;
    }
    const TWordList &w = WordList();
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
            TCompletionHost host;
            // The folder and the lexer name given here must agree with the file WordList wrote,
            // Bench.ac.
            host.LexerFolder = [&w] { return w.Folder.path(); };
            host.CurrentLexerName = [] { return QStringLiteral("Bench"); };
            // Declared after the memo, so it is destroyed before the memo its popup was given.
            TAutoCompletion completion(std::move(host));
            TAutoCompletePopup &popup = *completion.AutoCompletePopup1();
            popup.SetSyntMemo(&memo);

            clock.start();
            memo.ExecCommand(700);
            QCoreApplication::processEvents();
            openMs = clock.nsecsElapsed() / 1e6;
            clock.restart();
            for (const QChar c : w.Typed)
                SendChar(&memo, c);
            keyMs = clock.nsecsElapsed() / 1e6 / TypedCount;
            shown = popup.ListBox()->Count();

            popup.CloseUp(false);
            // The typed letters go too: left in the text, they would narrow the second list, and
            // the warm opening would not compare with the cold one.
            memo.Lines()->SetTextStr(QStringLiteral("\n"));
            QCoreApplication::processEvents();
            clock.restart();
            memo.ExecCommand(700);
            QCoreApplication::processEvents();
            reopenMs = clock.nsecsElapsed() / 1e6;
            // Taken after both openings, so it shows whether the second one read the file again.
            State.counters["reads"] = completion.FileReads();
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
            // Space is Scintilla's default separator here, and no word contains one. The words go
            // in unsorted, so the sorting asked for above is part of the timed call.
            const QByteArray list = w.Words.join(u' ').toUtf8();
            clock.start();
            sci.SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, 0UL, list.constData());
            QCoreApplication::processEvents();
            openMs = clock.nsecsElapsed() / 1e6;
            clock.restart();
            for (const QChar c : w.Typed)
                SendChar(&sci, c);
            keyMs = clock.nsecsElapsed() / 1e6 / TypedCount;
            // This tells only whether the list is still open, so the counter is 0 or 1 for the
            // reference but a number of items for ours.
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
BENCHMARK(BM_WordListCompletion)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_WordListRatios(benchmark::State &State)
{
    // The library expects the loop to run even when there is nothing to time.
    for (auto _ : State) {}
    for (const char *step : {"open_ms", "key_ms"}) {
        // A side that was filtered out or skipped has no entry, and the ratio is then left out. 3
        // ms against 6 ms gives 0.5.
        const auto ours = Results().find(QStringLiteral("0/") + QLatin1String(step));
        const auto theirs = Results().find(QStringLiteral("1/") + QLatin1String(step));
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
}
BENCHMARK(BM_WordListRatios)->Iterations(1);

// GetTag at the end of a text: the same work whatever the text's size.
void BM_GetTagLookBack(benchmark::State &State)
{
    // The 5 characters added next bring the length to exactly the argument: 995 + 5 = 1000.
    QString text(int(State.range(0)) - 5, u'x');
    text += QStringLiteral("<div ");
    for (auto _ : State)
        benchmark::DoNotOptimize(GetTag(text, int(text.size())));
}
BENCHMARK(BM_GetTagLookBack)->Arg(1000)->Arg(1000000);

} // namespace
