/*
 * Checks the korvexc console program at three depths. In-process tests pass argument lists to
 * ExecuterKorvexc, with a list collecting the printed lines and a fake downloader in place of the
 * network. TelechargerUrl is run against TinyHttpServer, a loopback server with scripted answers.
 * RunKorvexc starts the built executable as a child, where exit codes, file size limits, file
 * ownership and peak memory can be observed for real. Files live in a temporary folder per test,
 * and tests that expect a failure also check that existing files keep their bytes and that no
 * stray file remains.
 */
#include "common/download.h"
#include "console/consoleoutput.h"
#include "console/consoleprogram.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// Compared whole with the program's output, as a QString in process and as UTF-8 bytes from the
// child, so any change of wording or accent in the program must be repeated here.
const QString kNoCommandFile
    = QStringLiteral("Erreur : le fichier de traitement est introuvable. Tappez \"korvexc /?\" "
                     "pour obtenir l'aide en ligne.");
const QString kNoListFile
    = QStringLiteral("Erreur : le fichier listant les fichiers à traiter est introuvable. "
                     "Tappez \"korvexc /?\" pour obtenir l'aide en ligne.");

// Gives each test a small working set: c.txt holds the command, l.txt names the single file to
// treat, and doc.txt has three lines, hence the count of 3 in the expected output.
class ConsoleProgramTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The current folder belongs to the whole process, so it is saved here and put back in
        // TearDown. Moving into the temporary folder makes a download without an output name write
        // its temp.html there.
        OldCurrent = QDir::currentPath();
        QDir::setCurrent(TempPath());
        WriteFileBytes(TempFile("c.txt"), "NBLIGNE=DETAILS\n");
        WriteFileBytes(TempFile("l.txt"), TempFile("doc.txt").toUtf8());
        WriteFileBytes(TempFile("doc.txt"), "1\n2\n3\n");
    }
    void TearDown() override
    {
        // Leave the temporary folder before the base class does its own teardown.
        QDir::setCurrent(OldCurrent);
        TempDirTest::TearDown();
    }

    QStringList Run(const QStringList &args, int expectedCode = kSortieSucces)
    {
        QStringList out;
        const int rc = ExecuterKorvexc(
            args, [&](const QString &s) { out << s; },
            [this](const QString &url, QIODevice &sortie) {
                Urls << url;
                if (!url.startsWith(u"http://ok"))
                    throw EHttpError(url + QStringLiteral(" : introuvable"));
                // The body goes out in two writes, so for /cut the eight bytes of the first half
                // have already reached the device when the exception is thrown.
                sortie.write("<html>\xC3\xA9");
                if (url.endsWith(u"/cut"))
                    throw EHttpError(url + QStringLiteral(" : connexion perdue"));
                sortie.write("</html>");
            });
        EXPECT_EQ(rc, expectedCode);
        return out;
    }

    QString OldCurrent;
    // Addresses the downloader was asked for, accumulated over all the runs of one test; an empty
    // list proves that no download was attempted.
    QStringList Urls;
};

TEST_F(ConsoleProgramTest, ArgumentScanDecidesWhatRunsAndTheExitCode)
{
    const QString c = "@" + TempFile("c.txt");
    const QString l = "@" + TempFile("l.txt");
    const QStringList batch {"Traitement de doc.txt", "  -> 3", "Nombre total de lignes : 3"};
    const struct
    {
        const char *label;
        QStringList args;
        QStringList expected; // empty: the usage text
        int code;
    } cases[] = {
        {"no argument", {}, {kNoCommandFile}, kSortieUsage},
        {"command and list", {c, l}, batch, kSortieSucces},
        {"text after a second @ is ignored", {c + "@x", l}, batch, kSortieSucces},
        {"a lone @ leaves the command file empty", {"@", c, l}, batch, kSortieSucces},
        {"third @ replaces the list", {c, "@" + TempFile("none.txt"), l}, batch, kSortieSucces},
        {"help anywhere", {c + "/?", l}, {}, kSortieSucces},
        {"help with --help", {"--help"}, {}, kSortieSucces},
        {"missing command file", {"@" + TempFile("none.txt"), l}, {kNoCommandFile}, kSortieUsage},
        {"missing list file", {c, "@" + TempFile("none.txt")}, {kNoListFile}, kSortieUsage},
        {"command file without list", {c}, {kNoListFile}, kSortieUsage},
        {"HTTPGET second is not a download", {c + "x", "HTTPGET"}, {kNoCommandFile}, kSortieUsage},
        {"command file wins over HTTPGET", {"HTTPGET", c, l}, batch, kSortieSucces},
        {"an unreadable listed file ends the run", {c, "@" + TempFile("l2.txt")},
            {"Traitement de doc.txt", "  -> 3", "Traitement de bin",
                "EInOutError: Le fichier \"" + TempFile("bin")
                    + "\" est un fichier binaire (il contient des octets nuls) : il n'est pas "
                      "traité."},
            kSortieErreur},
    };
    // The explicit length is needed because the literal starts with a null byte, the very thing
    // that makes the program refuse the file.
    WriteFileBytes(TempFile("bin"), QByteArray("\0\1", 2));
    // The good file comes first, so the expected output shows it fully treated before the binary
    // one stops the run with the error code.
    WriteFileBytes(TempFile("l2.txt"), (TempFile("doc.txt") + "\n" + TempFile("bin")).toUtf8());
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.label);
        // Rewritten before each case so that the line count does not depend on what an earlier run
        // did to the file.
        WriteFileBytes(TempFile("doc.txt"), "1\n2\n3\n");
        const QStringList out = Run(tc.args, tc.code);
        // Expected lines left empty stand for the help text, which is why no case can use them to
        // mean "prints nothing".
        EXPECT_EQ(out, tc.expected.isEmpty() ? TexteAide() : tc.expected);
    }
    EXPECT_TRUE(Urls.isEmpty());
    EXPECT_EQ(TexteAide().size(), 21);
}

TEST_F(ConsoleProgramTest, DownloadWritesTheBodyOrNothing)
{
    EXPECT_TRUE(Run({"httpget", "http://ok/page"}).isEmpty());
    EXPECT_EQ(ReadFileBytes(TempFile("temp.html")), "<html>\xC3\xA9</html>");

    EXPECT_TRUE(Run({"HTTPGET", "http://ok/2", TempFile("out.html")}).isEmpty());
    EXPECT_EQ(ReadFileBytes(TempFile("out.html")), "<html>\xC3\xA9</html>");

    // Removed first, so that finding it again proves this run wrote it: an output name made only
    // of spaces counts as no name.
    QFile::remove(TempFile("temp.html"));
    EXPECT_TRUE(Run({"HTTPGET", "http://ok/3", "   "}).isEmpty());
    EXPECT_TRUE(QFile::exists(TempFile("temp.html")));

    EXPECT_EQ(Run({"HTTPGET", "http://bad/", TempFile("bad.html")}, kSortieErreur),
        QStringList {"EHttpError: http://bad/ : introuvable"});
    EXPECT_FALSE(QFile::exists(TempFile("bad.html")));

    // A transfer that breaks off leaves the old file as it was.
    EXPECT_EQ(Run({"HTTPGET", "http://ok/cut", TempFile("out.html")}, kSortieErreur),
        QStringList {"EHttpError: http://ok/cut : connexion perdue"});
    EXPECT_EQ(ReadFileBytes(TempFile("out.html")), "<html>\xC3\xA9</html>");
    // The wildcard and the Hidden filter would also reveal a partial file left beside the target
    // under a longer name.
    EXPECT_EQ(QDir(TempPath()).entryList({"out.html*"}, QDir::Files | QDir::Hidden),
        QStringList {"out.html"});

    // A query in the address, a "/?" in the output name: a download, not the help.
    const QString query = TempFile("w/?.html");
    EXPECT_TRUE(Run({"HTTPGET", "http://ok/?q=1", query}).isEmpty());
    EXPECT_EQ(ReadFileBytes(query), "<html>\xC3\xA9</html>");
    EXPECT_EQ(Urls.last(), QStringLiteral("http://ok/?q=1"));
    // Here "/?" is the whole address argument, and the help is shown instead of a download.
    EXPECT_EQ(Run({"HTTPGET", "/?"}), TexteAide());

    // c.txt is a regular file, so nothing can be created beneath it. Only the 15 characters of the
    // error class prefix are compared, leaving the rest of the message free.
    EXPECT_EQ(Run({"HTTPGET", "http://ok/4", TempFile("c.txt") + "/x.html"}, kSortieErreur)
                  .value(0)
                  .left(15),
        QStringLiteral("EFCreateError: "));
}

TEST(ConsoleOutput, EachLineReachesAPipeWhenPrinted)
{
    int fds[2];
    // The reading end is made non-blocking so that a line still held in the stdio buffer shows up
    // as a failed read rather than hanging the test.
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::FILE *out = ::fdopen(fds[1], "w"); // a pipe is fully buffered by default
    ASSERT_NE(out, nullptr);
    char buffer[256];
    // Each line is read back before the next is printed, so a flush that came only at the end
    // would fail on the first one. The accented name also checks that the output is UTF-8.
    for (const char *line : {"Traitement de a.txt", "Traitement de é.txt"}) {
        EcrireLigneConsole(out, QString::fromUtf8(line));
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0) << "nothing reached the pipe";
        EXPECT_EQ(QByteArray(buffer, int(n)), QByteArray(line) + "\n");
    }
    // Closing the stream closes fds[1] too, so only the reading end remains to be closed by hand.
    std::fclose(out);
    ::close(fds[0]);
}

// An HTTP server on 127.0.0.1 answering each connection, in turn, through one of `answers`.
class TinyHttpServer
{
public:
    using Answer = std::function<void(int client)>;

    explicit TinyHttpServer(std::vector<Answer> answers)
    {
        // The port is left at zero, so the system picks a free one and getsockname reads it back
        // for Url. Listening starts before the thread does: a client may connect as soon as the
        // constructor returns, and waits in the queue until accept.
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        ::listen(FSocket, 4);
        // The answers are captured by copy, since the constructor's parameter is gone while the
        // thread still runs. Each connection uses up one answer, so a redirect needs two in the
        // list.
        FThread = std::thread([this, answers] {
            for (const Answer &answer : answers) {
                const int client = ::accept(FSocket, nullptr, nullptr);
                if (client < 0)
                    return;
                char buffer[4096];
                (void)::recv(client, buffer, sizeof buffer, 0);
                answer(client);
                ::close(client);
            }
        });
    }
    ~TinyHttpServer()
    {
        ::shutdown(FSocket, SHUT_RDWR);
        ::close(FSocket);
        // Shutting the socket down wakes a thread still blocked in accept, which then returns on
        // the error. Without the join, destroying a running std::thread would end the process.
        FThread.join();
    }
    QString Url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(QLatin1String(path));
    }

    // `extra` holds complete header lines, each with its own "\r\n", because the next thing
    // appended is the blank line that ends the headers. The length comes from the byte array, so a
    // body with null bytes is sent whole.
    static Answer Whole(const char *status, const QByteArray &body, const char *extra = "")
    {
        const QByteArray response = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
        return [response](int client) {
            (void)::send(client, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
        };
    }

    // A body of `size` bytes made as it is sent, so the server holds none of it.
    static Answer Generated(qint64 size)
    {
        return [size](int client) {
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size)
                + "\r\nConnection: close\r\n\r\n";
            (void)::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            const QByteArray piece(1 << 16, 'k');
            // Advances by what send really took, so partial sends are fine. For 100000 bytes, full
            // sends would be 65536 and then 34464. A client that hangs up makes send fail, and
            // MSG_NOSIGNAL keeps that from killing the test process.
            for (qint64 sent = 0; sent < size;) {
                const ssize_t n = ::send(client, piece.constData(),
                    size_t(std::min<qint64>(piece.size(), size - sent)), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                sent += n;
            }
        };
    }

private:
    int FSocket = -1;
    int FPort = 0;
    std::thread FThread;
};

QByteArray Download(const QString &url)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TelechargerUrl(url, buffer);
    return buffer.data();
}

TEST(TelechargerUrl, FollowsRedirectsAndFailsOnErrors)
{
    {
        // The first answer closes its connection, so the client comes back for /final and gets the
        // second. The 13 bytes include a null in the middle, which must survive the transfer.
        TinyHttpServer server({TinyHttpServer::Whole("302 Found", "", "Location: /final\r\n"),
            TinyHttpServer::Whole("200 OK", QByteArray("corps\0binaire", 13))});
        EXPECT_EQ(Download(server.Url("/start")), QByteArray("corps\0binaire", 13));
    }
    {
        TinyHttpServer server({TinyHttpServer::Whole("404 Not Found", "absent")});
        EXPECT_THROW(Download(server.Url("/missing")), EHttpError);
    }
    {
        // A device that refuses the body stops the transfer.
        TinyHttpServer server({TinyHttpServer::Generated(1 << 20)});
        // Never opened, so every write to it fails; the error must then be EInOutError, not the
        // EHttpError of a network failure.
        QBuffer closed;
        EXPECT_THROW(TelechargerUrl(server.Url("/big"), closed), EInOutError);
    }
    EXPECT_THROW(Download(QStringLiteral("file:///etc/passwd")), EHttpError);
    EXPECT_THROW(Download(QString()), EHttpError);
}

// The program itself in a child process: its exit code, its output, its peak memory, and
// optionally a limit on the size of the files it writes, as a full disk would set one.
struct ProgramRun
{
    // Stays -1 when the pipe could not be made or the child was ended by a signal, so it cannot be
    // mistaken for a real exit code.
    int Code = -1;
    QByteArray Output;
    long PeakKiB = 0;
};

ProgramRun RunKorvexc(
    const QStringList &args, rlim_t fileSizeLimit = RLIM_INFINITY, bool asNobody = false)
{
    const QByteArray program
        = QFile::encodeName(QCoreApplication::applicationDirPath() + "/korvexc");
    // argv will point into these strings, so the list is completed before any pointer is taken and
    // stays alive until execv.
    std::vector<QByteArray> storage {program};
    for (const QString &a : args)
        storage.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    ProgramRun result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        // Set in the child only, so the test's own files are not limited. Both the limit and the
        // ignored signal survive execv. The limit does not apply to the pipe, so error reports
        // still come through.
        const rlimit limit {fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing
        // Groups are dropped before the user, because after setuid the process no longer has the
        // right to change them. Exit code 126 marks a failure here and 127 a failed execv, both
        // distinct from the program's own 0, 1 and 2.
        if (asNobody
            && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[4096];
    // Reads until the child closes its output, which is only seen because the parent closed its
    // own copy of the writing end. Waiting for the child first could block both sides once the
    // pipe is full.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.Output.append(buffer, qsizetype(n));
    ::close(fds[0]);
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.PeakKiB = usage.ru_maxrss;
    return result;
}

class KorvexcProcessTest : public korvex::test::TempDirTest
{
};

TEST_F(KorvexcProcessTest, ExitCodes)
{
    const QString doc = TempFile("doc.txt");
    WriteFileBytes(doc, "a\nb\n");
    WriteFileBytes(TempFile("c.txt"), "CASSE=MAJUSCULE\n");
    WriteFileBytes(TempFile("l.txt"), doc.toUtf8());

    ProgramRun run = RunKorvexc({"@" + TempFile("c.txt"), "@" + TempFile("l.txt")});
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Output, "Traitement de doc.txt\n");
    EXPECT_EQ(ReadFileBytes(doc), "A\nB\n");

    run = RunKorvexc({"@" + TempFile("none.txt")});
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Output, kNoCommandFile.toUtf8() + "\n");

    // Nothing listens on port 1.
    run = RunKorvexc({"HTTPGET", "http://127.0.0.1:1/", TempFile("page.html")});
    EXPECT_EQ(run.Code, 1);
    EXPECT_TRUE(run.Output.startsWith("EHttpError: http://127.0.0.1:1/ : "))
        << run.Output.constData();
    EXPECT_FALSE(QFile::exists(TempFile("page.html")));
}

TEST_F(KorvexcProcessTest, FullDiskLeavesEveryOldFileIntact)
{
    const QByteArray old = QByteArray("abcdefghij\n").repeated(500); // 5 500 bytes
    // Well under the 5500 bytes of the old content, so rewriting the file in capitals must hit the
    // limit.
    const rlim_t limit = 1024;
    const QString doc = TempFile("doc.txt");
    WriteFileBytes(TempFile("l.txt"), doc.toUtf8());
    const auto check = [&](const ProgramRun &run, const QString &target) {
        EXPECT_EQ(run.Code, 1);
        // The file in hand is named on the report line, the last one.
        const QByteArray report = run.Output.trimmed().split('\n').last();
        EXPECT_TRUE(report.startsWith(
            "EFCreateError: Impossible de créer le fichier \"" + target.toUtf8() + "\"."))
            << run.Output.constData();
    };

    WriteFileBytes(doc, old);
    WriteFileBytes(TempFile("c.txt"), "CASSE=MAJUSCULE\n");
    ProgramRun run = RunKorvexc({"@" + TempFile("c.txt"), "@" + TempFile("l.txt")}, limit);
    check(run, doc);
    EXPECT_EQ(ReadFileBytes(doc), old);

    WriteFileBytes(TempFile("c.txt"), "SCINDER=X=1000\n");
    run = RunKorvexc({"@" + TempFile("c.txt"), "@" + TempFile("l.txt")}, limit);
    // The file that fails is now the first piece, not the source: the report must name it, and the
    // unfinished piece must be gone.
    check(run, doc + ".0");
    EXPECT_FALSE(QFile::exists(doc + ".0"));
    EXPECT_EQ(ReadFileBytes(doc), old);

    const QString page = TempFile("page.html");
    WriteFileBytes(page, old);
    TinyHttpServer server({TinyHttpServer::Generated(100000)});
    run = RunKorvexc({"HTTPGET", server.Url("/big"), page}, limit);
    check(run, page);
    EXPECT_EQ(ReadFileBytes(page), old);

    // No temporary is left behind.
    EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Run as root on another user's file, korvexc leaves it that user's; run as that user on a
// file of theirs in a folder they cannot write, it still saves it (in place).
TEST_F(KorvexcProcessTest, SavedFilesKeepTheirOwnerAndSaveInAReadOnlyFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    // Other users may enter and read the folder but not write in it, which the second run, made as
    // user 65534, depends on.
    ASSERT_EQ(::chmod(QFile::encodeName(TempPath()).constData(), 0755), 0);
    const QString doc = TempFile("doc.txt");
    const QByteArray native = QFile::encodeName(doc);
    WriteFileBytes(doc, "a\nb\n");
    ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    WriteFileBytes(TempFile("c.txt"), "CASSE=MAJUSCULE\n");
    WriteFileBytes(TempFile("l.txt"), doc.toUtf8());

    ProgramRun run = RunKorvexc({"@" + TempFile("c.txt"), "@" + TempFile("l.txt")});
    EXPECT_EQ(run.Code, 0) << run.Output.constData();
    EXPECT_EQ(ReadFileBytes(doc), "A\nB\n");
    struct stat st = {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    // The mask drops the file type bits that stat also returns and keeps the permissions, set-id
    // and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));

    // The opposite conversion, so the lower case content can only come from this second run.
    WriteFileBytes(TempFile("c.txt"), "CASSE=MINUSCULE\n");
    run = RunKorvexc({"@" + TempFile("c.txt"), "@" + TempFile("l.txt")}, RLIM_INFINITY, true);
    EXPECT_EQ(run.Code, 0) << run.Output.constData();
    EXPECT_EQ(ReadFileBytes(doc), "a\nb\n");
    // Just doc.txt, c.txt and l.txt: neither way of saving leaves an extra file.
    EXPECT_EQ(QDir(TempPath()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(KorvexcProcessTest, LargeDownloadStreamsWithFlatMemory)
{
    constexpr qint64 kBody = qint64(192) << 20;
    const QString page = TempFile("big.html");
    TinyHttpServer server({TinyHttpServer::Generated(kBody)});
    const ProgramRun run = RunKorvexc({"HTTPGET", server.Url("/big"), page});
    EXPECT_EQ(run.Code, 0) << run.Output.constData();
    EXPECT_EQ(QFileInfo(page).size(), kBody);
    // A quarter of 192 MiB is 48 MiB, or 49152 KiB, so a program holding the whole body in memory
    // would go far past it. The peak is reported in KiB, hence the factor of 1024.
    EXPECT_LT(run.PeakKiB * 1024, kBody / 4) << "peak " << run.PeakKiB << " KiB";
}

} // namespace
