// Sorting, CSV columns and numbering on generated texts in the editor every document uses,
// each from the command's call to the text replaced, beside the program doing that work on
// the same text as a file in the same run:
//   quick sort, 2 000 000 lines / 100 MB   LC_ALL=C sort --parallel=1, and sort as it comes
//   field sort on field 2 (whole numbers)  LC_ALL=C sort -t';' -k2,2n
//   CSV columns, 1 000 000 lines × 20      column -t -s ';'
//   numbering "id%:" from 5 by 5, 6 digits perl -pe 's/^/sprintf("id%06d:", $.*5)/e'
// Counters: the tool's time, ours / tool, and the peak resident memory the command added, per
// byte of the text's file.

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "memstats.h"
#include "tools/arrange/arrangework.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// A word of 2 to 9 characters, mostly ASCII letters, a few Latin and Greek ones.
QString Word(QRandomGenerator &Random)
{
    QString word;
    const int length = 2 + int(Random.bounded(8));
    for (int i = 0; i < length; ++i) {
        const quint32 kind = Random.bounded(20);
        word += QChar(kind < 18 ? char16_t(u'a' + Random.bounded(26))
                : kind < 19     ? char16_t(0xE0 + Random.bounded(0x1F))
                                : char16_t(0x3B1 + Random.bounded(0x18)));
    }
    return word;
}

// 2 000 000 lines of about 50 characters of words.
QString SortText()
{
    QRandomGenerator random(1);
    QString out;
    out.reserve(2000000LL * 52);
    for (int i = 0; i < 2000000; ++i) {
        QString line;
        while (line.size() < 44)
            line += Word(random) + u' ';
        out += line;
        out += u'\n';
    }
    return out;
}

// 2 000 000 lines "word;number;words".
QString FieldText()
{
    QRandomGenerator random(2);
    QString out;
    out.reserve(2000000LL * 52);
    for (int i = 0; i < 2000000; ++i) {
        out += Word(random);
        out += u';';
        out += QString::number(random.bounded(10000000));
        out += u';';
        QString rest;
        while (rest.size() < 30)
            rest += Word(random) + u' ';
        out += rest;
        out += u'\n';
    }
    return out;
}

// 1 000 000 lines of 20 fields of 1 to 9 characters.
QString CsvText()
{
    QRandomGenerator random(3);
    QString out;
    out.reserve(1000000LL * 110);
    for (int i = 0; i < 1000000; ++i) {
        for (int j = 0; j < 20; ++j) {
            if (j > 0)
                out += u';';
            out += Word(random).left(1 + int(random.bounded(9)));
        }
        out += u'\n';
    }
    return out;
}

QString NumberingText()
{
    QString out;
    out.reserve(1000000LL * 40);
    for (int i = 0; i < 1000000; ++i)
        out += QStringLiteral("ligne %1 du texte à numéroter\n").arg(i);
    return out;
}

QString WriteFile(const QString &Name, const QString &Text)
{
    const QString path = QDir::temp().filePath(Name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(Text.toUtf8());
    return path;
}

// The program's wall time on the file in the C locale, its output to a file of its own.
double ToolSeconds(const QString &File, const QString &Program, const QStringList &Arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(File);
    process.setStandardOutputFile(
        QDir::temp().filePath(QStringLiteral("korvex_bench_arrange.out")));
    QElapsedTimer timer;
    timer.start();
    process.start(Program, Arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

using TWork = std::function<void(TCustomSyntaxMemo &Memo, const TLineToolHost &Host)>;

void RunCommand(benchmark::State &State, const QString &Text, const QString &FileName,
    const TWork &Work, const QString &Program, const QStringList &Arguments)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widget application");
        return;
    }
    const QString file = WriteFile(FileName, Text);
    const double fileBytes = double(QFile(file).size());
    for (auto _ : State) {
        auto memo = std::make_unique<TSyntaxMemo>();
        memo->resize(1000, 700);
        memo->SetWholeText(Text);
        memo->Lines()->TextFormat = tfNL;
        const int64_t baseKb = benchmem::ResetPeak();
        const TLineToolHost host;
        QElapsedTimer timer;
        timer.start();
        Work(*memo, host);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double peak = double(benchmem::StatusKb("VmHWM:") - baseKb) * 1024.0 / fileBytes;
        const bool changed = memo->Lines()->Text() != Text;
        memo.reset();
        if (!changed) {
            State.SkipWithError("the text did not change");
            break;
        }
        const double tool = ToolSeconds(file, Program, Arguments);
        State.SetIterationTime(seconds);
        State.counters["tool_s"] = tool;
        State.counters["ours_per_tool"] = tool > 0 ? seconds / tool : 0;
        State.counters["peak_per_byte"] = peak;
    }
    QFile::remove(file);
}

void BM_ArrangeQuickSort(benchmark::State &State)
{
    QStringList arguments;
    if (State.range(0) == 0)
        arguments << QStringLiteral("--parallel=1");
    RunCommand(
        State, SortText(), QStringLiteral("korvex_bench_sort.txt"),
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            QuickSortLines(Memo, Host, false);
        },
        QStringLiteral("sort"), arguments);
}

void BM_ArrangeFieldSort(benchmark::State &State)
{
    RunCommand(State, FieldText(), QStringLiteral("korvex_bench_fields.txt"),
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            TSortKeys keys;
            keys.Kind = TSortKeys::Fields;
            keys.Separator = QStringLiteral(";");
            keys.FieldNumbers = {2};
            SortWholeText(Memo, Host, keys, false);
        },
        QStringLiteral("sort"), {QStringLiteral("-t;"), QStringLiteral("-k2,2n")});
}

void BM_ArrangeCsvColumns(benchmark::State &State)
{
    RunCommand(State, CsvText(), QStringLiteral("korvex_bench_csv.txt"),
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            AlignCsvColumns(Memo, Host, QStringLiteral(";"));
        },
        QStringLiteral("column"),
        {QStringLiteral("-t"), QStringLiteral("-s"), QStringLiteral(";")});
}

void BM_ArrangeNumbering(benchmark::State &State)
{
    RunCommand(State, NumberingText(), QStringLiteral("korvex_bench_numbering.txt"),
        [](TCustomSyntaxMemo &Memo, const TLineToolHost &Host) {
            TFillOptions options;
            options.Text = QStringLiteral("id%:");
            options.Last = Memo.Lines()->Count();
            options.Numbering = true;
            options.Start = 5;
            options.Step = 5;
            options.Digits = 6;
            FillDocument(Memo, Host, options, 0);
        },
        QStringLiteral("perl"),
        {QStringLiteral("-pe"), QStringLiteral("s/^/sprintf(\"id%06d:\", $.*5)/e")});
}

// Argument 0: sort --parallel=1; 1: sort as it comes.
BENCHMARK(BM_ArrangeQuickSort)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangeFieldSort)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangeCsvColumns)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrangeNumbering)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
