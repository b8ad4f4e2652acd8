// Starting children: both channels captured without hanging, the environment file reaching the
// child only, failed starts, crashes and detached starts. The children are scripts written
// into the test's own folder.

#include "common/processes.h"
#include "support/testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace Qt::Literals::StringLiterals;
using korvex::test::WriteFileBytes;

namespace {

class ProcessTest : public korvex::test::TempDirTest
{
};

TEST_F(ProcessTest, BothChannelsOfAMegabyteEachAreCaptured)
{
    // The child writes its whole mebibyte of errors before any output. A parent that read the
    // output to its end first would wait for ever, since the child blocks once the error pipe is
    // full. An output line is 'o', four digits, 1018 letters and the break: 1024 bytes.
    const QString child = TempExecutable(u"bavard.py"_s,
        "#!/usr/bin/env python3\n"
        "import sys\n"
        "line = 'e' * 1023 + '\\n'\n"
        "for i in range(1024): sys.stderr.write(line)\n"
        "sys.stderr.flush()\n"
        "for i in range(1024): sys.stdout.write('o%04d' % i + 'o' * 1018 + '\\n')\n"
        "sys.exit(3)\n");
    QStringList out, err;
    // The odd start value shows that the exit code is really written.
    int32_t code = 12345;
    ASSERT_TRUE(LancerProcessus(
        u"python3 \"%1\""_s.arg(child), QString(), TempPath(), out, err, false, true, code));
    EXPECT_EQ(code, 3);
    ASSERT_EQ(out.size(), 1024);
    ASSERT_EQ(err.size(), 1024);
    EXPECT_EQ(out.last(), u"o1023"_s + QString(1018, u'o'));
    EXPECT_EQ(err.first(), QString(1023, u'e'));
}

TEST_F(ProcessTest, ArgumentsFolderEncodingAndEnvironmentFile)
{
    // The blank in the name makes the quotes around "%1" in the command necessary.
    const QString child = TempExecutable(u"echo args.sh"_s,
        "#!/bin/sh\n"
        "for a in \"$@\"; do echo \"[$a]\"; done\n"
        "pwd\n"
        "echo \"$KVX_FROM_FILE\"\n"
        "printf '\\303\\251t\\303\\251\\r\\n' >&2\n");
    const QString envFile = TempFile(u"env.txt"_s);
    // The value runs from the first '=' to the line end, so it is "a=b c"; the empty line and the
    // line without '=' must not make the start fail.
    WriteFileBytes(envFile, "KVX_FROM_FILE=a=b c\r\n\r\nKVX_EMPTY\r\n");
    const QString folder = QFileInfo(TempFile(u"work/x"_s)).absolutePath();
    // What the lists held before is replaced by the captured lines.
    QStringList out {u"old"_s}, err {u"old"_s};
    int32_t code = 99;
    ASSERT_TRUE(LancerProcessus(u"\"%1\" \"un deux\" ';' '$(x)'"_s.arg(child), envFile, folder, out,
        err, true, true, code));
    EXPECT_EQ(code, 0);
    // Single quotes group nothing and nothing reaches a shell.
    EXPECT_EQ(out,
        (QStringList {
            u"[un deux]"_s, u"[';']"_s, u"['$(x)']"_s, QDir(folder).canonicalPath(), u"a=b c"_s}));
    EXPECT_EQ(err, QStringList {u"été"_s});
    // The file set the child's environment, not the program's.
    EXPECT_FALSE(qEnvironmentVariableIsSet("KVX_FROM_FILE"));
}

TEST_F(ProcessTest, FailedStartIsNotASuccess)
{
    // Unlike a capture that works, a failed start leaves both lists as they were. The code is set
    // to 0, which would pass for success, so -1 has to be written each time.
    QStringList out {u"kept"_s}, err {u"kept"_s};
    int32_t code = 0;
    EXPECT_FALSE(LancerProcessus(
        TempFile(u"absent-program"_s), QString(), TempPath(), out, err, false, true, code));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out, QStringList {u"kept"_s});
    EXPECT_EQ(err, QStringList {u"kept"_s});

    code = 0;
    EXPECT_FALSE(LancerProcessus(
        TempFile(u"absent-program"_s), QString(), TempPath(), out, err, false, false, code));
    EXPECT_EQ(code, -1);
    code = 0;
    EXPECT_FALSE(LancerProcessus(QString(), QString(), TempPath(), out, err, false, true, code));
    EXPECT_EQ(code, -1);
}

TEST_F(ProcessTest, CrashGivesMinusOne)
{
    // The start itself worked, so the call returns true and only the code tells of the crash; the
    // line printed before it is still delivered.
    const QString child = TempExecutable(u"crash.sh"_s, "#!/bin/sh\necho avant\nkill -SEGV $$\n");
    QStringList out, err;
    int32_t code = 0;
    ASSERT_TRUE(LancerProcessus(child, QString(), TempPath(), out, err, false, true, code));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out, QStringList {u"avant"_s});
}

TEST_F(ProcessTest, WithoutCaptureTheChildRunsOn)
{
    const QString marker = TempFile(u"marker"_s);
    const QString child
        = TempExecutable(u"detache.sh"_s, "#!/bin/sh\nsleep 0.2\necho fait > \"$KVX_MARKER\"\n");
    const QString envFile = TempFile(u"env.txt"_s);
    // The marker's name reaches the child only this way, so its existence also proves that a start
    // without capture applies the environment file.
    WriteFileBytes(envFile, "KVX_MARKER=" + marker.toUtf8() + "\n");
    QStringList out {u"kept"_s}, err;
    int32_t code = 0;
    ASSERT_TRUE(LancerProcessus(child, envFile, TempPath(), out, err, true, false, code));
    // The call does not wait for the child, so there is no exit code yet and a code of its own
    // says that the child is running.
    EXPECT_EQ(code, CodeProcessusActif);
    EXPECT_EQ(out, QStringList {u"kept"_s});
    QElapsedTimer timer;
    timer.start();
    // Polling ends as soon as the marker appears, yet gives a slow machine up to ten seconds.
    while (!QFileInfo::exists(marker) && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

} // namespace
