/*
 * Runs the saving, closing, automatic saving and large-file rebuild of TDocumentSaving on editor
 * windows and files in a temporary folder. Two fakes stand around it: a main window that holds the
 * window list and logs calls, and a host that answers save questions from queues. The close
 * question takes another path, the document-ask hook, and its Yes comes back into the saving
 * through OnFileSave1. A test opens or builds windows, edits them, loads the answers, runs a
 * command, then compares its result with the bytes on disk, the modified mark and the recorded
 * questions and errors.
 */
#include "app/documents/saving.h"

#include "app/documents/cutting.h"

#include "documents/hex/hexeditor.h"
#include "documents/window/fakemainwindow.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTimer>

#include <deque>

using korvex::test::ReadFileBytes;
using korvex::test::TLimitedSave;
using korvex::test::WriteFileBytes;
using TSaveResult = IMainWindowServices::TSaveResult;

namespace {

// The main window as the saving sees it: it records what it is asked and answers from
// scripts.
class TFakeDocumentHost : public IDocumentHost
{
public:
    explicit TFakeDocumentHost(TFakeMainWindow &Main) : FMain(Main) {}

    TSaveSettings Settings;
    // A QPointer reads as null once its window is deleted, so ActiveDocument then returns null
    // instead of a dangling address.
    QPointer<TMDIChild> Active;
    std::deque<QString> SaveAsNames; // empty when exhausted: a cancelled dialog
    std::deque<TSaveAnswer> Answers; // Cancel when exhausted
    QStringList Questions;
    QStringList Errors;
    QStringList Recent;
    QStringList Fronted;
    QString AutoFolder;
    QString Temp;

    QList<TMDIChild *> DocumentWindows() const override { return FMain.DocumentWindows(); }
    TMDIChild *ActiveDocument() const override { return Active.data(); }
    // Recording the title as well as the active window lets a test read back the order in which a
    // command visited the windows.
    void BringToFront(TMDIChild &Window) override
    {
        Active = &Window;
        Fronted << Window.titre();
    }
    // The window's own close decides, question included. When it refuses, the list stays as it
    // was. When it agrees, the deferred deletions are delivered at once, so a QPointer held by a
    // test is already null when the command returns, without an event loop running.
    bool CloseDocument(TMDIChild &Window) override
    {
        // Taken before the close, because the reference must not be relied on afterwards if
        // closing destroys the window.
        QPointer<TMDIChild> window = &Window;
        const bool closed = Window.close();
        if (closed) {
            FMain.Windows.removeAll(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return closed;
    }
    const TSaveSettings &SaveSettings() const override { return Settings; }
    QString sanstitre() const override { return QStringLiteral("Sans titre"); }
    QString AskSaveAsName(TMDIChild &, const QString &) override
    {
        if (SaveAsNames.empty())
            return QString();
        const QString name = SaveAsNames.front();
        SaveAsNames.pop_front();
        return name;
    }
    TSaveAnswer AskSave(TSaveQuestion, const QString &Text) override
    {
        // The question is logged before an answer is looked for, so one that meets an empty queue
        // still counts in Questions.
        Questions << Text;
        if (Answers.empty())
            return TSaveAnswer::Cancel;
        const TSaveAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ShowError(const QString &Text) override { Errors << Text; }
    QString AutoSaveFolder() const override { return AutoFolder; }
    QString TempFolder() const override { return Temp; }
    TLargeFileCut *PieceCut(const TMDIChild &Window) override
    {
        // The lookup comes first because operator[] would insert an empty cut for an ordinary
        // window and make it pass for a piece. The returned pointer leads into the map and stays
        // valid while other windows are added, since std::map does not move its entries.
        return Cuts.count(&Window) ? &Cuts[&Window] : nullptr;
    }
    std::map<const TMDIChild *, TLargeFileCut> Cuts;
    TCutProgress Progress;
    // Hands over whatever the test put in Progress. Left unset, it is an empty callback.
    TCutProgress RebuildProgress() override { return Progress; }
    void AddRecentFile(const QString &FileName) override { Recent << FileName; }

private:
    TFakeMainWindow &FMain;
};

// Fixture that ties the window hooks to the fakes. Host.Questions holds what the saving asks,
// CloseQuestions what a closing window asks, so a test can tell which of the two was raised.
class SavingTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        SetDocumentAsk([this](QWidget *, TDocQuestion, const QString &Text) {
            CloseQuestions << Text;
            return CloseAnswer;
        });
        // Reports from the window layer are dropped here. Failures of the saving are read from
        // Host.Errors.
        SetDocumentReport([](QWidget *, const QString &) {});
        Main.Config.notifierModif = true;
        // The close question's Yes runs the saving, as the main window will.
        Main.OnFileSave1 = [this](TMDIChild &Window) { return Saving.FileSave1(Window); };
        // The auto-save folder is only named, not created, so one test can put a file in its
        // place. The tmp folder is created below because the pieces of a large file are written
        // there.
        Host.AutoFolder = QDir(TempPath()).filePath(QStringLiteral("autosave"));
        Host.Temp = QDir(TempPath()).filePath(QStringLiteral("tmp"));
        QDir().mkpath(Host.Temp);
    }

    // The windows were built on Main, so they are deleted while it still exists, and before the
    // list is cleared, which would lose their addresses. The hooks outlive the fixture and one of
    // them captured it, so they are reset before the next test can call into a destroyed object.
    void TearDown() override
    {
        for (const auto &window : Main.Windows)
            delete window.data();
        Main.Windows.clear();
        SetDocumentAsk({});
        SetDocumentReport({});
        TempDirTest::TearDown();
    }

    // The new window joins Main.Windows, which TearDown empties, and becomes the active one.
    // Commands without a window argument therefore act on the last window made unless the test
    // sets Host.Active.
    TMDIChild *NewWindow()
    {
        auto *window = new TMDIChild(Main);
        window->CreateLists();
        Main.Windows << window;
        Host.Active = window;
        return window;
    }

    // A document opened from a file with the coding it was read with: a mark decides, else
    // the preset coding is kept (SkipSignature) or the text is ANSI.
    TMDIChild *Open(const QString &Name, const QByteArray &Content, TTextCoding Coding = tcAnsi,
        bool NoMark = false)
    {
        const QString path = TempFile(Name);
        WriteFileBytes(path, Content);
        TMDIChild *window = NewWindow();
        // The coding and the skip flag have to be in place before LoadFromFile, which decodes the
        // bytes with them.
        TSyntMemoStrings *lines = window->TextSource()->Lines();
        lines->TextCoding = Coding;
        lines->SkipSignature = NoMark;
        lines->LoadFromFile(path);
        window->SetSkipSign(NoMark && Coding == tcUTF8);
        window->Setnomfic(path);
        window->Settitre(QFileInfo(path).fileName());
        // The editor and the window each keep a modified flag. Both are cleared so that loading
        // does not count as an edit.
        window->Editeur()->SetModified(false);
        window->Setmodifie(false);
        return window;
    }

    // No file name is set, so nomfic stays empty and a save has to ask for one. The window starts
    // modified, and a test that wants it to close without a question must clear that mark.
    TMDIChild *Untitled(const QString &Title, const QString &Text)
    {
        TMDIChild *window = NewWindow();
        window->Settitre(Title);
        window->SetNewFile(true);
        window->Editeur()->Lines()->SetTextStr(Text);
        window->Setmodifie(true);
        return window;
    }

    // Offset counts characters from 0, so 2 in "un\r\ndeux" is the place just after "un". The
    // modified mark is set whatever the text is, so an empty Text gives a modified document with
    // unchanged content.
    static void Edit(TMDIChild &Window, const QString &Text, int Offset = 0)
    {
        Window.Editeur()->SetCaretStrPos(Offset);
        Window.Editeur()->InsertText(Text);
        Window.Setmodifie(true);
    }

    static QString Text(const TMDIChild &Window) { return Window.Editeur()->Lines()->Text(); }

    // The order of these three matters: Host keeps a reference to Main and Saving is built on
    // Host. Members are destroyed in reverse, so neither reference outlives its target.
    TFakeMainWindow Main;
    TFakeDocumentHost Host {Main};
    TDocumentSaving Saving {Host};
    TDocAnswer CloseAnswer = TDocAnswer::Cancel;
    QStringList CloseQuestions;
};

// QStringEncoder writes no byte order mark by default, so a test that expects one puts it in front
// itself.
QByteArray Encoded(QStringConverter::Encoding Encoding, const QString &Text)
{
    QStringEncoder encoder(Encoding);
    return encoder.encode(Text);
}

// Each coding writes back what it read, mark and CR LF included, with the edit in it.
TEST_F(SavingTest, WritesTheCodingAndMarkTheDocumentWasReadWith)
{
    const QString text = QStringLiteral("café\r\nfin\r\n");
    // The inserted é has different bytes in each coding: E9 in ANSI, C3 A9 in UTF-8, E9 00 in
    // UTF-16 LE and 00 E9 in UTF-16 BE. A save in the wrong coding therefore cannot match.
    const QString edited = QStringLiteral("é") + text;
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const QByteArray leMark("\xFF\xFE");
    const QByteArray beMark("\xFE\xFF");
    using E = QStringConverter;
    struct Case
    {
        const char *Label;
        TTextCoding Coding;
        bool NoMark;
        QByteArray In;
        QByteArray Out;
    };
    // In the ANSI row the expected literal is split after \xE9 because c, a and f are hex digits
    // and would be read as part of the escape.
    const Case cases[] = {
        {"ANSI", tcAnsi, false, QByteArray("caf\xE9\r\nfin\r\n"),
            QByteArray("\xE9"
                       "caf\xE9\r\nfin\r\n")},
        {"UTF-8 with mark", tcUTF8, false, utf8Mark + text.toUtf8(), utf8Mark + edited.toUtf8()},
        {"UTF-8 without mark", tcUTF8, true, text.toUtf8(), edited.toUtf8()},
        {"UTF-16 LE with mark", tcUnicode, false, leMark + Encoded(E::Utf16LE, text),
            leMark + Encoded(E::Utf16LE, edited)},
        {"UTF-16 BE with mark", tcSwapUnicode, false, beMark + Encoded(E::Utf16BE, text),
            beMark + Encoded(E::Utf16BE, edited)},
        {"UTF-16 LE without mark", tcUnicode, true, Encoded(E::Utf16LE, text),
            Encoded(E::Utf16LE, edited)},
        {"UTF-16 BE without mark", tcSwapUnicode, true, Encoded(E::Utf16BE, text),
            Encoded(E::Utf16BE, edited)},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TMDIChild *window = Open(QStringLiteral("f%1.txt").arg(n++), c.In, c.Coding, c.NoMark);
        // Checked before the edit: the text must have been decoded correctly and must not contain
        // the mark, or the comparison of the output would say little.
        ASSERT_EQ(Text(*window), text);
        Edit(*window, QStringLiteral("é"));
        EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
        EXPECT_EQ(ReadFileBytes(window->nomfic()), c.Out);
        EXPECT_FALSE(window->modifie());
        EXPECT_FALSE(window->Editeur()->Modified());
    }
    EXPECT_TRUE(Host.Errors.isEmpty()) << Host.Errors.join(u'\n').toStdString();
}

TEST_F(SavingTest, Utf16BigEndianKeepsCrLfAfterANewLine)
{
    const QByteArray mark("\xFE\xFF");
    TMDIChild *window = Open(QStringLiteral("be.txt"),
        mark + Encoded(QStringConverter::Utf16BE, QStringLiteral("un\r\ndeux\r\n")), tcSwapUnicode);
    // Offset 2 lies just after "un", so the new break comes from the insertion and not from the
    // file. It must be written high byte first like the others, as 00 0D 00 0A and not 0D 00 0A
    // 00.
    Edit(*window, QStringLiteral("\r\nnouvelle"), 2);
    ASSERT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(window->nomfic()),
        mark + Encoded(QStringConverter::Utf16BE, QStringLiteral("un\r\nnouvelle\r\ndeux\r\n")));
}

TEST_F(SavingTest, SaveMarksTheDocumentSavedAndRefreshesTheMainWindow)
{
    TMDIChild *window = Open(QStringLiteral("a.txt"), "abc");
    Edit(*window, QStringLiteral("x"));
    // Opening and editing may have logged calls too. Clearing them makes sure that the ones
    // checked below come from the save.
    Main.Calls.clear();
    // Without an argument the active document is saved, here the one just opened.
    ASSERT_EQ(Saving.FileSave1(), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(window->nomfic()), QByteArray("xabc"));
    EXPECT_FALSE(window->modifie());
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("TabImage -1")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("UpdateStatusBar")));
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("Todo")));
    EXPECT_EQ(Host.Recent, QStringList {window->nomfic()});
    // Closing now asks nothing.
    EXPECT_TRUE(window->CloseQuery());
    EXPECT_TRUE(CloseQuestions.isEmpty());
}

TEST_F(SavingTest, ReadOnlyRefusalKeepsTheDocumentModified)
{
    TMDIChild *window = Open(QStringLiteral("ro.txt"), "old");
    const QString path = window->nomfic();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    Edit(*window, QStringLiteral("new "));

    // One No is queued for the read-only question. The refusal gives Cancelled rather than Failed,
    // and leaves the bytes, the permissions and the modified mark as they were.
    Host.Answers = {TSaveAnswer::No};
    EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Cancelled);
    EXPECT_EQ(Host.Questions.size(), 1);
    EXPECT_TRUE(Host.Questions.value(0).contains(path));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));
    EXPECT_TRUE(window->modifie());
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);

    // The close question still asks, and its Yes meets the same refusal: the window stays.
    CloseAnswer = TDocAnswer::Yes;
    // The first No has been used up, so another is queued. The close question's Yes runs FileSave1
    // through OnFileSave1, which meets the read-only question again. Its refusal must make
    // CloseQuery return false, or the edits would be lost with the window.
    Host.Answers = {TSaveAnswer::No};
    EXPECT_FALSE(window->CloseQuery());
    EXPECT_EQ(CloseQuestions.size(), 1);
    EXPECT_TRUE(window->modifie());

    // Yes clears the attribute and saves.
    Host.Answers = {TSaveAnswer::Yes};
    EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(path), QByteArray("new old"));
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    EXPECT_FALSE(window->modifie());
}

TEST_F(SavingTest, CancelledSaveAsKeepsTheDocumentModifiedAndUntitled)
{
    TMDIChild *window = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("texte"));
    // Made read-only beforehand, so that the later check on ReadOnly can tell whether the save
    // lifted that state even though the dialog was cancelled.
    window->Editeur()->SetReadOnly(true);
    Main.Calls.clear();
    EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Cancelled);
    EXPECT_TRUE(window->modifie());
    EXPECT_TRUE(window->nomfic().isEmpty());
    EXPECT_TRUE(window->IsNewFile());
    EXPECT_TRUE(Main.Calls.contains(QStringLiteral("StatusImage 9 94")));
    EXPECT_FALSE(window->Editeur()->ReadOnly()) << "writable whatever the outcome";
    // Only files are listed, so the tmp folder made by SetUp does not disturb the check that the
    // cancelled save created nothing.
    EXPECT_TRUE(QDir(TempPath()).entryList(QDir::Files).isEmpty());

    // The close question asks; its Yes opens the cancelled dialog again and the window stays.
    CloseAnswer = TDocAnswer::Yes;
    EXPECT_FALSE(window->CloseQuery());
    EXPECT_EQ(CloseQuestions.size(), 1);
}

TEST_F(SavingTest, SaveAsOverAnExistingFileAsksFirst)
{
    const QString existing = TempFile(QStringLiteral("existing.txt"));
    WriteFileBytes(existing, "keep");
    struct Case
    {
        const char *Label;
        TSaveAnswer Answer;
        TSaveResult Result;
        QByteArray Bytes;
    };
    // The order counts, as one window goes through the three cases. No and Cancel leave it
    // modified and untitled for the next round, and Yes comes last because it gives the window its
    // name.
    const Case cases[] = {
        {"No", TSaveAnswer::No, TSaveResult::Cancelled, "keep"},
        {"Cancel", TSaveAnswer::Cancel, TSaveResult::Cancelled, "keep"},
        {"Yes", TSaveAnswer::Yes, TSaveResult::Saved, "mine"},
    };
    TMDIChild *window = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("mine"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        Host.SaveAsNames = {existing};
        Host.Answers = {c.Answer};
        EXPECT_EQ(Saving.FileSaveAs1(*window), c.Result);
        EXPECT_EQ(ReadFileBytes(existing), c.Bytes);
        // The mark has to survive both refusals and fall only with the write.
        EXPECT_EQ(window->modifie(), c.Result != TSaveResult::Saved);
    }
    EXPECT_EQ(window->nomfic(), existing);
    EXPECT_EQ(window->titre(), QStringLiteral("existing.txt"));
    EXPECT_FALSE(window->IsNewFile());
}

TEST_F(SavingTest, SaveAsToAnotherExtensionSwitchesTheLexer)
{
    TComponent form;
    // The library and its lexers belong to the local form and are gone when the test body ends.
    auto *library = new TSyntaxManager(&form);
    TSyntAnalyzer *text = library->AddAnalyzer();
    text->SetLexerName(QStringLiteral("Texte"));
    text->SetExtentions(QStringLiteral("txt"));
    TSyntAnalyzer *html = library->AddAnalyzer();
    html->SetLexerName(QStringLiteral("HTML"));
    html->SetExtentions(QStringLiteral("htm html"));
    // This lexer claims no extension. The a.zzz case expects it when none of the others matches.
    TSyntAnalyzer *fallback = library->AddAnalyzer();
    fallback->SetLexerName(QStringLiteral("Defaut"));
    Main.Library = library;

    TMDIChild *window = Open(QStringLiteral("a.txt"), "<p>");
    // Open does not choose a lexer, so the starting one is set by hand.
    window->TextSource()->SetSyntaxAnalyzer(text);
    struct Case
    {
        const char *Label;
        const char *Name;
        TSyntAnalyzer *Lexer;
    };
    // The window carries its lexer from one case to the next: text, html, html again, fallback,
    // text. The second case must leave html in place, since .HTML and .html differ only in case,
    // and the last one shows that the fallback can be left again.
    const Case cases[] = {
        {"claimed extension", "a.HTML", html},
        {"same extension, other case", "b.html", html},
        {"no lexer claims it", "a.zzz", fallback},
        {"back to text", "c.txt", text},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString path = TempFile(QString::fromLatin1(c.Name));
        Host.SaveAsNames = {path};
        ASSERT_EQ(Saving.FileSaveAs1(*window), TSaveResult::Saved);
        EXPECT_EQ(window->TextSource()->SyntaxAnalyzer(), c.Lexer);
        EXPECT_EQ(library->CurrentLexer(), c.Lexer);
        EXPECT_EQ(window->nomfic(), path);
        EXPECT_EQ(window->titre(), QFileInfo(path).fileName());
        EXPECT_EQ(Host.Recent.last(), path);
        // The document was not modified, yet Save As must write its content under each new name.
        EXPECT_EQ(ReadFileBytes(path), QByteArray("<p>"));
    }
    // TearDown deletes the window after the form has gone out of scope, so both pointers to the
    // lexers are dropped first.
    Main.Library = nullptr;
    window->TextSource()->SetSyntaxAnalyzer(nullptr);
}

TEST_F(SavingTest, SaveAllSavesEveryWindowInOrder)
{
    TMDIChild *first = Open(QStringLiteral("1.txt"), "un");
    Edit(*first, QStringLiteral("1"));
    TMDIChild *second = Open(QStringLiteral("2.txt"), "deux");
    TMDIChild *third = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("trois"));
    const QString named = TempFile(QStringLiteral("3.txt"));
    Host.SaveAsNames = {named};
    EXPECT_EQ(Saving.actSaveAll(), TSaveResult::Saved);
    // The second window is unmodified and still visited. The titles are recorded on arrival, so
    // the third shows its untitled name and not 3.txt.
    EXPECT_EQ(Host.Fronted,
        (QStringList {
            QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("Sans titre 1")}));
    EXPECT_EQ(ReadFileBytes(first->nomfic()), QByteArray("1un"));
    EXPECT_EQ(ReadFileBytes(second->nomfic()), QByteArray("deux"));
    EXPECT_EQ(ReadFileBytes(named), QByteArray("trois"));
    for (TMDIChild *window : {first, second, third})
        EXPECT_FALSE(window->modifie());

    // One cancelled dialog does not stop the others, and the answer says so.
    TMDIChild *fourth = Untitled(QStringLiteral("Sans titre 2"), QStringLiteral("quatre"));
    Edit(*first, QStringLiteral("+"));
    // The queue of names is empty by now, so the dialog for the fourth window counts as cancelled.
    // The first window is still written, but the overall answer is Cancelled, which keeps a caller
    // from taking everything as saved.
    EXPECT_EQ(Saving.actSaveAll(), TSaveResult::Cancelled);
    EXPECT_EQ(ReadFileBytes(first->nomfic()), QByteArray("+1un"));
    EXPECT_TRUE(fourth->modifie());
}

TEST_F(SavingTest, CloseAllExceptClosesEveryOtherWindow)
{
    TMDIChild *a = Untitled(QStringLiteral("Sans titre 1"), QString());
    // Untitled sets the modified mark. Without it the window can close with no question.
    a->Setmodifie(false);
    TMDIChild *b = Open(QStringLiteral("b.txt"), "b");
    TMDIChild *c = Untitled(QStringLiteral("Sans titre 2"), QString());
    c->Setmodifie(false);
    QPointer<TMDIChild> first = a, third = c;
    // The last window made is the active one, so b has to be named as the window to keep.
    Host.Active = b;
    EXPECT_TRUE(Saving.FileClose1Enabled());
    Saving.actCloseAllExcept();
    EXPECT_TRUE(first.isNull()) << "untitled windows share an empty file name, yet close";
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(Main.DocumentWindows(), QList<TMDIChild *> {b});
}

TEST_F(SavingTest, CloseAllStopsAtAWindowThatStays)
{
    TMDIChild *a = Open(QStringLiteral("a.txt"), "a");
    TMDIChild *b = Open(QStringLiteral("b.txt"), "b");
    Edit(*b, QStringLiteral("x"));
    TMDIChild *c = Open(QStringLiteral("c.txt"), "c");
    QPointer<TMDIChild> pa = a, pb = b, pc = c;
    CloseAnswer = TDocAnswer::Cancel;
    // The windows are taken in the order they were opened: a is unmodified and closes, b asks and
    // gets Cancel, and c is not reached although it has nothing to lose.
    Saving.actCloseAll();
    EXPECT_TRUE(pa.isNull());
    EXPECT_FALSE(pb.isNull());
    EXPECT_FALSE(pc.isNull()) << "Cancel stops the close-all";
    EXPECT_EQ(CloseQuestions.size(), 1);

    // Yes to all saves the modified one and closes the rest; the answer lasts one close-all.
    CloseAnswer = TDocAnswer::YesToAll;
    Saving.actCloseAll();
    EXPECT_TRUE(pb.isNull());
    EXPECT_TRUE(pc.isNull());
    // The window is gone, so its path is built from the name again instead of being read from
    // nomfic.
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("b.txt"))), QByteArray("xb"));
    EXPECT_FALSE(Main.YesToAll);
    EXPECT_FALSE(Saving.actCloseAllEnabled());
}

TEST_F(SavingTest, FileCloseOnAModifiedDocumentAsks)
{
    TMDIChild *window = Open(QStringLiteral("a.txt"), "a");
    Edit(*window, QStringLiteral("x"));
    QPointer<TMDIChild> alive = window;
    CloseAnswer = TDocAnswer::Cancel;
    Saving.FileClose1();
    EXPECT_EQ(CloseQuestions.size(), 1);
    EXPECT_FALSE(alive.isNull());
    // No gives up the edit: the window closes and the file keeps "a" rather than "xa".
    CloseAnswer = TDocAnswer::No;
    Saving.FileClose1();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("a.txt"))), QByteArray("a"));
    EXPECT_FALSE(Saving.FileClose1Enabled());
}

TEST_F(SavingTest, AutoSaveWritesModifiedDocumentsAndKeepsUntitledOnesUntitled)
{
    Host.Settings.SauvegardeAuto = true;
    Host.Settings.TimerSauvegardeAuto = 5;
    // The interval is given in minutes and the timer runs in milliseconds, so 5 becomes 5 * 60000
    // = 300000.
    Saving.ApplySettings();
    EXPECT_TRUE(Saving.thAutoSave()->isActive());
    EXPECT_EQ(Saving.thAutoSave()->interval(), 5 * 60000);

    TMDIChild *titled = Open(QStringLiteral("a.txt"), "a");
    Edit(*titled, QStringLiteral("x"));
    TMDIChild *clean = Open(QStringLiteral("b.txt"), "b");
    TMDIChild *readOnly = Open(QStringLiteral("ro.txt"), "ro");
    Edit(*readOnly, QStringLiteral("x"));
    // The permission is taken away after Open has written the file. Such a document must be
    // skipped without a question, since nobody may be there to answer a timer.
    ASSERT_TRUE(QFile::setPermissions(readOnly->nomfic(), QFileDevice::ReadOwner));
    TMDIChild *untitled = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("brouillon"));
    // It has the same title as the window before it, so a copy named by title alone would
    // overwrite the other one.
    TMDIChild *twin = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("jumeau"));
    // A file already in the folder under that name belongs to someone else.
    QDir().mkpath(Host.AutoFolder);
    WriteFileBytes(QDir(Host.AutoFolder).filePath(QStringLiteral("Sans titre 1")), "autre");
    // The active window is the unmodified one, which shows that the tick also reaches documents in
    // the background.
    Host.Active = clean;

    // The handler is called directly, so the test does not wait for the timer.
    Saving.thAutoSaveTimer();
    EXPECT_EQ(ReadFileBytes(titled->nomfic()), QByteArray("xa"));
    EXPECT_FALSE(titled->modifie());
    EXPECT_EQ(ReadFileBytes(clean->nomfic()), QByteArray("b"));
    EXPECT_EQ(ReadFileBytes(readOnly->nomfic()), QByteArray("ro")) << "no question, no write";
    EXPECT_TRUE(readOnly->modifie());

    const QString copy = Saving.AutoSavePath(*untitled);
    const QString twinCopy = Saving.AutoSavePath(*twin);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(Host.AutoFolder).absoluteFilePath());
    EXPECT_NE(copy, twinCopy);
    EXPECT_EQ(ReadFileBytes(copy), QByteArray("brouillon"));
    EXPECT_EQ(ReadFileBytes(twinCopy), QByteArray("jumeau"));
    EXPECT_EQ(ReadFileBytes(QDir(Host.AutoFolder).filePath(QStringLiteral("Sans titre 1"))),
        QByteArray("autre"));
    // Writing the copy does not count as a save. The document stays modified and nameless, so
    // closing it would still ask.
    EXPECT_TRUE(untitled->modifie());
    EXPECT_TRUE(untitled->nomfic().isEmpty());

    // The next tick writes the same copy; a manual save still asks for a name.
    Edit(*untitled, QStringLiteral("+"));
    Saving.thAutoSaveTimer();
    // The path must stay the same from one tick to the next, or each tick would leave another copy
    // behind.
    EXPECT_EQ(Saving.AutoSavePath(*untitled), copy);
    EXPECT_EQ(ReadFileBytes(copy), QByteArray("+brouillon"));
    const QString named = TempFile(QStringLiteral("nomme.txt"));
    Host.SaveAsNames = {named};
    EXPECT_EQ(Saving.FileSave1(*untitled), TSaveResult::Saved);
    // The empty queue proves that the name was asked for, and that the auto-save copy was not
    // taken as the document's file.
    EXPECT_TRUE(Host.SaveAsNames.empty());
    EXPECT_FALSE(QFile::exists(copy)) << "the copy has served once the document has a name";
    EXPECT_TRUE(Host.Errors.isEmpty()) << Host.Errors.join(u'\n').toStdString();

    // An interval of 0 stops the timer even though SauvegardeAuto is still on.
    Host.Settings.TimerSauvegardeAuto = 0;
    Saving.ApplySettings();
    EXPECT_FALSE(Saving.thAutoSave()->isActive());
}

TEST_F(SavingTest, AutoSaveReportsAFailureOnce)
{
    // The auto-save folder cannot be made: a file stands where it should be.
    WriteFileBytes(Host.AutoFolder, "a file");
    TMDIChild *untitled = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("texte"));
    TMDIChild *titled = Open(QStringLiteral("gone/a.txt"), "a");
    Edit(*titled, QStringLiteral("x"));
    // The folder goes away after the document was opened, so its save fails for a reason of its
    // own, apart from the untitled one's.
    ASSERT_TRUE(QDir(QFileInfo(titled->nomfic()).absolutePath()).removeRecursively());
    for (int tick = 0; tick < 3; ++tick)
        Saving.thAutoSaveTimer();
    // Three ticks on two failing documents make six failures but two messages: each document is
    // reported once, not at each tick.
    EXPECT_EQ(Host.Errors.size(), 2) << Host.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(untitled->modifie());
    EXPECT_TRUE(titled->modifie());

    // Once a save succeeds, a later failure is news again.
    QDir().mkpath(QFileInfo(titled->nomfic()).absolutePath());
    // With its folder back the titled document is saved. The untitled one still fails, but that
    // has been reported already, so the count stays at 2.
    Saving.thAutoSaveTimer();
    EXPECT_FALSE(titled->modifie());
    EXPECT_EQ(Host.Errors.size(), 2);
    ASSERT_TRUE(QDir(QFileInfo(titled->nomfic()).absolutePath()).removeRecursively());
    Edit(*titled, QStringLiteral("y"));
    Saving.thAutoSaveTimer();
    // The third message comes from the titled document, whose success in between made it
    // reportable again. The untitled one has not succeeded since its first failure and stays
    // silent.
    EXPECT_EQ(Host.Errors.size(), 3);
}

TEST_F(SavingTest, FullDiskKeepsTheOldBytesAndTheDocumentModified)
{
    TMDIChild *window = Open(QStringLiteral("disk/big.txt"), "old content");
    Edit(*window, QString(4000, u'x'));
    // The document holds 4000 new characters and 11 old ones, well over the limit of 1024 bytes,
    // so the write cannot be completed. The lambda returns true on a fault, and a correct failure
    // is a result other than Saved, the mark still set and exactly one error.
    const TLimitedSave result = korvex::test::SaveWithFileSizeLimit(1024, [&] {
        const TSaveResult saved = Saving.FileSave1(*window);
        // Success, or a failure that still marked the document saved, counts as a fault.
        return saved == TSaveResult::Saved || !window->modifie() || Host.Errors.size() != 1;
    });
    EXPECT_EQ(result, TLimitedSave::Failed) << ToString(result);
    EXPECT_EQ(ReadFileBytes(window->nomfic()), QByteArray("old content"));
    // Nothing but the document may remain in the folder, so a partly written file must not be left
    // beside it.
    EXPECT_EQ(korvex::test::FolderEntries(QFileInfo(window->nomfic()).absolutePath()),
        QStringList {QStringLiteral("big.txt")});
}

TEST_F(SavingTest, CharactersTheCodingLacksAreNotWrittenAsReplacements)
{
    TMDIChild *window = Open(QStringLiteral("ansi.txt"), "abc");
    // The file was opened as ANSI, where é has a byte but ł has none. The save must fail with one
    // error and leave the file alone, as a substitute character would lose the text for good.
    Edit(*window, QStringLiteral("ł"));
    EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Failed);
    EXPECT_EQ(Host.Errors.size(), 1);
    EXPECT_EQ(ReadFileBytes(window->nomfic()), QByteArray("abc"));
    EXPECT_TRUE(window->modifie());
}

TEST_F(SavingTest, SaveOptionsChangeTheEditorTextBeforeWriting)
{
    struct Case
    {
        const char *Label;
        bool Html;
        bool Blanks;
        QString Out;
    };
    // The three lines end differently: a space and a tab before CR LF, two spaces before LF, and
    // one space with no break after it. Stripping must remove the blanks in each case and keep the
    // breaks as they are.
    const QString in = QStringLiteral("<b>é</b> \t\r\nfin  \nx ");
    // Converting entities turns é into &eacute; but leaves the angle brackets of the tags alone.
    // With one option off, its part of the text must come through unchanged.
    const Case cases[] = {
        {"entities", true, false, QStringLiteral("<b>&eacute;</b> \t\r\nfin  \nx ")},
        {"trailing blanks", false, true, QStringLiteral("<b>é</b>\r\nfin\nx")},
        {"both", true, true, QStringLiteral("<b>&eacute;</b>\r\nfin\nx")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        Host.Settings.ConvertirHTMLSave = c.Html;
        Host.Settings.SupprEspaceFinLg = c.Blanks;
        TMDIChild *window = Open(QStringLiteral("o%1.htm").arg(n++), in.toUtf8(), tcUTF8, true);
        // Inserts nothing and only marks the document modified, so the differences in the output
        // come from the options.
        Edit(*window, QString());
        ASSERT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
        EXPECT_EQ(QString::fromUtf8(ReadFileBytes(window->nomfic())), c.Out);
        // The options work on the editor's own text, so the window must show what was written and
        // not the text from before the save.
        EXPECT_EQ(Text(*window), c.Out);
    }
}

TEST_F(SavingTest, HexPageWritesTheHexEditorBytes)
{
    TMDIChild *window = Open(QStringLiteral("h.bin"), "AB");
    // Emits the tab signal by hand to bring up the hex page, from which the save then takes its
    // bytes.
    Q_EMIT window->AdvOfficeTabSet1Click(1);
    ASSERT_TRUE(Saving.HexPageActive(*window));
    const QByteArray bytes = window->editeurHexa()->Data();
    EXPECT_EQ(bytes, QByteArray("AB"));
    window->Setmodifie(true);
    // The hex editor still holds the "AB" that was read. Without this change on disk, a save that
    // wrote nothing would look the same as one that did.
    WriteFileBytes(window->nomfic(), "changed outside");
    ASSERT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(window->nomfic()), bytes);
    EXPECT_FALSE(window->modifie());
}

// A piece opened as the main window opens one: in the large file's coding, no mark sought.
TMDIChild *OpenPiece(
    TFakeDocumentHost &Host, TMDIChild *Window, const TLargeFileCut &Cut, int Number)
{
    // As in Open, the coding and the skip flag come before the load. A piece from the middle of a
    // file has no mark, so the coding has to come from the cut.
    TSyntMemoStrings *lines = Window->TextSource()->Lines();
    lines->TextCoding = Cut.EncodingCode == -1 || Cut.EncodingCode == -2 ? tcUTF8 : tcAnsi;
    lines->SkipSignature = true;
    lines->LoadFromFile(Cut.PiecePath(Number));
    Window->Setnomfic(Cut.PiecePath(Number));
    // The window keeps two names: nomfic is the piece it edits and nomficori the large file that
    // the piece came from.
    Window->Setnomficori(Cut.Original);
    Window->Settitre(QFileInfo(Cut.PiecePath(Number)).fileName());
    Window->Editeur()->SetModified(false);
    Window->Setmodifie(false);
    // This entry is what makes PieceCut answer for the window. It is a copy, so the caller's cut
    // may go away.
    Host.Cuts[Window] = Cut;
    return Window;
}

// The rebuild gives back the large file's own bytes: UTF-8 with LF, no final break, only the
// edit changed; more than ten pieces join in numeric order; another file's pieces stay out.
TEST_F(SavingTest, SavingAPieceRebuildsTheLargeFileByteExact)
{
    QByteArray original;
    for (int i = 0; i < 23; ++i)
        original += "ligne é " + QByteArray::number(i) + "\n";
    original += "dernière sans fin";
    const QString large = TempFile(QStringLiteral("logs/big.log"));
    WriteFileBytes(large, original);
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Host.Temp, 2);
    ASSERT_TRUE(cut);
    // 23 numbered lines and the last one make 24, which at 2 lines each gives 12 pieces, numbered
    // 0 to 11. Joined in text order, 10 and 11 would come before 2.
    ASSERT_EQ(cut->LastPiece, 11);
    // A piece of another file in the same folder. A rebuild that took in whatever it found there
    // would add "zz" to the log.
    WriteFileBytes(PieceFileName(Host.Temp, QStringLiteral("other.log"), 0), "zz");

    TMDIChild *window = OpenPiece(Host, NewWindow(), *cut, 10);
    EXPECT_EQ(Text(*window), QStringLiteral("ligne é 20\nligne é 21"));
    ASSERT_TRUE(Saving.ShowsPiece(*window));
    Edit(*window, QStringLiteral("new "), 0);
    ASSERT_EQ(Saving.FileSave1(*window), TSaveResult::Saved);
    QByteArray expected = original;
    expected.insert(original.indexOf("ligne é 20"), "new ");
    EXPECT_EQ(ReadFileBytes(large), expected);
    // The window stays on its piece after the save, while the recent list gets the large file.
    EXPECT_EQ(window->nomfic(), cut->PiecePath(10));
    EXPECT_FALSE(window->modifie());
    EXPECT_EQ(Host.Recent.last(), large);

    // A missing piece would drop lines: nothing is rebuilt and the document stays modified.
    QFile::remove(cut->PiecePath(11));
    Edit(*window, QStringLiteral("again "), 0);
    EXPECT_EQ(Saving.FileSave1(*window), TSaveResult::Failed);
    EXPECT_EQ(ReadFileBytes(large), expected);
    EXPECT_TRUE(window->modifie());
    EXPECT_EQ(Host.Errors.size(), 1);
}

// A file cut into one piece saves back to the large file; an ordinary document never goes
// through the rebuild, even with a piece panel showing and a requested name set.
TEST_F(SavingTest, OnlyADocumentOfACutRebuildsAndASinglePieceSavesBack)
{
    const QString large = TempFile(QStringLiteral("one.txt"));
    WriteFileBytes(large, "a\r\nb\r\n");
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Host.Temp, 10);
    ASSERT_TRUE(cut);
    // Two lines fit within the limit of 10, so there is a single piece, number 0.
    ASSERT_EQ(cut->LastPiece, 0);
    TMDIChild *piece = OpenPiece(Host, NewWindow(), *cut, 0);
    Edit(*piece, QStringLiteral("x"), 0);
    ASSERT_EQ(Saving.FileSave1(*piece), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(large), QByteArray("xa\r\nb\r\n"));

    TMDIChild *plain = Open(QStringLiteral("plain.txt"), "mine");
    // The plain document gets the outward signs of a piece, an original name and a visible panel,
    // but no entry in Host.Cuts. ShowsPiece must go by the cut, or this save would overwrite the
    // large file.
    plain->Setnomficori(large);
    plain->pnlVolumineux()->show();
    EXPECT_FALSE(Saving.ShowsPiece(*plain));
    Edit(*plain, QStringLiteral("only "), 0);
    ASSERT_EQ(Saving.FileSave1(*plain), TSaveResult::Saved);
    EXPECT_EQ(ReadFileBytes(plain->nomfic()), QByteArray("only mine"));
    EXPECT_EQ(ReadFileBytes(large), QByteArray("xa\r\nb\r\n"));
}

// The events a rebuild lets run start no save: an automatic-save tick in the middle waits.
TEST_F(SavingTest, NoSaveStartsWhileALargeFileIsRebuilt)
{
    const QString large = TempFile(QStringLiteral("big.log"));
    QByteArray original;
    // At 30000 lines a piece, the 40000 lines make two pieces, large enough for the rebuild to
    // report progress on the way.
    for (int i = 0; i < 40000; ++i)
        original += "une ligne assez longue pour remplir des blocs " + QByteArray::number(i) + "\n";
    WriteFileBytes(large, original);
    const std::optional<TLargeFileCut> cut = CutLargeFile(large, Host.Temp, 30000);
    ASSERT_TRUE(cut);
    TMDIChild *piece = OpenPiece(Host, NewWindow(), *cut, 0);
    TMDIChild *other = Open(QStringLiteral("other.txt"), "o");
    // A modified document with a name is what an automatic tick normally writes, so it would show
    // a save that started during the rebuild.
    Edit(*other, QStringLiteral("x"));
    Edit(*piece, QStringLiteral("y"));
    int turns = 0;
    // Runs inside the rebuild and tries both automatic ways into the saving. Returning true lets
    // the rebuild go on.
    Host.Progress = [&](int) {
        ++turns;
        Saving.thAutoSaveTimer();
        Saving.ApplicationEvents1Deactivate();
        return true;
    };
    ASSERT_EQ(Saving.FileSave1(*piece), TSaveResult::Saved);
    // Had the callback not run, the checks that follow would hold without proving anything.
    EXPECT_GE(turns, 1);
    EXPECT_EQ(ReadFileBytes(other->nomfic()), QByteArray("o"));
    EXPECT_TRUE(other->modifie());
    EXPECT_EQ(ReadFileBytes(large), "y" + original);
}

TEST_F(SavingTest, LosingTheFocusSavesTheActiveTitledDocument)
{
    TMDIChild *window = Open(QStringLiteral("a.txt"), "a");
    Edit(*window, QStringLiteral("x"));
    TMDIChild *untitled = Untitled(QStringLiteral("Sans titre 1"), QStringLiteral("u"));

    // Emits the application signal by hand instead of moving the focus. Active goes first, so that
    // Inactive is a change of state each time.
    const auto deactivate = [] {
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    };
    // Untitled made its own window the active one, so the titled document is put back before the
    // focus is lost.
    Host.Active = window;
    deactivate();
    EXPECT_TRUE(window->modifie()) << "the setting is off";

    Host.Settings.SauvegardeDesactivation = true;
    deactivate();
    EXPECT_FALSE(window->modifie());
    EXPECT_EQ(ReadFileBytes(window->nomfic()), QByteArray("xa"));

    // An untitled document asks nobody for a name when the user is elsewhere.
    Host.Active = untitled;
    deactivate();
    EXPECT_TRUE(untitled->modifie());
    EXPECT_TRUE(Host.Questions.isEmpty());
}

TEST(SavingHelpers, QtFileFilter)
{
    // Labels and patterns alternate between bars in the input. The pattern after each label
    // replaces the one in its brackets, *.* becomes *, semicolons become spaces, and the closing
    // bar adds no empty entry.
    EXPECT_EQ(QtFileFilter(
                  QStringLiteral("Tous les fichiers (*.*)|*.*|HTML (*.htm;*.html)|*.htm;*.html|")),
        QStringLiteral("Tous les fichiers (*);;HTML (*.htm *.html)"));
    // Blanks go before CR LF, LF and a lone CR alike: "\t\r" becomes "\r" and the line of one
    // space becomes empty. The leading space of the first line stays, and so do the breaks.
    EXPECT_EQ(StripTrailingBlanks(QStringLiteral(" a \r\n\t\rb\t \n \n")),
        QStringLiteral(" a\r\n\rb\n\n"));
}

} // namespace
