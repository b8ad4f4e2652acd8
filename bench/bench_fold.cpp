// Folding everything on 50 MB of C++ with the shipped C++ lexer, beside the reference editor
// component folding all with its own C++ lexer in the same run. Both start from a text just set,
// so both include analysing the whole text once: ours completes its analysis in FullCollapse,
// the reference's fold-all styles the whole document as it goes (it is called alone, with no
// full re-lex before it). Ours also runs on a text already analysed, which is the folding alone.
//
// Like with like: the two lexers do not fold the same things. The reference folds, besides
// braces, multi-line comments and preprocessor blocks, and makes a fold point of any line
// where a brace opens a block spanning further lines; ours folds the ranges its C++ lexer's
// block rules make (braces, and region markers). The reference here folds braces only (comment
// and preprocessor folding off), and both report how many folds they made. Run it alone
// (--benchmark_filter=Fold): it needs a widget application of its own.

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

#include <QDir>
#include <QElapsedTimer>

namespace {

constexpr qsizetype TextSize = 50 * 1000 * 1000;

const QString &Text()
{
    static const QString text = benchcpp::CorpusOfSize(TextSize);
    return text;
}

// Arguments: 0 from a fresh text, 1 with the analysis already complete.
void BM_FoldAllOurs(benchmark::State &State)
{
    benchwidgets::EnsureWidgets();
    const bool analysed = State.range(0) == 1;
    for (auto _ : State) {
        State.PauseTiming();
        TSyntAnalyzer lexer;
        lexer.LoadFromFile(
            QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
        engine::TSyntaxMemo memo;
        memo.resize(1000, 700);
        memo.show();
        memo.SetCollapseLevel(-1);
        memo.Lines()->SetTextStr(Text());
        memo.SetSyntaxAnalyzer(&lexer);
        if (analysed)
            memo.SyntObj()->CompleteAnalysis();
        State.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        memo.FullCollapse();
        State.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        State.counters["folds"] = memo.Collapsed()->Count();
        State.counters["lines"] = memo.Lines()->Count();
    }
}
BENCHMARK(BM_FoldAllOurs)
    ->ArgName("analysed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#ifdef KORVEX_HAVE_QSCINTILLA
void BM_FoldAllReference(benchmark::State &State)
{
    benchwidgets::EnsureWidgets();
    for (auto _ : State) {
        State.PauseTiming();
        QsciScintilla editor;
        QsciLexerCPP lexer;
        editor.resize(1000, 700);
        editor.show();
        editor.setUtf8(true);
        editor.setLexer(&lexer);
        lexer.setFoldComments(false);
        lexer.setFoldPreprocessor(false);
        editor.setFolding(QsciScintilla::BoxedTreeFoldStyle);
        editor.setText(Text());
        State.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        editor.foldAll(true);
        State.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        State.PauseTiming();
        int folds = 0;
        for (int line = 0; line < editor.lines(); ++line)
            if (!editor.SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, line))
                ++folds;
        State.ResumeTiming();
        State.counters["folds"] = folds;
        State.counters["lines"] = editor.lines();
    }
}
BENCHMARK(BM_FoldAllReference)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
