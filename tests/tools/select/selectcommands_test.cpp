/*
 * Runs the selection, line, go-to and mark commands by name through a real command registry,
 * against a document in a fake main window. The fixture replaces the prompts with lambdas that
 * record the question and hand back a prepared answer, so no dialog waits for a user. A test loads
 * a text, places the caret or selection, sets the answer if one is needed, triggers the command,
 * then checks text, carets, selection or undo. Offsets and points count from 0, and a QPoint is
 * column first, then line.
 */
#include "tools/select/selectcommands.h"

#include "app/commands/commandregistry.h"
#include "documents/marks/documentmarks.h"
#include "documents/window/fakemainwindow.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "platform/core/uitext.h"
#include "tools/select/gotodialog.h"
#include "tools/select/selectprompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

namespace {

// Makes line breaks visible, so a failed comparison prints "a<LF>b" on one row and a stray CR can
// be told from an LF.
std::string Show(const QString &Text)
{
    QString s = Text;
    s.replace(u'\r', QStringLiteral("<CR>"));
    s.replace(u'\n', QStringLiteral("<LF>"));
    return s.toStdString();
}

// The go-to dialog's three fields as the user leaves them, and whether they confirm.
struct TGotoAnswer
{
    // Kept as typed text rather than numbers, so a case can also leave a field empty.
    QString Line, Char, Position;
    // Defaults to true so that a case lists a fourth value only when it cancels.
    bool Confirm = true;
};

// Holds one document, its registry and the prepared answers. GoogleTest builds a new fixture
// object for every test, so settings changed in one test don't reach the next; loops inside a test
// must reset what they change themselves.
class SelectCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lookup is process-wide state. Emptied here, because the tests compare prompts with
        // fixed French texts.
        SetUiTextLookup({});
        // On for every test at the start; the tests about the setting turn it off themselves.
        Main.Config.ActiverCurseurMultiple = true;
        // The QPointer doesn't own the document. Adding it to Main.Windows below is what gets it
        // deleted in TearDown.
        Document = new TMDIChild(Main);
        Document->CreateLists();
        Main.Windows << Document.data();
        Memo().SetCaretsEnabled(true);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // Looks Document up at each call instead of storing the pointer in the context.
        context.ActiveDocument = [this] { return Document.data(); };
        Registry = new TCommandRegistry(Window, std::move(context));
        InstallSelectionCommands(*Registry);

        TSelectPrompts prompts;
        // Stands in for the input box: notes "title|prompt" in Asked and returns InputAnswer,
        // where nullopt means the user cancelled.
        prompts.Input = [this](QWidget *, const QString &Title,
                            const QString &Prompt) -> std::optional<QString> {
            Asked << Title + u'|' + Prompt;
            return InputAnswer;
        };
        // Fills in the dialog and sets ok as the answer says, without opening it, so no modal loop
        // blocks the test.
        prompts.ShowGoto = [this](TfAllerA &Dialog) {
            GotoCaption = Dialog.windowTitle();
            Dialog.Edit1->setText(Goto.Line);
            Dialog.Edit2->setText(Goto.Char);
            Dialog.Edit3->setText(Goto.Position);
            Dialog.ok = Goto.Confirm;
        };
        SetSelectPrompts(std::move(prompts));
    }

    void TearDown() override
    {
        // Document is in this list too, so it is deleted here and its QPointer turns null.
        for (const auto &window : Main.Windows)
            delete window.data();
        // The installed lambdas capture this fixture. Left in place, they would point into a
        // destroyed object once the test is over.
        SetSelectPrompts({});
    }

    TSyntaxMemo &Memo() const { return *Document->Editeur(); }
    QString Text() const { return Memo().Lines()->Text(); }

    // A fresh text with nothing to undo; "|" marks the caret.
    void Load(QString Marked)
    {
        // The marker's index is also the caret's offset, since removing it doesn't move what
        // stands before it: "ab|c" gives "abc" with the caret at 2. Without a marker indexOf gives
        // -1 and the caret goes to 0.
        const int caret = int(Marked.indexOf(u'|'));
        if (caret >= 0)
            Marked.remove(caret, 1);
        // Several tests call Load in a loop, and extra carets from the previous case would
        // otherwise still be there for the next command.
        Memo().RemoveCarets(true);
        Memo().SetWholeText(Marked);
        Memo().Lines()->TextFormat = tfNL;
        Memo().SetCaretStrPos(std::max(caret, 0));
    }

    // Triggers a command as the menu would. The ASSERT macros return from Run alone, so after a
    // failure here the calling test still goes on to its own checks.
    void Run(const char *Name)
    {
        QAction *action = Registry->Find(QString::fromLatin1(Name));
        ASSERT_NE(action, nullptr) << Name;
        // The enabled state comes from rules that are evaluated on refresh. It has to be current
        // before the check below, because trigger() on a disabled QAction does nothing and a test
        // expecting no change would pass for the wrong reason.
        Registry->RefreshAll();
        ASSERT_TRUE(action->isEnabled()) << Name;
        action->trigger();
    }

    // Refreshes first, so the answer reflects the marks and settings of this moment. The name must
    // be registered: the result of Find is used without a check.
    bool Enabled(const char *Name)
    {
        Registry->RefreshAll();
        return Registry->Find(QString::fromLatin1(Name))->isEnabled();
    }

    // The carets in the memo's own index order, which the expected lists must follow. The list is
    // empty when there is just the ordinary caret.
    std::vector<QPoint> Carets() const
    {
        std::vector<QPoint> carets;
        for (int i = 0; i < Memo().CaretsCount(); ++i)
            carets.push_back(Memo().GetCaret(i));
        return carets;
    }

    // Proves that a command made exactly one undo step: one Undo restores the original, and
    // nothing is left to undo. This relies on Load having started with an empty undo history.
    void ExpectOneUndoBack(const QString &Original, const std::string &Where)
    {
        ASSERT_TRUE(Memo().CanUndo()) << Where;
        Memo().Undo();
        EXPECT_EQ(Show(Text()), Show(Original)) << Where;
        EXPECT_FALSE(Memo().CanUndo()) << Where << ": more than one undo step";
    }

    // Toggles, so a second call for the same line takes the mark away again. Line counts from 0.
    void Mark(int Line) { Document->Marks()->ToggleBreakpoint(Line); }

    // Declared before the objects that refer to it. Members are destroyed in reverse order, so the
    // window outlives Main and Document.
    QMainWindow Window;
    TFakeMainWindow Main;
    QPointer<TMDIChild> Document;
    TCommandRegistry *Registry = nullptr;
    // Grows with each question; a test that checks the whole list in a loop clears it first.
    QStringList Asked;
    // Empty by default, so a prompt that a test didn't prepare for is answered with a cancel.
    std::optional<QString> InputAnswer;
    TGotoAnswer Goto;
    QString GotoCaption;
};

// --- multi-caret ------------------------------------------------------------------------------

TEST_F(SelectCommandsTest, SearchMarkCaretsGoToEachMarkAndTheCaretToTheFirstStart)
{
    const struct
    {
        const char *Command;
        std::vector<QPoint> Expected;
    } cases[] = {
        {"actCurMulRechercheDroite", {{2, 0}, {5, 0}, {3, 1}}},
        {"actCurMulRechercheGauche", {{0, 0}, {3, 0}, {1, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        Load(QStringLiteral("ab ab\nxab|"));
        // Gives the command a selection to drop, which the SelLength check below needs to mean
        // anything.
        Memo().SetSelection(0, 1);
        for (const auto &[from, to] : {std::pair {0, 2}, {3, 5}, {7, 9}})
            Memo().SearchMarks()->Add(TRange(from, to));
        Run(c.Command);
        EXPECT_EQ(Carets(), c.Expected);
        EXPECT_EQ(Memo().CaretStrPos(), 0);
        EXPECT_EQ(Memo().SelLength(), 0);
        EXPECT_EQ(Text(), QStringLiteral("ab ab\nxab"));
    }
}

TEST_F(SelectCommandsTest, SearchMarkCaretsWaitForTheSetting)
{
    // With the setting off this command stays enabled, as Run asserts, but does nothing when
    // triggered. The command for the marks behaves differently: it is disabled.
    Main.Config.ActiverCurseurMultiple = false;
    Load(QStringLiteral("ab ab|"));
    Memo().SearchMarks()->Add(TRange(0, 2));
    Memo().SearchMarks()->Add(TRange(3, 5));
    Run("actCurMulRechercheDroite");
    EXPECT_EQ(Memo().CaretsCount(), 0);
    // Offset 5 is where Load put the caret, at the end of "ab ab".
    EXPECT_EQ(Memo().CaretStrPos(), 5);
}

TEST_F(SelectCommandsTest, EveryNthLineAsksAndCountsFromTheFirstLine)
{
    const struct
    {
        std::optional<QString> Typed;
        std::vector<int> Lines;
    } cases[] = {
        {QStringLiteral("3"), {0, 3, 6}},
        {QStringLiteral("0"), {0, 1, 2, 3, 4, 5, 6}},  // below 1 counts as 1
        {QStringLiteral("-2"), {0, 1, 2, 3, 4, 5, 6}}, // ... a negative one too
        {QStringLiteral("x"), {0, 1, 2, 3, 4, 5, 6}},  // as a text that is no number
        {std::nullopt, {}},                            // cancelled
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed.value_or(QStringLiteral("<cancel>")).toStdString());
        Load(QStringLiteral("|1\n2\n3\n4\n5\n6\n7"));
        InputAnswer = c.Typed;
        // Emptied for each case so that the comparison below also proves the question was asked
        // exactly once.
        Asked.clear();
        Run("actCurseurMultiple1LigneSur");
        EXPECT_EQ(Asked, QStringList {QStringLiteral("Curseurs multiples|Une ligne sur :")});
        std::vector<int> lines;
        for (const QPoint &p : Carets()) {
            // The new carets stand at column 0 whatever the length of the line.
            EXPECT_EQ(p.x(), 0);
            lines.push_back(p.y());
        }
        EXPECT_EQ(lines, c.Lines);
    }
}

TEST_F(SelectCommandsTest, EveryNthLineKeepsTheCaretsThereAre)
{
    Load(QStringLiteral("ab\ncd\nef\ngh"));
    // The first AddCaret also turns the ordinary caret into a listed one, so this position counts
    // as one of the carets that must survive.
    Memo().SetCaretPos(QPoint(1, 1));
    Memo().AddCaret(QPoint(2, 2), 0, true);
    InputAnswer = QStringLiteral("2");
    Run("actCurseurMultiple1LigneSur");
    EXPECT_EQ(Carets(), (std::vector<QPoint> {{0, 0}, {1, 1}, {0, 2}, {2, 2}}));
}

TEST_F(SelectCommandsTest, NumberingPadsToTheCountsWidthInOneUndoStep)
{
    // The width is the number of digits in the caret count. Ten carets need two digits, so the
    // first line gets "01"; nine need one, so it gets "1".
    const struct
    {
        int Lines;
        const char *First;
        const char *Last;
    } cases[] = {{10, "01x", "10x"}, {9, "1x", "9x"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Lines);
        QStringList lines;
        for (int i = 0; i < c.Lines; ++i)
            lines << QStringLiteral("x");
        const QString original = lines.join(u'\n');
        Load(original);
        // A step of 1 puts a caret on every line, which makes the caret count equal to the line
        // count.
        InputAnswer = QStringLiteral("1");
        Run("actCurseurMultiple1LigneSur");
        ASSERT_EQ(Memo().CaretsCount(), c.Lines);
        // Cleared just before numbering, so that the later check shows that this command itself
        // marks the document as modified.
        Document->Setmodifie(false);
        Run("actCurMulInsCompteur");
        const QStringList numbered = Text().split(u'\n');
        EXPECT_EQ(numbered.first(), QString::fromLatin1(c.First));
        EXPECT_EQ(numbered.last(), QString::fromLatin1(c.Last));
        // Numbering uses the carets up: none are left, and the ordinary caret stands at the start
        // of the text.
        EXPECT_EQ(Memo().CaretsCount(), 0);
        EXPECT_EQ(Memo().CaretPos(), QPoint(0, 0));
        EXPECT_TRUE(Document->modifie());
        ExpectOneUndoBack(original, "numbering");
    }
}

TEST_F(SelectCommandsTest, NumberingTwoCaretsOnALinePutsEachAtItsOwnColumn)
{
    Load(QStringLiteral("abcdefg\nxyz"));
    Memo().SetCaretPos(QPoint(2, 0));
    // After this there are two carets, because the ordinary one at column 2 is counted as well.
    Memo().AddCaret(QPoint(5, 0), 0, true);
    ASSERT_EQ(Memo().CaretsCount(), 2);
    Run("actCurMulInsCompteur");
    // Columns refer to the line before any insertion. The 2 belongs after "e", at the old column
    // 5; placed at column 5 of the already changed "ab1cdefg", it would land one character too
    // early, after "d".
    EXPECT_EQ(Show(Text()), Show(QStringLiteral("ab1cde2fg\nxyz")));
}

TEST_F(SelectCommandsTest, NumberingOneCaretOrNoneDoesNothing)
{
    // Load leaves just the ordinary caret. The command is still enabled, but it must neither
    // change the text nor leave an empty undo step.
    Load(QStringLiteral("ab|c"));
    Run("actCurMulInsCompteur");
    EXPECT_EQ(Text(), QStringLiteral("abc"));
    EXPECT_FALSE(Memo().CanUndo());
}

TEST_F(SelectCommandsTest, MarkCaretsFollowTheMarks)
{
    Load(QStringLiteral("a\nbb\nccc\n|dddd"));
    // Without a mark there is nowhere to put a caret, so the command starts out disabled.
    EXPECT_FALSE(Enabled("actCurMulMarques"));
    // Set in reverse order on purpose of the check below: the carets are expected from top to
    // bottom, not in the order of the marks.
    Mark(2);
    Mark(0);
    ASSERT_TRUE(Enabled("actCurMulMarques"));
    Run("actCurMulMarques");
    EXPECT_EQ(Carets(), (std::vector<QPoint> {{0, 0}, {0, 2}}));
    // Off in the settings, the command is not offered.
    Main.Config.ActiverCurseurMultiple = false;
    EXPECT_FALSE(Enabled("actCurMulMarques"));
}

TEST_F(SelectCommandsTest, SelectionCaretCommandsGoThroughTheEditor)
{
    // The three lines are 2, 4 and 1 characters long. The right-hand command puts carets at column
    // 4 on every line, even past the end of the short ones, while the line-end command stops at
    // each line's own end. Deleting empties the lines but keeps the two breaks between them.
    const struct
    {
        const char *Command;
        std::vector<QPoint> Expected;
        const char *Text;
    } cases[] = {
        {"actCurMulSelectionGauche", {{0, 0}, {0, 1}, {0, 2}}, "ab\ncdef\ng"},
        {"actCurMulSelectionDroite", {{4, 0}, {4, 1}, {4, 2}}, "ab\ncdef\ng"},
        {"actCurMulSelectionFinLg", {{2, 0}, {4, 1}, {1, 2}}, "ab\ncdef\ng"},
        {"actCurMulSelectionSuppr", {{0, 0}, {0, 1}, {0, 2}}, "\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        Load(QStringLiteral("ab\ncdef\ng"));
        // Nine characters are the whole text: 2 + 1 + 4 + 1 + 1.
        Memo().SetSelection(0, 9);
        Run(c.Command);
        EXPECT_EQ(Carets(), c.Expected);
        EXPECT_EQ(Show(Text()), Show(QString::fromLatin1(c.Text)));
    }
}

// --- the selection ----------------------------------------------------------------------------

TEST_F(SelectCommandsTest, BracketContentsFromEitherBracketAndBack)
{
    // SelStart is the offset just after the opening bracket. In "f[a(b)|c]" the pair "(b)" is
    // already closed before the caret, so the search passes over it and takes the square bracket:
    // offset 2, length 5 for "a(b)c".
    const struct
    {
        const char *Text;
        int SelStart, SelLength;
    } cases[] = {
        {"a|(bc)d", 2, 2},
        {"a(bc|)d", 2, 2},
        {"a(b|c)d", 2, 2},
        {"f(x[1|], y)", 4, 1}, // the innermost open bracket wins
        {"f[a(b)|c]", 2, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Load(QString::fromUtf8(c.Text));
        // Kept because the second use must bring the caret back to where it stood before the
        // first.
        const int before = Memo().CaretStrPos();
        Run("actSelectionnerParentheses");
        EXPECT_EQ(Memo().SelStart(), c.SelStart);
        EXPECT_EQ(Memo().SelLength(), c.SelLength);
        // A second use drops the selection and returns the caret.
        Run("actSelectionnerParentheses");
        EXPECT_EQ(Memo().SelLength(), 0);
        EXPECT_EQ(Memo().CaretStrPos(), before);
    }
}

TEST_F(SelectCommandsTest, BracketContentsWithoutABracketChangeNothing)
{
    // The caret is neither inside a bracket pair nor next to one: the "(" stands at offset 4, two
    // places further on.
    Load(QStringLiteral("ab|c (d)"));
    Memo().SetSelection(0, 1);
    Memo().SetCaretStrPos(2);
    Run("actSelectionnerParentheses");
    EXPECT_EQ(Memo().CaretStrPos(), 2);
    EXPECT_EQ(Text(), QStringLiteral("abc (d)"));
}

TEST_F(SelectCommandsTest, ParagraphRunsToBlankLinesOrTheTextsEnds)
{
    // The final break isn't part of the selection. In "aa\nb\n\nc" the paragraph is "aa\nb", 4
    // characters, without the break after "b". In the last case "y" starts at offset 6, after "x",
    // its break, three blanks and another break.
    const struct
    {
        const char *Text;
        int SelStart, SelLength;
    } cases[] = {
        {"a\n\nb|b\nc", 3, 4},                    // to the end of the last line
        {"a|a\nb\n\nc", 0, 4}, {"a\n|\nb", 2, 0}, // a blank line selects nothing
        {"x\n  \t\ny|\n", 6, 1},                  // blanks make a blank line
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Show(QString::fromUtf8(c.Text)));
        Load(QString::fromUtf8(c.Text));
        Run("actSelectionnerParagraphe");
        EXPECT_EQ(Memo().SelLength(), c.SelLength);
        // For an empty selection the start is left unchecked, so the SelStart of the blank-line
        // case has no effect.
        if (c.SelLength > 0) {
            EXPECT_EQ(Memo().SelStart(), c.SelStart);
        }
    }
}

TEST_F(SelectCommandsTest, BeginAndEndInColumnModeSelectTheNormalisedBlock)
{
    Load(QStringLiteral("0123456789abc\n0123456789abc\n0123456789abc\n0123456789abc\n"
                        "0123456789abc\n0123456789abc\n0123456789abc"));
    // The end command becomes available once a beginning has been set, and is disabled again after
    // it has been used.
    EXPECT_FALSE(Enabled("actFinSel"));
    Document->SetTypeSelection(TCustomSyntaxMemo::msColumn);
    Memo().SetCaretPos(QPoint(10, 2));
    Run("actDebutSel");
    // Asks the action directly instead of calling Enabled(), which would refresh first. The begin
    // command has to update the end command's state itself.
    EXPECT_TRUE(Registry->Find(QStringLiteral("actFinSel"))->isEnabled());
    Memo().SetCaretPos(QPoint(4, 6));
    Run("actFinSel");
    EXPECT_EQ(Memo().SelectMode(), TCustomSyntaxMemo::msColumn);
    // Begin at (10, 2) and end at (4, 6) are not the upper left and lower right corners. The block
    // takes the smaller column and line for one and the larger for the other.
    EXPECT_EQ(Memo().SelRect(), QRect(QPoint(4, 2), QPoint(10, 6)));
    EXPECT_FALSE(Enabled("actFinSel"));
}

// Lines start at 0, 4 and 8, so the beginning is offset 10 and the end is offset 1. The selection
// runs forward from 1 over 9 characters, while the caret stays at the end point the user chose.
TEST_F(SelectCommandsTest, BeginAndEndSelectAStreamEitherWay)
{
    Load(QStringLiteral("abc\ndef\nghi"));
    Memo().SetCaretPos(QPoint(2, 2));
    Run("actDebutSel");
    Memo().SetCaretPos(QPoint(1, 0));
    Run("actFinSel");
    EXPECT_EQ(Memo().SelStart(), 1);
    EXPECT_EQ(Memo().SelLength(), 9);
    EXPECT_EQ(Memo().CaretPos(), QPoint(1, 0));
}

TEST_F(SelectCommandsTest, SelectionGrowsByLines)
{
    const struct
    {
        const char *Command;
        int SelStart, SelLength; // before
        int ExpectedStart, ExpectedLength;
    } cases[] = {
        // "abcd\nefgh\nijkl\nmnop": line starts 0, 5, 10, 15.
        {"actEtendreSel1Bas", 6, 2, 6, 7},   // to column 3 of line 2
        {"actEtendreSel1Haut", 6, 2, 1, 7},  // from column 1 of line 0
        {"actEtendreSelBas", 6, 2, 6, 12},   // column 3 of the last line
        {"actEtendreSelHaut", 11, 2, 1, 12}, // column 1 of line 0
        {"actEtendreSel1Bas", 17, 0, 17, 0}, // on the last line: nothing more
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        Load(QStringLiteral("abcd\nefgh\nijkl\nmnop"));
        if (c.SelLength > 0)
            Memo().SetSelection(c.SelStart, c.SelLength);
        else
            Memo().SetCaretStrPos(c.SelStart);
        // Read after the setup, since placing the selection may itself move the caret. The command
        // has to leave it where it is.
        const int caret = Memo().CaretStrPos();
        Run(c.Command);
        EXPECT_EQ(Memo().SelStart(), c.ExpectedStart);
        EXPECT_EQ(Memo().SelLength(), c.ExpectedLength);
        EXPECT_EQ(Memo().CaretStrPos(), caret);
    }
}

TEST_F(SelectCommandsTest, ColumnBlockGrowsOnlyInColumnMode)
{
    Load(QStringLiteral("abcdef\nabcdefghij\nab\nabcd"));
    // Column mode as the selection-mode command leaves it.
    Document->SetTypeSelection(TCustomSyntaxMemo::msColumn);
    // The mode is held in two places, the document and the memo's default, so both are set
    // together here and again when the test goes back to normal mode.
    Memo().SetSelectModeDefault(TCustomSyntaxMemo::msColumn);
    Memo().SetSelRect(QRect(QPoint(2, 1), QPoint(3, 2)));
    ASSERT_EQ(Memo().SelectMode(), TCustomSyntaxMemo::msColumn);
    // The steps build on each other: each starts from the block the previous one left, so their
    // order matters. The last one reaches column 10, the length of "abcdefghij", which is the
    // longest line in the block.
    const struct
    {
        const char *Command;
        QRect Expected;
    } steps[] = {
        {"actEtendreSel1Gauche", QRect(QPoint(1, 1), QPoint(3, 2))},
        {"actEtendreSel1Droite", QRect(QPoint(1, 1), QPoint(4, 2))},
        {"actEtendreSel1Haut", QRect(QPoint(1, 0), QPoint(4, 2))},
        {"actEtendreSel1Bas", QRect(QPoint(1, 0), QPoint(4, 3))},
        {"actEtendreSelGauche", QRect(QPoint(0, 0), QPoint(4, 3))},
        {"actEtendreSelDroite", QRect(QPoint(0, 0), QPoint(10, 3))},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.Command);
        Run(s.Command);
        EXPECT_EQ(Memo().SelRect(), s.Expected);
    }
    // Outside column mode the column commands leave the selection alone.
    Document->SetTypeSelection(TCustomSyntaxMemo::msNormal);
    Memo().SetSelectModeDefault(TCustomSyntaxMemo::msNormal);
    Load(QStringLiteral("abc\ndef"));
    // Neither command below may change these values. Run also asserts that both stay enabled
    // outside column mode.
    Memo().SetSelection(1, 3);
    Run("actEtendreSel1Gauche");
    Run("actEtendreSelDroite");
    EXPECT_EQ(Memo().SelStart(), 1);
    EXPECT_EQ(Memo().SelLength(), 3);
}

TEST_F(SelectCommandsTest, LineAndWholeTextSelections)
{
    Load(QStringLiteral("ab\nc|d\ne"));
    Run("actSelLg");
    EXPECT_EQ(Memo().SelStart(), 3);
    EXPECT_EQ(Memo().SelLength(), 3); // the line with its break
    Run("actSelTout");
    EXPECT_EQ(Memo().SelStart(), 0);
    // Seven characters with both breaks: 2 + 1 + 2 + 1 + 1.
    EXPECT_EQ(Memo().SelLength(), 7);
}

// Copy, New and Paste in turn, each only when its own rule allows it.
TEST_F(SelectCommandsTest, SelectionInANewFileRunsCopyNewPaste)
{
    // Shared with the rules, which may outlive this body.
    auto ranList = std::make_shared<QStringList>();
    auto allowed = std::make_shared<bool>(false);
    QStringList &ran = *ranList;
    bool &pasteAllowed = *allowed;
    for (const char *name : {"actCopier", "FileNew1", "actColler"}) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(name);
        spec.Caption = spec.Name;
        spec.Execute = [ranList, name] { *ranList << QString::fromLatin1(name); };
        if (spec.Name == QLatin1String("actColler")) {
            // Reads the shared flag at each evaluation, so flipping pasteAllowed later changes the
            // outcome without registering the command again.
            spec.Enabled = [allowed] { return *allowed; };
            spec.EnabledOn = TCommandTrigger::Clipboard;
        }
        Registry->Add(std::move(spec));
    }
    Load(QStringLiteral("abc"));
    Run("actSelInNewFile");
    // Paste is refused by its own rule, yet copying and opening the new file still take place.
    EXPECT_EQ(ran, (QStringList {QStringLiteral("actCopier"), QStringLiteral("FileNew1")}));
    ran.clear();
    pasteAllowed = true;
    Run("actSelInNewFile");
    EXPECT_EQ(ran,
        (QStringList {
            QStringLiteral("actCopier"), QStringLiteral("FileNew1"), QStringLiteral("actColler")}));
}

// The column commands to the first or last line turn the selection into a block first.
TEST_F(SelectCommandsTest, ColumnModeToTheEdgeLinesMakesABlock)
{
    const struct
    {
        const char *Command;
        QRect Expected;
    } cases[] = {
        {"actEtendreSelPremiereLigneCol", QRect(QPoint(1, 0), QPoint(2, 2))},
        {"actEtendreSelDerniereLigneCol", QRect(QPoint(1, 1), QPoint(2, 3))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Command);
        // The previous case ends in column mode, so normal mode is restored before the text is
        // loaded.
        Document->SetTypeSelection(TCustomSyntaxMemo::msNormal);
        Memo().SetSelectModeDefault(TCustomSyntaxMemo::msNormal);
        Load(QStringLiteral("abc\ndef\nghi\njkl"));
        Memo().SetSelection(5, 5); // from column 1 of line 1 to column 2 of line 2
        Run(c.Command);
        EXPECT_EQ(Document->TypeSelection(), TCustomSyntaxMemo::msColumn);
        EXPECT_EQ(Memo().SelectMode(), TCustomSyntaxMemo::msColumn);
        EXPECT_EQ(Memo().SelRect(), c.Expected);
    }
}

// --- lines -----------------------------------------------------------------------------------

TEST_F(SelectCommandsTest, LineCommandsEditInOneUndoStep)
{
    // Deleting the last line also takes the break before it, so "a\nbc" becomes "a" and not "a\n".
    const struct
    {
        const char *Command;
        const char *Text;
        const char *Expected;
        // A column of -1 means the caret isn't checked for this case.
        QPoint Caret; // after, where the command places it
    } cases[] = {
        {"actDupliquerLg", "a\nb|c\nd", "a\nbc\nbc\nd", QPoint(-1, -1)},
        // The last line: an empty line stays below the copy.
        {"actDupliquerLg", "a\nb|c", "a\nbc\nbc\n", QPoint(-1, -1)},
        {"actSupprLg", "a\nb|c\nd", "a\nd", QPoint(-1, -1)},
        {"actSupprLg", "a\nb|c", "a", QPoint(-1, -1)},
        {"actInsererLg", "a\nb|c", "a\n\nbc", QPoint(-1, -1)},
        // The caret stays on its line index: the new empty line.
        {"actLgAvant", "a\nb|c\nd", "a\n\nbc\nd", QPoint(0, 1)},
        {"actLgApres", "a\nb|c\nd", "a\nbc\n\nd", QPoint(0, 2)},
        {"actLgApres", "a\nb|c", "a\nbc\n", QPoint(0, 2)},
        {"actDeplacerDessus", "a\nb|c\nd", "bc\na\nd", QPoint(-1, -1)},
        {"actDeplacerDessous", "a\nb|c\nd\n", "a\nd\nbc\n", QPoint(-1, -1)},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.Command) + " on " + Show(QString::fromUtf8(c.Text));
        Load(QString::fromUtf8(c.Text));
        // Taken from the memo, as c.Text still contains the caret marker.
        const QString original = Text();
        Run(c.Command);
        EXPECT_EQ(Show(Text()), Show(QString::fromUtf8(c.Expected))) << where;
        if (c.Caret.x() >= 0) {
            EXPECT_EQ(Memo().CaretPos(), c.Caret) << where;
        }
        ExpectOneUndoBack(original, where);
    }
}

// --- going to a place -------------------------------------------------------------------------

TEST_F(SelectCommandsTest, GoToALineACharacterOrAPosition)
{
    const struct
    {
        TGotoAnswer Answer;
        QPoint Expected;
    } cases[] = {
        {{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0")}, {3, 1}},
        {{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("")}, {0, 2}},
        {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("6")}, {1, 1}},
        // Beyond the text: the nearest place in it.
        {{QStringLiteral("99"), QStringLiteral("1"), QStringLiteral("0")}, {1, 2}},
        {{QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("0")}, {4, 0}},
        {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("500")}, {2, 2}},
        {{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}, {0, 0}},
        // Cancelled: the caret stays.
        {{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), false}, {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer.Line.toStdString() + "/" + c.Answer.Char.toStdString() + "/"
            + c.Answer.Position.toStdString());
        Load(QStringLiteral("a|bcd\nefghi\njk"));
        // Sets up a selection for a confirmed jump to drop; the caret is then put back at column
        // 1, where a cancelled one must leave it.
        Memo().SetSelection(0, 2);
        Memo().SetCaretPos(QPoint(1, 0));
        Goto = c.Answer;
        Run("actAllerA");
        EXPECT_EQ(Memo().CaretPos(), c.Expected);
        if (c.Answer.Confirm) {
            EXPECT_EQ(Memo().SelLength(), 0);
        }
    }
    EXPECT_EQ(GotoCaption, QStringLiteral("Aller à..."));
}

TEST_F(SelectCommandsTest, ActiveLineGoesToTheTop)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QString::number(i);
    Load(lines.join(u'\n'));
    Memo().SetCaretPos(QPoint(0, 120));
    Run("actPositionnementLgActive");
    EXPECT_EQ(Memo().ScrollPosY(), 120);
}

// --- marks -----------------------------------------------------------------------------------

TEST_F(SelectCommandsTest, MarksAreWalkedInTheOrderTheyWereSet)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Load(lines.join(u'\n'));
    for (const char *name :
        {"actEffacerMarques", "actMarqueSuivante", "actMarquePrecedente", "actGotoMarque"})
        EXPECT_FALSE(Enabled(name)) << name;
    // Marks set from the command on lines 9 then 3.
    Memo().SetCaretPos(QPoint(2, 8));
    Run("actMarquer");
    Memo().SetCaretPos(QPoint(0, 2));
    Run("actMarquer");
    ASSERT_EQ(Document->FBreakPoints()->size(), 2);
    Memo().SetCaretPos(QPoint(3, 0));
    Run("actMarqueSuivante");
    EXPECT_EQ(Memo().CaretPos(), QPoint(0, 8));
    // Previous from line 5: entry 1 (line 3) lies before it, so nothing is at or after it.
    Memo().SetCaretPos(QPoint(0, 4));
    Run("actMarquePrecedente");
    EXPECT_EQ(Memo().CaretPos(), QPoint(0, 4));
    // From line 2: entry 1 (line 3) is not below it; the caret goes to entry 0 (line 9).
    Memo().SetCaretPos(QPoint(0, 1));
    Run("actMarquePrecedente");
    EXPECT_EQ(Memo().CaretPos(), QPoint(0, 8));

    // By number: the box asks, the document goes there.
    InputAnswer = QStringLiteral("2");
    Run("actGotoMarque");
    EXPECT_EQ(Asked.last(), QStringLiteral("Aller à la marque|Numéro de la marque :"));
    EXPECT_EQ(Memo().CaretPos().y(), 2);
    // Toggling a marked line removes its mark; clearing removes all.
    Memo().SetCaretPos(QPoint(0, 2));
    Run("actMarquer");
    // The list stores text offsets rather than line numbers, so the remaining mark is compared
    // with the offset of its line's start.
    EXPECT_EQ(*Document->FBreakPoints(), QList<int> {Memo().CaretPosToStrPos(QPoint(0, 8))});
    Run("actEffacerMarques");
    EXPECT_TRUE(Document->FBreakPoints()->isEmpty());
    EXPECT_FALSE(Enabled("actMarqueSuivante"));
}

TEST_F(SelectCommandsTest, OneMarkIsGoneToWithoutAsking)
{
    Load(QStringLiteral("a\nb\nc"));
    Mark(2);
    Memo().SetCaretPos(QPoint(0, 0));
    Run("actGotoMarque");
    // A single mark leaves nothing to choose. InputAnswer is also empty here, so a question would
    // have counted as cancelled.
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(Memo().CaretPos().y(), 2);
}

TEST_F(SelectCommandsTest, CommandsHaveTheirKeysAndMenus)
{
    // Reads the registered specs instead of triggering anything, so these names, keys and menu
    // paths are fixed by the test.
    const struct
    {
        const char *Name;
        QKeySequence Key;
    } keys[] = {
        {"actCurMulRechercheGauche", QKeySequence(Qt::Key_F11)},
        {"actCurMulRechercheDroite", QKeySequence(Qt::Key_F12)},
        {"actSelectionBloc", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)},
        {"actLgAvant", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)},
        {"actLgApres", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Return)},
        {"actSelectionnerParentheses", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)},
    };
    for (const auto &k : keys)
        EXPECT_EQ(Registry->Spec(QString::fromLatin1(k.Name))->Shortcut, k.Key) << k.Name;
    EXPECT_EQ(Registry->Spec(QStringLiteral("actCurMulInsCompteur"))->Menu,
        QStringLiteral("edition/curseursMultiples"));
    EXPECT_EQ(
        Registry->Spec(QStringLiteral("actMarquer"))->Menu, QStringLiteral("edition/marquer"));
    EXPECT_EQ(Registry->Spec(QStringLiteral("actAllerA"))->Menu, QStringLiteral("edition/allerA"));
}

} // namespace
