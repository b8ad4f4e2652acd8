// The editor control on 100 MB of C++ with the shipped C++ lexer, beside the reference editor
// component with its own C++ lexer in the same run: setting the text and painting the first
// screen, Ctrl+End then paint, the time until the end shows in the lexer's styles (ours analyses
// in the background, the reference before its paint), 1000 pages down with a paint each, a thumb
// drag to the middle then paint, a character typed at the start then Ctrl+End until the end
// shows in its styles, and the peak memory of loading per byte of the file. Each editor
// runs plain, word wrapped, and with 1000 folds; the reference does not get through word wrapping
// 100 MB in useful time, so that mode runs ours alone unless KORVEX_BENCH_REFERENCE_WRAP is set.
// Run it alone (--benchmark_filter=Memo): it needs a widget application of its own.

#include "bench/cppcorpus.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <malloc.h>
#include <map>

namespace {

constexpr qsizetype TextSize = 100 * 1000 * 1000;
constexpr int Pages = 1000;
constexpr int Folds = 1000;

using benchwidgets::EnsureWidgets;

// 100 MB of real C++: the headers' corpus over and over, cut at a line end.
const QString &Text()
{
    static const QString text = benchcpp::CorpusOfSize(TextSize);
    return text;
}

int64_t StatusKb(const char *Key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(int(qstrlen(Key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The peak resident size starts again from the current one.
int64_t ResetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return StatusKb("VmRSS:");
}

enum TMode {
    mdPlain,
    mdWrap,
    mdFolds
};

// What one editor must do; the two editors implement it with their own calls.
struct TEditorDriver
{
    virtual ~TEditorDriver() = default;
    virtual QWidget *Widget() = 0;
    virtual void Load(const QString &Text, TMode Mode) = 0;
    virtual void CtrlEnd() = 0;
    virtual void CtrlHome() = 0;
    virtual void PageDown() = 0;
    virtual void ThumbToMiddle() = 0;
    // Types one character at the caret.
    virtual void Type(QChar C) = 0;
    // Returns once the screen shows the lexer's styles.
    virtual void WaitStyled() {}
    void Paint() { benchmark::DoNotOptimize(Widget()->grab().toImage().constBits()); }
};

// Lines folded: 1000 folds of 10 lines, spread over the text.
std::vector<int> FoldStarts(int LineCount)
{
    std::vector<int> starts;
    const int step = std::max(LineCount / Folds, 20);
    for (int line = 5; line + 10 < LineCount && int(starts.size()) < Folds; line += step)
        starts.push_back(line);
    return starts;
}

struct TOurs : TEditorDriver
{
    TSyntAnalyzer Lexer;
    engine::TSyntaxMemo Memo;
    TOurs()
    {
        Lexer.LoadFromFile(
            QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
    }
    QWidget *Widget() override { return &Memo; }
    void Load(const QString &Text, TMode Mode) override
    {
        Memo.resize(1000, 700);
        Memo.show();
        Memo.SetSyntaxAnalyzer(&Lexer);
        Memo.SetWordWrap(Mode == mdWrap);
        Memo.Lines()->SetTextStr(Text);
        if (Mode == mdFolds) {
            for (int line : FoldStarts(Memo.Lines()->Count()))
                Memo.Collapsed()->Add(
                    std::make_unique<TCollapsedRange>(line, Memo.CaretPosToStrPos(QPoint(0, line)),
                        Memo.CaretPosToStrPos(QPoint(0, line + 10)), 10));
            Memo.CalcLineCount(false);
        }
    }
    void CtrlEnd() override { Memo.SetCaretPos(QPoint(0, Memo.Lines()->Count() - 1)); }
    void Type(QChar C) override { Memo.InsertText(QString(C)); }
    void CtrlHome() override { Memo.SetCaretPos(QPoint(0, 0)); }
    void PageDown() override
    {
        const QPoint c = Memo.CaretPos();
        Memo.SetCaretPos(QPoint(c.x(), c.y() + Memo.VisibleLines()));
    }
    void WaitStyled() override
    {
        const TClientSyntAnalyzer *anal = Memo.SyntObj();
        while (anal && !anal->IsFinished())
            QCoreApplication::processEvents();
    }
    void ThumbToMiddle() override
    {
        const int middle = Memo.ScrollBarState(Qt::Vertical).Max / 2;
        Memo.ScrollBarRequest(Qt::Vertical, TCustomSyntaxMemo::scThumbTrack, middle);
        Memo.ScrollBarRequest(Qt::Vertical, TCustomSyntaxMemo::scEndScroll);
    }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TEditorDriver
{
    QsciScintilla Editor;
    QsciLexerCPP Lexer;
    QWidget *Widget() override { return &Editor; }
    void Load(const QString &Text, TMode Mode) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setLexer(&Lexer);
        Editor.setMarginLineNumbers(0, false);
        Editor.setWrapMode(Mode == mdWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        Editor.setText(Text);
        if (Mode == mdFolds)
            for (int line : FoldStarts(Editor.lines()))
                Editor.SendScintilla(QsciScintillaBase::SCI_HIDELINES, line + 1, line + 9);
    }
    void CtrlEnd() override { Editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }
    void Type(QChar C) override
    {
        const QByteArray s = QString(C).toUtf8();
        Editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0ul, s.constData());
    }
    void CtrlHome() override { Editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART); }
    void PageDown() override { Editor.SendScintilla(QsciScintillaBase::SCI_PAGEDOWN); }
    void ThumbToMiddle() override
    {
        QScrollBar *bar = Editor.verticalScrollBar();
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
    }
};
#endif

// Results by "editor/mode/step", for the ratios at the end.
std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

const char *ModeName(int Mode)
{
    return Mode == mdWrap ? "wrap" : (Mode == mdFolds ? "folds" : "plain");
}

// Arguments: editor (0 ours, 1 the reference) and mode.
void BM_MemoSteps(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const int mode = int(State.range(1));
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Memo");
        return;
    }
    if (Text().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    const double fileMB = double(Text().toUtf8().size()) / 1e6;
    for (auto _ : State) {
        const int64_t baseKb = ResetPeak();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<TEditorDriver> editor;
#ifdef KORVEX_HAVE_QSCINTILLA
        if (reference)
            editor = std::make_unique<TReference>();
#endif
        if (!reference)
            editor = std::make_unique<TOurs>();
        if (!editor) {
            State.SkipWithError("the reference editor component is not installed");
            return;
        }
        if (reference && mode == mdWrap
            && qEnvironmentVariableIsEmpty("KORVEX_BENCH_REFERENCE_WRAP")) {
            State.SkipWithError(
                "word wrap: the reference does not finish (KORVEX_BENCH_REFERENCE_WRAP=1 runs it)");
            return;
        }
        editor->Load(Text(), TMode(mode));
        editor->Paint();
        const double openMs = clock.nsecsElapsed() / 1e6;
        const double peakPerFile = double(StatusKb("VmHWM:") - baseKb) / 1000.0 / fileMB;

        clock.restart();
        editor->CtrlEnd();
        editor->Paint();
        const double endMs = clock.nsecsElapsed() / 1e6;
        editor->WaitStyled();
        editor->Paint();
        const double styledMs = clock.nsecsElapsed() / 1e6;

        editor->CtrlHome();
        editor->Paint();
        clock.restart();
        for (int i = 0; i < Pages; ++i) {
            editor->PageDown();
            editor->Paint();
        }
        const double pageMs = clock.nsecsElapsed() / 1e6 / Pages;

        clock.restart();
        editor->ThumbToMiddle();
        editor->Paint();
        const double thumbMs = clock.nsecsElapsed() / 1e6;

        // A character typed at the start: the analysis from there on is stale, so the end
        // shows in its styles only once it is analysed again.
        editor->CtrlHome();
        editor->Type(QLatin1Char('x'));
        editor->Paint();
        clock.restart();
        editor->CtrlEnd();
        editor->Paint();
        editor->WaitStyled();
        editor->Paint();
        const double changedMs = clock.nsecsElapsed() / 1e6;
        State.SetIterationTime(openMs / 1000);

        const struct
        {
            const char *Name;
            double Value;
        } steps[] = {{"open_ms", openMs}, {"ctrl_end_ms", endMs}, {"end_styled_ms", styledMs},
            {"page_down_ms", pageMs}, {"thumb_50_ms", thumbMs}, {"change_end_styled_ms", changedMs},
            {"peak_per_file", peakPerFile}};
        for (const auto &s : steps) {
            State.counters[s.Name] = s.Value;
            Results()[QStringLiteral("%1/%2/%3")
                          .arg(reference ? 1 : 0)
                          .arg(ModeName(mode), QLatin1String(s.Name))]
                = s.Value;
        }
    }
    State.SetLabel(QStringLiteral("%1, %2, %3 lines")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"),
                           QLatin1String(ModeName(mode)))
                       .arg(Text().count(QLatin1Char('\n')) + 1)
                       .toStdString());
}
BENCHMARK(BM_MemoSteps)
    ->ArgsProduct({{0, 1}, {mdPlain, mdWrap, mdFolds}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's, step by step (below 1: ours is faster or smaller).
void BM_MemoRatios(benchmark::State &State)
{
    const int mode = int(State.range(0));
    for (auto _ : State) {}
    for (const char *step : {"open_ms", "ctrl_end_ms", "end_styled_ms", "page_down_ms",
             "thumb_50_ms", "change_end_styled_ms", "peak_per_file"}) {
        const QString key = QStringLiteral("/%1/%2").arg(ModeName(mode), QLatin1String(step));
        const auto ours = Results().find(QStringLiteral("0") + key);
        const auto theirs = Results().find(QStringLiteral("1") + key);
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
    State.SetLabel(ModeName(mode));
}
BENCHMARK(BM_MemoRatios)->DenseRange(mdPlain, mdFolds)->Iterations(1);

} // namespace
