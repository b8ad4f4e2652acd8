// The main window's update commands: the quiet start-up check against a local server, the
// update window on demand, the list of changes, and where the commands sit.

#include "app/update/updatecommands.h"

#include "app/update/updatewindow.h"
#include "support/localserver.h"
#include "support/mainformtest.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

using korvex::test::TLocalHttpServer;
using korvex::test::WriteFileBytes;

// Drives a real main window and its update commands against a local HTTP server that serves the
// temp directory's "site" folder. A test calls Start with extra settings lines; it writes the
// settings file, builds the window and swaps the version and message hooks before showing it. What
// the commands say then lands in Announced and Warnings, and Server->Requests() tells what was
// really asked. Start may be called several times in one test, each time after Form.reset().
class UpdateCommandsTest : public korvex::test::QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        // The first site publishes the very version that Start gives the program, the second a
        // higher one (31 > 30 in the second number).
        WriteFileBytes(TempFile("site/egale/vkorvex.txt"), "2.30.0.115\n");
        WriteFileBytes(TempFile("site/nouvelle/vkorvex.txt"), "2.31.0.100\r\n");
        Server = std::make_unique<TLocalHttpServer>(TempFile("site"));
    }
    void TearDown() override
    {
        // The window goes before the server it may still be asking and before the data directory
        // variable is put back.
        Form.reset();
        Server.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    // A main window over these settings, its update commands' hooks set before it shows.
    void Start(const QByteArray &settings)
    {
        // The caller's lines are appended after [GENERAL], so they fall into that section; each
        // one has to bring its own line end.
        WriteFileBytes(SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nnouveauDoc=0\r\n" + settings);
        Form = std::make_unique<TMainForm>(QStringList {});
        // The commands object is a child of the window: Update is valid from here until
        // Form.reset(), and the next Start sets it anew.
        Update = Form->findChild<TUpdateCommands *>();
        ASSERT_TRUE(Update);
        // The program's own version is the build's; the tests give theirs.
        EXPECT_EQ(Update->VersionPropre, QStringLiteral(KORVEX_VERSION));
        Update->VersionPropre = QStringLiteral("2.30.0.115");
        // Title and text are joined with a bar, so one string comparison covers both.
        Update->AnnoncerNouvelleVersion = [this](const QString &title, const QString &text) {
            Announced << title + u'|' + text;
        };
        Update->Avertir = [this](const QString &text) { Warnings << text; };
        Form->show();
    }
    QByteArray Site(const char *path) const { return Server->Url(QLatin1String(path)).toUtf8(); }
    void WaitForStartupCheck()
    {
        // Returns at once when no check is running; 30 seconds is only the limit for a slow
        // machine.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !Update->VerificationDemarrage()->EnCours(); }, 30000));
        // A few more turns of the event loop, so that an announcement still queued is seen by the
        // expectations that follow.
        QTest::qWait(20);
    }

    std::unique_ptr<TLocalHttpServer> Server;
    std::unique_ptr<TMainForm> Form;
    TUpdateCommands *Update = nullptr;
    QStringList Announced, Warnings;

private:
    QByteArray FOldData;
};

TEST_F(UpdateCommandsTest, CommandsAndTheirPlaces)
{
    Start("verifMAJ=0\r\n");
    QAction *about = Form->findChild<QAction *>(QStringLiteral("HelpAbout1"));
    QMenu *aide = TMainForm::MenuHolding(about);
    ASSERT_TRUE(aide);
    // Object names are gathered in menu order with "-" for a separator, so the comparison covers
    // position as well as presence.
    QStringList names;
    for (QAction *action : aide->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(names, QStringList({"actNouveautes", "actControlerVersion", "-", "HelpAbout1"}));
    QAction *check = Form->findChild<QAction *>(QStringLiteral("actVerifierMAJ"));
    ASSERT_TRUE(check);
    // This action exists but sits in no menu, for which MenuHolding gives null.
    EXPECT_EQ(TMainForm::MenuHolding(check), nullptr);
    EXPECT_EQ(Form->findChild<QAction *>(QStringLiteral("actControlerVersion"))->text(),
        QStringLiteral("&Controler la version..."));
    EXPECT_EQ(Form->findChild<QAction *>(QStringLiteral("actNouveautes"))->text(),
        QStringLiteral("&Nouveautés"));
    // Off: nothing is asked of any server.
    QTest::qWait(50);
    EXPECT_FALSE(Update->VerificationDemarrage()->EnCours());
    EXPECT_TRUE(Server->Requests().isEmpty());
}

TEST_F(UpdateCommandsTest, StartupCheckSpeaksOnlyOfANewerVersion)
{
    Start("verifMAJ=1\r\nadresseMAJ=" + Site("/nouvelle") + "\r\n");
    // value(2) gives an empty string when there are fewer than three steps, so a missing step
    // fails the comparison instead of stopping the program.
    EXPECT_EQ(Form->WelcomeSteps().value(2), QStringLiteral("Vérification mise à jour..."));
    WaitForStartupCheck();
    EXPECT_EQ(Announced,
        QStringList {
            "Nouvelle version|La version 2.31.0.100 de Korvex est disponible sur le site."});
    // Exactly one request, for the file name appended to the configured site path.
    EXPECT_EQ(Server->Requests(), QStringList {"/nouvelle/vkorvex.txt"});
    Form.reset();

    // The list belongs to the fixture and outlives the window, so the first announcement must go
    // before silence can be tested.
    Announced.clear();
    // Same version, missing file, and a server that does not answer: none of the three may be
    // announced.
    for (const char *site : {"/egale", "/absente", "/silencieux"}) {
        SCOPED_TRACE(site);
        Start("verifMAJ=1\r\nadresseMAJ=" + Site(site) + "\r\n");
        if (QByteArray(site) == "/silencieux") {
            // The window is up at once; closing it drops the check.
            EXPECT_TRUE(Form->isVisible());
            EXPECT_TRUE(Update->VerificationDemarrage()->EnCours());
            Form->close();
            // Abandoned rather than waited for, since no answer will come to end this check.
            Update->VerificationDemarrage()->Abandonner();
        } else {
            WaitForStartupCheck();
        }
        EXPECT_TRUE(Announced.isEmpty());
        Form.reset();
    }
}

// The site is the one whose version is announced in the test above, so only the closing explains
// the silence. The event loop does not turn between Start and close(), so the answer cannot have
// been handled earlier. The window object still exists after close(), which keeps Update usable
// for the wait.
TEST_F(UpdateCommandsTest, AnAnswerAfterTheWindowClosedIsDropped)
{
    Start("verifMAJ=1\r\nadresseMAJ=" + Site("/nouvelle") + "\r\n");
    Form->close();
    WaitForStartupCheck();
    EXPECT_TRUE(Announced.isEmpty());
}

TEST_F(UpdateCommandsTest, ControlerVersionOpensTheUpdateWindow)
{
    // The start-up check is off; the command has to work without it.
    Start("verifMAJ=0\r\nadresseMAJ=" + Site("/nouvelle") + "\r\n");
    QStringList opened;
    Update->PreparerFenetre = [&](TfMiseaJour &window) {
        // The window's address opener is replaced by a recorder, so the test can show at the end
        // that no address was opened.
        window.OuvrirAdresse = [&](const QUrl &url) { opened << url.toString(); };
    };
    Form->findChild<QAction *>(QStringLiteral("actControlerVersion"))->trigger();
    TfMiseaJour *window = Update->Fenetre();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Controler la version..."));
    // Its activation runs the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->debut; }, 30000));
    EXPECT_EQ(window->Label3->text(), QStringLiteral("2.30.0.115"));
    EXPECT_EQ(window->Label4->text(), QStringLiteral("2.31.0.100"));
    // Again: a fresh window that asks again.
    Form->findChild<QAction *>(QStringLiteral("actControlerVersion"))->trigger();
    ASSERT_TRUE(Update->Fenetre());
    // The event loop has not turned since the trigger, so a new window still has debut true; the
    // earlier one, its check ended, would give false.
    EXPECT_TRUE(Update->Fenetre()->debut);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateCommandsTest, NouveautesOpensTheListOrWarns)
{
    Start("verifMAJ=0\r\n");
    const QByteArray oldData = qgetenv("KORVEX_DATA_DIR");
    qputenv("KORVEX_DATA_DIR", TempFile("donnees").toLocal8Bit());
    // The data directory exists but is empty, so the first trigger finds no list.
    QDir().mkpath(TempFile("donnees"));
    QAction *news = Form->findChild<QAction *>(QStringLiteral("actNouveautes"));
    news->trigger();
    EXPECT_EQ(Warnings, QStringList {"La liste des nouveautés est introuvable."});
    EXPECT_TRUE(Form->DocumentWindows().isEmpty());

    WriteFileBytes(TempFile("donnees/nouveautes.txt"), "Version 0.1\n");
    news->trigger();
    // Still the single warning of the first trigger: the same action finds the file once it is
    // there.
    EXPECT_EQ(Warnings.size(), 1);
    ASSERT_TRUE(Form->ActiveChild());
    EXPECT_EQ(Form->ActiveChild()->nomfic(), TempFile("donnees/nouveautes.txt"));
    qputenv("KORVEX_DATA_DIR", oldData);
}

} // namespace
