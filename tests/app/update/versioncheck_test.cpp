// The update check without its windows: reading the published version, comparing versions as
// numbers, the verdict, the addresses, and the fetch off the user-interface thread against a
// local server.

#include "app/update/versioncheck.h"

#include "support/localserver.h"
#include "support/testenv.h"

#include <QTest>
#include <QTimer>

namespace {

using korvex::test::TLocalHttpServer;
using korvex::test::WriteFileBytes;

const QString kOwn = QStringLiteral("2.30.0.115");

TEST(LireVersionPubliee, TheFirstLineWhenItIsOneToFourNumbers)
{
    // Just the first line counts: in "only a line end" it is empty, and the good version on the
    // second line is not looked for. In the byte-order mark row the literal is split after \xBF
    // because a hex escape would otherwise swallow the 2 that follows.
    const struct
    {
        const char *Label;
        QByteArray Reply;
        const char *Version;
    } cases[] = {
        {"four numbers", "2.30.0.115", "2.30.0.115"},
        {"whole, line end dropped", "2.31.0.100\r\n", "2.31.0.100"},
        {"a longer second number kept whole", "2.310.0.1000\n", "2.310.0.1000"},
        {"blanks trimmed, later lines ignored", "  2.9 \nnotes\n", "2.9"},
        {"one number", "3\n", "3"},
        {"byte-order mark",
            "\xEF\xBB\xBF"
            "2.3.0.116\n",
            "2.3.0.116"},
        {"empty", "", "???"},
        {"only a line end", "\r\n2.30.0.115", "???"},
        {"an HTML page served with 200", "<!DOCTYPE html>\n<html>2.31</html>", "???"},
        {"five numbers", "1.2.3.4.5", "???"},
        {"an empty part", "2..3", "???"},
        {"a prefix", "v2.3", "???"},
        {"a suffix", "2.3-beta", "???"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(LireVersionPubliee(c.Reply), QString::fromLatin1(c.Version));
    }
}

TEST(ComparerVersions, PartByPartAsNumbers)
{
    const struct
    {
        const char *A;
        const char *B;
        int Order;
    } cases[] = {
        {"2.9", "2.10", -1},
        {"0.1.0", "0.1.0.0", 0},
        {"2.3.0.116", "2.30.0.115", -1}, // 3 < 30
        {"2.31.0.100", "2.30.0.115", 1},
        {"2.30.0.115", "2.30.0.115", 0},
        {"2.03", "2.3", 0},
        {"2", "2.0.0.1", -1},
        {"99999999999999999999.1", "99999999999999999999.2", -1},
        {"100000000000000000000", "99999999999999999999", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.B);
        EXPECT_EQ(ComparerVersions(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Order);
        // Swapping the arguments has to flip the sign exactly; results are -1, 0 or 1, not just
        // negative or positive.
        EXPECT_EQ(ComparerVersions(QString::fromLatin1(c.B), QString::fromLatin1(c.A)), -c.Order);
    }
}

TEST(Verdict, FromTheOwnAndThePublishedVersions)
{
    using V = TVerdictVersion;
    // Beta means that the own version is the higher one. The row with five numbers would compare
    // as equal if its extra zero were simply a missing part, yet it gives Erreur: the form is
    // judged before the order. For 2.30.1 the third number decides, 1 > 0.
    const struct
    {
        const char *Published;
        V Expected;
    } cases[] = {
        {"2.30.0.115", V::AJour},
        {"2.30.0.115.0", V::Erreur}, // not a version
        {"2.30.0.115", V::AJour},
        {"2.3.0.116", V::Beta},
        {"2.31.0.100", V::Nouvelle},
        {"2.30.1", V::Nouvelle},
        {"???", V::Erreur},
        {"", V::Erreur},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Published);
        EXPECT_EQ(Verdict(kOwn, QString::fromLatin1(c.Published)), c.Expected);
    }
    EXPECT_EQ(Verdict(QStringLiteral("0.1.0"), QStringLiteral("0.1.0.0")), V::AJour);
}

TEST(AdressesMAJ, BuiltFromTheSiteSetting)
{
    // An empty expected string stands for an empty address. Blanks, a trailing slash, the query
    // and the fragment are dropped from the setting, while a base path is kept. A setting without
    // a scheme gives no address, nor does one with ftp.
    const struct
    {
        const char *Site;
        const char *Version;
        const char *Download;
    } cases[] = {
        {"https://korvex.org", "https://korvex.org/vkorvex.txt",
            "https://korvex.org/prog/korvex.zip"},
        {"https://korvex.org/", "https://korvex.org/vkorvex.txt",
            "https://korvex.org/prog/korvex.zip"},
        {" https://example.org/base/?q=1#f ", "https://example.org/base/vkorvex.txt",
            "https://example.org/base/prog/korvex.zip"},
        // The browser gets HTTPS only.
        {"http://127.0.0.1:8000", "http://127.0.0.1:8000/vkorvex.txt", ""},
        {"ftp://example.org", "", ""},
        {"korvex.org", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Site);
        const QString site = QString::fromLatin1(c.Site);
        EXPECT_EQ(AdresseVersion(site).toString(), QString::fromLatin1(c.Version));
        EXPECT_EQ(AdresseTelechargement(site).toString(), QString::fromLatin1(c.Download));
    }
}

class VerificationTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WriteFileBytes(TempFile("site/egale/vkorvex.txt"), "2.30.0.115\n");
        WriteFileBytes(TempFile("site/ancienne/vkorvex.txt"), "2.3.0.116\n");
        WriteFileBytes(TempFile("site/nouvelle/vkorvex.txt"), "2.31.0.100\r\n");
        WriteFileBytes(TempFile("site/vide/vkorvex.txt"), "");
        WriteFileBytes(TempFile("site/html/vkorvex.txt"), "<html><body>Erreur 500</body></html>\n");
        // A good first line followed by 100000 bytes on the second: the length of the rest must
        // not spoil the version.
        WriteFileBytes(
            TempFile("site/longue/vkorvex.txt"), "2.31.0.100\n" + QByteArray(100000, 'x'));
        Server = std::make_unique<TLocalHttpServer>(TempFile("site"));
    }
    void TearDown() override
    {
        // Stopped before the base tears down the directory that it serves.
        Server.reset();
        TempDirTest::TearDown();
    }

    // Runs one check to its end, the event loop turning meanwhile.
    TResultatVerification Run(TVerificationMAJ &check, const QString &site)
    {
        // Empty until OnTermine is called, which keeps "not ended yet" apart from a result that
        // merely holds default values.
        std::optional<TResultatVerification> result;
        // The callback refers to this call's local variable and stays in the check after Run
        // returns. Running the same check again is fine because Run replaces it before Demarrer.
        check.OnTermine = [&](const TResultatVerification &r) { result = r; };
        check.Demarrer(AdresseVersion(site), kOwn);
        EXPECT_TRUE(check.EnCours());
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
        EXPECT_FALSE(check.EnCours());
        // If the wait ran out, a default result is returned, so the caller's expectations fail
        // without an exception.
        return result.value_or(TResultatVerification {});
    }

    std::unique_ptr<TLocalHttpServer> Server;
};

TEST_F(VerificationTest, EachPublishedFileGivesItsVerdict)
{
    using V = TVerdictVersion;
    const struct
    {
        const char *Case;
        bool Connected;
        const char *Published;
        V Verdict;
    } cases[] = {
        {"egale", true, "2.30.0.115", V::AJour}, {"ancienne", true, "2.3.0.116", V::Beta},
        {"nouvelle", true, "2.31.0.100", V::Nouvelle}, {"vide", true, "???", V::Erreur},
        {"html", true, "???", V::Erreur}, {"longue", true, "2.31.0.100", V::Nouvelle},
        {"absente", false, "", V::Erreur}, // 404: no answer
    };
    // One object serves all the cases in turn: a check can be started again once the one before
    // has ended.
    TVerificationMAJ check;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        int connected = 0;
        check.OnConnecte = [&] { ++connected; };
        const TResultatVerification r = Run(check, Server->Url("/" + QString::fromLatin1(c.Case)));
        EXPECT_EQ(r.Connecte, c.Connected) << r.Erreur.toStdString();
        EXPECT_EQ(r.Publiee, QString::fromLatin1(c.Published));
        EXPECT_EQ(r.Verdict, c.Verdict);
        EXPECT_EQ(r.Erreur.isEmpty(), c.Connected);
    }
}

TEST_F(VerificationTest, ASilentServerEndsInTheTimeOutWhileTheEventLoopTurns)
{
    TVerificationMAJ check;
    // Far below the 30 seconds that Run allows, so the check ends by its own limit and not by the
    // test's.
    check.TimeoutMs = 1500;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // An interval of 0 fires on each turn of the event loop, so the count measures how freely this
    // thread runs.
    timer.start(0);
    const TResultatVerification r = Run(check, Server->Url("/silencieux"));
    EXPECT_FALSE(r.Connecte);
    // The request did arrive, so the failure comes from the missing answer and not from a refused
    // address.
    EXPECT_EQ(Server->Requests(), QStringList {"/silencieux/vkorvex.txt"});
    // The thread that owns the check was free all along.
    EXPECT_GT(ticks, 20);
}

TEST_F(VerificationTest, AnAbandonedCheckStopsAndItsResultIsDropped)
{
    // Declared outside the inner block, so it outlives the check whose callback writes to it.
    bool finished = false;
    {
        TVerificationMAJ check;
        check.OnTermine = [&](const TResultatVerification &) { finished = true; };
        check.Demarrer(AdresseVersion(Server->Url("/silencieux")), kOwn);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server->Requests().isEmpty(); }, 10000));
        check.Abandonner();
        EXPECT_FALSE(check.EnCours());
        // Answered at once, but abandoned before its answer arrives.
        check.Demarrer(AdresseVersion(Server->Url("/nouvelle")), kOwn);
        // Sleeps without turning the event loop: the second request is seen to arrive, but no
        // result can be delivered to this thread meanwhile.
        while (Server->Requests().size() < 2)
            QThread::msleep(5);
        // Leaves time for the answer to come in, so that Abandonner has to deal with a result that
        // is ready but not yet handed over.
        QThread::msleep(200);
        check.Abandonner();
        // Now the event loop turns, and a result left in the queue would set finished.
        QTest::qWait(50);
        // Destroyed while waiting: no hang, no call.
        check.Demarrer(AdresseVersion(Server->Url("/silencieux")), kOwn);
    }
    // The check is gone by now; a call that outlived it would show during this wait.
    QTest::qWait(50);
    EXPECT_FALSE(finished);
}

TEST_F(VerificationTest, PlainHttpOutsideTheLoopbackIsRefused)
{
    TVerificationMAJ check;
    const QString port = QString::number(Server->Port());
    // The name leads to the same server and port, so a request would be recorded if one were made.
    // The refusal still comes through OnTermine like any other failure, otherwise Run would wait
    // in vain.
    const TResultatVerification r = Run(check, "http://localhost:" + port + "/egale");
    EXPECT_FALSE(r.Connecte);
    EXPECT_TRUE(Server->Requests().isEmpty());
}

} // namespace
