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
// OpenFlat/N: N documents opened one after the other in the main window; the counters give the
// mean time of the first ten and of the last ten openings (flat in N means they agree).
// SessionRestore/N: a session of N maximised documents opened at once; the time per document.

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

// A settings file and Count copies of a 1000-line C++ text in Dir, with the configuration folder
// pointed there for the bench's life.
class TOpeningFixture
{
public:
    explicit TOpeningFixture(int Count)
        : FOldConfig(qgetenv("XDG_CONFIG_HOME")), FOldData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", FDir.filePath(QStringLiteral("data")).toLocal8Bit());
        QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
        QFile settings(SettingsFilePath());
        settings.open(QIODevice::WriteOnly);
        settings.write(
            "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nnotifierModif=0\r\n");
        settings.close();
        const QByteArray text = DocumentText().left(40000).toUtf8();
        for (int i = 0; i < Count; ++i) {
            Names << FDir.filePath(QStringLiteral("f%1.cpp").arg(i));
            QFile f(Names.back());
            f.open(QIODevice::WriteOnly);
            f.write(text);
        }
    }
    ~TOpeningFixture()
    {
        qputenv("XDG_CONFIG_HOME", FOldConfig);
        qputenv("XDG_DATA_HOME", FOldData);
    }
    TOpeningFixture(const TOpeningFixture &) = delete;
    TOpeningFixture &operator=(const TOpeningFixture &) = delete;

    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    QStringList Names;

private:
    QTemporaryDir FDir;
    QByteArray FOldConfig, FOldData;
};

// A main window shown, its pending events processed: where each opening bench starts.
std::unique_ptr<TMainForm> ShownForm()
{
    auto form = std::make_unique<TMainForm>(QStringList());
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// One opening with its pending events, in milliseconds. The three callers are apart so that a
// profile tells the first ten openings from the last ten.
double OpenOne(TMainForm &Form, const QString &Name)
{
    QElapsedTimer clock;
    clock.start();
    Form.CreateMDIChild(Name);
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}
[[gnu::noipa]] double OpenEarly(TMainForm &Form, const QString &Name)
{
    return OpenOne(Form, Name);
}
[[gnu::noipa]] double OpenMiddle(TMainForm &Form, const QString &Name)
{
    return OpenOne(Form, Name);
}
[[gnu::noipa]] double OpenLate(TMainForm &Form, const QString &Name)
{
    return OpenOne(Form, Name);
}

void BM_LexerOpenFlat_Korvex(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    const int count = int(State.range(0));
    TOpeningFixture files(count);
    double first = 0, last = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto form = ShownForm();
        State.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            if (i < 10)
                first += OpenEarly(*form, files.Names[i]) / 10;
            else if (i >= count - 10)
                last += OpenLate(*form, files.Names[i]) / 10;
            else
                OpenMiddle(*form, files.Names[i]);
        }
        State.PauseTiming();
        form.reset();
        State.ResumeTiming();
    }
    State.counters["first10_ms"] = first / double(State.iterations());
    State.counters["last10_ms"] = last / double(State.iterations());
}
BENCHMARK(BM_LexerOpenFlat_Korvex)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The user's case: a session of 100 maximised documents restored at once, the window's pending
// events processed after it. The counter is the time per document.
void BM_LexerSessionRestore_Korvex(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    const int count = int(State.range(0));
    TOpeningFixture files(count);
    const QString session = files.Path(QStringLiteral("cent.ksession"));
    {
        QFile out(session);
        out.open(QIODevice::WriteOnly);
        for (const QString &name : files.Names)
            out.write((name + QStringLiteral(";1;-1053;0;0;0\r\n")).toUtf8());
    }
    double total = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto form = ShownForm();
        State.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        form->Sessions().OpenSession(session);
        QCoreApplication::processEvents();
        total += double(clock.nsecsElapsed()) / 1e6;
        if (form->DocumentWindows().size() != count)
            State.SkipWithError("the session did not open whole");
        State.PauseTiming();
        form.reset();
        State.ResumeTiming();
    }
    State.counters["per_doc_ms"] = total / double(State.iterations()) / count;
}
BENCHMARK(BM_LexerSessionRestore_Korvex)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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

// One more reference editor with the text and a C++ lexer, shown: the reference's opening.
void AddReferenceEditor(std::vector<std::unique_ptr<QsciScintilla>> &Editors,
    std::vector<std::unique_ptr<QsciLexer>> &Lexers, const QString &Text)
{
    Editors.push_back(std::make_unique<QsciScintilla>());
    Lexers.push_back(ReferenceLexer(0));
    Editors.back()->setText(Text);
    Editors.back()->setLexer(Lexers.back().get());
    Editors.back()->show();
}

void BM_LexerOpenFlat_QScintilla(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    const QString text = DocumentText().left(40000);
    const int count = int(State.range(0));
    double first = 0, last = 0;
    for (auto _ : State) {
        std::vector<std::unique_ptr<QsciScintilla>> editors;
        std::vector<std::unique_ptr<QsciLexer>> lexers;
        QElapsedTimer clock;
        for (int i = 0; i < count; ++i) {
            clock.start();
            AddReferenceEditor(editors, lexers, text);
            QCoreApplication::processEvents();
            const double ms = clock.nsecsElapsed() / 1e6;
            if (i < 10)
                first += ms / 10;
            else if (i >= count - 10)
                last += ms / 10;
        }
        for (auto &editor : editors)
            editor->setLexer(nullptr);
    }
    State.counters["first10_ms"] = first / double(State.iterations());
    State.counters["last10_ms"] = last / double(State.iterations());
}
BENCHMARK(BM_LexerOpenFlat_QScintilla)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The session's counterpart: the editors all made and shown, the pending events processed once.
void BM_LexerSessionRestore_QScintilla(benchmark::State &State)
{
    if (!EnsureWidgets())
        return State.SkipWithError("no widgets");
    const QString text = DocumentText().left(40000);
    const int count = int(State.range(0));
    double total = 0;
    for (auto _ : State) {
        std::vector<std::unique_ptr<QsciScintilla>> editors;
        std::vector<std::unique_ptr<QsciLexer>> lexers;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            AddReferenceEditor(editors, lexers, text);
        }
        QCoreApplication::processEvents();
        total += double(clock.nsecsElapsed()) / 1e6;
        for (auto &editor : editors)
            editor->setLexer(nullptr);
    }
    State.counters["per_doc_ms"] = total / double(State.iterations()) / count;
}
BENCHMARK(BM_LexerSessionRestore_QScintilla)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif

} // namespace
