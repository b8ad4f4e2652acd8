// The outside programs on a real document: a captured user tool filling the console and
// marking its error line, the tools' menus rebuilt from "menu.cfg", PHP macros answering through
// the escape protocol, Emmet expansions through node and HTML Tidy with every shipped section.

#include "app/commands/commandregistry.h"
#include "app/commands/htmlpreview.h"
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
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

// Stands in for the main window with a settable project name. The error pattern is written
// straight to Config, the same place a test can overwrite by hand to change what the console's
// GoToErrorLine matches.
class TToolWindow : public TFakeMainWindow
{
public:
    QString Name;
    QString projetNom() const override { return Name; }
    void SetformatSortieRegExp(const QString &Pattern) override
    {
        Config.formatSortieRegExp = Pattern;
    }
};

// The HTML preview as the tools see it: what it was asked to show.
class TPreviewDouble : public IHTMLPreview
{
public:
    // The file name accessors are inert, so a test can judge the preview only by the addresses
    // passed to Naviguer and the refresh count.
    QString nomFichier() const override { return {}; }
    void SetnomFichier(const QString &) override {}
    void RafraichirVisualiseur() override { ++Refreshes; }
    void Naviguer(const QString &Address) override { Shown << Address; }
    QStringList Shown;
    int Refreshes = 0;
};

// Builds a command registry over fake services, installs the external commands in it and keeps at
// most one document open. Tests drive the tools through Registry, Tools or the free functions,
// then read Console, Editor(), Messages and Preview. googletest creates a new fixture for each
// test, so nothing held here carries over.
class ExternalTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The tests compare messages with French literals, so no translation lookup is left
        // installed.
        SetUiTextLookup({});
        FOldData = qgetenv("KORVEX_DATA_DIR");
        // The data directory is found from the fixtures directory: /x/tests/fixtures/../../data is
        // cleaned to /x/data. The previous value is kept above for TearDown, since the environment
        // belongs to the whole process and outlives the fixture.
        qputenv("KORVEX_DATA_DIR",
            QDir::cleanPath(QStringLiteral(KORVEX_FIXTURES_DIR) + u"/../../data"_s).toLocal8Bit());
        // The dock exists before InstallExternalCommands runs, and the console is then looked up
        // among the window's descendants. Window owns the dock through its parent link.
        auto *dock = new QDockWidget(&Window);
        dock->setObjectName(u"TfMessagesAppli"_s);
        Window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        Settings.ePHPpath = u"php"_s;
        Settings.PHPSuppr = true;
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // These are callbacks rather than values because Open replaces Active long after the
        // registry is built; a pointer copied here would stay null.
        context.ActiveDocument = [this] { return Active; };
        context.Settings = [this] { return &Settings; };
        context.HTMLPreview = [this] { return &Preview; };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        // Each parent menu is added before the submenu that names it as its parent.
        Registry->AddMenu(u"outils"_s, {}, u"outils"_s, u"Outils"_s);
        Registry->AddMenu(u"outils/outilsUtilisateur"_s, u"outils"_s, u"o"_s, u"Outils"_s);
        Registry->AddMenu(u"edition"_s, {}, u"edition"_s, u"Edition"_s);
        Registry->AddMenu(u"edition/source"_s, u"edition"_s, u"source"_s, u"Source"_s);
        InstallExternalCommands(*Registry);
        // Both lookups must follow the installation, which brings these objects into being. The
        // pointers are borrowed: Tools is a child of the registry and dies with it.
        Console = Window.findChild<TfMessagesAppli *>();
        Tools = Registry->findChild<TUserTools *>();
        // Records the text instead of showing it, so a test compares the whole list and also
        // notices an unexpected extra message.
        Tools->Message = [this](const QString &Text, bool) { Messages << Text; };
    }
    void TearDown() override
    {
        // The document goes first, while the registry and the services it was built with still
        // exist. The environment is restored before the base class finishes its own teardown.
        delete Active;
        Registry.reset();
        qputenv("KORVEX_DATA_DIR", FOldData);
        TempDirTest::TearDown();
    }
    // Gives the document the same text on disk and in the editor. Any document from an earlier
    // call is deleted first, so pointers to it, its editor or its lists must not be kept across
    // calls.
    TMDIChild *Open(const QString &Name, const QString &Text)
    {
        delete Active;
        Active = new TMDIChild(Main);
        Active->CreateLists();
        const QString path = TempFile(Name);
        WriteFileBytes(path, Text.toUtf8());
        Active->Setnomfic(path);
        Active->Editeur()->SetWholeText(Text);
        return Active;
    }
    // Needs a prior Open, because Active is dereferenced without a check.
    TSyntaxMemo *Editor() const { return Active->Editeur(); }
    // One tool's ten lines.
    static QString Tool(const QString &Caption, const QString &Chemin, const QString &Parametre,
        bool Capture, const QString &RegExp = {}, bool Save = false)
    {
        // The multi-argument arg() substitutes all the markers in one pass, so a percent sign
        // inside a caption or parameter is not replaced again. The argument order matters: Capture
        // fills %4, Save %5 and RegExp %6, although RegExp comes before Save in the parameter
        // list. Every tool built here carries the same shortcut.
        return u"MENU=%1#yrk#Ctrl+Maj+F9\r\nCHEMIN=%2\r\nPARAMETRE=%3\r\nFENETRE=non\r\n"
               "RECUPRES=%4\r\nVARENV=\r\nSAUVEGARDE=%5\r\nREPCOURANT=$CheminFic\r\n"
               "REGEXP=%6\r\nREFRESHHTML=non\r\n"_s.arg(Caption, Chemin, Parametre,
                   Capture ? u"oui"_s : u"non"_s, Save ? u"oui"_s : u"non"_s, RegExp);
    }
    // Replaces the whole menu file, then announces a settings change, which is what makes the
    // tools reread it. Writing the file alone would leave the old menus in place.
    void WriteTools(const QString &Text)
    {
        WriteFileBytes(Tools->MenuFile(), Text.toUtf8());
        Registry->SettingsApplied();
    }
    // Runs the macro from a real file, as a user's macro would be. The hook keeps only the message
    // text and drops the title and the number.
    void RunPhp(const QByteArray &Macro)
    {
        const QString path = TempFile(u"macros/m.php"_s);
        WriteFileBytes(path, Macro);
        TPhpMacroHooks hooks;
        hooks.Show = [this](const QString &Text, const QString &, int) { Messages << Text; };
        ExecuterMacroPHP(*Registry, path, hooks);
    }

    // Window, Main and Settings are declared before Registry because its context points at them;
    // members are destroyed in reverse order, so they outlive it.
    QMainWindow Window;
    TToolWindow Main;
    TConfig Settings;
    std::unique_ptr<TCommandRegistry> Registry;
    TfMessagesAppli *Console = nullptr;
    TUserTools *Tools = nullptr;
    TMDIChild *Active = nullptr;
    QStringList Messages;
    TPreviewDouble Preview;
    QByteArray FOldData;
};

TEST_F(ExternalTest, CapturedToolFillsTheConsoleAndMarksItsErrorLine)
{
    // The script prints each argument in its own brackets, so a value that was split or joined on
    // the way shows up in the console text.
    const QString script = TempFile(u"outil.py"_s);
    WriteFileBytes(script,
        "import sys\n"
        "for a in sys.argv[1:]: print('[' + a + ']')\n"
        "print('a.c:12: erreur')\n");
    // Only the script path is quoted. $Selection and $CheminFic$NomFic are left bare although
    // their values contain blanks, which checks that a substituted value stays one argument.
    WriteTools(Tool(u"Vérifier"_s, u"python3"_s,
                   u"\"%1\" $Selection $CheminFic$NomFic"_s.arg(script), true, u"a\\.c:\\d+"_s)
        + Tool(u"-"_s, QString(), QString(), false));
    QAction *run = Registry->Find(u"actYrk0"_s);
    ASSERT_TRUE(run);
    // The file spells the modifier "Maj"; it has to reach Qt as "Shift".
    EXPECT_EQ(run->shortcut(), QKeySequence(u"Ctrl+Shift+F9"_s));
    QMenu *submenu = Tools->Outilsutilisateur1();
    ASSERT_TRUE(submenu);
    // The tool captioned "-" becomes a separator but still takes a place, so two tools give two
    // entries.
    ASSERT_EQ(submenu->actions().size(), 2);
    EXPECT_EQ(submenu->actions().at(0), run);
    EXPECT_TRUE(submenu->actions().at(1)->isSeparator());
    EXPECT_EQ(Tools->advpmemUtilisateur()->actions().size(), 2);

    // No document: the message, nothing runs.
    run->trigger();
    EXPECT_EQ(Messages, QStringList {u"Placez le curseur dans un document."_s});

    QString text;
    for (int i = 1; i <= 20; ++i)
        text += u"ligne %1\r\n"_s.arg(i);
    Open(u"src dir/a.c"_s, text);
    Editor()->SetSelection(0, 0);
    // Quotes, a semicolon, $(id) and %HOME% would be split or expanded by a shell. The expected
    // output shows them arriving untouched in a single argument.
    Editor()->SetSelText(u"\"; rm -rf ~; \" $(id) %HOME%"_s);
    const QString selection = Editor()->SelText();
    Active->Editeur()->SetSelection(0, selection.size());
    run->trigger();
    EXPECT_EQ(Console->Text(),
        u"[\"; rm -rf ~; \" $(id) %HOME%]\r\n[%1]\r\na.c:12: erreur"_s.arg(Active->nomfic()));
    EXPECT_EQ(Console->nomfichier, Active->nomfic());
    ASSERT_EQ(Active->FErrorCompile()->size(), 1);
    EXPECT_EQ(Active->FErrorCompile()->first(), Editor()->Lines()->CaretToStr(QPoint(0, 11)));

    // The console's error line moves the caret to line 12's start.
    Editor()->SetCaretPos(QPoint(3, 2));
    Console->GoToErrorLine(2);
    EXPECT_EQ(Editor()->CaretPos(), QPoint(0, 11));
    Editor()->SetCaretPos(QPoint(3, 2));
    Console->GoToErrorLine(0); // no match: nothing
    EXPECT_EQ(Editor()->CaretPos(), QPoint(3, 2));
    // The console line still contains 12, but the matched part is only "erreur": the number is
    // taken from the match, not from the whole line.
    Main.Config.formatSortieRegExp = u"erreur"_s; // a match without a number: nothing
    Console->GoToErrorLine(2);
    EXPECT_EQ(Editor()->CaretPos(), QPoint(3, 2));
}

TEST_F(ExternalTest, RunsThatStopEarlyOrCaptureNothing)
{
    // The marker file is the evidence that a program ran. The script appends to it, so an unwanted
    // second run would add a second line.
    const QString marker = TempFile(u"ran"_s);
    WriteFileBytes(marker, "");
    const QString script = TempFile(u"touch.py"_s);
    WriteFileBytes(script, "import sys\nopen(sys.argv[1], 'a').write(sys.argv[2] + '\\n')\n");
    WriteTools(
        Tool(u"Question"_s, u"python3"_s, u"\"%1\" \"%2\" $Question"_s.arg(script, marker), false)
        + Tool(u"Sauver"_s, u"python3"_s, u"\"%1\" \"%2\" sauve"_s.arg(script, marker), true, {},
            true));
    // A document must be open, otherwise the tools stop at the "no document" message and the
    // checks below would prove nothing.
    Open(u"d.txt"_s, u"x"_s);
    Console->SetText(u"ancien"_s);

    // "$Question" cancelled: nothing runs, the console keeps its text.
    Tools->AskQuestion = [] { return std::optional<QString>(); };
    // The caption comes with its menu accelerator, yet it must find the tool stored as "Question".
    Tools->OutilUtilisateurClick(u"&Question"_s);
    EXPECT_EQ(Console->Text(), u"ancien"_s);
    // Answered: the program runs without capture and the console is emptied all the same.
    Tools->AskQuestion = [] { return std::optional<QString>(u"un mot; $(id)"_s); };
    Tools->OutilUtilisateurClick(u"&Question"_s);
    EXPECT_EQ(Console->Text(), QString());
    // A run without capture is not waited for, so the marker is polled for up to 1000 × 20 ms,
    // about 20 seconds. The "Sauver" tool is captured, which lets the later checks read the marker
    // at once.
    for (int i = 0; i < 1000 && ReadFileBytes(marker).isEmpty(); ++i)
        QThread::msleep(20);
    // The answer contains blanks, a semicolon and $(id), and still arrives as the script's single
    // second argument.
    EXPECT_EQ(ReadFileBytes(marker), "un mot; $(id)\n");

    // A failed or cancelled save runs nothing.
    WriteFileBytes(marker, "");
    for (auto result :
        {IMainWindowServices::TSaveResult::Failed, IMainWindowServices::TSaveResult::Cancelled}) {
        Main.OnFileSave1 = [result](TMDIChild &) { return result; };
        Tools->OutilUtilisateurClick(u"Sauver"_s);
        EXPECT_EQ(ReadFileBytes(marker), "");
    }
    Main.OnFileSave1 = [](TMDIChild &) { return IMainWindowServices::TSaveResult::Saved; };
    Tools->OutilUtilisateurClick(u"Sauver"_s);
    EXPECT_EQ(ReadFileBytes(marker), "sauve\n");

    // A caption the file does not hold runs nothing.
    Tools->OutilUtilisateurClick(u"Inconnu"_s);
    EXPECT_EQ(ReadFileBytes(marker), "sauve\n");
}

TEST_F(ExternalTest, ThePreviewToolsShowTheDocumentOrTheirAddressAndRefresh)
{
    // Tool() writes REFRESHHTML=non in every entry, so the one refreshing tool is made by editing
    // its text.
    QString refreshing = Tool(u"Rafraichir"_s, u"true"_s, QString(), false);
    refreshing.replace(u"REFRESHHTML=non"_s, u"REFRESHHTML=oui"_s);
    // With $VisualiseurHTML as the program, the preview is used instead of a process. An empty
    // parameter shows the document's own file as a URL; otherwise the parameter is the address,
    // with $NomFic replaced by page.html.
    WriteTools(Tool(u"Voir"_s, u"$VisualiseurHTML"_s, QString(), false)
        + Tool(u"Adresse"_s, u"$VisualiseurHTML"_s, u"http://127.0.0.1/$NomFic"_s, false)
        + refreshing);
    const TMDIChild *document = Open(u"page.html"_s, u"<p>x</p>"_s);
    Tools->OutilUtilisateurClick(u"Voir"_s);
    Tools->OutilUtilisateurClick(u"Adresse"_s);
    EXPECT_EQ(Preview.Shown,
        QStringList(
            {QUrl::fromLocalFile(document->nomfic()).toString(), u"http://127.0.0.1/page.html"_s}));
    // Showing an address does not count as a refresh, and the refresh below must not add an
    // address.
    EXPECT_EQ(Preview.Refreshes, 0);
    Tools->OutilUtilisateurClick(u"Rafraichir"_s);
    EXPECT_EQ(Preview.Refreshes, 1);
    EXPECT_EQ(Preview.Shown.size(), 2);
}

TEST_F(ExternalTest, RemovedToolsLoseTheirCommandsReach)
{
    // Going from two tools to one reuses actYrk0 with the new caption and leaves actYrk1 without a
    // tool.
    WriteTools(Tool(u"Un"_s, u"true"_s, {}, false) + Tool(u"Deux"_s, u"true"_s, {}, false));
    WriteTools(Tool(u"Seul"_s, u"true"_s, {}, false));
    EXPECT_EQ(Registry->Find(u"actYrk0"_s)->text(), u"Seul"_s);
    // The surplus action stays in the registry, so it must be disabled and lose its shortcut. Here
    // the remaining tool uses the same keys, and Qt treats a shortcut held by two enabled actions
    // as ambiguous.
    QAction *gone = Registry->Find(u"actYrk1"_s);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isEnabled());
    EXPECT_TRUE(gone->shortcut().isEmpty());
    EXPECT_EQ(Tools->Outilsutilisateur1()->actions().size(), 1);
}

// --- PHP -----------------------------------------------------------------------------------

TEST_F(ExternalTest, PhpAnswerProtocol)
{
    const QChar esc(27);
    // A field counts only when an escape closes it, which is why the macros below end with one.
    // "avant" precedes the first escape and is dropped. Each field splits at its first equals
    // sign, so Text keeps "a=b" with its line end. "zz" is not a number and gives 0, and the
    // unknown name "Autre" is ignored.
    const TPhpAnswer answer = ParsePhpAnswer(u"avant"_s + esc + u"Text=a=b\r\n"_s + esc
        + u"BlockX=3"_s + esc + u"BlockY=zz"_s + esc + u"Autre=1"_s + esc + u"Message=perdu"_s);
    EXPECT_TRUE(answer.HasEscape);
    EXPECT_EQ(answer.Text, u"a=b\r\n"_s);
    EXPECT_EQ(answer.Block[0], 3);
    EXPECT_EQ(answer.Block[1], 0);
    EXPECT_FALSE(answer.Message); // after the last escape: lost
    EXPECT_FALSE(ParsePhpAnswer(u"rien"_s).HasEscape);

    // The two values land in different kinds of PHP literal. In single quotes the quote and the
    // backslash need escaping: l'x\y becomes l\'x\\y. In double quotes the dollar sign must be
    // escaped too, or PHP would expand $x as a variable.
    TPhpPrologueValues v;
    v.NomFichier = u"/a/l'x\\y"_s;
    v.TextFile = u"/t/$x\"y"_s;
    const QString prologue = PhpPrologue(v);
    EXPECT_TRUE(prologue.startsWith(u"<?\r\n$_SERVER[\"NomFichier\"]='/a/l\\'x\\\\y';\r\n"_s));
    EXPECT_TRUE(prologue.contains(u"file_get_contents(\"/t/\\$x\\\"y\")"_s));
    EXPECT_TRUE(prologue.endsWith(u"\r\n?>"_s));
}

TEST_F(ExternalTest, PhpMacros)
{
    // GTEST_FAIL also returns from the test, so a machine without PHP reports a failure rather
    // than a skip.
    if (QStandardPaths::findExecutable(u"php"_s).isEmpty())
        GTEST_FAIL() << "php-cli is missing (scripts/install-deps.sh)";
    // The apostrophe and the accent in the folder name send the path through the prologue's
    // escaping and back, which the Message check below compares.
    Open(u"l'été/doc.txt"_s, u"un deux\r\ntrois"_s);
    // Starts from a clean flag, so the checks can tell an empty answer, which leaves it alone,
    // from an answer with a field, which sets it.
    Active->Setmodifie(false);

    RunPhp("<?php ?>");
    EXPECT_EQ(Messages, QStringList {u"La macro PHP n'a renvoyé aucun résultat."_s});
    EXPECT_FALSE(Active->modifie());

    Messages.clear();
    // The doubled backslash leaves the \x1b for PHP to decode. It matters most before BlockX
    // below: a C++ hex escape would take the B as another digit, while PHP stops after two.
    RunPhp("<?php echo \"\\x1bMessage=\" . $_SERVER['NomFichier'] . \"\\x1b\"; ?>");
    EXPECT_EQ(Messages, QStringList {u"Macro PHP : "_s + Active->nomfic()});
    EXPECT_EQ(Editor()->Lines()->Text(), u"un deux\r\ntrois"_s);
    EXPECT_TRUE(Active->modifie());

    // The whole text upper-cased (accents kept through UTF-8 both ways), as one undo step.
    Editor()->SetWholeText(u"été à noël\r\n"_s);
    Messages.clear();
    // strtoupper changes only the ASCII letters here, so é, à and ë come back in lower case. Their
    // survival shows that the text crosses as intact UTF-8.
    RunPhp("<?php echo \"\\x1bText=\" . strtoupper($_SERVER['Texte']) . \"\\x1b\"; ?>");
    EXPECT_EQ(Messages, QStringList());
    EXPECT_EQ(Editor()->Lines()->Text(), u"éTé à NOëL\r\n"_s);
    Editor()->Undo();
    EXPECT_EQ(Editor()->Lines()->Text(), u"été à noël\r\n"_s);

    // The selection replaced and selected by its corners.
    Editor()->SetSelection(4, 1);
    RunPhp("<?php echo \"\\x1bTexteSelectionne=[\" . $_SERVER['TexteSelectionne'] . \"]\\x1b"
           "BlockX=4\\x1bBlockY=0\\x1bBlockX1=7\\x1bBlockY1=0\\x1b\"; ?>");
    EXPECT_EQ(Editor()->Lines()->Text(), u"été [à] noël\r\n"_s);
    EXPECT_EQ(Editor()->SelText(), u"[à]"_s);

    // An error output changes nothing.
    Messages.clear();
    // The macro also sends a valid Text field, so this shows that error output cancels the whole
    // answer and not merely the message.
    RunPhp("<?php fwrite(STDERR, 'panne'); echo \"\\x1bText=x\\x1b\"; ?>");
    EXPECT_EQ(Editor()->Lines()->Text(), u"été [à] noël\r\n"_s);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages.first().contains(u"panne"_s));
}

// --- Emmet ---------------------------------------------------------------------------------

TEST_F(ExternalTest, AbbreviationStart)
{
    // The caller decides what a word character is; the test supplies letters, digits and the
    // underscore.
    const auto word = [](QChar C) { return C.isLetterOrNumber() || C == u'_'; };
    struct TCase
    {
        const char *Label;
        QString Text; // "|" marks the caret
        int Start;
    };
    // The search must tell a ">" that closes a tag from the child operator: in "<div>ul>li" it
    // stops after the tag, at 5, and not after "ul>". Blanks inside brackets or braces do not end
    // the abbreviation, while the one in "x ul>li" does, giving 2.
    const TCase cases[] = {
        {"whole line", u"ul>li*2|"_s, 0},
        {"after a blank", u"x ul>li|"_s, 2},
        {"bracket holding a blank", u"  a[title=\"a b\"]|"_s, 2},
        {"after a start tag", u"<div>ul>li|"_s, 5},
        {"after a tag with attributes", u"<p class=\"x\">b|"_s, 13},
        {"braces", u"p{a b}|"_s, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // There is one bar per case, so its index is also the caret position once it is removed.
        // The removal works on a copy because the case is const.
        const int caret = int(c.Text.indexOf(u'|'));
        EXPECT_EQ(EmmetAbbreviationStart(QString(c.Text).remove(u'|'), caret, word), c.Start);
    }
}

TEST_F(ExternalTest, EmmetExpansions)
{
    ASSERT_FALSE(NodeProgram().isEmpty()) << "node is missing (scripts/install-deps.sh)";
    ASSERT_FALSE(EmmetScript().isEmpty());
    struct TCase
    {
        const char *Label;
        QString Before; // "|" marks the caret
        QString After;
    };
    // The caret is expected at the first place left to fill: the first empty item, the element's
    // content or the empty href. The last case holds backticks, %HOME% and a tilde, which would
    // change if the abbreviation passed through a shell.
    const TCase cases[] = {
        {"list", u"ul>li*2|"_s, u"<ul>\n\t<li>|</li>\n\t<li></li>\n</ul>"_s},
        {"id and class", u"div#a.b|"_s, u"<div id=\"a\" class=\"b\">|</div>"_s},
        {"after a tag", u"<div>span|"_s, u"<div><span>|</span>"_s},
        {"quotes and shell text", u"a[title=\"`id`; %HOME% ~\"]|"_s,
            u"<a href=\"|\" title=\"`id`; %HOME% ~\"></a>"_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        Open(u"e.html"_s, QString(c.Before).remove(u'|'));
        Editor()->SetCaretStrPos(int(c.Before.indexOf(u'|')));
        TEmmetHooks hooks;
        hooks.Show = [this](const QString &Text) { Messages << Text; };
        EtendreEmmet(*Registry, hooks);
        QString text = Editor()->Lines()->Text();
        // Putting the bar back at the caret lets one comparison check both the text and the caret
        // position.
        text.insert(Editor()->CaretStrPos(), u'|');
        EXPECT_EQ(text, c.After);
        EXPECT_EQ(Messages, QStringList());
        // One undo step back to the abbreviation.
        Editor()->Undo();
        EXPECT_EQ(Editor()->Lines()->Text(), QString(c.Before).remove(u'|'));
    }

    // In column 0: a beep and nothing else.
    Open(u"e.html"_s, u"ul"_s);
    // With the caret at the start there is nothing to its left to expand.
    Editor()->SetCaretStrPos(0);
    int beeps = 0;
    TEmmetHooks hooks;
    hooks.Beep = [&beeps] { ++beeps; };
    EtendreEmmet(*Registry, hooks);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Editor()->Lines()->Text(), u"ul"_s);
}

// --- Tidy ----------------------------------------------------------------------------------

TEST_F(ExternalTest, EveryTidySectionRunsCleanly)
{
    const QString tidy = QStandardPaths::findExecutable(u"tidy"_s);
    ASSERT_FALSE(tidy.isEmpty()) << "tidy is missing (scripts/install-deps.sh)";
    const QString config = LoadOwnTextFile(TidyConfigFile());
    const QString page = TempFile(u"p.html"_s);
    // The page is faulty on purpose, with upper-case and presentational markup and unclosed
    // elements, so every section has something to repair.
    WriteFileBytes(page,
        "<html><head><title>t</title></head><body><P ALIGN=center>a<font color=red>b</font>"
        "<p>c &amp; d<table><tr><td>x</table></body></html>");
    // The count is fixed, so adding or removing a shipped section means changing this number too.
    ASSERT_EQ(TidySections().size(), 14);
    for (const QString &section : TidySections()) {
        SCOPED_TRACE(section.toStdString());
        const QStringList options = ExtraireSectionTidy(config, section);
        ASSERT_FALSE(options.isEmpty());
        // Each section is run by the real program from a configuration file with one option per
        // line.
        WriteFileBytes(TempFile(u"c.txt"_s), options.join(u'\n').toUtf8());
        QProcess process;
        process.start(tidy,
            {u"-output"_s, TempFile(u"o.html"_s), u"-config"_s, TempFile(u"c.txt"_s), u"-file"_s,
                TempFile(u"e.txt"_s), u"-quiet"_s, page});
        ASSERT_TRUE(process.waitForFinished(20000));
        // Tidy exits with 0 for no complaint, 1 for warnings and 2 for errors. Warnings are
        // expected with this page, so only 2 and above fail.
        EXPECT_LT(process.exitCode(), 2);
        // The -file option sends Tidy's messages to e.txt, where an option name it does not know
        // would be reported.
        EXPECT_FALSE(ReadFileBytes(TempFile(u"e.txt"_s)).toLower().contains("unknown option"));
        EXPECT_FALSE(ReadFileBytes(TempFile(u"o.html"_s)).isEmpty());
    }
}

TEST_F(ExternalTest, TidySavesFirstAndReplacesTheTextInOneStep)
{
    Open(u"t.html"_s, u"<p>old"_s);
    // The editor now differs from the file, which still holds "<p>old". If the tool went on
    // without a save, the old text would turn up in the document.
    Editor()->SetWholeText(u"<title>t</title><p>neuf<font>x</font>"_s);
    Active->Setmodifie(true);
    // A failed or cancelled save: the old file is not cleaned into the document.
    for (auto result :
        {IMainWindowServices::TSaveResult::Failed, IMainWindowServices::TSaveResult::Cancelled}) {
        Main.OnFileSave1 = [result](TMDIChild &) { return result; };
        ExecuterTidy(*Registry, Console, u"Tidy - default configuration"_s);
        EXPECT_EQ(Editor()->Lines()->Text(), u"<title>t</title><p>neuf<font>x</font>"_s);
    }
    // This save really writes the editor's text, because Tidy works from the file on disk. The
    // parameter named Window hides the fixture's member of that name.
    Main.OnFileSave1 = [this](TMDIChild &Window) {
        WriteFileBytes(Window.nomfic(), Editor()->Lines()->Text().toUtf8());
        Window.Setmodifie(false);
        return IMainWindowServices::TSaveResult::Saved;
    };
    // Emptied so that the warning checked below can only come from this run.
    Console->Clear();
    ExecuterTidy(*Registry, Console, u"Tidy - clean document - nowrap"_s);
    const QString cleaned = Editor()->Lines()->Text();
    EXPECT_TRUE(cleaned.contains(u"<!DOCTYPE html>"_s));
    EXPECT_TRUE(cleaned.contains(u"neuf"_s));
    EXPECT_TRUE(Console->Text().contains(u"Warning"_s, Qt::CaseInsensitive));
    EXPECT_EQ(Editor()->CaretStrPos(), 0);
    // A single undo must bring back the whole original, so the replacement may not be split into
    // separate steps such as a deletion and an insertion.
    Editor()->Undo();
    EXPECT_EQ(Editor()->Lines()->Text(), u"<title>t</title><p>neuf<font>x</font>"_s);

    // An unknown section: the message, nothing changes.
    Messages.clear();
    TTidyHooks hooks;
    hooks.Show = [this](const QString &Text) { Messages << Text; };
    ExecuterTidy(*Registry, Console, u"Aucune"_s, hooks);
    EXPECT_EQ(Messages, QStringList {u"La configuration de HTML Tidy est vide."_s});
}

} // namespace
