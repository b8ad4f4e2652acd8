// One undo and one redo of a group of 1000 replacements spread over a text of 100 000 lines (a
// replace-all), in the editor control and beside it, in the same run, the reference editor
// component doing the same. Each side times only the undo and the redo; building the group is
// set-up. The size is what the reference gets through: at 100 000 replacements over a million
// lines its set-up alone would take hours (each change pays for counting the characters up to
// it). After the undo each text must be as it was, after the redo the two editors' texts
// must be equal. Run it alone (--benchmark_filter=Undo): it needs a widget application.

#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <map>

namespace {

constexpr int LineCount = 100 * 1000;
constexpr int Records = 1000;
constexpr int Every = LineCount / Records;

using benchwidgets::EnsureWidgets;
using benchwidgets::MakeSide;

const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(LineCount) * 24);
        for (int i = 0; i < LineCount; ++i) {
            out += QStringLiteral("line %1 of the text").arg(i, 7, 10, QLatin1Char('0'));
            if (i + 1 < LineCount)
                out += QLatin1Char('\n');
        }
        return out;
    }();
    return text;
}

struct TUndoDriver
{
    virtual ~TUndoDriver() = default;
    virtual void Load(const QString &Text) = 0;
    // The first character of every Every-th line becomes "yz", all in one undo step.
    virtual void ReplaceAll() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual int Length() = 0;
    virtual QString Text() = 0;
};

struct TOurs : TUndoDriver
{
    engine::TSyntaxMemo Memo;
    void Load(const QString &Text) override
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.SetUndoLimit(0);
        Memo.Lines()->SetTextStr(Text);
    }
    void ReplaceAll() override
    {
        Memo.BeginUpdate();
        for (int line = 0; line < LineCount; line += Every)
            Memo.ReplaceText(Memo.Lines()->LineIndex(line) - 1, 1, QStringLiteral("yz"));
        Memo.EndUpdate();
    }
    void Undo() override { Memo.Undo(); }
    void Redo() override { Memo.Redo(); }
    int Length() override { return Memo.TextLength(); }
    QString Text() override { return Memo.Lines()->Text(); }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TUndoDriver
{
    QsciScintilla Editor;
    void Load(const QString &Text) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setText(Text);
        Editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
    void ReplaceAll() override
    {
        Editor.beginUndoAction();
        for (int line = 0; line < LineCount; line += Every) {
            const long pos = Editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            Editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, pos, pos + 1);
            Editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, 2, "yz");
        }
        Editor.endUndoAction();
    }
    void Undo() override { Editor.undo(); }
    void Redo() override { Editor.redo(); }
    int Length() override { return int(Editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)); }
    QString Text() override { return Editor.text(); }
};
#endif

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

// Argument: editor (0 ours, 1 the reference).
void BM_UndoGroup(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Undo");
        return;
    }
    for (auto _ : State) {
        std::unique_ptr<TUndoDriver> editor
            = MakeSide<TUndoDriver, TOurs, KORVEX_BENCH_REFERENCE>(State, reference);
        if (!editor)
            return;
        editor->Load(Text());
        const int before = editor->Length();
        editor->ReplaceAll();
        const int after = editor->Length();

        QElapsedTimer clock;
        clock.start();
        editor->Undo();
        const double undoMs = clock.nsecsElapsed() / 1e6;
        const bool undone = editor->Length() == before && editor->Text() == Text();
        clock.restart();
        editor->Redo();
        const double redoMs = clock.nsecsElapsed() / 1e6;
        if (!undone || editor->Length() != after || after != before + Records) {
            State.SkipWithError("the undo or the redo did not give the text back");
            return;
        }
        // The text after the redo, to compare with the other editor's.
        static size_t redone = 0;
        const size_t digest = qHash(editor->Text());
        if (redone != 0 && redone != digest) {
            State.SkipWithError("the two editors' texts differ after the redo");
            return;
        }
        redone = digest;
        State.SetIterationTime((undoMs + redoMs) / 1000);
        State.counters["undo_ms"] = undoMs;
        State.counters["redo_ms"] = redoMs;
        Results()[QStringLiteral("%1/undo").arg(reference)] = undoMs;
        Results()[QStringLiteral("%1/redo").arg(reference)] = redoMs;
    }
    State.SetLabel(reference ? "reference" : "ours");
}
BENCHMARK(BM_UndoGroup)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_UndoRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (const char *step : {"undo", "redo"}) {
        const auto ours = Results().find(QStringLiteral("0/%1").arg(QLatin1String(step)));
        const auto theirs = Results().find(QStringLiteral("1/%1").arg(QLatin1String(step)));
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
}
BENCHMARK(BM_UndoRatios)->Iterations(1);

} // namespace
