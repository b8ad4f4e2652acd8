// The parameter hint following the caret near the end of a 100 000-line text whose language
// has no terminating character (second argument 0; 1: the call on the first line instead), beside
// the reference editor component's own call tip on the same text. The last line holds an open call,
// "r = combine(alpha, beta, gamma, delta", and the hint for it is shown; one cycle of caret moves
// is 20 moves left and 20 right inside the call, then Home (out of the call: every line before it
// is balanced) and, the hint closed, End and the hint asked for again. Each move is a key sent to
// the widget; on the reference side its call-tip routine runs after each move (it does not follow
// the caret on its own), on ours the hint follows the caret by itself. Each step ends once the
// pending painting ran.
//
// The walk leaving the call is the one a bound matters for: nothing stops it before the text's
// start but the bound (ours) or the text's start (the reference walks back to the start of the
// text on every move where no open character is left of the caret).

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/text/store/memostrings.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <map>

#ifdef KORVEX_HAVE_QSCINTILLA
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qsciapis.h>
#include <Qsci/qscilexercustom.h>
#undef slots
#undef signals
#endif

namespace {

using benchwidgets::EnsureWidgets;

constexpr int LineCount = 100000;
constexpr int Cycles = 20;
constexpr int Steps = 20;

const QString CallLine = QStringLiteral("r = combine(alpha, beta, gamma, delta");

// AtTop: the open call on the first line, the balanced lines after it; else after them.
QString Text(bool AtTop)
{
    QString s;
    s.reserve(LineCount * 40);
    if (AtTop)
        s += CallLine + u'\n';
    for (int i = 0; i < LineCount - 2; ++i)
        s += QStringLiteral("v%1 = f%2(a%1, b + g(c, d%2))\n").arg(i).arg(i % 100);
    if (!AtTop)
        s += CallLine;
    return s;
}

void SendKey(QWidget *Target, int Key)
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
    QApplication::sendEvent(Target, &release);
}

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

// Side: the bench's argument (0 ours, 1 the reference, 2 the reference's moves alone).
void Report(benchmark::State &State, int Side, const char *Name, double Value)
{
    State.counters[Name] = Value;
    const char *where = State.range(1) == 1 ? "top" : "end";
    Results()[QStringLiteral("%1/%2/%3").arg(Side).arg(QLatin1String(where), QLatin1String(Name))]
        = Value;
}

// Runs the cycles: Move sends one key and lets the hint follow; Ask opens the hint again.
template <class TMove, class TAsk, class TShown>
void RunCycles(benchmark::State &State, int Side, TMove Move, TAsk Ask, TShown Shown)
{
    QElapsedTimer clock;
    double inside = 0, leave = 0;
    int insideMoves = 0, shownAfter = 0;
    for (int c = 0; c < Cycles; ++c) {
        for (int k : {int(Qt::Key_Left), int(Qt::Key_Right)})
            for (int i = 0; i < Steps; ++i) {
                clock.start();
                Move(k);
                inside += clock.nsecsElapsed() / 1e6;
                ++insideMoves;
                shownAfter += Shown() ? 1 : 0;
            }
        clock.start();
        Move(Qt::Key_Home);
        leave += clock.nsecsElapsed() / 1e6;
        Move(Qt::Key_End);
        Ask();
    }
    Report(State, Side, "move_ms", inside / insideMoves);
    Report(State, Side, "leave_ms", leave / Cycles);
    State.counters["shown_moves"] = shownAfter;
    State.SetIterationTime((inside + leave) / 1000);
}

#ifdef KORVEX_HAVE_QSCINTILLA
// A lexer that styles nothing (ours has none either), only there to carry the declarations.
class TPlainLexer : public QsciLexerCustom
{
public:
    const char *language() const override { return "plain"; }
    QString description(int Style) const override
    {
        return Style == 0 ? QStringLiteral("Default") : QString();
    }
    void styleText(int, int) override {}
};
#endif

void BM_ParamHintMoves(benchmark::State &State)
{
    const bool reference = State.range(0) >= 1;
    // Arg 2: the reference's caret moves alone, without its call-tip routine (where its time
    // goes); not a comparison.
    const bool tips = State.range(0) != 2;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=ParamHint");
        return;
    }
    const bool atTop = State.range(1) == 1;
    const QString text = Text(atTop);
    const int callEnd = atTop ? int(CallLine.size()) : int(text.size());
    for (auto _ : State) {
        if (!reference) {
            engine::TSyntaxMemo memo;
            memo.resize(800, 600);
            memo.Lines()->SetTextStr(text);
            memo.show();
            QApplication::setActiveWindow(&memo);
            memo.setFocus();
            TParamCompletion hint;
            hint.SetTerminateChar(QChar());
            hint.SetDeclSeparator(u',');
            hint.SetDelay(0);
            hint.SetSyntMemo(&memo);
            hint.OnGetParams = [&hint](QObject *, const QString &Name, int) {
                if (Name == QLatin1String("combine"))
                    hint.AddItem(QStringLiteral("combine(first, second, third, fourth)"));
            };
            QCoreApplication::processEvents();
            memo.SetCaretStrPos(callEnd);
            memo.ScrollCaret();
            QCoreApplication::processEvents();
            memo.ExecCommand(702);
            QCoreApplication::processEvents();
            if (!hint.Visible()) {
                State.SkipWithError("the hint did not open");
                return;
            }
            int longestWalk = 0;
            RunCycles(
                State, 0,
                [&](int Key) {
                    SendKey(&memo, Key);
                    QCoreApplication::processEvents();
                    longestWalk = std::max(longestWalk, hint.LastWalkLength());
                },
                [&] {
                    memo.ExecCommand(702);
                    QCoreApplication::processEvents();
                },
                [&] { return hint.Visible(); });
            State.counters["longest_walk"] = longestWalk;
        } else {
#ifdef KORVEX_HAVE_QSCINTILLA
            QsciScintilla sci;
            sci.resize(800, 600);
            TPlainLexer lexer;
            QsciAPIs apis(&lexer);
            apis.add(QStringLiteral("combine(first, second, third, fourth)"));
            apis.prepare();
            for (int i = 0; i < 2000 && !apis.isPrepared(); ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::msleep(1);
            }
            sci.setLexer(&lexer);
            sci.setCallTipsStyle(QsciScintilla::CallTipsNoContext);
            sci.setText(text);
            sci.show();
            QApplication::setActiveWindow(&sci);
            sci.setFocus();
            sci.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, callEnd);
            sci.callTip();
            QCoreApplication::processEvents();
            if (!sci.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE)) {
                State.SkipWithError("the reference's call tip did not open");
                return;
            }
            RunCycles(
                State, int(State.range(0)),
                [&](int Key) {
                    SendKey(&sci, Key);
                    if (tips)
                        sci.callTip();
                    QCoreApplication::processEvents();
                },
                [&] {
                    sci.callTip();
                    QCoreApplication::processEvents();
                },
                [&] { return sci.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE) != 0; });
            sci.setLexer(nullptr);
#else
            State.SkipWithError("the reference editor component is not installed");
            return;
#endif
        }
    }
    State.SetLabel(!reference ? "ours" : tips ? "reference" : "reference, caret moves alone");
}
BENCHMARK(BM_ParamHintMoves)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_ParamHintRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (const char *where : {"end", "top"})
        for (const char *step : {"move_ms", "leave_ms"}) {
            const QString key = QLatin1String(where) + u'/' + QLatin1String(step);
            const auto ours = Results().find(QStringLiteral("0/") + key);
            const auto theirs = Results().find(QStringLiteral("1/") + key);
            if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
                State.counters[(QLatin1String(where) + u'_' + QLatin1String(step)).toStdString()]
                    = ours->second / theirs->second;
        }
}
BENCHMARK(BM_ParamHintRatios)->Iterations(1);

} // namespace
