// Exact-path look-ups, sizes, waiting for a program, the substring routines and the beep.

#include "documents/fileroutines.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using korvex::test::WriteFileBytes;

namespace {

class FileRoutinesTest : public korvex::test::TempDirTest
{
};

TEST_F(FileRoutinesTest, PathsAreLookedUpExactly)
{
    WriteFileBytes(TempFile(u"abc"_s), "12345");
    WriteFileBytes(TempFile(u"x*y"_s), "");
    QDir(TempPath()).mkdir(u"dossier"_s);
    struct Case
    {
        QString name;
        bool exists, folder;
        int64_t size;
    } cases[] = {
        {u"abc"_s, true, false, 5},
        {u"a*c"_s, false, false, -1},
        {u"a?c"_s, false, false, -1},
        {u"*"_s, false, false, -1},
        {u"x*y"_s, true, false, 0},
        {u"dossier"_s, true, true, 0},
        {u"absent"_s, false, false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(TempPath()).filePath(c.name);
        bool folder = !c.folder;
        EXPECT_EQ(PathExists(path, folder), c.exists);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(FileExistsNotDir(path), c.exists && !c.folder);
        EXPECT_EQ(FileSizeByName(path), c.size);
    }
    bool folder;
    EXPECT_FALSE(PathExists(QString(), folder));
}

TEST_F(FileRoutinesTest, SharedOpenAndDelete)
{
    const QString path = TempFile(u"partage.txt"_s);
    WriteFileBytes(path, "contenu");
    auto file = OpenForReadShared(path);
    ASSERT_TRUE(file);
    EXPECT_TRUE(DeleteFileByName(path)); // others may delete it meanwhile
    EXPECT_EQ(file->readAll(), QByteArray("contenu"));
    EXPECT_FALSE(DeleteFileByName(path));
    EXPECT_FALSE(OpenForReadShared(path));
}

TEST_F(FileRoutinesTest, RunProcessWait)
{
    const QString ok = TempExecutable(u"ok.sh"_s, "#!/bin/sh\nexit 3\n");
    const QString crash = TempExecutable(u"crash.sh"_s, "#!/bin/sh\nkill -SEGV $$\n");
    EXPECT_EQ(RunProcessWait(TempFile(u"absent"_s), TempPath(), 1, true), 1);
    EXPECT_EQ(RunProcessWait(TempFile(u"absent"_s), TempPath(), 1, false), 1);
    EXPECT_EQ(RunProcessWait(QString(), TempPath(), 1, true), 1);
    EXPECT_EQ(RunProcessWait(ok, TempPath(), 1, true), 0);
    EXPECT_EQ(RunProcessWait(crash, TempPath(), 1, true), 2);

    // The child leaves its marker only once the file "go" exists, and gives up after about
    // ten seconds without it; so a call that waited for it could only return with no marker
    // ever to come.
    const QString go = TempFile(u"go"_s);
    const QString marker = TempFile(u"marker"_s);
    const QString child = TempExecutable(u"enfant.sh"_s,
        "#!/bin/sh\n"
        "i=0\n"
        "while [ ! -e \"$1\" ]; do\n"
        "  i=$((i + 1)); [ $i -gt 1000 ] && exit 1\n"
        "  sleep 0.01\n"
        "done\n"
        "touch \"$2\"\n");
    const QString command = u"\"%1\" \"%2\" \"%3\""_s;
    EXPECT_EQ(RunProcessWait(command.arg(child, go, marker), TempPath(), 0, false), 0);
    EXPECT_FALSE(QFile::exists(marker));
    WriteFileBytes(go, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 20000))
        << "the child was not started, or the call waited for it";

    // A waiting call returns after the child's last act. A correct call passes however long
    // the child takes; the pause only makes one that does not wait see no marker yet.
    const QString waited = TempFile(u"waited"_s);
    const QString slow = TempExecutable(u"lent.sh"_s, "#!/bin/sh\nsleep 0.3\ntouch \"$1\"\n");
    EXPECT_EQ(RunProcessWait(u"\"%1\" \"%2\""_s.arg(slow, waited), TempPath(), 0, true), 0);
    EXPECT_TRUE(QFile::exists(waited));
}

TEST(FileRoutines, Substrings)
{
    struct Case
    {
        QString text, a, b, before, after, between;
    } cases[] = {
        {u"k=v=w"_s, u"="_s, u"="_s, u"k"_s, u"v=w"_s, u"v"_s},
        {u"abc"_s, u"x"_s, u"c"_s, u"abc"_s, u"abc"_s, QString()},
        {u"a<b>c"_s, u"<"_s, u"x"_s, u"a"_s, u"b>c"_s, QString()},
        {u"x\"UTF-8\"y"_s, u"\""_s, u"\""_s, u"x"_s, u"UTF-8\"y"_s, u"UTF-8"_s},
        {u"<<x<"_s, u"<<"_s, u"<"_s, QString(), u"x<"_s, QString()},
        {u"[[a]]"_s, u"[["_s, u"]]"_s, QString(), u"a]]"_s, u"a"_s},
        {u"ab"_s, u"ab"_s, u"b"_s, QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TextBefore(c.text, c.a), c.before);
        EXPECT_EQ(TextAfter(c.text, c.a), c.after);
        EXPECT_EQ(TextBetween(c.text, c.a, c.b), c.between);
    }
}

TEST(FileRoutines, SignalBeep)
{
    EXPECT_TRUE(BeepEnabled());
    SignalBeep(true);
    SetBeepEnabled(false);
    SignalBeep(false);
    EXPECT_FALSE(BeepEnabled());
    SetBeepEnabled(true);
}

} // namespace
