/*
 * Checks the command registry on a bare QMainWindow, with a fake main window behind the documents.
 * A test builds specs, adds them, then reports a change through Notify or UpdateState and looks at
 * the actions or at the number of rules that ran. Changing the active document or a captured flag
 * does nothing by itself, because a rule is read again when a matching trigger arrives. Other
 * tests cover placement in menus and tool bars, texts, and shortcuts read from settings. A last
 * suite needs no window and compares two command states directly.
 */
#include "app/commands/commandregistry.h"

#include "app/settings/settingsfile.h"
#include "app/settings/shortcutkeys.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"

#include "documents/window/fakemainwindow.h"
#include "support/testenv.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <stdexcept>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Gives a test a fresh registry and starts it with no active document. The rules added in the
// tests often capture locals of the test body by reference, so nothing may notify the registry
// after that body has returned.
class CommandRegistryTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The lookup is shared by the whole process. Without one, texts stay as the specs give
        // them, which the menu titles compared below rely on.
        SetUiTextLookup({});
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Reads Active at the moment of the call, so a test switches documents by assigning that
        // pointer and then telling the registry.
        context.ActiveDocument = [this] { return Active.data(); };
        Registry = new TCommandRegistry(Window, std::move(context));
    }

    void TearDown() override
    {
        // QPointer does not own its object, so the document is deleted here, while Main, which it
        // was built on, still exists. A test that opened none deletes a null pointer, which has no
        // effect.
        delete Document.data();
        SetUiTextLookup({});
        // A test may have installed a reporter that captures one of its own locals; it must not
        // outlive that test.
        SetExceptionReporter({});
        TempDirTest::TearDown();
    }

    // The caption is the name, so an entry can be recognised by either. The rule is set to always
    // enabled because a null Enabled selects the default rule, which needs an active document.
    static TCommandSpec Command(const QString &Name, const QString &Menu = {}, int Order = 0)
    {
        TCommandSpec spec;
        spec.Name = Name;
        spec.Caption = Name;
        spec.Menu = Menu;
        spec.MenuOrder = Order;
        spec.Enabled = CommandAlwaysEnabled;
        return spec;
    }

    // The names of a menu's or bar's entries in their shown order; "-" for a separator and
    // "<title>" for a sub-menu.
    static QStringList Entries(const QWidget *Widget)
    {
        QStringList names;
        // QWidget::actions() keeps the order of the entries, so the same walk serves menus and
        // tool bars.
        for (QAction *action : Widget->actions())
            names << (action->isSeparator() ? QStringLiteral("-")
                    : action->menu()        ? QStringLiteral("<%1>").arg(action->text())
                                            : action->objectName());
        return names;
    }

    // Opens a document and makes it active without notifying, so the caller must follow with
    // Notify or UpdateState. Call it once per test, since TearDown deletes just the document held
    // last.
    void OpenDocument()
    {
        Document = new TMDIChild(Main);
        Active = Document;
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    QPointer<TMDIChild> Document;
    // Kept apart from Document so that a test can leave no document active while the object itself
    // lives on.
    QPointer<TMDIChild> Active;
    TCommandRegistry *Registry = nullptr;
};

// Counts runs per rule rather than looking at the enabled state, since a rule run needlessly would
// leave the same state behind and go unnoticed.
TEST_F(CommandRegistryTest, RulesRunOnlyWhenWhatTheyDependOnChanged)
{
    struct TCase
    {
        const char *Name;
        TCommandTriggers On;
    };
    const TCase cases[] = {
        {"actDocument", TCommandTrigger::ActiveDocument},
        {"actPage", TCommandTrigger::Page},
        {"actSelection", TCommandTrigger::Selection | TCommandTrigger::ActiveDocument},
        {"actMarks", TCommandTrigger::Marks},
        {"actClipboard", TCommandTrigger::Clipboard},
        {"actIdle", TCommandTrigger::Idle},
    };
    QMap<QString, int> runs;
    for (const TCase &c : cases) {
        TCommandSpec spec = Command(QString::fromLatin1(c.Name));
        // The name is copied into the rule because spec ends with this turn of the loop, while the
        // registry goes on calling the rule.
        spec.Enabled = [&runs, name = spec.Name] {
            ++runs[name];
            return true;
        };
        spec.EnabledOn = c.On;
        Registry->Add(spec);
    }
    // Add evaluates the rule at once, so an action has its right state before any notification.
    // The later checks therefore work with differences from this first run.
    for (const TCase &c : cases)
        EXPECT_EQ(runs.value(QString::fromLatin1(c.Name)), 1) << c.Name << " runs once when added";

    const int before = Registry->RuleRuns();
    Registry->Notify({});
    EXPECT_EQ(Registry->RuleRuns(), before) << "nothing changed, no rule runs";

    // Sends the triggers one at a time and checks all six rules after each. ActiveDocument, for
    // example, must raise actDocument and actSelection by 1 and leave the other four counts alone.
    for (const TCommandTrigger changed :
        {TCommandTrigger::ActiveDocument, TCommandTrigger::Page, TCommandTrigger::Selection,
            TCommandTrigger::Marks, TCommandTrigger::Clipboard, TCommandTrigger::Idle}) {
        const QMap<QString, int> previous = runs;
        Registry->Notify(changed);
        for (const TCase &c : cases) {
            const QString name = QString::fromLatin1(c.Name);
            SCOPED_TRACE(c.Name);
            EXPECT_EQ(runs.value(name) - previous.value(name), c.On.testFlag(changed) ? 1 : 0)
                << "after trigger " << unsigned(changed);
        }
    }
    const int runsBefore = Registry->RuleRuns();
    // Two triggers reach two rules here: actDocument matches one of them and actSelection matches
    // both. The total must be 2, where a run per matching trigger would give 3.
    Registry->Notify(TCommandTrigger::Selection | TCommandTrigger::ActiveDocument);
    EXPECT_EQ(Registry->RuleRuns() - runsBefore, 2) << "a rule runs once however many of its "
                                                       "triggers changed";
}

// An idle rule has to be polled, which costs time even when nobody works, so the timer must stay
// stopped until the first such rule is added.
TEST_F(CommandRegistryTest, TheIdleTimerRunsOnlyForIdleRules)
{
    Registry->Add(Command(QStringLiteral("actA")));
    EXPECT_FALSE(Registry->IdleTimer()->isActive());
    TCommandSpec idle = Command(QStringLiteral("actB"));
    int runs = 0;
    idle.Enabled = [&runs] { return ++runs > 0; };
    idle.EnabledOn = TCommandTrigger::Idle;
    Registry->Add(idle);
    ASSERT_TRUE(Registry->IdleTimer()->isActive());
    // In milliseconds: the idle rules are polled at most twice a second.
    EXPECT_GE(Registry->IdleTimer()->interval(), 500);
    const int before = Registry->RuleRuns();
    // Fires the signal by name instead of waiting for the interval to pass. The rule of actB ran
    // once in Add, so runs goes from 1 to 2, and actA, which is no idle rule, adds nothing to the
    // total.
    QMetaObject::invokeMethod(Registry->IdleTimer(), "timeout");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Registry->RuleRuns() - before, 1);
}

// Sets four kinds of rule side by side: one on a flag, the default one on the active document, one
// that is never true and one that is always true.
TEST_F(CommandRegistryTest, RulesEnableAndDisableTheirActions)
{
    bool selection = false;
    TCommandSpec copy = Command(QStringLiteral("actCopier"));
    copy.Enabled = [&selection] { return selection; };
    copy.EnabledOn = TCommandTrigger::Selection;
    QAction *copier = Registry->Add(copy);
    TCommandSpec document = Command(QStringLiteral("actDocument"));
    document.Enabled = nullptr; // the default: a document is active
    QAction *onDocument = Registry->Add(document);
    // This goes through Add with a rule that never holds, so it is an ordinary command that stays
    // grey, unlike what AddPlaceholder makes.
    QAction *placeholder = Registry->Add([] {
        TCommandSpec spec = Command(QStringLiteral("EditUndo1"));
        spec.Enabled = CommandNeverEnabled;
        return spec;
    }());
    QAction *always = Registry->Add(Command(QStringLiteral("FileExit1")));

    EXPECT_FALSE(copier->isEnabled());
    EXPECT_FALSE(onDocument->isEnabled());
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_TRUE(always->isEnabled());

    selection = true;
    EXPECT_FALSE(copier->isEnabled()) << "nothing was told yet";
    Registry->Notify(TCommandTrigger::Selection);
    EXPECT_TRUE(copier->isEnabled());

    OpenDocument();
    Registry->Notify(TCommandTrigger::ActiveDocument);
    EXPECT_TRUE(onDocument->isEnabled());
    // No document is active from here on, yet the action stays enabled until the ActiveDocument
    // trigger comes. Whoever changes the document must send that trigger, or the menus show the
    // old state.
    Active = nullptr;
    Registry->Notify(TCommandTrigger::Selection);
    EXPECT_TRUE(onDocument->isEnabled()) << "the default rule waits for the active document";
    Registry->Notify(TCommandTrigger::ActiveDocument);
    EXPECT_FALSE(onDocument->isEnabled());

    // A full refresh must not change the answer of the two constant rules.
    Registry->RefreshAll();
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_TRUE(always->isEnabled());
}

// Here the caller names no triggers: the registry compares the state it is given with the previous
// one and derives them.
TEST_F(CommandRegistryTest, UpdateStateRunsTheRulesOfWhatChanged)
{
    int selectionRuns = 0;
    TCommandSpec copy = Command(QStringLiteral("actCopier"));
    copy.Enabled = [&selectionRuns] { return ++selectionRuns > 0; };
    copy.EnabledOn = TCommandTrigger::Selection;
    Registry->Add(copy);
    TCommandSpec document = Command(QStringLiteral("FileSave1"));
    document.Enabled = nullptr;
    QAction *save = Registry->Add(document);

    OpenDocument();
    // Going from no document to one counts as a change of the selection too, even though nothing
    // is selected. That is why the selection rule, run once by Add, stands at 2 afterwards.
    Registry->UpdateState(CommandStateOf(Active));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(selectionRuns, 2);
    const int before = Registry->RuleRuns();
    Registry->UpdateState(CommandStateOf(Active));
    EXPECT_EQ(Registry->RuleRuns(), before) << "the same state runs no rule";
    Active = nullptr;
    Registry->UpdateState(CommandStateOf(Active));
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(CommandRegistryTest, ACommandTakesThePlaceOfItsPlaceholder)
{
    Registry->AddMenu(QStringLiteral("edition"), {}, QStringLiteral("edition"), u"Edition"_qs);
    auto *bar = new QToolBar(&Window);
    Registry->SetToolBar(1, bar);
    TCommandSpec undo = Command(QStringLiteral("EditUndo1"), QStringLiteral("edition"), 10);
    undo.ToolBar = 1;
    TCommandSpec cut = Command(QStringLiteral("EditCut1"), QStringLiteral("edition"), 20);
    cut.SeparatorBefore = true;
    cut.ToolBar = 1;
    cut.ToolBarOrder = 1;
    int executed = 0;
    cut.Execute = [&executed] { ++executed; };
    QPointer<QAction> standIn = Registry->AddPlaceholder(cut);
    Registry->Add(undo);
    EXPECT_FALSE(standIn->isEnabled());
    standIn->trigger();
    EXPECT_EQ(executed, 0) << "a placeholder does nothing";

    QAction *real = Registry->Add(cut);
    EXPECT_TRUE(standIn.isNull());
    EXPECT_TRUE(real->isEnabled());
    EXPECT_EQ(Registry->Find(QStringLiteral("EditCut1")), real);
    EXPECT_EQ(Entries(Registry->Menu(QStringLiteral("edition"))),
        (QStringList {u"EditUndo1"_qs, u"-"_qs, u"EditCut1"_qs}));
    EXPECT_EQ(Entries(bar), (QStringList {u"EditUndo1"_qs, u"EditCut1"_qs}));
    EXPECT_EQ(Registry->Commands().size(), 2);
}

TEST_F(CommandRegistryTest, MenusPlaceCommandsByPathAndOrder)
{
    // Commands come before and after their menus, in no particular order.
    Registry->Add(Command(QStringLiteral("actTrier"), QStringLiteral("outils/lignes"), 20));
    Registry->AddMenu(QStringLiteral("outils"), {}, QStringLiteral("outils"), u"Outils"_qs);
    Registry->Add(Command(QStringLiteral("actConfiguration"), QStringLiteral("outils"), 100));
    TCommandSpec ascii = Command(QStringLiteral("actAscii"), QStringLiteral("outils"), 10);
    Registry->Add(ascii);
    Registry->AddMenu(QStringLiteral("outils/lignes"), QStringLiteral("outils"),
        QStringLiteral("lignes"), u"Lignes"_qs, 50, true);
    Registry->Add(Command(QStringLiteral("actInverser"), QStringLiteral("outils/lignes"), 10));
    TCommandSpec second = Command(QStringLiteral("actAscii2"), QStringLiteral("outils"), 10);
    second.SeparatorBefore = true;
    Registry->Add(second);
    Registry->AddMenu(QStringLiteral("edition"), {}, QStringLiteral("edition"), u"Edition"_qs);
    Registry->Add(Command(QStringLiteral("actCouper"), QStringLiteral("edition"), 0));

    ASSERT_EQ(Window.menuBar()->actions().size(), 2);
    EXPECT_EQ(Window.menuBar()->actions()[0]->text(), u"Outils");
    EXPECT_EQ(Window.menuBar()->actions()[1]->text(), u"Edition");
    // Orders run 10, 10, 50, 100. The two entries at 10 keep the order in which they were added,
    // and the separators belong to actAscii2 and to the sub-menu, which asked for one before them.
    EXPECT_EQ(Entries(Registry->Menu(QStringLiteral("outils"))),
        (QStringList {u"actAscii"_qs, u"-"_qs, u"actAscii2"_qs, u"-"_qs, u"<Lignes>"_qs,
            u"actConfiguration"_qs}));
    // actTrier was added before its menu or the parent menu existed; it waited and was then placed
    // behind actInverser, 20 after 10.
    EXPECT_EQ(Entries(Registry->Menu(QStringLiteral("outils/lignes"))),
        (QStringList {u"actInverser"_qs, u"actTrier"_qs}));
    EXPECT_EQ(Entries(Registry->Menu(QStringLiteral("edition"))), QStringList {u"actCouper"_qs});
    EXPECT_EQ(Registry->Commands().size(), 6);
    // The list ignores menu positions: actTrier was added first, although it is the last entry of
    // its menu.
    EXPECT_EQ(Registry->Commands().front()->objectName(), u"actTrier") << "registration order";
}

// A sub-menu of the skeleton that no family filled yet is greyed, and so is one holding only
// such sub-menus; the first command in it, however deep, makes the way to it reachable.
TEST_F(CommandRegistryTest, EmptySubMenusAreGreyedUntilACommandComes)
{
    Registry->AddMenu(QStringLiteral("outils"), {}, QStringLiteral("outils"), u"Outils"_qs);
    QMenu *enlever = Registry->AddMenu(QStringLiteral("outils/enlever"), QStringLiteral("outils"),
        QStringLiteral("enlever"), u"Enlever"_qs, 10);
    QMenu *espaces = Registry->AddMenu(QStringLiteral("outils/enlever/espaces"),
        QStringLiteral("outils/enlever"), QStringLiteral("enleverEspaces"), u"Espaces"_qs, 10);
    EXPECT_FALSE(enlever->menuAction()->isEnabled());
    EXPECT_FALSE(espaces->menuAction()->isEnabled());
    EXPECT_TRUE(Registry->Menu(QStringLiteral("outils"))->menuAction()->isEnabled())
        << "a top-level menu is the window's to grey";

    Registry->AddPlaceholder(
        Command(QStringLiteral("actTabs"), QStringLiteral("outils/enlever/espaces"), 10));
    EXPECT_TRUE(espaces->menuAction()->isEnabled());
    EXPECT_TRUE(enlever->menuAction()->isEnabled());
}

TEST_F(CommandRegistryTest, ToolBarsPlaceCommandsByOrder)
{
    auto *bar = new QToolBar(&Window);
    for (const auto &[name, order] :
        {std::pair {"FileSave1", 30}, std::pair {"FileNew1", 10}, std::pair {"FileOpen1", 20}}) {
        TCommandSpec spec = Command(QString::fromLatin1(name));
        spec.ToolBar = 0;
        spec.ToolBarOrder = order;
        Registry->Add(spec);
    }
    // The bar arrives after its commands, which were added as 30, 10, 20, and must receive them
    // sorted. Bar number 0 is a real bar, not a mark for none.
    Registry->SetToolBar(0, bar);
    EXPECT_EQ(Entries(bar), (QStringList {u"FileNew1"_qs, u"FileOpen1"_qs, u"FileSave1"_qs}));
}

TEST_F(CommandRegistryTest, ActionsCarryTheSpecTextsShortcutAndHandler)
{
    // The lookup is asked with the section "Actions" and the command's name, and its answer
    // replaces the caption of the spec.
    SetUiTextLookup([](const QString &section, const QString &key) {
        return section == u"Actions" && key == u"actCopier" ? u"&Copy"_qs : QString();
    });
    int ran = 0;
    TCommandSpec spec = Command(QStringLiteral("actCopier"));
    spec.Caption = QStringLiteral("&Copier");
    spec.Shortcut = QKeySequence(Qt::CTRL | Qt::Key_C);
    spec.Execute = [&ran] { ++ran; };
    QAction *action = Registry->Add(spec);
    EXPECT_EQ(action->parent(), &Window);
    EXPECT_EQ(action->objectName(), u"actCopier");
    EXPECT_EQ(action->text(), u"&Copy");
    // The tool tip drops the ampersand that marks the mnemonic in the text.
    EXPECT_EQ(action->toolTip(), u"Copy");
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Registry->Find(QStringLiteral("actCopier")), action);
    // Find distinguishes upper and lower case, unlike the shortcut section of the settings file.
    EXPECT_EQ(Registry->Find(QStringLiteral("actcopier")), nullptr);
    action->trigger();
    EXPECT_EQ(ran, 1);

    TCommandSpec hinted = Command(QStringLiteral("actColler"));
    hinted.Hint = QStringLiteral("Colle le presse-papier");
    EXPECT_EQ(Registry->Add(hinted)->statusTip(), u"Colle le presse-papier");

    QStringList shown;
    // The failing handler throws inside trigger(). Qt does not support exceptions passing through
    // its signal delivery, so the message must reach this reporter instead.
    SetExceptionReporter([&shown](const QString &message, QWidget *) { shown << message; });
    TCommandSpec failing = Command(QStringLiteral("actEchec"));
    failing.Execute = [] { throw std::runtime_error("perdu"); };
    Registry->Add(failing)->trigger();
    EXPECT_EQ(shown, QStringList {u"perdu"_qs}) << "a failure is shown, not thrown";
}

TEST_F(CommandRegistryTest, ShortcutSectionAppliesToRegisteredCommands)
{
    TCommandSpec save = Command(QStringLiteral("FileSave1"));
    save.Shortcut = QKeySequence(Qt::CTRL | Qt::Key_S);
    Registry->Add(save);
    TCommandSpec copy = Command(QStringLiteral("actCopier"));
    copy.Shortcut = QKeySequence(Qt::CTRL | Qt::Key_C);
    Registry->Add(copy);
    Registry->Add(Command(QStringLiteral("actColler")));

    const QString path = TempFile(QStringLiteral("korvex.ini"));
    WriteFileBytes(path, "[RACCOURCIS]\r\nfilesave1=F2\r\nactColler=Ctrl+Maj+V\r\n");
    TSettingsFile settings(path);
    // The result counts the commands that received a key from the file. "filesave1" matches
    // FileSave1 despite its case, actColler gets a first shortcut with "Maj" read as Shift, and
    // actCopier has no line, hence 2.
    EXPECT_EQ(ApplyShortcutSection(settings, Registry->Commands()), 2);
    EXPECT_EQ(Registry->Find(QStringLiteral("FileSave1"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(
        Registry->Find(QStringLiteral("actCopier"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C))
        << "a command without a key keeps its default";
    EXPECT_EQ(Registry->Find(QStringLiteral("actColler"))->shortcut(),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
}

} // namespace

namespace {

TEST(CommandStateTest, ChangesAreWhatDiffers)
{
    // Just the addresses of these two matter, as two different documents; their values are not
    // used.
    int a = 0, b = 0;
    const TCommandState base {&a, 0, 4, 0, 1};
    const TCommandState selected {&a, 0, 4, 2, 1};
    struct TCase
    {
        const char *Label;
        TCommandState Now;
        TCommandTriggers Expected;
    };
    // The numbers after the document are the page, the caret, the length of the selection and the
    // bookmarks. Another document reports all four triggers even when its numbers equal the old
    // ones, since the rules would be reading different content.
    const TCase cases[] = {
        {"same", base, {}},
        {"caret moved, nothing selected", {&a, 0, 5, 0, 1}, {}},
        {"selection made", {&a, 0, 4, 3, 1}, TCommandTrigger::Selection},
        {"hex page", {&a, 1, 4, 0, 1}, TCommandTrigger::Page},
        {"a bookmark more", {&a, 0, 4, 0, 2}, TCommandTrigger::Marks},
        {"another document", {&b, 0, 4, 0, 1},
            TCommandTrigger::ActiveDocument | TCommandTrigger::Page | TCommandTrigger::Selection
                | TCommandTrigger::Marks},
        {"none", {},
            TCommandTrigger::ActiveDocument | TCommandTrigger::Page | TCommandTrigger::Selection
                | TCommandTrigger::Marks},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Now.ChangesFrom(base), c.Expected);
    }
    // The caret goes from 4 to 5 as in the second case above, but here 2 characters are selected,
    // so the selection now covers other text and its rules must run.
    EXPECT_EQ((TCommandState {&a, 0, 5, 2, 1}.ChangesFrom(selected)), TCommandTrigger::Selection)
        << "a selection moved";
    EXPECT_EQ((TCommandState {&a, 0, 4, 2, 1}.ChangesFrom(selected)), TCommandTriggers {});
}

} // namespace
