// The outside programs' commands on a document window, timed from the command's call to the
// document (or console) holding the result: external.py runs each beside the bare program.
//   korvex_externalbench tidy <file.html> <runs>
//   korvex_externalbench php <macro.php> <file> <runs>
//   korvex_externalbench emmet <abbreviation> <runs>
//   korvex_externalbench console <script.py> <runs>
// Prints the mean milliseconds of a run.

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mdichild.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "fakemainwindow.h"
#include "panels/external/console.h"
#include "panels/external/emmet.h"
#include "panels/external/externalcommands.h"
#include "panels/external/phpmacro.h"
#include "panels/external/tidy.h"
#include "panels/external/usertools.h"
#include "platform/core/textfile.h"
#include "platform/gui/application.h"

#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A pattern handed over lands in the inherited Config, so a later read of formatSortieRegExp there
// gives the last one set.
class TBenchWindow : public TFakeMainWindow
{
public:
    void SetformatSortieRegExp(const QString &Pattern) override
    {
        Config.formatSortieRegExp = Pattern;
    }
};

// A file that cannot be opened gives an empty string, just as an empty file does.
QString ReadText(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to come
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    QTemporaryDir config;
    // Qt's configuration paths now resolve inside the temporary folder, which keeps the user's own
    // settings out of the run; the folder goes when main returns.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString mode = args.at(0);
    // The count is read from the end because php takes one operand more than the other modes.
    const int runs = args.last().toInt();

    QMainWindow window;
    auto *dock = new QDockWidget(&window);
    dock->setObjectName(u"TfMessagesAppli"_s);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    TBenchWindow main;
    // Reports a save as done without writing, so a command that saves through this callback goes
    // on and no disk write is timed.
    main.OnFileSave1 = [](TMDIChild &) { return IMainWindowServices::TSaveResult::Saved; };
    TConfig settings;
    settings.ePHPpath = u"php"_s;
    settings.PHPSuppr = true;
    TMDIChild *document = new TMDIChild(main);
    document->CreateLists();
    TCommandContext context;
    context.Window = &window;
    context.Services = &main;
    context.ActiveDocument = [document] { return document; };
    // Hands out the address of a local: settings is declared before the registry and therefore
    // outlives it.
    context.Settings = [&settings] { return &settings; };
    TCommandRegistry registry(window, std::move(context));
    registry.AddMenu(u"outils"_s, {}, u"outils"_s, u"Outils"_s);
    registry.AddMenu(u"outils/outilsUtilisateur"_s, u"outils"_s, u"o"_s, u"Outils"_s);
    registry.AddMenu(u"edition"_s, {}, u"edition"_s, u"Edition"_s);
    registry.AddMenu(u"edition/source"_s, u"edition"_s, u"source"_s, u"Source"_s);
    InstallExternalCommands(registry);
    // Neither object is made here, so both lookups have to follow InstallExternalCommands.
    auto *console = window.findChild<TfMessagesAppli *>();
    auto *tools = registry.findChild<TUserTools *>();
    TSyntaxMemo *editor = document->Editeur();

    // Runs before each timed call, outside the clock; console mode keeps this empty one because
    // its text is set once.
    std::function<void()> prepare = [] {};
    std::function<void()> work;
    if (mode == u"tidy") {
        const QString text = ReadText(args.at(1));
        document->Setnomfic(args.at(1));
        // Puts the input back so that no run starts from the previous result. The text is captured
        // by value because it is local to this branch and the loop runs later.
        prepare = [editor, text] { editor->SetWholeText(text); };
        work = [&] { ExecuterTidy(registry, console, u"Tidy - default configuration"_s); };
    } else if (mode == u"php") {
        const QString text = ReadText(args.at(2));
        document->Setnomfic(args.at(2));
        prepare = [editor, text] { editor->SetWholeText(text); };
        work = [&] { ExecuterMacroPHP(registry, args.at(1)); };
    } else if (mode == u"emmet") {
        document->Setnomfic(QDir(config.path()).filePath(u"e.html"_s));
        prepare = [editor, &args] {
            editor->SetWholeText(args.at(1));
            // The caret goes just behind the abbreviation: for ul>li*3 that is position 7.
            editor->SetCaretStrPos(int(args.at(1).size()));
        };
        work = [&] { EtendreEmmet(registry); };
    } else if (mode == u"console") {
        document->Setnomfic(QDir(config.path()).filePath(u"a.c"_s));
        editor->SetWholeText(QString(u"x\r\n"_s).repeated(100));
        QFile menu(tools->MenuFile());
        if (!menu.open(QIODevice::WriteOnly))
            return 1;
        // The doubled backslashes reach the file as a\.c:\d+, which matches output such as a.c:12,
        // the name given to the document above.
        menu.write(u"MENU=Bench#yrk#\r\nCHEMIN=python3\r\nPARAMETRE=\"%1\"\r\nFENETRE=non\r\n"
                   "RECUPRES=oui\r\nVARENV=\r\nSAUVEGARDE=non\r\nREPCOURANT=\r\n"
                   "REGEXP=a\\.c:\\d+\r\nREFRESHHTML=non\r\n"_s.arg(args.at(1))
                       .toUtf8());
        // Closing flushes the buffered bytes, so the entry is complete on disk before the settings
        // are applied and Bench is clicked.
        menu.close();
        registry.SettingsApplied();
        work = [&] { tools->OutilUtilisateurClick(u"Bench"_s); };
    } else {
        return 2;
    }
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        // Nanoseconds to milliseconds: 2 500 000 adds 2.5.
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    // Goes to stderr so that stdout carries the mean alone.
    if (mode == u"console")
        std::fprintf(stderr, "console lines %d, marks %lld\n", console->LineCount(),
            static_cast<long long>(document->FErrorCompile()->size()));
    std::printf("%.2f\n", total / runs);
    // Created without a parent, so it is deleted by hand, while the main it was built on still
    // exists.
    delete document;
    return 0;
}
