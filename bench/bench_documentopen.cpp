// Opening a 50 MB file in a document window, to the first paint of its text, beside the
// reference editor (Geany) opening the same file in the same run. Both are programs started
// under the X display of the run and timed by the same watcher (korvex_docopen --watch): from
// the start of the program to the screen showing the document's text. Needs DISPLAY (an Xvfb
// of 1280 x 1024 or more) and the reference installed; the run is skipped otherwise.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

QString BenchDir()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    const QString self = QString::fromLocal8Bit(buf, int(std::max<ssize_t>(n, 0)));
    return self.left(self.lastIndexOf(QLatin1Char('/')) + 1);
}

// The file both sides open: 50 MB of lines of full blocks, so the text paints dark cells.
struct TDocumentFixture
{
    QTemporaryDir Dir;
    QString Path;
    QString GeanyConfig;

    TDocumentFixture()
    {
        Path = Dir.filePath(QStringLiteral("document.txt"));
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray line;
        for (int i = 0; i < 100; ++i)
            line += "\xE2\x96\x88"; // U+2588 FULL BLOCK
        line += '\n';
        const qint64 size = 50LL * 1024 * 1024;
        for (qint64 written = 0; written < size; written += line.size())
            file.write(line);
        file.close();

        // The reference opens at the same place and size as ours, without its side panels.
        GeanyConfig = Dir.filePath(QStringLiteral("geany"));
        QDir().mkpath(GeanyConfig);
        QFile conf(GeanyConfig + QStringLiteral("/geany.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[geany]\npref_main_save_winpos=true\ngeometry=0;0;1280;1000;0;\n"
                       "sidebar_visible=false\nmsgwindow_visible=false\n"
                       "pref_main_load_session=false\npref_main_save_session=false\n"
                       "check_for_updates=false\n");
    }
};

TDocumentFixture &Fixture()
{
    static auto *fixture = new TDocumentFixture;
    return *fixture;
}

// Milliseconds to the first paint, measured by the watcher; negative when it failed.
double TimeFirstPaint(const QStringList &Command)
{
    QProcess watcher;
    watcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    watcher.start(BenchDir() + QStringLiteral("korvex_docopen"),
        QStringList {QStringLiteral("--watch")} + Command);
    if (!watcher.waitForFinished(400000) || watcher.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = watcher.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

void DocumentOpen(benchmark::State &State)
{
    const bool reference = State.range(0) != 0;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        State.SkipWithError("needs an X display (DISPLAY)");
        return;
    }
    const QString geany = QStandardPaths::findExecutable(QStringLiteral("geany"));
    if (reference && geany.isEmpty()) {
        State.SkipWithError("the reference editor (geany) is not installed");
        return;
    }
    TDocumentFixture &fixture = Fixture();
    const QStringList command = reference
        ? QStringList {geany, QStringLiteral("-i"), QStringLiteral("-c"), fixture.GeanyConfig,
            QStringLiteral("-m"), QStringLiteral("-n"), QStringLiteral("-p"), QStringLiteral("-s"),
            QStringLiteral("-t"), fixture.Path}
        : QStringList {BenchDir() + QStringLiteral("korvex_docopen"), fixture.Path};
    for (auto _ : State) {
        const double ms = TimeFirstPaint(command);
        if (ms < 0) {
            State.SkipWithError("the first paint was not seen");
            return;
        }
        State.SetIterationTime(ms / 1000.0);
    }
    State.SetLabel(reference ? "Geany" : "Korvex");
}

} // namespace

BENCHMARK(DocumentOpen)
    ->ArgName("reference")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
