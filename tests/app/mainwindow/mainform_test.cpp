/*
 * Runs the main window through its life, from command line and settings to closing and the next
 * start, and checks the welcome and about box on its own. A form reads its settings when
 * constructed, handles the startup requests when first shown, and writes its layout and exit keys
 * when closed, so the tests keep to that order. Several of them put a form in an inner block, then
 * read the files it left or start a second form on them. The settings and the dock layout live
 * under a temporary XDG_DATA_HOME, which is what carries state from one form to the next.
 */
#include "app/mainwindow/mainform.h"
#include "app/mainwindow/welcome.h"

#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "engine/services/singleinstance.h"
#include "platform/core/savefile.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>

using korvex::test::FolderEntries;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class MainFormTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        // Three small files serve as documents to open; the underscore in x_y.txt matters to the
        // hand-over test, where an underscore also separates the line number from the path.
        QDir().mkpath(TempFile("files"));
        for (const char *name : {"a.txt", "b.txt", "x_y.txt"})
            WriteFileBytes(TempFile(QStringLiteral("files/") + name), "text\r\n");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    QString File(const char *name) const { return TempFile(QStringLiteral("files/") + name); }
    // Settings written before the program starts.
    void Settings(const QByteArray &text) const { WriteFileBytes(SettingsFilePath(), text); }

    // Titles come in the order of the dock identifiers, from 0 to dkCount - 1, so comparing the
    // list checks which title belongs to which identifier as well as the titles themselves.
    static QStringList DockTitles(const TMainForm &form)
    {
        QStringList titles;
        for (int i = 0; i < TMainForm::dkCount; ++i)
            titles << form.Dock(TMainForm::TDockId(i))->windowTitle();
        return titles;
    }

private:
    QByteArray FOldData;
};

TEST_F(MainFormTest, StartsWithNoSettingsFile)
{
    ASSERT_FALSE(QFile::exists(SettingsFilePath()));
    TMainForm form({});
    // Startup lasts from construction to the end of the first show(): the flag and the welcome
    // window are both present before it and both gone after it.
    EXPECT_TRUE(form.demarrage());
    ASSERT_TRUE(form.Accueil()); // the welcome window is on by default
    form.show();
    EXPECT_FALSE(form.demarrage());
    EXPECT_FALSE(form.Accueil());
    // The update check is on by default (it goes nowhere: tests have no way out of the machine).
    EXPECT_EQ(form.WelcomeSteps(),
        QStringList({"Configuration...", "Chargement des plugins...",
            QString::fromUtf8("Vérification mise à jour...")}));
    EXPECT_TRUE(form.isMaximized());
    // With no parameters nothing is requested, even when an untitled document is made at start.
    EXPECT_TRUE(form.OpenedRequests().isEmpty());
    EXPECT_EQ(form.Paths().KorvexPath.back(), QLatin1Char('/'));
    EXPECT_TRUE(QDir(form.Paths().repTemp).exists());
    EXPECT_FALSE(QFile::exists(SettingsFilePath())) << "nothing is written before closing";

    EXPECT_EQ(DockTitles(form),
        QStringList({QString::fromUtf8("Résultat de recherche"),
            "Recherche / Remplace dans les fichiers", "Explorateur de code", "Table ASCII",
            "Explorateur de fichiers", "Messages", QString::fromUtf8("Résultat de recherche floue"),
            QString::fromUtf8("Liste à faire"), "FTP", "Mini carte", "Gestionnaire de projet",
            "Couleurs", "Visualiseur Presse Papier", "Visualiseur HTML"}));
    // Panels are indexed from 0 but named from 1, so ToolBarPanel(0) is AdvDockPanel1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form.ToolBarPanel(i)->objectName(), QStringLiteral("AdvDockPanel%1").arg(i + 1));
    QStringList menus;
    for (QAction *menu : form.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus,
        QStringList({"Fichier", "Edition", "Outils", "Macros", "Affichage", "Internet", "Aide"}));
    auto *exit = form.findChild<QAction *>("FileExit1");
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->text(), "&Quitter");
    EXPECT_TRUE(exit->isEnabled());
    auto *save = form.findChild<QAction *>("FileSave1");
    ASSERT_TRUE(save);
    // Saving follows the active document (the untitled one made at start, when there is one).
    EXPECT_EQ(save->isEnabled(), form.ActiveChild() != nullptr);
    form.close();
}

TEST_F(MainFormTest, WelcomeOffAndWindowNotMaximised)
{
    // The section is spelled [General] here and [GENERAL] in other tests; both are read as the
    // same section.
    Settings("[General]\r\naccueil=0\r\nverifMAJ=0\r\ndemarrerPleinEcran=0\r\n");
    TMainForm form({});
    EXPECT_FALSE(form.Accueil());
    form.show();
    EXPECT_FALSE(form.isMaximized());
}

TEST_F(MainFormTest, CommandLineOpensWithThePendingLine)
{
    {
        // A line parameter waits for the next document and is used once: a.txt takes 25, b.txt
        // gets an empty line, and nothing is left waiting.
        TMainForm form({"-l:25", File("a.txt"), File("b.txt")});
        form.show();
        EXPECT_EQ(form.OpenedRequests(),
            QList<TOpenRequest>({{File("a.txt"), "25"}, {File("b.txt"), ""}}));
        EXPECT_EQ(form.Opening().paramAllerALg, "");
    }
    {
        // No untitled document at start: it would take the waiting line.
        Settings("[GENERAL]\r\nnouveauDoc=0\r\n");
        // With the parameter after the last file there is no document to take it, so a.txt opens
        // without a line and 25 stays pending.
        TMainForm form({File("a.txt"), "-l:25"});
        QList<TOpenRequest> seen;
        // The hook is in place before show() because that is when the command line's documents are
        // opened; set later, it would miss a.txt.
        form.Hooks().OpenDocument = [&](const TOpenRequest &r) { seen << r; };
        form.show();
        EXPECT_EQ(seen, QList<TOpenRequest>({{File("a.txt"), ""}}));
        EXPECT_EQ(form.Opening().paramAllerALg, "25");
        // The next document opened, here one handed over, takes the waiting line.
        form.ecSingleInstance1AcceptInstInfo(File("b.txt"));
        EXPECT_EQ(seen.last(), TOpenRequest({File("b.txt"), "25"}));
        EXPECT_EQ(form.Opening().paramAllerALg, "");
    }
}

TEST_F(MainFormTest, HandOverOpensAtItsLine)
{
    TMainForm form({});
    form.show();
    form.ecSingleInstance1AcceptInstInfo("-l:7_" + File("x_y.txt"));
    EXPECT_EQ(form.OpenedRequests(), QList<TOpenRequest>({{File("x_y.txt"), "7"}}));
    // An empty message and a relative path open nothing, so the number of requests stays at one.
    form.ecSingleInstance1AcceptInstInfo("");
    form.ecSingleInstance1AcceptInstInfo("relative/x_y.txt");
    EXPECT_EQ(form.OpenedRequests().size(), 1);
}

TEST_F(MainFormTest, SingleInstanceAcceptsOnlyWhenAllowed)
{
    struct Case
    {
        const char *label;
        QByteArray settings;
        QStringList params;
        bool active;
    };
    // The "-NP" parameter is given in capitals to show that letter case does not matter. The other
    // two rows tell the default from the setting UneInstance=0.
    const Case cases[] = {
        {"default", "", {}, true},
        {"-np", "", {"-NP"}, false},
        {"turned off", "[GENERAL]\r\nUneInstance=0\r\n", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Settings(c.settings);
        TecSingleInstance instance;
        // The instance is made active before the form is built, so a false result can only come
        // from the form having turned it off.
        instance.SetActive(true);
        TMainForm form(c.params, &instance);
        EXPECT_EQ(instance.Active(), c.active);
    }
}

TEST_F(MainFormTest, ShutdownWritesLayoutAndExitKeysAndTheNextStartRestoresThem)
{
    {
        TMainForm form({});
        form.show();
        // Empty and blank entries are dropped before the list is written: "a", "", "  " and "b"
        // are stored as "a,b".
        form.SetlstSites(QStringList({"a", "", "  ", "b"}));
        // Each trigger flips its dock: the file explorer starts shown and becomes hidden, the
        // ASCII table starts hidden and becomes shown. Using one of each means that a next start
        // with the default layout could not pass.
        form.DockAction(TMainForm::dkExplorateurFic)->trigger();
        form.DockAction(TMainForm::dkTableASCII)->trigger();
        EXPECT_TRUE(form.Dock(TMainForm::dkExplorateurFic)->isHidden());
        EXPECT_FALSE(form.DockAction(TMainForm::dkExplorateurFic)->isChecked());
        EXPECT_TRUE(form.DockAction(TMainForm::dkTableASCII)->isChecked());
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(QFile::exists(DockLayoutPath()));
    }
    // The file is read through section names in differing case, such as "editeur" and "General",
    // which reach the same sections as the capitals used elsewhere.
    TSettingsFile settings(SettingsFilePath());
    EXPECT_EQ(settings.ReadString("editeur", "lstSites", "?"), "a,b");
    EXPECT_TRUE(settings.ReadBool("GENERAL", "PleinEcran", false));
    EXPECT_TRUE(settings.ValueExists("General", "Largeur"));
    EXPECT_EQ(settings.ReadInteger("General", "BarreEdition", -1), 1);
    EXPECT_EQ(settings.ReadInteger("General", "Zoom", -1), 100);
    EXPECT_TRUE(settings.ReadBool("General", "FenetresPleinEcran", false));

    TMainForm again({});
    again.show();
    EXPECT_TRUE(again.Dock(TMainForm::dkExplorateurFic)->isHidden());
    EXPECT_FALSE(again.Dock(TMainForm::dkTableASCII)->isHidden());
    EXPECT_TRUE(again.DockAction(TMainForm::dkTableASCII)->isChecked());
    EXPECT_FALSE(again.DockAction(TMainForm::dkExplorateurFic)->isChecked());
}

TEST_F(MainFormTest, NoLayoutKeptWhenPositionsAreNotSaved)
{
    // SavePosFen=0 stops the layout file but not the exit keys. The [Perso] section, which the
    // program does not use, must survive the rewriting, and new keys must join the existing
    // [GENERAL] section instead of starting a second one.
    Settings("[GENERAL]\r\nSavePosFen=0\r\n[Perso]\r\nmine=kept\r\n");
    {
        TMainForm form({});
        form.show();
        form.close();
    }
    EXPECT_FALSE(QFile::exists(DockLayoutPath()));
    const QByteArray text = ReadFileBytes(SettingsFilePath());
    EXPECT_TRUE(text.contains("mine=kept"));
    EXPECT_TRUE(text.contains("lstSites="));
    EXPECT_EQ(text.count("[GENERAL]"), 1) << text.constData();
}

TEST_F(MainFormTest, FailedLayoutWriteIsReportedAndTheProgramStillQuits)
{
    // A folder at the layout's path makes the write fail on purpose. The failure must be reported
    // once, and must stop neither the closing nor the writing of the settings.
    QDir().mkpath(DockLayoutPath()); // a folder where the file should go
    QStringList reported;
    SetExceptionReporter([&](const QString &message, QWidget *) { reported << message; });
    {
        TMainForm form({});
        form.show();
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(form.isVisible());
    }
    // The reporter is removed before the test ends because its lambda holds a reference to the
    // local list.
    SetExceptionReporter({});
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("Bureau.dsk")) << reported[0].toStdString();
    TSettingsFile settings(SettingsFilePath());
    EXPECT_TRUE(settings.ValueExists("EDITEUR", "lstSites"));
    EXPECT_TRUE(settings.ValueExists("General", "FenetresPleinEcran"));
}

TEST_F(MainFormTest, AFullDiskAtExitKeepsTheOldLayout)
{
    {
        // A first normal run leaves a valid layout, which is the content the failing run must not
        // damage.
        TMainForm form({});
        form.show();
        EXPECT_TRUE(form.close());
    }
    const QByteArray old = ReadFileBytes(DockLayoutPath());
    ASSERT_FALSE(old.isEmpty());
    QStringList reported;
    SetExceptionReporter([&](const QString &message, QWidget *) { reported << message; });
    {
        TMainForm form({});
        form.show();
        form.DockAction(TMainForm::dkTableASCII)->trigger();
        // The limit of zero is declared just before close(), so construction and showing are
        // unaffected. As the last local of the block it is also destroyed first, before the form.
        TSaveSpaceLimit disk(0);
        EXPECT_TRUE(form.close());
    }
    SetExceptionReporter({});
    EXPECT_EQ(ReadFileBytes(DockLayoutPath()), old);
    const QString message = QStringLiteral("Impossible d'écrire le fichier ")
        + QDir::toNativeSeparators(DockLayoutPath());
    // The layout's message is looked for among the reports, not expected alone, since the settings
    // are also written at closing.
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const QString &report) {
        return report.startsWith(message);
    })) << reported.join(u'\n').toStdString();
    // The filter keeps names that contain the layout's file name, so a partly written file left
    // beside it under a longer name would raise the count above 1.
    EXPECT_EQ(FolderEntries(QFileInfo(DockLayoutPath()).absolutePath())
                  .filter(QFileInfo(DockLayoutPath()).fileName())
                  .size(),
        1);
}

TEST_F(MainFormTest, ExitCommandClosesTheWindow)
{
    TMainForm form({});
    form.show();
    ASSERT_TRUE(form.isVisible());
    form.findChild<QAction *>("FileExit1")->trigger();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

namespace {

TEST(WelcomeWindowTest, VersionTextTakesFieldsOneTwoAndFour)
{
    EXPECT_EQ(Taccueil::VersionText("4.4.0.123"), "v 4.4.123 (64bits)");
    EXPECT_EQ(Taccueil::VersionText("0.1.0.0"), "v 0.1.0 (64bits)");
}

TEST(WelcomeWindowTest, AboutBoxShowsItsGroupAndButtons)
{
    // One class serves both windows, and its kind decides which controls are shown. A child widget
    // counts as visible only once its window is, so show() comes before the checks.
    Taccueil about(Taccueil::About, nullptr);
    about.show();
    EXPECT_TRUE(about.AdvGroupBox1->isVisible());
    EXPECT_TRUE(about.Button1->isVisible());
    EXPECT_FALSE(about.Label1->isVisible());
    EXPECT_EQ(about.size(), QSize(425, 216));
    Taccueil welcome(Taccueil::Welcome, nullptr);
    welcome.show();
    EXPECT_FALSE(welcome.AdvGroupBox1->isVisible());
    EXPECT_TRUE(welcome.Label1->isVisible());
    EXPECT_TRUE(welcome.windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace
