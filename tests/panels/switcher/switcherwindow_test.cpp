// The action list over the main window's own commands: the entry of FileNew1 and what choosing
// it does.

#include "app/commands/commandregistry.h"
#include "panels/switcher/switcher.h"
#include "support/mainformtest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

class ActionListWindowTest : public korvex::test::MainFormTest
{
};

TEST_F(ActionListWindowTest, NouveauReadsItsShortcutAndMakesAnUntitledDocument)
{
    TfListeActions list(Form->Commands().Commands());
    QStringList texts;
    for (QListWidgetItem *item : list.Shown())
        texts << item->text();
    // An entry is the command's caption without its ampersand, then a tab and the shortcut in
    // brackets.
    EXPECT_TRUE(texts.contains(QStringLiteral("Nouveau\t(Ctrl+N)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Propriétés..."))); // "&Propriétés..."
    list.show();
    QTest::keyClicks(list.SearchEdit(), QStringLiteral("Nouveau"));
    // Return makes the row left by the typed filter the chosen one, which the next line compares
    // with the registered command itself.
    QTest::keyClick(list.SearchEdit(), Qt::Key_Return);
    ASSERT_EQ(list.Chosen(), Form->Commands().Find(QStringLiteral("FileNew1")));
    EXPECT_EQ(list.libAction(), QStringLiteral("Nouveau"));

    // Counted right before trigger(), so the difference of one comes from the command alone and
    // not from anything done in the list.
    const int before = int(Form->DocumentWindows().size());
    list.Chosen()->trigger();
    EXPECT_EQ(int(Form->DocumentWindows().size()), before + 1);
    ASSERT_TRUE(Form->ActiveChild());
    EXPECT_TRUE(Form->ActiveChild()->IsNewFile());
}

} // namespace
