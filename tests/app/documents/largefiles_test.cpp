/*
 * Checks how a file over the size threshold is cut into numbered pieces in a temporary folder,
 * edited one piece at a time and put back together when a piece is saved. The fixture points the
 * settings and the pieces into a folder of the test's own, then Form writes the settings file and
 * only afterwards builds the window that works from it. The tests drive that window through
 * CreateMDIChild, FileSave1 and the large file hooks, then compare the bytes on disk and the list
 * of pieces. The last tests check the threshold itself, as read from the settings and as compared
 * with a size.
 */
#include "app/documents/largefiles.h"
#include "app/documents/openingoptions.h"
#include "app/documents/waitwindow.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// The main window opening files over a 1 MiB threshold, cut into pieces of 1000 lines in a
// temporary folder of the test's own.
class LargeFileTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        QDir().mkpath(Temp());
        // Questions are answered No without a dialog, so a test cannot block on one. Exceptions
        // are gathered in Reports, where a test can check that there were none.
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        SetExceptionReporter([this](const QString &message, QWidget *) { Reports << message; });
    }
    void TearDown() override
    {
        // Both handlers are global and the reporter holds this fixture, so they are taken out
        // before the fixture goes.
        SetDocumentAsk({});
        SetExceptionReporter({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    QString Temp() const { return QDir(TempPath()).filePath(QStringLiteral("tmp")); }
    std::unique_ptr<TMainForm> Form()
    {
        // With ficVolumineuxTaille=1 the threshold is 1 MiB, and ficVolumineuxNbLigne=1000 sets
        // the lines of a piece. The file must be in place before the window is built, or the
        // window would start with other options.
        WriteFileBytes(SettingsFilePath(),
            "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nficVolumineuxTaille=1\r\n"
            "ficVolumineuxNbLigne=1000\r\nrepTemp="
                + Temp().toUtf8() + "\r\n");
        auto form = std::make_unique<TMainForm>(QStringList {});
        form->show();
        return form;
    }
    QStringList PieceFiles() const
    {
        // The name filter leaves out whatever else lies in the folder, so an empty list means that
        // no piece is left, not that the folder is empty.
        return QDir(Temp()).entryList({QStringLiteral("decoupe_*")}, QDir::Files);
    }
    // A UTF-8 log with LF line ends and no final break, over 1 MiB: 3 pieces and a bit.
    static QByteArray Log()
    {
        QByteArray out;
        // A line takes 310 bytes plus the digits of its number, as é is two bytes in UTF-8. The
        // loop stops after 3507 lines at 1100088 bytes, just over the 1048576 of the threshold.
        for (int i = 0; out.size() <= 1100000; ++i)
            out += "entrée " + QByteArray::number(i) + " " + QByteArray(300, 'x') + "\n";
        out += "fin sans saut";
        return out;
    }

    QStringList Reports;

private:
    QByteArray FOldData;
};

TEST_F(LargeFileTest, ALargeFileOpensItsFirstPieceAndSavingRebuildsItExactly)
{
    const QString large = TempFile(QStringLiteral("files/big.log"));
    const QByteArray original = Log();
    WriteFileBytes(large, original);
    auto form = Form();
    form->CreateMDIChild(large);
    TMDIChild *child = form->ActiveChild();
    ASSERT_TRUE(child);
    EXPECT_EQ(QFileInfo(child->nomfic()).fileName(), QStringLiteral("decoupe_big.log.0"));
    EXPECT_EQ(child->nomficori(), large);
    EXPECT_EQ(form->LargeFiles().SessionPath(*child), large);
    const int lines = int(original.count('\n')) + 1;
    // The log has 3507 breaks and an unbroken last line, so lines is 3508 and nbDecoupe is 3507 /
    // 1000 = 3. That is the number of the last piece, counted from 0, hence the 4 files expected
    // below.
    EXPECT_EQ(form->Settings().nbDecoupe, (lines - 1) / 1000);
    EXPECT_EQ(PieceFiles().size(), form->Settings().nbDecoupe + 1);
    EXPECT_FALSE(child->pnlVolumineux()->isHidden());
    EXPECT_TRUE(child->Editeur()->Lines()->Text().startsWith(u"entrée 0 "_qs));
    EXPECT_EQ(form->StatusBarText(6), QStringLiteral("UNIX"));

    // The letter goes in at the very start of piece 0, so the rebuilt file must be the original
    // with the two bytes of é in front. A break lost or added where two pieces meet would show in
    // the comparison.
    child->Editeur()->SetCaretStrPos(0);
    child->Editeur()->InsertText(QStringLiteral("é"));
    child->Setmodifie(true);
    ASSERT_EQ(form->FileSave1(*child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(large), "é" + original);
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();

    // Opening the large file again brings its window forward; nothing is cut again.
    const QString piece0 = child->nomfic();
    // With piece 0 gone from the disk, a second cut would betray itself by creating it again.
    QFile::remove(piece0);
    form->CreateMDIChild(large);
    EXPECT_EQ(form->DocumentWindows().size(), 1);
    EXPECT_FALSE(QFile::exists(piece0));
    // Puts the piece back with the text the editor holds, so that the set of pieces is whole again
    // for the saves that follow.
    WriteFileBytes(piece0, child->Editeur()->Lines()->Text().toUtf8());

    // After the cut, an ordinary file saves exactly its own text.
    const QString plain = TempFile(QStringLiteral("files/plain.txt"));
    WriteFileBytes(plain, "abc");
    form->CreateMDIChild(plain);
    TMDIChild *other = form->ActiveChild();
    ASSERT_NE(other, child);
    other->Editeur()->SetCaretStrPos(3);
    other->Editeur()->InsertText(QStringLiteral("d"));
    other->Setmodifie(true);
    ASSERT_EQ(form->FileSave1(*other), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(plain), QByteArray("abcd"));
    EXPECT_EQ(ReadFileBytes(large), "é" + original);
    // For a document that is not a piece, the session path is simply its own path.
    EXPECT_EQ(form->LargeFiles().SessionPath(*other), plain);
}

// Cancel answered Yes opens nothing and leaves no piece; answered No, the cut goes on.
TEST_F(LargeFileTest, CancelStopsTheCutAndLeavesNoPiece)
{
    const QString large = TempFile(QStringLiteral("files/big.log"));
    WriteFileBytes(large, Log());
    auto form = Form();
    QStringList asked;
    bool stop = true;
    // The answer is read from stop at each question, so the same hook serves the run that gives up
    // and the run that goes on.
    form->Hooks().LargeFiles.ConfirmAbort = [&](const QString &text) {
        asked << text;
        return stop;
    };
    form->Hooks().LargeFiles.OnProgress = [](TfAttente &wait, int piece) {
        EXPECT_FALSE(wait.isHidden());
        // The click comes at piece 1, once the cut is under way, so that the test covers the
        // removal of what was already written.
        if (piece == 1 && !wait.interrompre)
            wait.Button1()->click();
    };
    form->CreateMDIChild(large);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(form->DocumentWindows().isEmpty());
    EXPECT_TRUE(PieceFiles().isEmpty()) << PieceFiles().join(u' ').toStdString();

    stop = false;
    form->CreateMDIChild(large);
    EXPECT_EQ(form->DocumentWindows().size(), 1);
    EXPECT_FALSE(PieceFiles().isEmpty());
}

// At exit only the program's own files go; a file of the user's in the folder stays.
TEST_F(LargeFileTest, ExitDeletesOnlyTheProgramsOwnFiles)
{
    const QString large = TempFile(QStringLiteral("files/big.log"));
    WriteFileBytes(large, Log());
    const QString mine = QDir(Temp()).filePath(QStringLiteral("mes notes.txt"));
    WriteFileBytes(mine, "à garder");
    {
        // The inner block closes and destroys the window before the folder is looked at, so
        // clean-up done at either moment counts.
        auto form = Form();
        form->CreateMDIChild(large);
        ASSERT_FALSE(PieceFiles().isEmpty());
        form->close();
    }
    EXPECT_TRUE(PieceFiles().isEmpty()) << PieceFiles().join(u' ').toStdString();
    EXPECT_EQ(ReadFileBytes(mine), QByteArray("à garder"));
}

// The pieces are the program's own files, but a read-only large file is not rebuilt over:
// its piece opens read-only.
TEST_F(LargeFileTest, APieceOfAReadOnlyFileOpensReadOnly)
{
    const QString large = TempFile(QStringLiteral("files/ro.log"));
    WriteFileBytes(large, Log());
    QFile::setPermissions(large, QFileDevice::ReadOwner);
    auto form = Form();
    form->CreateMDIChild(large);
    TMDIChild *child = form->ActiveChild();
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->Editeur()->ReadOnly());
    QFile::setPermissions(large, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A threshold out of the dialog's range (a negative one made every file large) is brought in.
TEST_F(LargeFileTest, TheThresholdIsReadWithinTheDialogsRange)
{
    // Values below the range become 1 and values above it 2048, but 0 becomes 100, not 1. The
    // lowest 32-bit integer is included because negating it or subtracting from it would overflow.
    const struct
    {
        const char *value;
        int size;
    } cases[] = {{"-1", 1}, {"-2147483648", 1}, {"0", 100}, {"1", 1}, {"50", 50}, {"2048", 2048},
        {"5000", 2048}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString path = TempFile(QStringLiteral("threshold.ini"));
        WriteFileBytes(path, QByteArray("[GENERAL]\r\nficVolumineuxTaille=") + c.value + "\r\n");
        TSettingsFile settings(path);
        EXPECT_EQ(ReadOpeningOptions(settings).ficVolumineuxTaille, c.size);
    }
    // Opened with the value -1, a small file is not cut.
    const QString small = TempFile(QStringLiteral("files/small.txt"));
    WriteFileBytes(small, "small");
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nficVolumineuxTaille=-1\r\n");
    TMainForm form(QStringList {});
    form.show();
    form.CreateMDIChild(small);
    ASSERT_TRUE(form.ActiveChild());
    EXPECT_EQ(form.ActiveChild()->nomfic(), small);
    EXPECT_TRUE(form.ActiveChild()->pnlVolumineux()->isHidden());
}

// The size must exceed the threshold: 1048576 bytes is exactly 1 MiB and not large, one byte more
// is. A threshold of 0 counts as 100 MiB. The last case needs 64-bit arithmetic, as 2048 MiB is
// 2147483648 bytes, one more than a signed 32-bit integer holds.
TEST(LargeFileSizeTest, OverTheThresholdOnly)
{
    EXPECT_FALSE(IsLargeFileSize(1048576, 1));
    EXPECT_TRUE(IsLargeFileSize(1048577, 1));
    EXPECT_FALSE(IsLargeFileSize(100 * 1048576LL, 0));
    EXPECT_TRUE(IsLargeFileSize(100 * 1048576LL + 1, 0));
    EXPECT_TRUE(IsLargeFileSize(5LL << 30, 2048) == true);
}

} // namespace
