/*
 * Builds the main window with its command families installed and checks the result as a whole:
 * shortcuts, captions, menu places and conflict report. Each test first writes a settings file in
 * a temporary folder, then constructs TMainForm with InstallFamilies, then looks commands up by
 * name in the form's registry. The settings must be on disk before the form is constructed, since
 * the shortcuts they give are expected as soon as it exists. The window is never shown; its
 * actions and menus are inspected directly.
 */
#include "program/assembly.h"

#include "app/commands/commandregistry.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "app/settings/shortcuttext.h"
#include "platform/gui/shortcut.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Adds a private XDG_DATA_HOME to the private configuration folder of the base fixture, so that a
// form built by a test finds neither the user's data nor that of another test.
class AssemblyTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // The base must run first, because TempFile needs the folder it creates.
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        // TempFile creates the parent folders of a path but not its last part, so the data folder
        // itself is made here.
        QDir().mkpath(TempFile("data"));
    }
    void TearDown() override
    {
        // The variable is put back before the base deletes the folder it points into.
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }

private:
    QByteArray FOldData;
};

// The families install while the window is built: their commands take the settings'
// shortcuts and the language's texts like the window's own, and share its conflict report.
TEST_F(AssemblyTest, FamiliesCommandsTakeTheSettingsLikeTheWindowsOwn)
{
    // Two commands are given the same key on purpose, so that one known conflict has to come out
    // of the report below.
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\n[RACCOURCIS]\r\nactEvaluerExpression=Ctrl+Maj+F12\r\n"
        "actConfiguration=Ctrl+Maj+F12\r\n");
    // The last argument is the installer that adds the families while the form is being
    // constructed. A command installed this way must be findable as soon as the constructor
    // returns.
    TMainForm form({}, nullptr, nullptr, InstallFamilies);
    QAction *expression = form.Commands().Find(QStringLiteral("actEvaluerExpression"));
    ASSERT_TRUE(expression);
    EXPECT_TRUE(expression->isEnabled());
    // Reading the shortcut back through the settings' own text form shows that Ctrl+Maj+F12 was
    // understood as written.
    EXPECT_EQ(KeySequenceToSettingsText(expression->shortcut()), u"Ctrl+Maj+F12");
    // Comparing the whole list also shows that no other conflict is reported. A report line is the
    // key, a colon, then the command names separated by commas; the menu test below relies on this
    // form when it looks for a name followed by a comma or standing last after a space.
    EXPECT_EQ(form.ShortcutConflicts(),
        QStringList {u"Ctrl+Maj+F12 : actConfiguration, actEvaluerExpression"_qs});
    // The path names a menu and then a sub-menu inside it, separated by a slash.
    QMenu *tools = form.Commands().Menu(QStringLiteral("outils/outilsInternes"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->actions().contains(expression));
    EXPECT_EQ(expression->text(), QStringLiteral("Evaluer une expression"))
        << "the language file's caption for it";
}

// Every action a menu of the bar lists, sub-menus included.
void CollectMenuActions(const QList<QAction *> &Actions, QSet<const QAction *> &Into)
{
    for (QAction *action : Actions) {
        // The action that opens a sub-menu is recorded too, beside the entries inside it. The set
        // keeps one copy of an action that several menus list.
        Into.insert(action);
        if (QMenu *sub = action->menu())
            CollectMenuActions(sub->actions(), Into);
    }
}

// The editing commands (clipboard and engine actions, line and character tools, wrappers and
// the comment line): each is listed in a menu of the bar and has its default key.
TEST_F(AssemblyTest, EditingCommandsHaveAMenuPlaceAndTheirKeys)
{
    WriteFileBytes(SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\n");
    // These two keys are built from their virtual key code and converted, so they follow the same
    // path as a TShortCut default. The others are written as Qt texts.
    const QKeySequence comment = ToKeySequence(ShortCut(VK_OEM_2, scCtrl));
    const QKeySequence uncomment = ToKeySequence(ShortCut(VK_OEM_2, scCtrl | scShift));
    struct TCase
    {
        const char *Name;
        QKeySequence Key; // the default key; empty when the command has none
    };
    // An empty sequence equals the shortcut of an action that has none, so rows without a key also
    // fail if one is added by accident.
    const QKeySequence none;
    // The names are lookup keys and must match the registered ones letter for letter, unusual
    // spellings and capitals included. Changing one here without the registration makes the lookup
    // fail.
    const TCase cases[] = {
        // Clipboard, undo and the engine actions.
        {"ecClear1", QKeySequence(u"Del"_qs)},
        {"ecCopyAsRTF1", none},
        {"ecSearchNext1", none},
        {"ecSearchPrior1", QKeySequence(u"Shift+F3"_qs)},
        {"ecIncrementalSearch1", QKeySequence(u"Ctrl+E"_qs)},
        {"ecSearchFirst1", none},
        {"ecSearchLast1", none},
        {"ecFindCurrentWordNextAction1", QKeySequence(u"Ctrl+Shift+Down"_qs)},
        {"ecFindCurrentWordPriorAction1", QKeySequence(u"Ctrl+Shift+Up"_qs)},
        {"ecReplace1", none},
        {"ecIndent1", QKeySequence(u"Ctrl+Shift+I"_qs)},
        {"ecUnindent1", QKeySequence(u"Ctrl+Shift+U"_qs)},
        {"ecCommentLines1", comment},
        {"ecUnCommentLines1", uncomment},
        {"ecPrintAction1", none},
        {"ecPreviewAction1", none},
        {"ecPageSetupAction1", none},
        {"actCopier", QKeySequence(u"Ctrl+C"_qs)},
        {"actCouper", QKeySequence(u"Ctrl+X"_qs)},
        {"actColler", QKeySequence(u"Ctrl+V"_qs)},
        {"actCollerEtIndenter", QKeySequence(u"Ctrl+Shift+V"_qs)},
        {"actCollerSansDeplacerCurseur", QKeySequence(u"Ctrl+Alt+V"_qs)},
        {"actCollerNouveauFichier", none},
        {"actCopierAjout", none},
        {"actCollerHistorique", none},
        {"actCopyCurrentWord", QKeySequence(u"Ctrl+W"_qs)},
        {"actCopyMarkLg", none},
        {"actCutMarkLg", none},
        {"actCopierReseau", none},
        {"actCouperReseau", none},
        {"actCollerReseau", none},
        {"actAnnuler", QKeySequence(u"Ctrl+Z"_qs)},
        {"actRedo", QKeySequence(u"Ctrl+Y"_qs)},
        // Line and character tools.
        {"actMajuscule", none},
        {"actMinsucule", none},
        {"actInverserCasse", none},
        {"actCapitaliser", none},
        {"actInverserChaine", none},
        {"actSupprAccents", none},
        {"actSupprEspacesDebut", none},
        {"actSupprEspacesFin", none},
        {"actSupprEspacesRedondants", none},
        {"actSupprEspacesTous", none},
        {"actTab2Spaces", none},
        {"actSpaces2Tab", none},
        {"actSupprLignesVidesRedondantes", none},
        {"actSupprLignesVidesToutes", none},
        {"ActAjouterLigneVide", none},
        {"actSupprDoublon", none},
        {"actTaillerLg", none},
        {"actPurger", none},
        {"actRegrouperLignesSel", QKeySequence(u"Ctrl+Shift+L"_qs)},
        {"actAligner", none},
        {"actNbLignes", none},
        // Wrappers, the comment line and the tag.
        {"actAccolade", none},
        {"actAccoladeLigne", none},
        {"actCrochet", none},
        {"actCrochetLigne", none},
        {"actParenthese", none},
        {"actParentheseLigne", none},
        {"actGuillemet", none},
        {"actGuillemetLigne", none},
        {"actSimpleQuote", none},
        {"actSimpleQuoteLigne", none},
        {"actAddCommentLine", none},
        {"actTransformerTag", none},
        // The outside programs.
        {"actEtendreEmmet", QKeySequence(u"Ctrl+Shift+E"_qs)},
        {"actExecuterMacroPHP", none},
        {"actConfTidy", none},
        {"idydefaultconfiguration2", none},
        {"idyattributestolowercase2", none},
    };
    TMainForm form({}, nullptr, nullptr, InstallFamilies);
    QSet<const QAction *> inMenus;
    // Collected once before the loop, so each command then needs a set lookup and not another walk
    // through the menu tree.
    CollectMenuActions(form.menuBar()->actions(), inMenus);
    for (const TCase &c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        SCOPED_TRACE(name.toStdString());
        QAction *action = form.Commands().Find(name);
        // A missing command ends the test here, because the checks that follow dereference the
        // action.
        ASSERT_TRUE(action) << "not registered";
        EXPECT_EQ(action->shortcut(), c.Key);
        // Identity is compared, not the name: the menu must hold the very action the registry
        // returns.
        EXPECT_TRUE(inMenus.contains(action)) << "in no menu of the bar";
        EXPECT_FALSE(action->text().isEmpty());
    }
    // No other command of the window takes their keys.
    for (const QString &conflict : form.ShortcutConflicts())
        for (const TCase &c : cases)
            EXPECT_FALSE(conflict.contains(QString::fromLatin1(c.Name) + u',')
                || conflict.endsWith(u' ' + QString::fromLatin1(c.Name)))
                << conflict.toStdString();
    // Only the tag command waits for the expansion command; the rest have their work.
    for (const TCase &c : cases) {
        // The spec is the registered description of the command, apart from its QAction. An action
        // may have a caption, a key and a menu place and still do nothing, which is why Execute is
        // checked separately.
        const TCommandSpec *spec = form.Commands().Spec(QString::fromLatin1(c.Name));
        ASSERT_TRUE(spec);
        // The trace of the earlier loop has ended, so the message carries the name itself.
        EXPECT_TRUE(spec->Execute) << c.Name << " has no work";
    }
}

} // namespace
