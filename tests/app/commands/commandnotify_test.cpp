// The main window tells its commands what changed, and only that: a key typed that changes
// neither the document, its page, its selection, its marks nor the clipboard runs no rule.

#include "app/commands/commandregistry.h"
#include "app/mainwindow/mainform.h"

#include "documents/window/mdichild.h"
#include "support/mainformtest.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

namespace {

class CommandNotifyTest : public korvex::test::MainFormTest
{
protected:
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // A command whose rule counts its runs, run on Triggers.
    int &Probe(const QString &Name, TCommandTriggers Triggers)
    {
        TCommandSpec spec;
        spec.Name = Name;
        spec.Caption = Name;
        int &runs = FRuns[Name];
        spec.Enabled = [&runs] { return ++runs > 0; };
        spec.EnabledOn = Triggers;
        Form->Commands().Add(spec);
        return runs;
    }

private:
    std::map<QString, int> FRuns;
};

TEST_F(CommandNotifyTest, TypingThatChangesNothingTheRulesReadRunsNoRule)
{
    TMDIChild *child = Open(QStringLiteral("a.txt"), "abc\ndef\n");
    ASSERT_TRUE(child);
    TSyntaxMemo *editor = child->Editeur();
    editor->setFocus();
    int &selection = Probe(QStringLiteral("actProbeSelection"), TCommandTrigger::Selection);
    int &clipboard = Probe(QStringLiteral("actProbeClipboard"), TCommandTrigger::Clipboard);
    // The first key settles the caret the opening left.
    QTest::keyClick(editor, Qt::Key_X);
    Settle();

    const int before = Form->Commands().RuleRuns();
    for (const Qt::Key key : {Qt::Key_Y, Qt::Key_Z, Qt::Key_End, Qt::Key_Left})
        QTest::keyClick(editor, key);
    Settle();
    EXPECT_EQ(Form->Commands().RuleRuns(), before) << "typing and moving the caret run no rule";

    const int selected = selection;
    QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(selection, selected + 1) << "a selection made runs the selection rules once";
    const int others = Form->Commands().RuleRuns() - before - 1;
    EXPECT_EQ(others, 0) << "and no other rule";

    const int copied = clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("presse-papier"));
    Settle();
    EXPECT_EQ(clipboard, copied + 1);
}

TEST_F(CommandNotifyTest, TheHexPageRunsThePageRules)
{
    TMDIChild *child = Open(QStringLiteral("c.txt"), "abc");
    ASSERT_TRUE(child);
    int &page = Probe(QStringLiteral("actProbePage"), TCommandTrigger::Page);
    int &selection = Probe(QStringLiteral("actProbeSelection"), TCommandTrigger::Selection);
    const int before = page;
    Q_EMIT child->AdvOfficeTabSet1Click(1);
    Settle();
    ASSERT_EQ(child->AdvOfficePager1()->currentIndex(), 1);
    EXPECT_EQ(page, before + 1);
    EXPECT_EQ(selection, 1) << "only the page changed";
}

TEST_F(CommandNotifyTest, TheDocumentCommandsFollowTheActiveDocument)
{
    QAction *save = Form->Commands().Find(QStringLiteral("FileSave1"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(Open(QStringLiteral("b.txt"), "b"));
    EXPECT_TRUE(save->isEnabled());
    Form->Commands().Find(QStringLiteral("actCloseAll"))->trigger();
    Settle();
    EXPECT_FALSE(Form->ActiveChild());
    EXPECT_FALSE(save->isEnabled());
}

// Every command of the window is a registered one: the shortcut page, [RACCOURCIS] and the
// conflict report read the registry, so a command made outside it would miss them all.
TEST_F(CommandNotifyTest, EveryNamedCommandOfTheWindowIsRegistered)
{
    QStringList missing;
    for (QAction *action : Form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (!action->objectName().isEmpty() && !action->menu()
            && Form->Commands().Find(action->objectName()) != action)
            missing << action->objectName();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    EXPECT_GT(Form->Commands().Commands().size(), 60);
}

} // namespace
