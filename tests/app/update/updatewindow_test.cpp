// The update window against a local server: what each published file shows, a failed check
// tried again at the next activation, the download address, its place and its slide.

#include "app/update/updatewindow.h"

#include "platform/core/uitext.h"

#include "support/localserver.h"
#include "support/testenv.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

using korvex::test::TLocalHttpServer;
using korvex::test::WriteFileBytes;

// Exercises the update window alone, with a site address and an own version passed to its
// constructor. FormActivate starts the check held by Verification(), and the answer arrives only
// while the event loop turns; it then fills the labels and sets Button2. The debut flag links
// activations: it stays true until the site has answered, and while it is true the next activation
// asks again. The expected verdicts below are all relative to this version.
const QString kOwn = QStringLiteral("2.30.0.115");

class UpdateWindowTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({}); // the built-in texts, whatever language an earlier test loaded
        WriteFileBytes(TempFile("site/egale/vkorvex.txt"), "2.30.0.115\n");
        // Older in spite of its higher last number: 3 < 30 in the second place decides before 116
        // and 115 are compared.
        WriteFileBytes(TempFile("site/ancienne/vkorvex.txt"), "2.3.0.116\n");
        WriteFileBytes(TempFile("site/nouvelle/vkorvex.txt"), "2.31.0.100\r\n");
        WriteFileBytes(TempFile("site/vide/vkorvex.txt"), "");
        WriteFileBytes(TempFile("site/html/vkorvex.txt"), "<html>Erreur</html>\n");
        Server = std::make_unique<TLocalHttpServer>(TempFile("site"));
    }
    void TearDown() override
    {
        // The server stops before the base fixture tears down the directory it serves from.
        Server.reset();
        TempDirTest::TearDown();
    }
    // Activates the window and waits for its check to end.
    static void Check(TfMiseaJour &window)
    {
        window.FormActivate();
        // The check is already running when FormActivate returns, so a wait that begins here
        // cannot mistake "not yet started" for "ended".
        EXPECT_TRUE(window.Verification()->EnCours());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Verification()->EnCours(); }, 30000));
    }

    std::unique_ptr<TLocalHttpServer> Server;
};

TEST_F(UpdateWindowTest, EachPublishedFileShowsItsVerdict)
{
    const struct
    {
        const char *Case;
        const char *Label4;
        const char *Label5;
        // Whether Button2 ends up enabled. Only an equal version keeps it disabled; an older or
        // unreadable published version enables it as a newer one does.
        bool Download;
    } cases[] = {
        {"egale", "2.30.0.115", "Votre version est à jour.", false},
        {"ancienne", "2.3.0.116", "Votre version est plus récente que la version publiée.", true},
        {"nouvelle", "2.31.0.100", "Une nouvelle version est disponible.", true},
        {"vide", "???", "Impossible de vérifier la version.", true},
        {"html", "???", "Impossible de vérifier la version.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        TfMiseaJour window(Server->Url("/" + QString::fromLatin1(c.Case)), kOwn);
        EXPECT_EQ(window.Label1->text(), QStringLiteral("Votre version de Korvex :"));
        EXPECT_EQ(window.Label2->text(), QStringLiteral("Version disponible sur Internet :"));
        // The button starts disabled and waits for the verdict.
        EXPECT_FALSE(window.Button2->isEnabled());
        window.FormActivate();
        EXPECT_EQ(window.Label3->text(), kOwn);
        // Read before the event loop turns, so the answer cannot have replaced this text yet.
        EXPECT_EQ(window.Label4->text(), QStringLiteral("Connexion au site Tamrel..."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Verification()->EnCours(); }, 30000));
        EXPECT_EQ(window.Label4->text(), QString::fromUtf8(c.Label4));
        EXPECT_EQ(window.Label5->text(), QString::fromUtf8(c.Label5));
        EXPECT_EQ(window.Button2->isEnabled(), c.Download);
        EXPECT_EQ(window.verInternet, QString::fromUtf8(c.Label4));
        // An empty or HTML file counts as an answer too: the check reached the site, so debut
        // falls just as for a proper version.
        EXPECT_FALSE(window.debut);
        // A later activation asks nothing more.
        const int asked = int(Server->Requests().size());
        window.FormActivate();
        EXPECT_FALSE(window.Verification()->EnCours());
        // The server counts requests over all the cases, hence the comparison with the number just
        // before instead of with 1.
        EXPECT_EQ(Server->Requests().size(), asked);
    }
}

TEST_F(UpdateWindowTest, NoConnectionSaysSoAndTheNextActivationTriesAgain)
{
    // The site has no such folder yet, so the request fails. That differs from the "vide" case
    // above, where a file was served but held no version: there debut became false, here it stays
    // true.
    TfMiseaJour window(Server->Url("/plus-tard"), kOwn);
    Check(window);
    EXPECT_EQ(window.Label4->text(), QStringLiteral("Impossible de vérifier la version."));
    EXPECT_EQ(window.Label5->text(), QStringLiteral("Vérifiez votre connexion Internet."));
    EXPECT_TRUE(window.debut);
    EXPECT_FALSE(window.Button2->isEnabled());

    // The file appears between two activations of the same window, which shows that the second one
    // really asks again.
    WriteFileBytes(TempFile("site/plus-tard/vkorvex.txt"), "2.31.0.100\n");
    Check(window);
    EXPECT_EQ(window.Label4->text(), QStringLiteral("2.31.0.100"));
    EXPECT_EQ(window.Label5->text(), QStringLiteral("Une nouvelle version est disponible."));
    EXPECT_FALSE(window.debut);
}

TEST_F(UpdateWindowTest, ClosingDuringTheCheckDropsItsAnswer)
{
    TfMiseaJour window(Server->Url("/silencieux"), kOwn);
    window.show();
    window.FormActivate();
    // Waits until the request has reached the server, so that close() meets a check in full flight
    // and not one about to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Requests().isEmpty(); }, 10000));
    window.close();
    EXPECT_FALSE(window.Verification()->EnCours());
    QTest::qWait(50);
    // A dropped check leaves the window as if it had not been answered: debut still true and no
    // verdict text.
    EXPECT_TRUE(window.debut);
    EXPECT_TRUE(window.Label5->text().isEmpty());
}

TEST_F(UpdateWindowTest, DownloadOpensTheHttpsAddressOfTheSiteOnly)
{
    const struct
    {
        QString Site;
        QString Opened;
    } cases[] = {
        {QStringLiteral("https://korvex.org"),
            QStringLiteral("https://korvex.org/prog/korvex.zip")},
        {Server->Url("/nouvelle"), QString()}, // plain HTTP never goes to the browser
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Site.toStdString());
        TfMiseaJour window(c.Site, kOwn);
        QStringList opened;
        window.OuvrirAdresse = [&](const QUrl &url) { opened << url.toString(); };
        window.show();
        // Enabled by hand, since the test does not wait for a check that would do it.
        window.Button2->setEnabled(true);
        window.Button2->click();
        // An empty Opened means that the opener was not called at all, not that it was called with
        // an empty address.
        EXPECT_EQ(opened, c.Opened.isEmpty() ? QStringList() : QStringList {c.Opened});
        // The click closes the window in both cases, whether or not an address was opened.
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.ok);
    }
    TfMiseaJour window(QStringLiteral("https://korvex.org"), kOwn);
    window.show();
    window.Button1->click();
    // The ok field tells the two buttons apart: true after Button1, false after Button2.
    EXPECT_TRUE(window.ok);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(UpdateWindowTest, SlidesUpIntoTheBottomRightCorner)
{
    TfMiseaJour window(QStringLiteral("https://korvex.org"), kOwn);
    window.OuvrirAdresse = [](const QUrl &) {};
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.width(), 373);
    EXPECT_GE(window.height(), 73);
    // Nothing is fetched before the window is activated.
    window.Verification()->TimeoutMs = 1;
    window.Afficher();
    const QRect desktop = window.screen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a desktop 1920
    // wide starting at 0, right() is 1919 and the window's x is 1919 + 1 - 373 - 5 = 1542, which
    // leaves a margin of 5.
    const QPoint end(
        desktop.right() + 1 - window.width() - 5, desktop.bottom() + 1 - window.height() - 5);
    EXPECT_EQ(window.PositionFinale(), end);
    QPropertyAnimation *slide = window.Animation();
    EXPECT_EQ(slide->duration(), 250);
    EXPECT_EQ(slide->endValue().toPoint(), end);
    // Start and end share the same x, so the slide is purely vertical.
    EXPECT_EQ(slide->startValue().toPoint().x(), end.x());
    EXPECT_GT(slide->startValue().toPoint().y(), end.y()); // from below, upwards
    ASSERT_TRUE(QTest::qWaitFor([&] { return slide->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(window.pos(), end);
}

} // namespace
