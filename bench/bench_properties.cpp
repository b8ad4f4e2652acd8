// The document properties of a 10 MB text, beside `wc -lwmL` on the same file. Ours: the
// properties dialog made and filled (`TfPropriete::FormShow`: lines, characters, words, longest
// line, file size and dates, line ends, coding) for a document already open in the main
// window, and the counts alone (`CountDocument`). Reference: the standard tool counting lines,
// words, characters and the longest line of the same file (UTF-8, C.UTF-8 locale, the file in
// the page cache), timed from the process's start to its end with the same clock. wc also
// reads and decodes the file, which ours has in memory already: its figure includes that work
// and a process start; ours includes the dialog's widgets.

#include "app/mainwindow/mainform.h"
#include "app/properties/documentcounts.h"
#include "app/properties/propertiesdialog.h"
#include "cppcorpus.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct TPropertiesEnvironment
{
    QTemporaryDir Dir;
    QByteArray OldConfig;
    QString File;

    TPropertiesEnvironment()
    {
        OldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toLocal8Bit());
        QDir().mkpath(Dir.filePath(QStringLiteral("config/korvex")));
        QFile settings(Dir.filePath(QStringLiteral("config/korvex/korvex.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        File = Dir.filePath(QStringLiteral("texte.cpp"));
        QFile file(File);
        if (file.open(QIODevice::WriteOnly))
            file.write(benchcpp::Corpus().toUtf8());
    }
    ~TPropertiesEnvironment() { qputenv("XDG_CONFIG_HOME", OldConfig); }
};

void BM_DocumentProperties(benchmark::State &State)
{
    // 0: the dialog filled; 1: the counts alone; 2: wc -lwmL on the file; 3: wc on an empty
    // file (the process's start and end alone).
    const int side = int(State.range(0));
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=Properties");
        return;
    }
    TPropertiesEnvironment env;
    const QString wc = QStandardPaths::findExecutable(QStringLiteral("wc"));
    const QString empty = env.Dir.filePath(QStringLiteral("vide.txt"));
    QFile(empty).open(QIODevice::WriteOnly);
    if (side >= 2 && wc.isEmpty()) {
        State.SkipWithError("wc not found");
        return;
    }
    std::unique_ptr<TMainForm> form;
    if (side < 2) {
        form = std::make_unique<TMainForm>(QStringList());
        form->CreateMDIChild(env.File);
        QCoreApplication::processEvents();
    }
    QElapsedTimer clock;
    QString words;
    for (auto _ : State) {
        clock.start();
        if (side == 0) {
            TfPropriete dialog(form.get());
            dialog.Editeur = form->ActiveChild();
            dialog.FormShow();
            words = dialog.Value(2);
        } else if (side == 1) {
            const TDocumentCounts counts = CountDocument(*form->ActiveChild()->Editeur()->Lines());
            words = QString::number(counts.Words);
        } else {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
            process.setProcessEnvironment(environment);
            process.start(wc, {QStringLiteral("-lwmL"), side == 2 ? env.File : empty});
            process.waitForFinished(-1);
            words = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        }
        State.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    State.SetLabel(side >= 2 ? QStringLiteral("wc: %1").arg(words).toStdString()
                             : QStringLiteral("words %1").arg(words).toStdString());
}
BENCHMARK(BM_DocumentProperties)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
