/*
 * Checks the opening of documents from end to end: detecting the encoding, loading, the backup
 * copy, reusing an untitled window, the caret's place, followed logs and downloads from a URL.
 * OpeningTest gives each test its own settings and files and gathers the questions and error
 * messages that a user would have seen. A test sets FExtraSettings first, then calls Form to build
 * the window, and drives it through CreateMDIChild or the window's actions. Hooks replace the file
 * dialogs, the prompts and the starting of other programs, and a small HTTP server in a child
 * process answers the downloads.
 */
#include "app/documents/openingencoding.h"
#include "app/documents/openinghooks.h"
#include "app/documents/openingurl.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/encodingdetect.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <tuple>

#include <algorithm>
#include <optional>

#include <unistd.h>

using korvex::test::FolderEntries;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Holds what the handlers share with the tests: Answer goes in, Questions and Reports come out.
// The two lists grow until a test clears them, so a test that counts messages per case must clear
// Reports first.
class OpeningTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        SetDocumentAsk([this](QWidget *, TDocQuestion, const QString &text) {
            // Answer is read when the question comes, so a test can change its mind between two
            // openings of the same window.
            Questions << text;
            return Answer;
        });
        SetExceptionReporter([this](const QString &message, QWidget *) { Reports << message; });
        // Document messages and exceptions end in the same list, so an empty Reports means that
        // neither kind was shown.
        SetDocumentReport([this](QWidget *, const QString &message) { Reports << message; });
    }
    void TearDown() override
    {
        // The three handlers are global and hold this fixture, so they must go before it does.
        SetDocumentReport({});
        SetDocumentAsk({});
        SetExceptionReporter({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    // Writes the file under the files folder, over one of the same name, and returns its full
    // path. Tests use it again to bring a file back to known bytes.
    QString File(const QString &name, const QByteArray &bytes) const
    {
        const QString path = TempFile(QStringLiteral("files/") + name);
        WriteFileBytes(path, bytes);
        return path;
    }
    void Settings(const QByteArray &text) const { WriteFileBytes(SettingsFilePath(), text); }
    // A shown main window with no welcome window and no untitled document unless asked.
    std::unique_ptr<TMainForm> Form(bool untitled = false, const QStringList &params = {})
    {
        // FExtraSettings comes last, still inside the GENERAL section, and needs its own line
        // ends. It must be set before this call, because a window already built does not see a
        // later change.
        Settings(QByteArray("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=")
            + (untitled ? "1" : "0") + "\r\n" + FExtraSettings);
        auto form = std::make_unique<TMainForm>(params);
        form->show();
        return form;
    }
    static QString Text(TMDIChild *child) { return child->Editeur()->Lines()->Text(); }

    QByteArray FExtraSettings;
    QStringList Questions;
    QStringList Reports;
    TDocAnswer Answer = TDocAnswer::No;

private:
    QByteArray FOldData;
};

// The codes as the cases show them: 1 is OEM, -2 UTF-8 without mark, -3 and -4 UTF-16 without mark
// in little and big endian order. No value means that detection leaves the choice to the file's
// mark or to the defaults.
TEST_F(OpeningTest, EncodingIsDetectedBeforeTheLoad)
{
    struct Case
    {
        const char *label;
        const char *name;
        QByteArray bytes;
        std::optional<int> code;
    };
    // The extension comes before the content and its case does not matter: a lone "a" is OEM in
    // x.diz but UTF-8 in a file without such a name. Only the first Utf8TestSizeKB() * 1024 bytes
    // count, so a Latin-1 byte after them goes unseen, and valid UTF-8 after them does not redeem
    // a bad head. Arrays with zero bytes give their length, as the literal would otherwise end at
    // the first zero.
    const Case cases[] = {
        {"BAT in upper case is OEM", "x.BAT", "echo caf\x82\r\n", 1},
        {"Nfo is OEM", "x.Nfo", "\xc9\xcd\xbb", 1},
        {".cmd and .diz", "x.diz", "a", 1},
        {"ASCII-only .c", "x.c", "int main;\n", -2},
        {"ASCII-only, no extension", "plain", "abc\n", -2},
        {"ASCII-only .d", "x.d", "abc", -2},
        {"UTF-8 without mark", "u.txt", "caf\xc3\xa9\n", -2},
        {"ANSI (Latin-1) stays ANSI", "l.txt", "caf\xe9\n", std::nullopt},
        {"UTF-8 mark decides itself", "m.txt",
            "\xef\xbb\xbf"
            "caf\xc3\xa9",
            std::nullopt},
        {"UTF-16 mark decides itself", "w.txt",
            QByteArray("\xff\xfe"
                       "a\0b\0",
                6),
            std::nullopt},
        {"UTF-16 LE without mark", "le.txt", QByteArray("a\0b\0c\0\r\0\n\0", 10), -3},
        {"UTF-16 BE without mark", "be.txt", QByteArray("\0a\0b\0c\0\r\0\n", 10), -4},
        {"empty file keeps the defaults", "e.txt", "", std::nullopt},
        {"XML prolog declaring UTF-8, invalid bytes after", "x.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>caf\xe9", -2},
        {"ASCII head, Latin-1 past the bytes examined", "long.txt",
            QByteArray(Utf8TestSizeKB() * 1024 + 10, 'a') + "caf\xe9", -2},
        {"Latin-1 in the head, UTF-8 further on", "mixed.txt",
            "caf\xe9" + QByteArray(Utf8TestSizeKB() * 1024, 'a') + "caf\xc3\xa9", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DetectEncodingCode(File(QString::fromLatin1(c.name), c.bytes)), c.code);
    }
    // A file that is not there gives the same empty result as one that decides nothing; it is no
    // error at this stage.
    EXPECT_EQ(DetectEncodingCode(TempFile("missing.txt")), std::nullopt);
}

TEST_F(OpeningTest, OpenedFilesAreDecodedInTheDetectedForm)
{
    struct Case
    {
        const char *label;
        const char *name;
        QByteArray bytes;
        QString text;
        TTextCoding coding;
        bool noBom;
    };
    // OEM and ANSI files both end as tcAnsi, so only the text tells them apart: byte 82 must be
    // read in code page 850 and byte E9 in 1252 to give é. SkipSign is true only for UTF-8 read
    // without a mark, so that a save does not add one.
    const Case cases[] = {
        {"UTF-8 without mark", "u.txt", "caf\xc3\xa9", QString::fromUtf8("café"), tcUTF8, true},
        {"ASCII", "a.txt", "abc", "abc", tcUTF8, true},
        {"UTF-16 LE without mark", "le.txt", QByteArray("h\0\xe9\0", 4), QString::fromUtf8("hé"),
            tcUnicode, false},
        {"UTF-16 BE without mark", "be.txt", QByteArray("\0h\0\xe9", 4), QString::fromUtf8("hé"),
            tcSwapUnicode, false},
        {"OEM 850", "x.bat", "caf\x82", QString::fromUtf8("café"), tcAnsi, false},
        {"ANSI 1252", "l.txt", "caf\xe9", QString::fromUtf8("café"), tcAnsi, false},
        {"UTF-8 with mark", "m.txt",
            "\xef\xbb\xbf"
            "caf\xc3\xa9",
            QString::fromUtf8("café"), tcUTF8, false},
    };
    // A default encoding that would misread every file above if it were kept.
    FExtraSettings = "encodageDefaut=4\r\n";
    auto form = Form();
    // The files go through one window in turn, so a coding that stuck from one opening to the next
    // would spoil the following case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        form->CreateMDIChild(File(QString::fromLatin1(c.name), c.bytes));
        TMDIChild *child = form->ActiveChild();
        ASSERT_TRUE(child);
        EXPECT_EQ(Text(child), c.text);
        EXPECT_EQ(child->Editeur()->Lines()->TextCoding, c.coding);
        EXPECT_EQ(child->SkipSign(), c.noBom);
        EXPECT_FALSE(child->modifie());
    }
    // Each file has a window of its own; none took the place of another.
    EXPECT_EQ(form->DocumentWindows().size(), int(std::size(cases)));
}

// The file is opened once per opening: its head serves the coding's detection, then the same
// open file is loaded and copied to the backup.
TEST_F(OpeningTest, AnOpeningOpensItsFileOnce)
{
    struct Case
    {
        const char *label;
        const char *name;
        QByteArray bytes;
        QString text;
        TTextCoding coding;
    };
    // The cases take different ways through detection: a mark, no mark, an extension, an ASCII
    // head that must be followed by the rest of the file, and no bytes at all. Each of them must
    // manage with the one open file, which means going back to its start after the head is read.
    const Case cases[] = {
        {"UTF-8 without mark", "u.txt", "caf\xc3\xa9\n", QString::fromUtf8("café\n"), tcUTF8},
        {"UTF-16 LE without mark", "le.txt", QByteArray("h\0\xe9\0", 4), QString::fromUtf8("hé"),
            tcUnicode},
        {"UTF-8 with mark", "m.txt",
            "\xef\xbb\xbf"
            "caf\xc3\xa9",
            QString::fromUtf8("café"), tcUTF8},
        {"OEM 850", "x.bat", "caf\x82", QString::fromUtf8("café"), tcAnsi},
        {"UTF-8 past an ASCII head", "l.txt",
            QByteArray(Utf8TestSizeKB() * 1024, 'a') + "caf\xc3\xa9",
            QString(Utf8TestSizeKB() * 1024, u'a') + QString::fromUtf8("café"), tcUTF8},
        {"empty", "e.txt", "", QString(), tcAnsi},
    };
    // The backup is turned on so that its copy is part of the count; a copy that opened the source
    // by itself would make it 2.
    FExtraSettings = "SauvegardeOrigine=1\r\n";
    auto form = Form();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = File(QString::fromLatin1(c.name), c.bytes);
        // The counter runs on across openings, so only the difference belongs to this one.
        const int before = DocumentOpenCount();
        form->CreateMDIChild(path);
        EXPECT_EQ(DocumentOpenCount() - before, 1);
        TMDIChild *child = form->ActiveChild();
        ASSERT_TRUE(child);
        EXPECT_EQ(child->nomfic(), path);
        EXPECT_EQ(Text(child), c.text);
        EXPECT_EQ(child->Editeur()->Lines()->TextCoding, c.coding);
        // The backup holds the raw bytes, mark included, not the decoded text written out again.
        EXPECT_EQ(ReadFileBytes(path + ".old"), c.bytes);
    }
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

// An opening takes over the untitled window only when it is the single untitled one and has not
// been modified. The steps below go through the case that allows it, then the cases that refuse
// it.
TEST_F(OpeningTest, UntitledUnmodifiedWindowIsReused)
{
    auto form = Form(true);
    ASSERT_EQ(form->DocumentWindows().size(), 1);
    TMDIChild *untitled = form->DocumentWindows()[0];
    EXPECT_TRUE(untitled->IsNewFile());
    EXPECT_EQ(untitled->nomfic(), "Sans titre 1");

    const QString a = File("a.txt", "alpha");
    form->CreateMDIChild(a);
    ASSERT_EQ(form->DocumentWindows().size(), 1);
    // The same window object is expected, now with the file's name, title and text, and no longer
    // counted as new.
    EXPECT_EQ(form->DocumentWindows()[0], untitled);
    EXPECT_EQ(untitled->nomfic(), a);
    EXPECT_EQ(untitled->titre(), "a.txt");
    EXPECT_FALSE(untitled->IsNewFile());
    EXPECT_EQ(form->SubWindowOf(*untitled)->windowTitle(), "a.txt");
    EXPECT_EQ(Text(untitled), "alpha");

    // A modified untitled document is kept: the file gets a window of its own.
    form->Documents().FileNew1Execute();
    ASSERT_EQ(form->DocumentWindows().size(), 2);
    TMDIChild *second = form->ActiveChild();
    // The number goes on from 1, although the first untitled window has since become a.txt.
    EXPECT_EQ(second->nomfic(), "Sans titre 2");
    form->Documents().FileNew1Execute(); // two untitled windows now: none is reused
    EXPECT_EQ(form->DocumentWindows().size(), 3);
    // The text goes straight into the lines, so the modified flag is set by hand after it.
    second->Editeur()->Lines()->InsertTxt("x", 0);
    second->Setmodifie(true);
    form->CreateMDIChild(File("b.txt", "beta"));
    // The four are a.txt, the two untitled windows and b.txt. One untitled window is still
    // unmodified here, but with two of them open neither is taken.
    EXPECT_EQ(form->DocumentWindows().size(), 4);
    EXPECT_EQ(second->nomfic(), "Sans titre 2");
}

TEST_F(OpeningTest, NoUntitledDocumentWhenTheCommandLineOpensOne)
{
    const QString a = File("a.txt", "alpha");
    auto form = Form(true, {a});
    ASSERT_EQ(form->DocumentWindows().size(), 1);
    EXPECT_EQ(form->DocumentWindows()[0]->nomfic(), a);
    // The count at 0 shows that no untitled document was made at all, rather than made and then
    // replaced by the file.
    EXPECT_EQ(form->Opening().nbSansTitre, 0);
}

// Files opened in one turn, maximised: the last one stays in front once the frame settles.
TEST_F(OpeningTest, TheLastFileOfTheCommandLineStaysInFront)
{
    const QString a = File("a.txt", "alpha"), b = File("b.txt", "beta"), c = File("c.txt", "gamma");
    auto form = Form(false, {a, b, c});
    // Lets the events queued by the openings run, since a late activation could still bring
    // another window to the front.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(form->DocumentWindows().size(), 3);
    ASSERT_TRUE(form->ActiveChild());
    EXPECT_EQ(form->ActiveChild()->nomfic(), c);
    EXPECT_TRUE(form->SubWindowOf(*form->ActiveChild())->isMaximized());
}

// A single untitled window is not enough for reuse: once it holds typed text, the file must go
// elsewhere and the text must stay.
TEST_F(OpeningTest, OnlyOneUntitledUnmodifiedWindowIsReused)
{
    auto form = Form(true);
    TMDIChild *untitled = form->DocumentWindows()[0];
    untitled->Editeur()->Lines()->InsertTxt("typed", 0);
    untitled->Setmodifie(true);
    form->CreateMDIChild(File("a.txt", "alpha"));
    ASSERT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(Text(untitled), "typed");
}

TEST_F(OpeningTest, FileAlreadyOpenAsksBeforeReloading)
{
    auto form = Form();
    const QString a = File("a.txt", "first");
    form->CreateMDIChild(a);
    form->CreateMDIChild(File("b.txt", "other"));
    TMDIChild *child = form->DocumentWindows()[0];
    // The file changes behind the editor's back, so the text in the window tells whether it was
    // read again.
    WriteFileBytes(a, "second");

    // No leaves the old text but still brings the window forward; b.txt was in front until then.
    Answer = TDocAnswer::No;
    form->CreateMDIChild(a);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].contains(a)) << Questions[0].toStdString();
    EXPECT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(form->ActiveChild(), child) << "brought to the front";
    EXPECT_EQ(Text(child), "first");

    Answer = TDocAnswer::Yes;
    // The path is spelled with "./", which QDir::filePath leaves in. It must still be known as the
    // open file, or a third window would appear.
    form->CreateMDIChild(QDir(TempFile("files")).filePath("./a.txt"));
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(Text(child), "second");
    EXPECT_FALSE(child->modifie());
}

TEST_F(OpeningTest, ReadOnlyFileOpensReadOnly)
{
    auto form = Form();
    const QString locked = File("locked.txt", "x");
    // Without the owner's write permission the document must open read-only, and panel 9 of the
    // bar must change its image: 61 here, 94 for the writable file below.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    form->CreateMDIChild(locked);
    EXPECT_TRUE(form->ActiveChild()->Editeur()->ReadOnly());
    EXPECT_EQ(form->StatusBarImage(9), 61);

    form->CreateMDIChild(File("open.txt", "y"));
    EXPECT_FALSE(form->ActiveChild()->Editeur()->ReadOnly());
    EXPECT_EQ(form->StatusBarImage(9), 94);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The backup is taken when a file is opened and replaces an older one. Reloading leaves it alone,
// which is what lets the restore bring back the text from before the outside change.
TEST_F(OpeningTest, BackupCopyIsWrittenAtEveryOpeningAndRestored)
{
    struct Case
    {
        const char *label;
        QByteArray setting;
        const char *suffix;
    };
    const Case cases[] = {
        {"old, without its dot", "ExtensionOrigine=old\r\n", ".old"},
        {".bak", "ExtensionOrigine=.bak\r\n", ".bak"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FExtraSettings = "SauvegardeOrigine=1\r\n" + c.setting;
        auto form = Form();
        const QString a = File("a.txt", "original\r\n");
        // An older backup stands in the way, so finding the new bytes afterwards proves that it
        // was replaced.
        WriteFileBytes(a + c.suffix, "stale");
        form->CreateMDIChild(a);
        EXPECT_EQ(ReadFileBytes(a + c.suffix), "original\r\n");

        WriteFileBytes(a, "changed outside\r\n");
        form->Documents().actRechargerFichierExecute();
        EXPECT_EQ(Text(form->ActiveChild()), "changed outside\r\n");
        auto *restore = form->findChild<QAction *>("actRestoreOri");
        ASSERT_TRUE(restore->isEnabled());
        restore->trigger();
        EXPECT_EQ(Text(form->ActiveChild()), "original\r\n");
        // The restored text is only in the editor and differs from the file on disk, so the
        // document counts as modified.
        EXPECT_TRUE(form->ActiveChild()->modifie());
        // Clears the flag so that the window of this case can go without a question about changes.
        form->ActiveChild()->Setmodifie(false);
    }
    FExtraSettings.clear();
    // Without the setting no copy is written, and the restore action has nothing to offer.
    auto plain = Form();
    const QString b = File("b.txt", "b");
    plain->CreateMDIChild(b);
    EXPECT_FALSE(QFile::exists(b + ".old"));
    EXPECT_FALSE(plain->findChild<QAction *>("actRestoreOri")->isEnabled());
}

TEST_F(OpeningTest, ABackupThatCannotBeWrittenKeepsTheOldOneAndSaysSo)
{
    const QString victim = File("victim.txt", "not the user's to overwrite");
    struct Case
    {
        const char *label;
        qsizetype size;   // of the opened file
        qint64 space;     // the disk's room, or -1
        bool plantedLink; // a link stands at the backup's name
    };
    // In the first case 110592 bytes of room cannot hold the 300000 of the file, so writing fails
    // part way. A space of 0 fails at once, and -1 sets no limit, so there the link alone is the
    // obstacle.
    const Case cases[] = {
        {"a disk with less room than the file", 300000, 110592, false},
        {"a full disk", 900, 0, false},
        {"a link planted at the backup's name", 900, -1, true},
    };
    FExtraSettings = "SauvegardeOrigine=1\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto form = Form();
        const QString a = File("a.txt", QByteArray(c.size, 'a'));
        const QString backup = a + ".old";
        // The previous case may have left a backup, and QFile::link does not replace an existing
        // file. Removing a link takes away the link, not the file it points to.
        QFile::remove(backup);
        const QByteArray old(900, 'b');
        if (c.plantedLink)
            ASSERT_TRUE(QFile::link(victim, backup));
        else
            WriteFileBytes(backup, old);
        Reports.clear();
        {
            // The limit lasts as long as this object, so it covers the opening and is gone before
            // the checks below read and write files.
            std::optional<TSaveSpaceLimit> disk;
            if (c.space >= 0)
                disk.emplace(c.space);
            form->CreateMDIChild(a);
        }
        // The opening goes on; the old backup stays byte for byte; the message names it.
        ASSERT_TRUE(form->ActiveChild());
        EXPECT_EQ(Text(form->ActiveChild()).size(), c.size);
        if (c.plantedLink) {
            // The link must still be a link and its target unchanged: the backup neither writes
            // through it nor replaces it.
            EXPECT_TRUE(QFileInfo(backup).isSymLink());
            EXPECT_EQ(ReadFileBytes(victim), "not the user's to overwrite");
        } else {
            EXPECT_EQ(ReadFileBytes(backup), old);
        }
        const QString message
            = QStringLiteral("Impossible d'écrire le fichier ") + QDir::toNativeSeparators(backup);
        // Only the start of the message is compared, as the reason that follows differs from case
        // to case.
        EXPECT_TRUE(std::any_of(Reports.begin(), Reports.end(), [&](const QString &report) {
            return report.startsWith(message);
        })) << Reports.join("\n").toStdString();
        // The filter keeps names that contain a.txt.old, so a temporary file named after the
        // backup would make the count 2.
        EXPECT_EQ(FolderEntries(TempFile("files")).filter("a.txt.old").size(), 1)
            << "no temporary left";
        form->ActiveChild()->Setmodifie(false);
    }
}

TEST_F(OpeningTest, AFileThatCannotBeLoadedLeavesNoWindowBoundToIt)
{
    // Not readable even by root: the kernel's own write-only setting.
    QStringList unreadable {QStringLiteral("/proc/sys/vm/drop_caches")};
    // Root reads a file whatever its permissions, so the write-only file is a valid case for other
    // users only.
    if (::geteuid() != 0) {
        const QString writeOnly = File("write-only.txt", "seventeen bytes..");
        QFile::setPermissions(writeOnly, QFileDevice::WriteOwner);
        unreadable << writeOnly;
    }
    for (const QString &path : unreadable) {
        for (const bool untitled : {false, true}) {
            SCOPED_TRACE(path.toStdString() + (untitled ? " over an untitled window" : ""));
            auto form = Form(untitled);
            const QString untitledName = untitled ? form->ActiveChild()->nomfic() : QString();
            // Building the window may have its own messages; the count below is for the opening
            // alone.
            Reports.clear();
            form->CreateMDIChild(path);
            ASSERT_EQ(Reports.size(), 1) << Reports.join("\n").toStdString();
            EXPECT_TRUE(Reports[0].startsWith(
                QStringLiteral("Impossible de charger le fichier %1 : ").arg(path)))
                << Reports[0].toStdString();
            // The reason as Qt gives it, in the interface's language once its texts are loaded.
            EXPECT_TRUE(Reports[0].contains(QStringLiteral("Permission denied"))
                || Reports[0].contains(QStringLiteral("Autorisation refusée")))
                << Reports[0].toStdString();
            // No window keeps the file's name, so no save can write over it.
            for (TMDIChild *window : form->DocumentWindows()) {
                EXPECT_NE(window->nomfic(), path);
                EXPECT_NE(window->nomficori(), path);
            }
            if (untitled) {
                ASSERT_EQ(form->DocumentWindows().size(), 1);
                // The untitled window that was about to be taken over has its old name back and is
                // still a new document, ready for use.
                EXPECT_EQ(form->DocumentWindows()[0]->nomfic(), untitledName);
                EXPECT_TRUE(form->DocumentWindows()[0]->IsNewFile());
            } else {
                // A window given up may wait for a deferred deletion, which no running event loop
                // carries out here. Sending those events makes the count below the settled one.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(form->DocumentWindows().isEmpty());
            }
        }
    }
}

// The line given by -l: counts from 1 while CaretPos counts from 0 and holds the column first, so
// -l:25 ends at (0, 24). It applies to the next file opened and is then used up, so b.txt opens at
// its top.
TEST_F(OpeningTest, PendingLinePlacesTheCaretAtTheStartOfThatLine)
{
    QByteArray hundred;
    for (int i = 1; i <= 100; ++i)
        hundred += "line " + QByteArray::number(i) + "\r\n";
    const QString a = File("a.txt", hundred);
    const QString b = File("b.txt", hundred);
    const QString c = File("c.txt", hundred);
    auto form = Form(false, {"-l:25", a, b});
    TMDIChild *first = form->DocumentWindows().value(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Editeur()->CaretPos(), QPoint(0, 24));
    EXPECT_EQ(form->DocumentWindows()[1]->Editeur()->CaretPos(), QPoint(0, 0));

    // A value that is no number puts the caret at the start, and it is cleared like a valid one,
    // so it cannot affect a later file.
    form->Opening().paramAllerALg = "abc";
    form->CreateMDIChild(c);
    EXPECT_EQ(form->ActiveChild()->Editeur()->CaretPos(), QPoint(0, 0));
    EXPECT_EQ(form->Opening().paramAllerALg, "");

    // A later start hands its file over at a line.
    const QString d = File("my_dir/x_y.txt", hundred);
    form->ecSingleInstance1AcceptInstInfo("-l:7_" + d);
    EXPECT_EQ(form->ActiveChild()->nomfic(), d);
    EXPECT_EQ(form->ActiveChild()->Editeur()->CaretPos(), QPoint(0, 6));
}

TEST_F(OpeningTest, CommandsUseTheInjectedDialogs)
{
    auto form = Form();
    const QString a = File("a.txt", "a");
    const QString b = File("b.txt", "b");
    QString filterSeen;
    form->Hooks().Opening.GetOpenFileNames = [&](QWidget *, const QString &, const QString &f) {
        // The filter is kept to show that the dialog receives it already in Qt's form.
        filterSeen = f;
        // The files come back out of alphabetical order, and the windows must follow the order
        // given.
        return QStringList({b, a});
    };
    form->findChild<QAction *>("FileOpen1")->trigger();
    ASSERT_EQ(form->DocumentWindows().size(), 2);
    EXPECT_EQ(form->DocumentWindows()[0]->nomfic(), b);
    EXPECT_EQ(form->DocumentWindows()[1]->nomfic(), a);
    EXPECT_EQ(filterSeen, "Tous les fichiers (*)");

    QStringList started;
    form->Hooks().Opening.StartInstance = [&](const QStringList &args) {
        started = args;
        return true;
    };
    form->findChild<QAction *>("actNewWindow")->trigger();
    // The new instance gets -np and no file name.
    EXPECT_EQ(started, QStringList({"-np"}));

    QString shown;
    bool answered = true;
    QStringList errors;
    form->Hooks().Saving.Error = [&](const QString &text) { errors << text; };
    form->Hooks().Opening.ShowFolder = [&](const QString &folder) {
        shown = folder;
        // answered is held by reference, so changing it below makes the same hook fail the next
        // time.
        return answered;
    };
    form->findChild<QAction *>("actOuvrirRepExplorateur")->trigger();
    EXPECT_EQ(shown, TempFile("files"));
    EXPECT_TRUE(errors.isEmpty());
    // No file manager answered: the user is told, not left waiting.
    answered = false;
    form->findChild<QAction *>("actOuvrirRepExplorateur")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Aucun gestionnaire de fichiers")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(TempFile("files"))));

    // Without the hook, the desktop's opener: its failure, or its absence, is told too; a file
    // manager that took the folder says nothing.
    form->Hooks().Opening.ShowFolder = nullptr;
    const QByteArray path = qgetenv("PATH");
    // The guard puts PATH back however the test ends, including when an ASSERT returns early. The
    // next tests need it to find their programs.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    // Each case gives the opener's script and the number of messages expected: an exit code other
    // than 0 and a missing program are told once, an exit code of 0 not at all.
    for (const auto &[label, script, told] :
        {std::tuple {"no file manager", "#!/bin/sh\nexit 3\n", 1},
            std::tuple {"shown", "#!/bin/sh\nexit 0\n", 0}, std::tuple {"no opener", "", 1}}) {
        SCOPED_TRACE(label);
        // The name must differ each time, or the last case would find an opener left by another.
        // One error is left from above, so the folders are bin-11, then 1 * 10 + 0 = bin-10, then
        // 0 * 10 + 1 = bin-1.
        const QString bin = TempFile(QStringLiteral("bin-%1").arg(errors.size() * 10 + told));
        QDir().mkpath(bin);
        // An empty script means no file is written, so the folder on PATH holds no opener at all.
        if (*script) {
            const QString opener = bin + QStringLiteral("/xdg-open");
            WriteFileBytes(opener, script);
            // Without the execute permission the script could not be started, and the case meant
            // to succeed would fail.
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH holds this folder alone, so the desktop's real opener cannot be found instead.
        qputenv("PATH", bin.toLocal8Bit());
        errors.clear();
        form->findChild<QAction *>("actOuvrirRepExplorateur")->trigger();
        // The opener ends on its own; its answer comes through the event loop.
        for (int i = 0; i < (told ? 200 : 10) && errors.size() < told; ++i)
            QTest::qWait(50);
        EXPECT_EQ(errors.size(), told);
    }
    // errors is declared after form and so is destroyed before it; the hook that writes to it is
    // dropped first.
    form->Hooks().Saving.Error = nullptr;

    // The selected text names a file beside the document.
    form->CreateMDIChild(File("names.txt", "see b.txt here"));
    TSyntaxMemo *editor = form->ActiveChild()->Editeur();
    // In "see b.txt here", position 4 and length 5 select exactly b.txt.
    editor->SetSelStart(4);
    editor->SetSelLength(5);
    form->findChild<QAction *>("actOuvrirFichierSelectionne")->trigger();
    EXPECT_EQ(form->ActiveChild()->nomfic(), b);
    // The three are b.txt, a.txt and names.txt: the selected file was already open, so its window
    // came forward and no other was made.
    EXPECT_EQ(form->DocumentWindows().size(), 3);

    form->findChild<QAction *>("FileNew1")->trigger();
    EXPECT_EQ(form->ActiveChild()->nomfic(), "Sans titre 1");
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join("\n").toStdString();
}

// Closing a document records its caret and its top line, and the next opening of the same path
// puts both back. The loop repeats this from the window just reopened, so each pass also records a
// position that was itself restored.
TEST_F(OpeningTest, ReopeningAFileBringsBackWhereTheUserWas)
{
    FExtraSettings = "conserverHistorique=1\r\n";
    QByteArray text;
    for (int i = 0; i < 60; ++i)
        text += "ligne " + QByteArray::number(i) + "\r\n";
    const QString path = File("h.txt", text);
    auto form = Form();
    form->CreateMDIChild(path);
    TMDIChild *first = form->ActiveChild();
    ASSERT_TRUE(first);
    first->Editeur()->SetCaretPos(QPoint(3, 42));
    ASSERT_TRUE(form->CloseDocument(*first));
    ASSERT_TRUE(form->DocumentWindows().isEmpty());

    form->CreateMDIChild(path);
    TMDIChild *second = form->ActiveChild();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Editeur()->CaretPos(), QPoint(3, 42));
    // Putting the caret and the view back must not pass for a change to the text.
    EXPECT_FALSE(second->modifie());

    // The view comes back at its top line, whichever way the caret lies from it.
    for (const int top : {30, 20, 5}) {
        SCOPED_TRACE(top);
        TSyntaxMemo *editor = second->Editeur();
        editor->SetTopLine(top);
        // Pending events run before the check, so that a scroll still waiting shows up here and
        // not after the closing.
        QCoreApplication::processEvents();
        ASSERT_EQ(editor->TopLine(), top);
        ASSERT_TRUE(form->CloseDocument(*second));
        form->CreateMDIChild(path);
        second = form->ActiveChild();
        ASSERT_TRUE(second);
        QCoreApplication::processEvents();
        EXPECT_EQ(second->Editeur()->TopLine(), top);
        EXPECT_EQ(second->Editeur()->CaretPos(), QPoint(3, 42));
    }
}

// A followed log puts its caret at the end of the text at each reading: the bar shows it there.
TEST_F(OpeningTest, AFollowedLogShowsItsCaretAtTheEndOnTheBar)
{
    QByteArray text;
    for (int i = 1; i <= 40; ++i)
        text += "entry " + QByteArray::number(i) + "\n";
    const QString path = File("app.log", text);
    auto form = Form();
    form->Hooks().Opening.GetOpenFileNames
        = [&](QWidget *, const QString &, const QString &) { return QStringList {path}; };
    form->findChild<QAction *>("actOuvrirLog")->trigger();
    TMDIChild *log = form->ActiveChild();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->jvThLog()->isActive());
    // The tick is called directly, so the test does not depend on when the timer fires.
    log->LogTick();
    // Each of the 40 lines ends with a break, so the end of the text is the empty line after them,
    // number 40 counted from 0. The bar counts that line from 1 and shows 41, with the 40 lines of
    // the text in brackets.
    EXPECT_EQ(log->Editeur()->CaretPos(), QPoint(0, 40));
    EXPECT_EQ(form->StatusBarText(0), QStringLiteral(" 0 : 41 (40)"));

    // Another document in front keeps its own figures while the log behind is read again.
    form->CreateMDIChild(File("other.txt", "one\r\ntwo\r\n"));
    ASSERT_NE(form->ActiveChild(), log);
    log->LogTick();
    EXPECT_EQ(form->StatusBarText(0), QStringLiteral(" 0 : 1 (2)"));
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join("\n").toStdString();
}

TEST_F(OpeningTest, SaveGoesThroughTheSavingOrTheHook)
{
    auto form = Form(true);
    TMDIChild *child = form->ActiveChild();
    ASSERT_TRUE(child);
    // The untitled document asks for a name; cancelled, nothing is written.
    int asked = 0;
    form->Hooks().Saving.SaveAsName = [&](TMDIChild &, const QString &) {
        ++asked;
        // An empty name is how the prompt says that the user cancelled.
        return QString();
    };
    EXPECT_EQ(form->FileSave1(*child), IMainWindowServices::TSaveResult::Cancelled);
    EXPECT_EQ(asked, 1);
    // Given a name, the saving writes the file.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("neuf.txt"));
    form->Hooks().Saving.SaveAsName = [&](TMDIChild &, const QString &) { return name; };
    EXPECT_EQ(form->FileSave1(*child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_FALSE(child->modifie());
    int calls = 0;
    // Once set, this hook stands in for the whole saving: FileSave1 returns its result, and the
    // count shows it was called once.
    form->Hooks().SaveDocument = [&](TMDIChild &) {
        ++calls;
        return IMainWindowServices::TSaveResult::Saved;
    };
    EXPECT_EQ(form->FileSave1(*child), IMainWindowServices::TSaveResult::Saved);
    EXPECT_EQ(calls, 1);
    // This is the bare name for untitled documents, without the number that a window adds to it.
    EXPECT_EQ(form->sanstitre(), "Sans titre");
}

TEST(OpeningFilterTest, LibraryFiltersTakeQtsForm)
{
    struct Case
    {
        const char *label;
        QString filter;
        QString expected;
    };
    // The input alternates names and patterns between bars, with semicolons between patterns. A
    // pattern already shown in the name gives way to the full list, as "C++ (*.cpp)" becomes "C++
    // (*.cpp *.h)". The pattern *.* becomes *, since the former would leave out names without a
    // dot, and a trailing bar adds no empty entry.
    const Case cases[] = {
        {"all files", "Tous les fichiers (*.*)|*.*", "Tous les fichiers (*)"},
        {"several", "Texte|*.txt;*.log|C++ (*.cpp)|*.cpp;*.h",
            "Texte (*.txt *.log);;C++ (*.cpp *.h)"},
        {"trailing bar and blanks", "Pascal| *.pas ; *.dpr |", "Pascal (*.pas *.dpr)"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(QtFileFilter(c.filter), c.expected);
    }
}

TEST(OpeningUrlNameTest, NamesAreMadeSafe)
{
    struct Case
    {
        QString url;
        QString name;
    };
    // The query and the fragment are dropped and percent codes are decoded, so an encoded slash
    // separates folders too and only passwd is left of the fifth address. A backslash, a line
    // break and a colon become underscores, and leading dots go. Where nothing remains, as with
    // "..", the name is temp.html.
    const Case cases[] = {
        {"http://h/dir/page.txt", "page.txt"},
        {"http://h/dir/page.txt?x=1#top", "page.txt"},
        {"http://h/", "temp.html"},
        {"http://h", "temp.html"},
        {"http://h/..%2F..%2Fetc%2Fpasswd", "passwd"},
        {"http://h/a%5Cb", "a_b"},
        {"http://h/a%0Ab%3Ac", "a_b_c"},
        {"http://h/.hidden", "hidden"},
        {"http://h/%2E%2E", "temp.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(DownloadFileName(c.url), c.name);
    }
}

// A local HTTP server in a child process: plain files, a redirect and a missing page; over TLS
// with the given certificate and key when there are ones.
class HttpServer
{
public:
    explicit HttpServer(const QString &root, const QStringList &certificate = {})
    {
        // Listening on port 0 lets the system choose a free port. The probe is closed again so
        // that the child process can listen there.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        FPort = probe.serverPort();
        probe.close();
        // A path that starts with /redirect leads to /page.txt. /cookie sets a cookie and answers
        // with the one it was sent, or "none", which shows whether the client kept it. Other paths
        // are files of the working directory or a 404. After the port come the certificate and the
        // key, so more than three arguments switch TLS on.
        const QString script = QStringLiteral(R"(
import http.server, sys
class H(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith('/redirect'):
            self.send_response(302)
            self.send_header('Location', '/page.txt')
            self.end_headers()
            return
        if self.path == '/cookie':
            self.send_response(200)
            self.send_header('Set-Cookie', 'k=v')
            self.end_headers()
            self.wfile.write(self.headers.get('Cookie', 'none').encode())
            return
        super().do_GET()
    def log_message(self, *a): pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), H)
if len(sys.argv) > 3:
    import ssl
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
)");
        FTls = !certificate.isEmpty();
        FProcess.setWorkingDirectory(root);
        // With -c the arguments after the script start at sys.argv[1], so the port comes first,
        // then the certificate and the key in the order of the list.
        FProcess.start(QStringLiteral("python3"),
            QStringList {"-c", script, QString::number(FPort)} + certificate);
        FProcess.waitForStarted();
        // A started process is not yet a listening one, so connections are tried until one
        // succeeds. Without this wait the first download could be refused.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, FPort);
            if (socket.waitForConnected(100))
                return;
            QThread::msleep(50);
        }
    }
    ~HttpServer()
    {
        // The server loops for ever and has to be killed; the wait lets it end before the QProcess
        // object is destroyed.
        FProcess.kill();
        FProcess.waitForFinished();
    }
    QString Url(const QString &path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(FPort)
            .arg(path);
    }

private:
    bool FTls = false;
    QProcess FProcess;
    quint16 FPort = 0;
};

// The address is asked in French: both buttons come from the language texts.
TEST(OpeningDialogs, TheAddressDialogHasFrenchButtons)
{
    // The dialog has no parent, so the pointer here is what deletes it.
    std::unique_ptr<QInputDialog> dialog(
        NewTextDialog(nullptr, QStringLiteral("Ouvrir une URL"), QStringLiteral("URL :"), {}));
    dialog->show();
    QStringList captions;
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        captions << button->text();
    // The order of the buttons depends on the desktop's style, so the captions are sorted before
    // the comparison.
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Annuler", "Ok"}));
}

TEST_F(OpeningTest, OpenUrlDownloadsIntoANewFileOfTheTemporaryFolder)
{
    WriteFileBytes(TempFile("site/page.txt"), "caf\xc3\xa9 page\n");
    // The server is declared before the window and so outlives it.
    HttpServer server(TempFile("site"));
    auto form = Form();
    QString address;
    form->Hooks().Opening.GetText
        = [&](QWidget *, const QString &, const QString &, QString &value) {
              // address is read at each request, so a test step changes it and triggers the same
              // action again.
              value = address;
              return true;
          };
    auto *open = form->findChild<QAction *>("actOuvrirURL");

    address = server.Url("/page.txt");
    open->trigger();
    ASSERT_TRUE(Reports.isEmpty()) << Reports.join("\n").toStdString();
    TMDIChild *first = form->ActiveChild();
    ASSERT_TRUE(first);
    EXPECT_EQ(Text(first), QString::fromUtf8("café page\n"));
    EXPECT_EQ(first->titre(), "page.txt");
    // The download belongs in the temporary folder, and the next check makes sure it is not put in
    // the program's own.
    EXPECT_TRUE(first->nomfic().startsWith(form->Paths().repTemp)) << first->nomfic().toStdString();
    EXPECT_FALSE(first->nomfic().startsWith(form->Paths().KorvexPath));

    // The same name again: a second file, the first one untouched.
    WriteFileBytes(first->nomfic(), "kept");
    // The first file was changed on disk just before. If the second download used the same path,
    // "kept" would be lost.
    open->trigger();
    TMDIChild *second = form->ActiveChild();
    ASSERT_NE(second, first);
    EXPECT_NE(second->nomfic(), first->nomfic());
    EXPECT_EQ(ReadFileBytes(first->nomfic()), "kept");

    address = server.Url("/redirect?to=page");
    open->trigger();
    EXPECT_EQ(Text(form->ActiveChild()), QString::fromUtf8("café page\n"));
    // The title comes from the address that was asked for, without its query, not from the page
    // the redirect led to.
    EXPECT_EQ(form->ActiveChild()->titre(), "redirect");

    // No cookie is kept from one request to the next.
    address = server.Url("/cookie");
    // The first request receives the cookie. If it were kept, the second would send it back and
    // the text would be "k=v" instead of "none".
    open->trigger();
    open->trigger();
    EXPECT_EQ(Text(form->ActiveChild()), "none");
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join("\n").toStdString();

    const int windows = int(form->DocumentWindows().size());
    // The folder already holds the earlier downloads, so its list is compared before and after
    // instead of being expected empty.
    const QStringList before = FolderEntries(form->Paths().repTemp);
    for (const QString &bad :
        {server.Url("/missing.txt"), QStringLiteral("file:///etc/hostname")}) {
        // One address fails at the server with a 404, the other names a local file, which the
        // download must refuse although it may well exist. Each gives one message.
        address = bad;
        Reports.clear();
        open->trigger();
        EXPECT_EQ(Reports.size(), 1) << bad.toStdString();
    }
    EXPECT_EQ(form->DocumentWindows().size(), windows);
    EXPECT_EQ(FolderEntries(form->Paths().repTemp), before) << "a failed request leaves no file";
}

TEST_F(OpeningTest, OpenUrlOnAFullDiskOpensNothingAndSaysSo)
{
    WriteFileBytes(TempFile("site/big.txt"), QByteArray(200000, 'x'));
    HttpServer server(TempFile("site"));
    auto form = Form();
    form->Hooks().Opening.GetText
        = [&](QWidget *, const QString &, const QString &, QString &value) {
              value = server.Url("/big.txt");
              return true;
          };
    const QStringList before = FolderEntries(form->Paths().repTemp);
    {
        // There is room for 1000 bytes and the page has 200000, so the write fails during the
        // download. The limit ends with the block, before the checks.
        TSaveSpaceLimit disk(1000);
        form->findChild<QAction *>("actOuvrirURL")->trigger();
    }
    ASSERT_EQ(Reports.size(), 1);
    // The message must begin with the temporary folder and contain big.txt, but the full name is
    // left open, as a download may need a name that is still free.
    EXPECT_TRUE(Reports[0].startsWith(QStringLiteral("Impossible d'écrire le fichier ")
        + QDir::toNativeSeparators(form->Paths().repTemp)))
        << Reports[0].toStdString();
    EXPECT_TRUE(Reports[0].contains(QStringLiteral("big.txt"))) << Reports[0].toStdString();
    EXPECT_TRUE(form->DocumentWindows().isEmpty());
    EXPECT_EQ(FolderEntries(form->Paths().repTemp), before) << "a cut download leaves no file";
}

TEST_F(OpeningTest, OpenUrlRefusesACertificateNoOneVouchesFor)
{
    // The certificate is made on the spot, so without the openssl program the test is skipped, not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is missing";
    const QString key = TempFile("tls/key.pem");
    const QString certificate = TempFile("tls/cert.pem");
    QDir().mkpath(TempFile("tls"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                      certificate, "-days", "1", "-subj", "/CN=127.0.0.1", "-batch"}),
        0);
    WriteFileBytes(TempFile("site/page.txt"), "secret\n");
    HttpServer server(TempFile("site"), {certificate, key});
    auto form = Form();
    form->Hooks().Opening.GetText
        = [&](QWidget *, const QString &, const QString &, QString &value) {
              value = server.Url("/page.txt");
              return true;
          };
    const QStringList before = FolderEntries(form->Paths().repTemp);
    form->findChild<QAction *>("actOuvrirURL")->trigger();
    ASSERT_EQ(Reports.size(), 1);
    // The message must speak of the certificate, which tells this refusal from a server that could
    // not be reached.
    EXPECT_TRUE(Reports[0].contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << Reports[0].toStdString();
    EXPECT_TRUE(form->DocumentWindows().isEmpty());
    EXPECT_EQ(FolderEntries(form->Paths().repTemp), before) << "a refused peer leaves no file";
}

} // namespace
