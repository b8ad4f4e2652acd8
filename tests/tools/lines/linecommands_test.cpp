/*
 * Runs the line commands by name through a command registry on a fake main window, then compares
 * the text, caret, messages and undo state. The fixture gives the registry hooks that read its own
 * members when called, so a test steers a command by changing a member. Prompts are replaced by
 * recorders that answer at once. A typical test loads a text, triggers a command, compares, then
 * undoes. Prompts and text lookup are set through free functions, outside the fixture, so TearDown
 * clears them. The last two tests call the line helpers directly.
 */
#include "tools/lines/linecommandset.h"

#include "app/commands/commandregistry.h"
#include "documents/window/fakemainwindow.h"
#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"
#include "tools/lines/lineframe.h"
#include "tools/lines/lineprompts.h"
#include "tools/lines/nblignes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

namespace {

// Makes breaks and tabs visible in failure messages: "a\r\nb" prints as "a<CR><LF>b", so a CR LF
// turned into a lone LF shows up. Works on a copy because replace() edits in place.
std::string Show(const QString &Text)
{
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    s.replace(u'\t', QStringLiteral("<TAB>"));
    return s.toStdString();
}

class LineCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The empty lookup leaves the built-in French texts, which some tests compare word for
        // word.
        SetUiTextLookup({});
        Document = NewDocument();
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Read at call time: once a test clears Active, the next refresh sees no document.
        context.ActiveDocument = [this] { return Active ? Document.data() : nullptr; };
        context.Progress
            = [this](int Position, int Maximum) { Told << qMakePair(Position, Maximum); };
        // Reads Separator when a command asks for it, so a test can still change it after SetUp.
        context.LineJoinSeparator = [this] { return Separator; };
        // The context is moved away here, so all hooks must be set before this line.
        Registry = new TCommandRegistry(Window, std::move(context));
        InstallLineCommands(*Registry);

        TLinePrompts prompts;
        prompts.Inform
            = [this](QWidget *, const QString &, const QString &Text) { Informed << Text; };
        prompts.Warn = [this](QWidget *, const QString &, const QString &Text) { Warned << Text; };
        prompts.Confirm = [this](QWidget *, const QString &, const QString &Text) {
            Confirmed << Text;
            // Answers with the member's value at that moment. The default, true, lets
            // actSupprDoublon get past its question in the table tests.
            return ConfirmAnswer;
        };
        prompts.Input = [this](QWidget *, const QString &, const QString &Prompt,
                            const QString &) -> std::optional<QString> {
            Prompted << Prompt;
            // An optional without a value stands for a cancelled input, which differs from an
            // empty answer.
            return InputAnswer;
        };
        prompts.ShowModal = [this](QDialog &Dialog) {
            // The cast is unchecked, so it holds only while the dialog passed here is a
            // TfNbLignes. A test that runs a command showing another dialog needs its own
            // ShowModal.
            auto &counts = static_cast<TfNbLignes &>(Dialog);
            // Copies the texts out during the call, since the dialog is known only by reference
            // here and the test compares them after the command has returned.
            for (int i = 0; i < counts.listbox1->count(); ++i)
                ShownLines << counts.listbox1->item(i)->text();
            ShownTotal = counts.Label1->text();
        };
        SetLinePrompts(std::move(prompts));
    }

    void TearDown() override
    {
        // NewDocument makes the documents with a plain new. They go here, while Main, which they
        // were built on, still exists: members are destroyed only after TearDown.
        for (const auto &window : Main.Windows)
            delete window.data();
        SetLinePrompts({});
        SetUiTextLookup({});
    }

    // Makes a document and appends it to Main.Windows, in the order the line counts are later
    // expected. Document itself is not changed, so a second call adds a window without making it
    // the active one.
    TMDIChild *NewDocument()
    {
        auto *document = new TMDIChild(Main);
        document->CreateLists();
        Main.Windows << document;
        return document;
    }

    // Follows Document without a check, so it needs the document made in SetUp.
    TCustomSyntaxMemo &Memo() const { return *Document->Editeur(); }
    QString Text() const { return Memo().Lines()->Text(); }

    // A fresh text with nothing to undo, its own break detected, and a selection.
    void Load(const QString &Text, int SelStart = 0, int SelLength = 0)
    {
        // The text goes in first because the selection and caret offsets below count characters of
        // the new text, breaks included.
        Memo().SetWholeText(Text);
        // CR LF has to be tested first: "a\r\nb" also contains '\n' and would otherwise be taken
        // for tfNL. A text without a break gets tfDefault.
        Memo().Lines()->TextFormat = Text.contains(QStringLiteral("\r\n")) ? tfCR_NL
            : Text.contains(u'\n')                                         ? tfNL
            : Text.contains(u'\r')                                         ? tfCR
                                                                           : tfDefault;
        if (SelLength > 0)
            Memo().SetSelection(SelStart, SelLength);
        else
            Memo().SetCaretStrPos(SelStart);
    }

    // Triggers a command as a menu would. A failed ASSERT leaves only this helper, not the calling
    // test, so the checks after a call to Run still execute.
    void Run(const QString &Name)
    {
        QAction *action = Registry->Find(Name);
        ASSERT_NE(action, nullptr) << Name.toStdString();
        // The enabled state is brought up to date with the document just loaded. A disabled
        // QAction ignores trigger(), so without the check below a disabled command would pass for
        // one that found nothing to do.
        Registry->RefreshAll();
        ASSERT_TRUE(action->isEnabled()) << Name.toStdString();
        action->trigger();
    }

    // One undo step gives the loaded text back, and there is none before it.
    void ExpectOneUndoBack(const QString &Original, const std::string &Where)
    {
        // Checked before undoing, so that a command that recorded nothing is reported as such.
        ASSERT_TRUE(Memo().CanUndo()) << Where;
        Memo().Undo();
        EXPECT_EQ(Show(Text()), Show(Original)) << Where;
        // A command that recorded its work line by line would still have steps left here after one
        // Undo.
        EXPECT_FALSE(Memo().CanUndo()) << Where << ": more than one undo step";
    }

    QMainWindow Window;
    TFakeMainWindow Main;
    // A QPointer turns null when the document is deleted, so the ActiveDocument hook cannot return
    // a dangling pointer.
    QPointer<TMDIChild> Document;
    TCommandRegistry *Registry = nullptr;
    bool Active = true;
    QString Separator = QStringLiteral(" ");
    // Progress reports in the order received, as position and maximum.
    QList<QPair<int, int>> Told;
    QStringList Informed, Warned, Confirmed, Prompted, ShownLines;
    QString ShownTotal;
    bool ConfirmAnswer = true;
    std::optional<QString> InputAnswer;
};

// One table row. SelStart and SelLength go to Load as they are. Expected stays empty in the table
// of commands with nothing to do, where the result is compared with Text.
struct TCommandCase
{
    const char *Command;
    QString Text;
    int SelStart;
    int SelLength;
    QString Expected;
};

// Every command that changes the text: the result, then one undo step back.
TEST_F(LineCommandsTest, EachCommandChangesTheTextInOneUndoStep)
{
    const TCommandCase cases[] = {
        {"actMajuscule", QStringLiteral("abc\ndef"), 5, 0, QStringLiteral("ABC\nDEF")},
        {"actMajuscule", QStringLiteral("abc def"), 0, 3, QStringLiteral("ABC def")},
        {"actMinsucule", QStringLiteral("AbC\nDÉ"), 0, 0, QStringLiteral("abc\ndé")},
        {"actInverserCasse", QStringLiteral("aB"), 0, 0, QStringLiteral("Ab")},
        {"actCapitaliser", QStringLiteral("hello wORLD"), 0, 0, QStringLiteral("Hello World")},
        // CR LF becomes LF CR.
        {"actInverserChaine", QStringLiteral("ab\r\nc"), 0, 5, QStringLiteral("c\n\rba")},
        {"actSupprAccents", QStringLiteral("été\nà côté"), 0, 0, QStringLiteral("ete\na cote")},
        {"actSupprEspacesDebut", QStringLiteral("  a\n\tb\n"), 0, 0, QStringLiteral("a\nb\n")},
        {"actSupprEspacesFin", QStringLiteral("a  \nb\t\nc"), 0, 0, QStringLiteral("a\nb\nc")},
        // Only the selected lines.
        {"actSupprEspacesFin", QStringLiteral("a  \nb \nc "), 4, 2, QStringLiteral("a  \nb\nc ")},
        // "Tous" leaves the tabs.
        {"actSupprEspacesTous", QStringLiteral(" \t \t \nx"), 0, 0, QStringLiteral("\t\t\nx")},
        {"actSupprEspacesRedondants", QStringLiteral(" \t\t"), 0, 0, QStringLiteral("  ")},
        {"actSupprLignesVidesToutes", QStringLiteral("a\n \t\nb\n\n"), 0, 0,
            QStringLiteral("a\nb\n")},
        {"actSupprLignesVidesRedondantes", QStringLiteral("a\n\n  \n\nb"), 0, 0,
            QStringLiteral("a\n\nb")},
        // Three selected lines (the selection ends at column 0 of the fourth).
        {"ActAjouterLigneVide", QStringLiteral("a\nb\nc\nd"), 0, 6,
            QStringLiteral("a\n\nb\n\nc\nd")},
        {"ActAjouterLigneVide", QStringLiteral("a\r\nb"), 0, 0, QStringLiteral("a\r\n\r\nb")},
        // Neighbours only, case counted; the last line keeps its blanks and break.
        {"actSupprDoublon", QStringLiteral("Abc\nabc\nx\ny\nx\nx  \nx  \n"), 0, 0,
            QStringLiteral("Abc\nabc\nx\ny\nx\nx  \n")},
        {"actTaillerLg", QStringLiteral("a\nabc"), 0, 0, QStringLiteral("a  \nabc")},
        // Inside the text: no empty line comes in.
        {"actTaillerLg", QStringLiteral("a\nabc\nzz"), 0, 6, QStringLiteral("a  \nabc\nzz")},
        {"actRegrouperLignesSel", QStringLiteral("a\nb\nc"), 0, 5, QStringLiteral("a b c")},
        {"actAccolade", QStringLiteral("abc"), 0, 3, QStringLiteral("{abc}")},
        {"actCrochet", QStringLiteral("x abc"), 2, 3, QStringLiteral("x [abc]")},
        {"actParenthese", QStringLiteral("abc"), 0, 3, QStringLiteral("(abc)")},
        {"actGuillemet", QStringLiteral("abc"), 0, 3, QStringLiteral("\"abc\"")},
        {"actSimpleQuote", QStringLiteral("abc"), 0, 3, QStringLiteral("'abc'")},
        {"actParentheseLigne", QStringLiteral("a\nb"), 0, 3, QStringLiteral("(a)\n(b)")},
        // A selection ending with its line break keeps it.
        {"actAccoladeLigne", QStringLiteral("a\nb"), 0, 2, QStringLiteral("{a}\nb")},
        {"actCrochetLigne", QStringLiteral("a\r\n\r\nb"), 0, 6, QStringLiteral("[a]\r\n[]\r\n[b]")},
        {"actGuillemetLigne", QStringLiteral("a"), 0, 1, QStringLiteral("\"a\"")},
        {"actSimpleQuoteLigne", QStringLiteral("a\nb\n"), 0, 4, QStringLiteral("'a'\n'b'\n")},
    };
    for (const TCommandCase &c : cases) {
        // Names the failing row, since all rows share the same check lines.
        const std::string where = std::string(c.Command) + " on " + Show(c.Text);
        // The rows share one editor, and each starts again from its own text, so a failed row does
        // not spoil the next.
        Load(c.Text, c.SelStart, c.SelLength);
        Run(QString::fromLatin1(c.Command));
        EXPECT_EQ(Show(Text()), Show(c.Expected)) << where;
        ExpectOneUndoBack(c.Text, where);
    }
}

TEST_F(LineCommandsTest, CommandsWithNothingToDoLeaveTheTextAndTheUndoList)
{
    // The ten wrapping commands get a caret at offset 1 and no selection, so there is nothing to
    // wrap. In the last row the two "a" lines are equal but "b" stands between them, so neither is
    // a duplicate.
    const TCommandCase cases[] = {
        {"actAccolade", QStringLiteral("abc"), 1, 0, {}},
        {"actAccoladeLigne", QStringLiteral("abc"), 1, 0, {}},
        {"actCrochet", QStringLiteral("abc"), 1, 0, {}},
        {"actCrochetLigne", QStringLiteral("abc"), 1, 0, {}},
        {"actParenthese", QStringLiteral("abc"), 1, 0, {}},
        {"actParentheseLigne", QStringLiteral("abc"), 1, 0, {}},
        {"actGuillemet", QStringLiteral("abc"), 1, 0, {}},
        {"actGuillemetLigne", QStringLiteral("abc"), 1, 0, {}},
        {"actSimpleQuote", QStringLiteral("abc"), 1, 0, {}},
        {"actSimpleQuoteLigne", QStringLiteral("abc"), 1, 0, {}},
        // A blank selection is not reversed.
        {"actInverserChaine", QStringLiteral("a \t b"), 1, 3, {}},
        {"actRegrouperLignesSel", QStringLiteral("a\nb"), 1, 0, {}},
        {"actSupprEspacesFin", QStringLiteral("a\nb"), 0, 0, {}},
        {"actSupprLignesVidesToutes", QString(), 0, 0, {}},
        {"actSupprDoublon", QStringLiteral("a\nb\na"), 0, 0, {}},
    };
    for (const TCommandCase &c : cases) {
        const std::string where = std::string(c.Command) + " on " + Show(c.Text);
        Load(c.Text, c.SelStart, c.SelLength);
        Run(QString::fromLatin1(c.Command));
        EXPECT_EQ(Show(Text()), Show(c.Text)) << where;
        // Comparing the text is not enough: an empty undo step, or a rewrite with the same text,
        // would show only here.
        EXPECT_FALSE(Memo().CanUndo()) << where;
    }
}

TEST_F(LineCommandsTest, TabsAndBlanksConvertBothWaysInOneUndoStep)
{
    Load(QStringLiteral("\tx\n\ty"));
    Run(QStringLiteral("actTab2Spaces"));
    // The number of blanks depends on the tab width, so the test checks only that no tab is left
    // and that the text begins with a blank.
    const QString blanks = Text();
    EXPECT_FALSE(blanks.contains(u'\t')) << Show(blanks);
    EXPECT_TRUE(blanks.startsWith(QStringLiteral(" "))) << Show(blanks);
    ExpectOneUndoBack(QStringLiteral("\tx\n\ty"), "tabs to blanks");
}

TEST_F(LineCommandsTest, UpperCaseWithoutSelectionKeepsTheCaretAndSelectsNothing)
{
    // The caret starts inside the second line, at column 1, so a jump to the start or the end of
    // the text would be noticed.
    Load(QStringLiteral("abc\ndef"), 5);
    const QPoint caret = Memo().CaretPos();
    Run(QStringLiteral("actMajuscule"));
    EXPECT_EQ(Text(), QStringLiteral("ABC\nDEF"));
    EXPECT_EQ(Memo().CaretPos(), caret);
    // A selection left behind would narrow the next command to it, as the "abc def" row of the
    // table shows.
    EXPECT_EQ(Memo().SelLength(), 0);
}

TEST_F(LineCommandsTest, TheBraceWrapperLeavesItsResultSelectedSoItRepeats)
{
    Load(QStringLiteral("abc"), 0, 3);
    Run(QStringLiteral("actAccolade"));
    EXPECT_EQ(Memo().SelText(), QStringLiteral("{abc}"));
    // Works only because the first run left "{abc}" selected. With a bare caret the command does
    // nothing, and the text would stay "{abc}".
    Run(QStringLiteral("actAccolade"));
    EXPECT_EQ(Text(), QStringLiteral("{{abc}}"));
}

TEST_F(LineCommandsTest, JoiningWithTheSeparatorSwitchedOffLeavesNothingBetween)
{
    // The same text and selection give "a b c" with the default separator.
    Separator.clear();
    Load(QStringLiteral("a\nb\nc"), 0, 5);
    Run(QStringLiteral("actRegrouperLignesSel"));
    EXPECT_EQ(Text(), QStringLiteral("abc"));
}

TEST_F(LineCommandsTest, ReversingOutsideTheNormalSelectionModeWarns)
{
    Document->SetTypeSelection(TCustomSyntaxMemo::msLine);
    Load(QStringLiteral("ab\ncd"), 0, 5);
    // The mode is set on the memo itself once the selection is made, and the ASSERT confirms it.
    // In normal mode the command would reverse the text and the warning would not come.
    Memo().SetSelectMode(TCustomSyntaxMemo::msLine);
    ASSERT_EQ(Memo().SelectMode(), TCustomSyntaxMemo::msLine);
    Run(QStringLiteral("actInverserChaine"));
    EXPECT_EQ(Warned.size(), 1);
    EXPECT_EQ(Text(), QStringLiteral("ab\ncd"));
}

TEST_F(LineCommandsTest, LineToolsLeaveAReadOnlyEditorAlone)
{
    // Holds work for the commands below, an empty line and two trailing blanks, so an unchanged
    // text means that they held back. Run also demands that they stay enabled on a read-only
    // editor.
    Load(QStringLiteral("a\n\nb  "));
    Memo().SetReadOnly(true);
    for (const char *name :
        {"actSupprLignesVidesToutes", "actSupprEspacesFin", "ActAjouterLigneVide"}) {
        Run(QString::fromLatin1(name));
        EXPECT_EQ(Text(), QStringLiteral("a\n\nb  ")) << name;
    }
}

TEST_F(LineCommandsTest, LineWalkingDrivesTheProgressPanelAndEndsAtZero)
{
    Load(QStringLiteral("a \nb \nc "));
    Run(QStringLiteral("actSupprEspacesFin"));
    // Stops here when nothing was reported, as first() and last() need a list that is not empty.
    ASSERT_FALSE(Told.isEmpty());
    // The maximum is the number of lines, 3. The closing report sets both values to 0.
    EXPECT_EQ(Told.first(), qMakePair(0, 3));
    EXPECT_EQ(Told.last(), qMakePair(0, 0));
}

TEST_F(LineCommandsTest, DuplicatesAskFirstAndAnEmptyTextIsTold)
{
    // An empty text is answered with a message and no question.
    Load(QString());
    Run(QStringLiteral("actSupprDoublon"));
    EXPECT_EQ(Informed.size(), 1);
    EXPECT_TRUE(Confirmed.isEmpty());

    ConfirmAnswer = false;
    // The two lines are neighbours and equal, so one would go if the answer were yes. Only the
    // refusal keeps the text.
    Load(QStringLiteral("a\na"));
    Run(QStringLiteral("actSupprDoublon"));
    EXPECT_EQ(Confirmed.size(), 1);
    EXPECT_EQ(Text(), QStringLiteral("a\na"));
}

TEST_F(LineCommandsTest, PurgeTellsTheRemovalsMadeAndTheText)
{
    // Removing "ab" from "aabb" leaves a new "ab", which goes too. With the one on the second line
    // that makes the 3 removals in the message.
    InputAnswer = QStringLiteral("ab");
    Load(QStringLiteral("aabb c\nab"));
    Run(QStringLiteral("actPurger"));
    EXPECT_EQ(Show(Text()), Show(QStringLiteral(" c\n")));
    ExpectOneUndoBack(QStringLiteral("aabb c\nab"), "purge");
    ASSERT_EQ(Informed.size(), 1);
    EXPECT_TRUE(Informed[0].contains(QStringLiteral("3"))) << Informed[0].toStdString();
    EXPECT_TRUE(Informed[0].contains(QStringLiteral("ab"))) << Informed[0].toStdString();

    // No answer now, as after a cancelled input. The undo above has put the text back, so there is
    // again something to purge, and the cleared list shows only messages of this second run.
    InputAnswer.reset();
    Informed.clear();
    Run(QStringLiteral("actPurger"));
    EXPECT_EQ(Text(), QStringLiteral("aabb c\nab"));
    EXPECT_TRUE(Informed.isEmpty());
}

TEST_F(LineCommandsTest, ACommentLineInCLeavesTheCaretAfterTheMarker)
{
    // The lexer lives on the stack while the document lives until TearDown, so it must be detached
    // before the test ends.
    TSyntAnalyzer lexer;
    lexer.SetLineComment(QStringLiteral("//"));
    Document->TextSource()->SetSyntaxAnalyzer(&lexer);
    Load(QStringLiteral("int a;\nint b;"), 9);
    Run(QStringLiteral("actAddCommentLine"));
    EXPECT_EQ(Show(Text()), Show(QStringLiteral("int a;\n// \nint b;")));
    // Column 3 is just behind "// ", ready for typing.
    EXPECT_EQ(Memo().CaretPos(), QPoint(3, 1));
    ExpectOneUndoBack(QStringLiteral("int a;\nint b;"), "comment line");
    // This line must be reached. The ASSERTs in the helpers leave only the helper, so add none to
    // the test body above it.
    Document->TextSource()->SetSyntaxAnalyzer(nullptr);
}

TEST_F(LineCommandsTest, WithoutADocumentEveryCommandIsDisabled)
{
    Active = false;
    Registry->RefreshAll();
    int count = 0;
    for (QAction *action : Registry->Commands()) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        ++count;
    }
    // Fixes the number of commands at 33, so the loop cannot pass on an empty registry. Adding or
    // removing a command means changing this sum.
    EXPECT_EQ(count, 21 + 10 + 2);
}

TEST_F(LineCommandsTest, TransformingIntoATagWaitsForTheExpansionCommand)
{
    Registry->RefreshAll();
    // Disabled although a document is active, because actEtendreEmmet is not registered yet.
    EXPECT_FALSE(Registry->Find(QStringLiteral("actTransformerTag"))->isEnabled());
    TCommandSpec expand;
    expand.Name = QStringLiteral("actEtendreEmmet");
    expand.Caption = QStringLiteral("x");
    int expanded = 0;
    // Counts by reference to a local, so the command may be triggered only while this test runs.
    expand.Execute = [&expanded] { ++expanded; };
    Registry->Add(expand);
    Registry->RefreshAll();
    QAction *tag = Registry->Find(QStringLiteral("actTransformerTag"));
    ASSERT_TRUE(tag->isEnabled());
    tag->trigger();
    EXPECT_EQ(expanded, 1);
}

TEST_F(LineCommandsTest, CommandsTakeTheirPlacesTextsAndShortcut)
{
    // The commands were installed in SetUp, before these menus existed, so this also checks that
    // they are placed afterwards.
    Registry->AddMenu(
        QStringLiteral("edition"), {}, QStringLiteral("edition"), QStringLiteral("Edition"));
    QMenu *insertions = Registry->AddMenu(QStringLiteral("edition/insertion"),
        QStringLiteral("edition"), QStringLiteral("insertion"), QStringLiteral("Insertions"));
    EXPECT_TRUE(insertions->actions().contains(Registry->Find(QStringLiteral("actAccolade"))));
    QAction *join = Registry->Find(QStringLiteral("actRegrouperLignesSel"));
    EXPECT_EQ(join->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    EXPECT_EQ(join->text(), QStringLiteral("Mettre la sélection sur une ligne"));
    EXPECT_EQ(Registry->Find(QStringLiteral("actSupprDoublon"))->statusTip(),
        QStringLiteral("Supprimer les doublons"));
    EXPECT_TRUE(Registry->Find(QStringLiteral("actAligner"))->isCheckable());
}

TEST_F(LineCommandsTest, TheLineCountsListEveryDocumentAndTheirTotal)
{
    Load(QStringLiteral("a\nb\nc"));
    Document->Setnomfic(QStringLiteral("/tmp/un.txt"));
    TMDIChild *second = NewDocument();
    // Filled directly, as Load works only on Document. The second document is not the active one
    // and must still be counted.
    second->Editeur()->SetWholeText(QStringLiteral("x\ny"));
    second->Setnomfic(QStringLiteral("/tmp/deux.txt"));
    Run(QStringLiteral("actNbLignes"));
    EXPECT_EQ(ShownLines,
        (QStringList {QStringLiteral("3 -> /tmp/un.txt"), QStringLiteral("2 -> /tmp/deux.txt")}));
    EXPECT_EQ(ShownTotal, QStringLiteral("5"));
}

} // namespace

namespace {

TEST_F(LineCommandsTest, TheLineRangeLeavesOutALastLineSelectedAtItsColumnZero)
{
    struct TCase
    {
        int SelStart;
        int SelLength;
        // Both bounds count from 0, and the last line is included.
        int First;
        int Last;
    };
    // Lines "ab", "cd", "ef" start at 0, 3 and 6.
    const TCase cases[] = {
        {0, 0, 0, 2},
        {1, 3, 0, 1},
        {0, 3, 0, 0},
        {4, 1, 1, 1},
        {3, 6, 1, 2},
    };
    for (const TCase &c : cases) {
        Load(QStringLiteral("ab\ncd\nef"), c.SelStart, c.SelLength);
        // Starts from values that no row expects, so a bound left unset fails.
        int first = -1, last = -1;
        BornesLignes(Memo(), first, last);
        EXPECT_EQ(first, c.First) << c.SelStart << "," << c.SelLength;
        EXPECT_EQ(last, c.Last) << c.SelStart << "," << c.SelLength;
    }
}

TEST_F(LineCommandsTest, ReplacingALineKeepsItsBreakAndTheCaret)
{
    Load(QStringLiteral("ab\r\ncd\r\nef"), 1);
    RemplacerLigne(Memo(), 1, QStringLiteral("xyz"));
    EXPECT_EQ(Show(Text()), Show(QStringLiteral("ab\r\nxyz\r\nef")));
    EXPECT_EQ(Memo().CaretPos(), QPoint(1, 0));
    ExpectOneUndoBack(QStringLiteral("ab\r\ncd\r\nef"), "line replaced");

    // The line already reads "ef", so no undo step may appear. The undo list was emptied by the
    // check above.
    RemplacerLigne(Memo(), 2, QStringLiteral("ef"));
    EXPECT_FALSE(Memo().CanUndo());
}

} // namespace
