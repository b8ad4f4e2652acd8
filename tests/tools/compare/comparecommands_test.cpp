#include "tools/compare/comparecommands.h"

#include "app/commands/commandregistry.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <gtest/gtest.h>

// A comparison window nobody can reach is no feature: the command is offered with no document
// open, since the window opens its files itself.
TEST(CompareCommands, ComparateurInOutilsEnabledWithoutDocuments)
{
    QMainWindow window;
    TCommandRegistry registry(window, {});
    registry.AddMenu(u"outils"_qs, {}, u"outils"_qs, u"Outils"_qs);
    InstallCompareCommands(registry);
    QAction *action = registry.Find(u"actComparer"_qs);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"Comparateur..."_qs);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(registry.Menu(u"outils"_qs)->actions().contains(action));
}
