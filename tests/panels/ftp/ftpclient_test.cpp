// The FTP client against a loopback pyftpdlib server: log-on and start folder, listings by
// MLSD and by LIST, folders with blanks and "..", transfers byte for byte, the folder and file
// commands, names that would smuggle a command, a wrong password, and a server that never
// answers while the window's timers keep running.

#include "panels/ftp/ftpclient.h"

#include "ftptestserver.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Members are destroyed in reverse order, so the client goes before the server it is connected to.
class FtpClientTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Cutting the last two characters, "/x", leaves the path of the folder that the server
        // will publish.
        Root = TempFile(u"root/x"_s).chopped(2);
        WriteFileBytes(Root + u"/a.txt"_s, "hello\n");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. The line break inside would be altered by a transfer in text mode.
        WriteFileBytes(Root + u"/sub dir/b.bin"_s, QByteArray("\x00\r\n\xff", 4));
    }
    void Connect(const QString &Mode = u"normal"_s)
    {
        // The server must be running before the port is read. Mode selects how the test server
        // behaves: "normal", "list" or "slow".
        ASSERT_TRUE(Server.Start(Root, Mode)) << Server.Error.toStdString();
        Client.RemoteHost = u"127.0.0.1"_s;
        Client.RemotePort = Server.Port;
        Client.User = u"bob"_s;
        Client.Password = u"secret"_s;
        Client.Logon();
    }
    QStringList Names()
    {
        QStringList names;
        for (const TFtpEntry &entry : Client.ListDirectoryLong())
            names << entry.Name + (entry.IsDir ? u"/"_s : QString());
        // Sorted, so that the tests do not depend on the order in which the server sends its
        // entries.
        names.sort();
        return names;
    }

    QString Root;
    TFtpTestServer Server;
    TFtpClient Client;
};

TEST_F(FtpClientTest, ListsMovesAndTransfers)
{
    Connect();
    EXPECT_TRUE(Client.UsesMlsd());
    EXPECT_EQ(Client.RemotePath(), u"/"_s);
    EXPECT_EQ(Names(), (QStringList {u"a.txt"_s, u"sub dir/"_s}));

    // The names used from here on are relative to this folder, until the path changes again
    // further down.
    Client.SetRemotePath(u"/sub dir"_s);
    EXPECT_EQ(Client.RemotePath(), u"/sub dir"_s);
    QBuffer got;
    got.open(QIODevice::WriteOnly);
    Client.Download(u"b.bin"_s, got);
    EXPECT_EQ(got.data(), QByteArray("\x00\r\n\xff", 4)); // binary: not a byte changed

    QByteArray sent(300000, 'x');
    QBuffer up(&sent);
    up.open(QIODevice::ReadOnly);
    // Starts at -1, so a callback that is never called cannot pass for progress.
    int lastPercent = -1;
    Client.OnTransfer = [&](int Percent) { lastPercent = Percent; };
    Client.Upload(up, u"envoi é.txt"_s);
    // Read straight from the server's folder: this checks the content and also that a name with a
    // blank and an accent arrives unchanged.
    EXPECT_EQ(ReadFileBytes(Root + u"/sub dir/envoi é.txt"_s), sent);
    EXPECT_EQ(lastPercent, 100);

    Client.MakeDirectory(u"neuf dossier"_s);
    EXPECT_TRUE(QDir(Root + u"/sub dir/neuf dossier"_s).exists());
    Client.RenameFile(u"envoi é.txt"_s, u"renommé.txt"_s);
    EXPECT_TRUE(QFile::exists(Root + u"/sub dir/renommé.txt"_s));
    Client.DeleteFile(u"renommé.txt"_s);
    Client.RemoveDirectory(u"neuf dossier"_s);
    // Only the original file is left, so the renamed file and the new folder are both gone.
    EXPECT_EQ(Names(), (QStringList {u"b.bin"_s}));

    Client.SetRemotePath(u"/sub dir/.."_s);
    // The path is the resolved one, not the text that was sent.
    EXPECT_EQ(Client.RemotePath(), u"/"_s);
    EXPECT_THROW(Client.SetRemotePath(u"/nowhere"_s), EFtpError);
    EXPECT_THROW(Client.DeleteFile(u"missing"_s), EFtpError);
}

TEST_F(FtpClientTest, ListsByListWithoutMlsd)
{
    Connect(u"list"_s);
    EXPECT_FALSE(Client.UsesMlsd());
    // The names must equal those obtained with MLSD, so callers need not know which listing was
    // used.
    EXPECT_EQ(Names(), (QStringList {u"a.txt"_s, u"sub dir/"_s}));
}

TEST_F(FtpClientTest, NamesThatWouldEndACommandAreRefusedUnsent)
{
    // FTP commands are lines, so a line break inside a name would start a second command. The list
    // covers CR LF, a lone LF, a zero character, which is what QChar() gives, and a name made of
    // blanks.
    Connect();
    const QString smuggled[]
        = {u"x\r\nDELE a.txt"_s, u"x\nRMD sub dir"_s, u"x"_s + QChar() + u"y"_s, u"  "_s};
    for (const QString &name : smuggled) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(Client.MakeDirectory(name), EFtpError);
        EXPECT_THROW(Client.DeleteFile(name), EFtpError);
        EXPECT_THROW(Client.RenameFile(u"a.txt"_s, name), EFtpError);
        EXPECT_THROW(Client.SetRemotePath(name), EFtpError);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_THROW(Client.Download(name, out), EFtpError);
    }
    // These hold no control character, but they point outside the current folder or below it. A
    // download takes a plain file name only.
    for (const QString &name : {u"../a.txt"_s, u"a/b"_s, u".."_s}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_THROW(Client.Download(name, out), EFtpError) << name.toStdString();
    }
    // Both would be missing if the DELE or the RMD inside the names had been carried out.
    EXPECT_TRUE(QFile::exists(Root + u"/a.txt"_s));
    EXPECT_TRUE(QDir(Root + u"/sub dir"_s).exists());
}

TEST_F(FtpClientTest, AWrongPasswordFailsTheLogOn)
{
    ASSERT_TRUE(Server.Start(Root)) << Server.Error.toStdString();
    Client.RemoteHost = u"127.0.0.1"_s;
    Client.RemotePort = Server.Port;
    Client.User = u"bob"_s;
    Client.Password = u"wrong"_s;
    EXPECT_THROW(Client.Logon(), EFtpError);
    EXPECT_FALSE(Client.Connected());
    // A host must be a bare name or address; one with a path and an "@" fails the log-on as well.
    Client.RemoteHost = u"127.0.0.1/x@evil"_s;
    EXPECT_THROW(Client.Logon(), EFtpError);
}

TEST_F(FtpClientTest, AServerThatNeverAnswersTimesOutWhileTimersRun)
{
    QTcpServer silent; // accepts, then never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Client.RemoteHost = u"127.0.0.1"_s;
    Client.RemotePort = silent.serverPort();
    // Limits of one second keep the test short. The bound of ten seconds below leaves room for a
    // slow machine.
    Client.ConnectSeconds = 1;
    Client.StallSeconds = 1;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    // An interval of zero fires on each pass of the event loop, so the tick count shows that the
    // loop kept turning.
    ticker.start(0);
    QElapsedTimer clock;
    clock.start();
    // RunAside lets events be handled while the call waits, and the exception still arrives here,
    // in the caller.
    EXPECT_THROW(RunAside([&] { Client.Logon(); }), EFtpError);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_GT(ticks, 10);
}

TEST_F(FtpClientTest, InterruptEndsATransferAndTheNextCallStillWorks)
{
    WriteFileBytes(Root + u"/big.bin"_s, QByteArray(2 * 1024 * 1024, 'x'));
    // The slow mode makes the download last beyond the 300 ms after which it is interrupted.
    Connect(u"slow"_s);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // The timer needs a running event loop to fire, so the download below goes through RunAside
    // and not through a direct call.
    QTimer::singleShot(300, [this] { Client.Interrupt(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(RunAside([&] { Client.Download(u"big.bin"_s, out); }), EFtpInterrupted);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_LT(out.data().size(), 2 * 1024 * 1024);
    QBuffer small;
    small.open(QIODevice::WriteOnly);
    // The interruption must end with the transfer it stopped; a flag left set would break this
    // download too.
    Client.Download(u"a.txt"_s, small);
    EXPECT_EQ(small.data(), "hello\n");
}

TEST(FtpPathTest, Parents)
{
    const struct
    {
        // The parent is the text up to and including the last slash: "/a/b" gives "/a/". A path
        // that already ends with a slash is therefore its own parent, and an empty path gives "/".
        QString Path, Parent;
    } cases[] = {{u"/"_s, u"/"_s}, {u"/a"_s, u"/"_s}, {u"/a/b"_s, u"/a/"_s}, {u"/a/"_s, u"/a/"_s},
        {u""_s, u"/"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(FtpParentPath(c.Path), c.Parent) << c.Path.toStdString();
}

} // namespace
