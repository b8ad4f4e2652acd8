// Typing in the editor control: characters typed one by one into a text of a million lines that
// carries 10 000 styled user ranges, 1000 folds and 10 bookmarks, line numbers shown, each
// keystroke followed by a repaint of the visible area, then new lines typed the same way; beside
// the reference editor component typing the same into the same text with the same decorations
// (indicators, hidden lines, markers) in the same run. Each editor types once with a repaint after
// every keystroke and once without, which shows what the bookkeeping alone costs; the painted
// keystrokes give their mean and their median. Plain text, and C++ with each editor's C++ lexer
// (the reference's with its defaults, preprocessor tracking on). Run it alone
// (--benchmark_filter=Editing): it needs a widget application.
//
// Both sides end a step the same way: the visible lines show in their styles. The reference
// styles what it shows while it paints; ours paints, and when its analysis has not reached the
// bottom of the view (it leaves far stretches to idle time, which never comes inside the loop)
// the step analyses up to there and paints again, inside the timing.
//
// Typing near the top (line 20) and deep in the text (line 500 000). The reference, as Debian
// builds it, pays at each change for counting the characters up to it (its accessibility
// support), which grows with the position: deep in the text that defect dominates its figure,
// so the deep run types fewer keystrokes and both positions are reported. After the steps the
// two editors' texts are compared whole.

#include "bench/cppcorpus.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/layout/lineinfo.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr int LineCount = 1000 * 1000;
// Keystrokes and new lines typed near the top; deep in the text, a tenth of them.
constexpr int Keystrokes = 1000;
constexpr int NewLines = 100;
constexpr int TopLine = 20;
constexpr int UserRanges = 10 * 1000;
constexpr int Folds = 1000;
constexpr int Bookmarks = 10;
constexpr int DeepLine = LineCount / 2;

using benchwidgets::EnsureWidgets;
using benchwidgets::MakeSide;

// The headers' lines, which the text repeats.
const QStringList &Part()
{
    static const QStringList part = benchcpp::Corpus().split(QLatin1Char('\n'));
    return part;
}

// A million lines of real C++: the headers' lines over and over. Not named Text: the drivers'
// own Text() would hide it inside them, and each editor would be given its own empty text.
const QString &MillionLines()
{
    static const QString text = [] {
        QString out;
        if (Part().size() < 2)
            return out;
        out.reserve(qsizetype(LineCount) * 40);
        for (int i = 0; i < LineCount; ++i) {
            if (i > 0)
                out += QLatin1Char('\n');
            out += Part().at(i % Part().size());
        }
        return out;
    }();
    return text;
}

// Where the decorations lie: every (LineCount / N)-th line, away from the typing line.
std::vector<int> Spread(int N, int First)
{
    std::vector<int> lines;
    const int step = LineCount / N;
    for (int line = First; int(lines.size()) < N && line + 10 < LineCount; line += step)
        lines.push_back(line);
    return lines;
}

// The user ranges' lines: spread like the other decorations, each moved down to the next line
// with text, since an empty range styles nothing (and the editor drops it at the next edit).
std::vector<int> RangeLines()
{
    std::vector<int> lines = Spread(UserRanges, 3);
    for (int &line : lines)
        while (line + 1 < LineCount && Part().at(line % Part().size()).isEmpty())
            ++line;
    return lines;
}

struct TEditorDriver
{
    virtual ~TEditorDriver() = default;
    virtual QWidget *Widget() = 0;
    virtual void Load(bool Cpp, int Line) = 0;
    virtual void Type(QChar C) = 0;
    // Lines and length of the text, for the check that both typed the same.
    virtual int TextLength() = 0;
    virtual QString Text() = 0;
    // Paints the visible area; True when it had to be painted again once styled.
    virtual bool Paint()
    {
        benchmark::DoNotOptimize(Widget()->grab().toImage().constBits());
        return false;
    }
};

struct TOurs : TEditorDriver
{
    TSyntAnalyzer Lexer;
    TSyntStyles Styles;
    engine::TSyntaxMemo Memo;
    QWidget *Widget() override { return &Memo; }
    void Load(bool Cpp, int Line) override
    {
        Memo.resize(1000, 700);
        Memo.show();
        if (Cpp) {
            Lexer.LoadFromFile(
                QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
            Memo.SetSyntaxAnalyzer(&Lexer);
        }
        Memo.Lines()->SetTextStr(MillionLines());
        TSyntaxFormat *hot = Styles.Styles()->Add();
        hot->SetDisplayName(QStringLiteral("hot"));
        hot->SetBgColor(clYellow);
        Memo.SetUserStyles(&Styles);
        TSyntMemoStrings &lines = *Memo.Lines();
        for (int line : RangeLines()) {
            const int start = lines.CaretToStr(QPoint(0, line));
            Memo.UserRanges()->AddRange(
                start, start + lines.LineLength(line), false, QStringLiteral("hot"), 0);
        }
        for (int line : Spread(Folds, 7))
            Memo.Collapsed()->Add(std::make_unique<TCollapsedRange>(line,
                lines.CaretToStr(QPoint(0, line)), lines.CaretToStr(QPoint(0, line + 10)), 10));
        Memo.CalcLineCount(false);
        for (int line : Spread(Bookmarks, 11)) {
            TBookmark *b = Memo.BookmarkObj()->Add();
            b->SetBmIndex(Memo.BookmarkObj()->Count() - 1);
            b->SetPosition(lines.CaretToStr(QPoint(0, line)));
        }
        Memo.SetCaretPos(QPoint(0, Line));
    }
    void Type(QChar C) override { Memo.InsertText(QString(C)); }
    int TextLength() override { return Memo.TextLength(); }
    QString Text() override { return Memo.Lines()->Text(); }
    bool Paint() override
    {
        TEditorDriver::Paint();
        const int last = LastUnstyled();
        if (last < 0)
            return false;
        Memo.SyntObj()->AppendToPos(Memo.CaretPosToStrPos(QPoint(0, last + 1)));
        TEditorDriver::Paint();
        return true;
    }
    // The last line of the view laid out in the plain style (its analysis not reached); -1
    // when every line on screen shows its styles.
    int LastUnstyled()
    {
        if (!Memo.SyntObj())
            return -1;
        int last = -1;
        const int end = std::min(Memo.TopLine() + Memo.VisibleLines() + 1, Memo.Lines()->Count());
        for (int line = std::max(Memo.TopLine(), 0); line < end; ++line)
            if (const TLineInfo *info = Memo.CachedLineInfo(line); info && info->Unstyled())
                last = line;
        return last;
    }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TEditorDriver
{
    QsciScintilla Editor;
    QsciLexerCPP Lexer;
    QWidget *Widget() override { return &Editor; }
    void Load(bool Cpp, int Line) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        if (Cpp)
            Editor.setLexer(&Lexer);
        // Line numbers, as ours shows them by default: both sides draw the same gutter text.
        Editor.setMarginType(0, QsciScintilla::NumberMargin);
        Editor.setMarginLineNumbers(0, true);
        Editor.setMarginWidth(0, QStringLiteral("0000000"));
        Editor.setText(MillionLines());
        // The user ranges as a box indicator with a filled background.
        const int indicator = 8;
        Editor.SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator,
            long(QsciScintillaBase::INDIC_STRAIGHTBOX));
        Editor.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        for (int line : RangeLines()) {
            const long start = Editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
            const long end = Editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
            Editor.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start, end - start);
        }
        for (int line : Spread(Folds, 7))
            Editor.SendScintilla(QsciScintillaBase::SCI_HIDELINES, line + 1, line + 9);
        const int marker = Editor.markerDefine(QsciScintilla::Circle);
        for (int line : Spread(Bookmarks, 11))
            Editor.markerAdd(line, marker);
        Editor.setCursorPosition(Line, 0);
        Editor.ensureCursorVisible();
    }
    void Type(QChar C) override
    {
        const QByteArray s = QString(C).toUtf8();
        Editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0ul, s.constData());
    }
    int TextLength() override { return Editor.text().size(); }
    QString Text() override { return Editor.text(); }
};
#endif

// The text with its line breaks as the bench gives them.
QString Normalized(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Text;
}

// Per text and position: a digest of the text the first editor ended with.
std::map<QString, size_t> &Digests()
{
    static std::map<QString, size_t> digests;
    return digests;
}

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

// Arguments: editor (0 ours, 1 the reference), text (0 plain, 1 C++) and where the typing goes
// (0 line 20, 1 line 500 000).
void BM_EditingKeystroke(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const bool cpp = State.range(1) == 1;
    const bool deep = State.range(2) == 1;
    const int keystrokes = deep ? Keystrokes / 10 : Keystrokes;
    const int newLines = deep ? NewLines / 10 : NewLines;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Editing");
        return;
    }
    if (MillionLines().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    const QString typed = QStringLiteral("int value = compute(a, b) * 2; ");
    for (auto _ : State) {
        std::unique_ptr<TEditorDriver> editor
            = MakeSide<TEditorDriver, TOurs, KORVEX_BENCH_REFERENCE>(State, reference);
        if (!editor)
            return;
        editor->Load(cpp, deep ? DeepLine : TopLine);
        if (Normalized(editor->Text()) != MillionLines()) {
            State.SkipWithError("the editor does not hold the text it was given");
            return;
        }
        // Set-up: both start from a screen shown in its styles (the reference lexes up to it
        // while it paints; ours leaves a far screen to idle time, analysed here).
        editor->Paint();
        const int before = editor->TextLength();

        QElapsedTimer clock;
        clock.start();
        std::vector<double> each;
        int repainted = 0;
        for (int i = 0; i < keystrokes; ++i) {
            QElapsedTimer one;
            one.start();
            editor->Type(typed.at(i % typed.size()));
            repainted += editor->Paint() ? 1 : 0;
            each.push_back(one.nsecsElapsed() / 1e6);
        }
        const double paintedMs = clock.nsecsElapsed() / 1e6 / keystrokes;
        // The median beside the mean: one slow keystroke moves the mean only.
        std::sort(each.begin(), each.end());
        const double medianMs = each[each.size() / 2];
        clock.restart();
        for (int i = 0; i < keystrokes; ++i)
            editor->Type(typed.at(i % typed.size()));
        const double typedMs = clock.nsecsElapsed() / 1e6 / keystrokes;
        State.SetIterationTime(paintedMs / 1000);
        if (editor->TextLength() != before + 2 * keystrokes)
            State.SkipWithError("the editor did not take every keystroke");
        // Enter adds a line: what follows it moves in every per-line record.
        clock.restart();
        for (int i = 0; i < newLines; ++i) {
            editor->Type(QLatin1Char('\n'));
            editor->Paint();
        }
        const double newLineMs = clock.nsecsElapsed() / 1e6 / newLines;
        // The whole text, to compare with the other editor's once both have typed.
        const QString key = QStringLiteral("%1/%2").arg(cpp ? 1 : 0).arg(deep ? 1 : 0);
        const size_t digest = qHash(Normalized(editor->Text()));
        const auto other = Digests().find(key);
        if (other != Digests().end() && other->second != digest)
            State.SkipWithError("the two editors' texts differ after typing");
        Digests()[key] = digest;
        State.counters["repainted_once_styled"] = repainted;

        const struct
        {
            const char *Name;
            double Value;
        } steps[] = {{"keystroke_painted_ms", paintedMs}, {"keystroke_painted_median_ms", medianMs},
            {"keystroke_only_ms", typedMs}, {"new_line_painted_ms", newLineMs}};
        for (const auto &s : steps) {
            State.counters[s.Name] = s.Value;
            Results()[QStringLiteral("%1/%2/%3/%4")
                          .arg(reference ? 1 : 0)
                          .arg(cpp ? 1 : 0)
                          .arg(deep ? 1 : 0)
                          .arg(QLatin1String(s.Name))]
                = s.Value;
        }
    }
    State.SetLabel(QStringLiteral("%1, %2, %3")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"),
                           cpp ? QStringLiteral("C++") : QStringLiteral("plain"),
                           deep ? QStringLiteral("line 500000") : QStringLiteral("line 20"))
                       .toStdString());
}
BENCHMARK(BM_EditingKeystroke)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_EditingRatios(benchmark::State &State)
{
    const int cpp = int(State.range(0));
    const int deep = int(State.range(1));
    for (auto _ : State) {}
    for (const char *step : {"keystroke_painted_ms", "keystroke_painted_median_ms",
             "keystroke_only_ms", "new_line_painted_ms"}) {
        const QString key = QStringLiteral("/%1/%2/%3").arg(cpp).arg(deep).arg(QLatin1String(step));
        const auto ours = Results().find(QStringLiteral("0") + key);
        const auto theirs = Results().find(QStringLiteral("1") + key);
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
    State.SetLabel(std::string(cpp ? "C++" : "plain") + (deep ? ", line 500000" : ", line 20"));
}
BENCHMARK(BM_EditingRatios)->ArgsProduct({{0, 1}, {0, 1}})->Iterations(1);

} // namespace
