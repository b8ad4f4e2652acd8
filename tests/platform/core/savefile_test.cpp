// The one whole-file writer: the target changes only when every byte is on disk; a full disk
// (a file-size limit in a child process, or the writer's own disk that fills after N bytes) or
// a writer that gives up leaves it as it was, with no temporary behind and the reason reported.
// A saved file keeps its owner, group, mode and names.

#include "platform/core/savefile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_TRUE(error.contains(QStringLiteral("annulée"))) << error.toStdString();
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("old"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});

    // A folder that does not exist: nothing to open.
    EXPECT_FALSE(SaveBytesSafely(TempPath() + QStringLiteral("/none/f.txt"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// --- A disk that fills after N bytes, names made up by the program, owners and links ---------

namespace {

struct TOwner
{
    uid_t Uid;
    gid_t Gid;
};

TOwner Nobody()
{
    const passwd *user = getpwnam("nobody");
    const group *grp = getgrnam("nogroup");
    return {user ? user->pw_uid : 65534, grp ? grp->gr_gid : 65534};
}

struct stat Status(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void Own(const QString &path, TOwner owner, mode_t mode)
{
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner.Uid, owner.Gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Runs `save` in a child process as the user nobody; answers what it reported.
TLimitedSave AsNobody(const std::function<bool()> &save)
{
    const pid_t child = fork();
    if (child == 0) {
        const TOwner nobody = Nobody();
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody.Gid) != 0 || ::setuid(nobody.Uid) != 0)
            _exit(3);
        int code = 2;
        try {
            code = save() ? 0 : 1;
        } catch (...) {}
        _exit(code);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0) {}
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return TLimitedSave::Crashed;
    return WEXITSTATUS(status) == 0 ? TLimitedSave::Succeeded : TLimitedSave::Failed;
}

class SaveFileOwnerTest : public SaveFileTest
{
protected:
    void SetUp() override
    {
        SaveFileTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving files to another user needs root";
        // The other user reaches the test's folder.
        ASSERT_EQ(::chmod(QFile::encodeName(TempPath()).constData(), 0755), 0);
        QDir().mkpath(Folder());
        ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    }
};

} // namespace

TEST_F(SaveFileTest, ADiskThatFillsLeavesTheOldFileAsItWas)
{
    const QString linked = TempFile(QStringLiteral("out/linked.txt"));
    struct Case
    {
        const char *label;
        qint64 space;
        qsizetype size;
        bool hardLinked; // written in place
        TSaveName name;
    };
    const Case cases[] = {
        {"the tail fails at the end", 1024, 5000, false, TSaveName::Given},
        {"a write larger than the buffer", 1024, 300000, false, TSaveName::Given},
        {"nothing left at all", 0, 900, false, TSaveName::Given},
        {"a backup's name", 110592, 300000, false, TSaveName::MadeUp},
        {"in place: the temporary fits, the growth does not", 9000, 8000, true, TSaveName::Given},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray old(5000, 'o');
        QFile::remove(Target());
        QFile::remove(linked);
        WriteFileBytes(Target(), old);
        if (c.hardLinked) {
            ASSERT_EQ(::link(QFile::encodeName(Target()).constData(),
                          QFile::encodeName(linked).constData()),
                0);
        }
        QString error;
        {
            TSaveSpaceLimit disk(c.space);
            EXPECT_FALSE(SaveBytesSafely(Target(), QByteArray(c.size, 'n'), &error, c.name));
        }
        EXPECT_EQ(ReadFileBytes(Target()), old);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(FolderEntries(Folder()).size(), c.hardLinked ? 2 : 1)
            << FolderEntries(Folder()).join(u' ').toStdString();
    }
    // With room enough the same saves go through.
    {
        TSaveSpaceLimit disk(20000);
        EXPECT_TRUE(SaveBytesSafely(Target(), QByteArray(9000, 'n')));
    }
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray(9000, 'n'));
    EXPECT_EQ(ReadFileBytes(linked), QByteArray(9000, 'n'));
}

TEST_F(SaveFileTest, ANameTheProgramMadeUpIsNeverFollowed)
{
    const QString victim = TempFile(QStringLiteral("victim.txt"));
    WriteFileBytes(victim, "someone else's");
    WriteFileBytes(TempFile(QStringLiteral("out/keep")), "");
    const QString backup = TempFile(QStringLiteral("out/f.txt.old"));
    const QString dangling = TempFile(QStringLiteral("out/g.txt.old"));
    ASSERT_TRUE(QFile::link(victim, backup));
    ASSERT_TRUE(QFile::link(TempFile(QStringLiteral("nowhere")), dangling));
    for (const QString &name : {backup, dangling}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(SaveBytesSafely(name, "copy", &error, TSaveName::MadeUp));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(name))) << error.toStdString();
        EXPECT_TRUE(QFileInfo(name).isSymLink());
    }
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("someone else's"));
    EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("nowhere"))));
    // No temporary left (the listing shows dangling links too).
    EXPECT_EQ(
        QDir(Folder()).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {
            QStringLiteral("f.txt.old"), QStringLiteral("g.txt.old"), QStringLiteral("keep")}));

    // A name the user gave is followed to the file it names, and the link stays.
    const QString given = TempFile(QStringLiteral("out/given"));
    ASSERT_TRUE(QFile::link(victim, given));
    EXPECT_TRUE(SaveBytesSafely(given, "edited"));
    EXPECT_TRUE(QFileInfo(given).isSymLink());
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("edited"));
}

TEST_F(SaveFileTest, AHardLinkedFileKeepsItsNames)
{
    const QString other = TempFile(QStringLiteral("out/other name"));
    WriteFileBytes(Target(), "old");
    ASSERT_EQ(
        ::link(QFile::encodeName(Target()).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = Status(Target()).st_ino;
    EXPECT_TRUE(SaveBytesSafely(Target(), "new and longer"));
    EXPECT_EQ(ReadFileBytes(other), QByteArray("new and longer"));
    EXPECT_EQ(Status(Target()).st_ino, inode);
    EXPECT_EQ(Status(Target()).st_nlink, nlink_t(2));
    EXPECT_TRUE(SaveBytesSafely(other, "short"));
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("short"));
    EXPECT_EQ(FolderEntries(Folder()),
        (QStringList {QStringLiteral("f.txt"), QStringLiteral("other name")}));
}

TEST_F(SaveFileOwnerTest, SavingKeepsTheOwnerTheGroupAndTheMode)
{
    const TOwner nobody = Nobody();
    WriteFileBytes(Target(), "old");
    Own(Target(), nobody, 0640);
    EXPECT_TRUE(SaveBytesSafely(Target(), "new"));
    const struct stat st = Status(Target());
    EXPECT_EQ(st.st_uid, nobody.Uid);
    EXPECT_EQ(st.st_gid, nobody.Gid);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("new"));

    // Another user's file at a name the program made up is not replaced.
    const QString backup = TempFile(QStringLiteral("out/f.txt.old"));
    WriteFileBytes(backup, "theirs");
    Own(backup, nobody, 0666);
    QString error;
    EXPECT_FALSE(SaveBytesSafely(backup, "copy", &error, TSaveName::MadeUp));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(backup))) << error.toStdString();
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("theirs"));
}

TEST_F(SaveFileOwnerTest, AFileThatCannotBeGivenBackIsWrittenInPlace)
{
    // Root's file, writable by all in a folder all may write: nobody cannot give a renamed
    // copy back to root, so the file itself takes the content.
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
    WriteFileBytes(Target(), "old");
    Own(Target(), {0, 0}, 0666);
    const ino_t inode = Status(Target()).st_ino;
    const TLimitedSave saved
        = AsNobody([&] { return SaveBytesSafely(Target(), "written by nobody"); });
    EXPECT_EQ(saved, TLimitedSave::Succeeded) << ToString(saved);
    const struct stat st = Status(Target());
    EXPECT_EQ(st.st_uid, uid_t(0));
    EXPECT_EQ(st.st_gid, gid_t(0));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("written by nobody"));
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});
}

TEST_F(SaveFileOwnerTest, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    // The folder is root's, the file nobody's: no temporary can go beside it.
    WriteFileBytes(Target(), "old");
    Own(Target(), Nobody(), 0644);
    const TLimitedSave saved = AsNobody([&] { return SaveBytesSafely(Target(), "new text"); });
    EXPECT_EQ(saved, TLimitedSave::Succeeded) << ToString(saved);
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("new text"));
    EXPECT_EQ(Status(Target()).st_uid, Nobody().Uid);
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});

    // Too little room for what the file grows by: nothing is touched, and the reason is told.
    const QString shown = QDir::toNativeSeparators(Target());
    const TLimitedSave full = AsNobody([&] {
        TSaveSpaceLimit disk(10);
        QString error;
        return SaveBytesSafely(Target(), QByteArray(100, 'n'), &error) || !error.contains(shown)
            || !error.contains(QStringLiteral("sur place"));
    });
    EXPECT_EQ(full, TLimitedSave::Failed) << ToString(full);
    EXPECT_EQ(ReadFileBytes(Target()), QByteArray("new text"));

    // A new file cannot be made there at all.
    const TLimitedSave fresh
        = AsNobody([&] { return SaveBytesSafely(TempFile(QStringLiteral("out/new.txt")), "x"); });
    EXPECT_EQ(fresh, TLimitedSave::Failed) << ToString(fresh);
    EXPECT_EQ(FolderEntries(Folder()), QStringList {QStringLiteral("f.txt")});
}
