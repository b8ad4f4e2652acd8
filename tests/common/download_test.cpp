// The shared HTTP client against a local server: the options the update check relies on
// (whole time-out, byte cap, HTTPS only with loopback HTTP, cancel) and what Korvexc keeps.

#include "common/download.h"

#include "support/localserver.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <thread>

namespace {

using korvex::test::MakeLoopbackCertificate;
using korvex::test::TLocalHttpServer;
using korvex::test::WriteFileBytes;

QByteArray Download(const QString &url, const TDownloadOptions &options = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TelechargerUrl(url, buffer, options);
    return buffer.data();
}

TDownloadOptions Secure()
{
    TDownloadOptions options;
    options.Secure = true;
    options.TimeoutMs = 10000;
    return options;
}

class DownloadTest : public korvex::test::TempDirTest
{
};

TEST(AdresseBouclageLocale, OnlyLiteralLoopbackAddresses)
{
    const struct
    {
        const char *Url;
        bool Loopback;
    } cases[] = {
        {"http://127.0.0.1:8000/vkorvex.txt", true},
        {"http://127.12.0.9/", true},
        {"http://[::1]:80/", true},
        {"http://localhost/", false}, // a name: resolution is not ours to check
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@example.com/", false},
        {"http://0127.0.0.1/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://127.1/", true}, // the short form of 127.0.0.1, read alike by both parsers
        {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(AdresseBouclageLocale(QString::fromLatin1(c.Url)), c.Loopback);
    }
}

TEST_F(DownloadTest, ByteCapKeepsTheStartWithoutError)
{
    WriteFileBytes(TempFile("site/big.txt"), QByteArray(10000, 'x'));
    WriteFileBytes(TempFile("site/exact.txt"), QByteArray(4096, 'y'));
    TLocalHttpServer server(TempFile("site"));
    TDownloadOptions capped = Secure();
    capped.MaxBytes = 4096;
    EXPECT_EQ(Download(server.Url("/big.txt"), capped), QByteArray(4096, 'x'));
    EXPECT_EQ(Download(server.Url("/exact.txt"), capped), QByteArray(4096, 'y'));
    // Without a cap (Korvexc), the whole body.
    EXPECT_EQ(Download(server.Url("/big.txt")).size(), 10000);
}

TEST_F(DownloadTest, ASilentServerEndsInTheWholeTimeOut)
{
    QDir().mkpath(TempFile("site"));
    TLocalHttpServer server(TempFile("site"));
    TDownloadOptions options = Secure();
    options.TimeoutMs = 500;
    EXPECT_THROW(Download(server.Url("/silencieux/vkorvex.txt"), options), EHttpTimeout);
    EXPECT_EQ(server.Requests(), QStringList {"/silencieux/vkorvex.txt"});
}

TEST_F(DownloadTest, ACancelStopsAWaitingTransferAtOnce)
{
    QDir().mkpath(TempFile("site"));
    TLocalHttpServer server(TempFile("site"));
    TDownloadCancel cancel;
    TDownloadOptions options; // no time-out: only the cancel can end it
    options.Cancel = &cancel;
    bool responded = false;
    options.OnResponse = [&] { responded = true; };
    std::thread stopper([&] {
        while (server.Requests().isEmpty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel.Cancel();
    });
    EXPECT_THROW(Download(server.Url("/silencieux/x"), options), EHttpCancelled);
    stopper.join();
    EXPECT_FALSE(responded);
    // A cancel made before the start stops it before any request.
    EXPECT_THROW(Download(server.Url("/silencieux/y"), options), EHttpCancelled);
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(DownloadTest, SecureRefusesPlainHttpBeyondTheLoopbackWithoutConnecting)
{
    WriteFileBytes(TempFile("site/vkorvex.txt"), "2.30.0.115\n");
    TLocalHttpServer server(TempFile("site"));
    const QString port = QString::number(server.Port());
    // The same server by name, and other schemes: refused before any connection.
    for (const QString &url : {"http://localhost:" + port + "/vkorvex.txt",
             QStringLiteral("http://192.0.2.1/vkorvex.txt"), QStringLiteral("ftp://127.0.0.1/x"),
             "file://" + TempFile("site/vkorvex.txt"), QString()}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_THROW(Download(url, Secure()), EHttpRefused);
    }
    EXPECT_TRUE(server.Requests().isEmpty());
    // The loopback in plain HTTP is allowed (the tests' own servers).
    EXPECT_EQ(Download(server.Url("/vkorvex.txt"), Secure()), "2.30.0.115\n");
    // A redirect to plain HTTP is refused even on the loopback; Korvexc follows it.
    const QString toHttp = server.Url("/redirection?vers=" + server.Url("/vkorvex.txt"));
    EXPECT_THROW(Download(toHttp, Secure()), EHttpError);
    EXPECT_EQ(Download(toHttp), "2.30.0.115\n");
    // The byte cap and the whole time-out change nothing for an answer that fits.
    bool responded = false;
    TDownloadOptions options = Secure();
    options.OnResponse = [&] { responded = true; };
    Download(server.Url("/vkorvex.txt"), options);
    EXPECT_TRUE(responded);
}

TEST_F(DownloadTest, HttpsChecksTheCertificateAndKeepsRedirectsOnHttps)
{
    const QStringList tls = MakeLoopbackCertificate(TempFile("tls"));
    WriteFileBytes(TempFile("site/vkorvex.txt"), "2.31.0.100\n");
    TLocalHttpServer secure(TempFile("site"), tls);
    TLocalHttpServer plain(TempFile("site"));
    TDownloadOptions trusted = Secure();
    trusted.CaFile = tls[0];

    // No one vouches for the certificate: refused, secure or not.
    EXPECT_THROW(Download(secure.Url("/vkorvex.txt"), Secure()), EHttpError);
    EXPECT_THROW(Download(secure.Url("/vkorvex.txt")), EHttpError);
    EXPECT_EQ(Download(secure.Url("/vkorvex.txt"), trusted), "2.31.0.100\n");
    // https to https is followed; https to http is refused and the plain server is never asked.
    EXPECT_EQ(Download(secure.Url("/redirection?vers=" + secure.Url("/vkorvex.txt")), trusted),
        "2.31.0.100\n");
    EXPECT_THROW(Download(secure.Url("/redirection?vers=" + plain.Url("/vkorvex.txt")), trusted),
        EHttpError);
    EXPECT_TRUE(plain.Requests().isEmpty());
}

} // namespace
