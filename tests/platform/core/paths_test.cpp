/*
 * Checks where the program looks for its settings, its data and its scratch folder. The first two
 * depend on environment variables, so the tests set a variable and ask again.
 */
#include "platform/core/paths.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>

namespace {

class PathsTest : public korvex::test::TempDirTest
{
};

TEST_F(PathsTest, ConfigDirFollowsXdgConfigHome)
{
    const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("korvex");
    EXPECT_EQ(ConfigDir(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_TRUE(expected.startsWith(TempPath()));
}

TEST_F(PathsTest, ConfigDirFallsBackToHomeWhenUnsetOrRelative)
{
    // The XDG rules have relative paths ignored, so this value counts as unset.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(ConfigDir(), QDir::home().filePath(".config/korvex"));
}

TEST_F(PathsTest, DataDirIsBesideTheExecutableOrForced)
{
    EXPECT_EQ(DataDir(), QDir(ExecutableDir()).filePath("data"));
    EXPECT_TRUE(QFileInfo(DataDir()).isDir());
    qputenv("KORVEX_DATA_DIR", TempPath().toLocal8Bit());
    EXPECT_EQ(DataDir(), TempPath());
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("KORVEX_DATA_DIR");
}

TEST(TempDir, IsOneOwnerOnlyFolderPerRun)
{
    const QString dir = TempDir();
    EXPECT_EQ(TempDir(), dir);
    QFileInfo info(dir);
    ASSERT_TRUE(info.isDir());
    EXPECT_TRUE(dir.contains("korvex-"));
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

} // namespace
