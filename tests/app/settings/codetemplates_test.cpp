/*
 * Checks how the configuration dialog edits the code templates of each lexer, and how they travel
 * from the lexer files of a theme folder into a library and back. The fixture writes two lexer
 * files and loads them; a test then opens the dialog on that library, calls its click methods, and
 * reads the files again into a new library to see what was really saved. The answers to the "new
 * template" prompt must be queued before the click that asks for them. The last test works on the
 * prompt's own dialog alone.
 */
#include "app/lexers/librarytext.h"
#include "app/settings/configuration.h"
#include "app/settings/newmodelecode.h"
#include "engine/memo/control/publishedmemo.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/syntax/codetemplates.h"
#include "platform/core/exception.h"
#include "support/testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// Gives the few properties these tests need from a lexer file. The two-argument arg() replaces
// both marks in one pass, so a "%" sequence inside Templates is not taken for a mark.
QByteArray LexerFile(const QString &Name, const QString &Templates = QString())
{
    return QStringLiteral("object SyntAnalX: TLibSyntAnalyzer\r\n  CodeTemplates = <%1>\r\n"
                          "  Extentions = 'b'\r\n  LexerName = '%2'\r\nend\r\n")
        .arg(Templates, Name)
        .toUtf8();
}

// The two strings are two lines of code, "if (|) {" and "}", which TemplatesOf shows as "if (|)
// {/}".
const char kOneTemplate[]
    = "\r\n    item\r\n      Name = 'si'\r\n      Description = 'Condition'\r\n"
      "      Code.Strings = (\r\n        'if (|) {'\r\n        '}')\r\n"
      "    end";

class CodeTemplatesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Chopping the "x" leaves the folder's path with its closing slash, so file names can be
        // appended directly, and comparisons with Theme need that slash too.
        Theme = TempFile("lex/sombre/x").chopped(1);
        WriteFileBytes(Theme + QStringLiteral("B.sur"),
            LexerFile(QStringLiteral("A::B"), QString::fromLatin1(kOneTemplate)));
        // A file named otherwise than its lexer.
        WriteFileBytes(Theme + QStringLiteral("css.sur"), LexerFile(QStringLiteral("Web::CSS")));
        Reload(Library);
    }

    // The fixture's library and the fresh ones in TemplatesOf are loaded the same way, so a
    // difference between them comes from the files.
    void Reload(TSyntaxManager &Into) const
    {
        bool hasDefault = false;
        const QStringList files = ListLexerFiles(Theme, &hasDefault);
        LoadLibraryText(Into, BuildLibraryText(Theme, files, hasDefault));
    }
    // Shows what is on disk, not what the dialog's library holds in memory. Each template becomes
    // "description|word|code" with "/" between code lines. A lexer that is not found gives an
    // empty list, the same as one without templates.
    QStringList TemplatesOf(const QString &LexerName) const
    {
        TComponent owner;
        auto *fresh = new TSyntaxManager(&owner);
        Reload(*fresh);
        QStringList out;
        const TSyntAnalyzer *lexer = fresh->FindAnalyzer(LexerName);
        for (int i = 0; lexer && i < lexer->CodeTemplates()->Count(); ++i) {
            const TCodeTemplate *t = lexer->CodeTemplates()->Items(i);
            out << t->Description() + u'|' + t->Name() + u'|' + t->Code().join(u'/');
        }
        return out;
    }

    // Points the files the host names into the temporary folder. FormShow is called by hand
    // because the dialog is not shown here.
    std::unique_ptr<TfConfiguration> Open()
    {
        TConfigurationHost host;
        host.SettingsFile = TempFile("config/korvex.ini");
        host.CorrectionsFile = TempFile("config/corrections.ini");
        host.UserToolsFile = TempFile("config/menu.cfg");
        host.DropTemplates = std::make_shared<TDropTemplateFile>(TempFile("config/dragdrop.ini"));
        host.Lexers = &Library;
        host.repSurligneur = Theme;
        auto dialog = std::make_unique<TfConfiguration>(std::move(host));
        dialog->FormShow();
        // Replaces the prompt: each call takes the next queued answer, and an empty queue acts as
        // a cancelled prompt. It captures the fixture, which outlives the dialogs its tests
        // create.
        dialog->Dialogs.NewTemplate = [this]() -> std::optional<std::pair<QString, QString>> {
            if (Answers.isEmpty())
                return std::nullopt;
            return Answers.takeFirst();
        };
        return dialog;
    }
    // The select handler is called explicitly after the index is set from code, standing in for
    // the user's choice. A name that is not listed gives index -1, meaning no selection.
    static void ChooseLexer(TfConfiguration &d, const QString &Name)
    {
        d.ComboBox3()->setCurrentIndex(d.ComboBox3()->findText(Name));
        d.ComboBox3Select();
    }
    static void ChooseRow(TfConfiguration &d, int Row)
    {
        d.ListView1()->setCurrentItem(d.ListView1()->topLevelItem(Row));
    }

    // Must stay declared before Library, whose initialiser passes its address; members are built
    // in the order of their declaration.
    TComponent Owner;
    TSyntaxManager &Library = *new TSyntaxManager(&Owner);
    QString Theme;
    QList<std::pair<QString, QString>> Answers;
};

TEST_F(CodeTemplatesTest, SavedNewRowsReachTheLexersOwnFileAndOnlyOnce)
{
    auto d = Open();
    ASSERT_EQ(d->ComboBox3()->count(), Library.AnalyzerCount());
    ChooseLexer(*d, QStringLiteral("A::B"));
    ASSERT_EQ(d->ListView1()->topLevelItemCount(), 1);
    EXPECT_EQ(d->ListView1()->topLevelItem(0)->text(1), QStringLiteral("si"));
    ChooseRow(*d, 0);
    EXPECT_EQ(d->codeTemplate()->Lines()->ToStringList(), (QStringList {"if (|) {", "}"}));

    // Description first, then the word: the first pair is later read back as "Boucle|pour|...".
    Answers = {{QStringLiteral("Boucle"), QStringLiteral("pour")},
        {QStringLiteral("Tant que"), QStringLiteral("tq")}};
    d->Ajouter1Click();
    d->Ajouter1Click();
    ASSERT_EQ(d->ListView1()->topLevelItemCount(), 3);
    EXPECT_EQ(d->ListView1()->currentItem(), d->ListView1()->topLevelItem(2));
    // The lines are joined before the check so that no line and one blank line both count as
    // empty.
    EXPECT_TRUE(d->codeTemplate()->Lines()->ToStringList().join(QString()).isEmpty());

    // The second new row first: the first new row must stay a new one.
    d->codeTemplate()->Lines()->Assign(QStringList {"while (|)"});
    d->Button7Click();
    // Saving writes the current row alone. "Boucle" is still unsaved in the dialog and must not
    // appear in the file.
    EXPECT_EQ(TemplatesOf(QStringLiteral("A::B")),
        (QStringList {"Condition|si|if (|) {/}", "Tant que|tq|while (|)"}));
    ChooseRow(*d, 1);
    EXPECT_TRUE(d->codeTemplate()->Lines()->ToStringList().join(QString()).isEmpty());
    d->codeTemplate()->Lines()->Assign(QStringList {"for (|)"});
    d->Button7Click();
    // The file follows the order of saving, not of the rows: "Boucle" is row 1 but was saved last.
    // A save that trusted the row number would have overwritten "Tant que" at index 1.
    EXPECT_EQ(TemplatesOf(QStringLiteral("A::B")),
        (QStringList {"Condition|si|if (|) {/}", "Tant que|tq|while (|)", "Boucle|pour|for (|)"}));
    // Saving the same row again changes that template, adds none.
    d->codeTemplate()->Lines()->Assign(QStringList {"for (;;)"});
    d->Button7Click();
    // value(2) yields an empty string if the template is missing, so the test fails cleanly
    // instead of reading past the end.
    EXPECT_EQ(TemplatesOf(QStringLiteral("A::B")).value(2), QStringLiteral("Boucle|pour|for (;;)"));
    EXPECT_EQ(QDir(Theme).entryList(QDir::Files), (QStringList {"B.sur", "css.sur"}));

    // A lexer read from "css.sur" goes back there, not to a new "CSS.sur".
    ChooseLexer(*d, QStringLiteral("Web::CSS"));
    Answers = {{QStringLiteral("Regle"), QStringLiteral("r")}};
    d->Ajouter1Click();
    d->Button7Click();
    // A template may be saved without code, hence nothing after the last bar.
    EXPECT_EQ(TemplatesOf(QStringLiteral("Web::CSS")), (QStringList {"Regle|r|"}));
    EXPECT_EQ(QDir(Theme).entryList(QDir::Files), (QStringList {"B.sur", "css.sur"}));
}

TEST_F(CodeTemplatesTest, DeletingANewRowLeavesTheFileAndAnOldOneRewritesIt)
{
    auto d = Open();
    ChooseLexer(*d, QStringLiteral("A::B"));
    const QByteArray before = ReadFileBytes(Theme + QStringLiteral("B.sur"));
    Answers = {{QStringLiteral("Neuf"), QStringLiteral("n")}};
    d->Ajouter1Click();
    // The file as written by hand: any rewrite would change its bytes.
    d->Supprimer1Click();
    EXPECT_EQ(d->ListView1()->topLevelItemCount(), 1);
    EXPECT_EQ(ReadFileBytes(Theme + QStringLiteral("B.sur")), before);

    // Unlike the new row, this one is in the file, and deleting it rewrites the file at once, with
    // no click on the save button.
    ChooseRow(*d, 0);
    d->Supprimer1Click();
    EXPECT_EQ(d->ListView1()->topLevelItemCount(), 0);
    EXPECT_TRUE(TemplatesOf(QStringLiteral("A::B")).isEmpty());
    // Cancelling the dialog does not bring it back.
    d->btnAnnulerClick();
    EXPECT_TRUE(TemplatesOf(QStringLiteral("A::B")).isEmpty());
}

TEST_F(CodeTemplatesTest, NoLexerNameLeadsOutsideTheThemeFolder)
{
    // The file name comes from what follows the last "::", so "X::Y::Z" gives "Z.sur". An existing
    // file that holds the lexer wins over that rule, as with "css.sur", and "Nouveau" gets a name
    // although it has no file yet. An empty second field means that no file is given at all.
    const struct
    {
        const char *name, *file;
    } cases[] = {{"A::B", "B.sur"}, {"Web::CSS", "css.sur"}, {"Nouveau", "Nouveau.sur"},
        {"X::Y::Z", "Z.sur"}, {"X::../../evil", ""}, {"X::..", ""}, {"X::.", ""}, {"X::", ""},
        {"..\\evil", ""}, {"/etc/passwd", ""}};
    for (const auto &c : cases) {
        const QString file = LexerFileOf(Theme, QString::fromUtf8(c.name));
        EXPECT_EQ(
            file.isEmpty() ? QString() : QFileInfo(file).fileName(), QString::fromUtf8(c.file))
            << c.name;
        if (!file.isEmpty()) {
            EXPECT_EQ(QFileInfo(file).absolutePath() + u'/', Theme) << c.name;
        }
    }

    // Such a lexer's templates are refused with a file error, nothing written anywhere.
    WriteFileBytes(Theme + QStringLiteral("evil.sur"), LexerFile(QStringLiteral("X::../evil")));
    Reload(Library);
    // Removed once the library is loaded: the lexer stays in memory but no file holds it, so
    // saving has to work out a path from its name.
    QFile::remove(Theme + QStringLiteral("evil.sur"));
    auto d = Open();
    ChooseLexer(*d, QStringLiteral("X::../evil"));
    Answers = {{QStringLiteral("a"), QStringLiteral("b")}};
    d->Ajouter1Click();
    EXPECT_THROW(d->Button7Click(), EFCreateError);
    // This is where "../evil" would lead from the theme folder "lex/sombre/".
    EXPECT_FALSE(QFileInfo::exists(TempFile("lex/evil.sur")));
    EXPECT_EQ(QDir(Theme).entryList(QDir::Files), (QStringList {"B.sur", "css.sur"}));
}

TEST_F(CodeTemplatesTest, NewTemplateDialogRefusesBlankFields)
{
    TfNewModeleCode dialog;
    QStringList refusals;
    dialog.Refuse = [&](const QString &, const QString &text) { refusals << text; };
    EXPECT_FALSE(dialog.ok);
    // Both fields blank, then only the word, then only the description; spaces alone count as
    // blank.
    for (const auto &[description, word] :
        {std::pair {"", ""}, std::pair {"Boucle", "  "}, std::pair {" ", "pour"}}) {
        dialog.Edit1->setText(QString::fromLatin1(description));
        dialog.Edit2->setText(QString::fromLatin1(word));
        dialog.Button1Click();
        EXPECT_FALSE(dialog.ok) << description << "/" << word;
    }
    EXPECT_EQ(refusals.size(), 3);
    // Enter released in the second field is "&Ok".
    QTest::keyRelease(dialog.Edit2, Qt::Key_Return);
    // The fields still hold " " and "pour" from the last round, so Enter is refused as well and
    // brings the count to four.
    EXPECT_EQ(refusals.size(), 4);
    dialog.Edit1->setText(QStringLiteral("Boucle"));
    dialog.Edit2->setText(QStringLiteral("pour"));
    QTest::keyRelease(dialog.Edit2, Qt::Key_Return);
    EXPECT_TRUE(dialog.ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
