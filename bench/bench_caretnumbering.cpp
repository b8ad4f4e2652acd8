// Carets on every line of a 1 000 000-line text in the editor every document uses, then the
// carets numbered ("Insèrer indice de chaque curseur": a zero-padded index at each caret), from
// the command's call to the text changed, then its undo, beside perl numbering the lines of the
// same text as a file in the same run:
//   perl -pe '$_=sprintf("%07d",$.).$_'
// Counters: the carets' creation, the undo's time, perl's time and ours / perl.

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "tools/select/caretwork.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

constexpr int kLines = 1000000;

const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(kLines) * 40);
        for (int i = 0; i < kLines; ++i) {
            out += QStringLiteral("\tvaleur_%1 = appel(%2); // ligne\n").arg(i % 977).arg(i);
        }
        // No break after the last line: a break there would start one more line to number.
        out.chop(1);
        return out;
    }();
    return text;
}

const QString &TextFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("korvex_bench_carets.txt"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text().toUtf8());
        return file;
    }();
    return path;
}

double PerlSeconds()
{
    QProcess process;
    process.setStandardInputFile(TextFile());
    process.setStandardOutputFile(QDir::temp().filePath(QStringLiteral("korvex_bench_carets.out")));
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("perl"),
        {QStringLiteral("-pe"), QStringLiteral("$_=sprintf(\"%07d\",$.).$_")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_CaretsNumberEveryLine(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widget application");
        return;
    }
    for (auto _ : State) {
        auto memo = std::make_unique<TSyntaxMemo>();
        memo->resize(1000, 700);
        memo->SetCaretsEnabled(true);
        memo->SetWholeText(Text());
        memo->Lines()->TextFormat = tfNL;

        QElapsedTimer timer;
        timer.start();
        CaretsEveryNthLine(*memo, 1);
        const double createSeconds = double(timer.nsecsElapsed()) / 1e9;
        const int carets = memo->CaretsCount();
        State.counters["carets"] = carets;

        timer.restart();
        NumberCarets(*memo);
        const double commandSeconds = double(timer.nsecsElapsed()) / 1e9;
        const QString &numbered = memo->Lines()->Text();
        const bool changed = carets == kLines && numbered.startsWith(QStringLiteral("0000001\t"))
            && numbered.contains(QStringLiteral("\n1000000\t"));

        timer.restart();
        memo->Undo();
        const double undoSeconds = double(timer.nsecsElapsed()) / 1e9;
        const bool back = memo->Lines()->Text() == Text();
        memo.reset();
        if (!changed || !back) {
            State.SkipWithError(
                !changed ? "the carets were not numbered" : "the undo did not restore");
            break;
        }

        const double perlSeconds = PerlSeconds();
        State.SetIterationTime(commandSeconds);
        State.counters["create_s"] = createSeconds;
        State.counters["undo_s"] = undoSeconds;
        State.counters["perl_s"] = perlSeconds;
        State.counters["ours_per_perl"] = perlSeconds > 0 ? commandSeconds / perlSeconds : 0;
    }
}

} // namespace

BENCHMARK(BM_CaretsNumberEveryLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
