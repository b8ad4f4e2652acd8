// Typing in the editor control: 1000 characters typed one by one in the middle of a text of a
// million lines that carries 10 000 styled user ranges, 1000 folds and 10 bookmarks, each
// keystroke followed by a repaint of the visible area, then 100 new lines typed the same way;
// beside the reference editor component typing the same into the same text with the same
// decorations (indicators, hidden lines, markers) in the same run. Each editor types once with
// a repaint after every keystroke and once without, which shows what the bookkeeping alone
// costs; the painted keystrokes give their mean and their median. Plain text, and C++ with each
// editor's C++ lexer. Run it alone (--benchmark_filter=Editing): it needs a widget application.

#include "bench/cppcorpus.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/layout/collapsedranges.h"
#include "engine/memo/settings/bookmarks.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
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
constexpr int Keystrokes = 1000;
constexpr int NewLines = 100;
constexpr int UserRanges = 10 * 1000;
constexpr int Folds = 1000;
constexpr int Bookmarks = 10;
constexpr int TypingLine = LineCount / 2;

using benchwidgets::EnsureWidgets;

// The headers' lines, which the text repeats.
const QStringList &Part()
{
    static const QStringList part = benchcpp::Corpus().split(QLatin1Char('\n'));
    return part;
}

// A million lines of real C++: the headers' lines over and over.
const QString &Text()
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
    virtual void Load(bool Cpp) = 0;
    virtual void Type(QChar C) = 0;
    // Lines and length of the text, for the check that both typed the same.
    virtual int TextLength() = 0;
    void Paint() { benchmark::DoNotOptimize(Widget()->grab().toImage().constBits()); }
};

struct TOurs : TEditorDriver
{
    TSyntAnalyzer Lexer;
    TSyntStyles Styles;
    engine::TSyntaxMemo Memo;
    QWidget *Widget() override { return &Memo; }
    void Load(bool Cpp) override
    {
        Memo.resize(1000, 700);
        Memo.show();
        if (Cpp) {
            Lexer.LoadFromFile(
                QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
            Memo.SetSyntaxAnalyzer(&Lexer);
        }
        Memo.Lines()->SetTextStr(Text());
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
        Memo.SetCaretPos(QPoint(0, TypingLine));
    }
    void Type(QChar C) override { Memo.InsertText(QString(C)); }
    int TextLength() override { return Memo.TextLength(); }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TEditorDriver
{
    QsciScintilla Editor;
    QsciLexerCPP Lexer;
    QWidget *Widget() override { return &Editor; }
    void Load(bool Cpp) override
    {
        Editor.resize(1000, 700);
        Editor.show();
        Editor.setUtf8(true);
        if (Cpp)
            Editor.setLexer(&Lexer);
        Editor.setMarginLineNumbers(0, false);
        Editor.setText(Text());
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
        Editor.setCursorPosition(TypingLine, 0);
        Editor.ensureCursorVisible();
    }
    void Type(QChar C) override
    {
        const QByteArray s = QString(C).toUtf8();
        Editor.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0ul, s.constData());
    }
    int TextLength() override { return Editor.text().size(); }
};
#endif

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

// Arguments: editor (0 ours, 1 the reference) and text (0 plain, 1 C++).
void BM_EditingKeystroke(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const bool cpp = State.range(1) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Editing");
        return;
    }
    if (Text().isEmpty()) {
        State.SkipWithError("no C++ headers under /usr/include/c++");
        return;
    }
    const QString typed = QStringLiteral("int value = compute(a, b) * 2; ");
    for (auto _ : State) {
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
        editor->Load(cpp);
        editor->Paint();
        const int before = editor->TextLength();

        QElapsedTimer clock;
        clock.start();
        std::vector<double> each;
        for (int i = 0; i < Keystrokes; ++i) {
            QElapsedTimer one;
            one.start();
            editor->Type(typed.at(i % typed.size()));
            editor->Paint();
            each.push_back(one.nsecsElapsed() / 1e6);
        }
        const double paintedMs = clock.nsecsElapsed() / 1e6 / Keystrokes;
        // The median beside the mean: one slow keystroke moves the mean only.
        std::sort(each.begin(), each.end());
        const double medianMs = each[each.size() / 2];
        clock.restart();
        for (int i = 0; i < Keystrokes; ++i)
            editor->Type(typed.at(i % typed.size()));
        const double typedMs = clock.nsecsElapsed() / 1e6 / Keystrokes;
        State.SetIterationTime(paintedMs / 1000);
        if (editor->TextLength() != before + 2 * Keystrokes)
            State.SkipWithError("the editor did not take every keystroke");
        // Enter adds a line: what follows it moves in every per-line record.
        clock.restart();
        for (int i = 0; i < NewLines; ++i) {
            editor->Type(QLatin1Char('\n'));
            editor->Paint();
        }
        const double newLineMs = clock.nsecsElapsed() / 1e6 / NewLines;

        const struct
        {
            const char *Name;
            double Value;
        } steps[] = {{"keystroke_painted_ms", paintedMs}, {"keystroke_painted_median_ms", medianMs},
            {"keystroke_only_ms", typedMs}, {"new_line_painted_ms", newLineMs}};
        for (const auto &s : steps) {
            State.counters[s.Name] = s.Value;
            Results()[QStringLiteral("%1/%2/%3")
                          .arg(reference ? 1 : 0)
                          .arg(cpp ? 1 : 0)
                          .arg(QLatin1String(s.Name))]
                = s.Value;
        }
    }
    State.SetLabel(QStringLiteral("%1, %2")
                       .arg(reference ? QStringLiteral("reference") : QStringLiteral("ours"),
                           cpp ? QStringLiteral("C++") : QStringLiteral("plain"))
                       .toStdString());
}
BENCHMARK(BM_EditingKeystroke)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_EditingRatios(benchmark::State &State)
{
    const int cpp = int(State.range(0));
    for (auto _ : State) {}
    for (const char *step : {"keystroke_painted_ms", "keystroke_painted_median_ms",
             "keystroke_only_ms", "new_line_painted_ms"}) {
        const QString key = QStringLiteral("/%1/%2").arg(cpp).arg(QLatin1String(step));
        const auto ours = Results().find(QStringLiteral("0") + key);
        const auto theirs = Results().find(QStringLiteral("1") + key);
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
    State.SetLabel(cpp ? "C++" : "plain");
}
BENCHMARK(BM_EditingRatios)->DenseRange(0, 1)->Iterations(1);

} // namespace
