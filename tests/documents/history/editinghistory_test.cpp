/*
 * Checks the editing history on three levels. THistoryRecord turns a document's state into a block
 * of fixed size and back, and TEditingHistory keeps such blocks in one file, found by path. At
 * window level, SauverHistorique captures and saves the state of a window, ChargerHistorique
 * applies it to another window on the same path, and closing a window saves by itself. The window
 * tests depend on the conserverHistorique setting, and those that close a window point
 * XDG_DATA_HOME into the temporary folder so that the real user data stays untouched.
 */
#include "documents/history/editinghistory.h"

#include "documents/marks/documentmarks.h"
#include "documents/window/fakemainwindow.h"
#include "documents/window/mdichild.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QtEndian>

#include <unistd.h>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

// Reads a signed value, so the -1 of a free bookmark slot comes back as -1. The caller must keep
// At + 4 within the array.
int IntAt(const QByteArray &Bytes, int At)
{
    return qFromLittleEndian<qint32>(Bytes.constData() + At);
}

// The path goes through PathField, as the record holds the encoded and possibly shortened form,
// not the QString.
THistoryRecord RecordFor(const QString &Path, int Top = 0)
{
    THistoryRecord r;
    r.Path = THistoryRecord::PathField(Path);
    r.TopLine = Top;
    return r;
}

class EditingHistoryTest : public korvex::test::TempDirTest
{
protected:
    QString Folder() const { return TempPath() + QStringLiteral("/data"); }
    // A new object for each call, so whatever a test reads back has gone through the file and not
    // through memory.
    TEditingHistory History() const { return TEditingHistory(Folder()); }
    QStringList Paths() const
    {
        QStringList out;
        for (const THistoryRecord &r : History().ReadAll())
            out << QString::fromLatin1(r.Path);
        return out;
    }
};

TEST_F(EditingHistoryTest, ARecordIs1248LittleEndianBytes)
{
    THistoryRecord r;
    r.Path = THistoryRecord::PathField(QStringLiteral("/tmp/café/日.txt"));
    r.TopLine = 7;
    // Four different bytes make the byte order visible: 04 comes first in the file.
    r.SelStart = 0x01020304;
    r.SelLength = 5;
    r.Caret = -2;
    r.WordWrap = true;
    r.Bookmarks = {10, 0, 300};
    const QByteArray bytes = r.Encode();
    // One length byte and 200 path bytes end at 201, and the integers start at 204. The 256
    // bookmarks of four bytes each start at 224, and 224 + 1024 gives 1248.
    ASSERT_EQ(bytes.size(), 1248);
    // Windows-1252: "é" is one byte, "日" is no character there.
    EXPECT_EQ(bytes.mid(0, 1), QByteArray(1, char(15)));
    EXPECT_EQ(bytes.mid(1, 15), QByteArray("/tmp/caf\xE9/?.txt"));
    EXPECT_EQ(IntAt(bytes, 204), 7);
    EXPECT_EQ(bytes.mid(208, 4), QByteArray("\x04\x03\x02\x01", 4));
    EXPECT_EQ(IntAt(bytes, 212), 5);
    EXPECT_EQ(IntAt(bytes, 216), -2);
    EXPECT_EQ(bytes[220], 1);
    EXPECT_EQ(IntAt(bytes, 224), 10);
    EXPECT_EQ(IntAt(bytes, 228), 0);
    EXPECT_EQ(IntAt(bytes, 232), 300);
    for (int i = 3; i < 256; ++i)
        ASSERT_EQ(IntAt(bytes, 224 + 4 * i), -1) << i;

    const THistoryRecord back = THistoryRecord::Decode(bytes);
    EXPECT_EQ(back.Path, r.Path);
    EXPECT_EQ(back.SelStart, r.SelStart);
    EXPECT_EQ(back.Caret, -2);
    EXPECT_TRUE(back.WordWrap);
    // The 253 slots holding -1 are dropped on decoding, so the list has its three entries again.
    EXPECT_EQ(back.Bookmarks, r.Bookmarks);
}

TEST_F(EditingHistoryTest, LongPathsAndManyBookmarksAreCut)
{
    THistoryRecord r;
    r.Path = THistoryRecord::PathField(QString(300, QLatin1Char('a')));
    EXPECT_EQ(r.Path.size(), 200);
    // Adding entries sets no limit; the list is cut to 256 when the record is encoded.
    for (int i = 0; i < 300; ++i)
        r.Bookmarks << i;
    const QByteArray bytes = r.Encode();
    // char may be signed, in which case 200 would read as -56 without the cast.
    EXPECT_EQ(uint8_t(bytes[0]), 200);
    // Slot 255 is the last one, at offset 1244. Its value 255 shows that the first 256 entries are
    // kept and the later ones dropped.
    EXPECT_EQ(IntAt(bytes, 224 + 4 * 255), 255);
    EXPECT_EQ(THistoryRecord::Decode(bytes).Bookmarks.size(), 256);
    // A stored length above 200 reads as 200; garbage after the length is ignored.
    QByteArray odd = bytes;
    odd[0] = char(250);
    EXPECT_EQ(THistoryRecord::Decode(odd).Path.size(), 200);
}

TEST_F(EditingHistoryTest, ThirtyRecordsStayInTheOrderOfTheirFirstSave)
{
    // One save more than the file holds, so "/doc0", the oldest, has to make room.
    for (int i = 0; i < 31; ++i)
        History().Save(RecordFor(QStringLiteral("/doc%1").arg(i)));
    QStringList expected;
    for (int i = 1; i < 31; ++i)
        expected << QStringLiteral("/doc%1").arg(i);
    EXPECT_EQ(Paths(), expected);
    EXPECT_EQ(QFileInfo(History().FilePath()).size(), 30 * 1248);

    // An update keeps its place; a path differing by case is another record.
    History().Save(RecordFor(QStringLiteral("/doc5"), 42));
    EXPECT_EQ(Paths(), expected);
    EXPECT_EQ(History().Find(QStringLiteral("/doc5"))->TopLine, 42);
    // A new record goes to the end and pushes out the oldest, which is now "/doc1", while "/doc5"
    // keeps its place and its values.
    History().Save(RecordFor(QStringLiteral("/DOC5"), 1));
    EXPECT_EQ(Paths().size(), 30);
    EXPECT_EQ(Paths().last(), QStringLiteral("/DOC5"));
    EXPECT_EQ(History().Find(QStringLiteral("/doc5"))->TopLine, 42);
    EXPECT_FALSE(History().Find(QStringLiteral("/doc1")).has_value());
    // Only the file itself is in the folder: no temporary left behind.
    EXPECT_EQ(
        korvex::test::FolderEntries(Folder()), QStringList {QStringLiteral("historique.dat")});
}

TEST_F(EditingHistoryTest, PathsTheFieldCannotHoldAreNeverRestored)
{
    const QString longPath = QStringLiteral("/") + QString(250, QLatin1Char('x'));
    const QString foreign = QStringLiteral("/tmp/日本.txt");
    History().Save(RecordFor(longPath, 3));
    History().Save(RecordFor(foreign, 4));
    EXPECT_EQ(Paths().size(), 2);
    // The record is in the file, but its path was cut to 200 bytes. Matching the cut form would
    // give the state of one document to any other that shares those 200 bytes.
    EXPECT_FALSE(History().Find(longPath).has_value());
    EXPECT_FALSE(History().Find(foreign).has_value());
    // A partial record at the end of the file is ignored.
    QByteArray bytes = ReadFileBytes(History().FilePath());
    // The file then holds 2 * 1248 + 100 bytes, and only the two whole records are read.
    WriteFileBytes(History().FilePath(), bytes + QByteArray(100, 'z'));
    EXPECT_EQ(Paths().size(), 2);
}

class HistoryWindowTest : public EditingHistoryTest
{
protected:
    void SetUp() override
    {
        EditingHistoryTest::SetUp();
        Main.Config.conserverHistorique = true;
    }
    void TearDown() override
    {
        // The windows were built on Main, so they are deleted while it still exists.
        for (auto &w : Main.Windows)
            delete w.data();
        EditingHistoryTest::TearDown();
    }
    // Two windows may be opened on the same path, which is how the tests play a document being
    // reopened.
    TMDIChild *OpenWindow(const QString &Path)
    {
        auto *window = new TMDIChild(Main);
        window->CreateLists();
        Main.Windows << window;
        window->Setnomfic(Path);
        window->TextSource()->Lines()->LoadFromFile(Path);
        return window;
    }
    // 200 short lines, enough for a top line of 40 to be a real scroll position. Another call
    // writes the same file again.
    QString Document()
    {
        const QString path = TempFile(QStringLiteral("doc.txt"));
        QByteArray text;
        for (int i = 0; i < 200; ++i)
            text += "line " + QByteArray::number(i) + "\n";
        WriteFileBytes(path, text);
        return path;
    }

    TFakeMainWindow Main;
};

TEST_F(HistoryWindowTest, ReopeningRestoresCaretTopLineWordWrapAndBookmarks)
{
    const QString path = Document();
    TMDIChild *first = OpenWindow(path);
    TSyntaxMemo &editor = *first->Editeur();
    // Both windows get the same size, so that the top line of the one is comparable with that of
    // the other.
    first->resize(400, 300);
    first->Marks()->ToggleBreakpoint(10);
    first->Marks()->ToggleBreakpoint(3);
    editor.SetWordWrap(true);
    editor.SetTopLine(40);
    editor.SetCaretPos(QPoint(2, 45));
    // The selection is there to be lost: only the caret comes back, and the second window must
    // have a selection length of 0.
    editor.SetSelection(editor.CaretStrPos(), 4);
    // Captured after the selection is made, so the caret below is compared with what was really
    // saved.
    const THistoryRecord saved = CaptureHistory(*first);
    SauverHistorique(*first, History());

    TMDIChild *second = OpenWindow(path);
    second->resize(400, 300);
    ChargerHistorique(*second, History());
    TSyntaxMemo &again = *second->Editeur();
    // The lists themselves are compared, not the pointers, which differ between the windows.
    EXPECT_EQ(*second->FBreakPoints(), *first->FBreakPoints());
    EXPECT_TRUE(again.WordWrap());
    EXPECT_EQ(again.CaretStrPos(), saved.Caret);
    EXPECT_EQ(again.TopLine(), 40);
    EXPECT_EQ(again.SelLength(), 0);
    EXPECT_FALSE(second->chargeHistorique());
}

TEST_F(HistoryWindowTest, WithTheSettingOffNothingIsReadOrWritten)
{
    const QString path = Document();
    TMDIChild *window = OpenWindow(path);
    window->Marks()->ToggleBreakpoint(1);
    Main.Config.conserverHistorique = false;
    SauverHistorique(*window, History());
    EXPECT_FALSE(QFile::exists(History().FilePath()));

    // A record is written with the setting on, then the setting goes off before loading. Without
    // that record an empty bookmark list would prove nothing about the loading side.
    Main.Config.conserverHistorique = true;
    SauverHistorique(*window, History());
    Main.Config.conserverHistorique = false;
    TMDIChild *other = OpenWindow(path);
    ChargerHistorique(*other, History());
    EXPECT_TRUE(other->FBreakPoints()->isEmpty());
}

TEST_F(HistoryWindowTest, AHistoryThatCannotBeWrittenDoesNotStopTheClose)
{
    struct TCase
    {
        const char *Label;
        std::function<bool(const QString &Data)> Prepare; // false: cannot be made here
    } cases[] = {
        {"the data folder is a file",
            [](const QString &Data) {
                // With a plain file where the data folder should be, no subfolder can be created
                // in it.
                WriteFileBytes(Data, "not a folder");
                return true;
            }},
        {"the history folder is read-only",
            [](const QString &Data) {
                // The superuser writes anyway.
                if (geteuid() == 0)
                    return false;
                QDir().mkpath(Data + QStringLiteral("/korvex"));
                // The folder can be listed and entered, but no file can be created in it.
                return QFile::setPermissions(Data + QStringLiteral("/korvex"),
                    QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            }},
    };
    int index = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Each case gets its own folder, so the permissions or the file of one do not affect the
        // next.
        const QString data = TempPath() + QStringLiteral("/xdg%1").arg(index++);
        if (!c.Prepare(data))
            continue;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        // A Qt message handler is a plain function pointer, so its lambda cannot capture anything.
        // The list is static to be reachable from it, and therefore has to be emptied for each
        // case.
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler old = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &Text) { warnings << Text; });
        QPointer<TMDIChild> window = OpenWindow(Document());
        window->Marks()->ToggleBreakpoint(1);
        // The close must be accepted although the save fails.
        EXPECT_TRUE(window->close());
        qInstallMessageHandler(old);
        qputenv("XDG_DATA_HOME", oldData);
        // No event loop runs here, so the deferred deletion of the closed window is carried out by
        // hand; the QPointer then becomes null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        // Other messages may arrive while the handler is installed, so only those with this text
        // are counted, and there must be exactly one.
        EXPECT_EQ(warnings.filter(QStringLiteral("Editing history not saved")).size(), 1);
        // Write permission is given back so that the temporary folder can be removed. In the first
        // case the path does not exist and the call has no effect.
        QFile::setPermissions(data + QStringLiteral("/korvex"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(HistoryWindowTest, TheWindowSavesItsHistoryInTheUserDataFolderOnClose)
{
    const QString data = TempPath() + QStringLiteral("/xdg");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    const QString path = Document();
    QPointer<TMDIChild> window = OpenWindow(path);
    window->Marks()->ToggleBreakpoint(5);
    EXPECT_TRUE(window->close());
    // The default folder follows XDG_DATA_HOME, so it has to be asked for before the variable is
    // put back. The object keeps the folder it was given, so the reads below still go to the
    // temporary one.
    const TEditingHistory history(TEditingHistory::DefaultFolder());
    qputenv("XDG_DATA_HOME", oldData);
    EXPECT_EQ(history.FilePath(), data + QStringLiteral("/korvex/historique.dat"));
    const std::optional<THistoryRecord> record = history.Find(path);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Bookmarks.size(), 1);
}

} // namespace
