// The text store's first edit after a load: a generated text of 100 MiB (ASCII lines of words:
// one character per byte, so the load has no room left over from the decoding) read from a file
// into a fresh store, then one character typed at its start, its middle or its end; then the whole
// text read and the gap opened again where it was, as the idle analysis does (reading closes the
// gap), and one character more at the same place. The first and the last are keys; the middle step
// is idle time. Each figure is the median of the runs (a fresh load for each, not timed).
//
//   korvex_firstedit [MiB] [runs]     default 100 MiB, 5 runs; the file goes to $TMPDIR or /tmp
//                                     and is deleted at the end.

#include "engine/text/store/memostrings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

QByteArray Generated(qint64 Bytes)
{
    static const char *const Words[] = {"alpha", "Beta", "gamma", "delta", "epsilon", "Noel",
        "cafe", "zeta", "theta", "iota", "kappa", "lambda"};
    std::mt19937 random(20261218);
    QByteArray out;
    out.reserve(Bytes + 200);
    while (out.size() < Bytes) {
        const int n = 4 + int(random() % 9);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += ' ';
            out += Words[random() % (sizeof(Words) / sizeof(Words[0]))];
        }
        out += '\n';
    }
    return out;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const qint64 mib = argc > 1 ? std::atoll(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString dir
        = qEnvironmentVariableIsEmpty("TMPDIR") ? QDir::tempPath() : qEnvironmentVariable("TMPDIR");
    const QString path = dir + QStringLiteral("/korvex-firstedit-%1.txt").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(Generated(mib << 20)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("first edit after loading %lld MiB of ASCII (median of %d runs)\n", mib, runs);
    std::printf(
        "%-8s %14s %24s %14s\n", "where", "first edit ms", "idle: read, reopen ms", "next key ms");
    static const char *const Names[] = {"start", "middle", "end"};
    for (int where = 0; where < 3; ++where) {
        std::vector<double> first, idle, again;
        for (int run = 0; run < runs; ++run) {
            TSyntMemoStrings s;
            s.SkipSignature = true;
            s.TextCoding = tcUTF8;
            s.LoadFromFile(path);
            const int length = s.TextLength();
            int pos = where == 0 ? 0 : where == 1 ? length / 2 : length;
            QElapsedTimer clock;
            clock.start();
            s.InsertTxt(QStringLiteral("x"), pos++);
            first.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            if (s.Text().size() != length + 1)
                return 1;
            s.ReopenGap();
            idle.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            s.InsertTxt(QStringLiteral("y"), pos);
            again.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("%-8s %14.2f %24.2f %14.2f\n", Names[where], Median(first), Median(idle),
            Median(again));
    }
    QFile::remove(path);
    return 0;
}
