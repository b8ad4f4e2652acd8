// The lexer library at the main window's start and reload, beside the reference editor
// component setting up its own lexers for the same work.
//
// Startup/N: N lexer files (the shipped ones repeated under new names) listed, assembled into
// the library text in memory and loaded. Reference: N reference lexers made and given their
// styles (colour, paper, font of every described style), the reference's equivalent of reading
// a lexer's definition.
// Reload: 20 open documents of 10 000 lines of C++: the library loaded again and each document
// bound to its lexer, analysed to its end. Reference: 20 editors with the same texts each given
// a new C++ lexer (setLexer styles the whole text at once).
// OpenFlat: documents opened one after the other in the main window up to 100; the counters give
// the mean time of the first ten and of the last ten openings (flat in N means they agree).

#include "app/lexers/librarytext.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "cppcorpus.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/textsource.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "platform/core/paths.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#ifdef KORVEX_HAVE_QSCINTILLA
#define slots Q_SLOTS
#define signals Q_SIGNALS
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#undef slots
#undef signals
#endif

namespace {

using benchwidgets::EnsureWidgets;

// A folder of Count lexer files made from the shipped ones, each under a name of its own.
QString LexerFolder(QTemporaryDir &Dir, int Count)
{
    const QDir shipped(QDir(DataDir()).filePath(QStringLiteral("surligneurs/classique")));
    const QStringList files = shipped.entryList({QStringLiteral("*.sur")}, QDir::Files, QDir::Name);
    for (int i = 0; i < Count && !files.isEmpty(); ++i) {
        QFile in(shipped.filePath(files[i % files.size()]));
        in.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(in.readAll());
        const QString name = LexerNameInText(text);
        text.replace(QStringLiteral("LexerName = '") + name + u'\'',
            QStringLiteral("LexerName = 'Lot%1::%2 n%1'").arg(i).arg(name));
        QFile out(Dir.filePath(QStringLiteral("l%1.sur").arg(i, 3, 10, QLatin1Char('0'))));
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
    }
    return Dir.path() + u'/';
}

void LoadFolder(TSyntaxManager &Library, const QString &Folder)
{
    bool hasDefault = false;
    const QStringList files = ListLexerFiles(Folder, &hasDefault);
    LoadLibraryText(Library, BuildLibraryText(Folder, files, hasDefault));
}

void BM_LexerStartup_Korvex(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString folder = LexerFolder(dir, int(State.range(0)));
    for (auto _ : State) {
        TComponent owner;
        TSyntaxManager library(&owner);
        LoadFolder(library, folder);
        if (library.AnalyzerCount() != State.range(0) + 1)
            State.SkipWithError("the library did not load whole");
    }
}
BENCHMARK(BM_LexerStartup_Korvex)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

const QString &DocumentText()
{
    static const QString text = [] {
        const QString &corpus = benchcpp::Corpus();
        qsizetype at = 0;
        for (int line = 0; line < 10000 && at >= 0; ++line)
            at = corpus.indexOf(u'\n', at + 1);
        return corpus.left(at < 0 ? corpus.size() : at + 1);
    }();
    return text;
}

void BM_LexerReload20Docs_Korvex(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    QTemporaryDir lexDir;
    const QString folder = LexerFolder(lexDir, 27);
    TComponent owner;
    TSyntaxManager library(&owner);
    LoadFolder(library, folder);
    std::vector<std::unique_ptr<TSyntTextSource>> sources;
    for (int i = 0; i < 20; ++i) {
        sources.push_back(std::make_unique<TSyntTextSource>());
        sources.back()->Lines()->SetTextStr(DocumentText());
    }
    auto analysed = [&] {
        for (auto &s : sources)
            if (TClientSyntAnalyzer *a = s->SyntObj(); a && !a->IsFinished())
                return false;
        return true;
    };
    for (auto _ : State) {
        LoadFolder(library, folder);
        for (int i = 0; i < 20; ++i)
            sources[size_t(i)]->SetSyntaxAnalyzer(
                library.AnalyzerForFile(QStringLiteral("doc%1.cpp").arg(i)));
        while (!analysed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    for (auto &s : sources)
        s->SetSyntaxAnalyzer(nullptr);
}
BENCHMARK(BM_LexerReload20Docs_Korvex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LexerOpenFlat_Korvex(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    QTemporaryDir dir;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
    QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
    QFile settings(SettingsFilePath());
    settings.open(QIODevice::WriteOnly);
    settings.write("[GENERAL]\r\naccueil=0\r\nnouveauDoc=0\r\nnotifierModif=0\r\n");
    settings.close();
    const QByteArray text = DocumentText().left(40000).toUtf8();
    QStringList names;
    for (int i = 0; i < 100; ++i) {
        names << dir.filePath(QStringLiteral("f%1.cpp").arg(i));
        QFile f(names.back());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    double first = 0, last = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto form = std::make_unique<TMainForm>(QStringList());
        form->show();
        QCoreApplication::processEvents();
        State.ResumeTiming();
        QElapsedTimer clock;
        for (int i = 0; i < 100; ++i) {
            clock.start();
            form->CreateMDIChild(names[i]);
            QCoreApplication::processEvents();
            const double ms = clock.nsecsElapsed() / 1e6;
            if (i < 10)
                first += ms / 10;
            else if (i >= 90)
                last += ms / 10;
        }
        State.PauseTiming();
        form.reset();
        State.ResumeTiming();
    }
    State.counters["first10_ms"] = first / double(State.iterations());
    State.counters["last10_ms"] = last / double(State.iterations());
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_DATA_HOME", oldData);
}
BENCHMARK(BM_LexerOpenFlat_Korvex)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef KORVEX_HAVE_QSCINTILLA
// A reference lexer of one of ten languages, its described styles given colour, paper and font.
std::unique_ptr<QsciLexer> ReferenceLexer(int Index)
{
    std::unique_ptr<QsciLexer> lexer;
    switch (Index % 10) {
    case 0:
        lexer = std::make_unique<QsciLexerCPP>();
        break;
    case 1:
        lexer = std::make_unique<QsciLexerPython>();
        break;
    case 2:
        lexer = std::make_unique<QsciLexerHTML>();
        break;
    case 3:
        lexer = std::make_unique<QsciLexerJavaScript>();
        break;
    case 4:
        lexer = std::make_unique<QsciLexerCSS>();
        break;
    case 5:
        lexer = std::make_unique<QsciLexerSQL>();
        break;
    case 6:
        lexer = std::make_unique<QsciLexerBash>();
        break;
    case 7:
        lexer = std::make_unique<QsciLexerXML>();
        break;
    case 8:
        lexer = std::make_unique<QsciLexerLua>();
        break;
    default:
        lexer = std::make_unique<QsciLexerRuby>();
        break;
    }
    const QFont font(QStringLiteral("Courier New"), 10);
    for (int style = 0; style < 128; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        lexer->setColor(QColor::fromRgb(QRgb(0x102030 * (style + 1))), style);
        lexer->setPaper(Qt::white, style);
        lexer->setFont(font, style);
    }
    return lexer;
}

void BM_LexerStartup_QScintilla(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    for (auto _ : State) {
        std::vector<std::unique_ptr<QsciLexer>> lexers;
        for (int i = 0; i < State.range(0); ++i)
            lexers.push_back(ReferenceLexer(i));
        benchmark::DoNotOptimize(lexers.data());
    }
}
BENCHMARK(BM_LexerStartup_QScintilla)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_LexerReload20Docs_QScintilla(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    std::vector<std::unique_ptr<QsciScintilla>> editors;
    const QString text = DocumentText();
    for (int i = 0; i < 20; ++i) {
        editors.push_back(std::make_unique<QsciScintilla>());
        editors.back()->setText(text);
    }
    std::vector<std::unique_ptr<QsciLexer>> lexers;
    for (auto _ : State) {
        std::vector<std::unique_ptr<QsciLexer>> next;
        for (auto &editor : editors) {
            next.push_back(ReferenceLexer(0));
            editor->setLexer(next.back().get());
        }
        QCoreApplication::processEvents();
        lexers.swap(next);
    }
    for (auto &editor : editors)
        editor->setLexer(nullptr);
}
BENCHMARK(BM_LexerReload20Docs_QScintilla)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LexerOpenFlat_QScintilla(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    const QString text = DocumentText().left(40000);
    double first = 0, last = 0;
    for (auto _ : State) {
        std::vector<std::unique_ptr<QsciScintilla>> editors;
        std::vector<std::unique_ptr<QsciLexer>> lexers;
        QElapsedTimer clock;
        for (int i = 0; i < 100; ++i) {
            clock.start();
            editors.push_back(std::make_unique<QsciScintilla>());
            lexers.push_back(ReferenceLexer(0));
            editors.back()->setText(text);
            editors.back()->setLexer(lexers.back().get());
            editors.back()->show();
            QCoreApplication::processEvents();
            const double ms = clock.nsecsElapsed() / 1e6;
            if (i < 10)
                first += ms / 10;
            else if (i >= 90)
                last += ms / 10;
        }
        for (auto &editor : editors)
            editor->setLexer(nullptr);
    }
    State.counters["first10_ms"] = first / double(State.iterations());
    State.counters["last10_ms"] = last / double(State.iterations());
}
BENCHMARK(BM_LexerOpenFlat_QScintilla)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace
