// The file watcher: what it reports and what it does not.

#include "documents/filewatcher.h"
#include "platform/core/exception.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using korvex::test::WriteFileBytes;

namespace {

// Drives the file watcher by hand: the fixture writes a file, makes it the watched one and counts
// calls of OnChanged, and the tests then alter the file and poll. Most tests call TimerTimer
// directly, so they depend on no waiting; one lets the real timer run. A poll compares the file
// with the stored reference and renews it, which is why a change is reported once and the next
// poll is quiet.
class FileWatcherTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because TempFile needs its directory, and the file is written
        // before SetFileName, which throws for a missing one.
        TempDirTest::SetUp();
        FPath = TempFile(u"suivi.txt"_s);
        WriteFileBytes(FPath, "abc");
        FWatcher = std::make_unique<TZuFileNotificationSimple>();
        FWatcher->OnChanged = [this](QObject *sender) {
            EXPECT_EQ(sender, FWatcher.get());
            ++FChanges;
        };
        FWatcher->SetFileName(FPath);
    }
    // Polls once and returns the changes it reported.
    int Poll()
    {
        // Starting from zero makes the result the count of this poll alone, not of earlier ones.
        FChanges = 0;
        FWatcher->TimerTimer();
        return FChanges;
    }
    void SetModified(const QDateTime &when)
    {
        QFile f(FPath);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    QString FPath;
    std::unique_ptr<TZuFileNotificationSimple> FWatcher;
    int FChanges = 0;
};

TEST_F(FileWatcherTest, ReportsEachKindOfChangeOnce)
{
    EXPECT_EQ(FWatcher->Timer()->interval(), 1000);
    EXPECT_FALSE(FWatcher->Timer()->isActive());
    EXPECT_EQ(Poll(), 0) << "untouched";
    EXPECT_EQ(Poll(), 0);

    SetModified(QDateTime::currentDateTime().addSecs(-3600));
    EXPECT_EQ(Poll(), 1) << "touch";
    EXPECT_EQ(Poll(), 0);

    // One fixed stamp serves both writes, so the second can differ from the first in content only.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-7200);
    WriteFileBytes(FPath, "abcdef");
    SetModified(stamp);
    EXPECT_EQ(Poll(), 1) << "size change";
    EXPECT_EQ(FWatcher->FileRec().FSizeLow, 6u);

    // Same size and time stamp: not seen.
    WriteFileBytes(FPath, "ABCDEF");
    SetModified(stamp);
    EXPECT_EQ(Poll(), 0);

    QFile::remove(FPath);
    EXPECT_EQ(Poll(), 1) << "deletion";
    EXPECT_FALSE(FWatcher->FileRec().FExist);
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(Poll(), 0);

    WriteFileBytes(FPath, "abc");
    EXPECT_EQ(Poll(), 1) << "re-creation";
    EXPECT_EQ(Poll(), 0);
}

TEST_F(FileWatcherTest, SettingTheNameTakesAFreshReference)
{
    WriteFileBytes(FPath, "changed before");
    FWatcher->SetFileName(FPath);
    EXPECT_EQ(Poll(), 0);

    // The timer is started so that the failing SetFileName can be seen to stop it.
    FWatcher->Timer()->start();
    try {
        FWatcher->SetFileName(TempFile(u"absent.txt"_s));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"File to watch doesn't exist"_s);
    }
    EXPECT_FALSE(FWatcher->Timer()->isActive());

    // A wildcard in the name matches nothing but a file of that very name.
    EXPECT_THROW(FWatcher->SetFileName(TempFile(u"suivi.tx?"_s)), Exception);
    EXPECT_THROW(FWatcher->SetFileName(TempFile(u"*"_s)), Exception);

    FWatcher->Timer()->start();
    // An empty name is no error: it clears the record and leaves the timer running, and polls then
    // report nothing.
    FWatcher->SetFileName(QString());
    EXPECT_TRUE(FWatcher->Timer()->isActive());
    EXPECT_EQ(FWatcher->FileRec(), TZuFileSimpleRec {});
    EXPECT_EQ(Poll(), 0);
}

TEST_F(FileWatcherTest, TheTimerPolls)
{
    FWatcher->Timer()->setInterval(10);
    FWatcher->Timer()->start();
    QFile::remove(FPath);
    EXPECT_TRUE(QTest::qWaitFor([this] { return FChanges > 0; }, 5000));
    // Leaves time for several more polls at 10 ms, which must not report the same deletion again.
    QTest::qWait(100);
    EXPECT_EQ(FChanges, 1);
}

TEST_F(FileWatcherTest, NoPollWhileTheOwnerHandlesAChange)
{
    int nested = 0;
    FWatcher->OnChanged = [this, &nested](QObject *) {
        ++FChanges;
        WriteFileBytes(FPath, "again, longer");
        // The handler has just re-created the file, so an unguarded poll here would see a change
        // and call the handler again. nested counts handlers that ran to their end.
        FWatcher->TimerTimer(); // as a nested event loop would
        ++nested;
    };
    QFile::remove(FPath);
    FChanges = 0;
    FWatcher->TimerTimer();
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Poll(), 1); // the handler's own poll was skipped, so the new file is seen now
}

} // namespace
