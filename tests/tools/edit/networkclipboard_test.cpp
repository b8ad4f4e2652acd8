// The network clipboard: the file's bytes for a text, their reading back, and the commands
// between two windows that share the folder, with a write that fails.

#include "tools/edit/networkclipboard.h"

#include "app/settings/settingspaths.h"
#include "editfixture.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/exception.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

QClipboard &Clip()
{
    return *QGuiApplication::clipboard();
}

// The two directions are not exact opposites: encoding takes a text, decoding gives its lines, and
// the kind of break is lost between them. "a\r\nb\rc" is written with CR LF throughout and comes
// back as three lines.
TEST(NetworkClipboardFile, BytesOfATextAndItsLinesBack)
{
    struct TCase
    {
        const char *Name;
        const char16_t *Text;
        QByteArray Bytes;
        QStringList Lines;
    };
    // The file always ends with a break, so "x" is written as "x\r\n". A break at the end of the
    // text is not doubled, and "a\nb\n" gives two lines, not a third empty one.
    const TCase cases[] = {
        {"one line", u"x", "x\r\n", {u"x"_qs}},
        {"a final break ends the last line", u"a\nb\n", "a\r\nb\r\n", {u"a"_qs, u"b"_qs}},
        {"every break becomes CR LF", u"a\r\nb\rc", "a\r\nb\r\nc\r\n", {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"an empty line stays", u"a\n\nb", "a\r\n\r\nb\r\n", {u"a"_qs, QString(), u"b"_qs}},
        // Every character fits the system code page: Windows-1252, no mark.
        {"Windows-1252", u"é€", "\xE9\x80\r\n", {u"é€"_qs}},
        // One does not: UTF-8 with its mark, never a question mark.
        {"UTF-8 when a character does not fit", u"é\u03A9", "\xEF\xBB\xBF\xC3\xA9\xCE\xA9\r\n",
            {u"é\u03A9"_qs}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString text = QString::fromUtf16(c.Text);
        EXPECT_EQ(EncodeNetworkClipboard(text), c.Bytes);
        EXPECT_EQ(DecodeNetworkClipboard(c.Bytes), c.Lines);
    }
    // A file another program wrote in UTF-16 reads by its mark.
    EXPECT_EQ(DecodeNetworkClipboard(QByteArray("\xFF\xFEx\0\r\0\n\0", 8)), QStringList {u"x"_qs});
}

TEST(NetworkClipboardFile, PathJoinsFolderAndName)
{
    // One separator stands between the two parts whether or not the folder brings its own. If
    // either part is empty the path is empty too, rather than half a path.
    EXPECT_EQ(NetworkClipboardPath(u"/partage"_qs, u"pp.txt"_qs), u"/partage/pp.txt"_qs);
    EXPECT_EQ(NetworkClipboardPath(u"/partage/"_qs, u"pp.txt"_qs), u"/partage/pp.txt"_qs);
    EXPECT_TRUE(NetworkClipboardPath(QString(), u"pp.txt"_qs).isEmpty());
    EXPECT_TRUE(NetworkClipboardPath(u"/partage"_qs, QString()).isEmpty());
}

class NetworkClipboardTest : public EditCommandsTest
{
protected:
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        // TempFile gives the path of "partage/x" and chopped(2) takes "/x" off, which leaves the
        // folder. It has to exist, since the commands are off without it.
        Folder = TempFile(QStringLiteral("partage/x")).chopped(2);
        QDir().mkpath(Folder);
        Share(*W);
    }
    // The folder and the file name are all that links two windows. The name must stay the one
    // File() uses.
    void Share(TEditWindow &Window)
    {
        Window.Config.repReseau = Folder;
        Window.Config.nomReseau = QStringLiteral("presse.txt");
    }
    QString File() const { return QDir(Folder).filePath(QStringLiteral("presse.txt")); }

    QString Folder;
};

// Copy in one window, paste in another that shares the folder.
TEST_F(NetworkClipboardTest, CopyInOneWindowPasteInAnother)
{
    W->Open(QStringLiteral("un\ndeux\ntrois"));
    EXPECT_FALSE(W->Enabled(QStringLiteral("actCopierReseau"))) << "no selection";
    EXPECT_FALSE(W->Enabled(QStringLiteral("actCollerReseau"))) << "no file yet";
    // "un" and its break take offsets 0 to 2, so "deux" starts at 3.
    W->Editor().SetSelStart(3);
    W->Editor().SetSelLength(5); // "deux\n"
    ASSERT_TRUE(W->Run(QStringLiteral("actCopierReseau")));
    EXPECT_EQ(ReadFileBytes(File()), QByteArray("deux\r\n"));
    EXPECT_EQ(W->Text(), u"un\ndeux\ntrois"_qs);

    // A second window with its own registry, settings and documents; what it pastes can come only
    // from the shared file.
    TEditWindow other;
    Share(other);
    other.Open(QStringLiteral("ab\n"));
    other.Editor().SetCaretStrPos(1);
    ASSERT_TRUE(other.Run(QStringLiteral("actCollerReseau")));
    // The caret is behind "a", so "deux" and a break go between "a" and "b". The file has CR LF,
    // but the break put in is the document's LF.
    EXPECT_EQ(other.Text(), u"adeux\nb\n"_qs) << "the line and a break of the text's own";
    EXPECT_TRUE(other.Active->modifie());
    EXPECT_TRUE(QFile::exists(File())) << "the file stays";
    ASSERT_TRUE(other.Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(other.Text(), u"ab\n"_qs) << "one undo step";
}

TEST_F(NetworkClipboardTest, PasteOfOneLineInsertsItAndABreak)
{
    WriteFileBytes(File(), "x\r\n");
    // A CR LF document this time: the break after the pasted "x" has to be CR LF as well.
    W->Open(QStringLiteral("a\r\nb"), tfCR_NL);
    W->Editor().SetCaretStrPos(0);
    ASSERT_TRUE(W->Run(QStringLiteral("actCollerReseau")));
    EXPECT_EQ(W->Text(), u"x\r\na\r\nb"_qs);
}

// "garde " takes six characters, so the selection from 6 is "coupe". The file gets a line break
// that the cut text did not have.
TEST_F(NetworkClipboardTest, CutWritesTheFileThenRemovesTheText)
{
    W->Open(QStringLiteral("garde coupe"));
    W->Editor().SetSelStart(6);
    W->Editor().SetSelLength(5);
    ASSERT_TRUE(W->Run(QStringLiteral("actCouperReseau")));
    EXPECT_EQ(ReadFileBytes(File()), QByteArray("coupe\r\n"));
    EXPECT_EQ(W->Text(), u"garde "_qs);
    EXPECT_TRUE(W->Active->modifie());
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(W->Text(), u"garde coupe"_qs) << "one undo step";
}

// The file cannot be written (its name is a folder's): one report, the old file and the
// document as they were.
TEST_F(NetworkClipboardTest, AFailedWriteIsReportedOnceAndChangesNothing)
{
    W->Config.nomReseau = QStringLiteral("dossier");
    // A folder in the file's place makes the write fail, while the shared folder itself exists.
    // The rules therefore stay on and Run gets as far as the write.
    QDir(Folder).mkdir(QStringLiteral("dossier"));
    W->Open(QStringLiteral("garde coupe"));
    W->Editor().SetSelStart(6);
    W->Editor().SetSelLength(5);
    Clip().setText(QStringLiteral("avant"));
    for (const char *command : {"actCouperReseau", "actCopierReseau"}) {
        SCOPED_TRACE(command);
        // Emptied for each command, so that the count below is one report per command and not a
        // total.
        Shown.clear();
        ASSERT_TRUE(W->Run(QString::fromLatin1(command)));
        EXPECT_EQ(Shown.size(), 1);
        EXPECT_EQ(W->Text(), u"garde coupe"_qs);
        // The cut may remove the text only after the write has succeeded; here it must leave
        // neither a changed text, a modified flag nor an undo step.
        EXPECT_FALSE(W->Active->modifie());
        EXPECT_FALSE(W->Enabled(QStringLiteral("actAnnuler")));
        EXPECT_EQ(Clip().text(), u"avant"_qs);
    }
    EXPECT_TRUE(QFileInfo(QDir(Folder).filePath(QStringLiteral("dossier"))).isDir());
}

TEST_F(NetworkClipboardTest, NoFolderNoCommand)
{
    W->Open(QStringLiteral("abc"));
    W->Editor().SetSelStart(0);
    W->Editor().SetSelLength(2);
    // Two cases: no folder set, and a folder that does not exist. The selection made above rules
    // out its absence as the reason why copy and cut are off.
    for (const QString &folder : {QString(), TempFile(QStringLiteral("absent"))}) {
        W->Config.repReseau = folder;
        EXPECT_FALSE(W->Enabled(QStringLiteral("actCopierReseau")));
        EXPECT_FALSE(W->Enabled(QStringLiteral("actCouperReseau")));
        EXPECT_FALSE(W->Enabled(QStringLiteral("actCollerReseau")));
    }
}

// Without the window's settings, the commands read the settings file.
TEST_F(NetworkClipboardTest, SettingsFileWhenTheWindowGivesNone)
{
    const QString settings = SettingsFilePath();
    // The test writes this file and removes it at the end, so it must not run over one that is
    // already there.
    ASSERT_FALSE(QFile::exists(settings));
    QDir().mkpath(QFileInfo(settings).path());
    WriteFileBytes(settings,
        "[CopierCollerReseau]\r\nDossier=" + Folder.toUtf8() + "\r\nNomFichier=presse.txt\r\n");
    QMainWindow window;
    TCommandContext context;
    // Only Window is filled in. With no Settings callback, the folder and the name can come only
    // from the file written above.
    context.Window = &window;
    auto *registry = new TCommandRegistry(window, context);
    const TEditCommands &commands = InstallEditCommands(*registry);
    EXPECT_EQ(commands.NetworkFolder(), Folder);
    EXPECT_EQ(commands.NetworkClipboardFile(), File());
    QFile::remove(settings);
}

} // namespace
