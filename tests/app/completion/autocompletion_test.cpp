/*
 * Drives completion end to end in a document window: text goes into the memo, a command or a typed
 * key opens the popup, simulated keys accept a row, and the tests compare the resulting text and
 * caret. Word lists are small files written to a temporary folder for each test. The host
 * callbacks read the fixture's fields when they are called, so a test changes the lexer, the
 * active document or the automatic mode by assigning a field before it opens the list.
 */
#include "app/completion/autocompletion.h"

#include "documents/window/fakemainwindow.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "¤" (C2 A4) splits an item line into type, name, parameters, attributes and description, so div
// has no parameters and two attributes. The literals are broken after an escape when the next
// letter is a hex digit, as in "div" and "br"; joined, that letter would become part of the
// escape.
const QString kHtml = QString::fromUtf8("[options]\r\ntag=true\r\ntagstarting=<\r\ntagclosing=>\r\n"
                                        "attributoperator=\"\"\r\nattributposcursor=-1\r\n"
                                        "[autocomplete]\r\n"
                                        "tag\xC2\xA4"
                                        "div\xC2\xA4\xC2\xA4id, class\xC2\xA4un bloc\r\n"
                                        "tag\xC2\xA4"
                                        "br\r\n");
const QString kPascal = QString::fromUtf8(
    "[options]\nstartparameter=(\ncloseparameter=)\n"
    "[autocomplete]\n"
    "fonction\xC2\xA4substr\xC2\xA4s, start; len\xC2\xA4\xC2\xA4sous-cha\xC3\xAEne\n");

// A main window that hands the documents the completion under test.
class TCompletionMainWindow : public TFakeMainWindow
{
public:
    TAutoCompletion *Completion = nullptr;
    TAutoCompletePopup *AutoCompletePopup1() const override
    {
        return Completion ? Completion->AutoCompletePopup1() : nullptr;
    }
    TParamCompletion *ParamCompletion1() const override
    {
        return Completion ? Completion->ParamCompletion1() : nullptr;
    }
};

class AutoCompletionTest : public ::testing::Test
{
protected:
    // The document is created and shown before the completion exists, because both popups are
    // attached to its editor; until Main.Completion is set, the main window answers null for them.
    void SetUp() override
    {
        Write("HTML.ac", kHtml);
        Write("pascal.ac", kPascal);
        Document = new TMDIChild(Main);
        Document->CreateLists();
        Main.Windows << Document;
        Document->resize(600, 400);
        Document->show();
        QApplication::setActiveWindow(Document);
        TCompletionHost host;
        host.ActiveDocument = [this] { return Active ? Document.data() : nullptr; };
        host.LexerFolder = [this] { return Folder.path(); };
        host.CurrentLexerName = [this] { return Lexer; };
        host.AutoCompleteAuto = [this] { return Auto; };
        host.Report = [this](const QString &Text) { Reported << Text; };
        Completion = std::make_unique<TAutoCompletion>(std::move(host));
        Main.Completion = Completion.get();
        Completion->AutoCompletePopup1()->SetSyntMemo(Document->Editeur());
        Completion->ParamCompletion1()->SetSyntMemo(Document->Editeur());
        Memo().setFocus();
    }
    // The document goes first, while the popups attached to its editor still exist. The main
    // window's pointer is cleared before the completion is destroyed, so it is not left dangling.
    void TearDown() override
    {
        delete Document.data();
        Main.Completion = nullptr;
        Completion.reset();
    }
    // The UTF-8 mark precedes the text, so reading has to skip it to recognise the "[options]"
    // line. A failed ASSERT_TRUE leaves this helper, not the calling test.
    void Write(const QString &Name, const QString &Text)
    {
        QFile f(Folder.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" + Text.toUtf8());
    }
    TCustomSyntaxMemo &Memo() const { return *Document->Editeur(); }
    TAutoCompletePopup &Popup() const { return *Completion->AutoCompletePopup1(); }
    void Load(const QString &Text, int Caret)
    {
        Memo().Lines()->SetTextStr(Text);
        Memo().SetCaretStrPos(Caret);
    }
    // Runs the command, then lets queued events be handled, so that visibility is read after any
    // delayed opening.
    bool Open()
    {
        Memo().ExecCommand(700);
        QCoreApplication::processEvents();
        return Popup().Visible();
    }
    // Collects the insertable texts from the rows of the list box, so it reflects the narrowing by
    // the typed word: after "di" it holds div but not br.
    QStringList Shown() const
    {
        QStringList s;
        for (int i = 0; i < Popup().ListBox()->Count(); ++i)
            s << Popup().GetListItem(i);
        return s;
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Memo(), K);
        QCoreApplication::processEvents();
    }
    QString Text() const { return Memo().Lines()->GetTextStr(); }

    QTemporaryDir Folder;
    TCompletionMainWindow Main;
    QPointer<TMDIChild> Document;
    std::unique_ptr<TAutoCompletion> Completion;
    QString Lexer = QStringLiteral("Web::HTML");
    bool Active = true;
    bool Auto = false;
    QStringList Reported;
};

TEST_F(AutoCompletionTest, TagCompletedWithItsStartAndEndCaretBeforeTheEnd)
{
    // Both spellings must end in the same text: a "<" already typed is not doubled. In "<div >",
    // position 5 lies after the blank and before the ">".
    for (const char *typed : {"di", "<di"}) {
        const QString text = QString::fromLatin1(typed);
        Load(text, int(text.size()));
        ASSERT_TRUE(Open()) << typed;
        EXPECT_EQ(Shown(), QStringList({"div"})) << typed;
        Key(Qt::Key_Return);
        EXPECT_EQ(Text().toStdString(), "<div >") << typed;
        EXPECT_EQ(Memo().CaretStrPos(), 5) << typed;
        EXPECT_FALSE(Memo().HaveSelection());
    }
    // There, the attributes of div; completing one moves the caret by attributPosCursor.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(), QStringList({"class\"\"", "id\"\""}));
    EXPECT_TRUE(Completion->acPosCursor());
    EXPECT_FALSE(Completion->mettreTag());
    // The rows are sorted, so one step down goes from class to id. Inserting id"" at 5 ends at 9,
    // and attributposcursor=-1 puts the caret at 8, between the quotes.
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    EXPECT_EQ(Text().toStdString(), "<div id\"\">");
    EXPECT_EQ(Memo().CaretStrPos(), 8);
}

TEST_F(AutoCompletionTest, AcceptingRunsBeforeInsertionAfterInOrder)
{
    // What the text is as each handler starts: the typed word selected, then the item in.
    QStringList seen;
    // The popup's own handlers are kept and called from the wrappers, because part of the result
    // is their work: the text is "<div" when the after handler starts and "<div >" once it has
    // run.
    auto before = Popup().OnBeforeComplete;
    auto after = Popup().OnAfterComplete;
    Popup().OnBeforeComplete = [&](QObject *Sender, QString &Item) {
        seen << QStringLiteral("before %1 [%2]").arg(Text(), Memo().SelText());
        before(Sender, Item);
    };
    Popup().OnAfterComplete = [&](QObject *Sender, const QString &Item) {
        seen << QStringLiteral("after %1").arg(Text());
        after(Sender, Item);
    };
    Load(QStringLiteral("di"), 2);
    ASSERT_TRUE(Open());
    Key(Qt::Key_Return);
    EXPECT_EQ(seen, QStringList({"before di [di]", "after <div"}));
    EXPECT_EQ(Text().toStdString(), "<div >");
}

TEST_F(AutoCompletionTest, LookBackStartsAtTheCaret)
{
    // 600 characters ending with "<div ", and text after the caret that is not looked at.
    const QString text = QString(595, u'x') + QStringLiteral("<div ");
    Load(text + QStringLiteral("<p>"), int(text.size()));
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(), QStringList({"class\"\"", "id\"\""}));
    Popup().CloseUp(false);
    Memo().SetCaretStrPos(int(text.size()));
    EXPECT_EQ(Completion->GetTag().tagName.toStdString(), "div");
}

TEST_F(AutoCompletionTest, HighlightedRowGivesTheFormattedHint)
{
    Load(QStringLiteral("d"), 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Popup().ToolHint()->Text().toStdString(), "\\s2\\ div\\s2\\\r\n\\s6\\un bloc\\s6");
}

TEST_F(AutoCompletionTest, FunctionGetsItsParenthesesAndParameterHint)
{
    Lexer = QStringLiteral("pascal");
    Load(QStringLiteral("sub x"), 3);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Popup().DisplayItems().value(0).toStdString(),
        "\\s1\\fonction\\s1\\\\s2\\ substr\\s2\\\\s5\\ (s, start, len)\\s5\\");
    Key(Qt::Key_Return);
    EXPECT_EQ(Text().toStdString(), "substr() x");
    EXPECT_EQ(Memo().CaretStrPos(), 7);
    const QStringList params = Completion->ParamCompletion1()->Items();
    ASSERT_EQ(params.size(), 1);
    // Three parts prove that the ";" of the word list became a ","; unchanged, the text would
    // split in two.
    EXPECT_EQ(params.at(0).split(u',').size(), 3);

    // Before an existing "(" nothing is added.
    Load(QStringLiteral("sub(x)"), 3);
    ASSERT_TRUE(Open());
    Key(Qt::Key_Return);
    EXPECT_EQ(Text().toStdString(), "substr(x)");
}

TEST_F(AutoCompletionTest, SpaceInTheOpenListClosesItWhenAutomatic)
{
    Auto = true;
    // Automatic completion is switched on both in the host's answer and in the main window's
    // configuration. No command is run here: typing "d" opens the list.
    Main.Config.autocompleteauto = true;
    Load(QStringLiteral("<"), 1);
    QTest::keyClicks(&Memo(), "d");
    QCoreApplication::processEvents();
    ASSERT_TRUE(Popup().Visible());
    QTest::keyClick(&Memo(), Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Popup().Visible());
    EXPECT_EQ(Text().toStdString(), "<d ");
}

TEST_F(AutoCompletionTest, PathsWithoutAWordList)
{
    // The folder has no Texte.ac, so the completion turns to the path typed before the caret.
    Lexer = QStringLiteral("Texte");
    for (const char *name : {"Win", "Windows", "other"}) {
        QFile f(Folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString line = QStringLiteral("voir ") + Folder.path() + QStringLiteral("/Wi");
    Load(line + QStringLiteral(" suite"), int(line.size()));
    ASSERT_TRUE(Open());
    EXPECT_EQ(Shown(), QStringList({"Win", "Windows"}));
    EXPECT_EQ(Popup().DisplayItems().value(0).toStdString(), "\\s1\\Win\\s1\\");

    // No path before the caret, or a blank lexer name: nothing opens.
    Popup().CloseUp(false);
    Load(QStringLiteral("texte"), 5);
    EXPECT_FALSE(Open());
    // The rows of the earlier path list must be gone, not just hidden.
    EXPECT_TRUE(Popup().Items().isEmpty());
    Lexer = QStringLiteral(" ");
    Load(QStringLiteral("di"), 2);
    EXPECT_FALSE(Open());
}

TEST_F(AutoCompletionTest, WordListReadOnceWhileUnchanged)
{
    Load(QStringLiteral("d"), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Open());
        Popup().CloseUp(false);
    }
    EXPECT_EQ(Completion->FileReads(), 1);
    Completion->RefreshAutoComplete(QStringLiteral("Web::HTML"));
    EXPECT_EQ(Completion->FileReads(), 1);
    EXPECT_TRUE(Reported.isEmpty());
}

TEST_F(AutoCompletionTest, InsertionsIntoTheActiveDocument)
{
    // The document's file name is the base of the relative image path, so it is set before
    // ACChangeImage runs.
    Document->Setnomfic(Folder.filePath("page.html"));
    Load(QStringLiteral("x"), 0);
    Memo().SetSelection(0, 1);
    // The lowest byte is red: FF, 80 and 00, read from low to high, become "#FF8000", which
    // replaces the selected x.
    Completion->ACChangeCouleur(0x0080FF);
    EXPECT_EQ(Text().toStdString(), "#FF8000");
    Memo().SetSelection(0, 7);
    Completion->ACChangeImage(Folder.filePath("img/a.png"));
    EXPECT_EQ(Text().toStdString(), "./img/a.png");
    Memo().SetCaretStrPos(0);
    Completion->InsererText(QStringLiteral("<"));
    EXPECT_EQ(Text().toStdString(), "<./img/a.png");
    Active = false;
    Completion->InsererText(QStringLiteral("<"));
    // "<./img/a.png" has 12 characters, so the second insertion changed nothing without an active
    // document, and GetTag answers with an empty tag.
    EXPECT_EQ(Text().size(), 12);
    EXPECT_TRUE(Completion->GetTag().tagName.isEmpty());
}

} // namespace
