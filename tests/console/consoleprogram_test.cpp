#include "console/consoleprogram.h"
#include "console/download.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

const QString kNoCommandFile
    = QStringLiteral("Erreur : le fichier de traitement est introuvable. Tappez \"korvexc /?\" "
                     "pour obtenir l'aide en ligne.");

class ConsoleProgramTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(TempPath());
        WriteFileBytes(TempFile("c.txt"), "NBLIGNE=DETAILS\n");
        WriteFileBytes(TempFile("l.txt"), TempFile("doc.txt").toUtf8());
        WriteFileBytes(TempFile("doc.txt"), "1\n2\n3\n");
    }
    void TearDown() override
    {
        QDir::setCurrent(OldCurrent);
        TempDirTest::TearDown();
    }

    QStringList Run(const QStringList &args)
    {
        QStringList out;
        const int rc = ExecuterKorvexc(
            args, [&](const QString &s) { out << s; },
            [this](const QString &url) {
                Urls << url;
                if (url.startsWith(u"http://ok"))
                    return QByteArray("<html>\xC3\xA9</html>");
                throw EHttpError(url + QStringLiteral(" : introuvable"));
            });
        EXPECT_EQ(rc, 0);
        return out;
    }

    QString OldCurrent;
    QStringList Urls;
};

TEST_F(ConsoleProgramTest, ArgumentScanDecidesWhatRuns)
{
    const QString c = "@" + TempFile("c.txt");
    const QString l = "@" + TempFile("l.txt");
    const QStringList batch {"Traitement de doc.txt", "  -> 3", "Nombre total de lignes : 3"};
    const struct
    {
        const char *label;
        QStringList args;
        QStringList expected; // empty: the usage text
    } cases[] = {
        {"no argument", {}, {kNoCommandFile}},
        {"command and list", {c, l}, batch},
        {"text after a second @ is ignored", {c + "@x", l}, batch},
        {"a lone @ leaves the command file empty", {"@", c, l}, batch},
        {"third @ replaces the list", {c, "@" + TempFile("none.txt"), l}, batch},
        {"help anywhere", {c + "/?", l}, {}},
        {"help with --help", {"--help"}, {}},
        {"missing command file", {"@" + TempFile("none.txt"), l}, {kNoCommandFile}},
        {"HTTPGET second is not a download", {c + "x", "HTTPGET"}, {kNoCommandFile}},
        {"command file wins over HTTPGET", {"HTTPGET", c, l}, batch},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.label);
        WriteFileBytes(TempFile("doc.txt"), "1\n2\n3\n");
        const QStringList out = Run(tc.args);
        EXPECT_EQ(out, tc.expected.isEmpty() ? TexteAide() : tc.expected);
    }
    EXPECT_TRUE(Urls.isEmpty());
    EXPECT_EQ(TexteAide().size(), 21);
}

TEST_F(ConsoleProgramTest, CommandFileWithoutListReportsTheList)
{
    EXPECT_EQ(Run({"@" + TempFile("c.txt")}),
        QStringList {"Erreur : le fichier listant les fichiers à traiter est introuvable. "
                     "Tappez \"korvexc /?\" pour obtenir l'aide en ligne."});
}

TEST_F(ConsoleProgramTest, DownloadWritesTheBodyOrNothing)
{
    EXPECT_TRUE(Run({"httpget", "http://ok/page"}).isEmpty());
    EXPECT_EQ(ReadFileBytes(TempFile("temp.html")), "<html>\xC3\xA9</html>");

    EXPECT_TRUE(Run({"HTTPGET", "http://ok/2", TempFile("out.html")}).isEmpty());
    EXPECT_EQ(ReadFileBytes(TempFile("out.html")), "<html>\xC3\xA9</html>");

    QFile::remove(TempFile("temp.html"));
    EXPECT_TRUE(Run({"HTTPGET", "http://ok/3", "   "}).isEmpty());
    EXPECT_TRUE(QFile::exists(TempFile("temp.html")));

    EXPECT_EQ(Run({"HTTPGET", "http://bad/", TempFile("bad.html")}),
        QStringList {"EHttpError: http://bad/ : introuvable"});
    EXPECT_FALSE(QFile::exists(TempFile("bad.html")));

    EXPECT_EQ(Run({"HTTPGET", "http://ok/4", TempFile("c.txt") + "/x.html"}).value(0).left(15),
        QStringLiteral("EFCreateError: "));
}

// A one-shot HTTP server on 127.0.0.1 answering every request with the given responses, in turn.
class TinyHttpServer
{
public:
    explicit TinyHttpServer(std::vector<QByteArray> responses)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        ::listen(FSocket, 4);
        FThread = std::thread([this, responses] {
            for (const QByteArray &response : responses) {
                const int client = ::accept(FSocket, nullptr, nullptr);
                if (client < 0)
                    return;
                char buffer[4096];
                (void)::recv(client, buffer, sizeof buffer, 0);
                (void)::send(client, response.constData(), size_t(response.size()), 0);
                ::close(client);
            }
        });
    }
    ~TinyHttpServer()
    {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        FThread.join();
    }
    QString Url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(QLatin1String(path));
    }

private:
    int FSocket = -1;
    int FPort = 0;
    std::thread FThread;
};

QByteArray HttpResponse(const char *status, const QByteArray &body, const char *extra = "")
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

TEST(TelechargerUrl, FollowsRedirectsAndFailsOnErrors)
{
    {
        TinyHttpServer server({HttpResponse("302 Found", "", "Location: /final\r\n"),
            HttpResponse("200 OK", QByteArray("corps\0binaire", 13))});
        EXPECT_EQ(TelechargerUrl(server.Url("/start")), QByteArray("corps\0binaire", 13));
    }
    {
        TinyHttpServer server({HttpResponse("404 Not Found", "absent")});
        EXPECT_THROW(TelechargerUrl(server.Url("/missing")), EHttpError);
    }
    EXPECT_THROW(TelechargerUrl(QStringLiteral("file:///etc/passwd")), EHttpError);
    EXPECT_THROW(TelechargerUrl(QString()), EHttpError);
}

} // namespace
