// The editor control on 100 MB of C++ with the shipped C++ lexer, beside the reference editor
// component with its own C++ lexer in the same run: opening the same UTF-8 file from disk and
// painting the first screen (ours loads it into its text store; the reference gets the file's
// bytes as they are, which is its own storage), Ctrl+End until the end shows in the lexer's
// styles (ours analyses in the background, the reference before its paint; an unstyled end is
// not reported), 1000 pages down with a paint each, a thumb drag to the middle then paint, a
// character typed at the start then Ctrl+End until the end shows in its styles, 100 characters
// typed in the middle of the text (the first edit and the median one apart: the first one
// is where a text store would copy a large text), and the peak memory per byte of the file
// after loading and after those edits, each editor's own copy of the text counted. Each editor
// runs plain, word wrapped, and with 1000 folds; the reference does not get through word
// wrapping 100 MB in useful time, so that mode runs ours alone unless
// KORVEX_BENCH_REFERENCE_WRAP is set. The reference's C++ lexer tracks preprocessor state by
// default and ours does not: the plain mode runs the reference both ways (the third argument),
// and the ratios use the default. Run it alone (--benchmark_filter=Memo): it needs a widget
// application of its own.

#include "bench/cppcorpus.h"
#include "bench/cppmemo.h"
#include "bench/memstats.h"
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
#include <QFileInfo>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <map>
#include <vector>

namespace {

using benchmem::ResetPeak;
using benchmem::StatusKb;

constexpr qsizetype TextSize = 100 * 1000 * 1000;
constexpr int Pages = 1000;
constexpr int Folds = 1000;

using benchwidgets::EnsureWidgets;
using benchwidgets::MakeSide;

// 100 MB of real C++: the headers' corpus over and over, cut at a line end.
const QString &Text()
{
    static const QString text = benchcpp::CorpusOfSize(TextSize);
    return text;
}

// The same text as a UTF-8 file, written once per run; both editors open it.
const QString &TextFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("korvex_bench_memo.cpp"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text().toUtf8());
        return file;
    }();
    return path;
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
    virtual void Load(const QString &File, TMode Mode) = 0;
    virtual int LineCount() = 0;
    virtual void GoToLine(int Line) = 0;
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

struct TOurs : TEditorDriver, benchwidgets::TCppMemo
{
    QWidget *Widget() override { return &Memo; }
    void Load(const QString &File, TMode Mode) override
    {
        ShowWithLexer(Mode == mdWrap);
        Memo.Lines()->TextCoding = tcUTF8;
        Memo.Lines()->SkipSignature = true;
        Memo.Lines()->LoadFromFile(File);
        if (Mode == mdFolds) {
            for (int line : FoldStarts(Memo.Lines()->Count()))
                Memo.Collapsed()->Add(
                    std::make_unique<TCollapsedRange>(line, Memo.CaretPosToStrPos(QPoint(0, line)),
                        Memo.CaretPosToStrPos(QPoint(0, line + 10)), 10));
            Memo.CalcLineCount(false);
        }
    }
    void CtrlEnd() override { Memo.SetCaretPos(QPoint(0, Memo.Lines()->Count() - 1)); }
    int LineCount() override { return Memo.Lines()->Count(); }
    void GoToLine(int Line) override { Memo.SetCaretPos(QPoint(0, Line)); }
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
    bool TrackPreprocessor = true;
    QWidget *Widget() override { return &Editor; }
    void Load(const QString &File, TMode Mode) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        Editor.setLexer(&Lexer);
        Editor.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "lexer.cpp.track.preprocessor",
            TrackPreprocessor ? "1" : "0");
        Editor.setMarginLineNumbers(0, false);
        Editor.setWrapMode(Mode == mdWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        QFile f(File);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        Editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, bytes.constData());
        bytes = QByteArray();
        if (Mode == mdFolds)
            for (int line : FoldStarts(Editor.lines()))
                Editor.SendScintilla(QsciScintillaBase::SCI_HIDELINES, line + 1, line + 9);
    }
    void CtrlEnd() override { Editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND); }
    int LineCount() override { return Editor.lines(); }
    void GoToLine(int Line) override { Editor.setCursorPosition(Line, 0); }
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

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

// Arguments: editor (0 ours, 1 the reference), mode, and for the reference whether its C++
// lexer tracks preprocessor state (1, its default) or not.
void BM_MemoSteps(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const int mode = int(State.range(1));
    const bool track = State.range(2) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Memo");
        return;
    }
    if (Text().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    const double fileMB = double(QFileInfo(TextFile()).size()) / 1e6;
    for (auto _ : State) {
        const int64_t baseKb = ResetPeak();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<TEditorDriver> editor
            = MakeSide<TEditorDriver, TOurs, KORVEX_BENCH_REFERENCE>(State, reference);
        if (!editor)
            return;
#ifdef KORVEX_HAVE_QSCINTILLA
        if (reference)
            static_cast<TReference *>(editor.get())->TrackPreprocessor = track;
#endif
        if (reference && mode == mdWrap
            && qEnvironmentVariableIsEmpty("KORVEX_BENCH_REFERENCE_WRAP")) {
            State.SkipWithError(
                "word wrap: the reference does not finish (KORVEX_BENCH_REFERENCE_WRAP=1 runs it)");
            return;
        }
        editor->Load(TextFile(), TMode(mode));
        editor->Paint();
        const double openMs = clock.nsecsElapsed() / 1e6;
        const double peakPerFile = double(StatusKb("VmHWM:") - baseKb) / 1000.0 / fileMB;

        clock.restart();
        editor->CtrlEnd();
        editor->Paint();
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

        // Edits in the middle: the first one apart from the rest.
        editor->GoToLine(editor->LineCount() / 2);
        editor->Paint();
        std::vector<double> edits;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer one;
            one.start();
            editor->Type(QLatin1Char('y'));
            edits.push_back(one.nsecsElapsed() / 1e6);
        }
        editor->Paint();
        const double firstEditMs = edits.front();
        const double medianEditMs = Median(std::vector<double>(edits.begin() + 1, edits.end()));
        const double peakAfterEdits = double(StatusKb("VmHWM:") - baseKb) / 1000.0 / fileMB;

        const struct
        {
            const char *Name;
            double Value;
        } steps[] = {{"open_ms", openMs}, {"end_styled_ms", styledMs}, {"page_down_ms", pageMs},
            {"thumb_50_ms", thumbMs}, {"change_end_styled_ms", changedMs},
            {"first_edit_ms", firstEditMs}, {"median_edit_ms", medianEditMs},
            {"peak_per_file", peakPerFile}, {"peak_after_edits_per_file", peakAfterEdits}};
        for (const auto &s : steps) {
            State.counters[s.Name] = s.Value;
            Results()[QStringLiteral("%1%2/%3/%4")
                          .arg(reference ? 1 : 0)
                          .arg(reference && !track ? QStringLiteral("n") : QString())
                          .arg(ModeName(mode), QLatin1String(s.Name))]
                = s.Value;
        }
    }
    State.SetLabel(QStringLiteral("%1, %2, %3 lines")
                       .arg(reference ? (track ? QStringLiteral("reference")
                                               : QStringLiteral("reference, no preprocessor"))
                                      : QStringLiteral("ours"),
                           QLatin1String(ModeName(mode)))
                       .arg(Text().count(QLatin1Char('\n')) + 1)
                       .toStdString());
}
BENCHMARK(BM_MemoSteps)
    ->ArgsProduct({{0, 1}, {mdPlain, mdWrap, mdFolds}, {1}})
    ->Args({1, mdPlain, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's, step by step (below 1: ours is faster or smaller).
void BM_MemoRatios(benchmark::State &State)
{
    const int mode = int(State.range(0));
    for (auto _ : State) {}
    for (const char *step :
        {"open_ms", "end_styled_ms", "page_down_ms", "thumb_50_ms", "change_end_styled_ms",
            "first_edit_ms", "median_edit_ms", "peak_per_file", "peak_after_edits_per_file"}) {
        const QString key = QStringLiteral("/%1/%2").arg(ModeName(mode), QLatin1String(step));
        const auto ours = Results().find(QStringLiteral("0") + key);
        const auto theirs = Results().find(QStringLiteral("1") + key);
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
        // Against the reference without preprocessor tracking, where it ran.
        const auto plain = Results().find(QStringLiteral("1n") + key);
        if (ours != Results().end() && plain != Results().end() && plain->second > 0)
            State.counters[std::string(step) + "_vs_no_preproc"] = ours->second / plain->second;
    }
    State.SetLabel(ModeName(mode));
}
BENCHMARK(BM_MemoRatios)->DenseRange(mdPlain, mdFolds)->Iterations(1);

} // namespace
