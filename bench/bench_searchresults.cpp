// The search results in the same run as the programs doing the same work on the same text:
//   find all of a word with 100 000 hits in a 10 MB document, from the find command to the
//   results panel's first screen painted, beside `grep -n -F -o` (a line per hit);
//   the same find over the 10 pieces of a 100 MB file, to the panel painted, beside
//   `grep -n -F` on the file;
//   the duplicate-lines search over 1 000 000 lines, beside `sort -f | uniq -d`.
// Both finds run in the main window through its find command, the dialog answering "all" at
// once. Counters: the program's time and ours / the program's (medians of the rounds).

#include "app/commands/commandregistry.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/services/search/finddialogs.h"
#include "panels/search/resultmodel.h"
#include "panels/search/searchcommands.h"
#include "platform/gui/application.h"
#include "tools/core/searchresults.h"
#include "tools/edit/editcommands.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>

namespace {

QString WriteTemp(const QString &Name, const QString &Text)
{
    const QString path = QDir::temp().filePath(Name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Text.toUtf8());
    return path;
}

// Seconds the pipeline of Programs takes, each program's output into the next.
double PipelineSeconds(const QList<QStringList> &Programs)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < Programs.size(); ++i) {
        processes.push_back(std::make_unique<QProcess>());
        if (i > 0)
            processes[size_t(i) - 1]->setStandardOutputProcess(processes.back().get());
    }
    processes.back()->setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Programs.size(); ++i)
        processes[size_t(i)]->start(Programs[i].first(), Programs[i].mid(1));
    for (auto &process : processes)
        process->waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

double Median(QList<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.isEmpty() ? 0 : Values[Values.size() / 2];
}

constexpr int kRounds = 5;

// 10 MB in lines of about 50 characters, "cible" once in every other line of the first 200 000.
const QString &FindText()
{
    static const QString text = [] {
        QString out;
        const int lines = 100000 * 2;
        out.reserve(qsizetype(lines) * 52);
        for (int i = 0; i < lines; ++i) {
            out += i % 2 == 0 ? QStringLiteral("\tvaleur = <cible> & autre; // ligne %1\n").arg(i)
                              : QStringLiteral("\tretour = valeur_%1;   // fin de ligne\n").arg(i);
        }
        while (out.size() < 10 * 1000 * 1000)
            out += QStringLiteral("// remplissage sans le mot cherché ici, rien de plus\n");
        return out;
    }();
    return text;
}

// The main window over a settings file of its own, with the editing and search commands.
class TWindow
{
public:
    explicit TWindow(const QByteArray &General)
    {
        // The settings and data of the run stay in its own folder.
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", FRoot.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", FRoot.filePath(QStringLiteral("config")).toLocal8Bit());
        QDir().mkpath(FRoot.filePath(QStringLiteral("data")));
        QDir().mkpath(FRoot.filePath(QStringLiteral("tmp")));
        QDir().mkpath(QFileInfo(SettingsFilePath()).path());
        QFile settings(SettingsFilePath());
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n" + General
                + "repTemp=" + FRoot.filePath(QStringLiteral("tmp")).toUtf8()
                + "\r\n[EDITEUR]\r\nListerResultatRecherche=1\r\n");
        settings.close();
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        SetExceptionReporter([](const QString &, QWidget *) {});
        Form = std::make_unique<TMainForm>(
            QStringList {}, nullptr, nullptr, [this](TCommandRegistry &Registry) {
                Find = InstallEditCommands(Registry).SyntFindDialog1();
                Search = InstallSearchCommands(Registry);
            });
        Form->resize(1200, 900);
        Form->show();
        Search->ShowMessage = [](const QString &) {};
    }
    ~TWindow()
    {
        Form.reset();
        SetDocumentAsk({});
        SetExceptionReporter({});
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }
    QString Path(const QString &Name) const { return FRoot.filePath(Name); }

    // Seconds from the find command to the results panel painted; Hits: the nodes listed.
    double FindAll(const QString &Word, int &Hits)
    {
        Search->actEffacerListeExecute();
        Find->OnShowDialog = [Word](QObject *Sender, int &Result) {
            auto *dialog = static_cast<TSyntFindDialog *>(Sender);
            dialog->SetFindText(Word);
            dialog->SetFlags({});
            Result = findresult::mrAll;
        };
        Form->Commands().RefreshAll();
        QAction *command = Form->Commands().Find(QStringLiteral("actRechercher"));
        QElapsedTimer timer;
        timer.start();
        command->trigger();
        LastFind = double(timer.nsecsElapsed()) / 1e9;
        const QImage screen = Search->Panel()->grab().toImage();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(screen.width());
        const TSearchResultModel &model = Search->Panel()->Model();
        Hits = model.SearchCount() > 0 ? model.NodeCount(0) : 0;
        Search->actEffacerListeExecute();
        Search->actEffacerSearchMarksExecute();
        return seconds;
    }

    std::unique_ptr<TMainForm> Form;
    // Seconds of the last find command alone, the panel not painted yet.
    double LastFind = 0;
    TSyntFindDialog *Find = nullptr;
    TSearchCommands *Search = nullptr;

private:
    QTemporaryDir FRoot;
    QByteArray FOldData;
    QByteArray FOldConfig;
};

void BM_FindAllToFirstScreen(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widgets");
        return;
    }
    TWindow window("ficVolumineuxTaille=2048\r\n");
    const QString file = window.Path(QStringLiteral("findall.txt"));
    {
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(FindText().toUtf8());
    }
    window.Form->CreateMDIChild(file);
    QList<double> ours, find, tool;
    int hits = 0;
    for (auto _ : State)
        for (int round = 0; round < kRounds; ++round) {
            ours.append(window.FindAll(QStringLiteral("cible"), hits));
            find.append(window.LastFind);
            tool.append(PipelineSeconds({{QStringLiteral("grep"), QStringLiteral("-n"),
                QStringLiteral("-F"), QStringLiteral("-o"), QStringLiteral("cible"), file}}));
        }
    State.counters["hits"] = hits;
    State.counters["find_s"] = Median(find);
    State.counters["ours_s"] = Median(ours);
    State.counters["tool_s"] = Median(tool);
    State.counters["ours_per_tool"] = Median(tool) > 0 ? Median(ours) / Median(tool) : 0;
}
BENCHMARK(BM_FindAllToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargeFilePieces(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widgets");
        return;
    }
    // 100 MB of 100-character lines, "cible" on one line in 100; 10 pieces of 100 000 lines.
    const int lines = 1000 * 1000;
    TWindow window("ficVolumineuxTaille=50\r\nficVolumineuxNbLigne=100000\r\n");
    const QString file = window.Path(QStringLiteral("big.log"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            State.SkipWithError("no file");
            return;
        }
        QByteArray line;
        for (int i = 0; i < lines; ++i) {
            line = "ligne " + QByteArray::number(i) + (i % 100 == 7 ? " cible " : " autre ");
            line += QByteArray(99 - line.size(), 'x') + '\n';
            out.write(line);
        }
    }
    window.Form->CreateMDIChild(file);
    QList<double> ours, find, tool;
    int hits = 0;
    for (auto _ : State)
        for (int round = 0; round < 3; ++round) {
            ours.append(window.FindAll(QStringLiteral("cible"), hits));
            find.append(window.LastFind);
            tool.append(PipelineSeconds({{QStringLiteral("grep"), QStringLiteral("-n"),
                QStringLiteral("-F"), QStringLiteral("cible"), file}}));
        }
    State.counters["hits"] = hits;
    State.counters["find_s"] = Median(find);
    State.counters["ours_s"] = Median(ours);
    State.counters["tool_s"] = Median(tool);
    State.counters["ours_per_tool"] = Median(tool) > 0 ? Median(ours) / Median(tool) : 0;
}
BENCHMARK(BM_LargeFilePieces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DuplicateLines(benchmark::State &State)
{
    QStringList lines;
    const int count = 1000000;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(i % 5 == 0 ? QStringLiteral("ligne répétée %1").arg(i % 977)
                                : QStringLiteral("ligne unique %1 Texte").arg(i));
    const QString file = WriteTemp(QStringLiteral("korvex_bench_dup.txt"), lines.join(u'\n'));
    QList<double> ours, tool;
    for (auto _ : State)
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const QStringList nodes = DuplicateNodes(lines);
            benchmark::DoNotOptimize(nodes.size());
            ours.append(double(timer.nsecsElapsed()) / 1e9);
            tool.append(PipelineSeconds({{QStringLiteral("sort"), QStringLiteral("-f"), file},
                {QStringLiteral("uniq"), QStringLiteral("-d")}}));
        }
    State.counters["ours_s"] = Median(ours);
    State.counters["tool_s"] = Median(tool);
    State.counters["ours_per_tool"] = Median(tool) > 0 ? Median(ours) / Median(tool) : 0;
    QFile::remove(file);
}
BENCHMARK(BM_DuplicateLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
