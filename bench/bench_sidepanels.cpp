// The file explorer's list of a folder's files and the to-do scan, each beside its peer in one
// run.
//
// ExplorerListFiles: "Créer un fichier avec la liste des fichiers" on a folder of 100 000
// entries: the listing sorted by name, joined and put into a new document's text store, beside
// `ls -1a` writing into a file. Aim: at most 2x.
//
// TodoScan: the to-do scan of a 200 000-line C++ source holding 2 000 "TODO " comments, its
// analysis finished by the shipped C++ lexer, beside `grep -n 'TODO[[:space:]]'` on the file.
// Aim: at most 3x.
//
// Run them alone (--benchmark_filter='ExplorerListFiles|TodoScan'): the scan needs a widget
// application.

#include "bench/widgetapp.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "panels/explorer/filemanager.h"
#include "panels/todo/todo.h"
#include "platform/core/paths.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int EntryCount = 100'000;
constexpr int SourceLines = 200'000;
constexpr int TodoComments = 2'000;

// A folder of 100 000 empty files and a few folders, made once.
const QString &ListFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < EntryCount; ++i) {
            const QByteArray name = QFile::encodeName(dir.path()) + QByteArray("/fichier_")
                + QByteArray::number(i) + ".txt";
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
    static const QString path = dir.path();
    return path;
}

// Runs Program with Arguments, its output into Output; the elapsed seconds.
double RunInto(const QString &Program, const QStringList &Arguments, const QString &Output)
{
    QProcess process;
    process.setStandardOutputFile(Output);
    QElapsedTimer clock;
    clock.start();
    process.start(Program, Arguments);
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_ExplorerListFiles(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    const QString folder = ListFolder();
    QTemporaryDir out;
    const QString ls = QStandardPaths::findExecutable(QStringLiteral("ls"));
    if (reference && ls.isEmpty()) {
        State.SkipWithError("ls not found");
        return;
    }
    qsizetype lines = 0;
    for (auto _ : State) {
        if (reference) {
            State.SetIterationTime(
                RunInto(ls, {QStringLiteral("-1a"), folder}, out.filePath("ls.txt")));
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        const QStringList names = filemanager::ListeFichiers(folder);
        TSyntMemoStrings document;
        document.SetTextStr(names.join(u'\n'));
        lines = document.Count();
        State.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    State.SetLabel(reference ? "ls -1a > file" : "Korvex");
    if (!reference)
        State.counters["lines"] = double(lines);
}
BENCHMARK(BM_ExplorerListFiles)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

QString TodoSource()
{
    QString text;
    text.reserve(SourceLines * 40);
    const int every = SourceLines / TodoComments;
    for (int i = 0; i < SourceLines; ++i) {
        if (i % every == 0)
            text += QStringLiteral("    // TODO check value %1 before use\n").arg(i);
        else if (i % 97 == 0)
            text += QStringLiteral("    const char *s = \"TODO in a string %1\";\n").arg(i);
        else
            text += QStringLiteral("    total_%1 += compute(value_%1, %2);\n").arg(i).arg(i % 13);
    }
    return text;
}

void BM_TodoScan(benchmark::State &State)
{
    const bool reference = State.range(0) == 1;
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=TodoScan");
        return;
    }
    static const QString text = TodoSource();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("source.cpp"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            State.SkipWithError("cannot write the source");
            return;
        }
        f.write(text.toUtf8());
    }
    if (reference) {
        const QString grep = QStandardPaths::findExecutable(QStringLiteral("grep"));
        if (grep.isEmpty()) {
            State.SkipWithError("grep not found");
            return;
        }
        for (auto _ : State)
            State.SetIterationTime(
                RunInto(grep, {QStringLiteral("-n"), QStringLiteral("TODO[[:space:]]"), file},
                    dir.filePath(QStringLiteral("grep.txt"))));
        State.SetLabel("grep -n 'TODO[[:space:]]'");
        return;
    }
    TSyntAnalyzer lexer;
    lexer.LoadFromFile(QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique/C++.sur")));
    TSyntaxMemo editor;
    editor.Lines()->SetTextStr(text);
    editor.SetSyntaxAnalyzer(&lexer);
    editor.SyntObj()->CompleteAnalysis();
    qsizetype hits = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        const QStringList found = todo::ScanTodo(editor);
        hits = todo::ItemsOf(found).size();
        State.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    editor.SetSyntaxAnalyzer(nullptr);
    State.SetLabel("Korvex");
    State.counters["items"] = double(hits);
}
BENCHMARK(BM_TodoScan)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
