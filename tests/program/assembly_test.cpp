#include "program/assembly.h"

#include "app/commands/commandregistry.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "app/settings/shortcuttext.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class AssemblyTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
    }
    void TearDown() override
    {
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
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\n[RACCOURCIS]\r\nactEvaluerExpression=Ctrl+Maj+E\r\n"
        "actConfiguration=Ctrl+Maj+E\r\n");
    TMainForm form({}, nullptr, nullptr, InstallFamilies);
    QAction *expression = form.Commands().Find(QStringLiteral("actEvaluerExpression"));
    ASSERT_TRUE(expression);
    EXPECT_TRUE(expression->isEnabled());
    EXPECT_EQ(KeySequenceToSettingsText(expression->shortcut()), u"Ctrl+Maj+E");
    EXPECT_EQ(form.ShortcutConflicts(),
        QStringList {u"Ctrl+Maj+E : actConfiguration, actEvaluerExpression"_qs});
    QMenu *tools = form.Commands().Menu(QStringLiteral("outils"));
    ASSERT_TRUE(tools);
    EXPECT_TRUE(tools->actions().contains(expression));
    EXPECT_EQ(expression->text(), QStringLiteral("Evaluer une expression"))
        << "the language file's caption for it";
}

} // namespace
