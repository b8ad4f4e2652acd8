// The project tree beside find(1) on the same folders, in the same run: importing /usr/include
// with the filter "h" beside `find /usr/include -name '*.h'`, a folder of 10 000 files in one
// level beside `find` on it, and loading the project saved from the first case beside the same
// find. Counters: find's time and ours / find (aims: 3, 3 and 2). Each side runs once warm
// before it is timed, so both read the folders from the cache. The Panel cases do the same
// work through the project panel, its tree widget's items included.

#include "app/commands/commandregistry.h"
#include "panels/project/projectpanel.h"
#include "panels/project/projecttree.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Wall time of one run of find, from just before the start of the process to its end, so process
// creation counts too. Gives -1 when find cannot be started or crashes. The exit code is not
// looked at: a run that ends with an error code, as find does after an unreadable folder, still
// gives its time.
double FindSeconds(const QStringList &Arguments)
{
    QProcess process;
    // The list of paths goes straight to the null device; otherwise QProcess would read it through
    // a pipe and that work would be in the figure.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("find"), Arguments);
    // -1 means no time limit: the default of 30 seconds could cut off a slow run on a cold cache.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Counts the leaves below Node by recursion. A folder adds what it holds but not itself, so a
// folder with 2 files and a subfolder of 3 gives 5, and an empty folder gives 0. Node itself is
// not tested.
int CountFiles(const TProjectNode *Node)
{
    int count = 0;
    for (int i = 0; i < Node->Count(); ++i)
        count += EstDossierProjet(Node->Child(i)) ? CountFiles(Node->Child(i)) : 1;
    return count;
}

template <typename F> double Seconds(F &&Work)
{
    QElapsedTimer timer;
    timer.start();
    Work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Hands the measured time to the benchmark, which the manual-time cases need once per iteration.
// The counters are overwritten each time, so the last iteration's values remain. With Ours 0.3 and
// Find 0.1 the ratio is 3; a failed find (-1) gives 0 instead of a negative ratio.
void Report(benchmark::State &State, double Ours, double Find, int Files)
{
    State.SetIterationTime(Ours);
    State.counters["find_s"] = Find;
    State.counters["ours_per_find"] = Find > 0 ? Ours / Find : 0;
    State.counters["files"] = Files;
}

void BM_ProjectImportUsrInclude(benchmark::State &State)
{
    const QString folder = QStringLiteral("/usr/include");
    const QStringList find {folder, QStringLiteral("-name"), QStringLiteral("*.h")};
    FindSeconds(find);
    for (auto _ : State) {
        // A new tree for each iteration, made outside the timed part; setting its root is inside.
        TProjectTree tree;
        const double ours = Seconds([&] {
            tree.AjouterDossierProjet(tree.SetRoot(QStringLiteral("usr")), folder,
                QStringLiteral("/usr"), true, QStringLiteral("h"), true);
        });
        // find runs here, after our time is already taken, so it adds nothing to it.
        Report(State, ours, FindSeconds(find), CountFiles(tree.Root()));
    }
}

void BM_ProjectImportTenThousand(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/dix-mille");
    QDir().mkpath(folder);
    for (int i = 0; i < 10000; ++i) {
        // Opening for writing is enough to create the file, left empty; the destructor closes it
        // before the next one.
        QFile file(folder + QStringLiteral("/fichier%1.c").arg(i));
        if (!file.open(QIODevice::WriteOnly)) {
            State.SkipWithError("the folder could not be filled");
            return;
        }
    }
    const QStringList find {folder};
    FindSeconds(find);
    for (auto _ : State) {
        TProjectTree tree;
        const double ours = Seconds([&] {
            tree.AjouterDossierProjet(
                tree.SetRoot(QStringLiteral("p")), folder, dir.path(), true, QString(), true);
        });
        Report(State, ours, FindSeconds(find), CountFiles(tree.Root()));
    }
}

void BM_ProjectLoadUsrInclude(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("include.kproj"));
    {
        // This tree lives only in this block: the timed loads below get nothing from it but the
        // saved file.
        TProjectTree tree;
        tree.AjouterDossierProjet(tree.SetRoot(QStringLiteral("usr")),
            QStringLiteral("/usr/include"), QStringLiteral("/usr"), true, QStringLiteral("h"),
            true);
        QString error;
        if (!EnregistrerProjet(
                tree, {QStringLiteral("usr"), QStringLiteral("/usr"), QString()}, path, error)) {
            State.SkipWithError("the project could not be saved");
            return;
        }
    }
    const QStringList find {
        QStringLiteral("/usr/include"), QStringLiteral("-name"), QStringLiteral("*.h")};
    FindSeconds(find);
    for (auto _ : State) {
        TProjectTree tree;
        const double ours = Seconds([&] { ChargerProjet(tree, path); });
        Report(State, ours, FindSeconds(find), CountFiles(tree.Root()));
    }
}

// The panel in a window of its own, with a project on Folder.
struct TPanelBench
{
    // Declared before Registry, which is built on it: members are destroyed in reverse order, so
    // the registry goes first.
    QMainWindow Window;
    std::unique_ptr<TCommandRegistry> Registry;
    TfGestionnaireProjet *Panel = nullptr;

    explicit TPanelBench(const QString &Folder)
    {
        TCommandContext context;
        context.Window = &Window;
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        Panel = InstallProjectManager(*Registry);
        Panel->NouveauProjet(QStringLiteral("usr"), Folder, QString());
    }
};

void BM_ProjectPanelImportUsrInclude(benchmark::State &State)
{
    // Must come before any TPanelBench, since Qt cannot create a QMainWindow without an
    // application object.
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widget application");
        return;
    }
    const QStringList find {
        QStringLiteral("/usr/include"), QStringLiteral("-name"), QStringLiteral("*.h")};
    FindSeconds(find);
    for (auto _ : State) {
        TPanelBench bench(QStringLiteral("/usr"));
        // The project made by the constructor already has its root; the import adds below this
        // node and the count starts from it.
        TProjectNode *root = bench.Panel->Tree().Root();
        const double ours = Seconds([&] {
            bench.Panel->AjouterDossierProjet(
                root, QStringLiteral("/usr/include"), QStringLiteral("h"));
        });
        Report(State, ours, FindSeconds(find), CountFiles(root));
    }
}

void BM_ProjectPanelLoadUsrInclude(benchmark::State &State)
{
    if (!benchwidgets::EnsureWidgets()) {
        State.SkipWithError("no widget application");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("include.kproj"));
    {
        TPanelBench bench(QStringLiteral("/usr"));
        bench.Panel->AjouterDossierProjet(
            bench.Panel->Tree().Root(), QStringLiteral("/usr/include"), QStringLiteral("h"));
        if (!bench.Panel->EnregistrerProjet(path)) {
            State.SkipWithError("the project could not be saved");
            return;
        }
    }
    const QStringList find {
        QStringLiteral("/usr/include"), QStringLiteral("-name"), QStringLiteral("*.h")};
    FindSeconds(find);
    for (auto _ : State) {
        // Window, registry and empty project are rebuilt each time, outside the timed part.
        TPanelBench bench(QStringLiteral("/usr"));
        const double ours = Seconds([&] { bench.Panel->ChargerProjet(path); });
        // The root is asked for after the load, not kept from before, so the count walks the
        // loaded tree.
        Report(State, ours, FindSeconds(find), CountFiles(bench.Panel->Tree().Root()));
    }
}

} // namespace

// Manual time reports only what Report passes on; otherwise the find run inside each iteration
// would be counted as ours.
BENCHMARK(BM_ProjectImportUsrInclude)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectImportTenThousand)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLoadUsrInclude)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectPanelImportUsrInclude)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectPanelLoadUsrInclude)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
