// The help and web commands: which addresses they open, and the commands in the Help menu.

#include "panels/small/weblinks.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class WebLinksTest : public korvex::test::TempDirTest
{
protected:
    // Writes a file without asking for the executable bit, unlike TempExecutable, and returns its
    // full path. The default content makes do for a page.
    QString PlainFile(const QString &Name, const QByteArray &Content = "<html></html>")
    {
        const QString path = TempFile(Name);
        korvex::test::WriteFileBytes(path, Content);
        return path;
    }
};

// The address is judged by its scheme and, for a local file, by what the file is. A refusal is an
// empty QUrl, which compares as an empty text.
TEST_F(WebLinksTest, OnlyWebPagesAndPlainFilesOpen)
{
    const QString page = PlainFile("aide/index.html");
    // Not executable itself, but its Exec line names a program that the desktop would start.
    const QString desktop = PlainFile("lanceur.desktop", "[Desktop Entry]\nExec=xterm\n");
    const QString script = TempExecutable("outil.sh", "#!/bin/sh\nexit 0\n");
    // A shell script without the executable bit still runs when the desktop opens it.
    const QString shell = PlainFile("outil2.sh", "#!/bin/sh\nexit 0\n");
    // The name ends like a page while the target is the script, so the name alone must not decide.
    const QString link = TempFile("lien.html");
    ASSERT_TRUE(QFile::link(script, link));
    // Blanks around an address are dropped and its scheme put in lower case. "http:aide" has the
    // right scheme but no host. The page gives the same file address whether it is passed as a
    // path or as a URL.
    const struct
    {
        QString Address;
        QString Opened; // empty: refused
    } cases[] = {
        {"https://korvex.org/aide/", "https://korvex.org/aide/"},
        {"  HTTP://korvex.org/forum/ ", "http://korvex.org/forum/"},
        {"http:aide", ""},
        {"ftp://korvex.org/aide", ""},
        {"javascript:alert(1)", ""},
        {"", ""},
        {"aide/index.html", ""}, // relative: depends on where the program runs
        {page, QUrl::fromLocalFile(page).toString()},
        {QUrl::fromLocalFile(page).toString(), QUrl::fromLocalFile(page).toString()},
        {TempFile("absent.html"), ""},
        {TempPath(), ""},
        {desktop, ""},
        {script, ""},
        {QUrl::fromLocalFile(script).toString(), ""},
        {shell, ""},
        {link, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebAddressToOpen(c.Address).toString(), c.Opened) << c.Address.toStdString();
}

TEST_F(WebLinksTest, CommandsOpenTheirAddressesFromTheHelpMenu)
{
    SetUiTextLookup({});
    QMainWindow window;
    TConfig config;
    config.aideEnLigne = QStringLiteral("https://exemple.org/aide/");
    TCommandContext context;
    context.Window = &window;
    // Hands out the live settings, so a change made after the commands are installed counts at the
    // next trigger. config has to outlive the registry.
    context.Settings = [&config] { return &config; };
    TCommandRegistry registry(window, std::move(context));
    registry.AddMenu(QStringLiteral("aide"), {}, QStringLiteral("aide"), QStringLiteral("Aide"));
    QList<QUrl> opened;
    // The opener is passed in: here it notes the address, so no browser starts.
    InstallWebCommands(registry, [&opened](const QUrl &Url) { opened << Url; });

    QAction *help = registry.Find(QStringLiteral("actAide"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(help->isEnabled()); // no document needed
    help->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), QUrl(QStringLiteral("https://exemple.org/aide/")));

    // A settings value naming a program opens nothing.
    config.aideEnLigne = TempExecutable("aide.sh", "#!/bin/sh\ntouch pris\n");
    help->trigger();
    // The opener is not called at all for a refused address, not even with an empty one. The
    // script exists and can run, so it is refused for what it is, not for being absent.
    EXPECT_EQ(opened.size(), 1);

    const struct
    {
        const char *Name;
        const char *Address;
    } pages[] = {{"actSiteInternet", kSiteInternetAddress}, {"actForum", kForumAddress},
        {"actFaceBook", kFaceBookAddress}, {"actTwitter", kTwitterAddress},
        {"actFaireDon", kFaireDonAddress}};
    for (const auto &page : pages) {
        QAction *action = registry.Find(QString::fromLatin1(page.Name));
        ASSERT_NE(action, nullptr) << page.Name;
        // Finding the command in the registry is not enough: it must also have been put in the
        // menu added above.
        EXPECT_TRUE(registry.Menu(QStringLiteral("aide"))->actions().contains(action)) << page.Name;
        action->trigger();
        // The list keeps growing over the loop, so the newest address is the one to compare.
        EXPECT_EQ(opened.last(), QUrl(QString::fromLatin1(page.Address))) << page.Name;
    }

    // The donation command shows once the window has been shown.
    QAction *donation = registry.Find(QStringLiteral("actFaireDon"));
    // It already opened its page in the loop above: being invisible takes the command out of
    // sight, not out of use.
    EXPECT_FALSE(donation->isVisible());
    window.show();
    EXPECT_TRUE(donation->isVisible());
}

} // namespace
