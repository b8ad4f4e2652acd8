/*
 * Runs the conversion commands through the registry on documents of a fake main window, with file
 * choice, questions, messages and error reports redirected to members of the fixture. A test loads
 * text into the active document, sets the answers it wants, triggers a command by name, then
 * checks the text, the files written and what was told or asked. The redirections are set through
 * free functions rather than on an object, so they are installed before each test and removed
 * after it.
 */
#include "tools/convert/convertcommands.h"

#include "app/commands/commandregistry.h"
#include "documents/window/fakemainwindow.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/uitext.h"
#include "platform/gui/application.h"
#include "support/testenv.h"
#include "tools/convert/partfiles.h"
#include "tools/convert/splitdialog.h"
#include "tools/core/cipher.h"
#include "tools/lines/lineprompts.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

// Makes breaks readable in failure messages. CR and LF are replaced separately, so \r\n and \n
// give different texts and a wrong break does not go unnoticed.
std::string Show(const QString &Text)
{
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    return s.toStdString();
}

// How the split dialog is left by the user.
struct TSplitAnswer
{
    bool Dealt = false;
    // The number of parts when Dealt is set, the lines in each part otherwise. With 2 and five
    // lines, dealing gives 1 3 5 and 2 4, while blocks hold 2, 2 and 1 lines.
    QString Number = QStringLiteral("100");
    QString Folder; // empty: as the dialog proposes
};

class ConvertCommandsTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        Document = NewDocument();
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Looks up Active at each call instead of holding one document, so the commands follow the
        // document that NewDocument made last.
        context.ActiveDocument = [this] { return Active.data(); };
        Registry = new TCommandRegistry(Window, std::move(context));
        InstallConvertCommands(*Registry, nullptr);
        // The joined text goes into a new document.
        TCommandSpec create;
        create.Name = QStringLiteral("FileNew1");
        create.Enabled = CommandAlwaysEnabled;
        create.Execute = [this] { NewDocument(); };
        Registry->Add(std::move(create));

        TLinePrompts prompts;
        prompts.Inform = [this](QWidget *, const QString &, const QString &Text) { Told << Text; };
        prompts.Warn = prompts.Inform;
        prompts.Confirm = [this](QWidget *, const QString &, const QString &Text) {
            Asked << Text;
            return ConfirmAnswer;
        };
        prompts.ShowModal = [this](QDialog &Dialog) {
            auto *split = qobject_cast<TfScinderLigne *>(&Dialog);
            ASSERT_NE(split, nullptr);
            ProposedFolder = split->Folder();
            (Split.Dealt ? split->RadioButton1 : split->RadioButton2)->setChecked(true);
            (Split.Dealt ? split->Edit1 : split->Edit2)->setText(Split.Number);
            if (!Split.Folder.isEmpty())
                split->AdvDirectoryEdit1->setText(Split.Folder);
            split->Validate();
        };
        SetLinePrompts(std::move(prompts));
        SetConvertFileChooser([this] { return ChosenFile; });
        SetExceptionReporter([this](const QString &Message, QWidget *) { Errors << Message; });
    }

    void TearDown() override
    {
        for (const auto &window : Main.Windows)
            delete window.data();
        // These hooks capture the fixture; left in place, they could be called by a later test
        // through a destroyed object.
        SetLinePrompts({});
        SetConvertFileChooser({});
        SetExceptionReporter({});
        TempDirTest::TearDown();
    }

    // Moves Active to the new document. Document stays on the one made in SetUp, so a test can
    // tell whether a command opened another.
    TMDIChild *NewDocument()
    {
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        Main.Windows << document;
        Active = document;
        return document;
    }

    TSyntaxMemo &Memo() const { return *Active->Editeur(); }
    QString Text() const { return Memo().Lines()->Text(); }

    void Load(const QString &Text, TTextFormat Format = tfNL)
    {
        Memo().SetWholeText(Text);
        Memo().Lines()->TextFormat = Format;
        Memo().SetCaretStrPos(0);
    }

    // The states are refreshed first because the text or the document may have changed since the
    // last refresh. A failed assertion leaves only this method, not the calling test, whose own
    // checks still run.
    void Run(const char *Name)
    {
        QAction *action = Registry->Find(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        Registry->RefreshAll();
        ASSERT_TRUE(action->isEnabled()) << Name;
        action->trigger();
    }

    QString File(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = TempFile(Name);
        WriteFileBytes(path, Bytes);
        return path;
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    QPointer<TMDIChild> Document;
    QPointer<TMDIChild> Active;
    TCommandRegistry *Registry = nullptr;
    QString ChosenFile;
    QStringList Told, Asked, Errors;
    bool ConfirmAnswer = true;
    TSplitAnswer Split;
    QString ProposedFolder;
};

TEST_F(ConvertCommandsTest, InsertingAFile)
{
    const QString ab = File(QStringLiteral("ab.txt"), "a\r\nb\r\n");
    // The file's \r\n breaks arrive as \n, the break set by Load. Inserting at the start puts one
    // more break between the file and a text that is not empty. At the end, the result finishes
    // with a break just when the text did before: x gives x, a, b without one, although the file
    // ends with one.
    const struct
    {
        const char *label;
        const char *command;
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {"at the start", "actConcatenerDebutFichier", u"x\n", u"a\nb\n\nx\n"},
        {"at the end, no final break", "actConcatenerFinFichier", u"x", u"x\na\nb"},
        {"at the end, a final break", "actConcatenerFinFichier", u"x\n", u"x\na\nb\n"},
        {"into an empty text", "actConcatenerDebutFichier", u"", u"a\nb\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Load(QString::fromUtf16(c.text));
        ChosenFile = ab;
        Run(c.command);
        EXPECT_EQ(Show(Text()), Show(QString::fromUtf16(c.expected)));
        EXPECT_TRUE(Document->modifie());
        Document->Setmodifie(false);
    }
    // Nothing chosen, nothing changes.
    Load(QStringLiteral("x\n"));
    ChosenFile.clear();
    Run("actConcatenerDebutFichier");
    EXPECT_EQ(Show(Text()), Show(u"x\n"_qs));
}

TEST_F(ConvertCommandsTest, WholeTextConversionsAreOneUndoStepKeepingBreaks)
{
    // %E9 alone is not valid UTF-8 and stays as it is, while %20 is decoded. The formatted JSON
    // keeps its keys in the order given, b before a, and the breaks it adds are \r\n like those of
    // the text.
    const struct
    {
        const char *command;
        const char16_t *text;
        const char16_t *expected;
    } cases[] = {
        {"actEncodageURL", u"a b\r\nc/d\r\n", u"a%20b\r\nc%2Fd\r\n"},
        {"actDecodageURL", u"caf%E9\nx%20y", u"caf%E9\nx y"},
        {"actASCII2HTML", u"a < b\n", u"a &lt; b\n"},
        {"actFormatJSON", u"{\"b\":[1,2],\r\n\"a\":{}}\r\n",
            u"{\r\n    \"b\": [\r\n        1,\r\n        2\r\n    ],\r\n    \"a\": {}\r\n}\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString original = QString::fromUtf16(c.text);
        Load(original, tfDefault);
        Run(c.command);
        EXPECT_EQ(Show(Text()), Show(QString::fromUtf16(c.expected)));
        ASSERT_TRUE(Memo().CanUndo());
        // A single undo must restore the whole text. The check that nothing is left to undo also
        // relies on Load leaving no undo step.
        Memo().Undo();
        EXPECT_EQ(Show(Text()), Show(original));
        EXPECT_FALSE(Memo().CanUndo()) << "more than one undo step";
    }
}

TEST_F(ConvertCommandsTest, CipherSelectionOfBlanksWorksOnTheWholeText)
{
    Load(QStringLiteral("Hello, World\n \n"));
    // Position 13 is the lone space: the first line takes 0 to 11 and its break 12. A selection of
    // blanks counts as none, so the command turns to the whole text.
    Memo().SetSelection(13, 1);
    Run("actCrypter");
    const QString key = CleTexte();
    EXPECT_EQ(Show(Text()),
        Show(vigenere(QStringLiteral("Hello, World"), key, TModeChiffre::Chiffrer)
            + QStringLiteral("\n \n")));
    Memo().ResetSelection();
    Run("actDecrypter");
    EXPECT_EQ(Show(Text()), Show(u"Hello, World\n \n"_qs));
}

TEST_F(ConvertCommandsTest, HexaOfTheSelectionAndItsErrors)
{
    Load(QStringLiteral("xABy"));
    Memo().SetSelection(1, 2);
    Run("actASCII2Hexa");
    EXPECT_EQ(Text(), u"x4142y");
    Run("actHexa2ASCII"); // the result stayed selected
    EXPECT_EQ(Text(), u"xABy");
    Load(QStringLiteral("4G"));
    Memo().SetSelection(0, 2);
    Run("actHexa2ASCII");
    EXPECT_EQ(Text(), u"4G");
    // G is no hexadecimal digit. This failure comes through the exception reporter, unlike the
    // JSON one below, which comes as a message in Told.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(u"« 4G »")) << Errors[0].toStdString();
    // JSON that is not one value: a message with the line and the column, the text kept.
    Load(QStringLiteral("{\n  \"a\" 1}"));
    Run("actFormatJSON");
    EXPECT_EQ(Text(), u"{\n  \"a\" 1}");
    ASSERT_EQ(Told.size(), 1);
    // Two spaces, the three characters of "a" and one space fill columns 1 to 6, so the unexpected
    // 1 stands at column 7.
    EXPECT_TRUE(Told[0].contains(u"ligne 2, colonne 7")) << Told[0].toStdString();
}

TEST_F(ConvertCommandsTest, SplittingIntoBlocksGivesTheBytesBack)
{
    // A UTF-8 document without mark, ending with a break, with characters Windows-1252 lacks.
    QByteArray bytes;
    for (int i = 1; i <= 5; ++i)
        bytes += "ł" + QByteArray::number(i) + "\n";
    const QString path = File(QStringLiteral("doc/report.txt"), bytes);
    Document->Setnomfic(path);
    Load(QString::fromUtf8(bytes));
    Memo().Lines()->TextCoding = tcUTF8;
    // The parts carry no mark: one at the head of each would show up in the middle of the joined
    // bytes.
    Memo().Lines()->SkipSignature = true;
    Split.Number = QStringLiteral("2");
    Run("actScinderParLigne");
    EXPECT_EQ(ProposedFolder, QFileInfo(path).absolutePath());
    QByteArray joined;
    // Five lines by 2 give parts 0, 1 and 2. The number replaces the extension, and the final
    // break does not open a fourth part.
    for (int k = 0; k < 3; ++k)
        joined += ReadFileBytes(TempFile(QStringLiteral("doc/report.%1").arg(k)));
    EXPECT_EQ(joined, bytes);
    EXPECT_FALSE(QFileInfo::exists(TempFile(QStringLiteral("doc/report.3"))));
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("doc/report.2"))), "ł5\n");
    EXPECT_TRUE(Asked.isEmpty());

    // Again: the existing parts are named in one question; no, and nothing is written.
    WriteFileBytes(TempFile(QStringLiteral("doc/report.0")), "old");
    ConfirmAnswer = false;
    Run("actScinderParLigne");
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].contains(TempFile(QStringLiteral("doc/report.0"))));
    EXPECT_TRUE(Asked[0].contains(TempFile(QStringLiteral("doc/report.2"))));
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("doc/report.0"))), "old");
}

TEST_F(ConvertCommandsTest, DealtPartsAndTheDocumentsOwnFile)
{
    // The name already ends in .0, the suffix of a first part, so in its own folder the document's
    // file collides with part 0.
    const QString path = File(QStringLiteral("r.0"), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    Document->Setnomfic(path);
    Load(QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"), tfCR_NL);
    Split.Dealt = true;
    Split.Number = QStringLiteral("2");
    Split.Folder = TempFile(QStringLiteral("out/deep"));
    Run("actScinderParLigne");
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("out/deep/r.0"))), "1\r\n3\r\n5\r\n");
    EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("out/deep/r.1"))), "2\r\n4\r\n");

    // Splitting r.0 beside itself would write part 0 over it: refused, nothing written.
    Split.Folder.clear();
    Run("actScinderParLigne");
    EXPECT_EQ(ReadFileBytes(path), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    EXPECT_FALSE(QFileInfo::exists(TempFile(QStringLiteral("r.1"))));
    ASSERT_EQ(Told.size(), 1);
    EXPECT_TRUE(Told[0].contains(path));
}

// For an LF ASCII file the parts are those of split -l.
TEST_F(ConvertCommandsTest, BlocksEqualSplitLines)
{
    QByteArray bytes;
    for (int i = 1; i <= 250; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    const QString path = File(QStringLiteral("mine/x.txt"), bytes);
    Document->Setnomfic(path);
    Load(QString::fromLatin1(bytes));
    Run("actScinderParLigne");
    QProcess split;
    split.setWorkingDirectory(TempPath());
    // The split program must be on the path; if it cannot start, the wait fails and the test stops
    // there. It adds aa, ab and ac to the prefix and writes into the working folder set above. The
    // dialog's default of 100 lines matches its argument, so 250 lines give 100, 100 and 50.
    split.start(QStringLiteral("split"),
        {QStringLiteral("-l"), QStringLiteral("100"), path, QStringLiteral("ref.")});
    ASSERT_TRUE(split.waitForFinished(10000));
    const char *suffixes[] = {"aa", "ab", "ac"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ReadFileBytes(TempFile(QStringLiteral("mine/x.%1").arg(k))),
            ReadFileBytes(TempFile(QStringLiteral("ref.") + QLatin1StringView(suffixes[k]))));
    }
    EXPECT_FALSE(QFileInfo::exists(TempFile(QStringLiteral("mine/x.3"))));
}

TEST_F(ConvertCommandsTest, WritingStopsAtAFailureNamingThePartsWritten)
{
    const QString blocked = TempFile(QStringLiteral("p/b.1"));
    // A folder in the place of a file makes the write fail whatever the permissions. Creating it
    // also creates p, where b.0 goes.
    QDir().mkpath(blocked); // a folder where part 1 would go
    TPartFormat format;
    format.Break = QStringLiteral("\n");
    const TPartWriting done = WriteParts({"a\n", "b\n", "c\n"},
        {TempFile(QStringLiteral("p/b.0")), blocked, TempFile(QStringLiteral("p/b.2"))}, format, {},
        [](const QStringList &) { return true; });
    EXPECT_EQ(done.Written, QStringList {TempFile(QStringLiteral("p/b.0"))});
    EXPECT_TRUE(done.Error.startsWith(blocked)) << done.Error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(TempFile(QStringLiteral("p/b.2"))));

    format.Coding = tcAnsi;
    EXPECT_EQ(PartBytes(QStringLiteral("é\n"), format), "\xE9\n");
    format.Coding = tcUnicode;
    format.Signature = true;
    // The mark FF FE, then A and the break as two bytes each, low byte first. The length 6 is
    // given because a zero byte would end a plain C string. The literal is cut after \xFE because
    // A is a hexadecimal digit and would be taken into the escape.
    EXPECT_EQ(PartBytes(QStringLiteral("A\n"), format),
        QByteArray("\xFF\xFE"
                   "A\0\n\0",
            6));
}

TEST_F(ConvertCommandsTest, JoiningOpensAnUntitledModifiedDocument)
{
    const QString a = File(QStringLiteral("a.txt"), "a");
    const QString b = File(QStringLiteral("b.txt"), "b\n");
    // The dialog's list is filled as the user would; "Concaténer" joins.
    TLinePrompts prompts = LinePrompts();
    // Replaces the dialog handling of SetUp alone; the other prompts are copied from there, so
    // messages still land in Told.
    prompts.ShowModal = [&](QDialog &Dialog) {
        auto *list = Dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        ASSERT_NE(list, nullptr);
        Dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        list->addItems({a, b});
        Dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
    };
    SetLinePrompts(prompts);
    Run("actConcatenerPlusieursFichiers");
    ASSERT_NE(Active.data(), Document.data());
    // A break and an empty line follow each file's text, whether it ended with a break, as b did,
    // or not, as a.
    EXPECT_EQ(Show(Text()), Show(u"a\r\n\r\nb\r\n\r\n"_qs));
    EXPECT_TRUE(Active->modifie());
    EXPECT_TRUE(Active->nomfic().isEmpty());
    EXPECT_EQ(Main.Windows.size(), 2);
    EXPECT_EQ(Told.size(), 1); // the first click, with no file chosen
}

} // namespace

TEST_F(ConvertCommandsTest, LoremWritesTheAbbreviationAndHasItExpanded)
{
    QStringList expanded;
    TCommandSpec emmet;
    emmet.Name = QStringLiteral("actEtendreEmmet");
    emmet.Enabled = CommandAlwaysEnabled;
    // Records the text at the moment of expansion, which proves that the abbreviation is written
    // before the expansion command runs.
    emmet.Execute = [&] { expanded << Text(); };
    Registry->Add(std::move(emmet));
    TLinePrompts prompts = LinePrompts();
    QString answer = QStringLiteral(" 5 ");
    prompts.Input = [&](QWidget *, const QString &, const QString &,
                        const QString &Initial) -> std::optional<QString> {
        EXPECT_EQ(Initial, u"20");
        // The variable is captured by reference, so setting it to a null string later turns the
        // next prompt into a cancelled one. The blanks around 5 are dropped by the command.
        if (answer.isNull())
            return std::nullopt;
        return answer;
    };
    SetLinePrompts(prompts);
    Load(QStringLiteral("<p></p>"));
    Memo().SetCaretStrPos(3);
    Run("actLorem");
    EXPECT_EQ(expanded, QStringList {u"<p> lorem5</p>"_qs});
    // Cancelled: nothing written, nothing expanded.
    answer = QString();
    Run("actLorem");
    EXPECT_EQ(expanded.size(), 1);
    EXPECT_EQ(Text(), u"<p> lorem5</p>");
}
