/*
 * Checks how ReadInstHandOver turns a hand-over text into the files to open and an optional line
 * parameter. The fixture works in a temporary directory and replaces the folder confirmation with
 * a recorder, so a test sees the result and also whether a question was asked. The texts cover
 * single paths, a leading "-l:<number>_", and folders at and above the HandOverFolderAskAbove
 * limit.
 */
#include "engine/services/handoverpaths.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class HandOverPaths : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetHandOverFolderConfirm([this](const QString &Folder, int FileCount) {
            FAsked << QStringLiteral("%1:%2").arg(Folder).arg(FileCount);
            return FConfirm;
        });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        SetHandOverFolderConfirm({});
        TempDirTest::TearDown();
    }
    QString File(const QString &Relative)
    {
        const QString path = TempFile(Relative);
        korvex::test::WriteFileBytes(path, "x");
        return path;
    }

    QStringList FAsked;
    bool FConfirm = true;
};

TEST_F(HandOverPaths, OnlyAbsolutePathsOfRegularFilesOpen)
{
    const QString file = File(QStringLiteral("a/notes.txt"));
    const QString underscored = File(QStringLiteral("a/my_file.txt"));
    // The name holds a complete "-l:5_", but the text starts with "/", so none of it may be taken
    // as a line parameter.
    const QString dashL = File(QStringLiteral("a/x-l:5_y.txt"));
    const QString fifo = TempFile(QStringLiteral("a/pipe"));
    // A pipe exists on disk without being a regular file, and opening one to read can block until
    // a writer appears.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        const char *label;
        QString text;
        QStringList files;
        QString line;
    } cases[] = {
        {"empty", QString(), {}, {}},
        {"absolute file", file, {file}, {}},
        {"path cleaned", TempPath() + QStringLiteral("/a/../a/notes.txt"), {file}, {}},
        {"relative path", QStringLiteral("a/notes.txt"), {}, {}},
        {"missing file", TempPath() + QStringLiteral("/a/absent.txt"), {}, {}},
        {"pipe", fifo, {}, {}},
        {"device", QStringLiteral("/dev/null"), {}, {}},
        {"line and path", QStringLiteral("-l:12_") + file, {file}, QStringLiteral("12")},
        {"underscores stay in the path", QStringLiteral("-l:3_") + underscored, {underscored},
            QStringLiteral("3")},
        {"line that is no number is dropped", QStringLiteral("-l:x1_") + file, {file}, {}},
        {"line without path", QStringLiteral("-l:12"), {}, {}},
        {"line for a missing file", QStringLiteral("-l:12_/nowhere/at/all"), {}, {}},
        {"\"-l:\" inside a path is part of it", dashL, {dashL}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TInstHandOver result = ReadInstHandOver(c.text);
        EXPECT_EQ(result.Files, c.files);
        EXPECT_EQ(result.LineParam, c.line);
    }
    EXPECT_TRUE(FAsked.isEmpty());
}

TEST_F(HandOverPaths, AFolderOpensItsRegularFilesOnly)
{
    // b is created before a, so the expected order a, b shows sorting by name and not the order of
    // creation.
    const QString b = File(QStringLiteral("f/b.txt"));
    const QString a = File(QStringLiteral("f/a.txt"));
    const QString hidden = File(QStringLiteral("f/.hidden"));
    File(QStringLiteral("f/sub/inner.txt"));
    const QString folder = TempPath() + QStringLiteral("/f");
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(a, folder + QStringLiteral("/link-to-a")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/link-to-null")));

    const TInstHandOver result = ReadInstHandOver(folder);
    // The subfolder's file, the pipe and the link to a device are left out. The link to a regular
    // file stays under its own path, even though its target is listed too.
    EXPECT_EQ(result.Files, (QStringList {hidden, a, b, folder + QStringLiteral("/link-to-a")}));
    EXPECT_TRUE(FAsked.isEmpty());
}

TEST_F(HandOverPaths, AFolderOfManyFilesAsksFirst)
{
    // "few" gets exactly the limit and "many" one more. The literal 11 in the expected questions
    // fixes the limit at 10.
    for (int i = 0; i < HandOverFolderAskAbove; ++i)
        File(QStringLiteral("few/%1.txt").arg(i));
    for (int i = 0; i <= HandOverFolderAskAbove; ++i)
        File(QStringLiteral("many/%1.txt").arg(i));
    const QString few = TempPath() + QStringLiteral("/few");
    const QString many = TempPath() + QStringLiteral("/many");
    struct Case
    {
        const char *label;
        QString text;
        bool confirm;
        int files;
        QStringList asked;
    } cases[] = {
        {"a handful: no question", few, false, HandOverFolderAskAbove, {}},
        {"more: confirmed", QStringLiteral("-l:4_") + many, true, HandOverFolderAskAbove + 1,
            {many + QStringLiteral(":11")}},
        {"more: refused", many, false, 0, {many + QStringLiteral(":11")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FAsked.clear();
        // The "few" case sets a refusal and still expects its files, which shows that the answer
        // plays no part up to the limit.
        FConfirm = c.confirm;
        const TInstHandOver result = ReadInstHandOver(c.text);
        EXPECT_EQ(result.Files.size(), c.files);
        EXPECT_EQ(FAsked, c.asked);
        // A line parameter is expected just when the text has the prefix and files are opened.
        EXPECT_EQ(result.LineParam.isEmpty(), !(c.files && c.text.startsWith(u'-')));
    }
}

} // namespace
