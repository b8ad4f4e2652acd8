// korvex_extractbench: the line extractor on a 100 MB / 2 000 000-line ";" text held by a
// document's text store, from the dialog's "&Ok" to the result written (two field criteria, one ET
// and one OU, and one replacement), beside mawk -F';' doing the same selection and rewrite on the
// same text as a file in the same run. Counters: mawk's time, ours / mawk, and the peak resident
// memory the run added, per byte of the text's file (the text itself takes 2 per byte, as UTF-16).

#include "engine/text/store/memostrings.h"
#include "memstats.h"
#include "tools/internal/extractorwork.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kLines = 2000000;

// About 50 bytes a line: an identifier, a key among 100, a number, a word, filler.
const QString &Text()
{
    static const QString text = [] {
        QString out;
        out.reserve(qsizetype(kLines) * 52);
        for (int i = 0; i < kLines; ++i) {
            out += QStringLiteral("L%1;k%2;%3;mot%4;texte de remplissage\n")
                       .arg(i, 7, 10, QLatin1Char('0'))
                       .arg(i % 100)
                       .arg(qint64(i) * 7919 % 100000)
                       .arg(i % 13);
        }
        return out;
    }();
    return text;
}

const QString &TextFile()
{
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("korvex_bench_extract.txt"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(Text().toUtf8());
        return file;
    }();
    return path;
}

// Field 2 is "k7", or field 3 above "9" as text; "XY" written over columns 3 and 4.
TExtraction Extraction()
{
    TExtraction e;
    e.Casse = true;
    e.Criteres = {
        {u"k7"_qs, u"="_qs, u"S"_qs, u"2"_qs, u"ET"_qs, u";"_qs, u"1"_qs, u"2"_qs},
        {u"9"_qs, u">"_qs, u"S"_qs, u"3"_qs, u"OU"_qs, u";"_qs, u"1"_qs, u"2"_qs},
    };
    e.Remplacements = {{u"XY"_qs, u"3"_qs}};
    return e;
}

const char *kAwk = "$2 == \"k7\" || $3 > \"9\" { print substr($0, 1, 2) \"XY\" substr($0, 5) }";

double AwkSeconds(const QString &Output)
{
    QProcess process;
    process.setStandardOutputFile(Output);
    QElapsedTimer timer;
    timer.start();
    process.start(
        QStringLiteral("mawk"), {QStringLiteral("-F;"), QString::fromLatin1(kAwk), TextFile()});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_ExtraireLignes(benchmark::State &State)
{
    QTemporaryDir dir;
    const double fileBytes = double(QFile(TextFile()).size());
    for (auto _ : State) {
        TSyntMemoStrings lines;
        lines.SetTextStr(Text());
        lines.TextFormat = tfNL;
        lines.TextCoding = tcUTF8;
        lines.SkipSignature = true;
        const int64_t baseKb = benchmem::ResetPeak();
        QElapsedTimer timer;
        timer.start();
        const QString ours
            = ExtraireLignes(Extraction(), lines, true, dir.path(), QDateTime::currentDateTime());
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double peak = double(benchmem::StatusKb("VmHWM:") - baseKb) * 1024.0 / fileBytes;

        const QString awkOut = dir.filePath(QStringLiteral("awk.txt"));
        const double awk = AwkSeconds(awkOut);
        QFile a(ours), b(awkOut);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)
            || a.readAll() != b.readAll()) {
            State.SkipWithError("the two results differ");
            break;
        }
        QFile::remove(ours);
        State.SetIterationTime(seconds);
        State.counters["awk_s"] = awk;
        State.counters["ours_per_awk"] = awk > 0 ? seconds / awk : 0;
        State.counters["peak_per_byte"] = peak;
    }
}

BENCHMARK(BM_ExtraireLignes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
