// Find in files beside the command-line tools, in one run: the panel's modes over /usr/include
// (to the list filled, repainted at most every 50 ms) beside grep -rn, -rni, -rnP, -rL and
// find -name; a replace over a copy of a 20 MB tree beside grep -rl then sed -i on the files it
// named; the fuzzy search over a generated 10 MB text to the painted cloud beside the same steps
// in Python with python3-levenshtein (and, as a second column, a pure-Python distance).

#include "panels/filesearch/filesearch.h"
#include "panels/filesearch/form9.h"
#include "panels/filesearch/wordcloud.h"

#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// CopyTree cuts this prefix off by its length and FileSearchModes searches it, but the reference
// commands in ModeCase spell the path out again, so both have to change together.
const QString kTree = QStringLiteral("/usr/include");

// One search told twice: the fields up to NotContaining fill the panel, and Grep is the command
// line measured against it.
struct TModeCase
{
    const char *Text;
    const char *Mask;
    bool MatchCase, RegExp, NotContaining;
    QStringList Grep; // the reference command
};

// Mode indexes the table directly, so the mode list at the registration must stay within 0 to 4.
// The table is static: the returned reference stays valid and the string lists are built once.
// Modes 0 to 2 list matching lines, modes 3 and 4 list files.
const TModeCase &ModeCase(int Mode)
{
    static const TModeCase cases[] = {
        {"struct timespec", "*", true, false, false,
            {"grep", "-rn", "struct timespec", "/usr/include"}},
        {"STRUCT TIMESPEC", "*", false, false, false,
            {"grep", "-rni", "STRUCT TIMESPEC", "/usr/include"}},
        {"stru?ct\\s+time\\w+", "*", true, true, false,
            {"grep", "-rnP", "stru?ct\\s+time\\w+", "/usr/include"}},
        {"#include", "*", true, false, true, {"grep", "-rL", "#include", "/usr/include"}},
        {"", "*.hpp", false, false, false, {"find", "/usr/include", "-name", "*.hpp"}},
    };
    return cases[Mode];
}

// Runs a program to its end, its output read and dropped; its lines counted.
int RunTool(const QStringList &Command)
{
    // The program starts without a shell, so "*.hpp" or a backslash in a pattern reaches it
    // unexpanded.
    QProcess process;
    process.setProgram(Command.first());
    process.setArguments(Command.mid(1));
    process.start();
    int lines = 0;
    // Output is drained while the program runs, so it does not pile up in memory. The second read
    // picks up what arrived between the first read and the exit. A program that cannot start
    // leaves the loop with 0 lines.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable()) {
        process.waitForReadyRead(1000);
        lines += int(process.readAllStandardOutput().count('\n'));
        if (process.state() == QProcess::NotRunning) {
            lines += int(process.readAllStandardOutput().count('\n'));
            break;
        }
    }
    process.waitForFinished(-1);
    return lines;
}

void FileSearchModes(benchmark::State &State)
{
    const TModeCase &c = ModeCase(int(State.range(0)));
    const bool reference = State.range(1) != 0;
    if (!QFileInfo(kTree).isDir()) {
        State.SkipWithError("no /usr/include");
        return;
    }
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("needs a widget application");
        return;
    }
    int count = 0;
    for (auto _ : State) {
        if (reference) {
            count = RunTool(c.Grep);
            continue;
        }
        // A new panel for each pass keeps results of the last one out; building and showing it is
        // part of the measured time.
        Tform9 panel;
        panel.resize(600, 450);
        panel.show();
        panel.edit1()->setEditText(kTree);
        panel.Edit2()->setText(QString::fromUtf8(c.Mask));
        panel.Edit3()->setText(QString::fromUtf8(c.Text));
        panel.CheckBox2()->setChecked(c.MatchCase);
        panel.CheckBox4()->setChecked(c.RegExp);
        panel.CheckBox3()->setChecked(c.NotContaining);
        panel.Button1Click();
        // The search is over once Running() is false and BitBtn2 is enabled again. Events are
        // handled meanwhile, because nothing queued for this thread could arrive if it simply
        // blocked.
        while (panel.Running() || !panel.BitBtn2()->isEnabled())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // One more round delivers events still pending before the rows are counted and the panel
        // is destroyed.
        QCoreApplication::processEvents();
        count = panel.memo1()->count();
    }
    State.counters["lines"] = count;
    // The label is the first two words of the command: "grep -rn" for mode 0, "find /usr/include"
    // for mode 4.
    State.SetLabel(reference ? c.Grep.mid(0, 2).join(u' ').toStdString() : "Korvex");
}

// Copies files of /usr/include into Folder until Bytes are copied, keeping their sub-folders.
void CopyTree(const QString &Folder, qint64 Bytes)
{
    QDirIterator it(kTree, QDir::Files, QDirIterator::Subdirectories);
    qint64 copied = 0;
    // The limit is tested before each file, so the total can pass Bytes by part of the last file;
    // a smaller tree is copied whole.
    while (it.hasNext() && copied < Bytes) {
        const QString path = it.next();
        const QFileInfo info(path);
        // Copying a link would write the contents of its target once more.
        if (info.isSymLink() || !info.isReadable())
            continue;
        // "/usr/include" has 12 characters, so "/usr/include/sys/time.h" leaves "/sys/time.h" to
        // append to Folder.
        const QString target = Folder + path.mid(kTree.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (QFile::copy(path, target))
            copied += info.size();
    }
}

void FileReplace(benchmark::State &State)
{
    const bool reference = State.range(0) != 0;
    if (!QFileInfo(kTree).isDir()) {
        State.SkipWithError("no /usr/include");
        return;
    }
    // grep and sed read this as a pattern, the request as text. It holds no special character and
    // no "/", which would end sed's s/// expression early.
    const QString what = QStringLiteral("#define");
    // The replacement contains the searched text, so a second pass over the same tree would match
    // again and add another space. Each iteration therefore needs a fresh copy.
    const QString with = QStringLiteral("#define ");
    int files = 0;
    // Declared outside the loop: a directory local to the body would be deleted at its end, with
    // the clock running.
    std::unique_ptr<QTemporaryDir> dir;
    for (auto _ : State) {
        // The copy is made, and the last one removed, outside the time.
        State.PauseTiming();
        dir = std::make_unique<QTemporaryDir>();
        const QString tree = dir->path() + QStringLiteral("/tree");
        CopyTree(tree, 20 << 20);
        State.ResumeTiming();
        if (reference) {
            QProcess grep;
            grep.start(QStringLiteral("grep"), {QStringLiteral("-rl"), what, tree});
            // -1 lifts the default limit of 30 seconds.
            grep.waitForFinished(-1);
            QStringList names = QString::fromLocal8Bit(grep.readAllStandardOutput())
                                    .split(u'\n', Qt::SkipEmptyParts);
            files = int(names.size());
            // As xargs would: sed -i with the file names as arguments, in batches.
            for (qsizetype i = 0; i < names.size(); i += 500) {
                QProcess sed;
                sed.start(QStringLiteral("sed"),
                    QStringList {QStringLiteral("-i"), QStringLiteral("s/%1/%2/g").arg(what, with)}
                        + names.mid(i, 500));
                // The batches run one after another; destroying a QProcess whose program still
                // runs would kill it. With 1200 names they hold 500, 500 and 200.
                sed.waitForFinished(-1);
            }
        } else {
            // The search is called directly, without a panel, so this benchmark needs no widget
            // application. MatchCase is set because grep and sed distinguish case here.
            TFileSearchRequest request;
            request.Folder = tree;
            request.Mask = QStringLiteral("*");
            request.Text = what;
            request.Replacement = with;
            request.MatchCase = true;
            files = RunFileSearch(request, {}).Rewritten;
        }
    }
    dir.reset();
    State.counters["files"] = files;
    State.SetLabel(reference ? "grep -rl | xargs sed -i" : "Korvex");
}

// 10 MB of text drawn from 50 000 distinct words, "maison" and a few of its neighbours among
// them.
QString FuzzyText()
{
    static const char *const kSyllables[] = {"ma", "mai", "son", "ra", "ti", "lo", "ne", "que",
        "ba", "tion", "re", "di", "cu", "fo", "pe", "ri", "vo", "ga", "ment", "zu"};
    QStringList words;
    uint32_t state = 12345;
    // A linear congruential generator with a fixed seed, so each run gets the same text. The low
    // bits of such a generator repeat quickly, hence the shift. The first call, next(4), moves the
    // state to 87628868; shifted that is 342300, and modulo 4 it gives 0, so the first word has
    // one syllable.
    const auto next = [&](uint32_t N) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % N;
    };
    QSet<QString> seen;
    // Up to three syllables allow at most 8,420 sequences, or 16,840 with the capitalised forms,
    // so four-syllable words are needed for this loop to end.
    while (words.size() < 50000) {
        QString word;
        const int parts = 1 + int(next(4));
        for (int i = 0; i < parts; ++i)
            word += QString::fromLatin1(kSyllables[next(20)]);
        if (next(7) == 0)
            word[0] = word[0].toUpper();
        // The set distinguishes case: "Mai" and "mai" are two words.
        if (!seen.contains(word)) {
            seen.insert(word);
            words << word;
        }
    }
    QString text;
    text.reserve(10 << 20);
    while (text.size() < (10 << 20)) {
        text += words[qsizetype(next(50000))];
        text += next(12) == 0 ? u'\n' : u' ';
    }
    return text;
}

// Prints the milliseconds and the number of words kept. The clock starts after the imports, so
// interpreter start-up is not counted. A word is kept if its distance is below both lengths:
// "maiti" is 3 away from "maison" and stays, while "son", also 3 away, is dropped because 3 is its
// whole length.
const char *const kPythonSteps = R"(
import sys, time
text_path, query, how = sys.argv[1], sys.argv[2], sys.argv[3]
if how == "levenshtein":
    from Levenshtein import distance
else:
    def distance(a, b):
        if not a: return len(b)
        if not b: return len(a)
        prev = list(range(len(b) + 1))
        for i, ca in enumerate(a, 1):
            cur = [i]
            for j, cb in enumerate(b, 1):
                cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
            prev = cur
        return prev[-1]
start = time.perf_counter()
with open(text_path, encoding="utf-8") as f:
    text = f.read()
q = query.lower()
kept = []
for w in set(text.split()):
    d = distance(q, w.lower())
    if d < len(w) and d < len(q):
        kept.append((d, w.casefold(), w))
kept.sort()
print((time.perf_counter() - start) * 1000.0, len(kept))
)";

void FuzzySearch(benchmark::State &State)
{
    const int side = int(State.range(0)); // 0 ours, 1 python3-levenshtein, 2 pure Python
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("needs a widget application");
        return;
    }
    // Static, so the three sides read the same text and it is generated once, outside the time.
    static QTemporaryDir dir;
    const QString textPath = dir.path() + QStringLiteral("/text.txt");
    const QString script = dir.path() + QStringLiteral("/steps.py");
    if (!QFileInfo::exists(textPath)) {
        QFile text(textPath);
        text.open(QIODevice::WriteOnly);
        text.write(FuzzyText().toUtf8());
        QFile steps(script);
        steps.open(QIODevice::WriteOnly);
        steps.write(kPythonSteps);
    }
    // The system's Python: python3-levenshtein is a Debian package.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
        ? QStringLiteral("/usr/bin/python3")
        : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (side != 0 && python.isEmpty()) {
        State.SkipWithError("no python3");
        return;
    }
    int kept = 0;
    for (auto _ : State) {
        if (side != 0) {
            QProcess process;
            process.start(python,
                {script, textPath, QStringLiteral("maison"),
                    side == 1 ? QStringLiteral("levenshtein") : QStringLiteral("pure")});
            process.waitForFinished(-1);
            const QStringList out = QString::fromUtf8(process.readAllStandardOutput()).split(u' ');
            // A failed import gives a non-zero exit code, and a program that did not start gives
            // no second field.
            if (process.exitCode() != 0 || out.size() < 2) {
                State.SkipWithError("python3-levenshtein missing (install-deps.sh bench)");
                return;
            }
            // The script reports milliseconds, the benchmark expects seconds: "812.5 4000" becomes
            // 0.8125 s and 4000 words.
            State.SetIterationTime(out[0].toDouble() / 1000.0);
            kept = out[1].trimmed().toInt();
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        QFile file(textPath);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        TfResRechFloue panel;
        panel.resize(800, 300);
        panel.show();
        panel.AdvWordCloud1()->SetWords(FuzzyWords(text, QStringLiteral("maison"), false));
        // grab() renders the panel at once, so painting falls inside the time instead of waiting
        // for a later event.
        panel.grab();
        kept = panel.AdvWordCloud1()->Count();
        State.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    State.counters["kept"] = kept;
    State.SetLabel(side == 0 ? "Korvex" : side == 1 ? "python3-levenshtein" : "pure Python");
}

} // namespace

// The tools run in child processes, whose CPU time the benchmark does not count, so compare the
// wall times.
BENCHMARK(FileSearchModes)
    ->ArgNames({"mode", "reference"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FileReplace)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// UseManualTime makes the values given to SetIterationTime the reported ones.
BENCHMARK(FuzzySearch)
    ->ArgName("side")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
