// The line tools on a 100 MB / 2 000 000-line text in the editor every document uses, each
// from the command's call to the text changed, then its undo, beside the program doing the same
// work on the same text as a file in the same run:
//   "En fin de ligne"        sed -E 's/[ \t]+$//'
//   upper case               perl -CSD -pe '$_=uc'
//   "Toutes" (empty lines)   sed '/^[[:space:]]*$/d'
//   tabs to blanks           expand -t 1 (the editor's command makes one blank of each tab)
//   duplicates               uniq
// Counters: the undo's time, the tool's time, ours / tool, and the peak resident memory the
// command and its undo added, per byte of the text's file.

#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/store/memostrings.h"
#include "memstats.h"
#include "tools/lines/linecommands.h"
#include "tools/lines/lineprompts.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

constexpr int kLines = 2000000;

// 2 000 000 lines of about 50 characters: indented words, tabs, trailing blanks, a blank line
// every 16 lines, every 7th line repeated on the next, some accented letters.
const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(kLines) * 52);
        QString previous;
        for (int i = 0; i < kLines; ++i) {
            QString line;
            if (i % 16 == 15)
                line = i % 32 == 31 ? QStringLiteral(" \t ") : QString();
            else if (i % 7 == 1)
                line = previous;
            else
                line = QStringLiteral("\tretour = valeur_%1;   // clé n°%2\tfin \t")
                           .arg(i % 1000)
                           .arg(i);
            out += line;
            out += u'\n';
            previous = line;
        }
        return out;
    }();
    return text;
}

const QString &TextFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("korvex_bench_lines.txt"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text().toUtf8());
        return file;
    }();
    return path;
}

// The program's wall time on the file, its output to a file of its own.
double ToolSeconds(const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    process.setStandardInputFile(TextFile());
    process.setStandardOutputFile(QDir::temp().filePath(QStringLiteral("korvex_bench_lines.out")));
    QElapsedTimer timer;
    timer.start();
    process.start(Program, Arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

using TCommand = std::function<void(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)>;

void RunCommand(benchmark::State &State, const TCommand &Command, const QString &Program,
    const QStringList &Arguments)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widget application");
        return;
    }
    TLinePrompts prompts;
    prompts.Confirm = [](QWidget *, const QString &, const QString &) { return true; };
    SetLinePrompts(prompts);
    const double fileBytes = double(QFile(TextFile()).size());
    for (auto _ : State) {
        auto memo = std::make_unique<TSyntaxMemo>();
        memo->resize(1000, 700);
        memo->TabList()->SetAsString(QStringLiteral("8"));
        memo->SetWholeText(Text());
        memo->Lines()->TextFormat = tfNL;
        const int64_t baseKb = benchmem::ResetPeak();
        const TLineToolHost host;

        QElapsedTimer timer;
        timer.start();
        Command(*memo, host);
        const double commandSeconds = double(timer.nsecsElapsed()) / 1e9;
        const bool changed
            = memo->Lines()->TextLength() != Text().size() || memo->Lines()->Text() != Text();
        timer.restart();
        memo->Undo();
        const double undoSeconds = double(timer.nsecsElapsed()) / 1e9;
        const bool back = memo->Lines()->Text() == Text();
        const double peak = double(benchmem::StatusKb("VmHWM:") - baseKb) * 1024.0 / fileBytes;
        memo.reset();
        if (!changed || !back) {
            State.SkipWithError(!changed ? "the text did not change" : "the undo did not restore");
            break;
        }

        const double toolSeconds = ToolSeconds(Program, Arguments);
        State.SetIterationTime(commandSeconds);
        State.counters["undo_s"] = undoSeconds;
        State.counters["tool_s"] = toolSeconds;
        State.counters["ours_per_tool"] = toolSeconds > 0 ? commandSeconds / toolSeconds : 0;
        State.counters["peak_per_byte"] = peak;
    }
    SetLinePrompts({});
}

void BM_LinesTrailingBlanks(benchmark::State &State)
{
    RunCommand(State,
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) { TraiterEspaces(Memo, 1, Host); },
        QStringLiteral("sed"), {QStringLiteral("-E"), QStringLiteral("s/[ \\t]+$//")});
}

void BM_LinesUpperCase(benchmark::State &State)
{
    RunCommand(State,
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &) {
            ChangerCasse(Memo, int(TEditorCommand::WordUpperCase));
        },
        QStringLiteral("perl"),
        {QStringLiteral("-CSD"), QStringLiteral("-pe"), QStringLiteral("$_=uc")});
}

void BM_LinesEmptyLines(benchmark::State &State)
{
    RunCommand(
        State, SupprimerLignesVides, QStringLiteral("sed"), {QStringLiteral("/^[[:space:]]*$/d")});
}

void BM_LinesTabsToBlanks(benchmark::State &State)
{
    RunCommand(State,
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            ConvertirTabulations(Memo, true, Host);
        },
        QStringLiteral("expand"), {QStringLiteral("-t"), QStringLiteral("1")});
}

void BM_LinesDuplicates(benchmark::State &State)
{
    RunCommand(State, SupprimerDoublons, QStringLiteral("uniq"), {});
}

BENCHMARK(BM_LinesTrailingBlanks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesUpperCase)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesEmptyLines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesTabsToBlanks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesDuplicates)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
