// The one whole-file writer: the target changes only when every byte is on disk; a full disk
// (a file-size limit in a child process) or a writer that gives up leaves it as it was, with
// no temporary behind and the reason reported.

#include "platform/core/savefile.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

using korvex::test::FolderEntries;
using korvex::test::ReadFileBytes;
using korvex::test::SaveWithFileSizeLimit;
using korvex::test::TLimitedSave;
using korvex::test::WriteFileBytes;

namespace {

class SaveFileTest : public korvex::test::TempDirTest
{
protected:
    QString Folder() const { return TempFile(QStringLiteral("out")); }
    QString Target() const { return TempFile(QStringLiteral("out/f.txt")); }
};

} // namespace

TEST_F(SaveFileTest, ReplacesTheTargetWhenEverythingIsWritten)
{
    WriteFileBytes(Target(), "old");
    QString error = QStringLiteral("untouched");
    EXPECT_TRUE(SaveBytesSafely(Target(), "new\r\n", &error));
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("new\r\n"));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});

    // A new file, and an empty one.
    const QString fresh = TempFile(QStringLiteral("out/g.txt"));
    EXPECT_TRUE(SaveBytesSafely(fresh, QByteArrayView()));
    EXPECT_EQ(ReadFileBytes(fresh), QByteArray());
}

TEST_F(SaveFileTest, AFullDiskLeavesTheOldFileAndReportsTheFailure)
{
    // A tail still buffered when the disk fills (the failure shows only at the flush), and a
    // write too large for the buffer (it fails at once).
    for (const qsizetype size : {qsizetype(5000), qsizetype(300000)}) {
        SCOPED_TRACE(size);
        const QByteArray old(5000, 'o');
        WriteFileBytes(Target(), old);
        const QByteArray fresh(size, 'n');
        const TLimitedSave result = SaveWithFileSizeLimit(1024, [&] {
            QString error;
            const bool saved = SaveBytesSafely(Target(), fresh, &error);
            return saved || error.isEmpty(); // a failure must say why
        });
        EXPECT_EQ(result, TLimitedSave::Failed) << ToString(result);
        EXPECT_EQ(ReadFileBytes(Target()), old);
        EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});
    }
    // Under the limit the same child saves.
    const TLimitedSave small
        = SaveWithFileSizeLimit(1024, [&] { return SaveBytesSafely(Target(), "short"); });
    EXPECT_EQ(small, TLimitedSave::Succeeded) << ToString(small);
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("short"));
}

TEST_F(SaveFileTest, AWriterThatGivesUpChangesNothing)
{
    WriteFileBytes(Target(), "old");
    QString error;
    EXPECT_FALSE(SaveFileSafely(
        Target(),
        [](QIODevice &file) {
            file.write("partial");
            return false;
        },
        &error));
    EXPECT_EQ(error, QStringLiteral("Write cancelled"));
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("old"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});

    // A folder that does not exist: nothing to open.
    EXPECT_FALSE(SaveBytesSafely(TempPath() + QStringLiteral("/none/f.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
