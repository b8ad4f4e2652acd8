// The main window's application of the settings file with 30 open documents (no theme change),
// beside the reference editor component given the same settings: 90 reference editors (three
// views of each document, as our document window has) reading the same file through QSettings
// and taking its values. Both sides time the same two steps: the first application after the
// file changed every editor value from the defaults, and the same file applied again (what an OK
// of the settings dialog does). Each step ends when the calls returned and the events they left
// pending were processed. The windows are not shown on either side.

#include "app/mainwindow/mainform.h"
#include "cppcorpus.h"
#include "documents/window/mdichild.h"
#include "referenceeditor.h"
#include "widgetapp.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

namespace {

using benchwidgets::EnsureWidgets;

// TEnvironment writes this many files and RunOurs indexes them by document, so no run may ask for
// more. RunReference makes three editors for each, and the 90 that gives is written out in the
// reference's label, which has to follow a change here.
constexpr int DocumentCount = 30;
constexpr int LinesPerText = 3000;

// Built on the first call and kept, so both sides get the same text. TEnvironment's constructor
// makes that first call, well before a clock starts.
const QString &Text()
{
    static const QString text = benchcpp::CorpusLines(LinesPerText);
    return text;
}

// Every editor value different from the defaults, the theme left as it is.
const char kSettings[] = "[GENERAL]\r\nnotifierModif=1\r\nSauvegardeAuto=1\r\n"
                         "[EDITEUR]\r\ncaracteresSpeciaux=1\r\nnbIndent=3\r\nNumLg=1\r\n"
                         "ReplisCode=0\r\nNomPolice=DejaVu Sans Mono\r\ntaillePolice=12\r\n"
                         "stapleCouleur1=$00A05030\r\nCouleurMarge=$00202020\r\n"
                         "CouleurPoliceMarge=$00C0C0C0\r\nGuidesIndentation=1\r\n"
                         "MargeVisible=1\r\nMargePosition=100\r\nligneActive=1\r\n"
                         "autoIndent=1\r\nTabEspace=1\r\n";

// Filled by Report and read by BM_MainConfigApplyRatios. Keys are the benchmark's argument and the
// step, such as "0/first_ms" for ours and "1/first_ms" for the reference.
std::map<QString, double> &Results()
{
    static std::map<QString, double> results;
    return results;
}

// A repeated run overwrites its earlier figure, so the ratios use the last one.
void Report(benchmark::State &State, const char *Name, double Value)
{
    State.counters[Name] = Value;
    Results()[QStringLiteral("%1/%2").arg(State.range(0)).arg(QLatin1String(Name))] = Value;
}

// A private configuration folder with the settings file, and the documents' files.
struct TEnvironment
{
    // Removes the folder when destroyed. The destructor's body runs before that, so the variables
    // point elsewhere by the time the folder goes.
    QTemporaryDir Dir;
    QByteArray OldConfig, OldData;
    QStringList Files;
    QString SettingsPath;

    // Must run before the main window is built, since the variables redirect the configuration and
    // data folders for the whole process from here on.
    TEnvironment()
    {
        OldConfig = qgetenv("XDG_CONFIG_HOME");
        OldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toLocal8Bit());
        // QFile does not create missing folders, so this one has to exist before the settings are
        // written.
        QDir().mkpath(Dir.filePath(QStringLiteral("config/korvex")));
        SettingsPath = Dir.filePath(QStringLiteral("config/korvex/korvex.ini"));
        QFile settings(SettingsPath);
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QByteArray(kSettings) + "[General]\r\nPleinEcran=0\r\n");
        const QByteArray text = Text().toUtf8();
        for (int i = 0; i < DocumentCount; ++i) {
            Files << Dir.filePath(QStringLiteral("doc%1.cpp").arg(i));
            QFile file(Files.last());
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
        }
    }
    ~TEnvironment()
    {
        qputenv("XDG_CONFIG_HOME", OldConfig);
        qputenv("XDG_DATA_HOME", OldData);
    }
};

// Keeps handling events for at least ms milliseconds. The 20 ms limit makes each call return to
// the elapsed check even while events keep coming.
void Settle(int ms)
{
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The number of windows the form reports, not the number asked for, so the "documents" counter
// shows whether the files really opened.
int OpenDocuments = 0;

// Returns the first and the repeated application in milliseconds. Opening the documents is left
// out of both.
std::pair<double, double> RunOurs(int Documents)
{
    TEnvironment env;
    // The documents open with the defaults, as before the user changed the settings.
    QFile::rename(env.SettingsPath, env.SettingsPath + QStringLiteral(".new"));
    // Declared after env, so the window is destroyed first, while its files and folders still
    // exist.
    TMainForm form({});
    for (int i = 0; i < Documents; ++i)
        form.CreateMDIChild(env.Files[i]);
    // Lets the work left over from opening finish, or it would be counted in the first step.
    Settle(3000);
    OpenDocuments = int(form.DocumentWindows().size());
    // The settings come back only now, so the first AppliquerConfig is the one that meets the
    // changed values.
    QFile::rename(env.SettingsPath + QStringLiteral(".new"), env.SettingsPath);
    QElapsedTimer clock;
    double ms[2];
    for (double &step : ms) {
        clock.start();
        form.AppliquerConfig();
        // Inside the timed part, so work that AppliquerConfig leaves in the event queue counts
        // too.
        QCoreApplication::processEvents();
        step = clock.nsecsElapsed() / 1e6;
    }
    return {ms[0], ms[1]};
}

#ifdef KORVEX_HAVE_QSCINTILLA
// Each editor must already have its lexer, as the font is set through it. The second argument of
// each value() is used only for a key the file lacks; with kSettings that is RetourLgAuto alone,
// so word wrap stays off.
void ApplyReference(QsciScintilla &E, QSettings &S)
{
    QFont font(S.value(QStringLiteral("EDITEUR/NomPolice"), QStringLiteral("Consolas")).toString());
    font.setPointSize(S.value(QStringLiteral("EDITEUR/taillePolice"), 10).toInt());
    E.lexer()->setFont(font);
    E.setMarginsFont(font);
    E.setTabWidth(S.value(QStringLiteral("EDITEUR/nbIndent"), 2).toInt());
    // The setting asks for spaces and the call asks for tabs, hence the negation: TabEspace=1
    // gives false.
    E.setIndentationsUseTabs(!S.value(QStringLiteral("EDITEUR/TabEspace"), 0).toBool());
    E.setAutoIndent(S.value(QStringLiteral("EDITEUR/autoIndent"), 1).toBool());
    const bool special = S.value(QStringLiteral("EDITEUR/caracteresSpeciaux"), 0).toBool();
    E.setWhitespaceVisibility(special ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    E.setEolVisibility(special);
    const bool numbers = S.value(QStringLiteral("EDITEUR/NumLg"), 1).toBool();
    E.setMarginLineNumbers(0, numbers);
    // The width is measured from the sample text in the margins' font, so setMarginsFont has to
    // come first. Five digits leave room for the 3000 lines.
    E.setMarginWidth(0, numbers ? QStringLiteral("00000") : QString());
    E.setFolding(S.value(QStringLiteral("EDITEUR/ReplisCode"), 1).toBool()
            ? QsciScintilla::BoxedTreeFoldStyle
            : QsciScintilla::NoFoldStyle);
    // Colours are "$" and hex digits with red in the lowest byte: $00A05030 gives red 0x30, green
    // 0x50, blue 0xA0, that is QColor(48, 80, 160). A missing key, no "$" or bad digits give def,
    // which has the same byte order.
    auto color = [&S](const char *key, uint32_t def) {
        QString t = S.value(QString::fromLatin1(key)).toString();
        bool ok = false;
        const uint32_t v = t.startsWith(u'$') ? t.mid(1).toUInt(&ok, 16) : 0;
        const uint32_t bgr = ok ? v : def;
        return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    };
    const QColor margin = color("EDITEUR/CouleurMarge", 0xF2F3F4);
    E.setMarginsBackgroundColor(margin);
    E.setMarginsForegroundColor(color("EDITEUR/CouleurPoliceMarge", 0x8B8D8F));
    // The fold margin is drawn as a pattern of two colours; giving the same one twice makes it
    // plain.
    E.setFoldMarginColors(margin, margin);
    E.setWrapMode(S.value(QStringLiteral("EDITEUR/RetourLgAuto"), 0).toBool()
            ? QsciScintilla::WrapWord
            : QsciScintilla::WrapNone);
    E.setEdgeColumn(S.value(QStringLiteral("EDITEUR/MargePosition"), 80).toInt());
    E.setEdgeMode(S.value(QStringLiteral("EDITEUR/MargeVisible"), 0).toBool()
            ? QsciScintilla::EdgeLine
            : QsciScintilla::EdgeNone);
    E.setIndentationGuides(S.value(QStringLiteral("EDITEUR/GuidesIndentation"), 0).toBool());
    E.setIndentationGuidesForegroundColor(color("EDITEUR/stapleCouleur1", 0xFF86FF));
    E.setCaretLineVisible(S.value(QStringLiteral("EDITEUR/ligneActive"), 1).toBool());
}

// Builds three editors per document: the first holds the text, the other two show the same
// Scintilla document through its pointer. The text is therefore stored once per document, while
// settings are applied to each view.
std::pair<double, double> RunReference()
{
    TEnvironment env;
    std::vector<std::unique_ptr<QsciScintilla>> editors;
    const QByteArray text = Text().toUtf8();
    for (int i = 0; i < DocumentCount; ++i) {
        auto first = std::make_unique<QsciScintilla>();
        first->resize(1000, 700);
        // The editor is the lexer's parent and deletes it.
        first->setLexer(new QsciLexerCPP(first.get()));
        first->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.constData());
        const long doc = first->SendScintilla(QsciScintillaBase::SCI_GETDOCPOINTER);
        editors.push_back(std::move(first));
        for (int v = 0; v < 2; ++v) {
            auto view = std::make_unique<QsciScintilla>();
            view->resize(1000, 700);
            view->SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, doc);
            view->setLexer(new QsciLexerCPP(view.get()));
            editors.push_back(std::move(view));
        }
    }
    Settle(1000);
    QElapsedTimer clock;
    double ms[2];
    for (double &step : ms) {
        clock.start();
        // Opened inside the timed part, so getting at the file counts, as it does for ours. One
        // object serves all the editors of a pass.
        QSettings settings(env.SettingsPath, QSettings::IniFormat);
        for (auto &e : editors)
            ApplyReference(*e, settings);
        QCoreApplication::processEvents();
        step = clock.nsecsElapsed() / 1e6;
    }
    return {ms[0], ms[1]};
}
#endif

void BM_MainConfigApply(benchmark::State &State)
{
    // 0: ours with the documents; 1: the reference; 2: ours with no document (the window's own
    // part: file, shortcuts, language texts).
    const bool reference = State.range(0) == 1;
    // Argument 2 opens nothing, which shows how much of argument 0's time does not depend on
    // documents.
    const int documents = State.range(0) == 2 ? 0 : DocumentCount;
    if (!EnsureWidgets()) {
        State.SkipWithError("needs a widget application: run with --benchmark_filter=MainConfig");
        return;
    }
    for (auto _ : State) {
        std::pair<double, double> ms;
        if (!reference) {
            ms = RunOurs(documents);
            State.counters["documents"] = OpenDocuments;
        } else {
#ifdef KORVEX_HAVE_QSCINTILLA
            ms = RunReference();
#else
            // Returning before Report leaves no "1/" entries, so the ratios are then left out.
            State.SkipWithError("the reference editor component is not installed");
            return;
#endif
        }
        // The reported time is the first application only, in seconds as the library expects; both
        // steps appear as counters in milliseconds.
        State.SetIterationTime(ms.first / 1000);
        Report(State, "first_ms", ms.first);
        Report(State, "again_ms", ms.second);
    }
    State.SetLabel(reference ? "reference: 90 editors, QSettings"
            : documents > 0  ? "ours: 30 documents"
                             : "ours: no document");
}
// One iteration, because each builds and tears down a whole set of windows. Manual time keeps that
// setup out of the figure.
BENCHMARK(BM_MainConfigApply)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Ours divided by the reference's (below 1: ours is faster).
void BM_MainConfigApplyRatios(benchmark::State &State)
{
    // The library expects the loop to be run even though nothing is timed here.
    for (auto _ : State) {}
    for (const char *step : {"first_ms", "again_ms"}) {
        // A ratio appears only if both sides ran in this process and the divisor is above zero.
        // Ours at 120 ms against 300 ms gives 0.4.
        const auto ours = Results().find(QStringLiteral("0/") + QLatin1String(step));
        const auto theirs = Results().find(QStringLiteral("1/") + QLatin1String(step));
        if (ours != Results().end() && theirs != Results().end() && theirs->second > 0)
            State.counters[step] = ours->second / theirs->second;
    }
}
// Registered after BM_MainConfigApply, so that its results are there to divide.
BENCHMARK(BM_MainConfigApplyRatios)->Iterations(1);

} // namespace
