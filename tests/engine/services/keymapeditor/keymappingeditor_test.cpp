// The key-mapping editor: the hot-key field, the command tree, adding, extending and deleting
// key strokes, the duplicate check on OK, the tree search and the design-mode edits.
#include "engine/services/keymapeditor/keymappingeditor.h"

#include "engine/memo/keys/keymapping.h"
#include "engine/services/fields/syntaxcombobox.h"
#include "engine/services/keymapeditor/cmdtreefind.h"
#include "engine/services/keymapeditor/hotkeyedit.h"
#include "engine/text/support/engineutils.h"
#include "platform/gui/application.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

const TShortCut CtrlF = ShortCut('F', scCtrl);
const TShortCut CtrlG = ShortCut('G', scCtrl);
const TShortCut CtrlK = ShortCut('K', scCtrl);
const TShortCut CtrlShiftK = ShortCut('K', scCtrl | scShift);

// Records what the program's error report would show.
class TReportedErrors
{
public:
    TReportedErrors()
    {
        // The lambda holds this, so the object must stay at its address while installed. The
        // destructor clears the reporter before Messages is destroyed.
        SetExceptionReporter([this](const QString &Message, QWidget *) { Messages << Message; });
    }
    ~TReportedErrors() { SetExceptionReporter({}); }
    QStringList Messages;
};

QStringList Rows(const QListWidget *List)
{
    QStringList rows;
    for (int i = 0; i < List->count(); ++i)
        rows << List->item(i)->text();
    return rows;
}

// Flattens the tree to one string per category, such as "Edit:Copy,Paste", so a single comparison
// covers grouping, captions and order.
QStringList Labels(const QTreeWidget *Tree)
{
    QStringList labels;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *category = Tree->topLevelItem(i);
        QStringList children;
        for (int k = 0; k < category->childCount(); ++k)
            children << category->child(k)->text(0);
        labels << category->text(0) + u':' + children.join(u',');
    }
    return labels;
}

TEST(HotKeyField, ShowsTheCombinationAndTypesNothing)
{
    QWidget window;
    TecHotKey field(&window);
    // A second focusable widget gives Tab somewhere to go. Without it the focus check below would
    // pass even if Tab were handled as navigation.
    QLineEdit next(&window);
    next.move(0, 40);
    window.show();
    // QApplication::focusWidget() depends on the active window, so the window must be active
    // before focus is set and checked.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field.setFocus();

    QTest::keyClick(&field, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field.HotKey(), CtrlShiftK);
    EXPECT_EQ(field.text(), ShortCutToText(CtrlShiftK));
    // The literal pins the wording and the order of the modifiers. The comparison above can't do
    // that, since both of its sides would change together.
    EXPECT_EQ(field.text(), QStringLiteral("Maj+Ctrl+K"));

    QTest::keyClick(&field, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(field.HotKey(), CtrlShiftK) << "a bare modifier changes nothing";

    QTest::keyClick(&field, Qt::Key_Tab);
    EXPECT_EQ(field.HotKey(), ShortCut(VK_TAB));
    EXPECT_EQ(QApplication::focusWidget(), &field) << "Tab is a key here, not a focus move";

    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.HotKey(), ShortCut('A'));
    EXPECT_EQ(field.text(), QStringLiteral("A"));
}

// A mapping of five commands in two categories (one written in another case), one without a
// category and one hidden from users.
class KeyMappingEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copy owns Ctrl+K from the start. The duplicate test relies on this when it gives the
        // same stroke to Paste.
        Copy = Mapping.Add(
            1, QStringLiteral("Edit"), QStringLiteral("&Copy"), QStringLiteral("Copy"), CtrlK, 0);
        Find = Mapping.Add(
            2, QStringLiteral("Search"), QStringLiteral("&Find"), QStringLiteral("Find"), CtrlG, 0);
        // Find holds Ctrl+G at index 0 and Ctrl+F at index 1, which lets the tests tell the first
        // stroke from a later one.
        Find->KeyStrokes()->AddDbl(CtrlF);
        // The category differs from Copy's only in case and must land under the same "Edit" node.
        // The shortcut 0 leaves Paste without key strokes, so strokes added later start at row 0.
        Paste = Mapping.Add(
            3, QStringLiteral("edit"), QStringLiteral("&Paste"), QStringLiteral("Paste"), 0, 0);
        Loose = Mapping.Add(4, QString(), QStringLiteral("Loose"), QStringLiteral("Loose"), 0, 0);
        Hidden = Mapping.Add(
            5, QStringLiteral("Edit"), QStringLiteral("Hidden"), QStringLiteral("Hidden"), 0, 0);
        // A command that is not customizable is missing from the tree until design mode is
        // switched on.
        Hidden->SetCustomizable(false);
        Editor.SetKeyMapping(&Mapping);
    }

    // Declared before Editor and therefore destroyed after it, so the mapping outlives the editor
    // that was given its address.
    TSyntKeyMapping Mapping;
    // These point to items made by Mapping.Add. The fixture never deletes them, and the editor's
    // CurCommand() returns the same pointers.
    TecCommandItem *Copy, *Find, *Paste, *Loose, *Hidden;
    TecKeyMappingEditor Editor;
};

TEST_F(KeyMappingEditor, TreeGroupsCommandsByCategory)
{
    EXPECT_EQ(Labels(Editor.TV),
        (QStringList {QStringLiteral("Edit:Copy,Paste"), QStringLiteral("Search:Find"),
            QStringLiteral("[No Category]:Loose")}));
    // Setting a mapping selects no command, and without one there is nothing the key stroke
    // controls could act on.
    EXPECT_EQ(Editor.CurCommand(), nullptr);
    EXPECT_FALSE(Editor.LB->isEnabled());
    EXPECT_FALSE(Editor.KeyEdit->isEnabled());

    Editor.SetIsDesign(true);
    EXPECT_EQ(Labels(Editor.TV).first(), QStringLiteral("Edit:Copy,Paste,Hidden"))
        << "design mode shows every command";
}

TEST_F(KeyMappingEditor, AddExtendAndDeleteKeyStrokes)
{
    Editor.SelectCommand(Find);
    ASSERT_EQ(Editor.CurCommand(), Find);
    // Selecting a command lists its strokes in stored order and makes the first one current.
    EXPECT_EQ(Rows(Editor.LB), (QStringList {ShortCutToText(CtrlG), ShortCutToText(CtrlF)}));
    EXPECT_EQ(Editor.LB->currentRow(), 0);
    EXPECT_FALSE(Editor.NewKeyStroke->isEnabled()) << "no hot key yet";

    // Ctrl+K already belongs to Copy, yet adding it to Find is accepted here. The clash is dealt
    // with when OK is pressed.
    Editor.KeyEdit->SetHotKey(CtrlK);
    ASSERT_TRUE(Editor.NewKeyStroke->isEnabled());
    Editor.NewKeyStroke->trigger();
    ASSERT_EQ(Find->KeyStrokes()->Count(), 3);
    EXPECT_EQ(Find->KeyStrokes()->GetItem(2)->KeyDefs()->GetItem(0)->ShortCut(), CtrlK);
    EXPECT_EQ(Editor.LB->currentRow(), 2) << "the new stroke is selected";

    // Extending appends a key to the selected stroke instead of adding a stroke. Row 2 turns from
    // Ctrl+K into the sequence Ctrl+K, B, and the list keeps its three rows.
    Editor.KeyEdit->SetHotKey(ShortCut('B'));
    Editor.ExtendKeystroke->trigger();
    const TKeyDefs *defs = Find->KeyStrokes()->GetItem(2)->KeyDefs();
    ASSERT_EQ(defs->Count(), 2);
    EXPECT_EQ(defs->GetItem(1)->ShortCut(), ShortCut('B'));
    EXPECT_EQ(Editor.LB->currentRow(), 2);

    // Starting from Ctrl+G, Ctrl+F and the two-key stroke, deleting row 1 moves the two-key stroke
    // up to row 1. Deleting that leaves index 1 past the end, so row 0 becomes current, and the
    // third delete empties the list and disables the action.
    Editor.LB->setCurrentRow(1);
    Editor.DeleteKeystroke->trigger();
    EXPECT_EQ(Find->KeyStrokes()->Count(), 2);
    EXPECT_EQ(Editor.LB->currentRow(), 1) << "the selection stays at the index";
    Editor.DeleteKeystroke->trigger();
    EXPECT_EQ(Editor.LB->currentRow(), 0) << "past the end: the first";
    Editor.DeleteKeystroke->trigger();
    EXPECT_EQ(Find->KeyStrokes()->Count(), 0);
    EXPECT_FALSE(Editor.DeleteKeystroke->isEnabled());
}

TEST_F(KeyMappingEditor, ADuplicateKeyStrokeBlocksOkAndSelectsItsCommand)
{
    TReportedErrors errors;
    // Ctrl+Shift+K differs from Copy's stroke only by Shift and is no duplicate. It takes row 0,
    // so the clash sits at row 1 and the check has to find the row as well as the command.
    Paste->KeyStrokes()->AddDbl(CtrlShiftK);
    Paste->KeyStrokes()->AddDbl(CtrlK); // Copy's stroke
    // The strokes were added directly to the mapping and not through the editor, so the tree is
    // built again.
    Editor.RebuildTree();
    // Another command is selected first, so that ending up on Paste can only come from the refused
    // OK.
    Editor.SelectCommand(Find);

    std::unique_ptr<QDialog> host(static_cast<QDialog *>(
        CreateFrameHost(&Editor, QStringLiteral("Customize Key Mapping"), 0)));
    host->show();
    host->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    // QDialog::Rejected is 0 as well, so the result alone would not tell a refused OK from a
    // closed dialog. Visibility does.
    EXPECT_TRUE(host->isVisible()) << "OK refused";
    EXPECT_EQ(host->result(), 0);
    EXPECT_EQ(Editor.CurCommand(), Paste);
    EXPECT_EQ(Editor.LB->currentRow(), 1);
    ASSERT_EQ(errors.Messages.size(), 1);
    EXPECT_TRUE(errors.Messages[0].contains(QStringLiteral("duplicated keystroke")));

    // Cancel is never refused: the copy is thrown away.
    host->findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
    EXPECT_EQ(host->result(), int(QDialog::Rejected));
    EXPECT_EQ(errors.Messages.size(), 1);
    // Cancel has hidden the dialog, so it is shown again for the next attempt.
    host->show();

    // Mended, the mapping is taken.
    Editor.DeleteKeystroke->trigger();
    // The refused OK left Paste's row 1 selected, so the delete removed just the duplicate Ctrl+K.
    // Copy is now its only owner and the same check passes.
    host->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    EXPECT_EQ(host->result(), int(QDialog::Accepted));
    // The host took the editor as a child widget and would delete it on destruction. Editor is a
    // member of the fixture, so it must be detached before host goes out of scope.
    Editor.setParent(nullptr);
}

TEST_F(KeyMappingEditor, SearchFindsCommandsByCaptionShortcutOrNumber)
{
    struct TCase
    {
        const char *Label;
        // 0 searches captions, 1 key strokes and 2 command numbers.
        int Scope;
        QString Text;
        TecCommandItem *Expected;
    };
    // "Past" is only part of a caption, so a partial match has to be enough. Ctrl+F is Find's
    // second stroke, so looking at first strokes alone would miss it.
    const TCase cases[] = {
        {"caption", 0, QStringLiteral("Past"), Paste},
        {"first key stroke", 1, QStringLiteral("Ctrl+G"), Find},
        {"later key stroke", 1, QStringLiteral("Ctrl+F"), Find},
        {"command number", 2, QStringLiteral("4"), Loose},
    };
    TecFindInCmdTreeDlg *dialog = Editor.FindDialog();
    dialog->OnNotFound = [](QObject *) {};
    // As the form leaves it by default: the whole tree.
    dialog->SetFlags(ftEntireScope);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Two cases in a row expect Find. Clearing the current item keeps the earlier hit from
        // passing for a new one.
        Editor.TV->setCurrentItem(nullptr);
        // Takes the place of the user: it fills in the form and reports the button pressed. It
        // refers to the loop variable c, so it is set anew for each case and replaced again after
        // the loop.
        dialog->OnShowDialog = [&](QObject *, int &Result) {
            dialog->SetFindType(c.Scope);
            dialog->SetFindText(c.Text);
            Result = findresult::mrAll;
        };
        Editor.Search->trigger();
        EXPECT_EQ(Editor.CurCommand(), c.Expected);
    }
    // Search again goes on from the hit without asking.
    dialog->OnShowDialog = [](QObject *, int &Result) { Result = findresult::mrCancel; };
    // The handler now answers with cancel, so a SearchAgain that asked would stay on Paste. Of the
    // captions only "Loose" contains "oo".
    dialog->SetFindType(0);
    dialog->SetFindText(QStringLiteral("oo"));
    Editor.SelectCommand(Paste);
    Editor.SearchAgain->trigger();
    EXPECT_EQ(Editor.CurCommand(), Loose);
}

TEST(FindCommandForm, RefusesAShortcutOrNumberItCannotRead)
{
    TReportedErrors errors;
    struct TCase
    {
        const char *Label;
        int Scope;
        QString Text;
        QString Error; // empty: accepted
    };
    // "Ctrl+Nowhere" is refused as a shortcut and accepted as a caption, so the check must follow
    // the chosen scope and not the text alone.
    const TCase cases[] = {
        {"bad shortcut", 1, QStringLiteral("Ctrl+Nowhere"), QStringLiteral("Invalid shortcut.")},
        {"good shortcut", 1, QStringLiteral("Ctrl+F"), QString()},
        {"bad number", 2, QStringLiteral("twelve"), QStringLiteral("twelve")},
        {"good number", 2, QStringLiteral("12"), QString()},
        {"caption takes anything", 0, QStringLiteral("Ctrl+Nowhere"), QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        errors.Messages.clear();
        TFindTextInCmdTreeDlg form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Find Command"));
        form.SetScope(c.Scope);
        form.ComboBox1->SetText(c.Text);
        form.show();
        // The text is checked inside done(). A refusal reports one message and leaves the form
        // open for correction, while an accepted text closes it.
        form.done(findresult::mrAll);
        if (c.Error.isEmpty()) {
            EXPECT_TRUE(errors.Messages.isEmpty());
            EXPECT_FALSE(form.isVisible());
        } else {
            ASSERT_EQ(errors.Messages.size(), 1);
            EXPECT_TRUE(errors.Messages[0].contains(c.Error)) << errors.Messages[0].toStdString();
            EXPECT_TRUE(form.isVisible());
        }
    }
}

TEST_F(KeyMappingEditor, DesignModeEditsCommands)
{
    TReportedErrors errors;
    Editor.SetIsDesign(true);
    EXPECT_FALSE(Editor.DesignGroup->isHidden());

    Editor.SelectCommand(Paste);
    Editor.AddCommand->trigger();
    TecCommandItem *added = Editor.CurCommand();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->DisplayName(), QStringLiteral("New command"));
    // Paste itself is stored under "edit". The new command gets "Edit", the spelling shown on the
    // category node.
    EXPECT_EQ(added->Category(), QStringLiteral("Edit"));

    // A command number that does not read is reported and the old one shown again.
    Editor.Edit2->setText(QStringLiteral("one"));
    // QLineEdit does not emit editingFinished for setText(), so the test raises the signal that
    // commits the number.
    Q_EMIT Editor.Edit2->editingFinished();
    EXPECT_EQ(errors.Messages.size(), 1);
    EXPECT_EQ(Editor.Edit2->text(), QStringLiteral("0"));
    Editor.Edit2->setText(QStringLiteral("77"));
    Q_EMIT Editor.Edit2->editingFinished();
    EXPECT_EQ(added->Command(), 77);

    // Renaming a category renames it on every command of it, whatever its case.
    QTreeWidgetItem *edit = Editor.TV->topLevelItem(0);
    // Changing the item's text is all it takes to rename. Paste was stored under "edit" and Hidden
    // under "Edit", so both spellings have to be found.
    edit->setText(0, QStringLiteral("Editing"));
    EXPECT_EQ(Paste->Category(), QStringLiteral("Editing"));
    EXPECT_EQ(Hidden->Category(), QStringLiteral("Editing"));

    // A command dropped on another takes its category and place.
    ASSERT_TRUE(Editor.DropNode(Editor.NodeOf(Loose), Editor.NodeOf(Copy)));
    EXPECT_EQ(Loose->Category(), QStringLiteral("Editing"));
    // Loose was fourth in the mapping, and the drop moves it to Copy's index 0. Dropping therefore
    // reorders the mapping itself, not just the tree.
    EXPECT_EQ(Loose->Index(), 0);
    EXPECT_FALSE(Editor.DropNode(Editor.TV->topLevelItem(0), Editor.NodeOf(Find)))
        << "a category cannot go under a command";

    // Deleting a category's only command removes the category's node.
    Editor.SelectCommand(Find);
    Editor.DeleteCommand->trigger();
    // The lookup goes by number, because the item Find points to has been deleted.
    EXPECT_EQ(Mapping.CommandByID(2), nullptr);
    // Only "Editing" is left. "[No Category]" lost its node when Loose, its one command, was
    // dropped on Copy, and "Search" went with Find.
    EXPECT_EQ(Editor.TV->topLevelItemCount(), 1);
}

} // namespace
