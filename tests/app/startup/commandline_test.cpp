/*
 * Checks how start parameters become a list of files to open, each with an optional line.
 * ReadCommandLine resolves parameters against a base folder, while ReadHandOverText takes one text
 * whose entries are separated by null characters and gets no base folder. HandOverCommandLine
 * turns the first form into the second, and both must lead to the same plan. A line marker is held
 * for the next file and ends up in PendingLine if none follows.
 */
#include "app/startup/commandline.h"

#include "support/testenv.h"

#include <QDir>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class CommandLineTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The hidden file, the underscore in x_y.txt and the file inside sub each serve a case
        // below: folder listing, splitting the "-l:7_" form, and not descending into subfolders.
        Dir = TempFile("files");
        QDir().mkpath(Dir + "/sub");
        for (const char *name : {"a.txt", "b.txt", "x_y.txt", ".hidden", "sub/inner.txt"})
            WriteFileBytes(Dir + "/" + name, "text\r\n");
    }
    QString File(const QString &name) const { return Dir + "/" + name; }
    QString Dir;
};

TEST_F(CommandLineTest, LineMarkerPositionsTheNextFileOnly)
{
    struct Case
    {
        const char *label;
        QStringList params;
        QList<TOpenRequest> opens;
        QString pending;
    };
    // A marker is used up by the first file after it, so in "two files" b.txt gets no line. A path
    // that does not exist is still opened, as a new file, and "files/sub/../new.c" is reduced to
    // files/new.c. Words with a leading dash are never taken for files, which leaves the 8 pending
    // in the last case.
    const Case cases[] = {
        {"before", {"-l:25", File("a.txt")}, {{File("a.txt"), "25"}}, ""},
        {"after", {File("a.txt"), "-l:25"}, {{File("a.txt"), ""}}, "25"},
        {"two files", {"-l:3", File("a.txt"), File("b.txt")},
            {{File("a.txt"), "3"}, {File("b.txt"), ""}}, ""},
        {"upper case", {"-L:9", File("b.txt")}, {{File("b.txt"), "9"}}, ""},
        {"the last marker wins", {"-l:1", "-l:2", File("a.txt")}, {{File("a.txt"), "2"}}, ""},
        {"cut at a further marker", {"-l:4-l:5", File("a.txt")}, {{File("a.txt"), "4"}}, ""},
        {"relative name", {"-l:6", "files/b.txt"}, {{File("b.txt"), "6"}}, ""},
        {"a new file", {"-l:8", File("none.txt"), "-np"}, {{File("none.txt"), "8"}}, ""},
        {"a relative new file", {"files/sub/../new.c"}, {{File("new.c"), ""}}, ""},
        {"options are no files", {"-l:8", "-x", "--np"}, {}, "8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TOpenPlan plan = ReadCommandLine(c.params, TempPath());
        EXPECT_EQ(plan.Opens, c.opens);
        EXPECT_EQ(plan.PendingLine, c.pending);
    }
}

TEST_F(CommandLineTest, FolderOpensItsFilesNotItsFolders)
{
    const TOpenPlan plan = ReadCommandLine({"-l:2", Dir}, TempPath());
    // The files come in name order with the hidden one included, and inner.txt from the subfolder
    // is absent. Only the first file receives the line.
    const QList<TOpenRequest> expected
        = {{File(".hidden"), "2"}, {File("a.txt"), ""}, {File("b.txt"), ""}, {File("x_y.txt"), ""}};
    EXPECT_EQ(plan.Opens, expected);
}

TEST_F(CommandLineTest, NoPathLengthLimit)
{
    QString deep = Dir;
    // Each folder name stays short enough for the file system; only the path as a whole grows past
    // 600 characters.
    while (deep.size() < 600)
        deep += "/a-rather-long-folder-name-to-pass-the-old-limit";
    QDir().mkpath(deep);
    WriteFileBytes(deep + "/long.txt", "x");
    const TOpenPlan plan = ReadCommandLine({"-l:12", deep + "/long.txt"}, TempPath());
    // Stops the test before Opens[0] is read from an empty list.
    ASSERT_EQ(plan.Opens.size(), 1);
    EXPECT_EQ(plan.Opens[0].Path, deep + "/long.txt");
    EXPECT_EQ(plan.Opens[0].Line, "12");
    const TOpenPlan handed = ReadHandOverText("-l:3_" + deep + "/long.txt");
    ASSERT_EQ(handed.Opens.size(), 1);
    EXPECT_EQ(handed.Opens[0].Line, "3");
}

TEST_F(CommandLineTest, IndependentInstanceInAnyCase)
{
    EXPECT_TRUE(IsIndependentInstance({"-np"}));
    EXPECT_TRUE(IsIndependentInstance({File("a.txt"), "-NP"}));
    EXPECT_TRUE(IsIndependentInstance({"-nP", File("a.txt")}));
    // The switch has to match as a whole word including its dash; a longer word or a bare "np"
    // does not count.
    EXPECT_FALSE(IsIndependentInstance({"-npx", "np", File("a.txt")}));
    EXPECT_FALSE(IsIndependentInstance({}));
}

TEST_F(CommandLineTest, HandOverTexts)
{
    struct Case
    {
        const char *label;
        QString text;
        QList<TOpenRequest> opens;
    };
    // Relative paths are refused because there is no folder to resolve them against. The form
    // "-l:7_path" splits at the underscore after the number, so the one in x_y.txt stays in the
    // name. It needs an existing file, whereas a plain absolute path may name a new one. "-l:5x"
    // is dropped: it gives no line and is not opened as a file.
    const Case cases[] = {
        {"line and path with underscores", "-l:7_" + File("x_y.txt"), {{File("x_y.txt"), "7"}}},
        {"plain path", File("a.txt"), {{File("a.txt"), ""}}},
        {"folder", Dir,
            {{File(".hidden"), ""}, {File("a.txt"), ""}, {File("b.txt"), ""},
                {File("x_y.txt"), ""}}},
        {"relative path refused", "files/a.txt", {}},
        {"missing file in the line form", "-l:7_" + File("none.txt"), {}},
        {"new file", File("none.c"), {{File("none.c"), ""}}},
        {"relative new file refused", "none.c", {}},
        {"empty", "", {}},
        {"several, in order, the line for the next",
            File("a.txt") + QChar(0) + QString("-l:5") + QChar(0) + File("b.txt") + QChar(0)
                + File("new.c"),
            {{File("a.txt"), ""}, {File("b.txt"), "5"}, {File("new.c"), ""}}},
        {"a line that is no number", QString("-l:5x") + QChar(0) + File("a.txt"),
            {{File("a.txt"), ""}}},
        {"the line form among others", File("b.txt") + QChar(0) + "-l:7_" + File("x_y.txt"),
            {{File("b.txt"), ""}, {File("x_y.txt"), "7"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ReadHandOverText(c.text).Opens, c.opens);
    }
}

// A later start's parameters, handed over, open what they would open at a first start.
TEST_F(CommandLineTest, AHandedOverCommandLineOpensWhatItWouldOpenAtStart)
{
    const QStringList params = {"files/a.txt", "-l:5", "files/b.txt", "files/new.c", "-x",
        "files/sub", "-l:3_" + File("x_y.txt"), "-l:9"};
    const QString text = HandOverCommandLine(params, TempPath());
    // Eight parameters give seven separators: every parameter keeps its own entry, even the
    // unknown "-x".
    EXPECT_EQ(text.count(QChar(0)), params.size() - 1);
    const TOpenPlan handed = ReadHandOverText(text);
    const TOpenPlan started = ReadCommandLine(params, TempPath());
    // The 5 goes to b.txt and not to new.c, the folder contributes inner.txt, and the final "-l:9"
    // finds no file and stays pending in both plans.
    const QList<TOpenRequest> expected = {{File("a.txt"), ""}, {File("b.txt"), "5"},
        {File("new.c"), ""}, {File("sub/inner.txt"), ""}, {File("x_y.txt"), "3"}};
    EXPECT_EQ(started.Opens, expected);
    EXPECT_EQ(handed.Opens, expected);
    EXPECT_EQ(started.PendingLine, "9");
    EXPECT_EQ(handed.PendingLine, "9");
}

TEST_F(CommandLineTest, HandOverFormOnTheCommandLine)
{
    // With no running instance to take it, the form a later start hands over still opens.
    const TOpenPlan plan = ReadCommandLine({"-l:7_" + File("x_y.txt")}, TempPath());
    EXPECT_EQ(plan.Opens, QList<TOpenRequest>({{File("x_y.txt"), "7"}}));
    // The 7 belongs to the file in the same parameter, so nothing is left over for a later one.
    EXPECT_EQ(plan.PendingLine, "");
}

} // namespace
