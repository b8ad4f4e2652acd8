// Extra carets in the editor control: a caret on every line of a 100 000-line text made by one
// command (2013 from line 0), then one typed character at every caret, Shift+Right at every
// caret and one undo, each step timed alone; and 10 000 carets taking 10 typed characters. The
// reference editor component does the same with its multiple selections in the same run
// (selections added one by one, typing into all of them, the extending move, one undo); its
// typing costs grow with the square of the selections (about 6 s per key at 10 000), so both
// editors also run the steps at 10 000 lines, which is where the ratios come from. The reference
// makes its carets two ways: selections added one by one, and the rectangular selection a user
// makes with Alt+Shift+Down (the third argument). Run it alone (--benchmark_filter=Carets): it
// needs a widget application. A run warms the next one in the same process, so the 10 000-line
// runs come first; the 100 000-line figure is fair only from a process of its own:
// --benchmark_filter='CaretsEveryLine/0/100000'.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <functional>
#include <map>

namespace {

using benchwidgets::EnsureWidgets;

QString Text(int Lines)
{
    QString out;
    out.reserve(qsizetype(Lines) * 24);
    for (int i = 0; i < Lines; ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += QStringLiteral("line %1 of the text").arg(i);
    }
    return out;
}

// What each editor is asked to do; every step answers a count that tells it was done.
struct TCaretDriver
{
    virtual ~TCaretDriver() = default;
    virtual void Load(const QString &Text) = 0;
    virtual int CaretsBelow() = 0; // a caret on every line from the first; the caret count
    virtual int Type(QChar C) = 0; // the text length after
    virtual int ShiftRight() = 0;  // the caret count after
    virtual int Undo() = 0;        // the text length after
};

struct TOurs : TCaretDriver
{
    TSyntaxMemo Memo;
    void Load(const QString &Text) override
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.SetUndoLimit(0); // one command writes a record per caret: keep them all
        Memo.Lines()->SetTextStr(Text);
        Memo.SetCaretPos(QPoint(0, 0));
    }
    int CaretsBelow() override
    {
        Memo.ExecCommand(2013);
        return Memo.CaretsCount();
    }
    int Type(QChar C) override
    {
        Memo.ExecCommand(341, &C);
        return Memo.TextLength();
    }
    int ShiftRight() override
    {
        Memo.ExecCommand(102);
        return Memo.CaretsCount();
    }
    int Undo() override
    {
        Memo.ExecCommand(304);
        return Memo.TextLength();
    }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TCaretDriver
{
    QsciScintilla Editor;
    bool Rectangular = false;
    long Send(unsigned Message, unsigned long W = 0, long L = 0)
    {
        return Editor.SendScintilla(Message, W, L);
    }
    void Load(const QString &Text) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setMarginLineNumbers(0, false);
        Editor.setText(Text);
        Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        Send(QsciScintillaBase::SCI_SETMULTIPLESELECTION, 1);
        Send(QsciScintillaBase::SCI_SETADDITIONALSELECTIONTYPING, 1);
        Send(QsciScintillaBase::SCI_SETMULTIPASTE, 1);
        Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    }
    int CaretsBelow() override
    {
        const long lines = Send(QsciScintillaBase::SCI_GETLINECOUNT);
        if (Rectangular) {
            for (long line = 1; line < lines; ++line)
                Send(QsciScintillaBase::SCI_LINEDOWNRECTEXTEND);
            return int(Send(QsciScintillaBase::SCI_GETSELECTIONS));
        }
        for (long line = 1; line < lines; ++line) {
            const long pos = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            Send(QsciScintillaBase::SCI_ADDSELECTION, pos, pos);
        }
        return int(Send(QsciScintillaBase::SCI_GETSELECTIONS));
    }
    int Type(QChar C) override
    {
        // Typing goes to every selection only through the key path.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
        QCoreApplication::sendEvent(&Editor, &key);
        return int(Send(QsciScintillaBase::SCI_GETTEXTLENGTH));
    }
    int ShiftRight() override
    {
        Send(QsciScintillaBase::SCI_CHARRIGHTEXTEND);
        return int(Send(QsciScintillaBase::SCI_GETSELECTIONS));
    }
    int Undo() override
    {
        Send(QsciScintillaBase::SCI_UNDO);
        return int(Send(QsciScintillaBase::SCI_GETTEXTLENGTH));
    }
};
#endif

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

std::unique_ptr<TCaretDriver> MakeDriver(bool Reference, bool Rectangular = false)
{
#ifdef KORVEX_HAVE_QSCINTILLA
    if (Reference) {
        auto driver = std::make_unique<TReference>();
        driver->Rectangular = Rectangular;
        return driver;
    }
#endif
    Q_UNUSED(Rectangular);
    if (Reference)
        return nullptr;
    return std::make_unique<TOurs>();
}

double Timed(const std::function<void()> &Step)
{
    QElapsedTimer clock;
    clock.start();
    Step();
    return double(clock.nsecsElapsed()) / 1e6;
}

void Record(benchmark::State &State, bool Reference, const QString &Name, double Ms)
{
    State.counters[Name.toStdString()] = Ms;
    Results()[(Reference ? QStringLiteral("1/") : QStringLiteral("0/")) + Name] = Ms;
}

// Arguments: editor (0 ours, 1 the reference), lines (a caret on each) and for the reference
// whether the carets come from a rectangular selection; one step of each kind.
void BM_CaretsEveryLine(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const bool rectangular = State.range(2) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Carets");
        return;
    }
    const int lines = int(State.range(1));
    const QString at
        = QStringLiteral("@%1").arg(lines) + (rectangular ? QStringLiteral("r") : QString());
    const QString text = Text(lines);
    for (auto _ : State) {
        std::unique_ptr<TCaretDriver> editor = MakeDriver(reference, rectangular);
        if (!editor) {
            State.SkipWithError("the reference editor component is not installed");
            return;
        }
        editor->Load(text);
        const int length = int(text.size());
        int carets = 0, typed = 0, merged = 0, undone = 0;
        const double add = Timed([&] { carets = editor->CaretsBelow(); });
        const double type = Timed([&] { typed = editor->Type(QLatin1Char('x')); });
        const double select = Timed([&] { merged = editor->ShiftRight(); });
        const double undo = Timed([&] { undone = editor->Undo(); });
        State.SetIterationTime((add + type + select + undo) / 1000);
        if (carets != lines || typed != length + lines || merged != lines || undone != length) {
            static std::string why;
            why = QStringLiteral("steps not done: %1 carets, %2 typed, %3 after "
                                 "Shift+Right, %4 after undo")
                      .arg(carets)
                      .arg(typed - length)
                      .arg(merged)
                      .arg(undone - length)
                      .toStdString();
            State.SkipWithError(why.c_str());
        }
        Record(State, reference, QStringLiteral("add_carets_ms") + at, add);
        Record(State, reference, QStringLiteral("type_ms") + at, type);
        Record(State, reference, QStringLiteral("shift_right_ms") + at, select);
        Record(State, reference, QStringLiteral("undo_ms") + at, undo);
    }
    State.SetLabel(
        reference ? (rectangular ? "reference, rectangular selection" : "reference") : "ours");
}
BENCHMARK(BM_CaretsEveryLine)
    ->Args({0, 10 * 1000, 0})
    ->Args({1, 10 * 1000, 0})
    ->Args({1, 10 * 1000, 1})
    ->Args({0, 100 * 1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Argument: editor. 10 000 carets, 10 characters typed one command each.
void BM_CaretsTyping(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Carets");
        return;
    }
    constexpr int lines = 10 * 1000, keys = 10;
    const QString text = Text(lines);
    for (auto _ : State) {
        std::unique_ptr<TCaretDriver> editor = MakeDriver(reference);
        if (!editor) {
            State.SkipWithError("the reference editor component is not installed");
            return;
        }
        editor->Load(text);
        editor->CaretsBelow();
        int typed = 0;
        const double ms = Timed([&] {
            for (int k = 0; k < keys; ++k)
                typed = editor->Type(QLatin1Char('a' + k));
        });
        State.SetIterationTime(ms / 1000);
        if (typed != int(text.size()) + lines * keys)
            State.SkipWithError("not every character went in at every caret");
        Record(State, reference, QStringLiteral("ten_keys_ms"), ms);
    }
    State.SetLabel(reference ? "reference" : "ours");
}
BENCHMARK(BM_CaretsTyping)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_CaretsRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (const char *step : {"add_carets_ms@10000", "type_ms@10000", "shift_right_ms@10000",
             "undo_ms@10000", "ten_keys_ms"}) {
        const auto ours = Results().find(QStringLiteral("0/") + QLatin1String(step));
        const auto theirs = Results().find(QStringLiteral("1/") + QLatin1String(step));
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
        const auto rect = Results().find(QStringLiteral("1/") + QLatin1String(step) + u'r');
        if (ours != Results().end() && rect != Results().end() && rect->second > 0)
            State.counters[std::string(step) + "_vs_rect"] = ours->second / rect->second;
    }
}
BENCHMARK(BM_CaretsRatios)->Iterations(1);

} // namespace
