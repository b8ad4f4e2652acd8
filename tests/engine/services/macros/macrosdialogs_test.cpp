/*
 * Checks the macro manager, its command picker and the rules for a command's data by driving the
 * real dialogs. A modal dialog blocks the code that opens it, so a test first queues a driver with
 * WhenModal or Answer and then makes the opening call; the driver runs inside that dialog's own
 * event loop and has to close it. TManaged supplies a recorder with two macros bound to an editor,
 * whose text shows what was played. The manager edits a working copy, so tests compare that copy,
 * reached through the dialog, with the recorder that was handed in.
 */
#include "engine/services/macros/macrosdialogs.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/macros/macrorecorder.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Acts on the next modal window once it is shown (a question, a file dialog, a dialog).
void WhenModal(std::function<void(QWidget *)> Act)
{
    // The zero timer fires on the next turn of an event loop, which is the one the modal window
    // starts. So this has to be called before the blocking call that opens the window. Act is
    // copied into the timer's lambda because the caller's frame may be gone by then.
    QTimer::singleShot(0, [Act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        Act(w);
    });
}

// Answers the next question with Text, or cancels it when Text is null.
void Answer(const QString &Text)
{
    // Text is captured by value, since the lambda runs after Answer has returned.
    WhenModal([Text](QWidget *W) {
        auto *ask = qobject_cast<QInputDialog *>(W);
        ASSERT_NE(ask, nullptr);
        // Null and empty differ here: QString() cancels the question, while QString("") accepts it
        // with an empty text.
        if (Text.isNull()) {
            ask->reject();
        } else {
            ask->setTextValue(Text);
            ask->accept();
        }
    });
}

// Builds a macro from pairs of command number and data, so {{341, "a"}} gives a macro with one
// event. The events come by value and are moved one by one into the record.
std::unique_ptr<TMacroRecord> Macro(const QString &Name, std::vector<TMacroEvent> Events)
{
    auto m = std::make_unique<TMacroRecord>();
    m->SetName(Name);
    for (TMacroEvent &e : Events)
        m->Add(std::move(e));
    return m;
}

// The messages of the application's error report during a test.
struct TReported
{
    QStringList Messages;
    TReported()
    {
        SetExceptionReporter([this](const QString &Message, QWidget *) { Messages << Message; });
    }
    // The reporter's lambda holds this object's address, so it is replaced before the object goes.
    // An empty reporter is set, not the previous one, so two of these must not overlap in time.
    ~TReported() { SetExceptionReporter({}); }
};

// A recorder with two macros on an editor that shows what plays type.
struct TManaged
{
    // Declared before the recorder, which is given its address: members are destroyed in reverse
    // order, so the editor outlives the recorder.
    engine::TSyntaxMemo Editor;
    TecMacroRecorder Recorder;

    TManaged()
    {
        Recorder.SetSyntMemo(&Editor);
        // Macro 0 types "a" through command 341. Macro 1 has no name and two events, the string
        // "bc" and a move to the right without data, so it covers the unnamed case and a list of
        // several rows.
        Recorder.AddMacro(Macro(QStringLiteral("first"), {{341, QStringLiteral("a")}}));
        Recorder.AddMacro(Macro(QString(), {{342, QStringLiteral("bc")}, {2, QString()}}));
        // Clears the flag after the two additions, so that the recorder starts a test as
        // unmodified.
        Recorder.SetModified(false);
    }
    QString Text() const { return Editor.Lines()->Text(); }
    // Stored names in recorder order. An unnamed macro gives "" here, whereas the dialog's list
    // shows a placeholder for it.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < Recorder.Count(); ++i)
            names << Recorder.GetMacros(i)->Name();
        return names;
    }
};

// Runs the manager on the recorder; Drive works the dialog once it is shown.
bool RunManager(
    TecMacroRecorder &Recorder, bool PlayAllowed, std::function<void(TMacrosEditDlg &)> Drive)
{
    // Proves that the driver reached the manager. Without it, a manager that failed to open would
    // skip the expectations inside Drive unnoticed.
    bool driven = false;
    // Capturing the locals by reference works because the driver runs while ShowMacrosEditor is
    // still blocking this frame.
    WhenModal([&](QWidget *W) {
        auto *dialog = qobject_cast<TMacrosEditDlg *>(W);
        ASSERT_NE(dialog, nullptr);
        driven = true;
        Drive(*dialog);
    });
    // Returns once Drive has closed the dialog. The tests get true after OK or a play button and
    // false after Cancel.
    const bool result = ShowMacrosEditor(&Recorder, PlayAllowed);
    EXPECT_TRUE(driven);
    return result;
}

QStringList ListTexts(const QListWidget *List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
        texts << List->item(i)->text();
    return texts;
}

// Flattens each top-level row to its cells joined by bars, so that whole rows compare as strings.
// Empty data leaves two bars side by side, as in "2||Move cursor right one char".
QStringList Rows(const QTreeWidget *Tree)
{
    QStringList rows;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Tree->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < Tree->columnCount(); ++c)
            cells << item->text(c);
        rows << cells.join(u'|');
    }
    return rows;
}

TEST(MacrosEditDlg, ShowsTheMacrosAndTheirCommands)
{
    TManaged m;
    TMacrosEditDlg dialog;
    // Loading a recorder fills both lists and selects the first macro, so the command list below
    // shows macro 0 without any click.
    dialog.SetMacroRecorder(&m.Recorder);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Macros"));
    EXPECT_EQ(ListTexts(dialog.MacrosList), QStringList({"first", "<SansNom>"}));
    EXPECT_EQ(dialog.MacrosList->currentRow(), 0);
    EXPECT_EQ(Rows(dialog.CmdList),
        QStringList({"341|a|Insert a character at current position (Data = PChar)"}));
    dialog.MacrosList->setCurrentRow(1);
    EXPECT_EQ(Rows(dialog.CmdList),
        QStringList(
            {"342|bc|Insert a whole string (Data = PChar)", "2||Move cursor right one char"}));
    EXPECT_TRUE(dialog.PlayButton->isEnabled());
    EXPECT_TRUE(dialog.PlayXButton->isEnabled());
    // The dialog is not shown in this test, so isVisible would be false for every child.
    // isVisibleTo asks whether the button would appear if the dialog did.
    EXPECT_FALSE(dialog.ImportButton->isVisibleTo(&dialog));

    // Without an editor there is nothing to play in.
    TecMacroRecorder alone;
    // This recorder has a macro but was given no editor; renaming stays possible because it needs
    // only the selected macro.
    alone.AddMacro(Macro(QStringLiteral("x"), {{341, QStringLiteral("x")}}));
    TMacrosEditDlg other;
    other.SetMacroRecorder(&alone);
    EXPECT_FALSE(other.PlayButton->isEnabled());
    EXPECT_FALSE(other.PlayXButton->isEnabled());
    EXPECT_TRUE(other.RenameButton->isEnabled());
}

TEST(MacrosEditDlg, EnabledStatesFollowTheSelection)
{
    TManaged m;
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(&m.Recorder);
    dialog.MacrosList->setCurrentRow(1);
    // One digit per action in the order of the list: rename, delete macro, insert, change, delete
    // command, clear, add macro. "1110011" thus means that changing and deleting a command are off
    // because no command row is selected.
    const auto states = [&] {
        QString s;
        for (QAction *a : {dialog.MacrosRename, dialog.MacrosDelete, dialog.CommandInsert,
                 dialog.CommandChange, dialog.CommandDelete, dialog.CommandClear, dialog.MacrosAdd})
            s += a->isEnabled() ? u'1' : u'0';
        return s;
    };
    EXPECT_EQ(states(), QStringLiteral("1110011"));
    dialog.CmdList->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(states(), QStringLiteral("1111111"));
    // With two rows selected, only the change action goes off: the picker edits one command, while
    // deletion takes the whole selection.
    dialog.CmdList->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(states(), QStringLiteral("1110111"));
    dialog.CommandDeleteExecute();
    EXPECT_EQ(m.Recorder.GetMacros(1)->Count(), 2) << "the recorder is not the working copy";
    // Both selected rows went in one call, and clearing goes off in the next check because the
    // command list is now empty.
    EXPECT_EQ(dialog.Recorder()->GetMacros(1)->Count(), 0);
    EXPECT_EQ(states(), QStringLiteral("1110001"));
    // The copy holds two macros and each deletion selects a remaining one, so two calls empty it.
    // Adding a macro is then the one action left.
    dialog.MacrosDeleteExecute();
    dialog.MacrosDeleteExecute();
    EXPECT_EQ(states(), QStringLiteral("0000001"));
}

TEST(MacrosEditDlg, CancelLeavesTheRecorderAsItWas)
{
    TManaged m;
    // The serialised form covers names and events at once, so a single comparison shows whether
    // any edit leaked out of the working copy.
    const QByteArray before = m.Recorder.MarcosData();
    EXPECT_FALSE(RunManager(m.Recorder, true, [](TMacrosEditDlg &D) {
        // Queued from inside the manager's driver: the rename question opens its own nested loop,
        // and the answer is given there before MacrosRenameExecute returns.
        Answer(QStringLiteral("renamed"));
        D.MacrosRenameExecute();
        D.MacrosAddExecute();
        D.CommandClearExecute();
        D.MacrosList->setCurrentRow(1);
        D.MacrosDeleteExecute();
        D.CancelButton->click();
    }));
    EXPECT_EQ(m.Recorder.MarcosData(), before);
    EXPECT_EQ(m.Text(), QString());
}

TEST(MacrosEditDlg, OkTakesTheEdits)
{
    TManaged m;
    EXPECT_TRUE(RunManager(m.Recorder, true, [](TMacrosEditDlg &D) {
        // Written out instead of using Answer, because the question's texts and its prefilled name
        // are checked before it is rejected.
        WhenModal([](QWidget *W) {
            auto *ask = qobject_cast<QInputDialog *>(W);
            ASSERT_NE(ask, nullptr);
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Nom de la macro"));
            EXPECT_EQ(ask->labelText(), QStringLiteral("Entrez un nom pour la macro"));
            EXPECT_EQ(ask->textValue(), QStringLiteral("first"));
            EXPECT_EQ(ask->cancelButtonText(), QStringLiteral("&Annuler"));
            ask->reject(); // a cancelled rename changes nothing
        });
        D.MacrosRenameExecute();
        EXPECT_EQ(D.MacrosList->item(0)->text(), QStringLiteral("first"));
        D.MacrosList->setCurrentRow(1);
        Answer(QStringLiteral("second"));
        D.MacrosRenameExecute();
        EXPECT_EQ(D.MacrosList->item(1)->text(), QStringLiteral("second"));
        // An empty name is stored empty and shown as "<SansNom>".
        D.MacrosList->setCurrentRow(0);
        // A non-null empty string, so Answer accepts the question; QString() would cancel it and
        // keep the name "first".
        Answer(QString(""));
        D.MacrosRenameExecute();
        EXPECT_EQ(D.MacrosList->item(0)->text(), QStringLiteral("<SansNom>"));
        D.MacrosAddExecute();
        // Adding selects the new macro, which follows the two existing ones at index 2 and has no
        // commands yet.
        EXPECT_EQ(D.MacrosList->currentRow(), 2);
        EXPECT_EQ(D.CmdList->topLevelItemCount(), 0);
        D.OkButton->click();
    }));
    // The recorder holds real empty names for macros 0 and 2; the placeholder belongs to the list
    // alone.
    EXPECT_EQ(m.Names(), QStringList({"", "second", ""}));
    EXPECT_EQ(m.Text(), QString()) << "nothing chosen for playing";
}

TEST(MacrosEditDlg, PlayOnceOrXTimes)
{
    struct TCase
    {
        const char *Label;
        QString Answer; // null: the question is cancelled
        QString Typed;
    };
    // The played macro types one "a", so the length of Typed is the number of plays: "3" gives
    // "aaa". Text that is no number counts as one play, while zero, a negative number and a
    // cancelled question give none.
    const TCase cases[] = {
        {"three", "3", "aaa"},
        {"not a number plays once", "abc", "a"},
        {"zero plays nothing", "0", ""},
        {"negative plays nothing", "-2", ""},
        {"cancelled plays nothing", QString(), ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TManaged m;
        EXPECT_TRUE(RunManager(m.Recorder, true, [&](TMacrosEditDlg &D) {
            D.MacrosAddExecute(); // an edit that must survive in every case
            // Adding a macro selected the new empty one, so the selection goes back to the macro
            // that types "a".
            D.MacrosList->setCurrentRow(0);
            Answer(c.Answer);
            // The driver does nothing else to close the manager, so this click closes it in every
            // case, a cancelled question included, and the result is still true.
            D.PlayXButton->click();
        }));
        EXPECT_EQ(m.Text(), c.Typed);
        // Two macros from the setup plus the added one: the edit is taken over even when nothing
        // is played.
        EXPECT_EQ(m.Recorder.Count(), 3);
    }
    TManaged m;
    EXPECT_TRUE(RunManager(m.Recorder, true, [&](TMacrosEditDlg &D) { D.PlayButton->click(); }));
    EXPECT_EQ(m.Text(), QStringLiteral("a"));

    // A count past the cap is brought down to it.
    TMacrosEditDlg dialog;
    // This dialog is called directly and not through ShowMacrosEditor, so the count and macro it
    // chose can be read from it without a million plays.
    dialog.SetMacroRecorder(&m.Recorder);
    WhenModal([](QWidget *W) {
        auto *ask = qobject_cast<QInputDialog *>(W);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->windowTitle(), QStringLiteral("Exécution de la macro"));
        EXPECT_EQ(ask->labelText(), QStringLiteral("Combien de fois ?"));
        EXPECT_EQ(ask->textValue(), QStringLiteral("1"));
        ask->setTextValue(QStringLiteral("1000000"));
        ask->accept();
    });
    dialog.MacroPlayXExecute();
    EXPECT_EQ(dialog.NbFois(), TecMacroRecorder::MaxPlayTimes);
    EXPECT_EQ(dialog.PlayIdx(), 0);
}

TEST(MacrosEditDlg, PlayNotAllowedByTheCaller)
{
    TManaged m;
    // An editor is bound here, so the disabled button comes from the false argument and not from a
    // missing editor.
    RunManager(m.Recorder, false, [](TMacrosEditDlg &D) {
        EXPECT_FALSE(D.PlayButton->isEnabled());
        D.MacrosPlayExecute(); // refused even when called
        // An accepted play closes the manager, so a dialog still visible shows that the call was
        // refused.
        EXPECT_TRUE(D.isVisible());
        D.OkButton->click();
    });
    EXPECT_EQ(m.Text(), QString());
}

TEST(MacrosEditDlg, CommandsAreEditedThroughThePicker)
{
    TManaged m;
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(&m.Recorder);
    dialog.MacrosList->setCurrentRow(1);

    // Modify the second row: its command and data are offered, the choice comes back.
    dialog.CmdList->topLevelItem(1)->setSelected(true);
    WhenModal([](QWidget *W) {
        auto *picker = qobject_cast<TMacroCmdEditDlg *>(W);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->SelectedCommand(), 2);
        EXPECT_EQ(picker->DataEdit->text(), QString());
        // Command 17 takes a position as two integers split by a semicolon, and a negative one is
        // accepted.
        picker->SelectCommand(17);
        picker->DataEdit->setText(QStringLiteral("-1;2"));
        picker->OkButton->click();
    });
    dialog.CommandChangeExecute();
    EXPECT_EQ(
        Rows(dialog.CmdList).at(1), QStringLiteral("17|-1;2|Move cursor to specified position"));

    // Add: nothing selected at first, the new row ends the list and is selected.
    WhenModal([](QWidget *W) {
        auto *picker = qobject_cast<TMacroCmdEditDlg *>(W);
        ASSERT_NE(picker, nullptr);
        // Zero is what the picker returns when no command is selected.
        EXPECT_EQ(picker->SelectedCommand(), 0);
        picker->SelectCommand(342);
        picker->DataEdit->setText(QStringLiteral("xyz"));
        picker->OkButton->click();
    });
    dialog.CommandInsertExecute();
    ASSERT_EQ(dialog.CmdList->topLevelItemCount(), 3);
    EXPECT_TRUE(dialog.CmdList->topLevelItem(2)->isSelected());

    // Drop the last row onto the first.
    dialog.MoveCommandTo(2, 0);
    EXPECT_EQ(Rows(dialog.CmdList).mid(0, 2),
        QStringList({"342|xyz|Insert a whole string (Data = PChar)",
            "342|bc|Insert a whole string (Data = PChar)"}));
    EXPECT_TRUE(dialog.CmdList->topLevelItem(0)->isSelected());
    dialog.CommandClearExecute();
    EXPECT_EQ(dialog.CmdList->topLevelItemCount(), 0);
    // Clearing empties the macro in the working copy too, not just the rows on show.
    EXPECT_EQ(dialog.Recorder()->GetMacros(1)->Count(), 0);
}

TEST(MacrosEditDlg, MacrosAreMovedAndDeleted)
{
    TManaged m;
    m.Recorder.AddMacro(Macro(QStringLiteral("third"), {}));
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(&m.Recorder);
    // From first, unnamed, third, moving index 0 to 2 puts "first" at the end. The target is the
    // final index, not a place to insert before, and the moved macro stays current.
    dialog.MoveMacroTo(0, 2);
    EXPECT_EQ(ListTexts(dialog.MacrosList), QStringList({"<SansNom>", "third", "first"}));
    EXPECT_EQ(dialog.MacrosList->currentRow(), 2);
    // Deleting the last selects the one before it; deleting another keeps the index.
    dialog.MacrosDeleteExecute();
    EXPECT_EQ(dialog.MacrosList->currentRow(), 1);
    dialog.MacrosList->setCurrentRow(0);
    dialog.MacrosDeleteExecute();
    EXPECT_EQ(ListTexts(dialog.MacrosList), QStringList({"third"}));
    EXPECT_EQ(dialog.MacrosList->currentRow(), 0);
}

class MacrosEditDlgFile : public korvex::test::TempDirTest
{
};

TEST_F(MacrosEditDlgFile, SaveAsksOnceThenWritesToTheSameFile)
{
    TManaged m;
    const QString path = TempFile(QStringLiteral("mine.mkr"));
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(&m.Recorder);
    WhenModal([&](QWidget *W) {
        EXPECT_EQ(W, dialog.SaveDialog1);
        EXPECT_EQ(dialog.SaveDialog1->windowTitle(), QStringLiteral("Sauvegarder les macros"));
        dialog.SaveDialog1->selectFile(path);
        // QFileDialog makes accept protected, while QDialog has it public and virtual. The cast
        // gets past the access check and the file dialog's own version still runs.
        static_cast<QDialog *>(dialog.SaveDialog1)->accept();
    });
    dialog.FileExportExecute();
    EXPECT_EQ(dialog.FichierMacro(), path);
    EXPECT_EQ(dialog.Recorder()->NomFichier(), path);
    // The working copy is unedited so far, so the file has to match the original recorder byte for
    // byte.
    EXPECT_EQ(korvex::test::ReadFileBytes(path), m.Recorder.MarcosData());

    // The second press writes the working copy there without asking.
    dialog.MacrosAddExecute();
    // No driver is queued, so a file dialog opening here would block the test. Three macros read
    // back show that the added one was written.
    dialog.FileExportExecute();
    TecMacroRecorder back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Count(), 3);
}

TEST_F(MacrosEditDlgFile, ImportReplacesTheWorkingCopy)
{
    TManaged m;
    const QString path = TempFile(QStringLiteral("other.mkr"));
    TecMacroRecorder source;
    // One macro with a name of its own: if importing appended to the list, the two from the setup
    // would still show beside it.
    source.AddMacro(Macro(QStringLiteral("imported"), {}));
    source.SaveToFile(path);
    TMacrosEditDlg dialog;
    dialog.SetMacroRecorder(&m.Recorder);
    WhenModal([&](QWidget *W) {
        EXPECT_EQ(W, dialog.OpenDialog1);
        dialog.OpenDialog1->selectFile(path);
        static_cast<QDialog *>(dialog.OpenDialog1)->accept();
    });
    dialog.FileImportExecute();
    EXPECT_EQ(ListTexts(dialog.MacrosList), QStringList({"imported"}));
}

TEST(MacroCmdEditDlg, ChecksTheDataAgainstTheCommand)
{
    // The three messages expected below, compared in full; an empty Error in the table means that
    // the choice is accepted.
    const QString format = QStringLiteral("Format invalide. Format attendu :\n0;0");
    const QString oneChar = QStringLiteral("Donnée doit être sur 1 caractères.");
    const QString noData = QStringLiteral("Cette commande ne supporte pas de donnée.");
    struct TCase
    {
        const char *Label;
        bool Selected;
        int Command;
        QString Data, Error;
    };
    // Commands 17, 117 and 217 need two integers, in decimal or with a $ for hexadecimal. 430
    // takes the same or nothing, 341 exactly one character, 342 and 573 free text, and 2 no data
    // at all. Without a selection the command and data are not looked at.
    const TCase cases[] = {
        {"nothing selected", false, 0, "", "Aucune commande sélectionnée."},
        {"move, two integers", true, 17, "2;-3", ""},
        {"move, hexadecimal", true, 17, "$10;0", ""},
        {"move, not an integer", true, 17, "2;x", format},
        {"move, no semicolon", true, 17, "5", format},
        {"move, empty", true, 17, "", format},
        {"selecting move", true, 117, "1;1", ""},
        {"column move, bad", true, 217, ";", format},
        {"marker, empty", true, 430, "", ""},
        {"marker, a move", true, 430, "0;1", ""},
        {"marker, bad", true, 430, "a;b", format},
        {"character", true, 341, "x", ""},
        {"two characters", true, 341, "ab", oneChar},
        {"no character", true, 341, "", oneChar},
        {"string, anything", true, 342, "any; text", ""},
        {"play, a name", true, 573, "name", ""},
        {"move right, with data", true, 2, "x", noData},
        {"move right, without", true, 2, "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(TMacroCmdEditDlg::CheckChoice(c.Selected, c.Command, c.Data), c.Error);
    }
}

TEST(MacroCmdEditDlg, RefusesOkUntilTheChoiceIsValid)
{
    // Has to be in place before the picker opens, so that the messages of the refused presses are
    // collected.
    TReported reported;
    // Both variables go in as the preselected choice and come back as the accepted one.
    int command = 341;
    QString data = QStringLiteral("q");
    WhenModal([&](QWidget *W) {
        auto *picker = qobject_cast<TMacroCmdEditDlg *>(W);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Sélection d'une commande pour une macro"));
        EXPECT_EQ(picker->SelectedCommand(), 341);
        EXPECT_EQ(picker->DataEdit->text(), QStringLiteral("q"));
        EXPECT_EQ(picker->List->topLevelItem(0)->text(0), QStringLiteral("1"));
        picker->SelectCommand(17);
        picker->DataEdit->setText(QStringLiteral("2;x"));
        picker->OkButton->click();
        // A refused press keeps the picker open, so one driver can go through two bad choices and
        // then a good one.
        EXPECT_TRUE(picker->isVisible());
        picker->List->clearSelection();
        picker->OkButton->click();
        EXPECT_TRUE(picker->isVisible());
        picker->SelectCommand(17);
        picker->DataEdit->setText(QStringLiteral("2;0"));
        picker->OkButton->click();
    });
    EXPECT_TRUE(SelectMacroCommand(command, data));
    // One message per refused press, in the order of the presses; the accepted third press adds
    // none.
    EXPECT_EQ(reported.Messages,
        QStringList({"Format invalide. Format attendu :\n0;0", "Aucune commande sélectionnée."}));
    EXPECT_EQ(command, 17);
    EXPECT_EQ(data, QStringLiteral("2;0"));

    WhenModal([](QWidget *W) {
        auto *picker = qobject_cast<TMacroCmdEditDlg *>(W);
        ASSERT_NE(picker, nullptr);
        picker->SelectCommand(2);
        picker->CancelButton->click();
    });
    EXPECT_FALSE(SelectMacroCommand(command, data));
    // Command 2 was selected before cancelling, but the variable keeps 17 from the accepted run.
    EXPECT_EQ(command, 17);
}

TEST(MacroRecorderCustomize, OpensTheManagerWithPlayAllowed)
{
    TManaged m;
    bool sawPlay = false;
    WhenModal([&](QWidget *W) {
        auto *dialog = qobject_cast<TMacrosEditDlg *>(W);
        ASSERT_NE(dialog, nullptr);
        // Noted in a flag and checked after the dialog has closed, which also shows that the
        // driver ran.
        sawPlay = dialog->PlayButton->isEnabled();
        dialog->reject();
    });
    EXPECT_FALSE(m.Recorder.Customize());
    EXPECT_TRUE(sawPlay);
    // A null recorder returns false at once; no driver is queued to close a dialog here.
    EXPECT_FALSE(ShowMacrosEditor(nullptr, true));
}

} // namespace
