// The editing commands on real document windows: each command's change and its one undo step,
// the enabling rules, both pages, the marked lines, the engine actions' target and the replace
// count.

#include "editfixture.h"

#include "documents/hex/hexeditcommon.h"
#include "documents/hex/hexeditor.h"
#include "engine/services/actions/editactions.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"

#include <QAction>
#include <QClipboard>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>

#include <functional>

namespace {

// The application has one clipboard, so a text put here is the one the commands find. It outlives
// a document and a table row; the fixture's SetUp clears it between tests.
QClipboard &Clip()
{
    return *QGuiApplication::clipboard();
}

// Start and Length count characters of the whole text, line breaks included: (0, 3) on "a\nb"
// takes both lines.
void Select(TSyntaxMemo &Editor, int Start, int Length)
{
    Editor.SetSelStart(Start);
    Editor.SetSelLength(Length);
}

// The cut row traced: "abc def" with three characters selected from offset 4 leaves "abc " with
// the caret at 4 and "def" on the clipboard, and one undo brings "abc def" back.
TEST_F(EditCommandsTest, ClipboardCommandsChangeTheTextOnceAndOneUndoTakesItBack)
{
    struct TCase
    {
        const char *Command;
        const char *Text;
        int SelStart;
        int SelLength; // 0: the caret at SelStart
        const char *ClipboardBefore;
        const char *TextAfter;
        const char *ClipboardAfter;
        int CaretAfter; // offset; -1 not checked
    };
    // The two pastes differ in where the caret ends: actColler leaves it behind the pasted text (3
    // + 2 = 5), actCollerSansDeplacerCurseur keeps it at 1. In the word row offset 8 lies inside
    // "world", which starts at 6, and the caret does not move.
    const TCase cases[] = {
        {"actCopier", "abc def", 4, 3, "", "abc def", "def", -1},
        {"actCouper", "abc def", 4, 3, "", "abc ", "def", 4},
        {"actColler", "abc", 3, 0, "XY", "abcXY", "XY", 5},
        {"actCollerSansDeplacerCurseur", "abc", 1, 0, "XY", "aXYbc", "XY", 1},
        {"actCopierAjout", "abcd", 2, 2, "ab", "abcd", "abcd", -1},
        {"actCopyCurrentWord", "hello world", 8, 0, "x", "hello world", "world", 8},
        // No word at the caret: the clipboard stays.
        {"actCopyCurrentWord", "a  b", 2, 0, "x", "a  b", "x", 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        TMDIChild &document = W->Open(QString::fromUtf8(c.Text));
        TSyntaxMemo &ed = *document.Editeur();
        if (c.SelLength > 0)
            Select(ed, c.SelStart, c.SelLength);
        else
            ed.SetCaretStrPos(c.SelStart);
        // Set again for each row, since the row before left its own result on the clipboard.
        Clip().setText(QString::fromUtf8(c.ClipboardBefore));
        W->Registry->Notify(TCommandTrigger::Selection | TCommandTrigger::Clipboard);

        ASSERT_TRUE(W->Run(QString::fromLatin1(c.Command)));
        EXPECT_EQ(W->Text(), QString::fromUtf8(c.TextAfter));
        EXPECT_EQ(Clip().text(), QString::fromUtf8(c.ClipboardAfter));
        if (c.CaretAfter >= 0) {
            EXPECT_EQ(ed.CaretStrPos(), c.CaretAfter);
        }
        // Open empties the undo list, so a step found here comes from the command. A command that
        // changed the text must give it back with a single undo; one that only copied must leave
        // no step at all, not even an empty one.
        if (W->Text() != QString::fromUtf8(c.Text)) {
            ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
            EXPECT_EQ(W->Text(), QString::fromUtf8(c.Text)) << "one undo step";
        } else {
            EXPECT_FALSE(W->Enabled(QStringLiteral("actAnnuler"))) << "nothing to undo";
        }
    }
}

TEST_F(EditCommandsTest, UndoThenRedo)
{
    // Loading the text leaves no undo step behind, so both rules start off.
    W->Open(QStringLiteral("abc"));
    EXPECT_FALSE(W->Enabled(QStringLiteral("actAnnuler")));
    EXPECT_FALSE(W->Enabled(QStringLiteral("actRedo")));
    // With the caret at the end the paste appends: "abc" becomes "abcd", undo returns to "abc" and
    // redo to "abcd".
    W->Editor().SetCaretStrPos(3);
    Clip().setText(QStringLiteral("d"));
    ASSERT_TRUE(W->Run(QStringLiteral("actColler")));
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(W->Text(), u"abc"_qs);
    ASSERT_TRUE(W->Run(QStringLiteral("actRedo")));
    EXPECT_EQ(W->Text(), u"abcd"_qs);
}

// The copy's column is where the selection started; the paste shifts the lines after the
// first by the difference between the caret's column and it.
TEST_F(EditCommandsTest, PasteAndIndent)
{
    struct TCase
    {
        const char *Name;
        const char *Copied; // the line the copy takes from its column to the end
        // An offset into Copied that is also a column, because the copy starts on the first line.
        // The selection runs from here to the end of the whole text, further lines included.
        int CopyColumn;
        const char *Target;
        int PasteColumn;
        const char *Expected;
        int CaretLine, CaretColumn;
    };
    // The shift is PasteColumn minus CopyColumn. In "text is kept" it is 4 - 8 = -4, but "  ab"
    // starts with two blanks only, so two come off and "ab" stays whole.
    const TCase cases[] = {
        // One line: nothing else moves and the caret stays where the paste left it.
        {"one line", "        xy", 8, "abcd efg", 4, "abcdxy efg", 0, 6},
        // Copied at 8, pasted at 4: four blanks come off every pasted line after the first.
        {"to the left", "        x\n        y\n          z", 8, "abcd", 4, "abcdx\n    y\n      z",
            2, 7},
        // To the right: blanks go in front.
        {"to the right", "x\ny", 0, "abcd", 4, "abcdx\n    y", 1, 5},
        // A move to the left takes blanks only, never the text behind them.
        {"text is kept", "        x\n  ab", 8, "abcd", 4, "abcdx\nab", 1, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        W->Open(QString::fromUtf8(c.Copied));
        Select(W->Editor(), c.CopyColumn, W->Text().size() - c.CopyColumn);
        ASSERT_TRUE(W->Run(QStringLiteral("actCopier")));
        // The column is kept by the commands object, not by the document: the paste below runs in
        // another document and still needs it.
        EXPECT_EQ(W->Commands->posXoriCopier(), c.CopyColumn);

        const QString target = QString::fromUtf8(c.Target);
        W->Open(target);
        W->Editor().SetCaretStrPos(c.PasteColumn);
        ASSERT_TRUE(W->Run(QStringLiteral("actCollerEtIndenter")));
        EXPECT_EQ(W->Text(), QString::fromUtf8(c.Expected));
        // QPoint takes x first, so the column goes before the line, the other way round from the
        // fields of the table.
        EXPECT_EQ(W->Editor().CaretPos(), QPoint(c.CaretColumn, c.CaretLine));
        ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
        EXPECT_EQ(W->Text(), target) << "one undo step";
    }
}

TEST_F(EditCommandsTest, MarkedLines)
{
    struct TCase
    {
        const char *Command;
        QList<int> Marks; // offsets, in the order they were set
        const char *TextAfter;
        const char *Clipboard;
    };
    // In "a\nb\nc\nd" the lines start at offsets 0, 2, 4 and 6. The clipboard follows the order of
    // the marks, so {6, 2} gives "d" before "b", and each line gets a break, even "d", which has
    // none in the text. With {0, 1} the line leaves the text once, while the clipboard gets it
    // once for each mark.
    const TCase cases[] = {
        {"actCopyMarkLg", {6, 2}, "a\nb\nc\nd", "d\nb\n"},
        {"actCutMarkLg", {2, 6}, "a\nc", "b\nd\n"},
        // Two marks on one line take it once.
        {"actCutMarkLg", {0, 1}, "b\nc\nd", "a\na\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        TMDIChild &document = W->Open(QStringLiteral("a\nb\nc\nd"));
        EXPECT_FALSE(W->Enabled(QString::fromLatin1(c.Command))) << "no mark";
        *document.FBreakPoints() = c.Marks;
        // The marks were written straight into the document's list, so the registry has to be told
        // that they changed.
        W->Registry->Notify(TCommandTrigger::Marks);
        ASSERT_TRUE(W->Run(QString::fromLatin1(c.Command)));
        EXPECT_EQ(W->Text(), QString::fromUtf8(c.TextAfter));
        EXPECT_EQ(Clip().text(), QString::fromUtf8(c.Clipboard));
        if (W->Text() != u"a\nb\nc\nd"_qs) {
            // The cut drops the marks, whose offsets belong to the longer text: after {2, 6} only
            // "a\nc" is left, three characters, and 6 would lie past its end.
            EXPECT_TRUE(document.FBreakPoints()->isEmpty());
            EXPECT_TRUE(document.modifie());
            ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
            EXPECT_EQ(W->Text(), u"a\nb\nc\nd"_qs) << "one undo step";
        }
    }
}

TEST_F(EditCommandsTest, CopyAppendedJoinsWithoutSeparator)
{
    W->Open(QStringLiteral("xxcd"));
    Clip().setText(QStringLiteral("ab"));
    // The text on the clipboard is not enough to turn the command on; it needs something to
    // append.
    EXPECT_FALSE(W->Enabled(QStringLiteral("actCopierAjout"))) << "no selection";
    Select(W->Editor(), 2, 2);
    ASSERT_TRUE(W->Run(QStringLiteral("actCopierAjout")));
    EXPECT_EQ(Clip().text(), u"abcd"_qs);
}

TEST_F(EditCommandsTest, PasteIntoNewFileTakesTheSelection)
{
    // The window's New command, as the opening commands declare it.
    TCommandSpec fileNew;
    fileNew.Name = QStringLiteral("FileNew1");
    fileNew.Caption = QStringLiteral("&Nouveau");
    fileNew.Enabled = CommandAlwaysEnabled;
    // Opens an empty document and makes it the active one, which gives the paste its target. The
    // fixture does not install the opening commands, so the test has to add this one.
    fileNew.Execute = [this] { W->Open(QString()); };
    W->Registry->Add(fileNew);

    TMDIChild &first = W->Open(QStringLiteral("hello"));
    Select(W->Editor(), 1, 3);
    // Differs from the selection on purpose: the new document must hold "ell", the three
    // characters from offset 1 of "hello", and not "avant".
    Clip().setText(QStringLiteral("avant"));
    ASSERT_TRUE(W->Run(QStringLiteral("actCollerNouveauFichier")));
    // Text() reads the active document, so the check below means something only once another
    // document has become active.
    ASSERT_NE(W->Active.data(), &first);
    EXPECT_EQ(W->Text(), u"ell"_qs);
    EXPECT_EQ(first.Editeur()->Lines()->GetTextStr(), u"hello"_qs);
}

TEST_F(EditCommandsTest, ClipboardHistoryShowsItsDock)
{
    auto *dock = new QDockWidget(&W->Window);
    // The test gives the command nothing but the window, so the dock has to be found in it, and
    // this object name must stay as it is.
    dock->setObjectName(QStringLiteral("TfClipboardViewer"));
    W->Window.addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();
    W->Open(QStringLiteral("a"));
    Clip().setText(QStringLiteral("x"));
    ASSERT_TRUE(W->Run(QStringLiteral("actCollerHistorique")));
    // isHidden is asked rather than isVisible: the main window is not shown here, and a child of a
    // window that is not shown counts as invisible even after show().
    EXPECT_FALSE(dock->isHidden());
}

// The hexadecimal page: copy needs selected bytes, undo follows the hex editor's unsaved
// changes and runs there.
TEST_F(EditCommandsTest, HexadecimalPage)
{
    TMDIChild &document = W->Open(QStringLiteral("abcd"));
    document.show(); // the hex editor edits only while shown
    // Page 1 is the hexadecimal one. The signal is emitted as a click on the tab would do it, and
    // the next line stops the test if the page did not change, since the rest works on the hex
    // editor.
    Q_EMIT document.AdvOfficeTabSet1Click(1);
    ASSERT_EQ(document.AdvOfficePager1()->currentIndex(), 1);
    W->Registry->Notify(TCommandTrigger::Page);
    TKHexEditor &hex = *document.editeurHexa();
    EXPECT_FALSE(W->Enabled(QStringLiteral("actCopier"))) << "no byte selected";
    EXPECT_FALSE(W->Enabled(QStringLiteral("ecClear1"))) << "text page only";
    EXPECT_FALSE(W->Enabled(QStringLiteral("actAnnuler"))) << "nothing changed";

    // The caret is still on the first byte, so "abcd" becomes "bcd".
    hex.ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(hex.Data(), QByteArray("bcd"));
    EXPECT_TRUE(W->Enabled(QStringLiteral("actAnnuler"))) << "unsaved changes";
    // Redo is on although nothing has been undone: on this page the unsaved changes decide, not a
    // list of undone steps.
    EXPECT_TRUE(W->Enabled(QStringLiteral("actRedo"))) << "the same rule";
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(hex.Data(), QByteArray("abcd"));

    // Clearing the flag alone turns both rules off; the bytes stay the same.
    hex.SetModified(false); // saved
    EXPECT_FALSE(W->Enabled(QStringLiteral("actAnnuler")));
    EXPECT_FALSE(W->Enabled(QStringLiteral("actRedo")));

    hex.SetSelStart(MakeSelection(1, 0));
    hex.SetSelEnd(MakeSelection(3, 0));
    ASSERT_TRUE(W->Run(QStringLiteral("actCopier")));
    // SetUp cleared the clipboard and nothing else in this test fills it, so a text found now
    // comes from the copy. Its form is left open.
    EXPECT_FALSE(Clip().text().isEmpty());
    EXPECT_EQ(W->Text(), u"abcd"_qs) << "the text page is not touched";
}

// No document is opened, so Active is null. Text() and Editor() of the fixture dereference it and
// must not be called here. The list of methods below is kept by hand: a new command method is
// covered only once it is added.
TEST_F(EditCommandsTest, WithoutDocumentEveryCommandIsOffAndDoesNothing)
{
    Clip().setText(QStringLiteral("x"));
    for (QAction *action : W->Registry->Commands())
        EXPECT_FALSE(W->Enabled(action->objectName())) << action->objectName().toStdString();

    // Run directly all the same.
    for (void (TEditCommands::*run)() :
        {&TEditCommands::Copy, &TEditCommands::Cut, &TEditCommands::Paste, &TEditCommands::Undo,
            &TEditCommands::Redo, &TEditCommands::PasteAndIndent, &TEditCommands::PasteKeepingCaret,
            &TEditCommands::PasteIntoNewFile, &TEditCommands::CopyAppended,
            &TEditCommands::ShowClipboardHistory, &TEditCommands::CopyCurrentWord,
            &TEditCommands::CopyMarkedLines, &TEditCommands::CutMarkedLines,
            &TEditCommands::NetworkCopy, &TEditCommands::NetworkCut, &TEditCommands::NetworkPaste})
        (W->Commands->*run)();
    // The clipboard still holds "x" and no failure was reported, so no call copied anything or
    // ended in a reported exception.
    EXPECT_EQ(Clip().text(), u"x"_qs);
    EXPECT_TRUE(Shown.isEmpty());
}

// An engine action runs on the active document's editor, and on none once no document is
// active (the editor it had may be a closed document's).
TEST_F(EditCommandsTest, EngineActionsAimAtTheActiveDocument)
{
    TMDIChild &first = W->Open(QStringLiteral("a\nb"));
    // Both documents hold the same text, so a command that reached the wrong one would show as a
    // change in first. The last one opened is the active one.
    TMDIChild &second = W->Open(QStringLiteral("a\nb"));
    Select(W->Editor(), 0, 3);
    ASSERT_TRUE(W->Run(QStringLiteral("ecIndent1")));
    // Only the change itself is checked, not the width of the indent.
    EXPECT_NE(second.Editeur()->Lines()->GetTextStr(), u"a\nb"_qs);
    EXPECT_EQ(first.Editeur()->Lines()->GetTextStr(), u"a\nb"_qs);
    TecBaseMemoAction *indent = W->Commands->EngineAction(QStringLiteral("ecIndent1"));
    EXPECT_EQ(indent->SyntMemo(), second.Editeur());
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(W->Text(), u"a\nb"_qs) << "one undo step";

    W->Activate(nullptr);
    EXPECT_FALSE(W->Enabled(QStringLiteral("ecIndent1")));
    // Run() would stop at the disabled rule, so the command's body is called straight from its
    // spec. It has to take the old editor away from the action and leave second unchanged.
    W->Registry->Spec(QStringLiteral("ecIndent1"))->Execute();
    EXPECT_EQ(indent->SyntMemo(), nullptr);
    EXPECT_EQ(second.Editeur()->Lines()->GetTextStr(), u"a\nb"_qs);

    // With a document active again the actions get a target again: clearing the one selected
    // character of "a\nb" leaves "\nb".
    W->Activate(&first);
    Select(*first.Editeur(), 0, 1);
    ASSERT_TRUE(W->Run(QStringLiteral("ecClear1")));
    EXPECT_EQ(W->Text(), u"\nb"_qs);
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(W->Text(), u"a\nb"_qs);
}

TEST_F(EditCommandsTest, ReplaceReportsItsCount)
{
    TMDIChild &document = W->Open(QStringLiteral("a-a-a"));
    TSyntReplaceDialog &dialog = *W->Commands->SyntReplaceDialog1();
    dialog.SetFindText(QStringLiteral("a"));
    dialog.SetReplaceText(QStringLiteral("bc"));
    // Answers for the user with "replace all". The handler stays set for the second run below.
    dialog.OnShowDialog = [](QObject *, int &Result) { Result = findresult::mrAll; };
    int notFound = 0;
    dialog.OnNotFound = [&notFound](QObject *) { ++notFound; };
    ASSERT_TRUE(W->Run(QStringLiteral("ecReplace1")));
    EXPECT_EQ(W->Text(), u"bc-bc-bc"_qs);
    // "a-a-a" has three hits. "bc" contains no "a", so a replaced part cannot be found and counted
    // again.
    EXPECT_EQ(W->Commands->nbReplace(), 3);
    EXPECT_EQ(W->Infos, QStringList {u"3 remplacement(s) effectué(s)."_qs});
    EXPECT_TRUE(W->Main.Calls.contains(u"SyncMapData"_qs));
    // The flag follows the minicarte setting, so it is compared with the setting and not with a
    // fixed value.
    EXPECT_EQ(document.SynchroAFaire(), W->Main.Config.minicarte);
    ASSERT_TRUE(W->Run(QStringLiteral("actAnnuler")));
    EXPECT_EQ(W->Text(), u"a-a-a"_qs) << "one undo step";

    // Nothing replaced: no report.
    W->Infos.clear();
    // "z" does not occur in the text. The count has to go back to 0 instead of keeping the 3 of
    // the run before, and OnNotFound is called once over both runs.
    dialog.SetFindText(QStringLiteral("z"));
    ASSERT_TRUE(W->Run(QStringLiteral("ecReplace1")));
    EXPECT_EQ(W->Commands->nbReplace(), 0);
    EXPECT_TRUE(W->Infos.isEmpty());
    EXPECT_EQ(notFound, 1);
}

// The hits in "x ab ab" start at 2 and 5. Each search leaves the caret behind its hit, at 4 and
// then 7, so the next one goes on from there and does not find the same place again.
TEST_F(EditCommandsTest, FindNextUsesTheWindowsFindDialog)
{
    W->Open(QStringLiteral("x ab ab"));
    W->Commands->SyntFindDialog1()->SetFindText(QStringLiteral("ab"));
    W->Editor().SetCaretStrPos(0);
    ASSERT_TRUE(W->Run(QStringLiteral("ecSearchNext1")));
    EXPECT_EQ(W->Editor().CaretStrPos(), 4) << "past the first hit";
    ASSERT_TRUE(W->Run(QStringLiteral("ecSearchNext1")));
    EXPECT_EQ(W->Editor().CaretStrPos(), 7) << "past the second";
}

TEST_F(EditCommandsTest, MenusAndToolBar)
{
    struct TCase
    {
        const char *Command;
        // The path of menu names from the top level down: "edition/indenter" is a submenu of
        // "edition".
        const char *Menu;
    };
    const TCase cases[] = {
        {"actAnnuler", "edition"},
        {"actColler", "edition"},
        {"ecClear1", "edition"},
        {"ecReplace1", "edition"},
        {"ecIndent1", "edition/indenter"},
        {"ecCommentLines1", "edition/source"},
        {"actCollerEtIndenter", "edition/copierColler"},
        {"actCollerReseau", "edition/copierColler"},
        {"ecPrintAction1", "fichier/imprimer"},
        {"ecPreviewAction1", "fichier/imprimer"},
        {"ecPageSetupAction1", "fichier/imprimer"},
    };
    for (const TCase &c : cases) {
        QMenu *menu = W->Registry->Menu(QString::fromLatin1(c.Menu));
        ASSERT_TRUE(menu) << c.Menu;
        EXPECT_TRUE(menu->actions().contains(W->Registry->Find(QString::fromLatin1(c.Command))))
            << c.Command;
    }
    QStringList bar;
    // The fixture adds one tool bar, number 1, and findChild returns it. A separator would appear
    // in the list as an empty name.
    for (QAction *action : W->Window.findChild<QToolBar *>()->actions())
        bar << action->objectName();
    // The lists are compared item by item, so the order of the buttons counts and so does an extra
    // one.
    EXPECT_EQ(
        bar, (QStringList {u"actAnnuler"_qs, u"actCouper"_qs, u"actCopier"_qs, u"actColler"_qs}));
    EXPECT_EQ(W->Registry->Find(QStringLiteral("ecCommentLines1"))->shortcut(),
        QKeySequence(u"Ctrl+/"_qs));
    EXPECT_EQ(W->Registry->Find(QStringLiteral("actCollerEtIndenter"))->shortcut(),
        QKeySequence(u"Ctrl+Shift+V"_qs));
}

} // namespace

namespace {

// Each rule is asked again on what changes its answer, not only when all are refreshed.
TEST_F(EditCommandsTest, RulesFollowWhatTheyDependOn)
{
    struct TCase
    {
        const char *Command;
        TCommandTrigger Trigger;
        std::function<void(TMDIChild &)> Change; // turns the command on (or off)
        // Also fixes the state before the change, which must be the opposite; otherwise a rule
        // that never moves would pass.
        bool EnabledAfter;
    };
    const QString shared = TempFile(QStringLiteral("partage/presse.txt"));
    // ecClear1 is the one row that starts enabled: it works on the text page and goes off on the
    // hexadecimal one. The network paste turns on when its file appears, an event outside the
    // program, so its row uses the idle trigger.
    const TCase cases[] = {
        {"actColler", TCommandTrigger::Clipboard,
            [](TMDIChild &) { Clip().setText(QStringLiteral("x")); }, true},
        {"actCopier", TCommandTrigger::Selection, [](TMDIChild &d) { Select(*d.Editeur(), 0, 2); },
            true},
        {"actCopyMarkLg", TCommandTrigger::Marks, [](TMDIChild &d) { *d.FBreakPoints() = {0}; },
            true},
        {"ecClear1", TCommandTrigger::Page, [](TMDIChild &d) { Q_EMIT d.AdvOfficeTabSet1Click(1); },
            false},
        {"actAnnuler", TCommandTrigger::Idle,
            [](TMDIChild &d) { d.Editeur()->InsertText(QStringLiteral("z")); }, true},
        {"actCollerReseau", TCommandTrigger::Idle,
            [shared](TMDIChild &) { korvex::test::WriteFileBytes(shared, "x\r\n"); }, true},
    };
    W->Config.repReseau = QFileInfo(shared).path();
    W->Config.nomReseau = QFileInfo(shared).fileName();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Command);
        // Without this the text left by the actColler row would stay for the rows after it;
        // actColler itself must start with nothing to paste.
        Clip().clear();
        TMDIChild &document = W->Open(QStringLiteral("abc"));
        const QString name = QString::fromLatin1(c.Command);
        ASSERT_EQ(W->Enabled(name), !c.EnabledAfter);
        c.Change(document);
        // Raises the row's own trigger and no other, so a rule not tied to it keeps its old answer
        // and fails below.
        W->Registry->Notify(c.Trigger);
        // Read from the action and not through Enabled(), which refreshes all rules first and
        // would hide a missing trigger.
        EXPECT_EQ(W->Registry->Find(name)->isEnabled(), c.EnabledAfter);
    }
}

} // namespace
