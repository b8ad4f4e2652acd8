// The settings applied to 50 open document windows, beside the reference editor component given
// the equivalent settings. Each window is three editors sharing one text source of 3000 lines of
// C++ with the shipped C++ lexer (ours: one lexer for all windows, as the lexer library keeps
// it; the reference: a C++ lexer per editor, as it needs). Two steps are timed: the first
// application, every setting different from what the editors had, and the same settings applied
// again (what the main window does to every open window after its settings dialog). Each step
// ends when the calls returned and the events they left pending were processed. The editors are
// not shown on either side: behind the active document they would not paint either.

#include "cppcorpus.h"
#include "documents/window/settingsapply.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/paths.h"
#include "platform/gui/graphics.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

namespace {

using benchwidgets::EnsureWidgets;

constexpr int WindowCount = 50;
constexpr int LinesPerText = 3000;

const QString &Text()
{
    static const QString text = benchcpp::CorpusLines(LinesPerText);
    return text;
}

// The settings of the timed steps: the first differs from the editors' own defaults in every
// value the reference can take too.
TDocumentSettings Settings(bool Wrap)
{
    TDocumentSettings s;
    s.caracteresSpeciaux = true;
    s.nbIndent = 3;
    s.numLg = true;
    s.ReplisCode = false;
    s.nomPolice = QStringLiteral("DejaVu Sans Mono");
    s.taillePolice = QStringLiteral("12");
    s.stapleCouleur1 = MakeColor(0x3050A0);
    s.couleurMarge = MakeColor(0x202020);
    s.couleurpoliceMarge = MakeColor(0xC0C0C0);
    s.guidesIndentation = true;
    s.margeVisible = true;
    s.margePosition = 100;
    s.retourLgAuto = Wrap;
    s.ligneActive = true;
    s.autoIndent = true;
    s.tabEspace = true;
    return s;
}

std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

void Report(benchmark::State &State, bool Reference, bool Wrap, const char *Name, double Value)
{
    State.counters[Name] = Value;
    Results()[QStringLiteral("%1/%2/%3")
                  .arg(Reference ? 1 : 0)
                  .arg(Wrap ? 1 : 0)
                  .arg(QLatin1String(Name))]
        = Value;
}

struct TOurWindow
{
    TSyntTextSource Source;
    std::unique_ptr<TSyntaxMemo> Editors[3];
    QWidget Splitter1, AdvSplitter1, PanelMap, pnlVolumineux;
    QTimer timerACHint;
    TDocumentSettingsTargets Targets;

    explicit TOurWindow(TSyntAnalyzer &Lexer)
    {
        Source.SetSyntaxAnalyzer(&Lexer);
        Source.Lines()->SetTextStr(Text());
        for (auto &editor : Editors) {
            editor = std::make_unique<TSyntaxMemo>();
            editor->resize(1000, 700);
            editor->SetTextSource(&Source);
            for (int i = 0; i < 3; ++i)
                editor->Gutter()->Bands()->Add();
            for (int i = 0; i < 4; ++i)
                editor->Gutter()->Objects()->Add();
        }
        Targets.Editeur = Editors[0].get();
        Targets.SyntaxMemo1 = Editors[1].get();
        Targets.SyntaxMemo2 = Editors[2].get();
        Targets.Splitter1 = &Splitter1;
        Targets.AdvSplitter1 = &AdvSplitter1;
        Targets.PanelMap = &PanelMap;
        Targets.pnlVolumineux = &pnlVolumineux;
        Targets.timerACHint = &timerACHint;
        Targets.TextSource = &Source;
        Targets.Lexer = &Lexer;
    }
    ~TOurWindow()
    {
        for (auto &editor : Editors)
            editor->SetTextSource(nullptr);
        Source.SetSyntaxAnalyzer(nullptr);
    }
};

// Both steps on our side; returns (first, again) in ms.
std::pair<double, double> RunOurs(bool Wrap)
{
    TSyntAnalyzer lexer;
    lexer.LoadFromFile(QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
    TSyntaxFormat *def = lexer.Formats()->Add();
    def->SetDisplayName(QStringLiteral("Default"));
    def->SetBgColor(MakeColor(0xF8F8F8));
    std::vector<std::unique_ptr<TOurWindow>> windows;
    for (int i = 0; i < WindowCount; ++i)
        windows.push_back(std::make_unique<TOurWindow>(lexer));
    // The analysis of the texts runs in idle slices: it ends before the timed steps begin, so
    // that their event processing does not take its remaining slices.
    QElapsedTimer wait;
    wait.start();
    auto analysed = [&] {
        for (auto &w : windows)
            if (TClientSyntAnalyzer *a = w->Editors[0]->SyntObj(); a && !a->IsFinished())
                return false;
        return true;
    };
    while (!analysed() && wait.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    const TDocumentSettings s = Settings(Wrap);
    QElapsedTimer clock;
    double ms[2];
    for (double &step : ms) {
        clock.start();
        for (auto &w : windows)
            ApplyDocumentSettings(s, w->Targets);
        QCoreApplication::processEvents();
        step = clock.nsecsElapsed() / 1e6;
    }
    return {ms[0], ms[1]};
}

#ifdef KORVEX_HAVE_QSCINTILLA
// The equivalent settings on one reference editor: font, tab width, margins and line numbers,
// folding, colours, wrap, edge column, indentation guides, caret line, non-printed characters,
// auto-indent and tabs.
void ApplyReference(QsciScintilla &E, const TDocumentSettings &S)
{
    QFont font(S.nomPolice);
    font.setPointSize(S.taillePolice.toInt());
    E.lexer()->setFont(font);
    E.setMarginsFont(font);
    E.setTabWidth(S.nbIndent);
    E.setIndentationsUseTabs(!S.tabEspace);
    E.setAutoIndent(S.autoIndent);
    E.setWhitespaceVisibility(
        S.caracteresSpeciaux ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    E.setEolVisibility(S.caracteresSpeciaux);
    E.setMarginLineNumbers(0, S.numLg);
    E.setMarginWidth(0, S.numLg ? QStringLiteral("00000") : QString());
    E.setFolding(S.ReplisCode ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle);
    const QColor margin = ColorToQColor(S.couleurMarge);
    const QColor marginText = ColorToQColor(S.couleurpoliceMarge);
    E.setMarginsBackgroundColor(margin);
    E.setMarginsForegroundColor(marginText);
    E.setFoldMarginColors(margin, margin);
    E.setWrapMode(S.retourLgAuto ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    E.setEdgeColumn(S.margePosition);
    E.setEdgeMode(S.margeVisible ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
    E.setIndentationGuides(S.guidesIndentation);
    E.setIndentationGuidesForegroundColor(ColorToQColor(S.stapleCouleur1));
    E.setCaretLineVisible(S.ligneActive);
    E.setCaretLineBackgroundColor(QColor(0xFF, 0xFF, 0xE0));
    E.setPaper(QColor(0xF8, 0xF8, 0xF8));
}

std::pair<double, double> RunReference(bool Wrap)
{
    std::vector<std::unique_ptr<QsciScintilla>> editors;
    const QByteArray text = Text().toUtf8();
    for (int i = 0; i < WindowCount; ++i) {
        auto first = std::make_unique<QsciScintilla>();
        first->resize(1000, 700);
        first->setLexer(new QsciLexerCPP(first.get()));
        first->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
        const long doc = first->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
        editors.push_back(std::move(first));
        for (int v = 0; v < 2; ++v) {
            auto view = std::make_unique<QsciScintilla>();
            view->resize(1000, 700);
            view->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, doc);
            view->setLexer(new QsciLexerCPP(view.get()));
            editors.push_back(std::move(view));
        }
    }
    QCoreApplication::processEvents();
    const TDocumentSettings s = Settings(Wrap);
    QElapsedTimer clock;
    double ms[2];
    for (double &step : ms) {
        clock.start();
        for (auto &e : editors)
            ApplyReference(*e, s);
        QCoreApplication::processEvents();
        step = clock.nsecsElapsed() / 1e6;
    }
    return {ms[0], ms[1]};
}
#endif

void BM_SettingsApply(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const bool wrap = State.range(1) == 1;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Settings");
        return;
    }
    for (auto _ : State) {
        std::pair<double, double> ms;
        if (!reference) {
            ms = RunOurs(wrap);
        } else {
#ifdef KORVEX_HAVE_QSCINTILLA
            ms = RunReference(wrap);
#else
            State.SkipWithError("the reference editor component is not installed");
            return;
#endif
        }
        State.SetIterationTime(ms.first / 1000);
        Report(State, reference, wrap, "first_ms", ms.first);
        Report(State, reference, wrap, "again_ms", ms.second);
    }
    State.SetLabel(
        QStringLiteral("%1, %2")
            .arg(QLatin1String(reference ? "reference: 150 editors" : "ours: 50 windows"),
                QLatin1String(wrap ? "word wrap" : "no wrap"))
            .toStdString());
}
// Second argument: word wrap on (1) or off (0).
BENCHMARK(BM_SettingsApply)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_SettingsApplyRatios(benchmark::State &State)
{
    for (auto _ : State) {}
    for (const char *wrap : {"0", "1"})
        for (const char *step : {"first_ms", "again_ms"}) {
            const QString key = QLatin1String(wrap) + u'/' + QLatin1String(step);
            const auto ours = Results().find(QStringLiteral("0/") + key);
            const auto theirs = Results().find(QStringLiteral("1/") + key);
            if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
                State.counters[(
                    QLatin1String(wrap[0] == '1' ? "wrap_" : "nowrap_") + QLatin1String(step))
                                   .toStdString()]
                    = ours->second / theirs->second;
        }
}
BENCHMARK(BM_SettingsApplyRatios)->Iterations(1);

} // namespace
