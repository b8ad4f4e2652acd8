// The HTML preview and the clipboard history.
//
// BM_PreviewRefresh: the preview of a generated 1 MB HTML page refreshed in the web engine's view
// (to its end of load), beside QTextBrowser::setSource on the same page. Two copies of the page
// alternate, so each side loads the whole page every time. The web engine needs a display:
// run under Xvfb (QT_QPA_PLATFORM unset, DISPLAY set); its module comes from beside the program.
//
// BM_ClipHistoryCopy: the N-th distinct copy into a history grown copy by copy to N - 1 blocks,
// the list widget included; N = 100 and N = 10000.

#include "app/commands/commandregistry.h"
#include "panels/html/htmlpreview.h"
#include "panels/small/cliphistory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QTextBrowser>
#include <QTimer>

#include <chrono>
#include <memory>

namespace {

bool EnsureApp()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
            && qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "korvex_bench";
        static char *argv[] = {name, nullptr};
        // Kept to the end of the process: destroying it among the static destructors crashes.
        static QApplication *app = new QApplication(argc, argv);
        Q_UNUSED(app);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// A page of about 1 MB: headings, paragraphs with inline markup, lists and tables.
QByteArray PageOfOneMegabyte()
{
    QByteArray page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Banc</title>"
                      "<style>td { border: 1px solid #888; } .n { color: #a00; }</style>"
                      "</head><body>\n";
    for (int section = 0; page.size() < 1000 * 1000; ++section) {
        page += "<h2>Section " + QByteArray::number(section) + "</h2>\n<p>";
        for (int i = 0; i < 8; ++i)
            page += "Le texte <b>gras</b>, <i>italique</i> et <a href=\"#s" + QByteArray::number(i)
                + "\">un lien</a> de la section " + QByteArray::number(section) + ". ";
        page += "</p>\n<ul>";
        for (int i = 0; i < 5; ++i)
            page += "<li>Élément <span class=\"n\">" + QByteArray::number(i) + "</span></li>";
        page += "</ul>\n<table>";
        for (int row = 0; row < 4; ++row) {
            page += "<tr>";
            for (int column = 0; column < 5; ++column)
                page += "<td>" + QByteArray::number(section * 100 + row * 10 + column) + "</td>";
            page += "</tr>";
        }
        page += "</table>\n";
    }
    return page + "</body></html>\n";
}

// Two copies of the page, written once per run.
const QList<QUrl> &Pages()
{
    static const QList<QUrl> pages = [] {
        const QByteArray page = PageOfOneMegabyte();
        QList<QUrl> urls;
        for (const char *name : {"korvex_bench_apercu_a.html", "korvex_bench_apercu_b.html"}) {
            const QString path = QDir::temp().filePath(QString::fromLatin1(name));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(page);
            urls << QUrl::fromLocalFile(path);
        }
        return urls;
    }();
    return pages;
}

void BM_PreviewRefresh_WebEngine(benchmark::State &State)
{
    if (!EnsureApp()) {
        State.SkipWithError("no widgets");
        return;
    }
    QWidget window;
    window.resize(1000, 700);
    std::unique_ptr<IHTMLView> view = MakeWebEngineView(&window);
    if (!view) {
        State.SkipWithError("the web engine's module did not load");
        return;
    }
    view->Widget()->resize(1000, 700);
    window.show();
    QEventLoop loop;
    bool ok = false;
    view->OnLoadFinished = [&loop, &ok](bool Ok) {
        ok = Ok;
        loop.quit();
    };
    auto load = [&](const QUrl &Url) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        view->Navigate(Url);
        loop.exec();
    };
    load(Pages().at(1)); // the engine's first start is not a refresh
    int turn = 0;
    for (auto _ : State) {
        ok = false;
        const auto start = std::chrono::steady_clock::now();
        load(Pages().at(turn++ % 2));
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok) {
            State.SkipWithError("the page did not load");
            break;
        }
    }
}
BENCHMARK(BM_PreviewRefresh_WebEngine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PreviewRefresh_TextBrowserSetSource(benchmark::State &State)
{
    if (!EnsureApp()) {
        State.SkipWithError("no widgets");
        return;
    }
    QTextBrowser browser;
    browser.resize(1000, 700);
    browser.show();
    browser.setSource(Pages().at(1));
    QCoreApplication::processEvents();
    int turn = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        browser.setSource(Pages().at(turn++ % 2));
        QCoreApplication::processEvents(); // its first paint
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_PreviewRefresh_TextBrowserSetSource)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ClipHistoryCopy(benchmark::State &State)
{
    if (!EnsureApp()) {
        State.SkipWithError("no widgets");
        return;
    }
    const int blocks = int(State.range(0));
    QMainWindow window;
    TCommandContext context;
    context.Window = &window;
    TCommandRegistry registry(window, std::move(context));
    auto text = [](int I) {
        return QStringLiteral("  copie %1 : int valeur%1 = calcul(%1, \"texte\");\n  suite();\n")
            .arg(I);
    };
    for (auto _ : State) {
        // A history grown copy by copy to N - 1 blocks (untimed), then the N-th copy.
        TfClipboardViewer viewer(registry);
        viewer.resize(300, 600);
        viewer.show();
        for (int i = 0; i < blocks - 1; ++i)
            viewer.ClipboardChanged(text(i));
        const QString copy = text(blocks);
        const auto start = std::chrono::steady_clock::now();
        viewer.ClipboardChanged(copy);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (viewer.History().Count() != blocks)
            State.SkipWithError("the copy was not added");
    }
}
BENCHMARK(BM_ClipHistoryCopy)
    ->Arg(100)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
