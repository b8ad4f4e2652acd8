// The code explorer: the refresh delay typed by the user, the search box over the tree, the tree
// written to a file, and the panel bound to the active document inside the main window.

#include "app/commands/commandregistry.h"
#include "engine/services/tree/syntaxtreeview.h"
#include "panels/navigator/navigator.h"
#include "panels/panelcommands.h"
#include "support/mainformtest.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

// Tests the code explorer at three levels: the parsing of a typed delay, the panel alone over a
// tree built by hand, and the panel docked in a main window. In the panel tests, hooks replace the
// message and input dialogs, so a menu action or a search runs to its end without a user. In the
// window tests, the command that shows or hides the panel also binds its tree to the active
// document's editor or unbinds it. The settings file has to be written before the window is built,
// because the delay is taken from it.
TEST(NavigatorDelay, AnythingButAWholeNumberFromZeroGives500)
{
    // Surrounding blanks are accepted, but a sign is refused even before a valid number, and so
    // are trailing letters. The last text is all digits, yet too large for a 32-bit int, so it
    // also gives 500.
    const struct
    {
        const char *Text;
        int Delay;
    } cases[] = {
        {"0", 0},
        {"250", 250},
        {" 42 ", 42},
        {"", 500},
        {"abc", 500},
        {"-5", 500},
        {"+5", 500},
        {"1.5", 500},
        {"12ms", 500},
        {"99999999999", 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(navigator::DelaiRafraichissement(QString::fromLatin1(c.Text)), c.Delay);
    }
}

// Runs the panel with no main window and no document, so the tree holds just the nodes added here
// and messages are collected in a list.
class NavigatorPanel : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        Panel = std::make_unique<TfNavigateur>();
        Panel->ShowMessage = [this](const QString &Text) { Messages << Text; };
        Panel->resize(300, 400);
        Panel->show();
        // A tree as the analysis would make it.
        auto *functions
            = new QTreeWidgetItem(Panel->SyntaxTreeView1(), {QStringLiteral("Fonctions")});
        // "main" is put before "lire_fichier" on purpose for the sorting test: only a real sort
        // can bring "lire_fichier" to the front. Each item belongs to its parent, and the tree
        // frees them all.
        new QTreeWidgetItem(functions, {QStringLiteral("main")});
        new QTreeWidgetItem(functions, {QStringLiteral("lire_fichier")});
        new QTreeWidgetItem(Panel->SyntaxTreeView1(), {QStringLiteral("Types")});
    }
    void TearDown() override
    {
        Panel.reset();
        TempDirTest::TearDown();
    }
    std::unique_ptr<TfNavigateur> Panel;
    QStringList Messages;
};

TEST_F(NavigatorPanel, TheSearchBoxFindsTheNextNodeOrSaysNotFound)
{
    // The text is only the end of "lire_fichier", so the search has to match inside a node's
    // caption and reach below the top level.
    Panel->ButtonedEdit1()->setText(QStringLiteral("fichier"));
    Panel->Rechercher();
    ASSERT_TRUE(Panel->SyntaxTreeView1()->currentItem());
    EXPECT_EQ(Panel->SyntaxTreeView1()->currentItem()->text(0), QStringLiteral("lire_fichier"));
    EXPECT_TRUE(Messages.isEmpty());

    Panel->ButtonedEdit1()->setText(QStringLiteral("absent"));
    // Enter released in the box searches as its button does.
    QTest::keyClick(Panel->ButtonedEdit1(), Qt::Key_Return);
    // The list must hold exactly one message: keyClick sends both a press and a release, and the
    // pair may start only one search.
    EXPECT_EQ(Messages, QStringList {QStringLiteral("Non trouvé.")});
}

TEST_F(NavigatorPanel, TheTreeIsWrittenOneLineANodeWithItsDepthInTabs)
{
    const QString path = TempFile(QStringLiteral("tree.txt"));
    QString error;
    ASSERT_TRUE(Panel->EnregistrerArborescence(path, error)) << qPrintable(error);
    EXPECT_EQ(
        korvex::test::ReadFileBytes(path), "Fonctions\r\n\tmain\r\n\tlire_fichier\r\nTypes\r\n");
    // A folder that is not there: the writer says why.
    EXPECT_FALSE(
        Panel->EnregistrerArborescence(TempPath() + QStringLiteral("/missing/x/t.txt"), error));
}

TEST_F(NavigatorPanel, TheMenuSetsTheDelaySortingAndSynchronisation)
{
    // Captured by reference, so changing it between two triggers changes what the simulated user
    // types. The hook's true result stands for an accepted dialog.
    QString typed = QStringLiteral("abc");
    Panel->AskText = [&typed](const QString &, const QString &Prompt, QString &Value) {
        EXPECT_EQ(
            Prompt, QStringLiteral("Délai de rafraîchissement de la synchronisation (en ms):"));
        Value = typed;
        return true;
    };
    // Finds an entry by its visible text and gives null when there is none, which is why the
    // result is asserted before it is triggered.
    const auto menuItem = [this](const QString &Text) -> QAction * {
        for (QAction *action : Panel->PopupMenu3()->actions())
            if (action->text() == Text)
                return action;
        return nullptr;
    };
    QAction *delay = menuItem(QStringLiteral("Délai de rafraîchissement"));
    ASSERT_TRUE(delay);
    delay->trigger();
    // The typed text goes through the same rule as DelaiRafraichissement: "abc" is accepted by the
    // dialog but sets 500, while "120" is taken as it stands.
    EXPECT_EQ(Panel->SyntaxTreeView1()->UpdateDelay(), 500);
    typed = QStringLiteral("120");
    delay->trigger();
    EXPECT_EQ(Panel->SyntaxTreeView1()->UpdateDelay(), 120);

    EXPECT_TRUE(Panel->Synchroniser()->isChecked());
    EXPECT_TRUE(Panel->SyntaxTreeView1()->AutoSynchronize());
    Panel->Synchroniser()->trigger();
    EXPECT_FALSE(Panel->SyntaxTreeView1()->AutoSynchronize());

    EXPECT_FALSE(Panel->Trier()->isChecked());
    Panel->Trier()->trigger();
    EXPECT_EQ(Panel->SyntaxTreeView1()->SortType(), TCustomSyntaxTreeView::stText);
    // "Fonctions" still comes first at the top level, since F precedes T, and within it
    // "lire_fichier" now precedes "main".
    EXPECT_EQ(Panel->SyntaxTreeView1()->topLevelItem(0)->child(0)->text(0),
        QStringLiteral("lire_fichier"));
}

class NavigatorWindow : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        // Must come before SettingsFilePath() is called and the window is built, so that both use
        // the test's own data folder.
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        // The delay of 250 differs from the fallback of 500, so finding it in the tree later
        // proves that the setting was read.
        korvex::test::WriteFileBytes(SettingsFilePath(),
            "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\ndelaiRefreshExp=250\r\n");
        Form = std::make_unique<TMainForm>(QStringList {}, nullptr, nullptr,
            [](TCommandRegistry &Registry) { InstallPanels(Registry); });
        Form->resize(1000, 700);
        Form->show();
        // The panel belongs to the dock's window; this pointer is only borrowed and is dangling
        // once Form is reset.
        Panel = qobject_cast<TfNavigateur *>(Form->Dock(TMainForm::dkNavigateur)->widget());
    }
    void TearDown() override
    {
        Form.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    // Writes a small C file and opens it through the window, returning whichever child is active
    // afterwards. Callers compare the pointers to make sure that a second document was really
    // created.
    TMDIChild *Open(const QString &Name)
    {
        const QString path = TempFile(QStringLiteral("files/") + Name);
        korvex::test::WriteFileBytes(path, "int main(void)\n{\n    return 0;\n}\n");
        Form->CreateMDIChild(path);
        return Form->ActiveChild();
    }

    std::unique_ptr<TMainForm> Form;
    TfNavigateur *Panel = nullptr;

private:
    QByteArray FOldData;
};

TEST_F(NavigatorWindow, ShownItFollowsTheActiveDocument)
{
    ASSERT_TRUE(Panel);
    TMDIChild *first = Open(QStringLiteral("first.c"));
    ASSERT_TRUE(first);
    EXPECT_EQ(Panel->SyntaxTreeView1()->SyntaxMemo(), nullptr); // hidden: bound to nothing

    QAction *command = Form->Commands().Find(QStringLiteral("actExplorateurCode"));
    ASSERT_TRUE(command);
    command->trigger();
    ASSERT_TRUE(Panel->isVisible());
    EXPECT_TRUE(command->isChecked());
    EXPECT_EQ(Panel->SyntaxTreeView1()->SyntaxMemo(), first->Editeur());
    // The setting's delay, read when it first shows.
    EXPECT_EQ(Panel->SyntaxTreeView1()->UpdateDelay(), 250);

    TMDIChild *second = Open(QStringLiteral("second.c"));
    ASSERT_NE(second, first);
    EXPECT_EQ(Panel->SyntaxTreeView1()->SyntaxMemo(), second->Editeur());

    command->trigger();
    EXPECT_FALSE(command->isChecked());
    // Hiding the panel unbinds the tree although second.c is still open and active.
    EXPECT_EQ(Panel->SyntaxTreeView1()->SyntaxMemo(), nullptr);
}

} // namespace
