#include "app/frame/commandicons.h"

#include "support/mainformtest.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// A desktop without an icon theme: the pictures must come from the project's own copies.
class CommandIconsTest : public korvex::test::MainFormTest
{
protected:
    void SetUp() override
    {
        FThemePaths = QIcon::themeSearchPaths();
        FTheme = QIcon::themeName();
        QIcon::setThemeSearchPaths({QStringLiteral("/nonexistent/icons")});
        QIcon::setThemeName(QStringLiteral("none"));
        MainFormTest::SetUp();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        QIcon::setThemeSearchPaths(FThemePaths);
        QIcon::setThemeName(FTheme);
    }

private:
    QStringList FThemePaths;
    QString FTheme;
};

// The window shows the program's own icon, never Qt's; every tool bar button is a picture (its
// caption in its tip), and the menus show the same pictures.
TEST_F(CommandIconsTest, WindowToolBarsAndMenusShowPicturesWithoutATheme)
{
    const QIcon program = ProgramIcon();
    ASSERT_FALSE(program.isNull());
    EXPECT_EQ(program.availableSizes().size(), 8);
    EXPECT_EQ(Form->windowIcon().availableSizes(), program.availableSizes());
    EXPECT_EQ(Form->windowIcon().pixmap(32, 32).toImage(), program.pixmap(32, 32).toImage());

    int buttons = 0;
    for (QToolBar *bar : Form->findChildren<QToolBar *>()) {
        if (!bar->objectName().startsWith(QStringLiteral("AdvDockPanel")))
            continue;
        for (QAction *action : bar->actions()) {
            // The zoom box's own buttons and fields are widgets, not commands.
            if (action->isSeparator() || qobject_cast<QWidgetAction *>(action))
                continue;
            SCOPED_TRACE(action->objectName().toStdString());
            ++buttons;
            EXPECT_FALSE(CommandIconName(action->objectName()).isEmpty());
            EXPECT_FALSE(action->icon().isNull());
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
            EXPECT_FALSE(action->toolTip().isEmpty());
        }
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    EXPECT_GE(buttons, 12);

    // A command of the menus only, its picture in its menu.
    QAction *saveAs = Form->findChild<QAction *>(QStringLiteral("FileSaveAs1"));
    ASSERT_TRUE(saveAs);
    EXPECT_FALSE(saveAs->icon().isNull());
    EXPECT_TRUE(TMainForm::MenuHolding(saveAs));

    // Every picture named in the table is shipped.
    for (QAction *action : Form->findChildren<QAction *>()) {
        const QString name = CommandIconName(action->objectName());
        if (!name.isEmpty()) {
            EXPECT_FALSE(CommandIcon(name).isNull()) << name.toStdString();
        }
    }
    EXPECT_TRUE(CommandIcon(QStringLiteral("no-such-picture")).isNull());
}

// Qt's logo shows nowhere: the application's windows and the style's window-menu picture (in a
// maximised document's corner of the menu bar) are the program's icon.
TEST(ProgramIcon, ReplacesQtsLogoInTheApplication)
{
    InstallProgramIcon();
    const QImage program = ProgramIcon().pixmap(16, 16).toImage();
    EXPECT_EQ(QApplication::windowIcon().pixmap(16, 16).toImage(), program);
    EXPECT_EQ(
        QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(16, 16).toImage(),
        program);
    InstallProgramIcon(); // once is enough
    EXPECT_FALSE(QApplication::style()->standardIcon(QStyle::SP_FileIcon).isNull());
}

} // namespace
