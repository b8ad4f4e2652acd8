// The status bar's update after a selection of a whole large text: 60 MB in a million lines,
// selected from the start to the start of the last line (what select all then Shift+Up
// leaves, set directly so both editors hold the same selection with the caret at its end). Ours:
// the main window's panels filled for the editor (caret, selection length and lines, insert mode,
// character at the caret) through TStatusPanels, the widgets the window shows. The reference editor
// component, the same text and keys, answers the same questions through its own calls (caret line
// and column, line count, the selection's length in characters and its line span, the character at
// the caret) and the same number of labels take the texts. A third side does what a direct reading
// of the rule would: copy the selected text and count its breaks.
//
// Each side measures only the update (the selection is made before the clock starts), ten
// times; the median is reported. Run it alone (--benchmark_filter=StatusBar): it needs a
// widget application.

#include "app/frame/statuspanels.h"
#include "app/frame/statustexts.h"
#include "bench/referenceeditor.h"
#include "bench/widgetapp.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

constexpr int LineCount = 1000 * 1000;
constexpr int Repeats = 10;

using benchwidgets::EnsureWidgets;

// A million lines of 59 characters and a line feed: 60 MB of text.
const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(LineCount) * 60);
        const QString line
            = QStringLiteral("status bar line %1 with some words to fill it up to sixty ");
        for (int i = 0; i < LineCount; ++i)
            out += line.arg(i % 1000000, 7, 10, QLatin1Char('0')).left(59) + u'\n';
        return out;
    }();
    return text;
}

std::map<int, double> &Results()
{
    static std::map<int, double> results;
    return results;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

struct TSide
{
    virtual ~TSide() = default;
    // Loads the text, selects all and extends the selection one line up.
    virtual void Prepare(const QString &Text) = 0;
    // Fills the panels; answers the selection's line count it showed.
    virtual int Update() = 0;
    // Empties the panels, so that each timed update changes every text.
    virtual void Clear() = 0;
};

struct TOurs : TSide
{
    TSyntaxMemo Memo;
    QStatusBar Bar;
    TStatusPanels Panels {Bar, nullptr, nullptr, nullptr};
    void Prepare(const QString &Text) override
    {
        Memo.resize(1000, 700);
        Memo.Lines()->SetTextStr(Text);
        // Everything but the last line, the caret at the selection's end.
        Memo.SetSelection(0, Memo.TextLength() - 60);
    }
    void Clear() override
    {
        for (int i : {0, 1, 3, 10})
            Panels.SetText(i, QString());
    }
    int Update() override
    {
        Panels.SetText(0, CaretPanelText(Memo));
        Panels.SetText(1, SelectionPanelText(Memo, QStringLiteral("Sel")));
        Panels.SetText(
            3, Memo.ReplaceMode() ? QStringLiteral("Remplacement") : QStringLiteral("Insertion"));
        Panels.SetText(10, CharPanelText(Memo));
        return SelectionLineCount(Memo);
    }
};

// Ours, with the selection copied and its breaks counted.
struct TCopying : TOurs
{
    int Update() override
    {
        const QString selected = Memo.SelText();
        int lines = int(selected.count(u'\r')) + 1;
        if (lines == 1)
            lines = int(selected.count(u'\n')) + 1;
        Panels.SetText(0, CaretPanelText(Memo));
        Panels.SetText(1, QStringLiteral("Sel %1/%2").arg(selected.size()).arg(lines));
        Panels.SetText(3, QStringLiteral("Insertion"));
        Panels.SetText(10, CharPanelText(Memo));
        return lines;
    }
};

#ifdef KORVEX_HAVE_QSCINTILLA
struct TReference : TSide
{
    explicit TReference(bool CountCharacters) : FCountCharacters(CountCharacters) {}
    QsciScintilla Editor;
    std::array<QLabel, 4> Labels;
    bool FCountCharacters;
    void Clear() override
    {
        for (QLabel &label : Labels)
            label.setText(QString());
    }
    long Send(unsigned Message, unsigned long W = 0, long L = 0)
    {
        return Editor.SendScintilla(Message, W, L);
    }
    void Prepare(const QString &Text) override
    {
        Editor.resize(1000, 700);
        Editor.setUtf8(true);
        Editor.setText(Text);
        Send(QsciScintillaBase::SCI_SETSEL, 0, Send(QsciScintillaBase::SCI_GETTEXTLENGTH) - 60);
    }
    int Update() override
    {
        const long pos = Send(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long line = Send(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
        const long column = Send(QsciScintillaBase::SCI_GETCOLUMN, pos);
        long count = Send(QsciScintillaBase::SCI_GETLINECOUNT);
        if (Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, count - 1)
            == Send(QsciScintillaBase::SCI_POSITIONFROMLINE, count - 1))
            --count;
        Labels[0].setText(QStringLiteral(" %1 : %2 (%3)").arg(column).arg(line + 1).arg(count));
        const long start = Send(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = Send(QsciScintillaBase::SCI_GETSELECTIONEND);
        // Its own length is in bytes, which for this ASCII text is the length in characters;
        // the other variant counts the characters, as a text with accents would need.
        const long length = FCountCharacters
            ? Send(QsciScintillaBase::SCI_COUNTCHARACTERS, start, end)
            : end - start;
        const int lines = int(Send(QsciScintillaBase::SCI_LINEFROMPOSITION, end)
            - Send(QsciScintillaBase::SCI_LINEFROMPOSITION, start) + 1);
        Labels[1].setText(QStringLiteral("Sel %1/%2").arg(length).arg(lines));
        Labels[2].setText(Send(QsciScintillaBase::SCI_GETOVERTYPE) ? QStringLiteral("Remplacement")
                                                                   : QStringLiteral("Insertion"));
        const int c = int(Send(QsciScintillaBase::SCI_GETCHARAT, pos)) & 0xFF;
        Labels[3].setText(QStringLiteral("\"%1\" %2 $%3")
                              .arg(QChar(c))
                              .arg(c, 3, 10, QLatin1Char('0'))
                              .arg(c, 0, 16));
        return lines;
    }
};
#endif

std::unique_ptr<TSide> MakeSide(int Kind)
{
    switch (Kind) {
    case 0:
        return std::make_unique<TOurs>();
    case 2:
        return std::make_unique<TCopying>();
#ifdef KORVEX_HAVE_QSCINTILLA
    case 1:
        return std::make_unique<TReference>(false);
    case 3:
        return std::make_unique<TReference>(true);
#endif
    default:
        return nullptr;
    }
}

// Argument: 0 ours, 1 the reference (its byte length), 2 ours copying the selection, 3 the
// reference counting the selection's characters.
void BM_StatusBarLargeSelection(benchmark::State &State)
{
    const int kind = int(State.range(0));
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=StatusBar");
        return;
    }
    for (auto _ : State) {
        std::unique_ptr<TSide> side = MakeSide(kind);
        if (!side) {
            State.SkipWithError("the reference editor component is not installed");
            return;
        }
        side->Prepare(Text());
        std::vector<double> times;
        int lines = 0;
        for (int i = 0; i < Repeats; ++i) {
            side->Clear();
            QElapsedTimer clock;
            clock.start();
            lines = side->Update();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        const double ms = Median(times);
        State.SetIterationTime(ms / 1000);
        State.counters["update_ms"] = ms;
        Results()[kind] = ms;
        // The selection ends at the start of the last line: it spans every line.
        State.counters["lines"] = lines;
        if (lines != LineCount)
            State.SkipWithError("the selection's line count is wrong");
    }
    static const char *const labels[]
        = {"ours", "reference", "ours, copying the selection", "reference, counting characters"};
    State.SetLabel(labels[kind]);
}
BENCHMARK(BM_StatusBarLargeSelection)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_StatusBarRatio(benchmark::State &State)
{
    for (auto _ : State) {}
    const auto ours = Results().find(0), theirs = Results().find(1), copying = Results().find(2),
               counting = Results().find(3);
    if (ours != Results().end() && counting != Results().end() && counting->second > 0)
        State.counters["ours_per_reference_counting"] = ours->second / counting->second;
    if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
        State.counters["ours_per_reference"] = ours->second / theirs->second;
    if (copying != Results().end() && theirs != Results().end() && theirs->second > 0)
        State.counters["copying_per_reference"] = copying->second / theirs->second;
}
BENCHMARK(BM_StatusBarRatio)->Iterations(1);

} // namespace
