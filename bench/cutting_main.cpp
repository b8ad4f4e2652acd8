// Large files cut into pieces of 10 000 lines and rebuilt, beside `split -l 10000` and `cat`
// of the pieces, in the same run. Each side runs as a process of its own so that its peak
// resident memory (wait4's ru_maxrss) is its own; the time is the process's wall time.
//
//   korvex_cutbench [folder]         generates a 300 MiB ASCII log (3 000 000 lines) and a
//                                    300 MiB UTF-8 log with accents in folder (default /tmp),
//                                    runs both sides on each, prints the table, deletes all.
//   korvex_cutbench --cut F DIR      (child) our cut then our rebuild into DIR/rebuilt
//   korvex_cutbench --noop           (child) the same process doing nothing: the baseline

#include "app/documents/cutting.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct TRun
{
    double Seconds = 0;
    double Synced = 0; // Seconds plus a sync of what the process wrote, where it matters
    long PeakKiB = 0;
    QByteArray Output;
};

// Starts Program with Arguments, stdout to OutFile (or a pipe read back when empty).
TRun Spawn(const QStringList &Arguments, const QString &OutFile = QString())
{
    std::vector<QByteArray> storage;
    std::vector<char *> argv;
    for (const QString &a : Arguments)
        storage.push_back(a.toLocal8Bit());
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFd[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (OutFile.isEmpty()) {
        if (pipe(pipeFd) != 0)
            std::abort();
        posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    } else {
        posix_spawn_file_actions_addopen(
            &actions, 1, OutFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        std::abort();
    TRun run;
    if (pipeFd[1] >= 0) {
        close(pipeFd[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeFd[0], buffer, sizeof buffer)) > 0)
            run.Output.append(buffer, int(got));
        close(pipeFd[0]);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.Seconds = double(timer.nsecsElapsed()) / 1e9;
    run.PeakKiB = usage.ru_maxrss;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", argv[0]);
    return run;
}

void Generate(const QString &Path, bool Accents)
{
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    const qint64 target = qint64(300) << 20;
    QByteArray block;
    qint64 written = 0;
    for (int i = 0; written < target; ++i) {
        QByteArray line = "2026-12-17 19:" + QByteArray::number(10 + i % 50) + ":00 ";
        line += Accents ? "requête traitée éà ùç n°" : "request handled ok number ";
        line += QByteArray::number(i);
        line += " ";
        line += QByteArray(std::max(0, (Accents ? 100 : 104) - int(line.size())), 'x');
        line += '\n';
        block += line;
        if (block.size() > (1 << 20)) {
            written += file.write(block);
            block.clear();
        }
    }
    file.write(block);
}

// Our side: the cut then the rebuild, each timed, the longest step between two calls of the
// progress callback (where the program lets the window's events run) measured.
int ChildCut(const QString &File, const QString &Folder)
{
    QElapsedTimer timer;
    QElapsedTimer step;
    qint64 longest = 0;
    const auto progress = [&](int) {
        longest = std::max(longest, step.nsecsElapsed());
        step.restart();
        return true;
    };
    timer.start();
    step.start();
    const std::optional<TLargeFileCut> cut = CutLargeFile(File, Folder, 10000, progress);
    const double cutSeconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 cutLongest = std::max(longest, step.nsecsElapsed());
    longest = 0;
    timer.restart();
    step.restart();
    RebuildLargeFile(*cut, QDir(Folder).filePath(QStringLiteral("rebuilt")), progress);
    const double rebuildSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%f %f %f %f %d\n", cutSeconds, rebuildSeconds, double(cutLongest) / 1e6,
        double(std::max(longest, step.nsecsElapsed())) / 1e6, cut->LastPiece);
    return 0;
}

bool SameBytes(const QString &A, const QString &B)
{
    QFile a(A), b(B);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd())
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    return true;
}

void Compare(const QString &Self, const QString &Folder, const QString &Name, bool Accents)
{
    const QString file = QDir(Folder).filePath(Name);
    Generate(file, Accents);
    const QString ours = QDir(Folder).filePath(QStringLiteral("korvex_cut_ours"));
    const QString theirs = QDir(Folder).filePath(QStringLiteral("korvex_cut_split"));
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    QDir().mkpath(ours);
    QDir().mkpath(theirs);

    // The generated file reaches the disk first, so neither side pays for its write-back.
    Spawn({QStringLiteral("sync")});
    const TRun noop = Spawn({Self, QStringLiteral("--noop")});
    // Two rounds, the sides alternating; the better of each side's two is kept.
    TRun cut, split, join;
    double cutSeconds = 1e9, rebuildSeconds = 1e9, cutPause = 0, rebuildPause = 0;
    int last = 0;
    QStringList pieces;
    for (int round = 0; round < 2; ++round) {
        TRun s = Spawn({QStringLiteral("split"), QStringLiteral("-l"), QStringLiteral("10000"),
            QStringLiteral("-d"), QStringLiteral("-a"), QStringLiteral("5"), file,
            QDir(theirs).filePath(QStringLiteral("x"))});
        QStringList cat {QStringLiteral("cat")};
        pieces = QDir(theirs).entryList({QStringLiteral("x*")}, QDir::Files, QDir::Name);
        for (const QString &piece : pieces)
            cat << QDir(theirs).filePath(piece);
        TRun j = Spawn(cat, QDir(theirs).filePath(QStringLiteral("rebuilt")));
        // Our rebuild brings its bytes to the disk before it replaces the file; `cat` leaves
        // them in the page cache, so the same work on its side is `cat` then a sync of its file.
        j.Synced = j.Seconds
            + Spawn({QStringLiteral("sync"), QDir(theirs).filePath(QStringLiteral("rebuilt"))})
                  .Seconds;
        TRun c = Spawn({Self, QStringLiteral("--cut"), file, ours});
        double cs = 0, rs = 0, cp = 0, rp = 0;
        std::sscanf(c.Output.constData(), "%lf %lf %lf %lf %d", &cs, &rs, &cp, &rp, &last);
        if (round == 0 || s.Seconds < split.Seconds)
            split = s;
        if (round == 0 || j.Synced < join.Synced)
            join = j;
        cut = c;
        cutSeconds = std::min(cutSeconds, cs);
        rebuildSeconds = std::min(rebuildSeconds, rs);
        cutPause = std::max(cutPause, cp);
        rebuildPause = std::max(rebuildPause, rp);
    }

    const bool exact = SameBytes(file, QDir(ours).filePath(QStringLiteral("rebuilt")))
        && SameBytes(file, QDir(theirs).filePath(QStringLiteral("rebuilt")));
    // Our process's own start is taken out: the cut and rebuild are timed inside it.
    std::printf("%s: %d pieces (split: %lld), rebuilt byte-exact: %s\n", qPrintable(Name), last + 1,
        static_cast<long long>(pieces.size()), exact ? "yes" : "NO");
    std::printf("  cut      ours %.3f s   split -l 10000 %.3f s   ratio %.2f\n", cutSeconds,
        split.Seconds, cutSeconds / split.Seconds);
    std::printf("  rebuild  ours %.3f s   cat            %.3f s   ratio %.2f\n", rebuildSeconds,
        join.Seconds, rebuildSeconds / join.Seconds);
    std::printf("  rebuild  ours %.3f s   cat + sync     %.3f s   ratio %.2f\n", rebuildSeconds,
        join.Synced, rebuildSeconds / join.Synced);
    std::printf("  peak memory above the idle process: ours %.1f MiB (process %.1f, idle %.1f);"
                " split %.1f MiB, cat %.1f MiB\n",
        double(cut.PeakKiB - noop.PeakKiB) / 1024, double(cut.PeakKiB) / 1024,
        double(noop.PeakKiB) / 1024, double(split.PeakKiB) / 1024, double(join.PeakKiB) / 1024);
    std::printf("  longest step between event turns: cut %.1f ms, rebuild %.1f ms\n", cutPause,
        rebuildPause);
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    QFile::remove(file);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == u"--noop")
        return 0;
    if (args.size() >= 4 && args[1] == u"--cut")
        return ChildCut(args[2], args[3]);
    const QString folder = args.size() >= 2 ? args[1] : QStringLiteral("/tmp");
    Compare(app.applicationFilePath(), folder, QStringLiteral("korvex_bench_ascii.log"), false);
    Compare(app.applicationFilePath(), folder, QStringLiteral("korvex_bench_utf8.log"), true);
    return 0;
}
