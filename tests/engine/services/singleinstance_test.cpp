/*
 * Checks how a second start of the program hands its parameters to the instance already running,
 * or runs on its own when it cannot. Helper processes play the two instances and print "started"
 * and "received:" lines, while other tests call the service inside this process. On the socket a
 * request is a four-byte big-endian size and that many bytes of UTF-8 text, answered by one byte,
 * "1" for accepted or "0" for refused. Helpers and test process share one runtime folder, through
 * which they find each other's socket. A test has to see "started" from the first helper before it
 * launches the second.
 */
#include "engine/services/singleinstance.h"

#include "platform/core/exception.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Upper bound in milliseconds for each single wait. The waits end as soon as their event comes, so
// the full time is spent only when something fails to happen.
constexpr int WaitMs = 15000;

// One run of the helper program, its output read line by line.
class THelper
{
public:
    // Returns while the program may still be starting. Callers that need its server wait for the
    // "started" line first.
    THelper(const QString &RuntimeDir, const QString &Mode, const QStringList &Params,
        const QString &WorkDir = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir);
        // The offscreen platform lets the helper create windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        // Only standard output is captured. Warnings on the error channel go to the test's own, so
        // a check that a helper printed nothing is not upset by them.
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!WorkDir.isEmpty())
            FProcess.setWorkingDirectory(WorkDir);
        // The helper is looked up beside the test binary, so both have to be built into the same
        // folder.
        FProcess.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/korvex_instance_helper"),
            QStringList {Mode} + Params);
    }
    // An instance that took the server role goes on running until it is killed here. Waiting for
    // its end keeps the QProcess from being destroyed under a live process, and the next case of a
    // loop from meeting a leftover instance.
    ~THelper()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(WaitMs);
        }
    }

    // The next line of output that starts with Prefix (lines before it are kept); empty when the
    // helper ends or stays silent.
    QString WaitForLine(const QString &Prefix)
    {
        // Kept lines are searched before new ones are read, and a match is taken out of the list.
        // Two calls with the same prefix therefore give two successive lines, not the same one
        // twice.
        for (;;) {
            for (qsizetype i = 0; i < FLines.size(); ++i)
                if (FLines[i].startsWith(Prefix))
                    return FLines.takeAt(i);
            // Reading comes before the check of the process state, so the lines a helper printed
            // just before it ended are still found.
            if (FProcess.canReadLine()) {
                // chopped(1) drops the line feed, which is there because canReadLine() was true.
                FLines << QString::fromUtf8(FProcess.readLine()).chopped(1);
                continue;
            }
            // The limit covers one stretch of silence, not the whole call: each new output starts
            // another wait.
            if (FProcess.state() == QProcess::NotRunning || !FProcess.waitForReadyRead(WaitMs))
                return {};
        }
    }
    // Every line printed so far, without waiting.
    QStringList Lines()
    {
        // Takes what QProcess has buffered by now. The lines stay in FLines, so a later
        // WaitForLine still finds them.
        while (FProcess.canReadLine())
            FLines << QString::fromUtf8(FProcess.readLine()).chopped(1);
        return FLines;
    }
    // The server path printed with "started" once it runs on its own ("-" when it listens
    // nowhere); empty when it never starts.
    QString WaitStarted() { return WaitForLine(QStringLiteral("started")).mid(8); }
    // waitForFinished() also gives false for a process already known to have ended, so a true
    // result has to be asked for once, before anything else notices the end.
    bool Finished() { return FProcess.waitForFinished(WaitMs); }
    QProcess &Process() { return FProcess; }

private:
    QProcess FProcess;
    // Lines read but not yet claimed by WaitForLine, oldest first.
    QStringList FLines;
};

// Gives each test a runtime folder of its own, so instances of different tests, or a real one of
// the user, do not meet.
class SingleInstance : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Dropping the two characters "/x" leaves the path of the runtime folder itself.
        FRuntime = TempFile(QStringLiteral("runtime/x"));
        FRuntime.chop(2);
        // Mode 0700, which the XDG specification demands of a runtime folder.
        QFile::setPermissions(FRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Helpers get the folder through their own environment. It is set here as well for the
        // tests that call ServerFolder() or Loaded() in this process.
        qputenv("XDG_RUNTIME_DIR", FRuntime.toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", FOldRuntime);
        TempDirTest::TearDown();
    }

    // The helper lives as long as the returned pointer, so a test has to hold the first instance
    // in a variable while it starts the second.
    std::unique_ptr<THelper> Start(
        const QString &Mode, const QStringList &Params = {}, const QString &WorkDir = {})
    {
        return std::make_unique<THelper>(FRuntime, Mode, Params, WorkDir);
    }

    QString FRuntime;
    QByteArray FOldRuntime;
};

// Sends Frame to the server at Path as another client would; the answer byte, or empty.
QByteArray SendRaw(const QString &Path, const QByteArray &Frame)
{
    QLocalSocket socket;
    socket.connectToServer(Path);
    if (!socket.waitForConnected(WaitMs))
        return {};
    socket.write(Frame);
    socket.waitForBytesWritten(WaitMs);
    // Ends at the first byte, when the server closes the connection, or after a silent WaitMs. The
    // read below then gives one byte, or nothing if no answer came.
    while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState)
        if (!socket.waitForReadyRead(WaitMs))
            break;
    return socket.read(1);
}

// Size is given apart from Payload so that a test can announce more than it sends. Frame(5,
// "hello") gives the bytes 0, 0, 0, 5 and then the five letters.
QByteArray Frame(quint32 Size, const QByteArray &Payload)
{
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(Size, frame.data());
    return frame + Payload;
}

TEST_F(SingleInstance, ASecondStartHandsOverItsFirstParameterAndEndsWithoutAWindow)
{
    auto first = Start(QStringLiteral("active"));
    // Without this wait the second start could come before the first one listens, and would run on
    // its own.
    ASSERT_FALSE(first->WaitStarted().isEmpty());
    const QString file = TempFile(QStringLiteral("docs/notes.txt"));
    korvex::test::WriteFileBytes(file, "x");
    // An empty workDir leaves the helper in the folder of the test. The relative case runs in the
    // docs folder, where "notes.txt" has to become the full path before it is sent, since the
    // receiver cannot know the sender's folder.
    struct Case
    {
        const char *label;
        QStringList params;
        QString workDir;
        QString expected;
    } cases[] = {
        {"absolute path", {file, QStringLiteral("second")}, {}, file},
        {"relative path made absolute", {QStringLiteral("notes.txt")}, QFileInfo(file).path(),
            file},
        {"no parameter: an empty text", {}, {}, QString()},
        {"a name that exists nowhere goes as it is", {QStringLiteral("absent.txt")}, {},
            QStringLiteral("absent.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto second = Start(QStringLiteral("active"), c.params, c.workDir);
        ASSERT_TRUE(second->Finished());
        // The exit code means something only after a normal exit, so the exit status is checked
        // with it.
        EXPECT_EQ(second->Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->Process().exitCode(), 0);
        // A start that hands over prints not even "started", which is how the test knows that it
        // did not go on to run.
        EXPECT_TRUE(second->Lines().isEmpty()) << second->Lines().join(u'|').toStdString();
        // The line is taken out of the first helper's output, so each case compares its own
        // hand-over. Text that came through empty still gives a bare "received:".
        EXPECT_EQ(first->WaitForLine(QStringLiteral("received:")),
            QStringLiteral("received:") + c.expected);
    }
}

// In the first case the running instance answers no. In the second it would accept, so the switch
// alone keeps the new start from asking.
TEST_F(SingleInstance, WithoutAnAcceptingInstanceBothRun)
{
    struct Case
    {
        const char *label;
        const char *firstMode;
        QStringList secondParams;
    } cases[] = {
        {"running instance refuses hand-overs", "inactive", {QStringLiteral("/tmp")}},
        {"-np in any case of letters", "active", {QStringLiteral("/tmp"), QStringLiteral("-nP")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto first = Start(QString::fromLatin1(c.firstMode));
        const QString firstServer = first->WaitStarted();
        ASSERT_FALSE(firstServer.isEmpty());
        auto second = Start(QStringLiteral("active"), c.secondParams);
        const QString secondServer = second->WaitStarted();
        EXPECT_FALSE(secondServer.isEmpty());
        // Both instances listen at the same time, so the second has to find itself another socket
        // path.
        EXPECT_NE(secondServer, firstServer);
        EXPECT_TRUE(first->Lines().filter(QStringLiteral("received:")).isEmpty());
    }
}

TEST_F(SingleInstance, AHandOverOverTheSizeLimitIsRefused)
{
    auto first = Start(QStringLiteral("active"));
    const QString server = first->WaitStarted();
    ASSERT_FALSE(server.isEmpty());

    // A new start whose parameter is too long runs on its own.
    const QString huge(TecSingleInstance::MaxHandOverBytes + 1, u'a');
    // Each 'a' is one byte in UTF-8, which makes the parameter exactly one byte too long.
    auto second = Start(QStringLiteral("active"), {huge});
    EXPECT_FALSE(second->WaitStarted().isEmpty());

    const quint32 max = TecSingleInstance::MaxHandOverBytes;
    // The first frame announces max + 1 bytes but carries only 64, so its refusal has to follow
    // from the size alone, without the rest. The bytes FF FE cannot occur in UTF-8, so that frame
    // has a correct size and still gets "0".
    struct Case
    {
        const char *label;
        QByteArray frame;
        QByteArray answer;
    } cases[] = {
        {"announced size over the limit", Frame(max + 1, QByteArray(64, 'a')), "0"},
        {"largest size", Frame(max, QByteArray(int(max), 'b')), "1"},
        {"not UTF-8", Frame(2, "\xff\xfe"), "0"},
        {"well formed", Frame(5, "hello"), "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SendRaw(server, c.frame), c.answer);
    }
    // Only the accepted ones reached the handler, in order.
    const QString largest = first->WaitForLine(QStringLiteral("received:"));
    // "received:" has 9 characters and each 'b' is one more, hence 9 + max. A shorter line would
    // mean that the largest text was cut.
    EXPECT_EQ(largest.size(), qsizetype(9 + max));
    EXPECT_EQ(first->WaitForLine(QStringLiteral("received:")), QStringLiteral("received:hello"));
    EXPECT_TRUE(first->Lines().filter(QStringLiteral("received:")).isEmpty());
}

// A list of parameters of any length reaches the running instance whole and in order, in
// pieces of whole items within the size limit.
TEST_F(SingleInstance, AListLongerThanTheSizeLimitArrivesWholeInOrder)
{
    auto first = Start(QStringLiteral("active"));
    ASSERT_FALSE(first->WaitStarted().isEmpty());

    QStringList params;
    qsizetype bytes = 0;
    // Each item has 26 ASCII characters, as in "/dossier/fichier-00000.txt", and counts 27 with
    // its separator. Three times the limit forces several pieces, and the zero-padded number makes
    // a lost or swapped item visible.
    for (int i = 0; bytes < 3 * TecSingleInstance::MaxHandOverBytes; ++i) {
        params << QStringLiteral("/dossier/fichier-%1.txt").arg(i, 5, 10, QChar(u'0'));
        bytes += params.last().size() + 1;
    }
    auto second = Start(QStringLiteral("list"), params);
    EXPECT_TRUE(second->Finished()) << "handed over";
    QStringList received;
    // Each pass takes one printed line, which is one piece. An empty line means that the helper
    // ended or fell silent with items still missing.
    while (received.size() < params.size()) {
        const QString line = first->WaitForLine(QStringLiteral("received:"));
        ASSERT_FALSE(line.isEmpty()) << received.size() << " of " << params.size();
        // The 9 characters of "received:" are not part of the piece. The helper prints the items
        // of a piece with '|' between them, which no item contains.
        EXPECT_LE(line.toUtf8().size() - 9, TecSingleInstance::MaxHandOverBytes);
        received << line.mid(9).split(u'|');
    }
    EXPECT_EQ(received, params);
}

// Items are joined by NUL, which cannot occur inside a command line parameter. The list is cut
// only at these separators, and the separator at a cut belongs to neither piece.
TEST(SingleInstanceText, PiecesOfAListKeepWholeItems)
{
    const int max = TecSingleInstance::MaxHandOverBytes;
    const QString half(max / 2, u'a'), big(max - 1, u'b'), whole(max, u'c');
    const QChar nul(0);
    // Half, NUL and half make max/2 + 1 + max/2 = max + 1 bytes, one too many, so the first half
    // goes alone and the second still has room for "/z". An empty text gives one empty piece, so a
    // start without parameters has something to send. A single item over the limit gives no pieces
    // at all, not even the "/a" before it.
    struct Case
    {
        const char *label;
        QString text;
        QStringList pieces;
    } cases[] = {
        {"empty", QString(), {QString()}},
        {"one item", QStringLiteral("/a"), {QStringLiteral("/a")}},
        {"two that fit", QStringLiteral("/a") + nul + QStringLiteral("/b"),
            {QStringLiteral("/a") + nul + QStringLiteral("/b")}},
        {"cut between items", half + nul + half + nul + QStringLiteral("/z"),
            {half, half + nul + QStringLiteral("/z")}},
        {"an item of the largest size alone", big + nul + whole, {big, whole}},
        {"one item over the limit", QStringLiteral("/a") + nul + whole + u'c', {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QStringList pieces = TecSingleInstance::HandOverPieces(c.text);
        EXPECT_EQ(pieces, c.pieces);
        // The limit counts bytes of UTF-8, not characters, so the piece is measured after
        // encoding.
        for (const QString &piece : pieces)
            EXPECT_LE(piece.toUtf8().size(), max);
    }
}

TEST_F(SingleInstance, TheSocketIsReachableByItsUserOnly)
{
    auto first = Start(QStringLiteral("active"));
    const QString server = first->WaitStarted();
    ASSERT_FALSE(server.isEmpty());
    EXPECT_TRUE(server.startsWith(FRuntime + QStringLiteral("/korvex/TecSingleInst_")));
    struct stat st
    {
    };
    // lstat() does not follow links, so a symbolic link in place of the socket would fail the
    // S_ISSOCK check.
    ASSERT_EQ(lstat(QFile::encodeName(server).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // The mask 077 picks out the rights of group and others, all of which have to be off. The
    // owner's bits are left open here, while the folder below must be exactly 0700.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
    ASSERT_EQ(lstat(QFile::encodeName(QFileInfo(server).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << st.st_mode;

    EXPECT_TRUE(TecSingleInstance::IsPrivateSocket(server, uint(geteuid())));
    // The next user number stands for another account, so the comparison of owners is tested
    // without a second user on the machine.
    EXPECT_FALSE(TecSingleInstance::IsPrivateSocket(server, uint(geteuid()) + 1));
    EXPECT_FALSE(TecSingleInstance::IsPrivateFolder(QFileInfo(server).path(), uint(geteuid()) + 1));
}

TEST_F(SingleInstance, ASocketOthersCanReachIsNeverSentTo)
{
    const QString folder = TecSingleInstance::ServerFolder();
    ASSERT_FALSE(folder.isEmpty());
    QLocalServer open;
    // The options take effect only when set before listen(). World access opens the socket to
    // group and others, which is what IsPrivateSocket has to reject.
    open.setSocketOptions(QLocalServer::WorldAccessOption);
    // The test has force only while this is the path a new start looks for. If the server's naming
    // changes, this string has to change with it.
    const QString path = folder + QStringLiteral("/TecSingleInst_ecSingleInstance1.1");
    ASSERT_TRUE(open.listen(path));
    EXPECT_FALSE(TecSingleInstance::IsPrivateSocket(path, uint(geteuid())));

    // The open server belongs to the same user, so ownership is right and the access rights alone
    // make the new start run by itself.
    auto second = Start(QStringLiteral("active"), {QStringLiteral("/tmp")});
    EXPECT_FALSE(second->WaitStarted().isEmpty());
    EXPECT_FALSE(open.hasPendingConnections());
}

TEST_F(SingleInstance, AFolderOthersCanReachIsNotUsed)
{
    const QString folder = FRuntime + QStringLiteral("/korvex");
    ASSERT_TRUE(QDir().mkdir(folder));
    // Mode 0705: everything for the owner, reading and entering for others. ServerFolder() answers
    // with an empty path for such an existing folder.
    QFile::setPermissions(folder,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::ExeOther);
    EXPECT_TRUE(TecSingleInstance::ServerFolder().isEmpty());
    auto first = Start(QStringLiteral("active"));
    EXPECT_EQ(first->WaitStarted(), QStringLiteral("-")); // runs, but listens nowhere
    // Sockets are listed only with QDir::System, so without this filter the check would pass even
    // if one had been created.
    EXPECT_TRUE(QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

TEST(SingleInstanceText, WhatANewStartSends)
{
    const QString program = QStringLiteral("/usr/bin/korvex");
    // The first argument is the program and is not sent. With siAllParams the others are joined by
    // ';' without one at the end, so "/a" and "/b" give "/a;/b" and a single "/a" stays as it is.
    struct Case
    {
        const char *label;
        QStringList args;
        TecSingleInstance::TsiSendParam mode;
        QString expected;
    } cases[] = {
        {"first parameter", {program, QStringLiteral("/a"), QStringLiteral("/b")},
            TecSingleInstance::siFirstParam, QStringLiteral("/a")},
        {"no parameter", {program}, TecSingleInstance::siFirstParam, QString()},
        {"nothing", {program, QStringLiteral("/a")}, TecSingleInstance::siNone, QString()},
        {"all parameters, the last included", {program, QStringLiteral("/a"), QStringLiteral("/b")},
            TecSingleInstance::siAllParams, QStringLiteral("/a;/b")},
        {"all of one parameter", {program, QStringLiteral("/a")}, TecSingleInstance::siAllParams,
            QStringLiteral("/a")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TecSingleInstance::HandOverText(c.args, c.mode), c.expected);
    }
}

// A parameter has to equal "-np" as a whole, in upper or lower case, so "-npx", "np" and "--np" do
// not count. The first argument is compared too, as the list holding only "-Np" shows.
TEST(SingleInstanceText, NpAnywhereStopsTheHandOver)
{
    struct Case
    {
        QStringList args;
        bool expected;
    } cases[] = {
        {{QStringLiteral("korvex"), QStringLiteral("-np")}, true},
        {{QStringLiteral("korvex"), QStringLiteral("/a"), QStringLiteral("-NP")}, true},
        {{QStringLiteral("-Np")}, true},
        {{QStringLiteral("korvex"), QStringLiteral("-npx"), QStringLiteral("np")}, false},
        {{QStringLiteral("korvex"), QStringLiteral("--np")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(TecSingleInstance::NoHandOver(c.args), c.expected);
    }
}

TEST_F(SingleInstance, AcceptanceFollowsActiveAndTheHandler)
{
    TecSingleInstance instance;
    instance.SetName(QStringLiteral("inProcess"));
    // Only a program name: no parameter to hand over and no switch that would prevent it, whatever
    // the command line of the test binary is.
    instance.SetArguments({QStringLiteral("korvex")});
    QStringList received;
    bool accept = true;
    bool raise = false;
    // Accept comes in as true, so a handler that leaves it alone accepts. The captured accept and
    // raise let each case steer this one handler. It sets Accept before it throws, so the failing
    // case has a decision to keep.
    instance.AcceptInstInfo = [&](QObject *Sender, const QString &S, bool &Accept) {
        EXPECT_EQ(Sender, &instance);
        EXPECT_TRUE(Accept);
        received << S;
        Accept = accept;
        if (raise)
            throw Exception(QStringLiteral("échec"));
    };
    instance.OnHandedOver = [](QObject *) { ADD_FAILURE() << "no other instance runs"; };
    QMainWindow window;
    window.showMinimized();
    instance.SetMainWindow(&window);
    QStringList reported;
    // Errors thrown by the handler arrive here instead of in a message box, which would block the
    // test.
    SetExceptionReporter([&](const QString &message, QWidget *) { reported << message; });
    // Name, arguments, handlers and window are set before Loaded(), after which the server path is
    // known.
    instance.Loaded();
    const QString server = instance.ServerPath();
    ASSERT_FALSE(server.isEmpty());

    // The client blocks, so it runs on a thread while this one serves.
    auto ask = [&](const QByteArray &payload) {
        QByteArray answer;
        std::atomic<bool> done = false;
        std::thread client([&] {
            answer = SendRaw(server, Frame(quint32(payload.size()), payload));
            done = true;
        });
        // qWaitFor() runs this thread's event loop, in which the instance takes the connection and
        // answers. A bare join() would block that loop and leave the client waiting for its
        // answer. The join afterwards makes it correct to read answer from this thread.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, WaitMs));
        client.join();
        return answer;
    };
    struct Case
    {
        const char *label;
        bool active;
        bool accept;
        bool raise;
        QByteArray answer;
        bool handlerCalled;
    } cases[] = {
        {"accepted", true, true, false, "1", true},
        {"handler refuses", true, false, false, "0", true},
        {"handler fails: reported and accepted", true, true, true, "1", true},
        {"inactive: handler not called", false, true, false, "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        received.clear();
        reported.clear();
        // An inactive instance answers "0" by itself, without asking the handler, so received
        // stays empty in that case.
        instance.SetActive(c.active);
        accept = c.accept;
        raise = c.raise;
        EXPECT_EQ(ask("/x"), c.answer);
        EXPECT_EQ(received, c.handlerCalled ? QStringList {QStringLiteral("/x")} : QStringList {});
        EXPECT_EQ(reported, c.raise ? QStringList {QStringLiteral("échec")} : QStringList {});
        // An accepted hand-over brings the window back from the task bar.
        EXPECT_EQ(window.isMinimized(), c.answer != "1");
        // Puts the window back in the task bar, so the next case again shows whether the hand-over
        // itself restored it.
        window.showMinimized();
    }
    // The reporter refers to the local variable reported, so it has to be removed before this
    // function returns.
    SetExceptionReporter({});
}

// The handler may ask a question (a nested event loop) while the new start gives up and goes:
// the socket it came on is freed meanwhile, and nothing may touch it afterwards.
TEST_F(SingleInstance, AClientGoneWhileTheHandlerAsksIsNotAnswered)
{
    TecSingleInstance instance;
    instance.SetName(QStringLiteral("inProcessGone"));
    instance.SetArguments({QStringLiteral("korvex")});
    std::atomic<bool> gone = false;
    QStringList received;
    instance.AcceptInstInfo = [&](QObject *, const QString &S, bool &) {
        // Recorded before the nested loop starts, so the text is on record whatever happens to the
        // client during the question.
        received << S;
        // The question's loop runs until the client has closed, and a while after.
        (void)QTest::qWaitFor([&] { return gone.load(); }, WaitMs);
        // Time for the closed connection to be noticed and its socket to be freed while the
        // handler is still on the stack. That is the state in which the service then has to go on.
        QTest::qWait(50);
    };
    QMainWindow window;
    instance.SetMainWindow(&window);
    instance.Loaded();
    const QString server = instance.ServerPath();
    ASSERT_FALSE(server.isEmpty());
    std::thread client([&] {
        QLocalSocket socket;
        socket.connectToServer(server);
        if (socket.waitForConnected(WaitMs)) {
            // The frame comes after the connection was taken, as its own read.
            QThread::msleep(100);
            socket.write(Frame(2, "/y"));
            socket.waitForBytesWritten(WaitMs);
            // Wait until the handler runs, then leave without reading the answer.
            QThread::msleep(100);
            // abort() closes at once, so the handler's later decision finds nobody to answer.
            socket.abort();
        }
        // Set outside the if, so a failed connection also ends the waits that depend on it.
        gone = true;
    });
    // The handler runs inside this wait, so the wait returns only after the handler's own loop has
    // ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, WaitMs));
    client.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.load(); }, WaitMs));
    // Lets events still queued for the freed socket run before the test ends, so a late use of it
    // would show up here.
    QTest::qWait(100);
    EXPECT_EQ(received, QStringList {QStringLiteral("/y")});
}

} // namespace
